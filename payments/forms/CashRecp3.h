/*
 * Declares the cash-receipt dialog, which keeps its data in a payments::CashState and shows it
 * through plain widgets. Openers set the bill, sequence and tag through the reference members
 * before showing it. From then on the click and key handlers move data between widgets and state,
 * and the card router uses the CardRouteTarget overrides.
 */
#pragma once
// TfmCashRecp3: the cash-receipt dialog, 800 x 600, issue (tag 1) or
// cancel (tag above 1). The flow lives in payments/CashReceipt.
#include <QDialog>

#include "core/devices/CardRouting.h"
#include "payments/CashReceipt.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class ImageButton;

class TfmCashRecp3 : public QDialog, public CardRouteTarget {
    Q_OBJECT
public:
    explicit TfmCashRecp3(QWidget* parent = nullptr);
    ~TfmCashRecp3() override;

    // Has to be declared before the references, which bind to its members during construction.
    payments::CashState st;
    QString& BillNo = st.BillNo;
    QString& CancelBillNo = st.CancelBillNo;
    int& CashSeq = st.CashSeq;
    int& CancelCashSeq = st.CancelCashSeq;
    int& OrgSeq = st.OrgSeq;
    QString& OrgApprNo = st.OrgApprNo;
    QString& OrgApprDate = st.OrgApprDate;
    int& Tag = st.Tag;

    // Edit1 takes the customer's number, Edit2 the amount, Edit3 and Edit4 the approval number and
    // date; Edit5 is kept out of sight.
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    ImageButton *speedbutton10, *speedbutton11, *speedbutton12, *speedbutton13;
    ImageButton *RbButton1, *RbButton2, *RbButton3, *RbButton4, *RbButton5;
    ImageButton *SpeedButton1, *SpeedButton5, *SpeedButton6, *SpeedButton7;
    QLabel *lMsg, *lCardName, *lRegNo, *lReg, *Image1;
    QWidget *Panel1, *Panel2, *Panel3;
    QTreeWidget* LV2;
    // Either empty or "e_", put before the picture's file name; F1 switches it.
    QString ImagePrefix;

    void SpeedButton1Click(bool selfIssue);
    void SpeedButton7Click();
    void Edit1KeyDown();
    void FormShow();
    void LV2Click(int row);
    void FormKeyDown(int key);
    void SpeedButton2Click(const QString& hint);

    Kind kind() const override { return CashRecp3; }
    QString formName() const override { return QStringLiteral("fmCashRecp3"); }
    QString edit1() const override;
    void setEdit1(const QString& text) override;
    void pressCardNumberButton() override;
    void focusEdit2() override;
    void clearMessage() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Used as a pair around each payments call: pull() before it, push() after it.
    void pull();
    void push();
};

extern TfmCashRecp3* fmCashRecp3;

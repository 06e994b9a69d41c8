#pragma once
// TfrmSaleReady: the cash float put into the drawer ("준비금"): today's rows
// of this terminal, a keypad amount to register, and a cancel confirmed by
// another staff member's login.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QTimer>
#include <QTreeWidget>

#include "backoffice/SaleReady.h"
#include "core/forms/FormUtil.h"

class TfrmSaleReady : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSaleReady(QWidget* parent = nullptr);

    QLabel* Image1;
    QTreeWidget* LV;  // caption InputDT; user, amount, iSeq (hidden)
    QLineEdit* edCash;
    QLabel* lUSER;
    QLabel* lTIME;
    QLabel* lMsg;
    ImageButton* SpeedButton1;   // cancel the selected row
    ImageButton* SpeedButton2;   // register
    ImageButton* SpeedButton3;   // close
    QList<ImageButton*> keypad;  // SpeedButton4..6, 17..25; the key is the button's hint
    QTimer* Timer1;

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton6Click(const QString& hint);
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    backoffice::ReadyContext context() const;
    void addRow(const QString& caption, const QString& user, std::int64_t amount, int iSeq);
    void fitColumns();
};

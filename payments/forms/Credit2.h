#pragma once
// TfmCredit2: the modal card approval dialog. The flow lives in
// payments/CardApproval; the form mirrors its controls into the state and
// back around each handler.
#include <QDialog>

#include "core/devices/CardRouting.h"
#include "payments/CardState.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QWidget;
class ImageButton;

class TfmCredit2 : public QDialog, public CardRouteTarget {
    Q_OBJECT
public:
    explicit TfmCredit2(QWidget* parent = nullptr);
    ~TfmCredit2() override;

    payments::CardState st;
    // The public fields the opener and the routes use.
    QString& BillNo = st.BillNo;
    int& CardSeq = st.CardSeq;
    int& Signed = st.Signed;
    int& Approved = st.Approved;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *edCNO, *edRate;
    QLabel *Label1, *Label4, *Label9, *lMsg, *Image5;
    ImageButton *BitBtn1, *BitBtn5, *SpeedButton1, *SpeedButton5, *SpeedButton6, *SpeedButton7,
        *MonthButton;
    QWidget *Panel1, *Panel2, *Panel3;
    QComboBox* ComboBox1;
    QCheckBox* CheckBox1;
    QRadioButton *rb1, *rb2, *rb3;
    QTreeWidget *LV, *LV2;
    QLineEdit* InputEdit = nullptr;

    // Handlers.
    void Edit1KeyDown();
    void Edit5KeyDown();
    void BitBtn1Click();
    void BitBtn5Click();
    void SpeedButton1Click();
    void SpeedButton5Click();
    void SpeedButton7Click();
    void SpeedButton6Click();
    void LVSelectItem(int row);
    void KeypadClick(const QString& hint);

    // CardRouteTarget
    Kind kind() const override { return Credit2; }
    QString formName() const override { return QStringLiteral("fmCredit2"); }
    bool approveEnabled() const override;
    QString edit1() const override;
    void setEdit1(const QString& text) override;
    void pressEnter() override { Edit1KeyDown(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pull();
    void push();
    void finish();

    int m_shownCouponInquiry = 0;  // the inquiry whose coupons LV shows
    // A flow runs the event loop (pads, a wait for a busy store): a swipe
    // routed in meanwhile must not start another over the same state.
    bool m_inFlow = false;
};

extern TfmCredit2* fmCredit2;

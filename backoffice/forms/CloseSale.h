#pragma once
// TfmCloseSale: the cashier's end-of-shift and end-of-day desk: the day's
// figures, the drawer count by denomination, the mid-day settlement (sbC)
// and the final closing (cbZ), and the closing report.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <array>
#include <functional>

#include "backoffice/CloseSale.h"
#include "core/forms/FormUtil.h"

class TfmCloseSale : public QDialog {
    Q_OBJECT
public:
    explicit TfmCloseSale(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lDate;
    QLabel* lUSER;
    QLabel *lReadyCnt, *lReady, *lCashCnt, *lCash, *liGiftCnt, *liGift, *loGiftCnt, *loGift,
        *lJanak;
    std::array<QLineEdit*, 9> Edit;      // Edit2 .. Edit10: 100000 .. 10 won
    std::array<ImageButton*, 9> BitBtn;  // BitBtn1 .. BitBtn9
    QLabel* lJanak2;
    QCheckBox* CheckBox2;  // "출력함": the denomination table on paper
    QListWidget* ListBox1;
    QLabel* lMsg;
    QList<ImageButton*> keypad;  // the key is the button's hint
    ImageButton* SpeedButton1;   // recompute
    ImageButton* SpeedButton7;   // print the report
    ImageButton* SpeedButton6;   // close
    ImageButton* sbC;            // mid-day settlement (handler cbZClick)
    ImageButton* cbZ;            // final closing (handler sbCClick)

    // The printer; the receipt path of the terminal unless a test puts its own.
    std::function<bool(const PrintLines&, QString*)> Print;

    void FormShow();
    bool SpeedButton1Click();
    void cbZClick();
    void sbCClick();
    bool SpeedButton7Click();
    void SpeedButton6Click();
    void BitBtn1Click(int i);
    void Edit2Change(int i);
    void Edit2Enter(int i);
    void SpeedButton23Click(const QString& hint);

    const backoffice::CloseTotals& totals() const { return m_totals; }
    const backoffice::CashCount& count() const { return m_count; }
    PrintLines reportLines() const { return m_report; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    backoffice::CloseContext context() const;
    backoffice::ReportSettings reportSettings() const;
    bool printWithEnd(const PrintLines& lines);
    void showTotals();

    backoffice::CloseTotals m_totals;
    backoffice::CashCount m_count;
    PrintLines m_report;
    int m_target = -1;  // the count field the keypad types into
};

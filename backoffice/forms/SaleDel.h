#pragma once
// TfmSaleDel: the sale history, 800 x 600. Finds past sales (date, receipt
// number, card, approval number, uncollected slips), shows their lines and
// payments and reprints their slips. The work is in backoffice/SaleHistory
// and backoffice/SaleReprint.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QTreeWidget>

#include "backoffice/SaleHistory.h"
#include "backoffice/SaleReprint.h"
#include "core/forms/FormUtil.h"
#include "payments/CardState.h"

class TfmSaleDel : public QDialog {
    Q_OBJECT
public:
    explicit TfmSaleDel(QWidget* parent = nullptr);
    ~TfmSaleDel() override;

    int LastIndex = 0;

    QLabel* Image1;
    QLineEdit* Edit1;  // sale date of the date search
    QLineEdit* Edit3;  // receipt number
    ImageButton *SpeedButton5, *SpeedButton9, *SpeedButton11, *SpeedButton7, *SpeedButton15,
        *SpeedButton6;
    ImageButton *SpeedButton8, *SpeedButton10;  // "검색" / "전표회수", one always down
    ImageButton *BitBtn4, *BitBtn5;             // card search, approval-number search
    ImageButton* SpeedButton14;                 // "추후적립"
    ImageButton* BitBtn3;                       // "취 소": the whole sale
    // Shown and never enabled: "재 계 산", "카드취소", "현금취소", "현금영수증"
    // and the hidden "취 소".
    ImageButton *BitBtn2, *SpeedButton12, *SpeedButton13, *sbCashR, *SpeedButton1;
    QTreeWidget *LV, *LV3, *LV2;
    QLabel* lMsg;

    // The search; the sender chooses the mode (Edit3, BitBtn4, BitBtn5, else date).
    void SpeedButton5Click(QObject* Sender);
    void Edit3KeyDown();
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void CollectSlip(const QString& billNo);
    void LVClick();
    // The reprints; a null sender prints in cancellation mode.
    void SpeedButton7Click(QObject* Sender);
    void SpeedButton15Click(QObject* Sender);
    void SpeedButton11Click(QObject* Sender);
    // Deferred member points of the selected sale.
    void SpeedButton14Click();
    // Whole-sale cancellation of the selected sale.
    void BitBtn3Click();
    // The card-cancel dialog for a payment row: 0 none, 1 VAN cancel, 3 simple;
    // it sends only while claimStands says yes.
    int CancelCardByReader(const backoffice::Payment& card,
                           const payments::ClaimCheck& claimStands);

    // What the lists show, as values.
    const QList<backoffice::SaleRow>& sales() const { return m_sales; }
    const QList<backoffice::Payment>& payments() const { return m_payments; }
    const backoffice::SaleRow* selectedSale() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void addSaleRow(const backoffice::SaleRow& r, const QString& searchDate);
    void showPayments();
    void showCancelledSale(const QString& saleBillNo, const QString& newBillNo);
    bool send(const PrintLines& lines, QString* error);
    static void markItem(QTreeWidgetItem* item, backoffice::RowMark mark);
    // The selected sale when the lists below hold its own lines and
    // payments; else a notice and null.
    const backoffice::SaleRow* saleWithItsDetail();

    QList<backoffice::SaleRow> m_sales;     // one per LV row
    QList<backoffice::SaleLine> m_lines;    // LV3
    QList<backoffice::Payment> m_payments;  // LV2
    QString m_cardTrack;                    // BitBtn4's hint: the last card searched
    QString m_approvalNo;                   // BitBtn5's hint
    backoffice::LoyaltyText m_loyalty;      // left by this run's last loyalty cancel
    bool m_shown = false;
    int m_detailRow = -1;  // the LV row whose detail LV3 and LV2 show
    QString m_detailBill;
    bool m_loading = false;
};

extern TfmSaleDel* fmSaleDel;

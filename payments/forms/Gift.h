#pragma once
// TfmGift: the picker of other companies' gift certificates. Pages of the
// catalogue, a quantity keypad; one press adds one row and closes.
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QTreeWidget>
#include <QVector>

#include "sale/GiftTender.h"
#include "sale/MasterData.h"

class ImageButton;
class QAbstractButton;

class TfmGift : public QDialog {
    Q_OBJECT
public:
    TfmGift(const QVector<sale::TGiftCode>& catalogue, QWidget* parent = nullptr);

    // Set by the opener before the show.
    std::int64_t DueAmount = 0;
    QString BillNo;
    int GiftSeq = 0;
    int useGiftRepay = 1;
    QString SaleDate;  // certificates outside their validity are refused

    QList<ImageButton*> sbM;  // sbM01..sbM14
    ImageButton *sbL, *sbR, *SpeedButton1;
    QList<ImageButton*> keypad;
    QLabel *Label3, *lAmount, *lRepay, *lMsg;
    QTreeWidget* LV;
    int GiftPage = 1;

    void FormShow();
    void sbLClick();
    void sbRClick();
    void SpeedButton4Click(QAbstractButton* Sender);
    void sbM01Click(QAbstractButton* Sender);
    void RecalcGiftTotals();

    // The choice as the sale screen reads it after mrOk.
    sale::GiftDialogResult result() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showPage();
    QVector<sale::TGiftCode> m_catalogue;
    QList<sale::GiftChoice> m_rows;
};

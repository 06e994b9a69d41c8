#pragma once
// TfmCheckCash: the cheque inquiry, 600 x 546. The cashier types the
// cheque number, issue date and amount, picks the kind and asks the VAN;
// nothing is recorded.
#include <QDialog>

#include "payments/ChequeInquiry.h"

class QLabel;
class QLineEdit;
class ImageButton;

class TfmCheckCash : public QDialog {
    Q_OBJECT
public:
    explicit TfmCheckCash(QWidget* parent = nullptr);

    QLabel* Image1;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    ImageButton *SpeedButton5, *SpeedButton8, *SpeedButton9, *SpeedButton10, *SpeedButton11;
    QList<ImageButton*> keypad;  // SpeedButton2-4, 17-25: the key in the hint
    ImageButton *SpeedButton1, *SpeedButton6;
    QLabel* lMsg;

    // A kind button: amount, kind code, focus.
    void KindClick(const payments::ChequeKind& kind);
    // SpeedButton2Click, shared by the twelve keys.
    void SpeedButton2Click(ImageButton* Sender);
    void SpeedButton1Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

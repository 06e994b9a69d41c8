#pragma once
// TfmRecvConfirm: the change popup after a save; it closes itself after the
// seconds in Edit1 (5) or at once with its button.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class TfmRecvConfirm : public QDialog {
    Q_OBJECT
public:
    explicit TfmRecvConfirm(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lAmt;
    QPushButton* SpeedButton1;
    QLineEdit* Edit1;
    QTimer* Timer1;

    void Timer1Timer();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TfmRecvConfirm* fmRecvConfirm;

#pragma once
// TfmNumbering: the touch keypad that asks for a number or a password.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TfmNumbering : public QDialog {
    Q_OBJECT
public:
    explicit TfmNumbering(QWidget* parent = nullptr);

    bool Masked = false;  // set by the opener before showing
    QString EnteredText;  // Edit1's text when ENTER was pressed

    QLabel* Image1;
    QLineEdit* Edit1;
    QPushButton *SpeedButton12, *SpeedButton13, *SpeedButton23;
    QPushButton *SpeedButton24, *SpeedButton25, *SpeedButton26;
    QPushButton *SpeedButton27, *SpeedButton28, *SpeedButton29;
    QPushButton *SpeedButton1, *SpeedButton11, *SpeedButton37;

    // The common click handler; the key is the button's hint.
    void SpeedButton12Click(QPushButton* Sender);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

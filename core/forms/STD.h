#pragma once
// TfrmSTD: the base of the back-office forms: borderless, at the screen's
// top-left corner, 770 x 768.
#include <QDialog>

class TfrmSTD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSTD(QWidget* parent = nullptr);
};

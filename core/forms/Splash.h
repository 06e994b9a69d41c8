#pragma once
// TfmSplash: the shaped start-up picture; Label1 also serves as a "please
// wait" notice while other units work.
#include <QLabel>
#include <QWidget>

class TfmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfmSplash(QWidget* parent = nullptr);
    QLabel* Image1;
    QLabel* Label1;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TfmSplash* fmSplash;

#pragma once
// TfmManage: the launcher and main window. Store, terminal, cashier, clock
// and business-day state; the buttons that open the day and the other
// screens; the store's back-office page.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "core/forms/FormUtil.h"
#include "core/forms/WebPage.h"

class TfmManage : public QWidget {
    Q_OBJECT
public:
    explicit TfmManage(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lGMZ;
    QLabel* Label1;
    QLabel* lPOS;
    QLabel* lTime;
    QLabel* Image4;
    ImageButton* Image7;        // close
    ImageButton* Image8;        // sale screen
    ImageButton* Image9;        // open the business day
    ImageButton* Image10;       // day closing
    ImageButton* Image11;       // change user
    ImageButton* Image12;       // settings
    ImageButton* SpeedButton1;  // password change
    ImageButton* SpeedButton3;  // members
    QTimer* Timer1;
    BackOfficePage* WEB;

    void Image8Click();
    void Image9Click();
    void Image10Click();
    void Image11Click();
    void Image12Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    // Repaints the state-dependent parts from OpenState and the identity.
    void refreshState();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

extern TfmManage* fmManage;

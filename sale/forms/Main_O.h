#pragma once
// TfmMain_O: the sale screen. It draws the open bill (sale/Bill.h), hands
// each command to its unit and shows the result; the units do the work.
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "core/devices/ReceiptPrinter.h"
#include "sale/Bill.h"
#include "sale/CustomerDisplay.h"
#include "sale/DualDisplay.h"
#include "sale/LineCommands.h"
#include "sale/MasterData.h"
#include "sale/SaleHost.h"
#include "sale/ScreenCommands.h"

class ImageButton;
class QAbstractButton;

class TfmMain_O : public QDialog, public sale::SaleHost {
    Q_OBJECT
public:
    explicit TfmMain_O(QWidget* parent = nullptr);
    ~TfmMain_O() override;
    // A paid bill waits to be stored (BitBtn1 shown): editing is locked.
    bool saveFailing() const;

    // Fixed controls.
    QLabel* Image1;
    ImageButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton32,
        *SpeedButton33;
    ImageButton* SpeedButton25;
    ImageButton *SpeedButton5, *SpeedButton6, *SpeedButton7, *SpeedButton8, *SpeedButton9,
        *SpeedButton10;
    ImageButton* SpeedButton11;
    QList<ImageButton*> keypad;  // SpeedButton87..98 and 12..15, key in the hint
    ImageButton *SpeedButton16, *SpeedButton17, *SpeedButton18, *SpeedButton19, *SpeedButton20;
    ImageButton *SpeedButton21, *SpeedButton22, *SpeedButton23, *SpeedButton24, *SpeedButton34;
    QLabel *lUser, *lTime, *lDate, *lBillNO, *lCalc, *lMsg;
    QLabel *lSaleTotal, *lAccept, *lSend2, *lCash, *lCredit, *lPoint, *lGift, *lREcvAmt, *lSendAmt,
        *lCount, *lSqty;
    QLabel *lCardNO, *lGGNAME, *lGAYONG, *lTEL, *lHP, *lSALE, *lNUJUK, *lUSE, *lVISIT, *lLAST;
    QTreeWidget* LV;
    QPushButton* BitBtn1;
    QTimer* Timer1;

    // The bill and what lives with the form.
    sale::Bill bill;
    sale::MasterData md;
    int SaveStage = 0;
    bool SignedOnPad = false;
    bool RepeatSaleMode = false;
    PrintLines ReprintLines;

    // Handlers.
    void FormShow();
    void ShowMenuButtons(int group);
    void SpeedButton30Click(QAbstractButton* Sender);
    void SpeedButton31Click(QAbstractButton* Sender);
    void FormKeyPress(QChar key);
    void FormKeyDown(int key);
    void SpeedButton87Click(QAbstractButton* Sender);
    void SpeedButton2Click();   // cash float
    void SpeedButton3Click();   // reprint
    void SpeedButton4Click();   // repeat sale
    void SpeedButton23Click();  // cash drawer
    void SpeedButton24Click();  // sale history
    void SpeedButton32Click();  // cheque inquiry
    void SpeedButton33Click();  // sales view
    void SpeedButton34Click();  // sales view of the member
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click(QAbstractButton* Sender);
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton16Click();
    void SpeedButton17Click();
    void SpeedButton18Click();
    void SpeedButton1Click();  // member look-up
    void SpeedButton9Click();  // hold and recall
    void SpeedButton19Click();
    void SpeedButton20Click(QAbstractButton* Sender);
    void SpeedButton21Click();
    void SpeedButton22Click();
    void SpeedButton25Click();
    void Timer1Timer();

    void NewBill();
    // The second monitor: opened with the screen, closed with it.
    void OpenDualMonitor();
    void FormClose();
    void RefreshBillNo();
    void ResetMemberPanel();
    void SaveSale(const QString& SaleKind);
    void PrintSaleReceipt(int Mode);

    // SaleHost.
    void notice(const QString& text) override;
    bool askOk(const QString& text) override;
    bool hasRight(const QString& screenId) override;
    bool checkServer(bool closeOnFail) override;
    QString saleDate() override;
    std::int64_t nextPSeq(const QString& saleDate) override;
    void writeFixedLog(const QString& text) override;
    void clearPole() override;
    void showPoleLine(int line, const QString& text) override;
    void waitNotice(const QString& text) override;

    // The keypad dialog TfmNumbering; tests answer it themselves.
    sale::AskNumber askNumber;
    // The OPOS control the display of models 5 and 7 uses; tests put a fake.
    sale::CustomerDisplay::ControlFactory lineDisplayFactory = &sale::MakeLineDisplayControl;

    // The bill drawn again from the model.
    void refreshView();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ImageButton* button(const QString& name, const QString& caption, int x, int y, int w, int h);
    QLabel* moneyLabel(const QString& name, const QString& caption, int x, int y);
    void apply(const sale::CommandResult& r);
    void refuseLocked();
    void mirrorToDual();
    bool sendJob(const PrintLines& lines, QString* error);
    sale::CustomerDisplay& display();

    QList<ImageButton*> m_groupButtons;
    QList<ImageButton*> m_menuButtons;
    QString m_lastSaleKind;
    bool m_shownOnce = false;
    int m_rowHeight = 0;
    std::unique_ptr<sale::CustomerDisplay> m_display;
    sale::DualMirror m_lastMirror;  // what the second monitor shows
    QIODevice* m_displayPort = nullptr;
};

extern TfmMain_O* fmMain_O;

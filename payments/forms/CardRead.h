/*
 * Two dialogs that each own a payments::CancelState and offer it to the card router through
 * CardRouteTarget. The reference members let openers and handlers use parts of that state as if
 * they were fields of the form. Swipe text set by the router and text typed by hand therefore meet
 * in the same string, and FormKeyDown works on it.
 */
#pragma once
// TfmCardRead (cancel one recorded approval at its VAN) and TfmCardRead2
// (read a card for a search). The flow lives in payments/CardCancel.
#include <QDialog>

#include "core/devices/CardRouting.h"
#include "payments/CardState.h"

class QLabel;
class ImageButton;

class TfmCardRead : public QDialog, public CardRouteTarget {
    Q_OBJECT
public:
    explicit TfmCardRead(QWidget* parent = nullptr);
    ~TfmCardRead() override;

    // Must stay declared before the references below, which bind to its members; members are
    // initialised in declaration order.
    payments::CancelState st;
    QString& CancelTRS = st.CancelTRS;
    QString& CancelTrack = st.CancelTrack;
    QString& CancelAmount = st.CancelAmount;
    QString& CancelApprNo = st.CancelApprNo;
    QString& CancelApprDate = st.CancelApprDate;
    QString& CancelMonths = st.CancelMonths;
    QString& CancelTermNo = st.CancelTermNo;
    QString& CancelSTRS = st.CancelSTRS;
    QString& CancelSerial = st.CancelSerial;
    QString& CancelWorkIndex = st.CancelWorkIndex;
    QString& SwipeText = st.SwipeText;
    QString& CardTrack = st.CardTrack;
    int& Swiped = st.Swiped;

    // Created in the constructor; BitBtn1 is the button whose state approveEnabled() reports.
    QLabel *lHint, *lMsg;
    ImageButton *BitBtn1, *SpeedButton1, *SpeedButton2, *SpeedButton3;

    void FormKeyDown();
    void BitBtn1Click();
    void SpeedButton3Click();
    int CancelApproval();

    Kind kind() const override { return CardRead; }
    QString formName() const override { return QStringLiteral("fmCardRead"); }
    bool approveEnabled() const override;
    QString swipeText() const override { return st.SwipeText; }
    void setSwipeText(const QString& t) override { st.SwipeText = t; }
    // The state keeps the flag as an int, so it is stored as 1 or 0.
    void setSwiped(bool s) override { st.Swiped = s ? 1 : 0; }
    // Takes the same path as the Enter key, so a routed card and a typed one are treated alike.
    void pressEnter() override { FormKeyDown(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

class TfmCardRead2 : public QDialog, public CardRouteTarget {
    Q_OBJECT
public:
    explicit TfmCardRead2(QWidget* parent = nullptr);
    ~TfmCardRead2() override;

    // A state of its own, not shared with TfmCardRead. It too has to precede its references.
    payments::CancelState st;
    QString& SwipeText = st.SwipeText;
    QString& CardTrack = st.CardTrack;
    int& Swiped = st.Swiped;
    QLabel *lHint, *lMsg, *Label1;
    ImageButton *SpeedButton1, *SpeedButton2;

    void FormKeyDown();

    Kind kind() const override { return CardRead2; }
    QString formName() const override { return QStringLiteral("fmCardRead2"); }
    QString swipeText() const override { return st.SwipeText; }
    void setSwipeText(const QString& t) override { st.SwipeText = t; }
    void setSwiped(bool s) override { st.Swiped = s ? 1 : 0; }
    void pressEnter() override { FormKeyDown(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// The constructors do not set these; the creating code does. A destructor resets its pointer only
// if it still names that dialog.
extern TfmCardRead* fmCardRead;
extern TfmCardRead2* fmCardRead2;

#pragma once
// TfmDUALS: the second monitor, 800 x 480 beside the sale screen. Panel1
// mirrors the bill; Panel2, the idle panel, shows the slide show of the
// DownLoad folder and plays the advertisement movies over it.
#include <QWidget>
#include <memory>

#include "sale/DualDisplay.h"
#include "sale/forms/MoviePlayer.h"

class QLabel;
class QMovie;
class QTimer;
class QTreeWidget;

class TfmDUALS : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeft = 1025;  // right of the 1024-pixel sale screen

    explicit TfmDUALS(QWidget* parent = nullptr);
    ~TfmDUALS() override;

    QWidget *Panel1, *Panel2;
    QLabel *Image1, *Image2;
    QLabel *lSaleTotal, *lSale, *lAccept, *lCash, *lCredit, *lGift, *lRecv;
    QTreeWidget* LV;
    QTimer *Timer1, *Timer2, *Timer3;

    // The bill copied to Panel1; the idle panel goes away.
    void MirrorToDual(const sale::DualMirror& m);
    // The idle panel comes back 10 seconds after a new bill.
    void ResumeDualIdle();

    void FormShow();
    void Timer1Timer();  // advertisement player
    void Timer2Timer();  // back to the idle panel
    void Timer3Timer();  // slide show

    const sale::AdRotation& rotation() const { return m_ads; }
    const sale::SlideShow& slides() const { return m_slides; }
    // The movie the player was last given (empty: none).
    QString playingFile() const { return m_playingFile; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showSlide(const QString& name);
    void showAnimation(const QString& path);
    void stopPlayer();

    sale::AdRotation m_ads;
    sale::SlideShow m_slides;
    std::unique_ptr<MoviePlayer> m_player;
    QMovie* m_movie = nullptr;
    QString m_playingFile;
};

// The second monitor while the sale screen has it.
extern TfmDUALS* fmDUALS;

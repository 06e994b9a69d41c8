/*
 * Runs the customer-facing window, which switches between a copy of the bill on Panel1 and an idle
 * panel, Panel2, lying over it. MirrorToDual uncovers the bill, and ResumeDualIdle starts the
 * countdown after which Timer2 covers it again. Independently of that switch, Timer3 turns the
 * slides in Image1 and Timer1 moves the advertisements along, starting a movie when none is
 * playing and closing it when it has ended. The slide show and the movie player both live on
 * Panel2, so hiding that panel hides them too.
 */
#include "sale/forms/DUALS.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QTimer>
#include <QTreeWidget>

#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"

using namespace sale;

TfmDUALS* fmDUALS = nullptr;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;

QLabel* money(QWidget* parent, const char* name, int x, int y, const char* color, int size) {
    // Right-aligned: the text ends where the designed label ends.
    QLabel* l = PlaceLabel(parent, QStringLiteral("900,000"), 0, y, x + 128, size + 14);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(size);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:%1; background:transparent;").arg(QLatin1String(color)));
    return l;
}

QString downloadPath(const QString& name) {
    return AppPath + QStringLiteral("DownLoad/") + name;
}

}  // namespace

TfmDUALS::TfmDUALS(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fmDUALS"));
    setFixedSize(kWidth, kHeight);
    setStyleSheet(QStringLiteral("#fmDUALS { background: white; }"));

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, 0, kWidth, kHeight);
    Image2 = PlaceLabel(Panel1, QString(), 0, 0, 300, kHeight);
    Image2->setScaledContents(true);
    Image2->setPixmap(LoadPicture(QStringLiteral("PD01B_S.jpg")));
    lSaleTotal = money(Panel1, "lSaleTotal", 136, 57, "navy", 32);
    lSale = money(Panel1, "lSale", 169, 122, "teal", 24);
    lAccept = money(Panel1, "lAccept", 136, 172, "red", 32);
    lCash = money(Panel1, "lCash", 169, 227, "maroon", 24);
    lCredit = money(Panel1, "lCredit", 169, 282, "maroon", 24);
    lGift = money(Panel1, "lGift", 169, 334, "teal", 24);
    lRecv = money(Panel1, "lRecv", 136, 388, "navy", 32);
    LV = new QTreeWidget(Panel1);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(300, 0, 500, kHeight);
    LV->setRootIsDecorated(false);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LV->setStyleSheet(QStringLiteral("QTreeWidget { background: #eaddc1; }"));  // 12704235
    QFont listFont = ProgramFont(QStringLiteral("굴림체"));
    listFont.setPixelSize(21);
    LV->setFont(listFont);
    LV->setHeaderLabels({QStringLiteral("NO"), QStringLiteral("상품명"), QStringLiteral("단 가 "),
                         QStringLiteral("수량"), QStringLiteral("금 액 ")});
    // The widths add up to the list's 500 pixels; with the horizontal scroll bar off, a wider set
    // would push the amounts out of view.
    const int widths[] = {45, 200, 95, 65, 95};
    for (int i = 0; i < 5; ++i) LV->setColumnWidth(i, widths[i]);

    Panel2 = new QWidget(this);
    Panel2->setGeometry(0, 0, kWidth, kHeight);
    // An unpainted child would let the bill show through wherever Image1 has no picture.
    Panel2->setAutoFillBackground(true);
    Image1 = PlaceLabel(Panel2, QString(), 0, 0, kWidth, kHeight);
    Image1->setScaledContents(true);
    Image1->setPixmap(LoadPicture(QStringLiteral("mervanto_bg.jpg")));
    Panel2->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    // Timer2 is the one timer not started here; it waits for ResumeDualIdle.
    Timer2 = new QTimer(this);
    Timer2->setInterval(10000);
    Timer3 = new QTimer(this);
    Timer3->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &TfmDUALS::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TfmDUALS::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TfmDUALS::Timer3Timer);
    Timer1->start();
    Timer3->start();
    fmDUALS = this;
}

TfmDUALS::~TfmDUALS() {
    // The player goes while Panel2, which it was created on, and m_ads, which its callback uses,
    // still exist.
    stopPlayer();
    // The pointer is cleared only if it still names this window, as a later one may have taken it
    // over.
    if (fmDUALS == this) fmDUALS = nullptr;
}

void TfmDUALS::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    move(TerminalScreen().topLeft() + QPoint(kLeft, 0));  // FormActivate: right of the sale screen
    FormShow();
}

void TfmDUALS::FormShow() {
    Panel2->show();
    Panel2->raise();
    // This setting shows the fixed animation and loads no slides.
    if (VanGB == 5) {
        showAnimation(downloadPath(QStringLiteral("index_bg3.gif")));
        return;
    }
    // Without slides there is nothing to turn, so Timer3 stops and the fixed animation stands in.
    if (!m_slides.load(AppPath + QStringLiteral("DownLoad"))) {
        Timer3->stop();
        showAnimation(downloadPath(QStringLiteral("index_bg3.gif")));
        return;
    }
    showSlide(m_slides.current());
}

void TfmDUALS::showAnimation(const QString& path) {
    if (!QFile::exists(path)) return;
    auto* movie = new QMovie(path, QByteArray(), this);
    // The new movie is checked before the old one is touched, so a missing or unreadable file
    // leaves the current picture in place.
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    // Image1 still refers to the old movie until setMovie below, hence deleteLater and not delete.
    if (m_movie) m_movie->deleteLater();
    m_movie = movie;
    Image1->setMovie(m_movie);
    m_movie->start();
}

void TfmDUALS::showSlide(const QString& name) {
    if (name.isEmpty()) return;
    const QString path = downloadPath(name);
    switch (SlideKindOf(name)) {
        case SlideKind::Picture: {
            // A broken picture leaves the one shown before.
            const QPixmap p(path);
            if (p.isNull()) return;
            if (m_movie) {
                m_movie->stop();
                m_movie->deleteLater();
                // Must be null again, because showAnimation calls deleteLater on whatever m_movie
                // still holds.
                m_movie = nullptr;
            }
            Image1->setPixmap(p);
            break;
        }
        case SlideKind::Animation:
            showAnimation(path);
            break;
        case SlideKind::Skip:
            break;
    }
}

void TfmDUALS::Timer3Timer() {
    const QString name = m_slides.next();
    // The show has moved on even if the file is gone; the previous slide then stays for another
    // interval.
    if (!name.isEmpty() && QFile::exists(downloadPath(name))) showSlide(name);
}

void TfmDUALS::Timer2Timer() {
    // A QTimer repeats by default; stopping it makes this a single return to the idle panel.
    Timer2->stop();
    Panel2->show();
    Panel2->raise();
}

void TfmDUALS::stopPlayer() {
    m_player.reset();
    m_playingFile.clear();
}

void TfmDUALS::Timer1Timer() {
    // Stopped during the work and started again at the end, so the next tick comes two seconds
    // after this one is done, however long a movie takes to open. Each branch has to reach that
    // start, so an early return would end the advertisements.
    Timer1->stop();
    if (!m_ads.playing()) {
        const QString file = m_ads.startNext(DualDisplayFile);
        if (!file.isEmpty()) {
            stopPlayer();
            // A file that cannot be played ends like a finished one.
            m_player = CreateMoviePlayer(Panel2, [this] {
                m_ads.finished();
                // m_player is empty until CreateMoviePlayer has returned, so the callback tests
                // it.
                if (m_player) m_player->view()->hide();
            });
            if (!m_player) {
                m_ads.finished();  // no player: the next tick tries the next file
            } else {
                m_player->view()->setGeometry(0, 0, Panel2->width(), Panel2->height());
                m_playingFile = file;
                m_player->view()->show();
                m_player->play(file);
            }
        }
    } else if (!m_player || m_player->stopped()) {
        // Also closes a movie whose player has stopped without the callback having ended it in
        // m_ads.
        m_ads.finished();
        if (m_player) m_player->view()->hide();
    } else {
        m_player->view()->setGeometry(0, 0, Panel2->width(), Panel2->height());
        m_player->view()->show();
    }
    Timer1->start();
}

void TfmDUALS::MirrorToDual(const DualMirror& m) {
    Panel2->hide();
    // Cancels a return still pending from the previous bill, which would cover the new one.
    Timer2->stop();
    lSaleTotal->setText(m.lSaleTotal);
    lSale->setText(m.lSale);
    lAccept->setText(m.lAccept);
    lCash->setText(m.lCash);
    lCredit->setText(m.lCredit);
    lGift->setText(m.lGift);
    lRecv->setText(m.lRecv);
    LV->clear();
    for (const QStringList& row : m.rows) {
        auto* item = new QTreeWidgetItem(LV, row);
        // Columns 2 to 4 are unit price, quantity and amount, so the figures line up on the right.
        for (int c : {2, 3, 4}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TfmDUALS::ResumeDualIdle() {
    // Starting a running timer begins its interval anew: calls at 0 and 4 seconds bring the panel
    // back at 14.
    Timer2->start();
}

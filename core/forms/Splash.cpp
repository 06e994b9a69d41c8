/*
 * Draws a shaped window and tracks dialogs through an event filter on the whole application. A
 * dialog's show event puts it in a list and hides the splash; its hide or destruction takes it
 * out, and the empty list brings the splash back. What the owner last asked for is kept apart from
 * hiding done here, so a splash its owner has hidden stays hidden. The wait notice is a second
 * instance, separate from fmSplash.
 */
#include "core/forms/Splash.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>

#include "core/forms/FormUtil.h"

TfmSplash* fmSplash = nullptr;

namespace {

bool isDialog(const QWidget* w) {
    return qobject_cast<const QDialog*>(w) || w->windowType() == Qt::Dialog;
}

}  // namespace

TfmSplash::TfmSplash(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(197, 194);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 197, 194);
    Label1 = new QLabel(this);
    Label1->setGeometry(10, 150, 177, 24);
    Label1->setAlignment(Qt::AlignCenter);
    const QPixmap picture = LoadPicture(QStringLiteral("Splash.bmp"));
    if (!picture.isNull()) {
        Image1->setPixmap(picture);
        const QImage img = picture.toImage();
        setMask(MakeShapeRegion(img, QColor::fromRgb(img.pixel(0, 0))));
    } else {
        Image1->setStyleSheet(QStringLiteral("background:#2f5d8a; color:white;"));
        Image1->setAlignment(Qt::AlignCenter);
        Image1->setText(QStringLiteral("QUORIN"));
    }
    qApp->installEventFilter(this);
}

void TfmSplash::setVisible(bool visible) {
    // show() and hide() arrive here as well, so this records the owner's wish; calls made by
    // stepAside must not overwrite it.
    if (!m_stepping) m_wanted = visible;
    // While a dialog it stepped aside for is up, a show waits for it to close.
    if (visible && !m_stepping && !m_dialogs.isEmpty()) return;
    QWidget::setVisible(visible);
}

void TfmSplash::stepAside(bool aside) {
    m_stepping = true;
    setVisible(!aside && m_wanted);
    m_stepping = false;
}

void TfmSplash::dialogGone(QObject* dialog) {
    // A dialog that hides and is later destroyed comes here twice; the second time nothing is
    // removed and the call ends.
    if (!m_dialogs.removeAll(dialog) || !m_dialogs.isEmpty() || !m_wanted) return;
    // Back after the closing dialog has finished with its events.
    QTimer::singleShot(0, this, [this] {
        // Checked again because another dialog may have opened, or the owner hidden the splash,
        // before the timer fired.
        if (m_dialogs.isEmpty() && m_wanted) stepAside(false);
    });
}

bool TfmSplash::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w == this || !w->isWindow() || !isDialog(w)) return false;
    if (e->type() == QEvent::Hide) {
        dialogGone(w);
    } else if (m_wanted && !m_dialogs.contains(w)) {
        m_dialogs.append(w);
        // Covers a dialog deleted without a hide event; the unique connection keeps repeated shows
        // from adding more.
        connect(w, &QObject::destroyed, this, &TfmSplash::dialogGone, Qt::UniqueConnection);
        if (!isHidden()) stepAside(true);
    }
    return false;
}

void TfmSplash::showEvent(QShowEvent* e) {
    const QRect a = TerminalScreen();
    move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    QWidget::showEvent(e);
    QApplication::processEvents();
}

namespace {

TfmSplash* g_waitSplash = nullptr;

}  // namespace

void ShowWaitSplash(const QString& text, bool show) {
    if (!show) {
        if (g_waitSplash) {
            g_waitSplash->hide();
            g_waitSplash->deleteLater();
            g_waitSplash = nullptr;
        }
        return;
    }
    if (!g_waitSplash) g_waitSplash = new TfmSplash();
    // Its lines wrap and grow upward from the splash's foot, so the whole
    // notice can be read.
    QLabel* label = g_waitSplash->Label1;
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    label->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    const QRect foot(10, 150, 177, 24);  // the one line the splash was drawn for
    // foot.bottom() is 150 + 24 - 1 = 173, so the height stays between 24 and 165. A text 60 high
    // starts at 174 - 60 = 114 and still ends at the foot.
    const int height =
        std::clamp(label->heightForWidth(foot.width()), foot.height(), foot.bottom() - 8);
    label->setGeometry(foot.x(), foot.bottom() + 1 - height, foot.width(), height);
    g_waitSplash->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

#include "core/forms/FormUtil.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <mutex>

#include "core/DesktopOpen.h"
#include "core/MsgBox.h"
#include "core/ScreenPart.h"
#include "core/forms/StartupWarmUp.h"
#include "core/session/Globals.h"

QRegion MakeShapeRegion(const QImage& picture, const QColor& transparent) {
    // Row by row over the pixels themselves, and the region built once: a
    // union per run costs the splash more than its picture.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb clear = transparent.rgb() & 0xFFFFFF;
    QList<QRect> runs;
    const int width = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && (line[x] & 0xFFFFFF) == clear) ++x;
            const int start = x;
            while (x < width && (line[x] & 0xFFFFFF) != clear) ++x;
            if (x > start) runs << QRect(start, y, x - start, 1);
        }
    }
    // One-pixel rows from the top, left to right: the banded order a region
    // is made of.
    QRegion region;
    region.setRects(runs.constData(), static_cast<int>(runs.size()));
    return region;
}

void CenterPanel(QWidget* panel, const QWidget* form) {
    panel->move((form->width() - panel->width()) / 2, (form->height() - panel->height()) / 2 - 20);
}

void CenterOnMainWindow(QWidget* window) {
    QRect area;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != window && w->isVisible() && w->objectName() == QLatin1String("fmManage")) {
            area = w->geometry();
            break;
        }
    }
    if (area.isEmpty()) area = TerminalScreen(true);
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

namespace {

QString screenPartName() {
    return qEnvironmentVariable("QUORIN_SCREEN_PART");
}

}  // namespace

QRect TerminalScreen(bool available) {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    return ScreenPart(available ? s->availableGeometry() : s->geometry(), screenPartName());
}

void ShowMainWindow(QWidget* window) {
    if (!NamesScreenPart(screenPartName())) {
        window->showMaximized();
        return;
    }
    window->setGeometry(TerminalScreen(true));
    window->show();
}

QString DisplayLines(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void RegisterProgramFonts() {
    // The first use of the font database on the way to the login: the
    // start-up warm-up's reading of the font configuration is waited for
    // rather than done a second time beside it.
    AwaitFontConfiguration();
    // The system's font names, served by the Nanum family (list built into
    // the program from fonts/substitutions.txt).
    QFile list(QStringLiteral(":/fonts/substitutions.txt"));
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!list.atEnd()) {
            const QString line = QString::fromUtf8(list.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
            if (eq <= 0) continue;
            QStringList families;
            for (const QString& f : line.mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                families << f.trimmed();
            QFont::insertSubstitutions(line.left(eq).trimmed(), families);
        }
    }
    for (const char* file : {"escape.ttf", "H2HDRM.TTF", "HMFMOLD.TTF"}) {
        const QString path = AppPath + QString::fromLatin1(file);
        if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
    // Text in no named font: 굴림, the Korean system's own face, at the size
    // the desktop gives; one family for Hangul and Latin alike.
    QFont base = QApplication::font();
    base.setFamily(ProgramFontFamily(QStringLiteral("굴림")));
    QApplication::setFont(base);
}

QString ProgramFontFamily(const QString& name) {
    const QStringList standIns = QFont::substitutes(name);
    if (standIns.isEmpty()) return name;
    static std::mutex lock;
    static QHash<QString, QString> chosen;
    std::lock_guard<std::mutex> hold(lock);
    const auto known = chosen.constFind(name);
    if (known != chosen.constEnd()) return *known;
    // The database's own spelling: Qt keeps substitutes in lower case.
    const QStringList installed = QFontDatabase::families();
    const auto spelled = [&installed](const QString& family) {
        for (const QString& f : installed)
            if (f.compare(family, Qt::CaseInsensitive) == 0) return f;
        return QString();
    };
    QString family = spelled(name);
    for (qsizetype i = 0; family.isEmpty() && i < standIns.size(); ++i)
        family = spelled(standIns.at(i));
    if (family.isEmpty()) family = name;
    chosen.insert(name, family);
    return family;
}

QFont ProgramFont(const QString& name, int pointSize, int weight) {
    return QFont(ProgramFontFamily(name), pointSize, weight);
}

void UseProgramLocale() {
    QLocale::setDefault(kProgramLocale);
}

int HangulRowHeight(const QFontMetrics& fm) {
    // The ink of the tallest syllables, and two pixels above and below it.
    const int ink = fm.tightBoundingRect(QStringLiteral("뷁휋똠")).height();
    return std::max(fm.height(), ink) + 4;
}

namespace {

class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ItemViewItem && option)
            s.setHeight(std::max(s.height(), HangulRowHeight(option->fontMetrics)));
        return s;
    }
    // A table's rows take their height from its vertical header.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int m = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric != PM_HeaderDefaultSectionSizeVertical) return m;
        const QFontMetrics fm = widget ? widget->fontMetrics() : QFontMetrics(QApplication::font());
        return std::max(m, HangulRowHeight(fm));
    }
};

}  // namespace

void UseProgramStyle() {
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

ImageButton::ImageButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A mode button that is on stays pressed, as a held key does.
    const bool pressed = isDown() || isChecked();
    if (m_transparent) {
        if (pressed) p.fillRect(rect(), QColor(0, 0, 0, 40));
        return;
    }
    if (!m_picture.isNull()) {
        p.drawPixmap(rect(), m_picture);
        if (pressed) p.fillRect(rect(), QColor(0, 0, 0, 50));
        if (!isEnabled()) p.fillRect(rect(), QColor(255, 255, 255, 120));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QColor face = isEnabled() ? m_face : QColor(0x9a, 0x9a, 0x9a);
    if (pressed) face = face.darker(130);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 8, 8);
    if (isChecked()) {
        // Darker alone reads as a shadow on some faces: a light rim says "on".
        p.setPen(QPen(QColor(0xff, 0xd7, 0x4a), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect().adjusted(2, 2, -2, -2), 7, 7);
    }
    p.setPen(Qt::white);
    p.setFont(captionFont());
    p.drawText(captionArea(), kCaptionFlags, captionText());
}

QString ImageButton::captionText() const {
    return DisplayLines(text());
}

QFont ImageButton::captionFont() const {
    QFont f = font();
    f.setBold(true);
    // Captions from the store's data (menu and group names) can be longer
    // than the face is wide: they are drawn smaller rather than cut.
    const auto fits = [&] {
        const QRect area = captionArea();
        return area.contains(QFontMetrics(f).boundingRect(area, kCaptionFlags, captionText()));
    };
    if (f.pixelSize() > 0) {
        while (!fits() && f.pixelSize() > 8) f.setPixelSize(f.pixelSize() - 1);
    } else {
        while (!fits() && f.pointSizeF() > 6) f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    return f;
}

QLabel* PlaceLabel(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    return l;
}

QLineEdit* PlaceEdit(QWidget* parent, int x, int y, int w, int h, int maxLen) {
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, w, h);
    if (maxLen > 0) e->setMaxLength(maxLen);
    return e;
}

ImageButton* PlaceButton(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
    auto* b = new ImageButton(caption, parent);
    b->setGeometry(x, y, w, h);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void OpenSpreadsheet(const QString& path) {
    if (OpenWithDesktop(path,
                        QStringLiteral("application/"
                                       "vnd.openxmlformats-officedocument.spreadsheetml.sheet")))
        return;
    ShowMsgBox(QStringLiteral("엑셀 프로그램이 설치되어 있지 않거나 찾을 수 없습니다.\n\n") +
                   QStringLiteral("저장된 파일 : ") + path,
               kMsgNotice);
}

// Draws the program's pictures into a folder: backgrounds, the message-box
// faces and the launcher's button faces, each button labelled in Korean.
// Usage: quorin-images <folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed picture sizes
// whatever the screen resolution. Qt substitutes another font when this one is not installed,
// which changes the look but raises no error.
QFont nanum(int px, bool bold = true) {
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Draws a rounded button with a gradient from a lighter shade at the top to color at the bottom.
// It leaves its own pen, brush and font set on the painter, so a caller that draws more afterwards
// must set them again.
void face(QPainter& p, const QRect& r, const QColor& color, const QString& label, int px = 16) {
    p.setPen(Qt::NoPen);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, color.lighter(125));
    g.setColorAt(1, color);
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
    p.setPen(Qt::white);
    p.setFont(nanum(px));
    p.drawText(r, Qt::AlignCenter, label);
}

// The gradient fills the whole picture, which matters because a new QImage starts with undefined
// pixels. RGB32 has no transparency, which suits the JPG files made from it.
QImage canvas(int w, int h, const QColor& top, const QColor& bottom) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    return img;
}

// The format is given explicitly, so the ending of the name does not decide it. 92 is the quality
// for JPG; for PNG it affects compression only, without loss.
bool save(const QImage& img, const QString& dir, const QString& name, const char* format) {
    return img.save(dir + QLatin1Char('/') + name, format, 92);
}

QImage messageBox(bool question) {
    QImage img = canvas(480, 330, QColor(0xf7, 0xf4, 0xec), QColor(0xe4, 0xdf, 0xd2));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5a, 0x6b, 0x7b), 3));
    // The inset leaves room for the 3-pixel pen, which is centred on the outline, and for the
    // extra pixel drawRect adds at the right and bottom. No brush is set yet, so the background
    // stays visible. The title bar is painted afterwards and covers the upper part of the frame.
    p.drawRect(img.rect().adjusted(1, 1, -2, -2));
    p.fillRect(QRect(0, 0, 480, 60), QColor(0x2f, 0x5d, 0x8a));
    p.setPen(Qt::white);
    p.setFont(nanum(22));
    p.drawText(QRect(20, 0, 440, 60), Qt::AlignVCenter,
               question ? QStringLiteral("확인") : QStringLiteral("알림"));
    p.setBrush(question ? QColor(0x2f, 0x7d, 0x4a) : QColor(0xc0, 0x7a, 0x1a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(36, 110, 64, 64));
    p.setPen(Qt::white);
    p.setFont(nanum(40));
    p.drawText(QRect(36, 110, 64, 64), Qt::AlignCenter,
               question ? QStringLiteral("?") : QStringLiteral("!"));
    // The single button is centred: 194 + 92 / 2 = 240, half the width of 480. The pair leaves a
    // gap of 9 pixels, from 152 + 91 = 243 to 252.
    if (question) {
        face(p, QRect(152, 256, 91, 32), QColor(0x2f, 0x5d, 0x8a), QStringLiteral("확인"));
        face(p, QRect(252, 256, 91, 32), QColor(0x8a, 0x3b, 0x3b), QStringLiteral("취소"));
    } else {
        face(p, QRect(194, 256, 92, 32), QColor(0x2f, 0x5d, 0x8a), QStringLiteral("확인"));
    }
    return img;
}

QImage splash() {
    QImage img(197, 194, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));  // the top-left colour is cut away by the window shape
    QPainter p(&img);
    // Smoothed edges would mix blue with the magenta, and those mixed pixels would not match the
    // colour to be cut away. The splash is saved as BMP for the same reason, since JPG would alter
    // the colour slightly.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x5d, 0x8a));
    // A margin of 4 pixels on each side (4 + 189 + 4 = 197) keeps the top-left pixel magenta.
    p.drawRoundedRect(QRect(4, 4, 189, 186), 30, 30);
    p.setPen(Qt::white);
    p.setFont(nanum(30));
    p.drawText(QRect(4, 40, 189, 50), Qt::AlignCenter, QStringLiteral("QUORIN"));
    p.setFont(nanum(14, false));
    p.drawText(QRect(4, 95, 189, 30), Qt::AlignCenter, QStringLiteral("포스 시스템"));
    return img;
}

QImage banner() {
    QImage img = canvas(1022, 90, QColor(0x3a, 0x6e, 0xa0), QColor(0x24, 0x4a, 0x70));
    QPainter p(&img);
    // Alpha 60 of 255 lets the white lettering cover about a quarter, so it appears as a faint
    // mark on the gradient.
    p.setPen(QColor(255, 255, 255, 60));
    p.setFont(nanum(60));
    p.drawText(QRect(600, 0, 400, 90), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QUORIN"));
    return img;
}

QImage loginBackground() {
    QImage img = canvas(801, 600, QColor(0xee, 0xf2, 0xf5), QColor(0xc9, 0xd3, 0xdc));
    QPainter p(&img);
    p.fillRect(QRect(0, 0, 801, 90), QColor(0x2f, 0x5d, 0x8a));
    p.setPen(Qt::white);
    p.setFont(nanum(30));
    p.drawText(QRect(40, 0, 700, 90), Qt::AlignVCenter, QStringLiteral("QUORIN 로그인"));
    return img;
}

// Needs an alpha channel, cleared first, so the area outside the rounded corners stays
// transparent; hence these are saved as PNG. The text size follows the height: 70 gives 22 pixels,
// the 38 of the close button gives 16. The inset of one pixel leaves room for the smoothed edge.
QImage button(const QString& label, const QColor& color, int w = 186, int h = 70) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    face(p, img.rect().adjusted(1, 1, -1, -1), color, label, h > 50 ? 22 : 16);
    return img;
}

// The left panel of the second monitor: the titles of the amounts the
// monitor writes beside them.
QImage dualBillPanel() {
    QImage img = canvas(300, 480, QColor(0xf4, 0xf7, 0xfa), QColor(0xd9, 0xe2, 0xea));
    QPainter p(&img);
    p.setPen(QColor(0x2f, 0x3d, 0x4a));
    p.setFont(nanum(16));
    // Each title sits level with its amount (top y, text size px).
    const struct {
        int y, px;
        const char* title;
    } rows[] = {{57, 32, "합계금액"}, {122, 24, "할인"},   {172, 32, "받을금액"}, {227, 24, "현금"},
                {282, 24, "카드"},    {334, 24, "상품권"}, {388, 32, "거스름돈"}};
    // px sets only the height of the box; the titles themselves stay at 16 pixels. For the first
    // row the box is 32 + 14 = 46 high from y 57, so the title is centred at y 80, beside the
    // larger amount.
    for (const auto& r : rows)
        p.drawText(QRect(8, r.y, 120, r.px + 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(r.title));
    return img;
}

// The idle panel of the second monitor.
QImage dualIdlePanel() {
    QImage img = canvas(800, 480, QColor(0x3a, 0x6e, 0xa0), QColor(0x1c, 0x36, 0x52));
    QPainter p(&img);
    p.setPen(Qt::white);
    p.setFont(nanum(48));
    // Cutting 40 pixels off the bottom moves the centre from y 240 up to 220, which leaves space
    // for the smaller line centred at 330.
    p.drawText(img.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("어서오십시오"));
    p.setFont(nanum(22, false));
    p.drawText(QRect(0, 300, 800, 60), Qt::AlignCenter, QStringLiteral("QUORIN"));
    return img;
}

}  // namespace

// Returns 2 when the folder argument is absent, 1 when the folder cannot be made or a picture
// cannot be saved, and 0 otherwise.
int main(int argc, char** argv) {
    // Must come before the application object, which chooses its platform plugin when constructed.
    // With "offscreen" the pictures can be drawn on a machine without a display; the object itself
    // is still needed for fonts and text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) return 1;
    const QColor blue(0x2f, 0x5d, 0x8a), green(0x2f, 0x7d, 0x4a), red(0x8a, 0x3b, 0x3b),
        grey(0x4f, 0x63, 0x75), amber(0xb0, 0x6a, 0x10);
    // Results are gathered with &=, which evaluates its right side even when ok is already false.
    // One failed picture therefore does not stop the others, but still shows in the exit code.
    bool ok = save(splash(), dir, QStringLiteral("Splash.bmp"), "BMP");
    ok &= save(messageBox(true), dir, QStringLiteral("MS02B.JPG"), "JPG");
    ok &= save(messageBox(false), dir, QStringLiteral("MS03B.JPG"), "JPG");
    ok &= save(loginBackground(), dir, QStringLiteral("Login_ja2.jpg"), "JPG");
    ok &= save(canvas(300, 340, QColor(0x3a, 0x4a, 0x58), QColor(0x25, 0x30, 0x3a)), dir,
               QStringLiteral("NUMBER.jpg"), "JPG");
    ok &= save(banner(), dir, QStringLiteral("o_main.JPG"), "JPG");
    ok &=
        save(button(QStringLiteral("매출등록"), blue), dir, QStringLiteral("btn_sale.png"), "PNG");
    ok &=
        save(button(QStringLiteral("업무개시"), green), dir, QStringLiteral("btn_open.png"), "PNG");
    ok &= save(button(QStringLiteral("마감등록"), amber), dir, QStringLiteral("btn_closing.png"),
               "PNG");
    ok &= save(button(QStringLiteral("담당자변경"), grey), dir, QStringLiteral("btn_user.png"),
               "PNG");
    ok &= save(button(QStringLiteral("환경설정"), grey), dir, QStringLiteral("btn_env.png"), "PNG");
    ok &= save(button(QStringLiteral("고객관리"), blue), dir, QStringLiteral("btn_member.png"),
               "PNG");
    ok &= save(button(QStringLiteral("닫기"), red, 70, 38), dir, QStringLiteral("btn_close.png"),
               "PNG");
    ok &= save(dualBillPanel(), dir, QStringLiteral("PD01B_S.jpg"), "JPG");
    ok &= save(dualIdlePanel(), dir, QStringLiteral("mervanto_bg.jpg"), "JPG");
    return ok ? 0 : 1;
}

/*
 * Lets the user arrange goods on a page of group and menu buttons and choose their colours. The
 * form decides little itself: most handlers pass the click to the layout member, report its error
 * and call render(), which repaints the buttons and colour samples from layout's fields. A change
 * therefore has to reach layout first, or the next render() wipes it out. The goods come from the
 * store database into m_goods and are listed in LV in the same order, which is how a selected row
 * is traced back to its record.
 */
#include "backoffice/forms/ProdLayer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPalette>
#include <QRegularExpression>

#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "platform/SystemClock.h"

using backoffice::GuiColor;
using backoffice::MenuLayout;

// A negative value is a system colour and is looked up in the application palette; any other value
// is a plain colour. With 32 bits, 0x80000005 is negative and its low byte 5 gives the Base role.
QColor GuiColorToQColor(GuiColor c) {
    if (c < 0) {
        // The low byte names the system colour; the nearest palette role stands in.
        const QPalette pal = QApplication::palette();
        switch (c & 0xFF) {
            case 5:
                return pal.color(QPalette::Base);
            case 8:
                return pal.color(QPalette::Text);
            case 13:
                return pal.color(QPalette::Highlight);
            case 14:
                return pal.color(QPalette::HighlightedText);
            case 18:
                return pal.color(QPalette::ButtonText);
            case 15:
                return pal.color(QPalette::Button);
            default:
                return pal.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB reading:
    // 0x0080FF gives red 255, green 128, blue 0.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Inverse of GuiColorToQColor for plain colours: red 255, green 128, blue 0 gives 0x0080FF. Alpha
// is dropped and the result is never negative, so a system colour that went through QColor comes
// back as a fixed colour.
GuiColor QColorToGuiColor(const QColor& c) {
    return (c.blue() << 16) | (c.green() << 8) | c.red();
}

namespace {

QString today() {
    return qplatform::SystemClock::instance().now().toString(QStringLiteral("yyyyMMdd"));
}

// The QFrame selector also reaches child labels, because QLabel derives from QFrame. That is why
// render() gives Label6 a transparent background of its own.
void paintShape(QFrame* shape, GuiColor c) {
    shape->setStyleSheet(QStringLiteral("QFrame{background:%1;border:1px solid #808080;}")
                             .arg(GuiColorToQColor(c).name()));
}

void paintButton(QPushButton* b, const MenuLayout::Slot& s) {
    // The stored caption pads the name with line breaks; on the slot one break
    // between the name and the price is enough.
    QString caption = s.caption;
    // A whole run of breaks collapses into one, so "Tea\r\n\r\n500" becomes "Tea\n500"; trimmed()
    // then removes any break left at either end.
    caption.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral("\n"));
    b->setText(caption.trimmed());
    b->setToolTip(s.hint);
    // The button stays transparent so that the slot's colour, painted on the frame behind it,
    // shows through. Only the font colour belongs to the button.
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                    "QPushButton:checked{border:2px solid #202020;}")
                         .arg(GuiColorToQColor(s.font).name()));
}

QFrame* placeShape(QWidget* parent, int x, int y, int w, int h, GuiColor c) {
    auto* f = new QFrame(parent);
    f->setGeometry(x, y, w, h);
    paintShape(f, c);
    return f;
}

// The button is a child of its frame and is inset by 2 pixels on each side, which keeps the
// frame's border visible. It takes no focus, so a click on a slot leaves the keyboard where it
// was.
QPushButton* placeSlotButton(QFrame* shape, int tag) {
    auto* b = new QPushButton(shape);
    b->setGeometry(2, 2, shape->width() - 4, shape->height() - 4);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("tag", tag);
    // A name of two lines and the price fit the slot whatever the owner's type.
    QFont f = b->font();
    f.setPixelSize(13);
    b->setFont(f);
    return b;
}

}  // namespace

// Creates the widgets first, then loads the goods and the layout, and renders last, since render()
// touches every slot button, every slot frame, Label6 and Shape41. The widgets are freed through
// their Qt parents.
TfmProdLayer::TfmProdLayer(QWidget* parent) : QDialog(parent), layout(StoreDb()) {
    setObjectName(QStringLiteral("fmProdLayer"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(800, 600);
    // Created before the other children so that it lies beneath them; a later sibling is stacked
    // on top. If the picture cannot be loaded, the flat colour remains.
    auto* background = new QLabel(this);
    background->setGeometry(0, 0, 800, 600);
    background->setStyleSheet(QStringLiteral("background:#e9edf1;"));
    const QPixmap picture = LoadPicture(QStringLiteral("PM31B.jpg"));
    if (!picture.isNull()) background->setPixmap(picture);

    LV = new QTreeWidget(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(10, 50, 250, 490);
    LV->setColumnCount(3);
    LV->setHeaderLabels({QStringLiteral("코  드"), QStringLiteral("   상 품 명"), QString()});
    // The third column carries the price that fillGoods() writes; it stays in the item but is not
    // shown.
    LV->setColumnHidden(2, true);
    LV->setRootIsDecorated(false);
    Edit2 = PlaceEdit(this, 10, 10, 170, 32, 30);
    Edit2->installEventFilter(this);
    BitBtn1 = new QPushButton(QStringLiteral("검색"), this);
    BitBtn1->setGeometry(185, 10, 75, 32);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmProdLayer::BitBtn1Click);

    // Nine group buttons on their shapes, with the page arrows.
    sbLeft = PlaceButton(this, QStringLiteral("◀"), 270, 10, 30, 90);
    sbRight = PlaceButton(this, QStringLiteral("▶"), 760, 10, 30, 90);
    connect(sbLeft, &QAbstractButton::clicked, this, [this] { sbRightClick(false); });
    connect(sbRight, &QAbstractButton::clicked, this, [this] { sbRightClick(true); });
    for (int i = 0; i < MenuLayout::kGroupButtons; ++i) {
        // Five slots to a row: i = 7 is column 2 of row 1, so x = 305 + 2 * 91 = 487 and y = 10 +
        // 46 = 56.
        shG[i] =
            placeShape(this, 305 + (i % 5) * 91, 10 + (i / 5) * 46, 88, 44, backoffice::kWhite);
        sbG[i] = placeSlotButton(shG[i], i + 1);
        sbG[i]->setObjectName(QStringLiteral("sbG%1").arg(i + 1));
        sbG[i]->setAutoExclusive(true);
        connect(sbG[i], &QPushButton::clicked, this, [this, i] { sbG3Click(i); });
    }

    // 25 menu buttons on their shapes.
    for (int i = 0; i < MenuLayout::kMenuButtons; ++i) {
        // The last slot, i = 24, lands at x = 270 + 4 * 104 = 686 and y = 110 + 4 * 62 = 358, so
        // it ends at 416, just above the page controls at 420.
        shM[i] =
            placeShape(this, 270 + (i % 5) * 104, 110 + (i / 5) * 62, 100, 58, backoffice::kWhite);
        sbM[i] = placeSlotButton(shM[i], i + 1);
        sbM[i]->setObjectName(QStringLiteral("sbM%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        sbM[i]->setAutoExclusive(true);
        // Menu handlers receive the tag counted from 1, while sbG3Click() receives the index
        // counted from 0. Mixing them up would shift the choice by one slot.
        connect(sbM[i], &QPushButton::clicked, this, [this, i] { sbM01Click(i + 1); });
    }
    CheckBox1 = new QCheckBox(QStringLiteral("메뉴페이지"), this);
    CheckBox1->setGeometry(270, 425, 100, 26);
    connect(CheckBox1, &QCheckBox::clicked, this, &TfmProdLayer::CheckBox1Click);
    menuPagePanel = new QWidget(this);
    menuPagePanel->setGeometry(380, 420, 160, 36);
    sbOleft = PlaceButton(menuPagePanel, QStringLiteral("◀ 메뉴"), 0, 0, 78, 36);
    sbORight = PlaceButton(menuPagePanel, QStringLiteral("메뉴 ▶"), 82, 0, 78, 36);
    connect(sbOleft, &QAbstractButton::clicked, this, [this] { menuPageClick(false); });
    connect(sbORight, &QAbstractButton::clicked, this, [this] { menuPageClick(true); });
    // Matches the check box, which starts unticked; from then on CheckBox1Click() keeps the two in
    // step.
    menuPagePanel->hide();

    PlaceLabel(this, QStringLiteral("메뉴구분명"), 270, 465, 80, 30);
    Edit1 = PlaceEdit(this, 350, 465, 150, 30, 40);
    SpeedButton12 = PlaceButton(this, QStringLiteral("구분등록"), 505, 465, 90, 30);
    SpeedButton13 = PlaceButton(this, QStringLiteral("구분삭제"), 600, 465, 90, 30);
    SpeedButton14 = PlaceButton(this, QStringLiteral("메뉴배치"), 505, 500, 90, 30);
    SpeedButton15 = PlaceButton(this, QStringLiteral("메뉴삭제"), 600, 500, 90, 30);
    connect(SpeedButton12, &QAbstractButton::clicked, this, &TfmProdLayer::SpeedButton12Click);
    connect(SpeedButton13, &QAbstractButton::clicked, this, &TfmProdLayer::SpeedButton13Click);
    connect(SpeedButton14, &QAbstractButton::clicked, this, &TfmProdLayer::SpeedButton14Click);
    connect(SpeedButton15, &QAbstractButton::clicked, this, &TfmProdLayer::SpeedButton15Click);

    // Colour samples and the colour pickers.
    SpeedButton1 = PlaceButton(this, QStringLiteral("폰트색상"), 270, 545, 80, 40);
    SpeedButton2 = PlaceButton(this, QStringLiteral("배경색상"), 355, 545, 80, 40);
    SpeedButton1->setCheckable(true);
    SpeedButton2->setCheckable(true);
    // A group of their own: by auto-exclusivity they would share one with
    // every pressed group and menu button of the form, and a click on
    // "배경색상" would release one of those instead of "폰트색상".
    auto* colourModes = new QButtonGroup(this);
    colourModes->setExclusive(true);
    colourModes->addButton(SpeedButton1);
    colourModes->addButton(SpeedButton2);
    // One mode has to be on from the start, because takeColor() tests only this button and treats
    // every other state as background.
    SpeedButton1->setChecked(true);
    Shape41 = placeShape(this, 440, 545, 70, 40, layout.backSample);
    Label6 = new QLabel(QStringLiteral("폰트"), Shape41);
    Label6->setGeometry(2, 2, 66, 36);
    Label6->setAlignment(Qt::AlignCenter);
    // The order must match kPresetColors and the array in Shape15MouseDown(), since a frame is
    // tied to its colour by position alone. Frames have no clicked signal, so their presses arrive
    // through eventFilter().
    QFrame** presets[] = {&Shape15, &Shape16, &Shape17, &Shape18};
    for (int i = 0; i < 4; ++i) {
        *presets[i] = placeShape(this, 520 + i * 45, 545, 40, 40, backoffice::kPresetColors[i]);
        (*presets[i])->installEventFilter(this);
    }
    Shape20 = placeShape(this, 700, 545, 40, 40, backoffice::kWhite);
    Shape20->setToolTip(QStringLiteral("색상선택"));
    Shape20->installEventFilter(this);
    SpeedButton6 = PlaceButton(this, QStringLiteral("닫기"), 690, 480, 100, 50);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &QDialog::accept);

    if (!backoffice::LoadLayoutGoods(StoreDb(), QString(), &m_goods)) reportError();
    fillGoods(m_goods);
    if (!layout.open()) reportError();
    render();
}

void TfmProdLayer::showEvent(QShowEvent* e) {
    CenterOnMainWindow(this);
    QDialog::showEvent(e);
}

// Handles presses on the colour frames and the Return key in the search field. Frame presses still
// go on to the base class; only the key is swallowed.
bool TfmProdLayer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Shape20)
            Shape20MouseDown();
        else if (watched == Shape15 || watched == Shape16 || watched == Shape17 ||
                 watched == Shape18)
            Shape15MouseDown(static_cast<QFrame*>(watched));
    }
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1Click();
            // Consumes the key. Passed on, Return would reach the dialog, which may answer it by
            // clicking its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Shows at most one notice: layout's own message comes first, the database's only if layout has
// none, and nothing appears when both are empty.
void TfmProdLayer::reportError() {
    if (!layout.error().isEmpty())
        ShowMsgBox(layout.error(), kMsgNotice);
    else if (!StoreDb().lastError().isEmpty())
        ShowMsgBox(StoreDb().lastError(), kMsgNotice);
}

// Copies layout's state to the screen, including which buttons are down, so whatever the click
// itself toggled is overwritten. A pressed index that matches no slot, such as -1, leaves all
// buttons of that set released.
void TfmProdLayer::render() {
    for (int i = 0; i < MenuLayout::kGroupButtons; ++i) {
        paintButton(sbG[i], layout.groups[i]);
        paintShape(shG[i], layout.groups[i].shape);
        sbG[i]->setChecked(layout.pressedGroup == i);
    }
    for (int i = 0; i < MenuLayout::kMenuButtons; ++i) {
        paintButton(sbM[i], layout.menus[i]);
        paintShape(shM[i], layout.menus[i].shape);
        sbM[i]->setChecked(layout.pressedMenu == i);
    }
    Label6->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                              .arg(GuiColorToQColor(layout.fontSample).name()));
    paintShape(Shape41, layout.backSample);
}

// Row n must stay entry n of the list, because SpeedButton14Click() uses the row as an index into
// m_goods; sorting the tree would break that. clear() deletes the old items, and the new ones
// belong to LV.
void TfmProdLayer::fillGoods(const QList<backoffice::LayoutGoods>& goods) {
    LV->clear();
    for (const auto& g : goods) new QTreeWidgetItem(LV, {g.code, g.name, g.price});
}

void TfmProdLayer::sbRightClick(bool forward) {
    // False with an empty error counts as a quiet refusal and brings no notice. The menu paging,
    // registering and deleting handlers follow the same rule, while sbG3Click() calls
    // reportError() on any failure.
    if (!layout.groupPage(forward) && !layout.error().isEmpty()) reportError();
    render();
}

void TfmProdLayer::sbG3Click(int index) {
    if (!layout.chooseGroup(index)) reportError();
    render();
}

void TfmProdLayer::menuPageClick(bool forward) {
    if (!layout.menuPage(forward) && !layout.error().isEmpty()) reportError();
    render();
}

void TfmProdLayer::sbM01Click(int tag) {
    layout.chooseMenu(tag);
}

void TfmProdLayer::SpeedButton12Click() {
    if (!layout.registerGroup(Edit1->text(), today()) && !layout.error().isEmpty()) reportError();
    render();
}

void TfmProdLayer::SpeedButton13Click() {
    if (!layout.deleteGroup() && !layout.error().isEmpty()) reportError();
    render();
}

void TfmProdLayer::SpeedButton14Click() {
    // Without a current item the row is -1, and the range check below turns that into a null
    // selection.
    const int row = LV->currentItem() ? LV->indexOfTopLevelItem(LV->currentItem()) : -1;
    const backoffice::LayoutGoods* selected =
        row >= 0 && row < m_goods.size() ? &m_goods[row] : nullptr;
    // Passes "is there a list at all" apart from the selection, so an empty list can be told from
    // a list with nothing chosen. The pointer leads into m_goods and must not be kept past the
    // next search, which refills that list.
    layout.placeGoods(!m_goods.isEmpty(), selected, today());  // its own notice on failure
    render();
}

void TfmProdLayer::SpeedButton15Click() {
    if (!layout.removeGoods() && !layout.error().isEmpty()) reportError();
    render();
}

// Changes only the sample for the active mode, font or background; the slots keep their colours.
// The exclusive button group guarantees that exactly one mode is on.
void TfmProdLayer::takeColor(GuiColor c) {
    if (SpeedButton1->isChecked())
        layout.fontSample = c;
    else
        layout.backSample = c;
    render();
}

void TfmProdLayer::Shape15MouseDown(QFrame* shape) {
    const QFrame* presets[] = {Shape15, Shape16, Shape17, Shape18};
    for (int i = 0; i < 4; ++i)
        if (presets[i] == shape) takeColor(backoffice::kPresetColors[i]);
}

void TfmProdLayer::Shape20MouseDown() {
    const QColor chosen = QColorDialog::getColor(Qt::white, this);
    // Cancelling the colour dialog returns an invalid colour, and then the frame and the samples
    // stay as they were.
    if (!chosen.isValid()) return;
    const GuiColor c = QColorToGuiColor(chosen);
    // Painted here because render() does not touch this frame, so it goes on showing the last
    // colour picked by hand.
    paintShape(Shape20, c);
    takeColor(c);
}

void TfmProdLayer::BitBtn1Click() {
    // The list is refilled even after a failed load, so that the rows in LV still correspond to
    // whatever m_goods now holds.
    if (!backoffice::LoadLayoutGoods(StoreDb(), Edit2->text(), &m_goods)) reportError();
    fillGoods(m_goods);
}

void TfmProdLayer::CheckBox1Click() {
    menuPagePanel->setVisible(CheckBox1->isChecked());
}

/*
 * Turns keys, buttons and dialogs into commands on one shared bill and draws the outcome. A
 * handler hands the bill to a sale function, and the CommandResult that comes back goes through
 * apply, which shows a message, starts a new bill or allocates the payments and saves. refreshView
 * copies the bill into the widgets and on to the second display. SaveSale shows BitBtn1 before it
 * stores; while that button stays up the bill is paid but not stored, the editing commands refuse,
 * and the cash key stores again. FormShow loads the master data before it builds menu buttons, and
 * starts a bill before it restores approvals.
 */
#include "sale/forms/Main_O.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStyle>
#include <algorithm>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/StoreConnection.h"
#include "core/devices/CardRouting.h"
#include "core/devices/DataModule.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/FormUtil.h"
#include "core/forms/Numbering.h"
#include "core/forms/Splash.h"
#include "core/session/BusinessDay.h"
#include "core/session/Globals.h"
#include "core/session/Rights.h"
#include "sale/Allocation.h"
#include "sale/BillNumber.h"
#include "sale/CardCommand.h"
#include "sale/CashReceiptCommand.h"
#include "sale/CashTender.h"
#include "sale/Contexts.h"
#include "sale/GiftTender.h"
#include "sale/HoldRecall.h"
#include "sale/ItemEntry.h"
#include "sale/MasterDataLoad.h"
#include "sale/MemberLookup.h"
#include "sale/PercentDiscount.h"
#include "sale/ReceiptText.h"
#include "sale/RestoreApprovals.h"
#include "sale/SaleReceipt.h"
#include "sale/SaleSave.h"
#include "sale/forms/DUALS.h"
#include "sale/forms/GGfind.h"
#include "sale/forms/RecvConfirm.h"
#include "sale/forms/Sale.h"
#include "sale/forms/SetMenu2.h"

using namespace sale;

// Set by the constructor to the newest screen; the destructor clears it only if it still points to
// the screen that is going away.
TfmMain_O* fmMain_O = nullptr;

namespace {

// Column captions and widths of the bill list; width 0 columns stay hidden.
struct Column {
    const char* caption;
    int width;
};
// The order is fixed by refreshView: column 0 takes the row's caption and column c takes entry c -
// 1 of lineTexts. The visible widths add up to 40 + 240 + 115 + 80 + 115 = 590, which leaves 19 of
// the list's 609 pixels for its frame and scroll bar.
const Column kColumns[] = {
    {"NO", 40},      {"상품명", 240}, {"단 가 ", 115},   {"수량", 80},    {"금  액 ", 115},
    {"할인", 0},     {"부가세", 0},   {"부가세구분", 0}, {"Time", 0},     {"CODE", 0},
    {"할인구분", 0}, {"적립구분", 0}, {"JRPOINT", 0},    {"USEPOINT", 0}, {"CASH", 0},
    {"CREDIT", 0},   {"POINT", 0},    {"GIFT", 0},       {"ADV", 0},      {"DIV", 0},
    {"BIGO", 0},     {"IGIFT", 0},    {"OGIFT", 0},      {"", 0},         {"", 0}};

constexpr int kFormWidth = 1024;
constexpr int kFormHeight = 732;

// The text sends the cashier to the payment key because SpeedButton18Click is the handler that
// retries the save while the bill is locked.
const QString kLocked = QStringLiteral("결제완료 저장중입니다. 결제키로 다시 저장하십시요.");

// A name or figure wider than its column is drawn smaller rather than cut.
void fitCell(QTreeWidget* list, QTreeWidgetItem* item, int column) {
    // Item views inset their text by this style metric plus one pixel on both sides. With a metric
    // of 2, a column of 80 has 80 - 2 * 3 = 74 pixels for text.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int room = list->columnWidth(column) - 2 * margin;
    QFont f = list->font();
    // Shrinks one point at a time and stops at 10 points or just under, so a very long text can
    // still be wider than its column. A font sized in pixels reports a point size of -1 and is
    // left as it is.
    while (QFontMetrics(f).horizontalAdvance(item->text(column)) > room && f.pointSizeF() > 10)
        f.setPointSizeF(f.pointSizeF() - 1);
    // Set even when nothing was shrunk: rows are reused, and a short text must not inherit the
    // small font of the long one that stood here before.
    item->setFont(column, f);
}

// The loading splash of the sale screen with its two progress bars.
class LoadSplash : public QWidget {
public:
    // Without a parent it is a window of its own, so it can stand above the sale screen while that
    // is still being filled.
    LoadSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
        setFixedSize(360, 110);
        auto* text = new QLabel(QStringLiteral("매출 자료를 불러오는 중입니다..."), this);
        text->setGeometry(16, 10, 330, 24);
        PB = new QProgressBar(this);
        PB->setGeometry(16, 42, 328, 22);
        PB->setRange(0, 100);
        PB2 = new QProgressBar(this);
        PB2->setGeometry(16, 72, 328, 22);
        // A range of 0 to 0 makes Qt draw a busy bar; it turns into a measured one when the loader
        // reports a maximum above zero.
        PB2->setRange(0, 0);
    }
    QProgressBar* PB;
    QProgressBar* PB2;
};

}  // namespace

// Builds and wires the fixed widgets. Nothing is read from the database here; that waits for the
// first showEvent, so the screen can be created before it is needed.
TfmMain_O::TfmMain_O(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Window) {
    setObjectName(QStringLiteral("fmMain_O"));
    setFixedSize(kFormWidth, kFormHeight);
    setFont(ProgramFont(QStringLiteral("굴림체"), 13));
    // Created first because later siblings are stacked above earlier ones; made after the buttons,
    // this full-size label would cover them and take their clicks.
    Image1 = PlaceLabel(this, QString(), 0, 0, kFormWidth, kFormHeight);
    Image1->setStyleSheet(QStringLiteral("background:#e9eef3;"));

    SpeedButton1 = button("SpeedButton1", QStringLiteral("회원조회"), 1, 0, 86, 63);
    SpeedButton2 = button("SpeedButton2", QStringLiteral("준비금"), 88, 0, 86, 63);
    SpeedButton3 = button("SpeedButton3", QStringLiteral("재발행"), 173, 0, 86, 63);
    SpeedButton4 = button("SpeedButton4", QStringLiteral("반복판매"), 261, 0, 86, 63);
    SpeedButton32 = button("SpeedButton32", QStringLiteral("수표조회"), 347, 0, 84, 63);
    SpeedButton33 = button("SpeedButton33", QStringLiteral("매출조회"), 434, 0, 84, 63);
    SpeedButton25 = button("SpeedButton25", QStringLiteral("닫기"), 517, 0, 87, 63);
    lUser = PlaceLabel(this, QString(), 624, 39, 400, 16);
    lTime = PlaceLabel(this, QString(), 624, 55, 400, 16);
    // Two lines 16 pixels apart take a smaller type than the screen's.
    for (QLabel* l : {lUser, lTime}) l->setFont(ProgramFont(QStringLiteral("굴림체"), 9));
    lDate = PlaceLabel(this, QString(), 80, 77, 200, 30);
    lBillNO = PlaceLabel(this, QString(), 312, 77, 200, 30);
    SpeedButton5 = button("SpeedButton5", QStringLiteral("▲"), 514, 67, 47, 31);
    SpeedButton6 = button("SpeedButton6", QStringLiteral("▼"), 562, 67, 47, 31);

    LV = new QTreeWidget(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(0, 123, 609, 287);
    LV->setColumnCount(int(std::size(kColumns)));
    LV->setHeaderHidden(true);
    LV->setRootIsDecorated(false);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV->setFont(ProgramFont(QStringLiteral("굴림체"), 19, QFont::Bold));
    // Whole rows with a little air: the list never shows half a row at its
    // top, and the tall Korean glyphs do not touch the row above.
    LV->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // With uniform heights the view measures one row and uses that height for the rest, so every
    // row must ask for the same height, m_rowHeight.
    LV->setUniformRowHeights(true);
    // Measured from the list's full-size font, so a cell that fitCell has shrunk does not make its
    // row lower.
    m_rowHeight = QFontMetrics(LV->font()).height() + 4;
    QStringList headers;
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        headers << QString::fromUtf8(kColumns[i].caption);
        if (kColumns[i].width == 0)
            LV->setColumnHidden(i, true);
        else
            LV->setColumnWidth(i, kColumns[i].width);
    }
    LV->setHeaderLabels(headers);
    // Carries a row chosen by the cashier back into the bill, with -1 for no row. The opposite
    // direction is refreshView, which blocks the list's signals so that the two do not feed each
    // other.
    connect(LV, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur) {
        bill.selected = cur ? LV->indexOfTopLevelItem(cur) : -1;
    });

    // The totals under the list: what is due and what is left in two columns
    // that end before the number box, the tenders and counts in a column
    // beside the line buttons.
    lSaleTotal = moneyLabel("lSaleTotal", QStringLiteral("합계금액"), 0, 414);
    lAccept = moneyLabel("lAccept", QStringLiteral("받을금액"), 240, 414);
    lSend2 = moneyLabel("lSend2", QStringLiteral("남은금액"), 0, 440);
    lSendAmt = moneyLabel("lSendAmt", QStringLiteral("거스름"), 240, 440);
    lCash = moneyLabel("lCash", QStringLiteral("현금"), 0, 476);
    lCredit = moneyLabel("lCredit", QStringLiteral("카드"), 0, 502);
    lPoint = moneyLabel("lPoint", QStringLiteral("포인트"), 0, 528);
    lGift = moneyLabel("lGift", QStringLiteral("상품권"), 0, 554);
    lREcvAmt = moneyLabel("lREcvAmt", QStringLiteral("받은돈"), 0, 580);
    lCount = moneyLabel("lCount", QStringLiteral("수량"), 0, 606);
    lSqty = moneyLabel("lSqty", QStringLiteral("품목수"), 0, 632);

    SpeedButton7 = button("SpeedButton7", QStringLiteral("라인삭제"), 232, 472, 89, 81);
    SpeedButton8 = button("SpeedButton8", QStringLiteral("전체반품"), 232, 560, 89, 81);
    SpeedButton9 = button("SpeedButton9", QStringLiteral("보류"), 232, 648, 89, 81);
    SpeedButton10 = button("SpeedButton10", QStringLiteral("단가변경"), 320, 472, 153, 169);
    SpeedButton11 = button("SpeedButton11", QStringLiteral("수량변경"), 320, 648, 153, 81);

    struct Key {
        const char* name;
        const char* key;
        int x, y;
    };
    // The keys are 60 pixels wide on a grid of 65: the first column ends at 541 and the next
    // starts at 546. The second string is what KeypadPress receives, so changing it changes what
    // the key does, not just its look.
    const Key keys[] = {{"SpeedButton87", "7", 481, 474},      {"SpeedButton88", "8", 546, 474},
                        {"SpeedButton89", "9", 611, 474},      {"SpeedButton92", "4", 481, 539},
                        {"SpeedButton91", "5", 546, 539},      {"SpeedButton90", "6", 611, 539},
                        {"SpeedButton93", "1", 481, 604},      {"SpeedButton94", "2", 546, 604},
                        {"SpeedButton95", "3", 611, 604},      {"SpeedButton98", "0", 481, 669},
                        {"SpeedButton97", "00", 546, 669},     {"SpeedButton96", "CLEAR", 611, 669},
                        {"SpeedButton12", "100000", 676, 474}, {"SpeedButton13", "50000", 676, 539},
                        {"SpeedButton14", "10000", 676, 604},  {"SpeedButton15", "1000", 676, 669}};
    for (const Key& k : keys) {
        const QString key = QString::fromLatin1(k.key);
        QString caption = key;
        // Keys longer than two characters are amounts and get a formatted caption; "00" has two
        // characters and stays as typed. The hint keeps the bare digits, such as 100000.
        if (key.size() > 2 && key != QLatin1String("CLEAR"))
            caption = formatMoney(std::int64_t(key.toLongLong()));
        ImageButton* b = button(k.name, caption, k.x, k.y, 60, 60);
        b->setToolTip(key);
        // SpeedButton87Click reads this property and not the caption, which may hold separators.
        b->setProperty("hint", key);
        connect(b, &QAbstractButton::clicked, this, [this, b] { SpeedButton87Click(b); });
        keypad << b;
    }
    lCalc = new QLabel(QStringLiteral("0"), this);
    lCalc->setObjectName(QStringLiteral("lCalc"));
    lCalc->setGeometry(481, 424, 255, 44);
    lCalc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lCalc->setFont(ProgramFont(QStringLiteral("굴림체"), 20, QFont::Bold));
    lCalc->setStyleSheet(QStringLiteral("background:white; border:1px solid #889;"));

    SpeedButton16 = button("SpeedButton16", QStringLiteral("현금영수증"), 744, 424, 89, 129);
    SpeedButton17 = button("SpeedButton17", QStringLiteral("카드"), 835, 424, 89, 129);
    SpeedButton18 = button("SpeedButton18", QStringLiteral("현금"), 928, 424, 89, 129);
    SpeedButton19 = button("SpeedButton19", QStringLiteral("자사상품권"), 744, 556, 137, 65);
    SpeedButton20 = button("SpeedButton20", QStringLiteral("상품권"), 880, 556, 137, 65);
    SpeedButton21 = button("SpeedButton21", QStringLiteral("할인"), 744, 624, 89, 49);
    SpeedButton22 = button("SpeedButton22", QStringLiteral("포인트"), 744, 680, 89, 49);
    SpeedButton23 = button("SpeedButton23", QStringLiteral("돈통열기"), 835, 624, 89, 105);
    SpeedButton24 = button("SpeedButton24", QStringLiteral("매출취소"), 928, 624, 89, 105);
    SpeedButton34 = button("SpeedButton34", QStringLiteral("회원"), 616, 296, 80, 113);
    // The member panel: ten figures in two columns, each with a short title.
    const struct {
        // The address of the member pointer, so that the loop can create the value label and store
        // it in the right member.
        QLabel** label;
        const char* title;
    } panel[] = {{&lCardNO, "회원"}, {&lGGNAME, "이름"}, {&lTEL, "전화"}, {&lHP, "휴대"},
                 {&lGAYONG, "가용"}, {&lNUJUK, "누적"},  {&lUSE, "사용"}, {&lSALE, "매출"},
                 {&lVISIT, "방문"},  {&lLAST, "최근"}};
    for (int i = 0; i < 10; ++i) {
        // Even entries go left and odd ones right, two to a row. Entry 5, lNUJUK, gets x = 700 +
        // 162 = 862 and y = 298 + 2 * 22 = 342; its value runs from 902 to 1022, just inside the
        // 1024 pixels of the form.
        const int x = 700 + (i % 2) * 162, y = 298 + (i / 2) * 22;
        QLabel* title = PlaceLabel(this, QString::fromUtf8(panel[i].title), x, y, 40, 22);
        QLabel* value = PlaceLabel(this, QString(), x + 40, y, 120, 22);
        for (QLabel* l : {title, value}) l->setFont(ProgramFont(QStringLiteral("굴림체"), 10));
        *panel[i].label = value;
    }
    lMsg = PlaceLabel(this, QString(), 88, 742, 500, 20);
    lMsg->setStyleSheet(QStringLiteral("color:red;"));
    // Its visibility is the lock of the whole screen: saveFailing reads it, and SaveSale shows it
    // before storing and hides it after success. Showing or hiding it elsewhere would lock or
    // unlock the bill.
    BitBtn1 = new QPushButton(QStringLiteral("결제완료"), this);
    BitBtn1->setGeometry(312, 250, 200, 80);
    BitBtn1->hide();

    connect(SpeedButton2, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton2Click);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton3Click);
    connect(SpeedButton4, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton4Click);
    connect(SpeedButton23, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton23Click);
    connect(SpeedButton32, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton32Click);
    connect(SpeedButton33, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton33Click);
    connect(SpeedButton34, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton34Click);
    connect(SpeedButton5, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton5Click);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton6Click);
    connect(SpeedButton7, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton7Click);
    // The handler needs to know who called: the card button reaches the same method with
    // SpeedButton17 for a card return.
    connect(SpeedButton8, &QAbstractButton::clicked, this,
            [this] { SpeedButton8Click(SpeedButton8); });
    connect(SpeedButton10, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton10Click);
    connect(SpeedButton11, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton11Click);
    connect(SpeedButton16, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton16Click);
    connect(SpeedButton17, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton17Click);
    connect(SpeedButton18, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton18Click);
    connect(SpeedButton24, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton24Click);
    connect(SpeedButton25, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton25Click);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton1Click);
    connect(SpeedButton9, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton9Click);
    connect(SpeedButton19, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton19Click);
    // The sender is passed because the handler takes a different path, the loyalty voucher, for
    // another sender.
    connect(SpeedButton20, &QAbstractButton::clicked, this,
            [this] { SpeedButton20Click(SpeedButton20); });
    connect(SpeedButton21, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton21Click);
    connect(SpeedButton22, &QAbstractButton::clicked, this, &TfmMain_O::SpeedButton22Click);

    Timer1 = new QTimer(this);
    // One tick a minute is enough for a clock that shows hours and minutes. The timer is not
    // started here; the first Timer1Timer call from FormShow does that.
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &TfmMain_O::Timer1Timer);
    // Shared by the repeat count and the drawer password. A cancelled pad gives nullopt, which
    // callers can tell apart from an accepted but empty entry.
    askNumber = [this](bool masked) -> std::optional<QString> {
        TfmNumbering pad(this);
        pad.Masked = masked;
        if (pad.exec() != QDialog::Accepted) return std::nullopt;
        return pad.EnteredText;
    };
    fmMain_O = this;
    // The beeper captures nothing, so the router may keep it after this dialog is destroyed.
    TheCardRouter().setBeeper([] { QApplication::beep(); });
}

TfmMain_O::~TfmMain_O() {
    FormClose();
    if (fmMain_O == this) fmMain_O = nullptr;
}

// Does nothing when the second display is switched off or already open. Other methods reach it
// through fmDUALS and test that pointer before use.
void TfmMain_O::OpenDualMonitor() {
    if (!useDualMonitor || fmDUALS) return;
    auto* dual = new TfmDUALS();
    // The starting point for comparison is an empty bill, so mirrorToDual sends nothing until the
    // real bill shows something different.
    m_lastMirror = MirrorOf(Bill());
    // Its place is right of the sale screen; on a terminal with one screen
    // nothing is there, and shown anyway it would cover the sale. It keeps
    // its state all the same.
    if (QGuiApplication::screenAt(QPoint(TfmDUALS::kLeft, 0)))
        dual->show();
    else
        dual->FormShow();
}

// Called when the screen is hidden and again from the destructor; without a second display it
// returns at once.
void TfmMain_O::FormClose() {
    if (!fmDUALS) return;
    fmDUALS->hide();
    delete fmDUALS;
}

// Places a named button that the dialog owns. The width is cut at the right edge: 100 pixels asked
// for at x = 932 become 1024 - 932 = 92.
ImageButton* TfmMain_O::button(const QString& name, const QString& caption, int x, int y, int w,
                               int h) {
    // The third column of menu buttons would reach 8 pixels past the screen.
    auto* b = PlaceButton(this, caption, x, y, std::min(w, kFormWidth - x), h);
    b->setObjectName(name);
    return b;
}

// Creates a title and its figure and returns the figure alone; the title is left to the dialog as
// its parent. The pair ends at x + 228, so a column at 0 stays clear of one at 240, and that one
// ends at 468, before the number box at 481.
QLabel* TfmMain_O::moneyLabel(const QString& name, const QString& caption, int x, int y) {
    auto* title = new QLabel(caption, this);
    title->setGeometry(x + 4, y, 80, 24);
    auto* l = new QLabel(QStringLiteral("0"), this);
    l->setObjectName(name);
    l->setGeometry(x + 84, y, 144, 24);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// ---- SaleHost ----

void TfmMain_O::notice(const QString& text) {
    ShowMsgBox(text, kMsgNotice);
}
bool TfmMain_O::askOk(const QString& text) {
    // The message box reports its answer as text, so everything other than "mrOK" counts as a no.
    return ShowMsgBox(text, kMsgQuestion) == QLatin1String("mrOK");
}
bool TfmMain_O::hasRight(const QString& id) {
    return HasScreenRight(id);
}
bool TfmMain_O::checkServer(bool closeOnFail) {
    return CheckServer(closeOnFail);
}
QString TfmMain_O::saleDate() {
    return GetSaleDate();
}
std::int64_t TfmMain_O::nextPSeq(const QString&) {
    // The string the host interface passes plays no part here: the number comes from NextPSeq
    // alone.
    return NextPSeq();
}
void TfmMain_O::writeFixedLog(const QString& text) {
    WriteFixedLog(QStringLiteral("1"), text);
}

// The display follows the model and port the data module has now.
sale::CustomerDisplay& TfmMain_O::display() {
    QIODevice* port = DM ? DM->DspComm : nullptr;
    // Checked at each use, so a change of model or port takes effect with the next text, without a
    // restart of the screen.
    if (!m_display || m_display->dspType() != DspType || m_displayPort != port) {
        // The old display goes before the new one is built. Assigning directly would construct the
        // new one while the old still held its port.
        m_display.reset();
        m_display = std::make_unique<CustomerDisplay>(
            DspType, port, lineDisplayFactory, [](const QString& t) { ShowMsgBox(t, kMsgNotice); });
        m_displayPort = port;
    }
    return *m_display;
}
void TfmMain_O::clearPole() {
    display().ClearPole();
}
void TfmMain_O::showPoleLine(int line, const QString& text) {
    display().ShowPoleLine(1, line, text);
}

void TfmMain_O::waitNotice(const QString& text) {
    ShowWaitSplash(text, !text.isEmpty());
}

// ---- showing ----

void TfmMain_O::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The filter sits on the application because key presses go to whichever child has the focus,
    // not to the dialog. hideEvent takes it off again.
    qApp->installEventFilter(this);
    // Loading, the first bill and the restored approvals belong to the first show; hiding and
    // showing the dialog again must not replace the bill in progress.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TfmMain_O::hideEvent(QHideEvent* e) {
    qApp->removeEventFilter(this);
    FormClose();
    QDialog::hideEvent(e);
}

// Prepares the screen once, in an order that matters: master data, then the buttons made from it,
// then an empty bill, then the approvals put into that bill.
void TfmMain_O::FormShow() {
    Timer1Timer();
    OpenDualMonitor();
    lUser->setText(QStringLiteral("포스번호 : [ ") + PosNo + QStringLiteral(" ]  담당자 : ") +
                   LoginName + QStringLiteral(" [ ") + LoginID + QStringLiteral(" ]"));
    move(TerminalScreen().topLeft());
    bill.lCalc = QStringLiteral("0");
    bill.EntryCode.clear();
    md.clear();

    LoadSplash splash;
    splash.show();
    // Draws at once, since no event loop runs between here and the loader's first progress report.
    splash.repaint();
    const QPixmap background = LoadPicture(QStringLiteral("o_order.jpg"));
    // A picture that cannot be read leaves the plain background colour set by the constructor.
    if (!background.isNull()) Image1->setPixmap(background);
    QString error;
    const bool loaded = LoadMasterData(
        StoreDb(), md, SiteWhere, PosWhere,
        [&](int bar, int value, int maximum) {
            QProgressBar* pb = bar == 1 ? splash.PB : splash.PB2;
            // A report without a maximum moves the value and keeps the range the bar had.
            if (maximum > 0) pb->setMaximum(maximum);
            pb->setValue(value);
            // Lets the bars repaint during the load. User input is held back, not lost, so a click
            // cannot start a command while md is half filled.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &error);
    // Hidden before the error notice, which the splash could otherwise cover.
    splash.hide();
    if (!loaded) {
        // The screen stays usable with what was read; the cashier is told why
        // the buttons are missing.
        WriteErrLog(QStringLiteral("매출자료 읽기 오류 ") + error);
        notice(QStringLiteral("상품/메뉴 자료를 읽지 못하였습니다.\r") + error);
    }

    qDeleteAll(m_groupButtons);
    m_groupButtons.clear();
    for (const MenuButton& mb : md.groupButtons()) {
        ImageButton* b = button(QString(), mb.caption, mb.geometry.x(), mb.geometry.y(),
                                mb.geometry.width(), mb.geometry.height());
        // The number of the menu group that SpeedButton31Click opens.
        b->setProperty("tag", mb.tag);
        b->setFaceColor(QColor(0x4a, 0x6f, 0x3a));
        connect(b, &QAbstractButton::clicked, this, [this, b] { SpeedButton31Click(b); });
        // Needed because a child added to a parent that is already visible stays hidden until it
        // is shown itself.
        b->show();
        m_groupButtons << b;
    }
    ShowMenuButtons(1);
    NewBill();
    // Comes after NewBill, which starts the bill afresh and would undo what is restored here.
    RestorePendingApprovals(bill, *this, StoreDb(), SiteWhere, currentBillSettings());
    ReportStrayApprovals(*this, StoreDb(), {CompCode, gmzno, PosNo}, SaleDate);
    // NewBill has already drawn the bill, but the restored approvals came in after that.
    refreshView();
}

// Replaces the buttons of one group by those of another. The old ones are deleted on the spot, so
// a click handler of a menu button must not call this: it would destroy the button whose signal is
// still running. The group buttons are kept in a separate list and can call it.
void TfmMain_O::ShowMenuButtons(int group) {
    qDeleteAll(m_menuButtons);
    m_menuButtons.clear();
    for (const MenuButton& mb : md.menuButtons(group)) {
        ImageButton* b = button(mb.name, mb.caption, mb.geometry.x(), mb.geometry.y(),
                                mb.geometry.width(), mb.geometry.height());
        b->setToolTip(mb.hint);
        // SpeedButton30Click puts this text into bill.EntryCode as the item's code.
        b->setProperty("hint", mb.hint);
        b->setProperty("tag", mb.tag);
        connect(b, &QAbstractButton::clicked, this, [this, b] { SpeedButton30Click(b); });
        b->show();
        m_menuButtons << b;
    }
}

void TfmMain_O::SpeedButton31Click(QAbstractButton* Sender) {
    const int tag = Sender->property("tag").toInt();
    // A button without a tag reads as 0 and leaves the present group in place.
    if (tag > 0) ShowMenuButtons(tag);
}

// ---- the bill ----

bool TfmMain_O::saveFailing() const {
    // isHidden asks for the button's own state. isVisible would also be false while the dialog
    // itself is not shown, and the lock would seem to be gone.
    return !BitBtn1->isHidden();
}

// lMsg lies below the visible screen: the cashier is told in a notice.
void TfmMain_O::refuseLocked() {
    lMsg->setText(kLocked);
    notice(kLocked);
}

// The one place where a command's result becomes visible. The switch does what the kind asks for,
// and the closing refreshView draws whatever bill is left, which after a finished save can be the
// next one.
void TfmMain_O::apply(const CommandResult& r) {
    switch (r.kind) {
        case CommandResult::Notice:
            // Drawn before the message, so the cashier reads it with the changed bill behind it.
            refreshView();
            notice(r.text);
            break;
        case CommandResult::Message:
            lMsg->setText(r.text);
            break;
        case CommandResult::NewBill:
            NewBill();
            break;
        case CommandResult::Save:
            refreshView();
            // Payments are split over the lines before the bill is stored. If the allocation
            // fails, SaveSale is not called and the bill stays open on the screen.
            if (AllocatePayments(bill, currentBillSettings())) SaveSale(r.saleKind);
            break;
        default:
            break;
    }
    refreshView();
}

// Copies the whole bill into the widgets; the bill is the source, and a text set on these labels
// by hand lasts until the next call.
void TfmMain_O::refreshView() {
    // The rows are rewritten in place: the list keeps its scroll position, and
    // the selection it reports back is the bill's, not the one a rebuild
    // passes through.
    const QSignalBlocker block(LV);
    const int n = int(bill.rows.size());
    while (LV->topLevelItemCount() > n) delete LV->takeTopLevelItem(LV->topLevelItemCount() - 1);
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = LV->topLevelItem(i);
        if (!item) {
            // The constructor appends to the list, and as rows are made in rising order the new
            // item lands at index i.
            item = new QTreeWidgetItem(LV);
            for (int c : {2, 3, 4}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            item->setSizeHint(0, QSize(kColumns[0].width, m_rowHeight));
        }
        const BillLine& row = bill.rows[i];
        const QStringList texts = lineTexts(row);
        item->setText(0, row.caption);
        // Column 4, the amount, shows texts[3]. value gives an empty string past the end, so a
        // shorter list blanks the remaining columns instead of failing.
        for (int c = 1; c < LV->columnCount(); ++c) item->setText(c, texts.value(c - 1));
        for (int c = 0; c < LV->columnCount(); ++c)
            if (!LV->isColumnHidden(c)) fitCell(LV, item, c);
    }
    // A selection outside the rows, such as -1 or a line that has since been removed, takes the
    // highlight away; bill.selected itself is not changed.
    if (bill.selected >= 0 && bill.selected < n) {
        LV->setCurrentItem(LV->topLevelItem(bill.selected));
        LV->scrollToItem(LV->topLevelItem(bill.selected));
    } else {
        LV->setCurrentItem(nullptr);
        LV->clearSelection();
    }
    lSaleTotal->setText(formatMoney(bill.lSaleTotal));
    lAccept->setText(formatMoney(bill.lAccept));
    lSend2->setText(formatMoney(bill.lSend2));
    lCash->setText(formatMoney(bill.lCash));
    lCredit->setText(formatMoney(bill.lCredit));
    lPoint->setText(formatMoney(bill.lPoint));
    lGift->setText(formatMoney(bill.lGift));
    lREcvAmt->setText(formatMoney(bill.lREcvAmt));
    lSendAmt->setText(formatMoney(bill.lSendAmt));
    lCount->setText(QString::number(bill.lCount));
    lSqty->setText(QString::number(bill.lSqty));
    lCalc->setText(bill.lCalc);
    lDate->setText(bill.lDate);
    lBillNO->setText(bill.BillNo);
    lBillNO->setToolTip(bill.billSeqHint);
    lCardNO->setText(bill.lCardNO);
    // The member number stays behind the card number as a tooltip.
    lCardNO->setToolTip(bill.memberNo);
    lGGNAME->setText(bill.lGGNAME);
    lGAYONG->setText(bill.lGAYONG);
    lTEL->setText(bill.lTEL);
    lHP->setText(bill.lHP);
    lSALE->setText(bill.lSALE);
    lNUJUK->setText(bill.lNUJUK);
    lUSE->setText(bill.lUSE);
    lVISIT->setText(bill.lVISIT);
    lLAST->setText(bill.lLAST);
    mirrorToDual();
}

// MirrorToDual: the first change of the bill takes the idle panel away.
void TfmMain_O::mirrorToDual() {
    if (!useDualMonitor || !fmDUALS) return;
    DualMirror mirror = MirrorOf(bill);
    // refreshView ends here after nearly every command; without this test a redraw that changed
    // nothing would push the idle panel aside.
    if (mirror == m_lastMirror) return;
    fmDUALS->MirrorToDual(mirror);
    m_lastMirror = std::move(mirror);
}

// Ends the bill on the screen and starts an empty one. newBill with a small letter is the sale
// function that fills the bill; this method adds the screen state around it.
void TfmMain_O::NewBill() {
    // The name is put back at the border between two bills, and clearing the flag makes this
    // happen once per reconnect.
    if (DBReconnected) {
        DBName = QStringLiteral("quorin");
        DBReconnected = false;
    }
    // The stage handed to StoreSale and the loyalty text go with one bill, so both start over with
    // the next.
    SaveStage = 0;
    LoyaltyReceipt.clear();
    // The customer keeps the finished bill with its payments and change until
    // the idle panel comes back; the empty bill is never mirrored over it.
    mirrorToDual();
    newBill(bill, *this, PosNo, SaleDate);
    // Counts the empty bill as already sent. The refreshView below then finds no difference and
    // leaves the finished bill on the customer's side.
    if (useDualMonitor && fmDUALS) m_lastMirror = MirrorOf(bill);
    refreshView();
    if (useDualMonitor && fmDUALS) fmDUALS->ResumeDualIdle();
}

// Used between repetitions of a sale: the number is renewed while the rows stay for the next save.
void TfmMain_O::RefreshBillNo() {
    refreshBillNo(bill, *this, PosNo, SaleDate);
    refreshView();
}

void TfmMain_O::ResetMemberPanel() {
    bill.resetMemberPanel(PosNo);
    refreshView();
}

// ---- keys ----

bool TfmMain_O::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !isVisible() || !isActiveWindow())
        return QDialog::eventFilter(o, e);
    // An application filter sees a key press first at the native window object and then at the
    // focused widget. The cast lets the first pass, so a key is not counted twice; the window test
    // leaves keys of other dialogs alone.
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window() != this) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // The screen closes only by its close button, which knows about a bill
    // that is paid but not stored; Escape would reject the dialog.
    if (k->key() == Qt::Key_Escape) return true;
    // Taken before the focused button can react, so Enter enters an item wherever the focus is.
    // The same holds for the space bar below, which counts as a printable character.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        FormKeyDown(k->key());
        return true;
    }
    if (k->key() == Qt::Key_Backspace) {
        FormKeyPress(QChar(8));
        return true;
    }
    const QString text = k->text();
    // Keys without a text, such as the arrows, and control characters go on to Qt's normal
    // handling.
    if (text.size() == 1 && text[0].isPrint()) {
        FormKeyPress(text[0]);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Typing is accepted on a locked bill too, since the entry is refused later at Enter. The entry
// line alone is redrawn, which keeps fast typing cheap.
void TfmMain_O::FormKeyPress(QChar key) {
    KeyPress(bill, key);
    lCalc->setText(bill.lCalc);
}

void TfmMain_O::FormKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (saveFailing()) {
        refuseLocked();
        return;
    }
    // The last argument tells EnterItem that the code was typed; SpeedButton30Click passes true
    // for a menu button.
    const CommandResult r = EnterItem(bill, md, *this, currentEntryContext(), false);
    // The entry is emptied after EnterItem has read it, whether or not the item was accepted, and
    // before apply, whose redraw then already shows 0.
    bill.lCalc = QStringLiteral("0");
    bill.EntryCode.clear();
    apply(r);
}

void TfmMain_O::SpeedButton30Click(QAbstractButton* Sender) {
    if (saveFailing()) {
        refuseLocked();
        return;
    }
    bill.EntryCode = Sender->property("hint").toString();
    apply(EnterItem(bill, md, *this, currentEntryContext(), true));
}

// Serves every key of the keypad by its hint. On a locked bill CLEAR is refused when the entry
// line is "0" but accepted when it holds "500", because then there is an entry to clear.
void TfmMain_O::SpeedButton87Click(QAbstractButton* Sender) {
    const QString key = Sender->property("hint").toString();
    // CLEAR on an empty line drops the member, who belongs to the bill that
    // waits to be stored.
    if (saveFailing() && key == QLatin1String("CLEAR") && MoneyToFloat(bill.lCalc) <= 0)
        return refuseLocked();
    KeypadPress(bill, key, PosNo);
    refreshView();
}

// ---- line commands ----

void TfmMain_O::SpeedButton5Click() {
    selectUp(bill);
    refreshView();
    // The click moved the focus to the button; it goes back to the list.
    LV->setFocus();
}

void TfmMain_O::SpeedButton6Click() {
    selectDown(bill);
    refreshView();
    LV->setFocus();
}

void TfmMain_O::SpeedButton7Click() {
    if (saveFailing()) return refuseLocked();
    apply(deleteLine(bill, currentBillSettings()));
}

void TfmMain_O::SpeedButton10Click() {
    if (saveFailing()) return refuseLocked();
    // The right goes in as a plain value, so it is setUnitPrice and not this handler that acts on
    // a missing one.
    apply(setUnitPrice(bill, currentBillSettings(), HasScreenRight(QStringLiteral("40011"))));
}

void TfmMain_O::SpeedButton11Click() {
    if (saveFailing()) return refuseLocked();
    apply(setQuantity(bill, currentBillSettings(), HasScreenRight(QStringLiteral("40011"))));
}

void TfmMain_O::SpeedButton8Click(QAbstractButton* Sender) {
    if (saveFailing()) return refuseLocked();
    if (!CheckServer(false)) return;
    if (!CheckScreenRight(QStringLiteral("40011"))) return;
    // The last argument is true when the card button led here, which tells a card return from the
    // ordinary one.
    apply(returnWholeBill(bill, currentBillSettings(), Sender == SpeedButton17));
}

// ---- tenders ----

void TfmMain_O::SpeedButton18Click() {
    if (saveFailing()) {
        // A bill that is paid but not stored: the cash key stores it again
        // from the beginning, with the tenders as they are.
        SaveSale(m_lastSaleKind);
        return;
    }
    apply(CashTender(bill, *this, currentBillSettings(), useCashButton));
}

void TfmMain_O::SpeedButton2Click() {
    if (!CheckScreenRight(QStringLiteral("40045"))) return;
    if (!CheckServer(false)) return;
    OpenRegisteredForm(QStringLiteral("TfrmSaleReady"), this);
}

void TfmMain_O::SpeedButton3Click() {
    // Empty before the first receipt, and also after a sale whose receipt was not printed, as
    // SaveSale clears the lines each time.
    if (ReprintLines.isEmpty()) return;
    QString error;
    if (!sendJob(ReprintLines, &error)) notice(kReceiptFailed + error);
}

void TfmMain_O::SpeedButton4Click() {
    if (saveFailing()) return refuseLocked();
    const std::optional<int> times = AskRepeatCount(bill, *this, askNumber);
    if (!times) return;
    // While this is set, SaveSale ends in RefreshBillNo and not in NewBill. With a count of 3 the
    // same rows are stored three times under a renewed number, and the payments are allocated
    // once, before the loop.
    RepeatSaleMode = true;
    if (PrepareRepeatSale(bill, currentBillSettings()) &&
        AllocatePayments(bill, currentBillSettings())) {
        refreshView();
        // A save that fails keeps its bill on the screen for the retry; the
        // repetitions after it are not run.
        for (int i = 0; i < *times && !saveFailing(); ++i) SaveSale(QStringLiteral("판매"));
    }
    // Cleared before the failure test as well, so that a later retry by the cash key ends in a new
    // bill like an ordinary sale.
    RepeatSaleMode = false;
    if (saveFailing()) return refreshView();
    NewBill();
}

void TfmMain_O::SpeedButton23Click() {
    OpenDrawer(*this, useCashDrawPwd, LoginPwd, askNumber, [this] {
        // A drawer that does not answer is passed over without a notice here, unlike the kick in
        // SaveSale.
        QString ignored;
        sendJob({DrawerKick()}, &ignored);
    });
}

void TfmMain_O::SpeedButton24Click() {
    if (SaleHistoryBlocked(bill)) {
        notice(kFinishBillFirst);
        return;
    }
    if (CheckScreenRight(QStringLiteral("90012")))
        OpenRegisteredForm(QStringLiteral("TfmSaleDel"), this);
    NewBill();
}

void TfmMain_O::SpeedButton32Click() {
    OpenRegisteredForm(QStringLiteral("TfmCheckCash"), this);
}

void TfmMain_O::SpeedButton33Click() {
    TfmSale f(this);
    f.move(TerminalScreen().topLeft());
    f.exec();
}

void TfmMain_O::SpeedButton34Click() {
    if (bill.memberNo.isEmpty()) return;
    TfmSale f(this);
    // Set together with the member number; SpeedButton33Click opens the same form with neither.
    f.Tag = 1;
    f.MemberNo = bill.memberNo;
    f.move(TerminalScreen().topLeft());
    f.exec();
}

void TfmMain_O::SpeedButton16Click() {
    if (saveFailing()) return refuseLocked();
    if (!cashDialogOpener()) {
        // Without the payment forms the button only checks its right.
        CheckScreenRight(QStringLiteral("40015"));
        return;
    }
    apply(CashReceiptCommand(bill, *this, currentBillSettings(), cashDialogOpener()));
}

void TfmMain_O::SpeedButton17Click() {
    if (saveFailing()) return refuseLocked();
    if (!cardDialogOpener()) {
        CheckServer(false);
        return;
    }
    // The outcome is read in a fixed order: a card return leaves for the whole-bill return, a
    // refusal is shown and ends the command, and what remains is a dialog that was opened.
    const CardCommandOutcome out =
        CardCommand(bill, *this, currentCardContext(), cardDialogOpener(), &SaveDiscountLine);
    // A card return takes the whole-bill return from the card button.
    if (out.returnPath) return SpeedButton8Click(SpeedButton17);
    if (!out.opened) return apply(out.result);  // a refusal's notice, if any
    // A dialog closed without approvals leaves the earlier card's pad flag.
    if (out.booked) SignedOnPad = out.signedOnPad;
    // Comes after SignedOnPad is set, because a Save result runs SaveSale, which passes that flag
    // on to the store and the receipt.
    apply(out.result);
    for (int i = 0; i < out.poleLines.size(); ++i) showPoleLine(i + 1, out.poleLines[i]);
}

// ---- hold and recall ----

void TfmMain_O::SpeedButton9Click() {
    if (saveFailing()) return refuseLocked();
    // A bill that has already taken money cannot be put aside.
    if (bill.lREcvAmt > 0) return notice(kHoldPaid);
    TfmSetMenu2 picker(this);
    picker.HasItems = !bill.rows.isEmpty();
    picker.Context = {CompCode, gmzno, PosNo, SiteWhere};
    if (picker.exec() == QDialog::Accepted) {
        QString message;
        HoldOutcome done = HoldOutcome::Failed;
        // "1" puts the present bill into the chosen slot; every other action recalls the chosen
        // held bill.
        if (picker.SlotAction == QLatin1String("1")) {
            done = HoldBill(StoreDb(), bill, picker.SelectedSlot, picker.Context, &message);
            // The screen is emptied only once the bill is held. A refusal or an error leaves it as
            // it was.
            if (done == HoldOutcome::Done) NewBill();
        } else {
            RecalledBill held;
            // Read into a separate object first, so a failed recall does not touch the bill on the
            // screen.
            done = RecallBill(StoreDb(), picker.SelectedHeld, picker.Context, &held, &message);
            if (done == HoldOutcome::Done) {
                // The bill on the screen has no payments: it is dropped.
                NewBill();
                LoadRecalled(StoreDb(), bill, held, SiteWhere, currentBillSettings());
            }
        }
        if (done == HoldOutcome::Failed) {
            WriteErrLog(QStringLiteral("보류 오류 ") + message);
            notice(QStringLiteral("보류 처리중 오류가 발생했습니다.\r") + message);
        } else if (done == HoldOutcome::Refused) {
            notice(message);
        }
    }
    refreshView();
    lMsg->setText(QStringLiteral("보류"));
}

// ---- member, discount, certificates and points ----

void TfmMain_O::SpeedButton1Click() {
    TofmGGfind f(this);
    // Leaving the search without a choice keeps the present member.
    if (f.exec() != QDialog::Accepted) return;
    if (!FillMemberPanel(StoreDb(), bill, f.MemberNo, SiteWhere))
        notice(QStringLiteral("회원정보가 없습니다. ") + f.MemberNo);
    refreshView();
}

void TfmMain_O::SpeedButton21Click() {
    if (saveFailing()) return refuseLocked();
    apply(PercentDiscount(bill, currentBillSettings(), HasScreenRight(QStringLiteral("40013"))));
}

void TfmMain_O::SpeedButton19Click() {
    if (saveFailing()) return refuseLocked();
    apply(OwnGiftTender(bill, *this, currentBillSettings()));
    // Written after apply, so the bill's own text replaces one that a Message result has just put
    // there.
    lMsg->setText(bill.lMsg);
}

void TfmMain_O::SpeedButton20Click(QAbstractButton* Sender) {
    if (saveFailing()) return refuseLocked();
    if (Sender != SpeedButton20) {
        // This path returns no CommandResult, so it redraws the screen itself.
        LoyaltyVoucher(bill, currentBillSettings());
        refreshView();
        return;
    }
    apply(OtherGiftTender(bill, *this, currentBillSettings(), md.GiftCodeList, giftDialogOpener()));
    lMsg->setText(bill.lMsg);
}

void TfmMain_O::SpeedButton22Click() {
    if (saveFailing()) return refuseLocked();
    apply(PointTender(bill, *this, currentBillSettings(), usePointMin));
    lMsg->setText(bill.lMsg);
}

void TfmMain_O::SpeedButton25Click() {
    if (saveFailing()) return refuseLocked();
    // Closing hides the dialog, and hideEvent then removes the key filter and the second display.
    close();
}

void TfmMain_O::Timer1Timer() {
    lTime->setText(QStringLiteral("현재시간 : ") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // The first call starts the timer and later ticks find it running. Ticks are not aligned to
    // the full minute, so the clock can lag by almost a minute.
    if (!Timer1->isActive()) Timer1->start();
}

// ---- save and receipt ----

bool TfmMain_O::sendJob(const PrintLines& lines, QString* error) {
    // Receipts, reprints and drawer kicks all pass through here. Without a data module the serial
    // port is null.
    return SendToPrinter(lines, PrintToLpt, DM ? DM->billComm : nullptr, error);
}

// Stores a paid bill and finishes the sale: change popup, receipt or drawer, pole display, next
// bill. When StoreSale fails, none of these steps runs and the method can be called again for the
// same bill.
void TfmMain_O::SaveSale(const QString& SaleKind) {
    // Kept before storing, for the retry; an empty kind becomes an ordinary sale.
    m_lastSaleKind = SaleKind.isEmpty() ? QStringLiteral("판매") : SaleKind;
    // Locks the screen before the attempt, so the early return below leaves it locked without
    // further work.
    BitBtn1->show();
    QString payKind;
    if (!StoreSale(bill, StoreDb(), *this, currentSaveContext(SignedOnPad), m_lastSaleKind,
                   SaveStage, &payKind)) {
        refreshView();
        return;  // BitBtn1 stays: paid, not stored, not editable
    }
    // From here on the bill is stored; a printer or display fault no longer brings the lock back.
    BitBtn1->hide();
    refreshView();

    if (bill.lSendAmt > 0) {
        TfmRecvConfirm popup(this);
        // Lets other code reach the popup while it is open. It is reset before the popup, a local
        // object, goes out of scope.
        fmRecvConfirm = &popup;
        popup.lAmt->setText(formatMoney(bill.lSendAmt));
        popup.exec();
        fmRecvConfirm = nullptr;
    }

    // Otherwise a sale without a receipt would leave the previous customer's lines for the reprint
    // button.
    ReprintLines.clear();
    // The question is handed over as a callback, so it appears only if PlanReceipt needs the
    // answer.
    const ReceiptPlan plan = PlanReceipt(ReceiptPrn, payKind, bill.lCash, AutoOpenDrawer, [this] {
        return askOk(QStringLiteral("영수증을 출력하시겠습니까?"));
    });
    QString error;
    if (plan.print) {
        // A receipt the cashier asked for prints without the drawer and
        // without the printing trace.
        const bool trace = ReceiptPrn != 1;
        if (trace) WriteErrLog(QStringLiteral("Printr-CashDrawer"));
        // The kick goes out as a job of its own ahead of the receipt; if it fails, the cashier is
        // told and the receipt is still printed.
        if (plan.kick && !sendJob({DrawerKick()}, &error)) notice(error);
        if (trace) WriteErrLog(QStringLiteral("Printr-Start"));
        PrintSaleReceipt(1);
        if (trace) WriteErrLog(QStringLiteral("Printr-End"));
    } else if (plan.kick && !sendJob({DrawerKick()}, &error)) {
        notice(error);
    }
    // Must run before NewBill below, because the received amount and the change are read from the
    // finished bill.
    if (DspUse) {
        const QStringList pole = PoleSaveLines(currentPoleSettings(), formatMoney(bill.lREcvAmt),
                                               formatMoney(bill.lSendAmt));
        for (int i = 0; i < pole.size(); ++i) showPoleLine(i + 1, pole[i]);
    }
    if (RepeatSaleMode)
        RefreshBillNo();
    else
        NewBill();
}

void TfmMain_O::PrintSaleReceipt(int Mode) {
    PrintLines loyalty;
    // The printer jobs are bytes, so the loyalty text is converted to the Korean code page first.
    for (const QString& line : LoyaltyReceipt) loyalty << cp949::bytes(line);
    const ReceiptJobs jobs = BuildSaleReceipt(bill, currentReceiptSettings(SignedOnPad), loyalty);
    // The sale:: prefix picks the free function; without it the name would find this method. The
    // lambda keeps the choice of printer in sendJob, and ReprintLines is handed over for
    // SpeedButton3Click.
    const QString error = sale::PrintSaleReceipt(
        jobs, Mode, [this](const PrintLines& l, QString* e) { return sendJob(l, e); },
        ReprintLines);
    // The sale is already stored at this point, so a printing fault is reported and nothing is
    // undone.
    if (!error.isEmpty()) notice(kReceiptFailed + error);
    // The loyalty text belongs to the receipt that printed it.
    if (error.isEmpty() && QZ && bill.CardSeq > 0 && !LoyaltyReceipt.isEmpty())
        LoyaltyReceipt.clear();
}

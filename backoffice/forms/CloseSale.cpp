/*
 * Runs the desk where a cashier checks the day's figures, counts the drawer and settles or closes.
 * SpeedButton1Click is the hub: it computes the totals from the database into m_totals, shows them
 * and builds m_report, which feeds both the list on screen and the printer. The nine count fields
 * feed m_count through Edit2Change, whether their text is typed or comes from a denomination
 * button or the keypad. The mid-day settlement records first and prints afterwards; the final
 * closing recomputes, prints and then records.
 */
#include "backoffice/forms/CloseSale.h"

#include <QEvent>
#include <QFocusEvent>
#include <algorithm>

#include "core/Lookups.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/StoreConnection.h"
#include "core/devices/DataModule.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"

using namespace backoffice;

namespace {

QLabel* figure(QWidget* parent, int x, int y, int w) {
    QLabel* l = PlaceLabel(parent, QStringLiteral("0"), x, y, w, 28);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("background:white; border:1px solid #99a;"));
    return l;
}

}  // namespace

TfmCloseSale::TfmCloseSale(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCloseSale"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("마감정산"));
    setFixedSize(1000, 700);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(15);
    f.setBold(true);
    setFont(f);
    Image1 = PlaceLabel(this, QString(), 0, 0, 1000, 700);
    Image1->setScaledContents(true);
    Image1->setStyleSheet(QStringLiteral("background:#e9eef3;"));
    const QPixmap back = LoadPicture(ImagePrefix + QStringLiteral("PM60B.jpg"));
    if (!back.isNull()) Image1->setPixmap(back);

    PlaceLabel(this, QStringLiteral("마감 정산"), 16, 10, 200, 30);
    lDate = PlaceLabel(this, FormatMask(SaleDate, QStringLiteral("@@@@-@@-@@")), 230, 10, 150, 30);
    lUSER = PlaceLabel(this, GetStaffName(LoginID), 390, 10, 200, 30);

    // The three arrays run in step: entry i gives a row its caption, count label and amount label.
    // They hold the addresses of the members, so the loop can create the labels: i = 2 puts
    // liGiftCnt and liGift at y = 50 + 2 * 34 = 118.
    const char* captions[] = {"준 비 금", "현    금", "자사상품", "타사상품"};
    QLabel** counts[] = {&lReadyCnt, &lCashCnt, &liGiftCnt, &loGiftCnt};
    QLabel** sums[] = {&lReady, &lCash, &liGift, &loGift};
    for (int i = 0; i < 4; ++i) {
        PlaceLabel(this, QString::fromUtf8(captions[i]), 16, 50 + i * 34, 100, 28);
        *counts[i] = figure(this, 120, 50 + i * 34, 70);
        *sums[i] = figure(this, 196, 50 + i * 34, 150);
    }
    PlaceLabel(this, QStringLiteral("시재잔액"), 16, 190, 100, 28);
    lJanak = figure(this, 196, 190, 150);

    const char* buttonCaptions[] = {"십만", "오만", "만", "오천", "천", "오백", "백", "오십", "십"};
    // Index i ties a denomination together: BitBtn[i], Edit[i] and m_count.counts[i] share it,
    // from 100000 won at 0 to 10 won at 8. The object names are offset by one, so BitBtn1 stands
    // beside Edit2.
    for (int i = 0; i < 9; ++i) {
        const int y = 240 + i * 40;
        BitBtn[std::size_t(i)] =
            PlaceButton(this, QString::fromUtf8(buttonCaptions[i]), 16, y, 100, 36);
        BitBtn[std::size_t(i)]->setObjectName(QStringLiteral("BitBtn%1").arg(i + 1));
        QLineEdit* e = PlaceEdit(this, 122, y, 80, 36, 0);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 2));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Must come before textChanged is connected: Edit2Change writes to lJanak2, which is
        // created only after this loop.
        e->setText(QStringLiteral("0"));
        e->installEventFilter(this);
        Edit[std::size_t(i)] = e;
        connect(BitBtn[std::size_t(i)], &QAbstractButton::clicked, this,
                [this, i] { BitBtn1Click(i); });
        connect(e, &QLineEdit::textChanged, this, [this, i] { Edit2Change(i); });
    }
    lJanak2 = PlaceLabel(this, QStringLiteral("합 계 : 0"), 16, 604, 300, 30);
    CheckBox2 = new QCheckBox(QStringLiteral("출력함"), this);
    CheckBox2->setGeometry(220, 240, 120, 30);

    const char* hints[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "00", "CLEAR"};
    // Three keys to a row: "00" at i = 10 falls in column 1, row 3, at x = 282 and y = 470.
    for (int i = 0; i < 12; ++i) {
        const QString hint = QString::fromLatin1(hints[i]);
        ImageButton* b = PlaceButton(this, hint, 220 + (i % 3) * 62, 290 + (i / 3) * 60, 58, 54);
        b->setToolTip(hint);
        connect(b, &QAbstractButton::clicked, this, [this, hint] { SpeedButton23Click(hint); });
        keypad << b;
    }

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(420, 50, 400, 560);
    ListBox1->setFont(ProgramFont(QStringLiteral("굴림체"), 11));

    SpeedButton1 = PlaceButton(this, QStringLiteral("재계산"), 840, 50, 140, 60);
    sbC = PlaceButton(this, QStringLiteral("중간정산"), 840, 120, 140, 80);
    cbZ = PlaceButton(this, QStringLiteral("마감"), 840, 210, 140, 80);
    SpeedButton7 = PlaceButton(this, QStringLiteral("출력"), 840, 300, 140, 60);
    SpeedButton6 = PlaceButton(this, QStringLiteral("닫기"), 840, 550, 140, 60);
    lMsg = PlaceLabel(this, QString(), 16, 650, 960, 30);
    lMsg->setStyleSheet(QStringLiteral("color:red; background:transparent;"));

    connect(SpeedButton1, &QAbstractButton::clicked, this, &TfmCloseSale::SpeedButton1Click);
    // The handler names are crossed on purpose of function: sbC records the mid-day settlement
    // through cbZClick, cbZ the final closing through sbCClick. Pairing them by name would swap
    // the two.
    connect(sbC, &QAbstractButton::clicked, this, &TfmCloseSale::cbZClick);
    connect(cbZ, &QAbstractButton::clicked, this, &TfmCloseSale::sbCClick);
    connect(SpeedButton7, &QAbstractButton::clicked, this, &TfmCloseSale::SpeedButton7Click);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &TfmCloseSale::SpeedButton6Click);

    Print = [](const PrintLines& lines, QString* error) {
        return SendToPrinter(lines, PrintToLpt, DM ? DM->billComm : nullptr, error);
    };
    {
        const QRect g = TerminalScreen();
        // Left of centre, clear of the launcher's menu; never past the screen's
        // edge, where a 1024-pixel screen would hide the counting buttons.
        const int left = g.left() + qRound((g.width() - 204) / 2.0) - qRound(width() / 2.0);
        const int top = g.top() + qRound(g.height() / 2.0) - qRound(height() / 2.0);
        // On a screen 1024 wide starting at 0, left is 410 - 500 = -90 and is clamped into 0..24,
        // so it becomes 0. The std::max keeps the upper bound from falling below the lower one on
        // a screen smaller than the window, which std::clamp does not allow.
        move(std::clamp(left, g.left(), std::max(g.left(), g.right() + 1 - width())),
             std::clamp(top, g.top(), std::max(g.top(), g.bottom() + 1 - height())));
    }
}

CloseContext TfmCloseSale::context() const {
    return {SiteAnd, PosWhere, CompCode, gmzno, PosNo, SaleDate, LoginID, LoginName};
}

ReportSettings TfmCloseSale::reportSettings() const {
    return {RecPrnType, RecColCnt, QDateTime::currentDateTime(), CheckBox2->isChecked()};
}

void TfmCloseSale::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TfmCloseSale::FormShow() {
    if (OpenState == QLatin1String("0"))
        lMsg->setText(QStringLiteral("마감되었으므로 금일영업은 더이상 할 수 없습니다."));
    // Restored before the recompute, because reportSettings reads this box when the report is
    // built.
    CheckBox2->setChecked(ReadTerminalBool(QStringLiteral("CloseNoDelete"), false));
    SpeedButton1Click();
}

void TfmCloseSale::showTotals() {
    const CloseTotals& t = m_totals;
    lReadyCnt->setText(formatMoney(t.readyCnt));
    lReady->setText(formatMoney(t.readyAmt));
    lCashCnt->setText(formatMoney(t.cashCnt));
    lCash->setText(formatMoney(t.cashAmt));
    liGiftCnt->setText(formatMoney(t.iGiftCnt));
    liGift->setText(formatMoney(t.iGiftAmt));
    loGiftCnt->setText(formatMoney(t.oGiftCnt));
    loGift->setText(formatMoney(t.oGiftAmt));
    lJanak->setText(formatMoney(t.balance()));
}

// Computes into a local first, so a failed read leaves m_totals, m_report and the shown figures as
// they were. The reason stays in lMsg, where sbCClick picks it up for its message box.
bool TfmCloseSale::SpeedButton1Click() {
    CloseTotals t;
    QString error;
    if (!ComputeCloseTotals(StoreDb(), context(), &t, &error)) {
        lMsg->setText(error);
        return false;
    }
    m_totals = t;
    showTotals();
    // The report takes in the drawer count as it stands now. Counts changed later reach the list
    // and the printout only after the next recompute.
    m_report = CloseReportLines(context(), m_totals, m_count, reportSettings());
    ListBox1->clear();
    ListBox1->addItems(backoffice::ReportScreenLines(m_report));
    lMsg->setText(QStringLiteral(" 정산금액 확인 후 [중간정산] 또는 [마감]작업을 수행하십시요"));
    return true;
}

bool TfmCloseSale::printWithEnd(const PrintLines& lines) {
    QString error;
    // An empty Print function counts as a failed print. The end of the paper is added for this
    // printing only; the caller's lines stay unchanged.
    if (Print && Print(WithPrintEnd(lines, RecBotCnt, CutCommand.toLatin1()), &error)) return true;
    // The paper is the cashier's record of the drawer: a print that did not
    // happen is said so.
    ShowMsgBox(QStringLiteral("출력 오류 : ") + error, kMsgNotice);
    return false;
}

bool TfmCloseSale::SpeedButton7Click() {
    return printWithEnd(m_report);
}

void TfmCloseSale::cbZClick() {
    const std::int64_t amount = m_count.total();
    if (amount <= 0) {
        lMsg->setText(QStringLiteral("정산할 금액을 입력하십시요."));
        return;
    }
    QString error;
    if (!RecordMidDay(StoreDb(), context(), amount, QDateTime::currentDateTime(), &error)) {
        lMsg->setText(QStringLiteral("등록중 오류 : ") + error);
        return;
    }
    lMsg->setText(QStringLiteral("등록 되었습니다."));
    const PrintLines slip = MidDaySlipLines(context(), amount, m_count, reportSettings());
    // The second copy is tried only when the first came out, so a dead printer gives one message,
    // not two. The settlement is already stored by then and a failed print does not undo it.
    if (printWithEnd(slip)) printWithEnd(slip);
    SpeedButton1Click();
}

void TfmCloseSale::sbCClick() {
    if (!CheckServer(false)) return;
    // The record holds what the database says now, not what the screen showed.
    if (!SpeedButton1Click()) {
        ShowMsgBox(QStringLiteral("등록중 오류 :") + lMsg->text(), kMsgNotice);
        return;
    }
    // The result is not checked: the closing is recorded even when the report does not print, and
    // printWithEnd has told the cashier by then.
    SpeedButton7Click();
    ClosingWrite written;
    QString error;
    // The stamp takes the server clock whenever the database answers, as the sale save does;
    // testing the letter case of DBName would fall back to the PC clock after every reconnect.
    if (!RecordClosing(StoreDb(), context(), m_totals, m_count, true, QDateTime::currentDateTime(),
                       &written, &error))
        ShowMsgBox(QStringLiteral("등록중 오류 :") + error, kMsgNotice);
}

void TfmCloseSale::SpeedButton6Click() {
    // Stored for the next opening, when FormShow reads it back.
    WriteTerminalSetting(QStringLiteral("CloseNoDelete"),
                         CheckBox2->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    accept();
}

void TfmCloseSale::BitBtn1Click(int i) {
    // Only the text is set; its textChanged signal runs Edit2Change, which updates m_count and the
    // sum. A field counted at 12 becomes "13".
    Edit[std::size_t(i)]->setText(QString::number(m_count.counts[std::size_t(i)] + 1));
}

void TfmCloseSale::Edit2Change(int i) {
    m_count.setText(i, Edit[std::size_t(i)]->text());
    lJanak2->setText(QStringLiteral("합 계 : ") + formatMoney(m_count.total()));
}

void TfmCloseSale::Edit2Enter(int i) {
    m_target = i;
    // Clearing the "0" lets a typed 5 read "5" and not "05".
    if (Edit[std::size_t(i)]->text() == QLatin1String("0")) Edit[std::size_t(i)]->clear();
}

void TfmCloseSale::SpeedButton23Click(const QString& hint) {
    if (m_target < 0) return;  // no count field entered yet
    QLineEdit* e = Edit[std::size_t(m_target)];
    // The keypad types into the field last entered, since m_target outlives the move of focus to a
    // key. The text is appended at the end: "1" and then "00" gives "100", while CLEAR empties the
    // field.
    e->setText(hint == QLatin1String("CLEAR") ? QString() : e->text() + hint);
}

bool TfmCloseSale::eventFilter(QObject* o, QEvent* e) {
    // The focus a field gets with its window (the desk opening, a message box
    // closing) is no entry by the cashier: an untouched count keeps its "0".
    if (e->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
        for (int i = 0; i < 9; ++i)
            if (o == Edit[std::size_t(i)]) Edit2Enter(i);
    return QDialog::eventFilter(o, e);
}

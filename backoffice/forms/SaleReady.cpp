/*
 * Runs a frameless dialog that lists, registers and cancels cash amounts for one terminal. Each
 * showing reloads the list from the store database; after that a registration adds its own row and
 * a cancel deletes its own, so the list keeps in step without another query. Every database call
 * takes a context built afresh from the session globals, which a cancel's confirming login changes
 * for a while. The hidden fourth column carries the sequence number that a cancel hands back to
 * the database.
 */
#include "backoffice/forms/SaleReady.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>

#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "core/forms/Login.h"
#include "core/session/Globals.h"

using backoffice::ReadyRow;

TfrmSaleReady::TfrmSaleReady(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSaleReady"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("준비금"));
    setFixedSize(640, 480);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(15);
    f.setBold(true);
    setFont(f);
    // Placed before its siblings because later children are stacked above earlier ones; created
    // last, it would cover the controls.
    Image1 = PlaceLabel(this, QString(), 0, 0, 640, 480);
    Image1->setScaledContents(true);
    Image1->setStyleSheet(QStringLiteral("background:#e9eef3;"));
    const QPixmap back = LoadPicture(QStringLiteral("PG60B.jpg"));
    if (!back.isNull()) Image1->setPixmap(back);

    PlaceLabel(this, QStringLiteral("준비금 등록"), 16, 10, 200, 30);
    lUSER = PlaceLabel(this, QString(), 230, 10, 180, 30);
    lTIME = PlaceLabel(this, QString(), 420, 10, 200, 30);
    LV = new QTreeWidget(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(16, 48, 330, 330);
    LV->setColumnCount(4);
    LV->setHeaderLabels({QStringLiteral("등록시간"), QStringLiteral("담당자"),
                         QStringLiteral("금액"), QStringLiteral("iSeq")});
    LV->setRootIsDecorated(false);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sized by fitColumns, from the texts of the rows. The last section is
    // hidden only once it no longer stretches: hidden while stretching it
    // would keep its width in the header's length, a scroll into nothing.
    LV->header()->setStretchLastSection(false);
    LV->header()->setSectionResizeMode(QHeaderView::Fixed);
    LV->setColumnHidden(3, true);
    // The dialog has a fixed size, so it is the viewport that reports a change of width to
    // eventFilter.
    LV->viewport()->installEventFilter(this);

    edCash = PlaceEdit(this, 360, 48, 264, 40, 0);
    edCash->setObjectName(QStringLiteral("edCash"));
    edCash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edCash->setEnabled(false);  // only the keypad types here

    const char* hints[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "00", "CLEAR"};
    const char* names[] = {"SpeedButton4",  "SpeedButton5",  "SpeedButton6",  "SpeedButton17",
                           "SpeedButton18", "SpeedButton19", "SpeedButton20", "SpeedButton21",
                           "SpeedButton22", "SpeedButton23", "SpeedButton24", "SpeedButton25"};
    // hints and names run in parallel, three keys to a row. Index 10, "00", lands in column 1 of
    // row 3: x = 360 + 90 = 450, y = 96 + 180 = 276. The lambda copies hint because the local ends
    // with each pass.
    for (int i = 0; i < 12; ++i) {
        const QString hint = QString::fromLatin1(hints[i]);
        ImageButton* b = PlaceButton(this, hint, 360 + (i % 3) * 90, 96 + (i / 3) * 60, 84, 54);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setToolTip(hint);
        connect(b, &QAbstractButton::clicked, this, [this, hint] { SpeedButton6Click(hint); });
        keypad << b;
    }
    SpeedButton2 = PlaceButton(this, QStringLiteral("등록"), 360, 340, 84, 54);
    SpeedButton1 = PlaceButton(this, QStringLiteral("취소"), 450, 340, 84, 54);
    SpeedButton3 = PlaceButton(this, QStringLiteral("닫기"), 540, 340, 84, 54);
    lMsg = PlaceLabel(this, QStringLiteral("숫자판을 눌러 준비금액을 입력하십시요."), 16, 400, 608,
                      30);
    lMsg->setStyleSheet(QStringLiteral("color:red; background:transparent;"));

    connect(SpeedButton1, &QAbstractButton::clicked, this, &TfrmSaleReady::SpeedButton1Click);
    connect(SpeedButton2, &QAbstractButton::clicked, this, &TfrmSaleReady::SpeedButton2Click);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &QDialog::accept);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmSaleReady::Timer1Timer);
    Timer1->start();

    // Left of the screen's centre by the launcher's side panel.
    const QRect g = TerminalScreen();
    // On a 1024 x 768 screen starting at 0,0: x = qRound(384.5) - 320 = 65 and y = 384 - 240 =
    // 144.
    move(g.left() + qRound((g.width() - 255) / 2.0) - qRound(width() / 2.0),
         g.top() + qRound(g.height() / 2.0) - qRound(height() / 2.0));
}

// Reads the globals at the moment of the call, so LoginID must be the cashier's again before a
// cancel asks for it.
backoffice::ReadyContext TfrmSaleReady::context() const {
    return {SiteWhere, PosWhere, CompCode, gmzno, PosNo, SaleDate, LoginID};
}

void TfrmSaleReady::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// Whatever rows came back are listed and measured even when the read reports failure; the message
// box comes last, over a finished list.
void TfrmSaleReady::FormShow() {
    lUSER->setText(LoginName);
    LV->clear();
    QList<ReadyRow> rows;
    QString error;
    const bool listed = backoffice::ListReadyRows(StoreDb(), context(), &rows, &error);
    for (const ReadyRow& r : rows)
        addRow(FormatMask(r.inputDt, QStringLiteral("@@@@-@@-@@ @@:@@")),
               r.userId + QLatin1Char(':') + r.staffName, r.amount, r.iSeq);
    fitColumns();
    if (!listed) ShowMsgBox(QStringLiteral("3읽기오류") + error, kMsgNotice);
}

// Giving LV as parent appends the row and makes LV its owner. Callers run fitColumns afterwards,
// so that a load of many rows measures once and not per row.
void TfrmSaleReady::addRow(const QString& caption, const QString& user, std::int64_t amount,
                           int iSeq) {
    auto* item =
        new QTreeWidgetItem(LV, {caption, user, formatMoney(amount), QString::number(iSeq)});
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

void TfrmSaleReady::fitColumns() {
    // Each column as wide as its header and every row's text in the list's
    // font (the view's own measure looks at the rows in sight only); the
    // cashier's column takes the room left besides, and a list whose texts
    // need more room than it has scrolls sideways: a name cut to "100…"
    // cannot be read by scrolling.
    const QFontMetrics fm(LV->font());
    // Item text is drawn inset by this margin at both ends, hence its double use in the sum below.
    const int margin = LV->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, LV) + 1;
    const auto needed = [&](int column) {
        // Starting from the header's own hint gives an empty list usable widths.
        int width = LV->header()->sectionSizeHint(column);
        for (int row = 0; row < LV->topLevelItemCount(); ++row)
            width = std::max(
                width, fm.horizontalAdvance(LV->topLevelItem(row)->text(column)) + 2 * margin);
        return width;
    };
    // Columns 0 and 2 go first, as column 1 is computed from their widths. With a viewport of 328
    // and widths of 150 and 80, 98 is left: a name needing 70 gets 98, one needing 120 gets 120
    // and the list scrolls.
    LV->setColumnWidth(0, needed(0));
    LV->setColumnWidth(2, needed(2));
    LV->setColumnWidth(
        1, std::max(needed(1), LV->viewport()->width() - LV->columnWidth(0) - LV->columnWidth(2)));
}

bool TfrmSaleReady::eventFilter(QObject* watched, QEvent* event) {
    // A vertical scroll bar that comes or goes changes the room left.
    if (watched == LV->viewport() && event->type() == QEvent::Resize) fitColumns();
    return QDialog::eventFilter(watched, event);
}

// The hint is the whole input: ReadyKeypad works out the new text from the old one, so CLEAR needs
// no branch here.
void TfrmSaleReady::SpeedButton6Click(const QString& hint) {
    edCash->setText(backoffice::ReadyKeypad(edCash->text(), hint));
}

void TfrmSaleReady::SpeedButton2Click() {
    const double typed = MoneyToFloat(edCash->text());
    if (typed == 0) {
        lMsg->setText(QStringLiteral("금액을 올바르게 입력하십시요"));
        return;
    }
    // Taken once, so that the time registered and the time shown in the new row are the same.
    const QDateTime now = QDateTime::currentDateTime();
    const std::int64_t amount = RoundHalfEven(typed);
    int iSeq = 0;
    QString error;
    // The row count passed is the one before the new row is added. On failure the typed amount
    // stays in the field for another try; on success iSeq identifies the new row for a later
    // cancel.
    if (!backoffice::RegisterReady(StoreDb(), context(), amount, LV->topLevelItemCount(), now,
                                   &iSeq, &error)) {
        lMsg->setText(QStringLiteral("등록중 오류 : ") + error);
        return;
    }
    lMsg->setText(QStringLiteral("등록 되었습니다."));
    addRow(FormatMask(now.toString(QStringLiteral("yyyyMMddHHmmss")),
                      QStringLiteral("@@@@-@@-@@ @@:@@:@@")),
           LoginID + QLatin1Char(':') + LoginName, amount, iSeq);
    fitColumns();
    edCash->clear();
}

void TfrmSaleReady::SpeedButton1Click() {
    QTreeWidgetItem* item = LV->currentItem();
    // A current item can exist without being selected, and a cancel must not act on a row that is
    // not highlighted.
    if (!item || !item->isSelected()) return;
    // The confirming login must not leave its identity or rights with the
    // cashier, whatever it answers.
    const backoffice::KeptLogin kept;
    {
        // The inner block destroys the login dialog before the restore that follows an accepted
        // login.
        TfmLogin login(2, this);
        if (login.exec() != QDialog::Accepted) {
            kept.restore();
            return;
        }
    }
    // Between the accepted login and the restore LoginID names the confirming user. Copied later,
    // it would be the cashier, and CancelReady could not be told the two apart.
    const QString authoriser = LoginID;
    kept.restore();
    QString error;
    if (!backoffice::CancelReady(StoreDb(), context(), item->text(3).toInt(), authoriser,
                                 QDateTime::currentDateTime(), &error)) {
        lMsg->setText(error);
        return;
    }
    lMsg->setText(QStringLiteral("삭제되었습니다."));
    // Deleting the item also takes it out of the tree. It waits until the database has agreed, and
    // until column 3 has been read.
    delete item;
    fitColumns();
}

void TfrmSaleReady::Timer1Timer() {
    lTIME->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

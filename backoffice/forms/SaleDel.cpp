/*
 * Lets an operator find past sales, reprint their slips, credit points afterwards or cancel a
 * whole sale. A search fills m_sales and the rows of LV in the same order, so one index serves
 * both. Selecting a row loads its lines and payments into m_lines and m_payments, and the reprints
 * refuse to run unless that detail belongs to the selected sale. A cancellation is run by
 * RunSaleCancellation, which comes back through FormCancelHost for its questions and payment
 * dialogs. Once it is done, the new bill is added to the list, selected so that its detail loads,
 * and printed by the reprint methods with a null sender.
 */
#include "backoffice/forms/SaleDel.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QThread>

#include "backoffice/DeferredPoints.h"
#include "backoffice/SaleCancel.h"
#include "core/CardNumber.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/StoreConnection.h"
#include "core/devices/DataModule.h"
#include "core/forms/FormUtil.h"
#include "core/forms/Numbering.h"
#include "core/session/Globals.h"
#include "core/session/Rights.h"
#include "payments/forms/CardRead.h"
#include "payments/forms/CashRecp3.h"
#include "sale/forms/Calendar.h"
#include "sale/forms/GGfind.h"

using namespace backoffice;

TfmSaleDel* fmSaleDel = nullptr;

namespace {

// Rows can be selected singly but not edited; the caller's heads fix the column count. The parent
// owns the list, so nobody deletes it by hand.
QTreeWidget* list(QWidget* parent, const char* name, const QStringList& heads, int x, int y, int w,
                  int h) {
    auto* lv = new QTreeWidget(parent);
    lv->setObjectName(QLatin1String(name));
    lv->setGeometry(x, y, w, h);
    lv->setColumnCount(int(heads.size()));
    lv->setHeaderLabels(heads);
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return lv;
}

// The single-date picker TfmCalendar, opened on the given date.
bool pickDate(QWidget* owner, QDate& date) {
    // The caller's date changes only when the picker is accepted; after a cancel it keeps its old
    // value.
    TfmCalendar d(owner);
    d.Cal->setSelectedDate(date);
    if (d.exec() != QDialog::Accepted) return false;
    date = d.Cal->selectedDate();
    return true;
}

// Blocks the calling thread: called from the form, no event is handled and nothing is repainted
// until the time is up.
void pause(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

// The cancellation's questions and dialogs on this form.
class FormCancelHost : public CancelHost {
public:
    explicit FormCancelHost(TfmSaleDel* form) : m_form(form) {}
    bool hasRight(const QString& id) override { return HasScreenRight(id); }
    void notice(const QString& text) override { ShowMsgBox(text, kMsgNotice); }
    bool confirm(const QString& text) override {
        // Any reply other than "mrOK" counts as a refusal.
        return ShowMsgBox(text, kMsgQuestion) == QLatin1String("mrOK");
    }
    bool checkServer() override { return CheckServer(true); }
    int cancelCard(const Payment& card, const payments::ClaimCheck& claimStands) override {
        return m_form->CancelCardByReader(card, claimStands);
    }
    bool cancelCashReceipt(const Payment& r, const CancelBill& bill, const QString& saleBillNo,
                           const payments::ClaimCheck& claimStands) override {
        TfmCashRecp3 dialog(m_form);
        // The global points at a local object, so it is set only while the dialog runs and is
        // reset before this method returns.
        fmCashRecp3 = &dialog;
        // Fills the dialog's state first, because the next line copies Edit2's text out of it.
        // Edit2 is then locked, so that value can't be altered by hand.
        FillCashCancel(dialog.st, r, bill, saleBillNo, claimStands);
        dialog.Edit2->setText(dialog.st.Edit2);
        dialog.Edit2->setEnabled(false);
        // A number kept masked is asked for again: the dialog says why.
        dialog.Edit1->setEnabled(IsMaskedCardNo(r.track));
        const int result = dialog.exec();
        fmCashRecp3 = nullptr;
        // Only mrOk reports success; closing the dialog in another way gives false.
        return result == payments::mrOk;
    }
    QDateTime pcNow() override { return QDateTime::currentDateTime(); }

private:
    TfmSaleDel* m_form;
};

}  // namespace

TfmSaleDel::TfmSaleDel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSaleDel"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("매출내역"));
    setFixedSize(800, 600);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(13);
    setFont(f);
    // Made first, so the widgets placed later on the same parent are stacked above the picture.
    Image1 = PlaceLabel(this, QString(), 0, 0, 800, 600);
    Image1->setScaledContents(true);
    Image1->setStyleSheet(QStringLiteral("background:#e9eef3;"));

    PlaceLabel(this, QStringLiteral("매출일자"), 10, 8, 70, 30);
    Edit1 = PlaceEdit(this, 80, 8, 100, 30, 8);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton5 = PlaceButton(this, QStringLiteral("검색"), 186, 4, 70, 38);
    SpeedButton9 = PlaceButton(this, QStringLiteral("달력"), 260, 4, 70, 38);
    SpeedButton11 = PlaceButton(this, QStringLiteral("현금재출력"), 420, 4, 90, 38);
    SpeedButton7 = PlaceButton(this, QStringLiteral("카드재출력"), 514, 4, 90, 38);
    SpeedButton15 = PlaceButton(this, QStringLiteral("영수증"), 608, 4, 90, 38);
    SpeedButton6 = PlaceButton(this, QStringLiteral("닫기"), 702, 4, 90, 38);

    LV = list(
        this, "LV",
        {QStringLiteral("영수증번호"), QStringLiteral("구분"),          QStringLiteral("Time"),
         QStringLiteral("금액   "),    QStringLiteral("판매원"),        QStringLiteral("고객명"),
         QStringLiteral("현금   "),    QStringLiteral("카드   "),       QStringLiteral("상품권  "),
         QStringLiteral("POINT"),      QStringLiteral("할인액"),        QStringLiteral("받을돈"),
         QStringLiteral("받은돈"),     QStringLiteral("거스름"),        QStringLiteral("신용카드"),
         QStringLiteral("승인번호"),   QStringLiteral("VATGB"),         QStringLiteral("VAT"),
         QStringLiteral("POINTCARD"),  QStringLiteral("자사"),          QStringLiteral("타사"),
         QStringLiteral("i"),          QStringLiteral("REGSEQ"),        QStringLiteral("PREGSEQ"),
         QStringLiteral("GREGSEQ"),    QStringLiteral("CASHSEQ"),       QStringLiteral("DSEQ"),
         QStringLiteral("ADDPOINT"),   QStringLiteral("PREGNO-GGNAME"), QStringLiteral("INDT"),
         QStringLiteral("ASEQ")},
        10, 48, 780, 250);
    // Columns 11 to 30 are hidden but still filled; SpeedButton14Click, for one, writes to the
    // hidden columns 18, 23 and 27.
    for (int c = 11; c <= 30; ++c) LV->setColumnHidden(c, true);
    LV->setColumnWidth(0, 130);

    LV3 = list(this, "LV3",
               {QStringLiteral("상품명"), QStringLiteral("QTY"), QStringLiteral("금 액  "),
                QStringLiteral("할인 "), QStringLiteral("현금"), QStringLiteral("카드"),
                QStringLiteral("자사상품권"), QStringLiteral("타사상굼권"), QStringLiteral("BIGO"),
                QStringLiteral("ISEQ"), QStringLiteral("JRPOINT"), QStringLiteral("USEPOINT"),
                QStringLiteral("적립구분"), QStringLiteral("CODE"), QStringLiteral("단가"),
                QStringLiteral("VATGB")},
               10, 304, 440, 200);
    // Sixteen columns with blank heads: the first three are shown without a header, the other
    // thirteen only carry values.
    LV2 = list(this, "LV2", QStringList(16, QString()), 456, 304, 334, 200);
    LV2->setHeaderHidden(true);
    for (int c = 3; c < 16; ++c) LV2->setColumnHidden(c, true);

    PlaceLabel(this, QStringLiteral("영수증번호"), 10, 512, 80, 36);
    Edit3 = PlaceEdit(this, 90, 512, 170, 36, 0);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    SpeedButton8 = PlaceButton(this, QStringLiteral("검색"), 264, 510, 70, 40);
    SpeedButton10 = PlaceButton(this, QStringLiteral("전표회수"), 338, 510, 80, 40);
    // Auto-exclusive buttons of one parent release each other, so one of the two stays down.
    // Edit3KeyDown reads the choice to decide between searching and collecting, and the search
    // reads it for its uncollected-only filter.
    for (ImageButton* b : {SpeedButton8, SpeedButton10}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    SpeedButton8->setChecked(true);
    BitBtn4 = PlaceButton(this, QStringLiteral("신용카드검색"), 424, 510, 110, 40);
    BitBtn5 = PlaceButton(this, QStringLiteral("승인번호 검색"), 538, 510, 110, 40);
    SpeedButton14 = PlaceButton(this, QStringLiteral("추후적립"), 652, 510, 66, 40);
    BitBtn3 = PlaceButton(this, QStringLiteral("취 소"), 722, 510, 68, 40);
    BitBtn2 = PlaceButton(this, QStringLiteral("재 계 산"), 652, 556, 66, 36);
    SpeedButton12 = PlaceButton(this, QStringLiteral("카드취소"), 722, 556, 68, 36);
    SpeedButton13 = PlaceButton(this, QStringLiteral("현금취소"), 580, 556, 68, 36);
    sbCashR = PlaceButton(this, QStringLiteral("현금영수증"), 500, 556, 76, 36);
    SpeedButton1 = PlaceButton(this, QStringLiteral("취 소"), 420, 556, 76, 36);
    for (ImageButton* b : {BitBtn2, SpeedButton12, SpeedButton13, sbCashR, SpeedButton1})
        b->setEnabled(false);
    SpeedButton1->hide();
    lMsg = PlaceLabel(this, QString(), 10, 560, 400, 30);
    lMsg->setStyleSheet(QStringLiteral("color:red; background:transparent;"));

    const QList<std::pair<ImageButton*, const char*>> names{{SpeedButton5, "SpeedButton5"},
                                                            {SpeedButton9, "SpeedButton9"},
                                                            {SpeedButton11, "SpeedButton11"},
                                                            {SpeedButton7, "SpeedButton7"},
                                                            {SpeedButton15, "SpeedButton15"},
                                                            {SpeedButton6, "SpeedButton6"},
                                                            {SpeedButton8, "SpeedButton8"},
                                                            {SpeedButton10, "SpeedButton10"},
                                                            {BitBtn4, "BitBtn4"},
                                                            {BitBtn5, "BitBtn5"},
                                                            {SpeedButton14, "SpeedButton14"},
                                                            {BitBtn3, "BitBtn3"},
                                                            {BitBtn2, "BitBtn2"},
                                                            {SpeedButton12, "SpeedButton12"},
                                                            {SpeedButton13, "SpeedButton13"},
                                                            {sbCashR, "sbCashR"},
                                                            {SpeedButton1, "SpeedButton1"}};
    for (const auto& [b, name] : names) b->setObjectName(QLatin1String(name));

    // The button is passed as Sender because clicked carries no sender of its own. It matches none
    // of the special senders, so the search goes by date.
    connect(SpeedButton5, &QAbstractButton::clicked, this,
            [this] { SpeedButton5Click(SpeedButton5); });
    connect(SpeedButton9, &QAbstractButton::clicked, this, &TfmSaleDel::SpeedButton9Click);
    connect(SpeedButton10, &QAbstractButton::clicked, this, &TfmSaleDel::SpeedButton10Click);
    connect(BitBtn4, &QAbstractButton::clicked, this, &TfmSaleDel::BitBtn4Click);
    connect(BitBtn5, &QAbstractButton::clicked, this, &TfmSaleDel::BitBtn5Click);
    // A non-null Sender means reprint. The three print buttons pass themselves, while
    // showCancelledSale passes null to print in cancellation mode.
    connect(SpeedButton7, &QAbstractButton::clicked, this,
            [this] { SpeedButton7Click(SpeedButton7); });
    connect(SpeedButton15, &QAbstractButton::clicked, this,
            [this] { SpeedButton15Click(SpeedButton15); });
    connect(SpeedButton11, &QAbstractButton::clicked, this,
            [this] { SpeedButton11Click(SpeedButton11); });
    connect(SpeedButton14, &QAbstractButton::clicked, this, &TfmSaleDel::SpeedButton14Click);
    connect(BitBtn3, &QAbstractButton::clicked, this, &TfmSaleDel::BitBtn3Click);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &QDialog::accept);
    // The detail follows the selected sale however the selection moves:
    // a click, the arrow keys, a search or the code.
    connect(LV, &QTreeWidget::itemClicked, this, [this] { LVClick(); });
    connect(LV, &QTreeWidget::currentItemChanged, this, [this] { LVClick(); });
    connect(LV, &QTreeWidget::itemSelectionChanged, this, [this] { LVClick(); });
    // Lets eventFilter see the keys typed in Edit3 before the edit does.
    Edit3->installEventFilter(this);
    fmSaleDel = this;
}

TfmSaleDel::~TfmSaleDel() {
    // Cleared only if it still points here: a form made later may have put itself in the global.
    if (fmSaleDel == this) fmSaleDel = nullptr;
}

void TfmSaleDel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends a show event each time the window appears. The set-up below runs for the first one
    // only, so a later show keeps the search results and the typed date.
    if (m_shown) return;
    m_shown = true;
    CenterOnMainWindow(this);
    const QPixmap back = LoadPicture(QStringLiteral("o_PM82B.JPG"));
    // If the picture can't be loaded, the plain background colour set in the constructor stays.
    if (!back.isNull()) Image1->setPixmap(back);
    Edit1->setText(SaleDate);
    LV->clear();
    m_sales.clear();
    Edit3->setFocus();
}

bool TfmSaleDel::eventFilter(QObject* o, QEvent* e) {
    if (o == Edit3 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Key_Return is the main key and Key_Enter the keypad's. Returning true ends the event
        // here, so it doesn't travel on to the dialog, where Enter can press a default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit3KeyDown();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

const SaleRow* TfmSaleDel::selectedSale() const {
    QTreeWidgetItem* item = LV->currentItem();
    // In Qt the current item need not be selected, so both are tested before a row counts as
    // chosen.
    if (!item || !item->isSelected()) return nullptr;
    const int i = LV->indexOfTopLevelItem(item);
    // The range check covers moments when LV and m_sales differ in length, as while one is cleared
    // before the other. The pointer leads into m_sales and must not be kept across a change to
    // that list.
    return i >= 0 && i < m_sales.size() ? &m_sales[i] : nullptr;
}

void TfmSaleDel::markItem(QTreeWidgetItem* item, RowMark mark) {
    // The state mark in front of the caption: a return or a cancellation.
    static const QString kMarks[] = {QString(), QStringLiteral("↩ "), QStringLiteral("✕ ")};
    // The unmarked caption is saved in UserRole on the first call, so a new mark replaces the old
    // one instead of piling up: "A1" becomes "↩ A1" as a return and later "✕ A1" when cancelled.
    QString caption = item->data(0, Qt::UserRole).toString();
    if (caption.isEmpty()) {
        caption = item->text(0);
        item->setData(0, Qt::UserRole, caption);
    }
    // The mark's numeric value is the index into kMarks, so the order of the strings must follow
    // the order of the enum.
    item->setText(0, kMarks[int(mark)] + caption);
    item->setForeground(0, mark == RowMark::Cancelled ? QBrush(Qt::red)
                           : mark == RowMark::Return  ? QBrush(Qt::blue)
                                                      : QBrush());
}

void TfmSaleDel::addSaleRow(const SaleRow& r, const QString& searchDate) {
    // The bill number takes column 0, so entry n of columns() lands in LV column n + 1. The row
    // and the m_sales entry are both appended, which keeps their indexes equal.
    auto* item = new QTreeWidgetItem(LV, QStringList{r.billNo} + r.columns(searchDate));
    markItem(item, r.mark());
    m_sales << r;
}

// Old results are dropped before the query runs, so a failed search leaves an empty list rather
// than rows that no longer fit the criteria.
void TfmSaleDel::SpeedButton5Click(QObject* Sender) {
    lMsg->clear();
    LV->clear();
    m_sales.clear();
    m_detailRow = -1;  // the same row of a new result is read again
    m_detailBill.clear();
    if (Edit1->text().isEmpty())
        Edit1->setText(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    // With no matching sender, the mode keeps the default of SearchCriteria. The date is passed in
    // every mode.
    SearchCriteria c;
    c.date = Edit1->text();
    if (Sender == Edit3) {
        c.mode = SearchMode::Receipt;
        c.value = Edit3->text();
    } else if (Sender == BitBtn4) {
        c.mode = SearchMode::Card;
        c.value = m_cardTrack;
    } else if (Sender == BitBtn5) {
        c.mode = SearchMode::Approval;
        c.value = m_approvalNo;
    }
    // This filter is independent of the mode: while SpeedButton10 is down it also applies to
    // receipt, card and approval searches.
    c.uncollectedOnly = SpeedButton10->isChecked();
    QList<SaleRow> rows;
    QString error;
    if (!SearchSales(StoreDb(), CurrentHistoryContext(), c, &rows, &error)) {
        ShowMsgBox(error, kMsgNotice);
        return;
    }
    for (const SaleRow& r : rows) addSaleRow(r, c.date);
    // LastIndex is the row opened last, so a repeated search can come back to a place in the list.
    // A negative result means there is no row to select.
    const int row = RowAfterSearch(LastIndex, int(rows.size()));
    if (row >= 0) {
        LV->setCurrentItem(LV->topLevelItem(row));  // loads its detail
        LV->setFocus();
    }
    lMsg->setText(QStringLiteral("검색 완료"));
}

void TfmSaleDel::Edit3KeyDown() {
    // A copy, since Edit3 is cleared at the end. The clearing has to come last because
    // BitBtn1Click and the search read the number from Edit3 itself.
    const QString typed = Edit3->text();
    if (typed.isEmpty()) return;
    if (SpeedButton8->isChecked())
        BitBtn1Click();
    else
        CollectSlip(typed);
    Edit3->clear();
}

void TfmSaleDel::BitBtn1Click() {
    if (!Edit3->text().isEmpty()) SpeedButton5Click(Edit3);
}

void TfmSaleDel::BitBtn4Click() {
    useCardCancel = true;  // the cancel dialogs of this run wait for their button
    TfmCardRead2 reader(this);
    if (reader.exec() != QDialog::Accepted) return;
    m_cardTrack = reader.CardTrack;
    if (CardSearchNumber(m_cardTrack).isEmpty()) return;  // never a search over every card
    SpeedButton5Click(BitBtn4);
}

void TfmSaleDel::BitBtn5Click() {
    TfmNumbering pad(this);
    if (pad.exec() != QDialog::Accepted) return;
    // Checked before it is stored, so a malformed entry leaves the previous number and its tooltip
    // unchanged.
    if (!ValidApprovalNumber(pad.EnteredText)) {
        ShowMsgBox(kBadApprovalNo, kMsgNotice);
        return;
    }
    m_approvalNo = pad.EnteredText;
    BitBtn5->setToolTip(m_approvalNo);
    SpeedButton5Click(BitBtn5);
}

void TfmSaleDel::SpeedButton9Click() {
    QDate date = QDate::fromString(Edit1->text(), QStringLiteral("yyyyMMdd"));
    // Text that is empty or no real day, such as 20230230, stops here with a notice, before the
    // picker opens.
    if (!date.isValid()) {
        ShowMsgBox(QStringLiteral("'") + FormatMask(Edit1->text(), QStringLiteral("@@@@-@@-@@")) +
                       QStringLiteral("' is not a valid date"),
                   kMsgNotice);
        return;
    }
    if (!pickDate(this, date)) return;
    Edit1->setText(date.toString(QStringLiteral("yyyyMMdd")));
    // Edit1 as Sender selects the date mode, so choosing a day searches at once.
    if (Edit1->text().size() == 8) SpeedButton5Click(Edit1);
}

void TfmSaleDel::SpeedButton10Click() {
    // clicked also arrives when the button is already down, and then the search simply runs again.
    // As Sender it selects the date mode, with the uncollected filter on.
    if (!SpeedButton10->isChecked()) return;
    SpeedButton5Click(SpeedButton10);
    Edit3->setFocus();
}

// Acts only on a bill that is in the current list; a number not found there is ignored without a
// notice.
void TfmSaleDel::CollectSlip(const QString& billNo) {
    for (int i = 0; i < m_sales.size(); ++i) {
        if (m_sales[i].billNo != billNo) continue;
        QString error;
        // The namespace is needed: inside the class the plain name finds this member, which hides
        // the free function. The row is removed only after the call succeeds, so on failure it
        // remains listed.
        if (!backoffice::CollectSlip(StoreDb(), CurrentHistoryContext(), billNo, &error)) {
            ShowMsgBox(error, kMsgNotice);
            return;
        }
        // takeTopLevelItem hands ownership to the caller, hence the delete. The m_sales entry goes
        // too, to keep the indexes matched, and the loop ends because the later rows have moved up
        // by one.
        delete LV->takeTopLevelItem(i);
        m_sales.removeAt(i);
        return;
    }
}

void TfmSaleDel::LVClick() {
    const SaleRow* sale = selectedSale();
    // Signals also arrive when nothing is selected, for instance as the list empties; the shown
    // detail is then left alone.
    if (!sale) return;
    const int row = LV->indexOfTopLevelItem(LV->currentItem());
    // The selection signals and the click come together: one load per change.
    if (m_loading || (row == m_detailRow && sale->billNo == m_detailBill)) return;
    // Blocks nested calls while the lists are rebuilt. One click can raise three signals: the
    // first loads the detail, and the others find the same row and bill number and return.
    m_loading = true;
    LastIndex = row;
    LV3->clear();
    LV2->clear();
    QString error;
    const QString billNo = sale->billNo;
    const bool loaded =
        LoadSaleDetail(StoreDb(), CurrentHistoryContext(), billNo, &m_lines, &m_payments, &error);
    for (const SaleLine& l : m_lines)
        new QTreeWidgetItem(LV3, QStringList{l.stockName} + l.columns());
    showPayments();
    // A detail read only in part is no ground for a reprint or a cancel.
    m_detailRow = loaded ? row : -1;
    // After a failure the row is -1 and the bill is empty, so selecting the same sale again
    // retries the load, and saleWithItsDetail refuses it until then.
    m_detailBill = loaded ? billNo : QString();
    // Reset before the notice opens, since a message box may handle further events and a selection
    // made then must not be ignored.
    m_loading = false;
    if (!loaded) ShowMsgBox(error, kMsgNotice);
}

const SaleRow* TfmSaleDel::saleWithItsDetail() {
    const SaleRow* sale = selectedSale();
    if (!sale) return nullptr;
    // Two checks: the bill number recorded at the last full load, and the lines and payments
    // themselves against the sale.
    if (sale->billNo != m_detailBill || !DetailBelongsTo(*sale, m_lines, m_payments)) {
        ShowMsgBox(kOtherSaleDetail, kMsgNotice);
        return nullptr;
    }
    return sale;
}

void TfmSaleDel::showPayments() {
    // Rebuilds the rows from m_payments, so it can be called again whenever a payment's mark has
    // changed.
    LV2->clear();
    for (const Payment& p : m_payments)
        markItem(new QTreeWidgetItem(LV2, QStringList{p.caption()} + p.columns()), p.mark());
}

bool TfmSaleDel::send(const PrintLines& lines, QString* error) {
    // Without DM a null port is handed on. PrintToLpt tells the printing code which way to send.
    return SendToPrinter(lines, PrintToLpt, DM ? DM->billComm : nullptr, error);
}

void TfmSaleDel::SpeedButton7Click(QObject* Sender) {
    const SaleRow* sale = saleWithItsDetail();
    if (!sale) return;
    if (!ReceiptPrinterOn) {
        lMsg->setText(kPrinterOff);
        return;
    }
    // The mode comes from Sender alone: a button means a reprint, null means the slips of a
    // cancellation.
    const PrintMode mode = Sender ? PrintMode::Reprint : PrintMode::Cancellation;
    const ReprintSettings s = CurrentReprintSettings();
    for (const Payment& card : m_payments) {
        if (card.kind != PaymentKind::Card) continue;
        // The copies are worked out before the loop starts, so emptying m_loyalty below affects
        // the cards that follow, not the copies already built for this one.
        for (const CardSlipCopy& copy : CardSlipCopies(*sale, card, mode, s, m_loyalty)) {
            if (copy.withLoyalty) {
                // Printed once, on the slip of the approval it belongs to.
                m_loyalty = {};
                LoyaltyReceipt.clear();
            }
            // The serial port has to be open unless output goes to LPT. A copy that isn't sent is
            // passed over, and the loop goes on with the next.
            const bool portOpen = PrintToLpt || (DM && DM->billComm && DM->billComm->isOpen());
            if (copy.send && ReceiptPrinterOn && portOpen) {
                QString error;
                send(copy.lines, &error);
            }
            // Waits after each copy, sent or not: with RecPrnType 6, two copies take at least a
            // second, otherwise 400 ms.
            pause(RecPrnType == 6 ? 500 : 200);
        }
    }
}

void TfmSaleDel::SpeedButton15Click(QObject* Sender) {
    const SaleRow* sale = saleWithItsDetail();
    if (!sale) return;
    const PrintMode mode = Sender ? PrintMode::Reprint : PrintMode::Cancellation;
    QString error;
    bool ok = true;
    // The drawer opens only for a cancellation, and before the receipt. If that send fails, the
    // receipt isn't tried and the notice below carries the error.
    if (mode == PrintMode::Cancellation && AutoOpenDrawer) ok = send({DrawerKick()}, &error);
    if (ok)
        ok = send(SaleReceiptLines(*sale, m_lines, m_payments, mode, CurrentReprintSettings()),
                  &error);
    if (!ok)
        ShowMsgBox(QStringLiteral("영수증(고객주문서)을 올바르게 출력하지 못하였습니다.") + error,
                   kMsgNotice);
}

void TfmSaleDel::SpeedButton11Click(QObject* Sender) {
    const SaleRow* sale = saleWithItsDetail();
    if (!sale) return;
    const PrintMode mode = Sender ? PrintMode::Reprint : PrintMode::Cancellation;
    const ReprintSettings s = CurrentReprintSettings();
    for (const Payment& r : m_payments) {
        if (r.kind != PaymentKind::CashReceipt) continue;
        const PrintLines slip = CashReceiptSlipLines(*sale, r, mode, s);
        // Prints cashSlipCnt copies of one receipt. A failure ends the copies of this receipt
        // only: with a count of 2 and a failed first copy there is one notice, then the next cash
        // receipt is tried.
        for (int i = 0; i < s.cashSlipCnt; ++i) {
            QString error;
            if (!send(slip, &error)) {
                ShowMsgBox(kCashSlipFailed + error, kMsgNotice);
                break;
            }
        }
    }
}

void TfmSaleDel::SpeedButton14Click() {
    const SaleRow* sale = selectedSale();
    if (!sale) return;
    // The sale's own grounds for refusal come first, so the operator isn't asked for a member when
    // the points can't be credited anyway.
    const QString refusal = DeferredPointsRefusal(*sale);
    if (!refusal.isEmpty()) {
        ShowMsgBox(refusal, kMsgNotice);
        return;
    }
    if (!CheckServer(true)) return;
    QString memberNo;
    {
        // The finder lives in its own block and is destroyed before the points are credited; only
        // the member number is carried out.
        TofmGGfind find(this);
        find.setWindowTitle(QStringLiteral("회원찾기"));
        if (find.exec() != QDialog::Accepted) return;
        memberNo = find.MemberNo;
    }
    PointCredit credit;
    QString error;
    // Failed and AlreadyCredited leave the form as it was. Only Credited goes on to update the row
    // and print the slip.
    switch (CreditDeferredPoints(StoreDb(), CurrentHistoryContext(), *sale, memberNo,
                                 QDateTime::currentDateTime(), &credit, &error)) {
        case PointsResult::Failed:
            ShowMsgBox(error + QLatin1Char('\r') + kPointsFailed, kMsgNotice);
            return;
        case PointsResult::AlreadyCredited:
            ShowMsgBox(kAlreadyCredited, kMsgNotice);
            return;
        case PointsResult::Credited:
            break;
    }
    const int i = LV->indexOfTopLevelItem(LV->currentItem());
    // A reference, so the stored sale itself is changed. The cells are set by hand below to match
    // it: 5 is the customer name, 18 the point card, 23 PREGSEQ and 27 ADDPOINT.
    SaleRow& row = m_sales[i];
    row.pregNo = credit.memberName;
    row.pregSeq = 1;
    row.pointCard = credit.memberNo;
    QTreeWidgetItem* item = LV->topLevelItem(i);
    item->setText(5, credit.memberName);
    item->setText(23, QStringLiteral("1"));
    item->setText(18, credit.memberNo);
    item->setText(27, QString::number(credit.points));
    // The credit is already made at this point; a printing failure only brings a notice and takes
    // nothing back.
    if (!send(PointSlipLines(row, credit, CurrentReprintSettings()), &error))
        ShowMsgBox(error, kMsgNotice);
}

int TfmSaleDel::CancelCardByReader(const Payment& card, const payments::ClaimCheck& claimStands) {
    // On before the dialog is made, so its prompt shows from the first cancel.
    useCardCancel = true;  // the dialog waits for its cancel button for the rest of the run
    TfmCardRead dialog(this);
    // Points at a local dialog, so it is reset as soon as exec returns.
    fmCardRead = &dialog;
    FillCardCancel(dialog.st, card, claimStands);
    dialog.lHint->setText(QStringLiteral("승인번호 : ") + dialog.CancelApprNo + QLatin1Char('\r') +
                          QStringLiteral("카 드 사 : ") + card.issuer + QLatin1Char('\r') +
                          QStringLiteral("결제금액 : ") + formatMoney(card.amount));
    const int result = dialog.exec();
    fmCardRead = nullptr;
    // mrOk becomes 1 and mrYes becomes 3; any other way of closing the dialog becomes 0, no
    // cancel.
    const int answer = result == payments::mrOk ? 1 : result == payments::mrYes ? 3 : 0;
    if (answer != 0 && !LoyaltyReceipt.isEmpty()) {
        // The loyalty text this cancel left belongs to this approval's slip.
        m_loyalty = {card.approvalNo, {}};
        for (const QString& line : LoyaltyReceipt) m_loyalty.lines << cp949::bytes(line);
    }
    return answer;
}

void TfmSaleDel::BitBtn3Click() {
    const SaleRow* selected = selectedSale();
    // A copy, because showCancelledSale appends to m_sales and its number is still needed after
    // the dialogs have run. With no selection the copy is blank and null is passed on instead.
    const SaleRow sale = selected ? *selected : SaleRow();
    FormCancelHost host(this);
    const CancelOutcome out = RunSaleCancellation(StoreDb(), CurrentHistoryContext(),
                                                  selected ? &sale : nullptr, m_payments, host);
    // Done whatever the outcome, since some payments may have been cancelled before the run
    // stopped.
    showPayments();  // rows cancelled here carry their mark at once
    if (out.stage == CancelStage::Done) showCancelledSale(sale.billNo, out.bill.billNo);
}

void TfmSaleDel::showCancelledSale(const QString& saleBillNo, const QString& newBillNo) {
    for (int i = 0; i < m_sales.size(); ++i) {
        if (m_sales[i].billNo != saleBillNo) continue;
        // The value and the row are marked together, so code that reads m_sales sees the
        // cancellation without a new search.
        m_sales[i].canGb = QStringLiteral("1");
        markItem(LV->topLevelItem(i), RowMark::Cancelled);
    }
    SaleRow copy;
    QString error;
    // If the new bill can't be read, the old sale stays marked as cancelled, but no row is added
    // and nothing is printed.
    if (!LoadSale(StoreDb(), CurrentHistoryContext(), newBillNo, &copy, &error)) {
        ShowMsgBox(error, kMsgNotice);
        return;
    }
    QStringList cols = copy.columns(copy.mjdt);
    // Index 0 here is LV column 1 and index 29 is column 30, because the bill number is put in
    // front.
    cols[0] = copy.panmeGb;
    cols[29].clear();
    auto* item = new QTreeWidgetItem(LV, QStringList{copy.billNo} + cols);
    markItem(item, copy.mark());
    // Must precede setCurrentItem: selecting calls LVClick at once, and without this entry
    // selectedSale would find no sale at that index and no detail would load.
    m_sales << copy;
    LV->setCurrentItem(item);  // loads the new bill's detail
    // These rely on the detail just loaded: saleWithItsDetail checks it in each call. Card slips
    // come first, then cash receipt slips, then the sale receipt.
    SpeedButton7Click(nullptr);
    SpeedButton11Click(nullptr);
    SpeedButton15Click(nullptr);
}

#include "payments/CashReceipt.h"

#include <QDateTime>
#include <QMap>

#include "core/CardNumber.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/session/Globals.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "payments/JournalRecovery.h"
#include "payments/Services.h"
#include "payments/TorviRoute.h"
#include "payments/VanRecord.h"
#include "payments/routes/RouteCommon.h"
#include "payments/routes/RouteJournal.h"

namespace payments {
namespace {

QMap<int, CashRoute>& routeOverrides() {
    return paymentServices().cashRoutes;
}

// The pad read of the customer number on the VAN's own pad.
bool padRead(CashState& d, bool cancel) {
    if (!d.Edit1.isEmpty() || !SignPadUse) return true;
    if (VanGB == 5) return ReadPadNumberTorvi(d, cancel);
    if (const routes::PadNumberRead read = routes::BuiltInPadRead(VanGB)) return read(d, cancel);
    return true;
}

// The VANs that have a cash-receipt step; the others send nothing.
bool isCashVan(int n) {
    return (n >= 1 && n <= 12) || n == 14 || n == 15 || n == 16 || n == 26;
}

void dispatch(CashState& d, const QString& kind) {
    if (const CashRoute route = CashRouteFor(CashVanGB)) {
        route(d, kind);
    } else if (isCashVan(CashVanGB)) {
        // A VAN whose client library this installation does not have.
        ShowMsgBox(QStringLiteral("지원되는 Van이 아닙니다.") + QString::number(CashVanGB),
                   kMsgNotice);
    }
}

bool checkAmount(CashState& d, bool cancel, double* amount) {
    if (d.Edit1.isEmpty()) {
        d.lMsg = QStringLiteral("ID를 입력하십시요");
        return false;
    }
    *amount = MoneyToFloat(d.Edit2);
    // A bill already overpaid hands over a negative remainder: no receipt
    // can be issued or cancelled for it.
    if (*amount <= 0) {
        d.lMsg = cancel ? QStringLiteral("취소금액을 입력하십시요.")
                        : QStringLiteral("현금결제금액을 입력하십시요");
        return false;
    }
    if (*amount > 10000000) {
        d.lMsg = cancel ? QStringLiteral("취소결제금액을 확인하십시요")
                        : QStringLiteral("현금결제금액을 확인하십시요");
        return false;
    }
    return true;
}

sale::CashReceipt result(const CashState& d, int seq, const QString& apprNo, double amount,
                         const QString& apprGb, const QString& stamp, const QStringList& msgs) {
    sale::CashReceipt r;
    r.apprGb = apprGb;
    r.approvalNo = apprNo;
    r.amount = static_cast<std::int64_t>(amount);
    r.purpose = d.Purpose;
    r.customerNo = CardNumberOf(d.Edit1);
    r.dateTime = stamp;
    r.msg1 = msgs.value(0);
    r.msg2 = msgs.value(1);
    r.msg3 = msgs.value(2);
    r.msg4 = msgs.value(3);
    r.seq = seq;
    r.iseq = d.CashSeq;
    return r;
}

// The listed receipt a cancel acts on: the selected one, else the first.
int cancelledRow(const CashState& d) {
    return (d.selectedRow >= 0 && d.selectedRow < d.receipts.size()) ? d.selectedRow : 0;
}

}  // namespace

void SplitSupplyAndVat(CashState& d) {
    const double amount = MoneyToFloat(d.Edit2);
    if (d.BaseAmount == 0 && vatGB > 0) {
        d.BaseAmount = RoundHalfEven(amount);
        d.SupplyAmount = RoundHalfEven(static_cast<double>(d.BaseAmount) / 11.0 * 10.0);
        d.VatAmount = d.BaseAmount - d.SupplyAmount;
        d.BaseVat = d.VatAmount;
    } else if (d.BaseAmount == 0) {
        d.SupplyAmount = RoundHalfEven(amount);
        d.VatAmount = 0;
        d.ServiceAmount = 0;
    } else if (RoundHalfEven(amount) == d.BaseAmount) {
        d.SupplyAmount = d.BaseAmount - d.BaseVat - (d.BaseService > 0 ? d.BaseService : 0);
        d.VatAmount = d.BaseVat;
        d.ServiceAmount = d.BaseService;
    } else {
        d.AmountRatio = amount / static_cast<double>(d.BaseAmount);
        d.VatAmount = RoundHalfEven(static_cast<double>(d.BaseVat) * d.AmountRatio);
        d.ServiceAmount = RoundHalfEven(static_cast<double>(d.BaseService) * d.AmountRatio);
        d.SupplyAmount = RoundHalfEven(amount) - d.VatAmount - d.ServiceAmount;
    }
}

void CashIssue(CashState& d, bool selfIssue) {
    // Panel1 covers the issue buttons in cancel mode; a key press that still
    // reaches them issues nothing.
    if (d.panel1) return;
    if (!CheckServer(true)) return;
    if (selfIssue) {
        d.Edit1 = kSelfIssueNo;
        d.idKind = 13;
        d.purpose = 1;
    }
    if (!padRead(d, false)) return;
    double amount = 0;
    if (!checkAmount(d, false, &amount)) return;
    SplitSupplyAndVat(d);
    d.lMsg = QStringLiteral("현금영수증 처리중... 잠시만 기다려주십시요.");
    dispatch(d, QStringLiteral("1"));
}

void CashCancel(CashState& d) {
    // Panel2 covers the cancel button for an issue and for a row that is
    // itself a cancel.
    if (d.panel2) return;
    if (!CheckServer(true)) return;
    if (!padRead(d, true)) return;
    double amount = 0;
    if (!checkAmount(d, true, &amount)) return;
    if (!d.keptNumber.isEmpty() && !MatchesMaskedCardNo(d.keptNumber, d.Edit1)) {
        d.lMsg = kOtherNumber;
        return;
    }
    // Nothing is sent for a receipt that was never loaded: the cancel would
    // mark no row and point at nothing.
    if (d.receipts.isEmpty()) {
        d.lMsg = QStringLiteral("취소할 현금영수증이 없습니다.");
        return;
    }
    // The journal names the receipt the cancel undoes; an earlier cancel of
    // it whose answer never came is settled by the sale history first.
    const QString ref = CancelRef(d.BillNo, d.CashSeq, d.receipts.at(cancelledRow(d)).seq);
    JournalEntry earlier;
    if (PendingCancel(ApprovalJournal::instance(), kCashCancelKind, ref, &earlier)) {
        ShowMsgBox(CancelMayBeDoneText(earlier), kMsgNotice);
        return;
    }
    // Last before the route journals and sends it (see CancelApproval).
    if (d.claimStands && !d.claimStands()) return;
    SplitSupplyAndVat(d);
    d.journalRef = ref;
    dispatch(d, QStringLiteral("2"));
    d.journalRef.clear();
    // Whatever the route made of its exchange, a cancel it left without an
    // outcome may have been made: kept open, never sent again on a guess.
    routes::JournalCashCancelDone(ref);
}

void CleanCustomerNumber(CashState& d) {
    d.Edit1 = DropSentinel(d.Edit1);
    if (d.Edit1.contains(QLatin1Char('='))) {
        d.idKind = 10;
        d.Edit1 = CardNumberOf(d.Edit1);
    }
}

void CashFormShow(CashState& d) {
    if (d.Tag <= 1) {
        d.panel2 = true;
        return;
    }
    d.lMsg.clear();
    LoadIssuedCashReceipts(d);
    d.panel1 = true;
    d.panel3 = true;
    if (!d.OrgApprDate.isEmpty()) d.Edit4 = d.OrgApprDate;
    if (!d.OrgApprNo.isEmpty()) d.Edit3 = d.OrgApprNo;
}

void CashRowSelected(CashState& d) {
    if (d.selectedRow < 0 || d.selectedRow >= d.receipts.size()) return;
    const sale::CashReceipt& row = d.receipts.at(d.selectedRow);
    if (row.apprGb != QStringLiteral("02")) {
        d.panel1 = true;
        d.Edit2 = formatMoney(row.amount);
        d.edit2ReadOnly = true;
        d.keptNumber.clear();
        if (IsMaskedCardNo(row.customerNo)) {
            d.keptNumber = row.customerNo.trimmed();
            d.Edit1.clear();
            d.edit1ReadOnly = false;
            d.lMsg = kMaskedNumberAsk;
        } else {
            d.Edit1 = CardNumberOf(row.customerNo);
            d.edit1ReadOnly = true;
        }
        if (IsCustomerCardNo(d.keptNumber.isEmpty() ? d.Edit1 : d.keptNumber)) d.idKind = 10;
    } else {
        d.panel2 = true;
    }
    d.purpose = row.purpose == QStringLiteral("2") ? 2 : 1;
}

namespace {

// The row the receipt is stored as, kept in the journal until it is in, so
// the next start can write it.
void journalRow(const CashState& d, const DbRow& row) {
    if (d.journalId.isEmpty()) return;
    QVariantMap values;
    for (const auto& [column, value] : row) values.insert(column, value);
    ApprovalJournal::instance().approved(d.journalId, values);
}

// The row is in: the journal has nothing left to keep for the request.
void settleJournal(CashState& d) {
    if (!d.journalId.isEmpty())
        ApprovalJournal::instance().settled(d.journalId, QStringLiteral("W_CASHR"));
    d.journalId.clear();
}

// An "issued" reply without an approval number: such a receipt could never
// be cancelled, so nothing is recorded and the cashier checks it with the
// VAN, with what identifies it; the dialog stays open.
void unnumberedReceipt(CashState& d) {
    JournalEntry e;
    if (!ApprovalJournal::instance().pendingEntry(d.journalId, &e)) {
        e.amount = RoundHalfEven(MoneyToFloat(d.Edit2));
        e.card = JournalCardText(d.Edit1);
        e.sentAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    ReportUnknownOutcome(d.journalId, e, QStringLiteral("승인응답에 승인번호가 없습니다."));
    d.journalId.clear();
}

// What the VAN answered for one receipt.
struct CashReply {
    QString sendComp, apprNo, sendDate, sendTime;
    QStringList msgs;  // MSG1..MSG4
    QString stamp() const { return sendDate + sendTime; }
};

// The W_CASHR row of a receipt under the bill's keys, in column order.
DbRow cashRow(const CashState& d, const CashReply& r, double amount, int seq,
              const QString& apprGb) {
    const QString number = KeptCustomerNumber(d);
    return {{QStringLiteral("COMPNO"), CompCode},
            {QStringLiteral("GMZNO"), gmzno},
            {QStringLiteral("POSNO"), PosNo},
            {QStringLiteral("BILLNO"), d.BillNo},
            {QStringLiteral("ISEQ"), d.CashSeq},
            {QStringLiteral("SEQ"), seq},
            {QStringLiteral("MJDT"), SaleDate},
            {QStringLiteral("INPUTDT"), r.stamp()},
            {QStringLiteral("TERMNO"), CashTermNO},
            {QStringLiteral("CARDNO"), number.left(16)},
            {QStringLiteral("SERIALNO"), r.sendTime},
            {QStringLiteral("SENDCOMP"), r.sendComp},
            {QStringLiteral("SENDDT"), r.sendDate},
            {QStringLiteral("SENDTM"), r.sendTime},
            {QStringLiteral("APPRNO"), r.apprNo},
            {QStringLiteral("RTNCD"), QStringLiteral("00")},
            {QStringLiteral("GRDT"), SaleDate},
            {QStringLiteral("GRTM"), r.sendTime},
            {QStringLiteral("APPRGB"), apprGb},
            {QStringLiteral("WCC"), QStringLiteral("S")},
            {QStringLiteral("TRACKII"), number.left(30)},
            {QStringLiteral("POINT"), amount},
            {QStringLiteral("OREGDT"), QStringLiteral("")},
            {QStringLiteral("OREGNO"), LoginID},
            {QStringLiteral("OGPOINT"), d.Purpose.toInt()},
            {QStringLiteral("ONPOINT"), 0},
            {QStringLiteral("MSG1"), r.msgs.value(0)},
            {QStringLiteral("MSG2"), r.msgs.value(1)},
            {QStringLiteral("MSG3"), r.msgs.value(2)},
            {QStringLiteral("MSG4"), r.msgs.value(3)}};
}

// The bill's next SEQ: one more than its receipts so far.
int nextSeq(Db& db, const QString& billNo, bool* ok) {
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(SEQ) FROM W_CASHR") + PosWhere +
                                     QStringLiteral(" AND BILLNO = :BILLNO"),
                                 {{QStringLiteral("BILLNO"), billNo}}, ok);
    return n.toInt() + 1;
}

void reportStoreFailure(Db& db) {
    ShowMsgBox(MaskCardNumbersInText(db.lastError()) + QLatin1Char('\r') +
                   QStringLiteral("오류로 저장하지못하였습니다"),
               kMsgNotice);
}

// An issue: the bill's first receipt takes ISEQ 1 and SEQ 1, later ones the
// counted SEQ. The receipt exists at the VAN: the dialog lists it even when
// storing it failed (the cashier was told).
int recordIssue(CashState& d, Db& db, const CashReply& r, double amount) {
    WriteErrLog(QStringLiteral("CashR-Save-Start"));
    bool ok = true;
    int seq = 1;
    const bool counted = d.CashSeq != 0;
    if (!counted)
        d.CashSeq = 1;
    else
        seq = nextSeq(db, d.BillNo, &ok);
    WriteErrLog(QStringLiteral("CashR-iSEQ-Read") + QString::number(d.CashSeq));
    if (!ok) {
        reportStoreFailure(db);
    } else {
        if (counted) WriteErrLog(QStringLiteral("CashR-SEQ-Read") + QString::number(seq));
        const DbRow row = cashRow(d, r, amount, seq, QStringLiteral("01"));
        journalRow(d, row);
        if (InsertApprovalRow(db, QStringLiteral("W_CASHR"), row) != 1) {
            reportStoreFailure(db);
        } else {
            WriteErrLog(QStringLiteral("CashR-Save"));
            settleJournal(d);
        }
    }
    d.receipts.append(result(d, seq, r.apprNo, amount, QStringLiteral("01"), r.stamp(), r.msgs));
    return seq;
}

// A cancel of the selected receipt: its mark and the cancel row commit
// together; the cancel replaces it in the dialog's list.
int recordCancel(CashState& d, Db& db, const CashReply& r, double amount) {
    d.OrgBillNo = d.BillNo;
    const int rowIndex = cancelledRow(d);
    const int orgIseq = d.CashSeq;
    const int orgSeq = d.receipts.isEmpty() ? 0 : d.receipts.at(rowIndex).seq;
    if (d.Tag == 3) {
        d.BillNo = d.CancelBillNo;
        d.CashSeq = d.CancelCashSeq;
    }
    int seq = 1;
    DbTransaction tx(db);
    bool ok = tx.active();
    if (ok)
        ok = db.execute(
                 QStringLiteral("UPDATE W_CASHR SET CANGB = '1', CANDT = :CANDT, CANNO = :CANNO") +
                     SiteWhere +
                     QStringLiteral(" AND BILLNO = :BILLNO AND SEQ = :SEQ AND ISEQ = :ISEQ"),
                 {{QStringLiteral("CANDT"),
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))},
                  {QStringLiteral("CANNO"), LoginID},
                  {QStringLiteral("BILLNO"), d.OrgBillNo},
                  {QStringLiteral("SEQ"), orgSeq},
                  {QStringLiteral("ISEQ"), orgIseq}}) >= 0;
    if (ok) seq = nextSeq(db, d.BillNo, &ok);
    if (ok) {
        DbRow row = cashRow(d, r, amount, seq, QStringLiteral("02"));
        row << std::pair<QString, QVariant>{QStringLiteral("OBILLNO"), d.OrgBillNo}
            << std::pair<QString, QVariant>{QStringLiteral("OISEQ"), orgIseq}
            << std::pair<QString, QVariant>{QStringLiteral("OSEQ"), orgSeq};
        ok = db.insert(QStringLiteral("W_CASHR"), row) == 1;
    }
    if (ok) ok = tx.commit();
    if (!ok) reportStoreFailure(db);
    if (ok) settleJournal(d);
    if (!d.receipts.isEmpty())
        d.receipts[rowIndex] =
            result(d, seq, r.apprNo, amount, QStringLiteral("02"), r.stamp(), r.msgs);
    return seq;
}

}  // namespace

int RecordCashReceiptResult(CashState& d, const QString& SendComp, const QString& ApprNo,
                            const QString& SendDate, const QString& SendTime, const QString& Msg1,
                            const QString& Msg2, const QString& Msg3, const QString& Msg4,
                            const QString& Kind) {
    if (Kind != QStringLiteral("2") && ApprNo.trimmed().isEmpty()) {
        unnumberedReceipt(d);
        return 0;
    }
    CheckServer(false);
    d.Purpose = d.purpose == 2 ? QStringLiteral("2") : QStringLiteral("1");
    const double amount = MoneyToFloat(d.Edit2);
    const CashReply reply{SendComp, ApprNo, SendDate, SendTime, {Msg1, Msg2, Msg3, Msg4}};
    Db& db = StoreDb();
    const int seq = Kind != QStringLiteral("2") ? recordIssue(d, db, reply, amount)
                                                : recordCancel(d, db, reply, amount);
    d.OrgSeq = seq;
    d.modalResult = mrOk;
    return seq;
}

void LoadIssuedCashReceipts(CashState& d) {
    bool ok = false;
    QSqlQuery q =
        StoreDb().exec(QStringLiteral("SELECT * FROM W_CASHR") + SiteWhere +
                           QStringLiteral(" AND BILLNO = :BILLNO AND ISEQ = :ISEQ AND SEQ = :SEQ"),
                       {{QStringLiteral("BILLNO"), d.BillNo},
                        {QStringLiteral("ISEQ"), d.CashSeq},
                        {QStringLiteral("SEQ"), d.OrgSeq}},
                       &ok);
    if (!ok) {
        ShowMsgBox(MaskCardNumbersInText(StoreDb().lastError()), kMsgNotice);
        return;
    }
    while (q.next()) {
        const auto v = [&](const char* name) { return q.value(QLatin1String(name)).toString(); };
        sale::CashReceipt r;
        r.apprGb = v("APPRGB");
        r.approvalNo = v("APPRNO");
        r.amount = static_cast<std::int64_t>(q.value(QStringLiteral("POINT")).toDouble());
        r.purpose = QString::number(q.value(QStringLiteral("OGPOINT")).toInt());
        r.customerNo = v("TRACKII");
        r.dateTime = v("GRDT");
        r.msg1 = v("MSG1");
        r.msg2 = v("MSG2");
        r.msg3 = v("MSG3");
        r.msg4 = v("MSG4");
        r.seq = q.value(QStringLiteral("SEQ")).toInt();
        r.iseq = q.value(QStringLiteral("ISEQ")).toInt();
        d.receipts.append(r);
    }
    if (!d.receipts.isEmpty()) {
        d.selectedRow = 0;
        CashRowSelected(d);
    }
}

QString KeptCustomerNumber(const CashState& d) {
    const QString number = CardNumberOf(d.Edit1);
    return d.idKind == 10 ? StoredCardNo(number) : StoredCustomerNo(number);
}

QStringList CashReceiptListTexts(const sale::CashReceipt& r) {
    return {r.approvalNo,
            formatMoney(r.amount),
            r.apprGb == QStringLiteral("02") ? QStringLiteral("취소") : QStringLiteral("발행"),
            r.customerNo,
            r.dateTime,
            QString::number(r.iseq),
            r.msg1,
            r.msg2,
            r.msg3,
            r.msg4,
            r.purpose};
}

CashRoute CashRouteFor(int cashVanGB) {
    auto it = routeOverrides().constFind(cashVanGB);
    if (it != routeOverrides().constEnd()) return *it;
    if (cashVanGB == 5) return SendTorviCashReceipt;
    return routes::BuiltInCashRoute(cashVanGB);
}

void setCashRoute(int cashVanGB, CashRoute route) {
    if (route)
        routeOverrides().insert(cashVanGB, std::move(route));
    else
        routeOverrides().remove(cashVanGB);
}

}  // namespace payments

#include "sale/SaleSave.h"

#include <utility>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/QtCp949.h"
#include "core/StoreConnection.h"
#include "core/db/BusyRetry.h"
#include "core/db/Db.h"
#include "sale/MemberPoints.h"
#include "sale/VanRow.h"

namespace sale {

namespace {

QString stamp14(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Blank texts (a walk-in's POINTCARD, CARDNO, ADVCARD, AREGNO, GGNO; empty
// JRGB and BIGO) are stored as '', which is what the readers test for.
DbRow emptyTexts(DbRow row) {
    for (auto& column : row) column.second = EmptyTextIfNull(column.second);
    return row;
}

struct Failure {
    QString notice;
    QString stepWord;
    int maxBytes = 60;
    QString error;
    bool inPoints = false;  // the member's points failed: the cashier may go on without them
};

// The stamps of one save.
struct SaveStamps {
    QDateTime pc;
    QString startTime, startStamp, saleStamp;
};

}  // namespace

ApprovalRowJournal& approvalRowJournal() {
    static ApprovalRowJournal journal;
    return journal;
}

void setApprovalRowJournal(ApprovalRowJournal journal) {
    approvalRowJournal() = std::move(journal);
}

QString PayKindOf(const Bill& bill) {
    const std::int64_t cash = bill.lCash, card = bill.lCredit, point = bill.lPoint,
                       gift = bill.lGift;
    const int positive = (cash > 0) + (card > 0) + (point > 0) + (gift > 0);
    if (positive >= 2) return QStringLiteral("복합");
    if (cash > 0 && bill.CashSeq > 0) return QStringLiteral("현영");
    if (cash > 0) return QStringLiteral("현금");
    if (card > 0) return QStringLiteral("카드");
    if (gift > 0) return QStringLiteral("상품");
    if (point > 0) return QStringLiteral("PT");
    if (card < 0) return QStringLiteral("카드");
    return QStringLiteral("현금");
}

ReceiptPlan PlanReceipt(int receiptPrn, const QString& payKind, std::int64_t cash,
                        bool autoOpenDrawer, const std::function<bool()>& askPrint) {
    ReceiptPlan plan;
    bool print = false;
    bool askedNoKick = false;
    switch (receiptPrn) {
        case 0:
            print = true;
            break;
        case 1:
            print = askPrint && askPrint();
            askedNoKick = print;
            break;
        case 3:
            print = !(payKind == QStringLiteral("현금") && cash > 0);
            break;
        case 4:
            print = payKind == QStringLiteral("현금") || payKind == QStringLiteral("현영");
            break;
        default:
            break;
    }
    plan.print = print;
    if (print)
        plan.kick = autoOpenDrawer && !askedNoKick;
    else
        plan.kick = autoOpenDrawer && cash > 0;
    return plan;
}

bool InsertSaveAlert(Db& db, const QString& billNo, const QString& stepWord, const QString& error,
                     int maxBytes, const QString& phoneNo) {
    const QString text = (billNo + stepWord + cp949::cut(error, maxBytes)).trimmed();
    const int n = db.execute(
        QStringLiteral(
            " INSERT INTO MSG_DATA (USERDATA, CUR_STATE, SMS_TXT, CALL_TO, CALL_FROM, MSG_TYPE, "
            "REQ_DATE) "
            " VALUES (:USERDATA, :CUR_STATE, :SMS_TXT, :CALL_TO, :CALL_FROM, :MSG_TYPE, ") +
            db.dialect().now() + QStringLiteral(") "),
        {{QStringLiteral("USERDATA"), QStringLiteral("00000000")},
         {QStringLiteral("CUR_STATE"), 0},
         {QStringLiteral("SMS_TXT"), text},
         {QStringLiteral("CALL_TO"), phoneNo},
         {QStringLiteral("CALL_FROM"), phoneNo},
         {QStringLiteral("MSG_TYPE"), QStringLiteral("4")}});
    return n == 1;
}

namespace {

bool insertGifts(Db& db, Bill& bill, const SaveContext& ctx, Failure& f) {
    bill.GiftSeq = 1;
    for (int i = 0; i < bill.rows.size(); ++i) {
        const BillLine& row = bill.rows[i];
        const QString kind = row.giftKind;
        if (!row.isPayment() || (kind != kGiftOther && kind != kGiftOwn)) continue;
        const int n =
            db.insert(QStringLiteral("W_GIFT"),
                      {{QStringLiteral("COMPNO"), ctx.compCode},
                       {QStringLiteral("GMZNO"), ctx.gmzno},
                       {QStringLiteral("POSNO"), ctx.posNo},
                       {QStringLiteral("BILLNO"), bill.BillNo},
                       {QStringLiteral("ISEQ"), bill.GiftSeq},
                       {QStringLiteral("SEQ"), i},
                       {QStringLiteral("MJDT"), ctx.saleDate},
                       {QStringLiteral("GCODE"),
                        QString::number(row.giftCode).rightJustified(2, QLatin1Char('0'))},
                       {QStringLiteral("GNAME"), row.name},
                       {QStringLiteral("GUBUN"),
                        kind == kGiftOther ? QStringLiteral("1") : QStringLiteral("0")},
                       {QStringLiteral("QTY"), int(row.qty)},
                       {QStringLiteral("DANGA"), qint64(row.price)},
                       {QStringLiteral("AMOUNT"), qint64(row.amount)},
                       {QStringLiteral("RATE"), 0.0},
                       {QStringLiteral("REPAY"), 0.0},
                       {QStringLiteral("SMAN"), ctx.loginId}});
        if (n != 1) {
            f = {QStringLiteral("상품권 자료 등록중 오류") + db.lastError(), QStringLiteral("상품"),
                 60, db.lastError()};
            return false;
        }
    }
    return true;
}

bool insertHeader(Db& db, const Bill& bill, const SaveContext& ctx, const QString& saleKind,
                  const QString& payKind, const SaveStamps& t, Failure& f) {
    const QString &saleStamp = t.saleStamp, &startTime = t.startTime, &startStamp = t.startStamp;
    const QDateTime& pc = t.pc;
    bool seqOk = false;
    const int pseq = bill.billSeqHint.trimmed().toInt(&seqOk);
    if (!seqOk) {
        const QString e = QStringLiteral("영수증 순번이 숫자가 아닙니다: ") + bill.billSeqHint;
        f = {QStringLiteral("합계자료 등록중오류") + e, QStringLiteral("합계"), 60, e};
        return false;
    }
    const DbRow row{
        {"COMPNO", ctx.compCode},
        {"GMZNO", ctx.gmzno},
        {"BILLNO", bill.BillNo},
        {"MJDT", ctx.saleDate},
        {"POSNO", ctx.posNo},
        {"PSEQ", pseq},
        {"CLOSEDT", saleStamp},
        {"TOTALAMT", qint64(bill.lSaleTotal)},
        {"CASH", qint64(bill.lCash)},
        {"CREDIT", qint64(bill.lCredit)},
        {"ADVAMT", 0},
        {"GIFTAMT", qint64(bill.lGift)},
        {"POINTAMT", qint64(bill.lPoint)},
        {"DIVAMT", 0},
        {"SALEAMT", qint64(bill.lSaleAmt)},
        {"ACCEPTAMT", qint64(bill.lAccept)},
        {"RECVAMT", qint64(bill.lREcvAmt)},
        {"SENDAMT", qint64(bill.lSendAmt)},
        {"VATGB", ctx.vatGB},
        {"VAT", qint64(bill.lVat)},
        {"SVCAMT", 0},
        {"PANMEGB", saleKind},
        {"GJGB", payKind},
        {"CUT", qint64(bill.lCut)},
        {"GAKSU", 1},
        {"CHECKIN", startTime},
        {"CHECKOUT", startTime},
        {"CARDNO", QString()},
        {"REGNO", ctx.signedOnPad || bill.CardSeq == 0 ? QStringLiteral("1") : QStringLiteral("0")},
        {"REGSEQ", bill.CardSeq},
        {"POINTCARD", bill.memberNo},
        {"PREGNO", bill.lGGNAME},
        {"PREGSEQ", bill.PointSeq},
        {"ADVCARD", QString()},
        {"AREGNO", QString()},
        {"AREGSEQ", 0},
        {"GOREPAY", qint64(bill.lGiftRepayHint)},
        {"GREPAY", qint64(bill.lGiftRepay)},
        {"GREGSEQ", bill.GiftSeq},
        {"INPUTID", ctx.loginId},
        {"INPUTDT", stamp14(pc)},
        {"ADDPOINT", bill.lAddPoint},
        {"GAKSUSEQ", 0},
        {"IGIFT", qint64(bill.liGift)},
        {"OGIFT", qint64(bill.loGift)},
        {"ETC", 0},
        {"CASHSEQ", bill.CashSeq},
        {"SMAN", ctx.loginId},
        {"DTIME", 0},
        {"ITIME", startStamp},
        {"OTIME", startStamp},
        {"DSEQ", 0},
        {"ASEQ", bill.DiscountSeq},
        {"DIVSEQ", 0},
    };
    const int n = db.insert(QStringLiteral("W_WHSALETOTAL"), emptyTexts(row));
    if (n != 1) {
        f = {QStringLiteral("합계자료 등록중오류") + db.lastError(), QStringLiteral("합계"), 60,
             db.lastError()};
        return false;
    }
    return true;
}

bool insertLine(Db& db, const Bill& bill, int i, const SaveContext& ctx, const QString& saleKind,
                const QString& payKind, const SaveStamps& t, Failure& f) {
    const QString &saleStamp = t.saleStamp, &startStamp = t.startStamp;
    const BillLine& row = bill.rows[i];
    // The figures are bound as the floating values the columns always took.
    auto num = [](std::int64_t v) { return double(v); };
    const DbRow p{
        {"COMPNO", ctx.compCode},
        {"GMZNO", ctx.gmzno},
        {"BILLNO", bill.BillNo},
        {"MJDT", ctx.saleDate},
        {"POSNO", ctx.posNo},
        {"PSEQ", bill.billSeqHint.trimmed().toInt()},
        {"ISEQ", i + 1},
        {"CLOSEDT", saleStamp},
        {"PNTM", startStamp},
        {"STOCKCODE", row.code},
        {"STOCKNAME", row.name},
        {"QTY", num(row.qty)},
        {"DANGA", num(row.price)},
        {"AMOUNT", num(row.amount)},
        {"JRGB", row.jrKind},
        {"DCGB", QString::number(row.dcKind)},
        {"DCAMT", num(row.discount)},
        {"VATGB", row.goodsKind},
        {"VAT", num(row.vat)},
        {"PANMEGB", saleKind},
        {"GJGB", payKind},
        {"JRAMT", num(row.jrPoint)},
        {"JRUSEAMT", num(row.usePoint)},
        {"SMAN", ctx.loginId},
        {"OTIME", startStamp},
        {"CASH", num(row.cash)},
        {"CREDIT", num(row.card)},
        {"POINT", num(row.point)},
        {"GIFTAMT", num(row.gift)},
        {"IGIFT", num(row.giftIn)},
        {"OGIFT", num(row.giftOut)},
        {"GGNO", bill.memberNo},
        {"UPID", ctx.loginId},
        {"BIGO", row.bigo},
    };
    if (db.insert(QStringLiteral("W_WHSALE"), emptyTexts(p)) != 1) {
        const QString e = db.lastError();
        f = {QStringLiteral("매출자료 등록중오류") + QString::number(i) + e,
             QStringLiteral("매출") + QString::number(i), 56, e};
        return false;
    }
    return true;
}

// Every stamp of the bill (close, start, input, the member's points) takes
// the server's clock whenever the server answers, so that the terminals of
// a store agree; the PC's clock only when it does not.
SaveStamps stampsOf(Db& db, const SaveContext& ctx) {
    const QDateTime server = db.serverNow();
    if (server.isValid()) WriteErrLog(QStringLiteral("SALE-getdate"));
    SaveStamps t;
    t.pc = server.isValid()      ? server
           : ctx.pcNow.isValid() ? ctx.pcNow
                                 : QDateTime::currentDateTime();
    t.startTime = t.pc.toString(QStringLiteral("HHmmss"));
    t.startStamp = t.pc.toString(QStringLiteral("yyyyMMdd")) + t.startTime;
    t.saleStamp = stamp14(t.pc);
    return t;
}

// The W_VAN rows of the bill's card approvals that the store did not take
// when they were approved: card money on a bill always has its row. A row
// the store has by now (written at a start, or taken after all) is not
// written again. written gets each row written with the SEQ it was given.
bool insertUnstoredApprovals(Db& db, const Bill& bill, QList<std::pair<QVariantMap, int>>& written,
                             Failure& f) {
    for (const BillLine& line : bill.rows) {
        if (!line.cardApproval || line.cardApproval->unstoredRow.isEmpty()) continue;
        QVariantMap row = line.cardApproval->unstoredRow;
        bool ok = false;
        if (VanRowStored(db, row, &ok)) continue;
        const int seq = ok ? NextVanRowSeq(db, row) : 0;
        if (seq > 0) {
            row.insert(QStringLiteral("SEQ"), seq);
            if (db.insert(QStringLiteral("W_VAN"), VanRowColumns(row)) == 1) {
                WriteErrLog(QStringLiteral("SALE-W_VAN-Save:") +
                            row.value(QStringLiteral("PASSNO")).toString());
                written.append({line.cardApproval->unstoredRow, seq});
                continue;
            }
        }
        f = {QStringLiteral("승인자료 등록중오류") + db.lastError(), QStringLiteral("승인"), 60,
             db.lastError()};
        return false;
    }
    return true;
}

// The bill's approvals once their rows are stored: nothing left to write,
// and each written one carries the SEQ it was stored with.
void markApprovalsStored(Bill& bill, const QList<std::pair<QVariantMap, int>>& written) {
    const auto mark = [&](CardApproval& a) {
        if (a.unstoredRow.isEmpty()) return;
        for (const auto& [row, seq] : written)
            if (row == a.unstoredRow) a.seq = seq;
        a.unstoredRow.clear();
        a.journalId.clear();
    };
    for (BillLine& line : bill.rows)
        if (line.cardApproval) mark(*line.cardApproval);
    for (CardApproval& a : bill.CreditList) mark(a);
}

// Stage 1: the member's points (a bill without a member has none).
bool accruePoints(Db& db, Bill& bill, const SaveContext& ctx, const SaveStamps& t, bool skipPoints,
                  int& saveStage, Failure& f) {
    if (skipPoints) {
        saveStage = 1;
        return true;
    }
    if (!bill.hasMember()) return true;
    PointContext pctx{ctx.compCode, ctx.gmzno,    ctx.posNo, ctx.siteWhere,
                      ctx.cashRate, ctx.cardRate, t.pc};
    QString error;
    if (!AccrueMemberPoints(db, bill, pctx, &error)) {
        f = {error + QStringLiteral("\r오류로 취소되었습니다."), QStringLiteral("고객"), 60, error,
             true};
        return false;
    }
    WriteErrLog(QStringLiteral("SALE-포인트처리"));
    saveStage = 1;
    return true;
}

// Stages 3+10n: the item lines; payment rows count a stage without a row.
bool insertLines(Db& db, const Bill& bill, const SaveContext& ctx, const QString& saleKind,
                 const QString& payKind, const SaveStamps& t, int& saveStage, Failure& f) {
    for (int i = 0; i < bill.rows.size(); ++i) {
        if (!bill.rows[i].isPayment()) {
            if (!insertLine(db, bill, i, ctx, saleKind, payKind, t, f)) return false;
            WriteErrLog(QStringLiteral("SALE-W_WHSALE-Save:") + QString::number(i));
        }
        saveStage += 10;
    }
    return true;
}

// One attempt in one transaction: approval rows the store still lacks,
// points, certificates, header, lines. On a failure nothing of it stays
// stored and f says where it stopped.
bool storeOnce(Db& db, Bill& bill, const SaveContext& ctx, const QString& saleKind,
               const QString& payKind, const SaveStamps& t, bool skipPoints, int& saveStage,
               Failure& f) {
    DbTransaction tx(db);
    if (!tx.active()) {
        f = {QStringLiteral("합계자료 등록중오류") + db.lastError(), QStringLiteral("합계"), 60,
             db.lastError()};
        return false;
    }
    QList<std::pair<QVariantMap, int>> approvalRows;
    if (!insertUnstoredApprovals(db, bill, approvalRows, f)) return false;
    if (!accruePoints(db, bill, ctx, t, skipPoints, saveStage, f)) return false;
    if (bill.lGift > 0) {
        WriteErrLog(QStringLiteral("SALE-상품권SEQ-read"));
        if (!insertGifts(db, bill, ctx, f)) return false;
        WriteErrLog(QStringLiteral("SALE-상품권Save"));
        saveStage = 2;
    }
    if (!insertHeader(db, bill, ctx, saleKind, payKind, t, f)) return false;
    WriteErrLog(QStringLiteral("SALE-W_WHSALETOTAL-Save"));
    saveStage = 3;
    if (!insertLines(db, bill, ctx, saleKind, payKind, t, saveStage, f)) return false;
    if (!tx.commit()) {
        f = {QStringLiteral("매출자료 등록중오류") + db.lastError(), QStringLiteral("매출"), 56,
             db.lastError()};
        return false;
    }
    markApprovalsStored(bill, approvalRows);
    return true;
}

// The journal entries of the approval rows a save may write, each with its
// approval number; the journal is given each row before the bill's
// transaction.
QList<std::pair<QString, QString>> keepApprovalRows(const Bill& bill) {
    QList<std::pair<QString, QString>> entries;
    const ApprovalRowJournal& journal = approvalRowJournal();
    for (const BillLine& line : bill.rows) {
        if (!line.cardApproval) continue;
        const CardApproval& a = *line.cardApproval;
        if (a.unstoredRow.isEmpty() || a.journalId.isEmpty()) continue;
        if (journal.keep) journal.keep(a.journalId, a.unstoredRow);
        entries.append({a.journalId, a.approvalNo});
    }
    return entries;
}

// Runs write, and again while another connection holds the store, for as
// long as one locked statement used to wait; the screen repaints meanwhile
// and says what it waits for.
bool writeWhileBusy(Db& db, SaleHost& host, const QString& what,
                    const std::function<bool()>& write) {
    bool shown = false;
    const bool done =
        RetryWhileBusy(db, qint64(db.config().timeoutSeconds) * 1000, write, [&](qint64 waitedMs) {
            host.waitNotice(BusyWaitText(what, waitedMs));
            shown = true;
        });
    if (shown) host.waitNotice(QString());
    return done;
}

}  // namespace

bool StoreSale(Bill& bill, Db& db, SaleHost& host, const SaveContext& ctx, const QString& saleKind,
               int& saveStage, QString* payKindOut) {
    // A connection dropped since the last bill, or closed by the check of a
    // failed save, is opened again first: a paid bill is stored as soon as
    // the server is back.
    ReopenIfDropped(db);
    if (!host.checkServer(true)) return false;
    const QString payKind = PayKindOf(bill);
    if (payKindOut) *payKindOut = payKind;
    ErrLogSession logSession;
    WriteErrLog(QStringLiteral("SALE-Save-start"));
    const SaveStamps t = stampsOf(db, ctx);
    // What the point step writes into the bill goes back with a rollback.
    const int pointSeqBefore = bill.PointSeq;
    const QString gayongBefore = bill.lGAYONG;

    // Before the commit, so that a crash between the commit and the settling
    // leaves an entry that names its row (one the journal cannot take even
    // now, the next start matches to its row in the store).
    const QList<std::pair<QString, QString>> journalled = keepApprovalRows(bill);
    bool skipPoints = false;
    for (;;) {
        Failure f;
        const bool stored = writeWhileBusy(db, host, QStringLiteral("매출자료"), [&] {
            saveStage = 0;
            f = {};
            if (storeOnce(db, bill, ctx, saleKind, payKind, t, skipPoints, saveStage, f))
                return true;
            bill.PointSeq = pointSeqBefore;
            bill.lGAYONG = gayongBefore;
            return false;
        });
        saveStage = 0;
        if (stored) {
            if (const auto& settle = approvalRowJournal().stored)
                for (const auto& [id, approvalNo] : journalled) settle(id, approvalNo);
            return true;
        }
        if (!writeWhileBusy(db, host, QStringLiteral("오류알림"), [&] {
                return InsertSaveAlert(db, bill.BillNo, f.stepWord, f.error, f.maxBytes,
                                       ctx.alertPhoneNo);
            }))
            WriteErrLog(QStringLiteral("MSG_DATA ") + db.lastError());
        host.notice(f.notice);
        if (!f.inPoints) return false;
        if (!host.askOk(
                QStringLiteral("포인트를 적립하지못하였습니다.\r결제를 계속 진행하시겠습니까?")))
            return false;
        skipPoints = true;  // go on without the points, from the beginning
    }
}

}  // namespace sale

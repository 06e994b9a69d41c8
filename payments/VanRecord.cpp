#include "payments/VanRecord.h"

#include <QDate>
#include <QDateTime>
#include <utility>

#include "core/CardNumber.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/db/BusyRetry.h"
#include "core/session/Globals.h"
#include "payments/ApprovalJournal.h"
#include "payments/JournalRecovery.h"
#include "payments/Services.h"
#include "sale/SaleSave.h"
#include "sale/VanRow.h"

namespace payments {
namespace {

void splash(const QString& text, bool show) {
    if (const SplashHook hook = paymentServices().approvalSplash) hook(text, show);
}

// The bill's save settles the journal entries of the rows it writes for the
// approvals of this unit (the only ones that name an entry), through the
// journal of the program folder. Installed wherever this unit is linked.
[[maybe_unused]] const bool kSaveJournalInstalled = [] {
    sale::setApprovalRowJournal(
        {[](const QString& id, const QVariantMap& row) {
             ApprovalJournal& j = ApprovalJournal::instance();
             JournalEntry e;
             if (j.pendingEntry(id, &e) && e.state == JournalState::Sent && !j.approved(id, row))
                 WriteErrLog(QStringLiteral("승인기록 파일 오류: ") + j.lastError());
         },
         [](const QString& id, const QString& approvalNo) {
             ApprovalJournal& j = ApprovalJournal::instance();
             JournalEntry e;
             if (j.pendingEntry(id, &e) && !j.settled(id, kRecordedInVan, approvalNo))
                 WriteErrLog(QStringLiteral("승인기록 파일 오류: ") + j.lastError());
         }});
    return true;
}();

}  // namespace

QString TrackWindow(const QString& text) {
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) return text.left(37);
    return text.mid(std::max(0, eq - 16), 37);
}

QString CardNumberOf(const QString& track) {
    const int eq = track.indexOf(QLatin1Char('='));
    return eq < 0 ? track : track.left(eq);
}

QString DropSentinel(QString text) {
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (!text.isEmpty() && !isDigit(text.at(0))) text.remove(0, 1);
    return text;
}

QString MonthsField(const QString& months) {
    return QStringLiteral("%1").arg(months.trimmed().toInt(), 2, 10, QLatin1Char('0'));
}

QString Digits9(std::int64_t value) {
    return QStringLiteral("%1").arg(value, 9, 10, QLatin1Char('0'));
}

void setApprovalSplash(SplashHook hook) {
    paymentServices().approvalSplash = hook;
}

QVariantMap VanRowValues(const CardState& d, const VanRecordValues& v) {
    return {
        {QStringLiteral("COMPNO"), CompCode},
        {QStringLiteral("GMZNO"), gmzno},
        {QStringLiteral("BILLNO"), d.BillNo},
        {QStringLiteral("POSNO"), PosNo},
        {QStringLiteral("ISEQ"), d.CardSeq == 0 ? 1 : d.CardSeq},
        {QStringLiteral("MJDT"), SaleDate},
        {QStringLiteral("TRS"), v.TRS},
        {QStringLiteral("TERMNO"), v.TERMNO},
        {QStringLiteral("CUSTNO"), v.CUSTNO},
        {QStringLiteral("SERINO"), v.SERINO},
        {QStringLiteral("STATUS"), v.STATUS},
        {QStringLiteral("SALEDATE"), v.SALEDATE},
        {QStringLiteral("MESSAGE1"), v.MESSAGE1},
        {QStringLiteral("MESSAGE2"), v.MESSAGE2},
        {QStringLiteral("PASSNO"), v.PASSNO},
        {QStringLiteral("CRDKND"), v.CRDKND},
        {QStringLiteral("SNDCOD"), v.SNDCOD},
        {QStringLiteral("RCVNAM"), v.RCVNAM},
        {QStringLiteral("RCVCOD"), v.RCVCOD},
        {QStringLiteral("SHOPNO"), v.SHOPNO},
        {QStringLiteral("WRKINDEX"), v.WRKINDEX},
        {QStringLiteral("WRKKEY"), v.WRKKEY},
        {QStringLiteral("STRS"), v.STRS},
        {QStringLiteral("NOTICE"), v.NOTICE},
        {QStringLiteral("USERINFO"), v.USERINFO},
        {QStringLiteral("SAFEGRD"), v.SAFEGRD},
        {QStringLiteral("FILLER"), v.FILLER},
        // The store keeps the card number masked, as the journal does: a
        // cancel reads the card again and must agree with the digits kept.
        {QStringLiteral("TRKDATA"), StoredCardNo(v.TRKDATA)},
        {QStringLiteral("MONTHDIV"), v.MONTHDIV},
        {QStringLiteral("TOTAMOUNT"), v.TOTAMOUNT.trimmed().toLongLong()},
        {QStringLiteral("SRVAMOUNT"), v.SRVAMOUNT.trimmed().toLongLong()},
    };
}

int InsertVanRow(Db& db, const QVariantMap& row) {
    return InsertApprovalRow(db, QStringLiteral("W_VAN"), sale::VanRowColumns(row));
}

int InsertApprovalRow(Db& db, const QString& table, const DbRow& row) {
    // As long as kVanInsertTries tries that each wait out the busy time-out:
    // another terminal's long write must not cost the record of an approval
    // the host already gave.
    const qint64 busyMs = qint64(db.config().timeoutSeconds) * 1000;
    const qint64 budgetMs = kVanInsertTries * busyMs + (kVanInsertTries - 1) * kBusyRetryPauseMs;
    const QString what = table == QStringLiteral("W_CASHR") ? QStringLiteral("현금영수증")
                                                            : QStringLiteral("승인자료");
    int rows = -1;
    bool shown = false;
    int tries = 1;
    qint64 nextLogAt = 0;
    RetryWhileBusy(
        db, budgetMs,
        [&] {
            rows = db.insert(table, row);
            return rows >= 0;
        },
        [&](qint64 waitedMs) {
            // The log keeps one line per busy time-out waited, as it had per try.
            if (waitedMs >= nextLogAt) {
                WriteErrLog(table + QStringLiteral(" 저장 재시도 ") + QString::number(tries++));
                nextLogAt = waitedMs + busyMs;
            }
            splash(BusyWaitText(what, waitedMs), true);
            shown = true;
        });
    if (shown) splash(QString(), false);
    return rows;
}

int NextVanSeq(Db& db, const QString& billNo) {
    bool ok = false;
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(SEQ) FROM W_VAN") + PosWhere +
                                     QStringLiteral(" AND BILLNO = :BILLNO"),
                                 {{QStringLiteral("BILLNO"), billNo}}, &ok);
    return (ok && n.isValid() && !n.isNull()) ? n.toInt() + 1 : 1;
}

namespace {

// An "approved" reply without an approval number: such a row could never be
// cancelled, so nothing is recorded and the cashier checks the charge with
// the card company, with what identifies it.
void unnumberedApproval(CardState& d, const VanRecordValues& v) {
    const QString id = d.journalId.isEmpty() ? d.journalSentId : d.journalId;
    JournalEntry e;
    if (!ApprovalJournal::instance().pendingEntry(id, &e)) {
        e.amount = v.TOTAMOUNT.trimmed().toLongLong();
        e.card = JournalCardText(d.trackHint);
        e.sentAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    ReportUnknownOutcome(id, e, QStringLiteral("승인응답에 승인번호가 없습니다."));
    d.journalId.clear();
    d.approvalUnnumbered = true;
}

}  // namespace

int SaveVanRecord(CardState& d, const VanRecordValues& v, const QString& failureNotice) {
    if (v.PASSNO.trimmed().isEmpty()) {
        unnumberedApproval(d, v);
        return d.CardSeq;
    }
    // A route that does not journal its approval itself: the dispatch's
    // entry takes the approved row before anything else happens with it.
    if (d.journalId.isEmpty() && !d.journalSentId.isEmpty()) {
        ApprovalJournal& j = ApprovalJournal::instance();
        const QVariantMap row = VanRowValues(d, v);
        if (!j.approved(d.journalSentId, row)) {
            WriteErrLog(QStringLiteral("승인기록 파일 오류: ") + j.lastError());
            d.journalUnwritten = row;
        }
        d.journalId = d.journalSentId;
    }
    CheckServer(false);
    splash(QStringLiteral("승인번호:") + v.PASSNO + QLatin1Char('\r') +
               QStringLiteral("카드종류:") + v.RCVNAM + QLatin1Char('\r') +
               QStringLiteral("카드번호:") + MaskCardNo(d.trackHint.left(16)),
           true);
    WriteErrLog(QStringLiteral("VAN저장시작"));
    Db& db = StoreDb();
    int seq = 1;
    if (d.CardSeq == 0) {
        d.CardSeq = 1;
        WriteErrLog(QStringLiteral("VAN-ISEQ Read:") + QString::number(d.CardSeq));
    } else {
        WriteErrLog(QStringLiteral("VAN-ISEQ Read:") + QString::number(d.CardSeq));
        seq = NextVanSeq(db, d.BillNo);
        WriteErrLog(QStringLiteral("VAN-SEQ Read:") + QString::number(seq));
    }
    QVariantMap values = VanRowValues(d, v);
    values.insert(QStringLiteral("SEQ"), seq);
    const int rows = InsertVanRow(db, values);
    // Recorded: the journal has nothing left to keep. Otherwise the entry
    // stays for the bill's save or the next start to write the row.
    const QString journalId = std::exchange(d.journalId, {});
    if (rows == 1) {
        d.journalUnwritten.clear();
        if (!journalId.isEmpty())
            ApprovalJournal::instance().settled(journalId, kRecordedInVan, v.PASSNO);
    } else if (!d.journalUnwritten.isEmpty() && !journalId.isEmpty() &&
               ApprovalJournal::instance().approved(journalId, d.journalUnwritten)) {
        d.journalUnwritten.clear();
    }
    if (rows != 1) {
        // The approval exists at the VAN: tell the cashier with its number and
        // keep listing it so the sale takes the payment.
        QString text =
            (!failureNotice.isEmpty()
                 ? failureNotice
                 : QStringLiteral("승인자료 저장중 오류... \r승인 내역/전표를 확인하시고 "
                                  "취소하시거나 문의바랍니다.") +
                       QLatin1Char(' ')) +
            QStringLiteral("승인번호:") + v.PASSNO + QLatin1Char(' ') +
            MaskCardNumbersInText(db.lastError());
        if (!d.journalUnwritten.isEmpty())
            text +=
                QLatin1Char('\r') + QStringLiteral(
                                        "승인기록 파일에도 저장하지 못하였습니다. 승인번호를 따로 "
                                        "적어 두십시요.");
        ShowMsgBox(text, kMsgNotice);
    }
    WriteErrLog(QStringLiteral("VAN-Save"));
    d.Label4 = QStringLiteral("정상");
    sale::CardApproval a;
    a.approvalNo = v.PASSNO;
    a.amount = v.TOTAMOUNT.trimmed().toLongLong();
    a.issuer = v.RCVNAM;
    a.cardNo = d.trackHint.left(16);
    a.dateTime = v.SALEDATE;
    a.trs = v.TRS;
    a.months = v.MONTHDIV;
    a.cardKind = v.RCVNAM;  // the sale screen has always taken the issuer here
    a.merchantNo = v.SHOPNO;
    a.notice = v.NOTICE;
    a.message1 = v.MESSAGE1;
    a.message2 = v.MESSAGE2;
    a.seq = seq;
    a.loyaltyDiscount = v.SRVAMOUNT.trimmed().toLongLong();
    // The bill's save writes the row the store refused, with the bill, and
    // settles the entry.
    if (rows != 1) {
        a.unstoredRow = values;
        a.journalId = journalId;
    }
    d.approvals.append(a);
    d.Approved = 1;
    splash(QString(), false);
    WriteErrLog(QStringLiteral("VAN-Save-SplashHide"));
    return d.CardSeq;
}

QStringList ApprovalListTexts(const sale::CardApproval& a) {
    return {a.approvalNo,
            formatMoney(a.amount),
            a.issuer,
            a.cardNo,
            a.dateTime,
            a.trs,
            QString(),
            a.trs,
            a.months,
            a.cardKind,
            a.merchantNo,
            a.notice,
            a.message1,
            a.message2,
            QString::number(a.seq),
            Digits9(a.loyaltyDiscount)};
}

namespace {

int saveManual(CardState& d, const QString& trs) {
    VanRecordValues v;
    v.TRS = trs;
    v.TERMNO = TermNO;
    v.CUSTNO = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    v.STATUS = QStringLiteral("0");
    v.SALEDATE = d.Edit7;
    v.PASSNO = d.Edit6;
    v.CRDKND = d.Edit4;
    v.SNDCOD = d.ComboBox1.left(2);
    v.RCVCOD = d.ComboBox1.left(2);
    v.RCVNAM = d.ComboBox1.mid(2, 8);
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    v.TRKDATA = d.Edit1;
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    d.ReplySerial.clear();
    d.ReplyShopNo.clear();
    d.ReplySaleDate = d.Edit7;
    return SaveVanRecord(d, v);
}

}  // namespace

int SaveManualRecord(CardState& d) {
    return saveManual(d, QStringLiteral("CS"));
}
int SaveReturnRecord(CardState& d) {
    return saveManual(d, QStringLiteral("DS"));
}

}  // namespace payments

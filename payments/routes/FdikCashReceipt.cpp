// The FDIK cash receipt: issued or cancelled through the client library,
// stored in HCASHRECPAPPR (not W_CASHR) and printed on its own slip.
#include <QThread>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/StoreConnection.h"
#include "core/devices/DataModule.h"
#include "core/session/Globals.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/routes/FdikCalls.h"
#include "payments/routes/FdikRoute.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"

namespace payments::routes {
namespace {

constexpr int kRegNoTries = 5;
// One size for each of the seven outputs, closing NUL included; their count together with 10 or 11
// inputs picks the shape of the call.
const std::vector<std::size_t> kCashOutputs = {11, 11, 21, 11, 21, 41, 121};

bool isIssue(const QString& kind) {
    return kind == QStringLiteral("1");
}

// The issue keeps its approval number for the bill; a cancel clears it and
// the REGNO it wrote.
void MarkSaleCashReceipt(CashState& d, const FdikCashResult& r) {
    d.OrgApprNo = r.apprNo;
}

void ClearSaleCashReceipt(CashState& d) {
    d.OrgApprNo.clear();
    // With OrgSeq back at 0 the next WriteFdikCashRow draws a fresh REGNO.
    d.OrgSeq = 0;
}

void printSlip(const PrintLines& lines) {
    if (routeServices().fdikSlipPrinter) {
        routeServices().fdikSlipPrinter(lines);
        return;
    }
    QString error;
    // By now the receipt exists at the host, so a print failure is logged and does not stop the
    // processing.
    if (!SendToPrinter(lines, PrintToLpt, DM ? DM->billComm : nullptr, &error))
        WriteErrLog(QStringLiteral("현금영수증 출력오류: ") + error);
}

}  // namespace

// Builds the row without touching the store. It fails only when PosNo is not a whole number, and
// then leaves row untouched and the reason in error.
bool FdikCashRow(const CashState& d, const QString& kind, const FdikCashResult& r, int regNo,
                 DbRow* row, QString* error) {
    bool posOk = false;
    const qlonglong posNo = PosNo.trimmed().toLongLong(&posOk);
    if (!posOk) {
        *error = QLatin1Char('\'') + PosNo + QStringLiteral("' is not a valid integer value");
        return false;
    }
    const bool issue = isIssue(kind);
    const QString today = r.at.toString(QStringLiteral("yyyyMMdd"));
    const QString time = r.at.toString(QStringLiteral("HHmmss"));
    const QString customer = KeptCustomerNumber(d);
    *row = {
        {QStringLiteral("INPUTDT"), today},
        {QStringLiteral("REGNO"), regNo},
        {QStringLiteral("OGMZNO"), CashTermNO.left(8)},
        {QStringLiteral("CARDNO"), customer.left(16)},
        {QStringLiteral("SERIALNO"), time},
        {QStringLiteral("SENDCOMP"), issue ? QStringLiteral("ruvu") : QStringLiteral("RUVU")},
        {QStringLiteral("SENDDT"), today},
        {QStringLiteral("SENDTM"), time},
        {QStringLiteral("APPRNO"), r.apprNo},
        {QStringLiteral("RTNCD"), QStringLiteral("00")},
        {QStringLiteral("GMZNO"), regno},
        {QStringLiteral("GRDT"), SaleDate},
        {QStringLiteral("GRTM"), time},
        {QStringLiteral("APPRGB"), issue ? QStringLiteral("01") : QStringLiteral("02")},
        {QStringLiteral("WCC"), QStringLiteral("S")},
        {QStringLiteral("TRACKII"), customer},
        {QStringLiteral("POINT"), MoneyToFloat(d.Edit2)},
        {QStringLiteral("OREGDT"), QString(QLatin1String(""))},
        {QStringLiteral("OREGNO"), LoginID},
    };
    // An issue starts with five point columns at 0; a cancel carries its own mark, day and user
    // instead, so the two kinds insert different sets of columns.
    if (issue) {
        for (const char* c : {"BPOINT", "GPOINT", "NPOINT", "OGPOINT", "ONPOINT"})
            row->append({QString::fromLatin1(c), 0});
    } else {
        row->append({QStringLiteral("CANGB"), QStringLiteral("1")});
        row->append({QStringLiteral("CANDT"), today});
        row->append({QStringLiteral("CANNO"), LoginID});
    }
    row->append({QStringLiteral("VanFee"), posNo});
    return true;
}

// Stores the row under d.OrgSeq, or under the highest REGNO plus one when OrgSeq is 0: a highest
// of 41 gives 42, an empty table gives 1. The number is drawn inside the transaction of its insert
// and drawn again on each try. d.OrgSeq takes it only after the commit; when the tries run out,
// error holds the last store error.
bool WriteFdikCashRow(Db& db, CashState& d, const QString& kind, const FdikCashResult& r,
                      QString* error) {
    DbRow row;
    if (!FdikCashRow(d, kind, r, d.OrgSeq, &row, error)) return false;
    for (int attempt = 1; attempt <= kRegNoTries; ++attempt) {
        DbTransaction tx(db);
        if (!tx.active()) {
            *error = db.lastError();
            return false;
        }
        int regNo = d.OrgSeq;
        bool ok = true;
        if (regNo == 0)
            regNo =
                db.scalar(QStringLiteral("SELECT MAX(REGNO) FROM HCASHRECPAPPR"), {}, &ok).toInt() +
                1;
        // The row was built with d.OrgSeq, so each try has to put its own number in.
        for (auto& [column, value] : row)
            if (column == QStringLiteral("REGNO")) value = regNo;
        // Anything but exactly one inserted row counts as a failure, as does a failed commit or a
        // failed MAX query.
        if (ok && db.insert(QStringLiteral("HCASHRECPAPPR"), row) == 1 && tx.commit()) {
            d.OrgSeq = regNo;
            return true;
        }
        *error = db.lastError();
        // A drawn number another terminal took first is drawn again; a
        // given one only waits out a busy store.
        if (d.OrgSeq != 0 && !db.lastErrorBusy()) return false;
        WriteErrLog(QStringLiteral("HCASHRECPAPPR 저장 재시도 ") + QString::number(attempt));
        QThread::msleep(50);
    }
    return false;
}

// Lays the slip out as printer lines: set-up bytes, heading, shop, receipt, host messages, feed
// and cut. Texts pass through add, which encodes them to CP949; the set-up bytes and line feeds
// are appended raw.
PrintLines FdikCashSlip(const CashState& d, const QString& kind, const FdikCashResult& r) {
    PrintLines lines;
    const auto add = [&](const QString& text) {
        lines.append(QByteArray::fromStdString(cp949::encode(text)));
    };
    if (RecPrnType == 3) {
        // The literals are split where a hex digit follows: \x1CC or \x1B0 would be read as one
        // longer escape.
        lines.append(
            QByteArray("\x1C"
                       "C\x01",
                       3));
        lines.append(QByteArray("\x1B \x01", 3));
        lines.append(
            QByteArray("\x1B"
                       "0",
                       2));
    } else {
        lines.append(QByteArray("\x1B@", 2));
    }
    const QString rule = LineDash + QString(20, QLatin1Char('-'));
    const bool issue = isIssue(kind);
    add(rule);
    add(CenterText(!issue           ? QStringLiteral("현금결제취소")
                   : d.purpose == 2 ? QStringLiteral("현금(지출증빙)")
                                    : QStringLiteral("현금(소득공제)"),
                   QStringLiteral("ftNormal")));
    add(rule);
    add(QStringLiteral(" 가맹점이름 : ") + GmzName);
    add(QStringLiteral(" 대  표  자 : ") + Boss);
    add(QStringLiteral(" 사업자번호 : ") + regno);
    add(QStringLiteral(" 전화  번호 : ") + Tel);
    add(QStringLiteral(" ") + Addr1);
    add(QStringLiteral(" ") + Addr2);
    add(rule);
    add(QStringLiteral("     **현 금 영 수 증 SLIP** "));
    add(QStringLiteral("     ------------------------"));
    add(QStringLiteral("     판매 일시 : ") + r.at.toString(QStringLiteral("yy/MM/dd HH:mm:ss")));
    const QString id = CardNumberOf(d.Edit1);
    // Hides the ninth to the twelfth character: 1234567890123456 prints as 12345678****3456. An id
    // of 12 characters or fewer ends in the stars.
    add(QStringLiteral("     I  D 번호 : ") + id.left(8) + QStringLiteral("****") + id.mid(12, 4));
    const double amount = MoneyToFloat(d.Edit2);
    if (!issue) {
        add(QStringLiteral("     취소 금액 : ") + formatMoney(amount));
    } else {
        // The split is printed as d holds it and is not worked out here, so it must have been set
        // before.
        if (vatGB > 0) {
            add(QStringLiteral("     공급 가액 : ") + formatMoney(d.SupplyAmount));
            add(QStringLiteral("     부  가 세 : ") + formatMoney(d.VatAmount));
        }
        add(QStringLiteral("     결제 금액 : ") + formatMoney(amount));
    }
    add(QStringLiteral("     승인 일자 : ") + r.at.toString(QStringLiteral("yyyyMMdd")));
    add(QStringLiteral("     승인 번호 : ") + r.apprNo);
    add(rule);
    add(r.message);
    add(r.message2);
    for (int i = 0; i < RecBotCnt; ++i) lines.append(QByteArray("\n", 1));
    add(CutCommand);
    return lines;
}

// Runs the whole receipt: the journalled call, the checks of result, code and number, then the
// store row, the slip and the dialog's result. Every early return leaves modalResult as it was, so
// only a receipt with an approval number ends with mrOk.
void ProcessFdikCashReceipt(CashState& d, const QString& kind) {
    const bool issue = isIssue(kind);
    const FdikCall c =
        CallFdik(issue ? "FDIK_CashReceiptAuth" : "FDIK_CashReceiptCancel", FdikCashInputs(d, kind),
                 kCashOutputs, [&](JournalEntry* e) {
                     return JournalCashSent(d, issue ? kFdikCashIssueTrd : kFdikCashCancelTrd, e);
                 });
    if (!c.called) return;
    const QString code = c.text(2).trimmed();
    const QString message = c.text(6).trimmed();
    // There are two levels of failure: a nonzero result means the exchange itself failed, a code
    // other than "0000" that an answer came and was no approval. In both cases the box is shown
    // only when the journal function returns true.
    if (c.result != 0) {
        const QString failure = QStringLiteral("카드사와의 통신오류:") + QString::number(c.result) +
                                QStringLiteral(" : ") + code + QStringLiteral(" / ") + message;
        if (JournalCashFailed(c.entry, failure)) ShowMsgBox(failure, kMsgNotice);
        return;
    }
    if (code != QStringLiteral("0000")) {
        if (JournalCashRefused(c.entry, IsResultCode(cp949::encode(code), 4)))
            ShowMsgBox(QStringLiteral("오류:") + code + QStringLiteral(" / ") + message,
                       kMsgNotice);
        return;
    }
    FdikCashResult r;
    r.apprNo = c.text(3).trimmed();
    r.message = message;
    r.message2 = c.text(7).trimmed();
    r.at = qplatform::SystemClock::instance().now();
    // A success code without a number is reported as an unknown outcome; no row is written and no
    // slip printed.
    if (r.apprNo.isEmpty()) {
        ReportUnknownOutcome(c.entry.id, c.entry, kUnreadableNumber);
        return;
    }
    // Journalled before the store is tried, so the number is on record even when the row cannot be
    // saved.
    ApprovalJournal::instance().approved(c.entry.id, {{QStringLiteral("APPRNO"), r.apprNo}});
    d.lRegNo = r.apprNo;
    QString error;
    // The write comes first because it uses and sets d.OrgSeq, which ClearSaleCashReceipt resets
    // to 0.
    if (WriteFdikCashRow(StoreDb(), d, kind, r, &error)) {
        if (issue)
            MarkSaleCashReceipt(d, r);
        else
            ClearSaleCashReceipt(d);
        JournalSettled(c.entry, QStringLiteral("HCASHRECPAPPR"));
    } else {
        d.lMsg = MaskCardNumbersInText(error) + QLatin1Char('\r') +
                 QStringLiteral("오류로 저장하지못하였습니다");
        // The receipt exists at the VAN: the cashier is told before the
        // dialog closes, and the journal lets go only then.
        ShowMsgBox(d.lMsg + QLatin1Char('\r') + QStringLiteral("승인번호: ") + r.apprNo,
                   kMsgNotice);
        JournalSettled(c.entry, QStringLiteral("reported"));
    }
    // For a cancel this also replaces a save error in lMsg; the box above has shown that one
    // already.
    if (!issue) d.lMsg = QStringLiteral("취소되었습니다.");
    const PrintLines slip = FdikCashSlip(d, kind, r);
    // Printed after a failed save as well, since the receipt exists at the host either way.
    for (int i = 0; i < CashSlipCnt; ++i) printSlip(slip);
    d.lReg = r.apprNo;
    d.modalResult = mrOk;
}

// An empty printer brings back the real one, because printSlip tests for it.
void setFdikSlipPrinter(SlipPrinter printer) {
    routeServices().fdikSlipPrinter = std::move(printer);
}

}  // namespace payments::routes

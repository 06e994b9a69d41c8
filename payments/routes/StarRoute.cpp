/*
 * Sends card approvals, card cancels and cash receipts as fixed-width CP949 requests through one
 * StarTran call and sorts the replies by the result code in bytes 15-18. Approvals and cash
 * receipts open a journal entry before the call and report the outcome to it afterwards, so the
 * order of journal, exchange and record must stay. Cancels keep "not made" apart from "outcome
 * unknown" instead. The customer number of a cash receipt can come from StarPadSession, which
 * RunStarPad drives in a local event loop. The library, the pad factory and the pad runner are
 * looked up in routeServices() and can be replaced there.
 */
#include "payments/routes/StarRoute.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/VanRecord.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteCommon.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

// Size of both buffers of a call. The last byte of the request buffer stays NUL, so at most 1024
// request bytes go out.
constexpr std::size_t kRoom = 1025;

// The choice is made anew at each call, so a library set by setStarLibrary counts from the next
// exchange on.
OutsideLibrary& library() {
    static OutsideLibrary real(QStringLiteral("StarPos"));
    return routeServices().starLibrary ? *routeServices().starLibrary : real;
}

struct Exchange {
    // Without this flag a missing module would look like an exchange that returned 0 with an empty
    // reply, so callers test it before the result.
    bool called = false;
    int result = 0;
    std::string reply;
};

// StarTran(request, reply, pad port, "NO", "REAL").
Exchange starTran(const std::string& request, int port) {
    using Fn = int (*)(const char*, char*, int, const char*, const char*);
    Exchange x;
    if (!library().load()) {
        ShowMsgBox(QStringLiteral("STAR 모듈이 없습니다."), kMsgNotice);
        return x;
    }
    const auto fn = library().function<Fn>("StarTran");
    if (!fn) {
        ShowMsgBox(QStringLiteral("신용모듈오류"), kMsgNotice);
        return x;
    }
    // The replace swaps equal lengths, so the request buffer keeps its 1025 bytes: a 150-byte
    // request is followed by 875 NULs.
    std::string in(kRoom, '\0'), out(kRoom, '\0');
    in.replace(0, std::min(request.size(), kRoom - 1), request.substr(0, kRoom - 1));
    x.called = true;
    x.result = fn(in.data(), out.data(), port, "NO", "REAL");
    x.reply = qtext::boundedText(out.data(), out.size());
    return x;
}

void showFailure(int result) {
    const QString text = StarFailureText(result);
    if (!text.isEmpty()) ShowMsgBox(text, kMsgNotice);
}

// Picks between two reply layouts: the refusal text stands at 116 or at 203, the two messages
// start at 163 or at 252.
bool layout10(const ReplyReader& r) {
    return r.at(5, 2) == "10";
}

bool approved(const ReplyReader& r) {
    return r.at(15, 4) == "0000";
}

// Needs four digits other than 0000. "8001" is a refusal, while "80 1" or a reply shorter than 18
// bytes is neither approved nor refused.
bool refused(const ReplyReader& r) {
    return !approved(r) && IsResultCode(r.at(15, 4), 4);
}

// Failures the library reports before anything left: a request it would
// not take, no socket or connection, its encryption, a terminal not opened.
// Every other negative result is an exchange that may have reached the host.
bool notSent(int result) {
    // A code added here must be certain to come before sending: CancelSTAR reports these results
    // as not made and the other negative ones as unknown.
    switch (result) {
        case -1:
        case -26:
        case -27:
        case -31:
        case -32:
        case -33:
        case -34:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Some groups that share a text add the number, so -12 gives "EOT미수신에러-12". An unlisted result
// gives an empty text, for which showFailure opens no box.
QString StarFailureText(int result) {
    const QString code = QString::number(result);
    switch (result) {
        case -1:
            return QStringLiteral("POS전문요청오류");
        case -2:
            return QStringLiteral("VAN응답전문오류");
        case -10:
        case -11:
        case -12:
            return QStringLiteral("EOT미수신에러") + code;
        case -15:
        case -16:
        case -24:
        case -25:
            return QStringLiteral("통신오류") + code;
        case -17:
            return QStringLiteral("데이터수신오류");
        case -21:
            return QStringLiteral("데이터송신오류");
        case -22:
            return QStringLiteral("통신오류");
        case -23:
            return QStringLiteral("VAN타임아웃");
        case -26:
            return QStringLiteral("소켓생성오류");
        case -27:
            return QStringLiteral("소켓연결오류");
        case -31:
        case -32:
            return QStringLiteral("내부암호와오류");
        case -33:
        case -34:
            return QStringLiteral("단말개시요청후거래요망") + code;
        case -39:
            return QStringLiteral("기타오류");
        default:
            return {};
    }
}

// Timer2Timer passes in whatever is not above 0, so 0, -42 and -43 also end at the last text.
QString SvkNumberText(int result) {
    if (result == -48) return QStringLiteral("암호화키 갱신요망,재인증하세요");
    if (result >= -47 && result <= -44) return QStringLiteral("싸인패드 통신 실패");
    if (result == -41) return QStringLiteral("싸인패드 포트 열기실패");
    if (result == -40) return QStringLiteral("싸인패드 연결 포트번호 없음");
    return QStringLiteral("기타오류");
}

// The track is brought to exactly 37 bytes, so the fields behind it keep their places. 3 months
// and an amount of 50000 become "03" and "000000050000".
std::string StarApprovalRequest(const QString& track, int months, std::int64_t amount) {
    FieldWriter w;
    w.raw("020010")
        .raw(TermNO)
        .raw("0001")
        .raw("A")
        .left(track, 37)
        .zero(months, 2)
        .zero(amount, 12)
        .raw("000000000000")
        .raw("000000000000")
        .blanks(31);
    return w.bytes();
}

// Months and amount go in as stored, without padding, so another width would shift the fields
// behind them. With "000" in front, a nine-digit amount fills the 12 places the approval uses.
std::string StarCancelRequest(const CancelState& d) {
    FieldWriter w;
    w.raw("042010")
        .raw(TermNO)
        .raw("0001")
        .raw("A")
        .left(d.CancelTrack, 37)
        .raw(d.CancelMonths)
        .raw("000")
        .raw(d.CancelAmount)
        .left(d.CancelApprNo, 12)
        .raw(d.CancelApprDate.left(8))
        .blanks(18);
    return w.bytes();
}

std::string StarCashRequest(const CashState& d, const QString& kind, const QTime& now) {
    QString customer = d.Edit1;
    // Kind 10 goes out with "A" and a '=' in the customer field, added only when the text has
    // none. ReadPinSTAR sets kind 13, so a number from the pad goes out with "@" and unchanged.
    if (d.idKind == 10 && !customer.contains(QLatin1Char('='))) customer += QLatin1Char('=');
    FieldWriter w;
    w.raw(kind == QStringLiteral("1") ? "020040" : "042040")
        .left(CashTermNO, 8)
        .raw(now.toString(QStringLiteral("HHmm")))
        .raw(d.idKind == 10 ? "A" : "@")
        .left(customer, 37)
        .raw(d.purpose == 2 ? "2" : "1")
        .zero(RoundHalfEven(MoneyToFloat(d.Edit2)), 12)
        .zero(d.ServiceAmount, 12)
        .zero(d.VatAmount, 12);
    return w.bytes();
}

void ApproveStar(CardState& d, const QString& track, int months, std::int64_t amount) {
    const std::string request = StarApprovalRequest(track, months, amount);
    JournalEntry e;
    // Nothing is sent unless the journal has taken the entry first.
    if (!JournalCardSent(d, QStringLiteral("020010"), track, amount, &e)) return;
    const Exchange x = starTran(request, SignPadNO);
    if (!x.called) {
        JournalSettled(e, QStringLiteral("not sent"));
        return;
    }
    if (x.result < 0) {
        JournalSettled(e, QStringLiteral("failed ") + QString::number(x.result));
        showFailure(x.result);
        return;
    }
    const ReplyReader r(x.reply);
    if (!approved(r)) {
        JournalSettled(e, QStringLiteral("declined"));
        ShowMsgBox(
            QStringLiteral("오류 : ") + (layout10(r) ? r.trimmed(116, 48) : r.trimmed(203, 48)),
            kMsgNotice);
        return;
    }
    // Approved, but without a number to record: the outcome is reported as unknown and no payment
    // is listed.
    if (r.trimmed(50, 12).isEmpty()) {
        ReportUnknownOutcome(e.id, e, kUnreadableNumber);
        return;
    }
    // MapStarReply reads both: the track fills TRKDATA and the id names the journal entry that
    // takes the approval.
    d.trackHint = track;
    d.journalId = e.id;
    // The count is compared after the mapping, so an approval that was not listed is noticed even
    // when no error text came back.
    const auto listed = d.approvals.size();
    const QString error = RecordStepError([&] { MapStarReply(d, x.reply); });
    if (!error.isEmpty()) ShowMsgBox(kRecordFailure + error, kMsgNotice);
    // Not listed: nothing the sale can take now; the journal keeps the
    // approval for the next start.
    if (d.approvals.size() == listed) return;
    d.lMsg = QStringLiteral("승인처리 완료");
    CompleteApproval(d, x.result, RequestLogText(request));
}

// Approval data comes from the reply, but months and total are read from the dialog's Edit5 and
// Edit2, which must still hold the values of the request.
void MapStarReply(CardState& d, const std::string& reply) {
    const ReplyReader r(reply);
    const bool ten = layout10(r);
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.SERINO = r.text(19, 4);
    v.SALEDATE = r.text(35, 14);
    v.CUSTNO = r.text(35, 8);
    v.PASSNO = r.text(50, 12);
    v.SNDCOD = r.text(62, 3);
    v.CRDKND = r.text(65, 16);
    v.RCVCOD = r.text(83, 2);
    v.RCVNAM = r.trimmed(85, 16);
    v.SHOPNO = r.text(101, 15);
    v.MESSAGE1 = ten ? r.text(163, 32) : r.text(252, 32);
    v.MESSAGE2 = ten ? r.text(195, 32) : r.text(284, 32);
    v.NOTICE = r.text(227, 32);
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    d.ReplySerial = v.SERINO;
    d.ReplySaleDate = v.SALEDATE;
    d.ReplyShopNo = v.SHOPNO;
    // The journal gets the approval before the record is saved, so a failure in SaveVanRecord does
    // not lose it. The id alone identifies the entry here.
    if (!d.journalId.isEmpty()) {
        JournalEntry e;
        e.id = d.journalId;
        JournalCardApproved(d, e, v);
    }
    SaveVanRecord(d, v, kRecordFailure);
}

// True only for result code 0000. A failure before sending or a readable refusal ends as not made;
// a lost exchange or an unreadable reply ends as unknown, because the host may have cancelled.
bool CancelSTAR(CancelState& d) {
    const Exchange x = starTran(StarCancelRequest(d), SignPadNO);
    if (!x.called) return false;
    CancelSending(d);
    if (x.result < 0) {
        if (!notSent(x.result)) return CancelOutcomeUnknown(d, StarFailureText(x.result));
        showFailure(x.result);
        return CancelNotMade(d);
    }
    const ReplyReader r(x.reply);
    if (approved(r)) return true;
    if (!refused(r)) return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
    ShowMsgBox(QStringLiteral("오류 : ") + r.text(116, 48), kMsgNotice);
    return CancelNotMade(d);
}

bool ReadPinSTAR(CashState& d, bool cancel) {
    (void)cancel;
    const SvkPadFactory& factory = routeServices().svkPadFactory;
    StarPadSession pad(factory ? factory() : std::make_unique<qplatform::SvkPadStandIn>());
    pad.NumberMode = true;
    // Edit1 and idKind change only after mrOk, so a cancelled entry leaves the dialog as it was.
    if (RunStarPad(pad) != mrOk) return false;
    d.Edit1 = pad.PadNumber;
    d.idKind = 13;
    return true;
}

void StarCashStep(CashState& d, const QString& kind) {
    const std::string request =
        StarCashRequest(d, kind, qplatform::SystemClock::instance().now().time());
    // RequestText is the decoded copy; the CP949 bytes themselves are what is sent.
    d.RequestText = cp949::decode(request);
    SendStarCashReceipt(d, request, kind);
}

void SendStarCashReceipt(CashState& d, const std::string& request, const QString& kind) {
    JournalEntry e;
    // The first six bytes, "020040" or "042040", tell the journal whether this is an issue or a
    // cancel.
    if (!JournalCashSent(d, QString::fromStdString(request.substr(0, 6)), &e)) return;
    const Exchange x = starTran(request, 0);
    if (!x.called) {
        JournalSettled(e, QStringLiteral("not sent"));
        return;
    }
    if (x.result < 0) {
        const QString failure = QStringLiteral("카드사와의 통신오류");
        // The last argument is true when the request may have reached the host: -27 (no
        // connection) gives false, -23 (timeout) gives true. The helper's answer decides whether
        // the plain failure notice is shown.
        if (JournalCashFailed(e, failure, x.result, !notSent(x.result)))
            ShowMsgBox(failure, kMsgNotice);
        return;
    }
    const ReplyReader r(x.reply);
    if (!approved(r)) {
        if (JournalCashRefused(e, refused(r)))
            ShowMsgBox(QStringLiteral("오류 : ") + r.trimmed(62, 48), kMsgNotice);
        return;
    }
    d.lRegNo = r.trimmed(50, 12);
    // The number is journaled before the receipt is recorded, so it survives an error in
    // ParseStarCashReply.
    ApprovalJournal::instance().approved(e.id, {{QStringLiteral("APPRNO"), d.lRegNo}});
    d.journalId = e.id;
    ParseStarCashReply(d, x.reply, kind);
}

// The number is read from bytes 50-61, the other two values from bytes 35-42 and 44-49; byte 43
// between them is skipped.
void ParseStarCashReply(CashState& d, const std::string& reply, const QString& kind) {
    const ReplyReader r(reply);
    RecordCashReceiptResult(d, QStringLiteral("STAR"), r.trimmed(50, 12), r.trimmed(35, 8),
                            r.trimmed(44, 6), QString(), QString(), QString(), QString(), kind);
}

StarPadSession::StarPadSession(std::unique_ptr<qplatform::SvkPadControl> control, QObject* parent)
    : QObject(parent), m_svk(std::move(control)) {
    // Single shot: one FormShow leads to one number entry, half a second later.
    m_timer2.setSingleShot(true);
    m_timer2.setInterval(500);
    connect(&m_timer2, &QTimer::timeout, this, &StarPadSession::Timer2Timer);
}

void StarPadSession::FormShow() {
    m_timer2.start();
}

void StarPadSession::Timer2Timer() {
    m_timer2.stop();
    QString number;
    const int r = m_svk->enterNumber(0, SignPadNO, 60, &number);
    if (r > 0) {
        PadNumber = number;
        close(mrOk);
        return;
    }
    // The session stays open after a failed entry and the timer is not restarted, so
    // RbButton2Click or another FormShow has to follow.
    ShowMsgBox(SvkNumberText(r), kMsgNotice);
}

void StarPadSession::RbButton2Click() {
    // Pending events run first. If one of them closes the session with mrOk, that result stands
    // and the cancel below has no effect.
    QCoreApplication::processEvents();
    close(mrCancel);
}

void StarPadSession::close(int result) {
    // The first result wins, so closed is emitted once per session.
    if (modalResult != mrNone) return;
    m_timer2.stop();
    modalResult = result;
    emit closed(result);
}

void setStarPadRunner(StarPadRunner runner) {
    routeServices().starPadRunner = std::move(runner);
}

int RunStarPad(StarPadSession& session) {
    // The check for the installed control applies only while no factory is set; a replaced pad
    // needs no module.
    if (!routeServices().svkPadFactory &&
        !PadControlThere(QStringLiteral("SvkSignPad"),
                         QStringLiteral("STAR 서명패드 모듈이 없습니다.")))
        return mrCancel;
    if (routeServices().starPadRunner) return routeServices().starPadRunner(session);
    QEventLoop loop;
    QObject::connect(&session, &StarPadSession::closed, &loop, [&loop] { loop.quit(); });
    session.FormShow();
    // A quit sent before exec would be lost and the loop would never end, so an already closed
    // session must not enter it.
    if (session.modalResult == mrNone) loop.exec();
    return session.modalResult;
}

void setSvkPadFactory(SvkPadFactory factory) {
    routeServices().svkPadFactory = std::move(factory);
}

void setStarLibrary(OutsideLibrary* library) {
    // The pointer is not owned and must outlive its use here; null brings back the StarPos
    // library.
    routeServices().starLibrary = library;
}

}  // namespace payments::routes

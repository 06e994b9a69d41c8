/*
 * Approves and cancels card payments through the FDIK client library, with a signature from the
 * FDIK pad; it also reads a customer number from the pad and fetches the library's rule files.
 * ApproveFDIK and CancelFDIK follow one path: captureSignature fills an FdikPadInputs, an input
 * builder puts it into the argument list, CallFdik makes the call, and the outputs are read by
 * their 1-based number. A result other than 0 leaves the outcome unknown, while a readable code
 * other than "0000" is a refusal. Client and pad are separate libraries, both replaceable through
 * setFdikLibraries.
 */
#include "payments/routes/FdikRoute.h"

#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <array>
#include <utility>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CardCancel.h"
#include "payments/JournalRecovery.h"
#include "payments/Links.h"
#include "payments/VanRecord.h"
#include "payments/routes/FdikCalls.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/RouteCommon.h"
#include "payments/routes/RouteJournal.h"
#include "payments/routes/RouteServices.h"
#include "payments/routes/VanFields.h"
#include "platform/SystemClock.h"
#include "text/Fields.h"

namespace payments::routes {
namespace {

const char kProgramId[] = "DROVEK.CO";
const char kMode[] = "__REAL__";
// Buffer sizes of the 21 outputs, closing NUL included, in the order of the export's arguments;
// approval and cancel share them. CallFdik picks the call's shape by their count.
constexpr std::array<std::size_t, 21> kCardOutputs = {11, 11, 21, 11, 21, 11, 11, 41, 41, 11, 11,
                                                      11, 11, 11, 31, 11, 21, 11, 11, 11, 121};

OutsideLibrary& padLibrary() {
    static OutsideLibrary real(QStringLiteral("POS4SignPAD_Ctl"));
    return routeServices().fdikPad ? *routeServices().fdikPad : real;
}

std::string cp(const QString& text) {
    return cp949::encode(text);
}

std::string digits(std::int64_t value) {
    return std::to_string(value);
}

// The first n characters of an output, trimmed. The host counts them in
// CP949 bytes; the cut never leaves half a two-byte character.
QString firstOf(const FdikCall& c, int output, std::size_t n) {
    return cp949::decode(qtext::trim(qtext::cutBytes(c.bytes(output), n)));
}

template <typename Fn>
Fn padFunction(const char* name) {
    return padLibrary().function<Fn>(name);
}

bool padPresent() {
    if (padLibrary().load()) return true;
    ShowMsgBox(QStringLiteral("FDIK 서명패드 모듈이 없습니다."), kMsgNotice);
    return false;
}

// The signature on the FDIK pad, run only when a pad is set up. False when
// the transaction stops (the cashier was told or declined to go on).
bool captureSignature(QString& lMsg, const QString& track, std::int64_t amount, bool cancel,
                      FdikPadInputs* pad) {
    // Without a pad the transaction goes on and pad keeps its initial values.
    if (SignPadNO <= 0) return true;
    if (!padPresent()) return false;
    using ViewFn = void (*)(int);
    using DisplayFn = void (*)(int, int, int);
    using ServiceFn = int (*)(const char*, const char*, const char*, const char*, const char*,
                              const char*, const char*);
    using InfoFn = int (*)(char*, char*, char*, char*, char*);
    using SignDataFn = int (*)(char*, char*, char*, char*);
    const auto view = padFunction<ViewFn>("FD_SignViewOption");
    const auto display = padFunction<DisplayFn>("FD_DisplayOption");
    const auto service = padFunction<ServiceFn>("FD_SignPADService");
    const auto info = padFunction<InfoFn>("FD_GetSignPADInfoData");
    const auto signData = padFunction<SignDataFn>("FD_GetSignData");
    // All five exports are resolved before the first is called, so an incomplete library stops
    // here with the pad untouched.
    if (!view || !display || !service || !info || !signData) {
        ShowMsgBox(QStringLiteral("서명패드모듈오류"), kMsgNotice);
        return false;
    }
    std::string path(256, '\0'), data(4097, '\0'), length(11, '\0'), text(33, '\0');
    view(2);
    QString seq;
    const int seqResult = ReadFdikSequence(&seq);
    if (seqResult < 0) {
        ShowMsgBox(QStringLiteral("신용 거래일련번호 읽기오류") + QString::number(seqResult),
                   kMsgNotice);
        return false;
    }
    const QString amountText = formatMoney(amount);
    // For an approval that prints signatures the path buffer goes in with the program's own bitmap
    // path, cut to 255 bytes to keep the closing NUL; otherwise it goes in empty. FD_GetSignData
    // gets this same buffer, and the picture's path is read back from it afterwards.
    if (!cancel && useSignPrint && SignPadUse) {
        const std::string own = (AppPath + QLatin1String(kSignBitmap)).toLocal8Bit().toStdString();
        path.replace(0, std::min(own.size(), path.size() - 1), own.substr(0, path.size() - 1));
    }
    display(0, 0, 0);
    const QString prompt =
        cancel ? QStringLiteral("[취소]서명하세요") : QStringLiteral("서명하세요");
    // The temporaries behind these c_str() pointers live until the end of the full expression, so
    // they outlast the call.
    int last =
        service(cp(TermNO).c_str(), cp(CardNumberOf(track)).c_str(), cp(seq.trimmed()).c_str(),
                cp(prompt).c_str(), cp(amountText).c_str(), "", "");
    // last is overwritten by each pad call in turn, so the check at the end sees the step that
    // ended the capture: 1 from the service leads to the info call, 0 from that to the signature
    // data.
    if (last == 1) {
        std::array<std::string, 5> infos;
        for (std::string& s : infos) s.assign(11, '\0');
        last = info(infos[0].data(), infos[1].data(), infos[2].data(), infos[3].data(),
                    infos[4].data());
        if (last == 0) {
            last = signData(path.data(), data.data(), length.data(), text.data());
            if (last == -1000) lMsg = QStringLiteral("ATL/COM에러");
            if (last == -1) lMsg = QStringLiteral("설치불량");
            // A negative result ends an approval here; a cancel goes on and reaches the question
            // below.
            if (!cancel && last < 0) return false;
            pad->padInfo = qtext::boundedText(infos[4].data(), infos[4].size());
            pad->signData = qtext::boundedText(data.data(), data.size());
            pad->signText = qtext::boundedText(text.data(), text.size());
            const QString picture = QString::fromLocal8Bit(
                QByteArray::fromStdString(qtext::boundedText(path.data(), path.size())));
            const QString own = AppPath + QLatin1String(kSignBitmap);
            // The picture the slip prints; a failed move leaves the old one.
            if (!cancel && !picture.isEmpty() && picture != own) {
                QFile::remove(own);
                QFile::rename(picture, own);
            }
        }
    } else {
        lMsg = FdikSignText(last);
    }
    // Only mrOK lets the transaction go on after a pad error. An approval then goes out without
    // signature data, because its pad fields are filled only behind the check for a negative
    // result.
    if (last < 0) {
        const QString answer =
            ShowMsgBox(lMsg + QStringLiteral(" : 다음 서명패드 오류입니다.") + QLatin1Char('\r') +
                           QStringLiteral("서명없이 승인처리하시겠습니까?"),
                       kMsgQuestion);
        if (answer != QStringLiteral("mrOK")) return false;
    }
    return true;
}

// The failure notice of a card call that did not take place.
QString exchangeFailure(const FdikCall& c) {
    // Only for -1000 are outputs 2, 8 and 6 put into the text; other results show just their
    // number.
    if (c.result == -1000)
        return QStringLiteral("카드사와의 통신오류...") + c.text(2) + QLatin1Char('/') + c.text(8) +
               QStringLiteral("/DDC Flag:") + c.text(6);
    return QStringLiteral("카드사와의 통신오류:") + QString::number(c.result);
}

}  // namespace

// The real library object is built once, on first use; a replacement is looked up on each call, so
// it can be set later.
OutsideLibrary& FdikClient() {
    static OutsideLibrary real(QStringLiteral("fdikpos43"));
    return routeServices().fdikClient ? *routeServices().fdikClient : real;
}

// Output numbers start at 1. A number outside the outputs gives an empty text, which also covers a
// call that never took place.
std::string FdikCall::bytes(int output) const {
    if (output < 1 || static_cast<std::size_t>(output) > outputs.size()) return {};
    const std::string& b = outputs[static_cast<std::size_t>(output - 1)];
    return qtext::boundedText(b.data(), b.size());
}

QString FdikCall::text(int output) const {
    return cp949::decode(bytes(output));
}

// Returns -1 with seq untouched when the export is missing, so seq counts only if the result is
// not negative. The buffer takes ten characters and a NUL.
int ReadFdikSequence(QString* seq) {
    using Fn = int (*)(char*);
    const auto fn = FdikClient().function<Fn>("FDIK_ReadTranSequenceNumber");
    if (!fn) return -1;
    std::string buffer(11, '\0');
    const int r = fn(buffer.data());
    *seq = cp949::decode(qtext::boundedText(buffer.data(), buffer.size()));
    return r;
}

// Texts for the results of FD_SignPADService only. The same numbers mean other things elsewhere:
// -1 from FD_GetSignData has its own text in captureSignature.
QString FdikSignText(int code) {
    switch (code) {
        case -1:
            return QStringLiteral("통신가능포트가 없음");
        case -2:
            return QStringLiteral("패드데이터설정실패");
        case -3:
            return QStringLiteral("패드통신시작실패");
        case -4:
            return QStringLiteral("밴코드오류");
        case -5:
            return QStringLiteral("싸인패드알수없는오류");
        case -6:
            return QStringLiteral("입력요청실패");
        case -7:
            return QStringLiteral("입력요청전문생성실패");
        case -8:
            return QStringLiteral("입력가능상태가아님");
        case -9:
            return QStringLiteral("종료버튼눌림");
        case -10:
            return QStringLiteral("싸인데이타가없이종료");
        case -11:
            return QStringLiteral("LRC오류");
        case -14:
            return QStringLiteral("초기화오류");
        case -15:
            return QStringLiteral("초기화재시도오류");
        case -16:
            return QStringLiteral("통신오류");
        case -17:
            return QStringLiteral("싸인입력시간초과");
        case -18:
            return QStringLiteral("수신제한시간초과");
        default:
            return QStringLiteral("오류:") + QString::number(code);
    }
}

// Texts for the results of FD_PinPADService. A code without a text, such as -19, comes back as the
// bare number, where FdikSignText puts a word before it.
QString FdikPinText(int code) {
    switch (code) {
        case -1:
            return QStringLiteral("통신 가능한 시리얼 포트 없음");
        case -2:
            return QStringLiteral("핀패드 초기화 요청 송신 실패");
        case -3:
            return QStringLiteral("핀패드 종료 요청 송신 실패");
        case -4:
            return QStringLiteral("핀패드 버전 요청 송신 실패");
        case -5:
            return QStringLiteral("핀패드 화면표시 요청 송신 실패");
        case -6:
            return QStringLiteral("핀패드 TPK 설정 요청 송신 실패");
        case -7:
            return QStringLiteral("핀패드 핀요청 송신 실패(비암호화)");
        case -8:
            return QStringLiteral("핀패드 핀요청 송신 실패(암호화, DES, ACN 있음)");
        case -9:
            return QStringLiteral("핀패드 핀요청 송신 실패(암호화, DES, ACN 없음)");
        case -10:
            return QStringLiteral("핀패드 핀요청 송신 실패(암호화, SEED)");
        case -11:
            return QStringLiteral("핀패드 핀입력 취소 요청 송신 실패");
        case -12:
            return QStringLiteral("핀패드 초기화 요청 응답 수신 실패");
        case -13:
            return QStringLiteral("핀패드 버전 요청 응답 수신 실패");
        case -14:
            return QStringLiteral("핀패드 화면 설정 응답 수신 실패");
        case -15:
            return QStringLiteral("핀패드 TPK 설정 응답 수신 실패");
        case -16:
            return QStringLiteral("핀패드 핀요청 응답 수신 실패");
        case -17:
            return QStringLiteral("화면으로부터 사용자 취소 발생함");
        case -18:
            return QStringLiteral("TPK 크기 오류");
        case -21:
            return QStringLiteral("핀패드 Tamper Free(핀패드 장비 교체 요망)");
        case -22:
            return QStringLiteral("숫자키가 아닌 키가 눌림");
        case -23:
            return QStringLiteral("핀패드 핀 입력시 알 수 없는 에러 발생");
        case -31:
            return QStringLiteral("핀패드 초기화 응답 수신 실패");
        case -32:
            return QStringLiteral("핀패드 초기화 응답 LRC 에러 발생");
        case -33:
            return QStringLiteral("핀패드 초기화 응답시 알수없는 에러 발생");
        case -41:
            return QStringLiteral("핀패드 화면표시 응답 수신 실패");
        case -42:
            return QStringLiteral("핀패드 화면표시 응답시 LRC 에러 발생");
        case -43:
            return QStringLiteral("핀패드 화면표시 응답시 알수없는 에러 발생");
        case -51:
            return QStringLiteral("핀패드 TPK 설정 응답 수신 실패");
        case -52:
            return QStringLiteral("핀패드 TPK 설정 응답시 LRC 에러 발생");
        case -53:
            return QStringLiteral("핀패드 TPK 설정 응답시 알수없는 에러 발생");
        case -61:
            return QStringLiteral("핀패드 버전 응답시 버전 틀림");
        case -62:
            return QStringLiteral("핀패드 버전 응답이 아님");
        case -63:
            return QStringLiteral("핀패드 버전 응답시 LRC 에러 발생");
        default:
            return QString::number(code);
    }
}

// The 15 arguments in the order of the export. Adding or dropping one changes the count and
// CallFdik then refuses the call, while two swapped ones go unnoticed. The track goes as a 37-byte
// field and the months as two digits, so 3 becomes 03.
std::vector<std::string> FdikApprovalInputs(const QString& track, int months, std::int64_t amount,
                                            std::int64_t service, std::int64_t vat,
                                            const FdikPadInputs& pad) {
    return {cp(TermNO),
            "",
            kProgramId,
            kMode,
            qtext::leftField(cp(track), 37),
            "S",
            qtext::zeroField(months, 2),
            digits(amount),
            digits(service),
            digits(vat),
            "",
            "S",
            pad.padInfo,
            pad.signText,
            pad.signData};
}

// The 18 arguments of the cancel, again in the order of the export. The amount loses any fraction
// in the cast, and only the first six characters of the approval date are sent.
std::vector<std::string> FdikCancelInputs(const CancelState& d, const FdikPadInputs& pad) {
    return {cp(TermNO),
            "",
            kProgramId,
            kMode,
            "0",
            cp(d.CancelTrack),
            "S",
            cp(d.CancelMonths),
            digits(static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount))),
            "0",
            "0",
            cp(d.CancelApprNo.trimmed()),
            cp(d.CancelApprDate.left(6)),
            "",
            "",
            pad.padInfo,
            pad.signText,
            pad.signData};
}

// A cancel has one argument more, a "0" behind the mode, which makes 11 instead of 10 and so picks
// the other call shape. The amount is sent without its commas: 12,000 goes as 12000.
std::vector<std::string> FdikCashInputs(const CashState& d, const QString& kind) {
    std::vector<std::string> in = {cp(CashTermNO), "", kProgramId, kMode};
    if (kind != QStringLiteral("1")) in.emplace_back("0");
    QString amount = d.Edit2;
    amount.remove(QLatin1Char(','));
    in.insert(in.end(), {cp(d.Edit1), d.idKind == 10 ? "S" : "K", d.purpose == 1 ? "00" : "01",
                         cp(amount), digits(d.ServiceAmount), digits(d.VatAmount)});
    return in;
}

// Takes a card approval from the signature to the finished dialog. A signature that stops the
// transaction leaves no journal entry, because CallFdik makes the entry just before the call.
// After the call each outcome deals with that entry: unknown, declined or approved.
void ApproveFDIK(CardState& d, const QString& track, int months, std::int64_t amount) {
    // Taken before the signature, so SALEDATE tells when the approval was started and not when it
    // was answered.
    const QDateTime started = qplatform::SystemClock::instance().now();
    FdikPadInputs pad;
    if (!captureSignature(d.lMsg, track, amount, false, &pad)) return;
    const FdikCall c =
        CallFdik("FDIK_CreditAuth_Simple",
                 FdikApprovalInputs(track, months, amount, d.ServiceAmount, d.VatAmount, pad),
                 {kCardOutputs.begin(), kCardOutputs.end()}, [&](JournalEntry* e) {
                     return JournalCardSent(d, QStringLiteral("FDIK승인"), track, amount, e);
                 });
    if (!c.called) return;
    // The host may have been reached although the call failed, so the entry is not closed as
    // declined.
    if (c.result != 0) {
        JournalUnknownShown(c.entry, exchangeFailure(c));
        return;
    }
    if (c.text(2) != QStringLiteral("0000")) {
        JournalSettled(c.entry, QStringLiteral("declined"));
        ShowMsgBox(QStringLiteral("오류 : ") + c.text(8), kMsgNotice);
        return;
    }
    VanRecordValues v;
    v.PASSNO = firstOf(c, 3, 12);
    if (v.PASSNO.isEmpty()) {
        // Neither recorded nor cancellable without its number.
        ReportUnknownOutcome(c.entry.id, c.entry, kUnreadableNumber);
        return;
    }
    v.TRS = QStringLiteral("CB");
    v.TERMNO = TermNO;
    v.CUSTNO = QStringLiteral("20") + c.text(4).trimmed();
    v.SHOPNO = firstOf(c, 5, 15);
    // Trimmed before the cut, unlike firstOf: with two leading blanks and twelve digits behind
    // them all twelve are kept here, where firstOf would keep ten.
    v.SERINO = cp949::decode(qtext::cutBytes(qtext::trim(c.bytes(7)), 12));
    v.STATUS = QStringLiteral("0");
    v.SALEDATE = started.toString(QStringLiteral("yyMMddHHmmss"));
    v.MESSAGE1 = firstOf(c, 8, 32);
    v.CRDKND = firstOf(c, 9, 32);
    v.SNDCOD = firstOf(c, 10, 2);
    v.RCVCOD = firstOf(c, 12, 2);
    v.RCVNAM = firstOf(c, 13, 8);
    v.NOTICE = firstOf(c, 15, 18);
    v.USERINFO = LoginID;
    v.FILLER = SaleDate;
    d.trackHint = track;
    v.TRKDATA = d.trackHint.leftJustified(37, QLatin1Char(' '));
    // Months and amount come from the dialog's fields and not from the arguments, so both have to
    // say the same or the record differs from what was sent.
    v.MONTHDIV = MonthsField(d.Edit5);
    v.TOTAMOUNT = Digits9(static_cast<std::int64_t>(MoneyToFloat(d.Edit2)));
    v.SRVAMOUNT = QStringLiteral("000000000");
    d.ReplyShopNo = v.SHOPNO;
    d.ReplySerial = v.SERINO;
    d.ReplySaleDate = v.SALEDATE;
    // The approval and its values reach the journal before the record is saved, so a failed save
    // does not lose them.
    JournalCardApproved(d, c.entry, v);
    SaveVanRecord(d, v);
    d.lMsg = QStringLiteral("승인처리 완료");
    CompleteApproval(d, c.result, QString());
}

// A "0000" returns true; an unknown outcome or a refusal returns what CancelOutcomeUnknown or
// CancelNotMade decides. A stopped signature or a missing library returns false with nothing sent.
bool CancelFDIK(CancelState& d) {
    FdikPadInputs pad;
    if (!captureSignature(d.lMsg, d.CancelTrack,
                          static_cast<std::int64_t>(MoneyToFloat(d.CancelAmount)), true, &pad))
        return false;
    // The empty callback means that CallFdik makes no journal entry for a cancel, so c.entry must
    // not be used below.
    const FdikCall c = CallFdik("FDIK_CreditCancel_Simple", FdikCancelInputs(d, pad),
                                {kCardOutputs.begin(), kCardOutputs.end()}, {});
    if (!c.called) return false;
    CancelSending(d);
    // As with an approval, a call that did not end in an exchange may have
    // reached the host.
    if (c.result != 0) return CancelOutcomeUnknown(d, exchangeFailure(c));
    if (c.text(2) == QStringLiteral("0000")) return true;
    // Only a readable result code counts as a refusal; a garbled one does not tell whether the
    // cancel was made.
    if (!IsResultCode(c.bytes(2), 4)) return CancelOutcomeUnknown(d, kCancelReplyUnreadable);
    ShowMsgBox(QStringLiteral("오류 : ") + c.text(2) + QLatin1Char('/') + c.text(8), kMsgNotice);
    return CancelNotMade(d);
}

// Lets the customer enter a number on the pad and returns true on every path, so success shows
// only in Edit1 and idKind.
bool ReadPinFDIK(CashState& d, bool cancel) {
    (void)cancel;
    // Whatever happens here, the dialog's own checks decide on an empty number.
    if (!padPresent()) return true;
    using ServiceFn = int (*)(const char*, const char*, const char*, const char*, const char*);
    using PinFn = int (*)(char*, char*);
    const auto service = padFunction<ServiceFn>("FD_PinPADService");
    const auto pin = padFunction<PinFn>("FD_GetPinData");
    if (!service || !pin) {
        ShowMsgBox(QStringLiteral("서명패드모듈오류"), kMsgNotice);
        return true;
    }
    std::string number(21, '\0'), second(21, '\0');
    const int r =
        service("2", "0", "", cp(d.Edit2).c_str(), cp(QStringLiteral("주민/전화번호입력")).c_str());
    if (r != 0) {
        d.lMsg = FdikPinText(r);
        return true;
    }
    const int g = pin(number.data(), second.data());
    if (g == -1000) d.lMsg = QStringLiteral("ATL/COM에러");
    if (g == -1) d.lMsg = QStringLiteral("설치불량");
    // Only 0 changes the dialog's number. idKind 13 goes with it, and FdikCashInputs then sends
    // "K".
    if (g == 0) {
        d.Edit1 = cp949::decode(qtext::boundedText(number.data(), number.size())).trimmed();
        d.idKind = 13;
    }
    return true;
}

// Unpacks into a QSaveFile, which writes to a temporary file and replaces the target only on
// commit, so an unpack that fails midway leaves no half-written target.
bool GunzipFile(const QString& gz, const QString& target) {
    gzFile in = gzopen(QFile::encodeName(gz).constData(), "rb");
    if (!in) return false;
    // zlib passes data that is not gzip through unchanged: such a file is damage.
    if (gzdirect(in) == 1) {
        gzclose(in);
        return false;
    }
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    char buf[8192];
    int n = 0;
    while (ok && (n = gzread(in, buf, sizeof buf)) > 0) ok = out.write(buf, n) == n;
    // The loop also ends when gzread returns -1 for an error; only 0 is the end of the data.
    ok = ok && n == 0;
    gzclose(in);
    return ok && out.commit();
}

// Returns 0 or a negative number: a positive library error is negated, so 5 comes back as -5, and
// -99 stands for a missing library or export.
int DownloadRulesFDIK(QString* message) {
    using Fn = int (*)(const char*, const char*, const char*);
    const auto fn =
        FdikClient().load() ? FdikClient().function<Fn>("FDIK_QZLRuleDownload") : nullptr;
    if (!fn) {
        *message = QStringLiteral("FDIK 모듈이 없습니다.");
        return -99;
    }
    const int r = fn("001", cp(TermNO).c_str(), AppPath.toLocal8Bit().constData());
    if (r != 0) {
        *message = QStringLiteral("다운로드실패:") + QString::number(r);
        return r < 0 ? r : -r;
    }
    WriteErrLog(QStringLiteral("다운로드성공"));
    const QDir dir(AppPath);
    // Takes every .gz file in the program folder, also one left from before. chopped(3) drops the
    // ending, so rules.dat.gz unpacks to rules.dat. The old target is removed first, so a failed
    // unpack leaves no file rather than the old one; it is logged and does not change the result
    // 0.
    for (const QString& name : dir.entryList({QStringLiteral("*.gz")}, QDir::Files)) {
        const QString target = dir.filePath(name.chopped(3));
        QFile::remove(target);
        if (!GunzipFile(dir.filePath(name), target))
            WriteErrLog(QStringLiteral("압축해제실패:") + name);
    }
    *message = QStringLiteral("압축해제성공");
    return 0;
}

// The pointers are kept as they are, so the objects must outlive their use here; null selects the
// real library again.
void setFdikLibraries(OutsideLibrary* client, OutsideLibrary* pad) {
    routeServices().fdikClient = client;
    routeServices().fdikPad = pad;
}

}  // namespace payments::routes

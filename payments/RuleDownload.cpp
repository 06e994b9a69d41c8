/*
 * Fetches the campaign rule files for the VAN in use, loads them into the rule engine and turns
 * the status codes of both steps into texts. DownloadRules picks one route by VanGB and returns
 * right after it, and LoadRuleEngine then hands the engine its settings and the program folder. On
 * the KSNET route the load is passed in as a callback instead. Both steps depend on the session
 * globals, above all AppPath, regno and TermNO, being set beforehand.
 */
#include "payments/RuleDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/Links.h"
#include "payments/routes/FdikRoute.h"
#include "payments/routes/KisRoute.h"
#include "payments/routes/KsnetRoute.h"

namespace payments {
// Every status from 0 up counts as success and is appended to the text, so 0 gives "다운로드성공0". A
// negative one without its own text, such as -3, gives "기타오류-3".
QString RuleStatusText(int status) {
    switch (status) {
        case -1:
            return QStringLiteral("승인 요구 에러");
        case -2:
            return QStringLiteral("타임아웃");
        case -4:
            return QStringLiteral("다운로드후 거래요망");
        case -5:
            return QStringLiteral("터미널ID 불일치");
        default:
            if (status < 0) return QStringLiteral("기타오류") + QString::number(status);
            return QStringLiteral("다운로드성공") + QString::number(status);
    }
}

RuleDownloadResult DownloadRules(const std::function<void(int)>& progress,
                                 const std::function<void()>& loadEngine) {
    RuleDownloadResult out;
    // Comes before any route because the VanGB 5 request names its target folder as "./", which
    // follows the current directory.
    if (!AppPath.isEmpty()) QDir::setCurrent(AppPath);
    if (VanGB == 2) {
        out.ran = true;
        out.status = routes::DownloadRulesFDIK(&out.label1);
        if (out.status == 0) out.memo = QStringLiteral("다운로드성공");
        WriteErrLog(out.label1);
        return out;
    }
    if (VanGB == 1) {
        out.ran = true;
        out.status = routes::DownloadRulesKSNET(&out.message, progress, loadEngine);
        WriteErrLog(out.message);
        return out;
    }
    if (VanGB == 6 || VanGB == 16 || VanGB == 26) {
        out.ran = true;
        out.status = routes::DownloadRulesKIS(&out.message, &out.waitMs);
        WriteErrLog(out.message);
        return out;
    }
    // For a VanGB without a route, ran stays false, which sets it apart from a download that ended
    // with status 0.
    if (VanGB != 5) return out;
    out.ran = true;
    // Server and company code are set on the link before the request that relies on them.
    Link().setServer(cp949::encode(VanIP), 10015);
    Link().setCompCode("POS");
    // The strings serve as writable buffers of kRuleReplyRoom bytes for the library. Only the
    // returned status is used afterwards.
    std::string reply(kRuleReplyRoom, '\0');
    std::string last(kRuleReplyRoom, '\0');
    QString biz = regno;
    // The number is sent without hyphens: "123-45-67890" becomes "1234567890". LoadRuleEngine does
    // the same.
    biz.remove(QLatin1Char('-'));
    out.status = Link().royalRule2(reply.data(), "RE", cp949::encode(TermNO), "quorin-POS",
                                   cp949::encode(biz), "./", last.data());
    out.message = RuleStatusText(out.status);
    WriteErrLog(out.message);
    return out;
}

// A plain search through the table; a code not listed, such as -7, gives "-7기타오류".
QString RuleLoadText(int code) {
    static const struct {
        int code;
        const char* text;
    } texts[] = {
        {0, "정상:확인버튼을 누르십시요."},
        {-1001, "시스템 에러"},
        {-1002, "메모리 할당 실패"},
        {-1003, "시스템 시간 오류"},
        {-1004, "캠페인 룰파일 로드 실패"},
        {-1005, "VT_EXT_CmdApdu 함수 호출 실패(POS제공 DLL만 해당)"},
        {-1006, "VT_EXT_GetDateTime 함수 호출 실패(POS제공 DLL만 해당)"},
        {-2001, "내부 로직 오류"},
        {-2002, "캠페인 룰파일로드 실패"},
        {-3001, "캠페인 룰파일 open 에러"},
        {-3002, "캠페인 룰파일 close 에러"},
        {-3003, "캠페인 룰파일 read 에러"},
        {-3004, "캠페인 룰파일 삭제 에러"},
        {-3005, "캠페인 룰파일 구문 에러"},
        {-3006, "캠페인 룰파일 존재하지 않음"},
        {-3007, "캠페인 룰파일 폴더 경로 디렉토리가 존재하지 않음"},
        {-3008, "캠페인 룰파일 폴더 경로 디렉토리가 아님"},
        {-3009, "실제 캠페인 룰파일 경로길이와 경로길이 매개변수값이 일치하지 않음 "},
        {-3010, "캠페인 룰파일 access실패"},
        {-4300, "인자값 가격이 없음"},
        {-4301, "인자값 거래유형 에러"},
        {-4302, "인자값 카드유형 에러"},
        {-4303, "DLL 디렉토리 경로 인자값이 없음 (POS DLL해당)"},
        {-4304, "VT_ProcDecide의 인자값으로 200byte로열티 전문이 존재하지 않음"},
        {-4305, "로열티 applet에  유효하지 않은 레코드 번호"},
        {-4306, "VT_ProcBefore함수의 상품코드 처리여부 인자값(ipOk)이 유효하지 않음"},
        {-4307, "VT_ProcDecide함수의 인자값 ipTransType의 취소거래에 대해 유효하지 "},
        {-4308,
         "VT_ProcDecide함수의 인자값 ipTransType의 승인거래에 대해 유효하지 않은 로열티 거래구분 "
         "코드"},
        {-4309, "로열티 거래 응답전문에 유효하지 않은 사용쿠폰 처리 결과 코드"},
        {-5001, "TIME_OUT"},
        {-5002, "대행 승인"},
    };
    for (const auto& t : texts)
        if (t.code == code) return QString::fromUtf8(t.text);
    return QString::number(code) + QStringLiteral("기타오류");
}

RuleLoadResult LoadRuleEngine() {
    RuleLoadResult out;
    Engine().setConfigData(cp949::encode(TermNO));
    // These sizes are the ones the RuleEngine interface states in its parameter names; load()
    // passes no sizes, so they must not shrink.
    char suc[11] = {}, fail[11] = {}, names[851] = {};
    QString biz = regno;
    biz.remove(QLatin1Char('-'));
    // AppPath is used as it stands and file names are appended directly, so it must end with a
    // slash. The fallback adds its own.
    QString path = AppPath.isEmpty() ? QDir::currentPath() + QLatin1Char('/') : AppPath;
    // The engine opens its clock library by an absolute path: the one in the
    // program folder.
    QString clock = path + QStringLiteral("libVantri_TIME.so");
    // If the library isn't in that folder, the executable's own directory is used, without
    // checking that the file exists there.
    if (!QFileInfo::exists(clock))
        clock = QCoreApplication::applicationDirPath() + QStringLiteral("/libVantri_TIME.so");
    out.code = Engine().load(cp949::encode(biz), cp949::encode(path), suc, fail,
                             cp949::encode(GmzName), cp949::encode(clock), names);
    out.text = RuleLoadText(out.code);
    // Positive codes also leave here, without a log line, though their text comes from the
    // fallback of RuleLoadText.
    if (out.code >= 0) return out;
    WriteErrLog(QStringLiteral("QZ파트너스 로드오류:") + QString::number(out.code) +
                QLatin1Char(':') + out.text);
    // The engine's own words name the file or value at fault.
    const QString detail = Engine().lastErrorText(out.code);
    // Logged only when it adds something to the text already written above.
    if (!detail.isEmpty() && detail != out.text) WriteErrLog(detail);
    return out;
}

}  // namespace payments

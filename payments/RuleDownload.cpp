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

RuleDownloadResult DownloadRules(const std::function<void(int)>& progress) {
    RuleDownloadResult out;
    if (!AppPath.isEmpty()) QDir::setCurrent(AppPath);
    if (VanGB == 2) {
        out.ran = true;
        out.status = routes::DownloadRulesFDIK(&out.message);
        WriteErrLog(out.message);
        return out;
    }
    if (VanGB == 1) {
        out.ran = true;
        out.status = routes::DownloadRulesKSNET(&out.message, progress);
        WriteErrLog(out.message);
        return out;
    }
    if (VanGB == 6 || VanGB == 16 || VanGB == 26) {
        out.ran = true;
        out.status = routes::DownloadRulesKIS(&out.message, &out.waitMs);
        WriteErrLog(out.message);
        return out;
    }
    if (VanGB != 5) return out;
    out.ran = true;
    Link().setServer(cp949::encode(VanIP), 10015);
    Link().setCompCode("POS");
    std::string reply(kRuleReplyRoom, '\0');
    std::string last(kRuleReplyRoom, '\0');
    QString biz = regno;
    biz.remove(QLatin1Char('-'));
    out.status = Link().royalRule2(reply.data(), "RE", cp949::encode(TermNO), "quorin-POS",
                                   cp949::encode(biz), "./", last.data());
    out.message = RuleStatusText(out.status);
    WriteErrLog(out.message);
    return out;
}

RuleLoadResult LoadRuleEngine() {
    RuleLoadResult out;
    Engine().setConfigData(cp949::encode(TermNO));
    char suc[11] = {}, fail[11] = {}, names[851] = {};
    QString biz = regno;
    biz.remove(QLatin1Char('-'));
    QString path = AppPath.isEmpty() ? QDir::currentPath() + QLatin1Char('/') : AppPath;
    // The engine opens its clock library by an absolute path: the one in the
    // program folder.
    QString clock = path + QStringLiteral("libVantri_TIME.so");
    if (!QFileInfo::exists(clock))
        clock = QCoreApplication::applicationDirPath() + QStringLiteral("/libVantri_TIME.so");
    out.code = Engine().load(cp949::encode(biz), cp949::encode(path), suc, fail,
                             cp949::encode(GmzName), cp949::encode(clock), names);
    if (out.code == 0) {
        out.text = QStringLiteral("정상:확인버튼을 누르십시요.");
        return out;
    }
    out.text = Engine().lastErrorText(out.code);
    if (out.text.isEmpty()) out.text = QString::number(out.code) + QStringLiteral("기타오류");
    WriteErrLog(QStringLiteral("QZ파트너스 로드오류:") + QString::number(out.code) +
                QLatin1Char(':') + out.text);
    return out;
}

}  // namespace payments

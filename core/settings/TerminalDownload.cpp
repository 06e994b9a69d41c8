/*
 * Registers the terminal with its VAN through an outside library and turns the answer into a
 * DownloadResult. VanGB picks the path: 5 sends separate arguments and has its fixed-position
 * reply parsed, while 10 loads a module at run time and sends one framed request. Failures on both
 * paths go through notice, which shows the text and also returns it. The store globals regno,
 * TermNO, VanIP and VanPort supply the request, so they must be loaded first.
 */
#include "core/settings/TerminalDownload.h"

#include <dlfcn.h>

#include <QFile>

#include "core/Fields.h"
#include "core/MsgBox.h"
#include "core/OutsideModules.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "text/Fields.h"

#ifdef QUORIN_HAVE_DRASKEL
#include "approval_link/Draskel.h"
#endif

namespace {

constexpr int kReplySize = 1025;

DownloadResult notice(const QString& text) {
    ShowMsgBox(text, kMsgNotice);
    DownloadResult r;
    r.shown = true;
    r.notice = text;
    return r;
}

QString regnoDigits() {
    QString r = regno;
    r.remove(QLatin1Char('-'));
    return r;
}

// Arguments are converted to CP949 bytes and held in named arrays, so the pointers stay valid
// during the call. Here 0 means success, the reverse of the KCP call.
DownloadResult downloadVan5(const QString& serial) {
#ifdef QUORIN_HAVE_DRASKEL
    QByteArray reply(kReplySize, '\0');
    const QByteArray term = cp949::bytes(TermNO), ser = cp949::bytes(serial),
                     biz = cp949::bytes(regnoDigits());
    const int rc = DownLoadRequest(reply.data(), "T1", term.constData(), "", "07201",
                                   ser.constData(), biz.constData());
    if (rc != 0)
        return notice(QStringLiteral("카드사와의 통신오류,-2는 타임아웃 : ") + QString::number(rc));
    return ParseDownloadReply(reply);
#else
    Q_UNUSED(serial);
    return notice(QStringLiteral("신용모듈오류"));
#endif
}

// The library answers one byte (its declared result type): reading a wider
// integer would take whatever the register holds above it for a success.
using KcpProc = unsigned char (*)(const char* host, int port, const char* request, char* reply);

// The file is looked up before it is opened, so that an absent module and one that fails to load
// give different notices. Success also ends in a notice and leaves serialReceived false, so no new
// serial is handed back.
DownloadResult downloadKcp(const QString& storeCode) {
    const QString file = QStringLiteral("libKCPDLL.so");
    if (FindOutsideLibrary(file).isEmpty())
        return notice(QStringLiteral("KCPDLL 모듈이 없습니다."));
    void* lib = OpenOutsideLibrary(file);
    if (!lib) return notice(QStringLiteral("신용모듈오류"));
    auto proc = reinterpret_cast<KcpProc>(dlsym(lib, "KCPDataProcPos"));
    if (!proc) {
        dlclose(lib);
        return notice(QStringLiteral("신용모듈오류"));
    }
    const QByteArray request = KcpPairRequest(regno, TermNO);
    const QByteArray host = cp949::bytes(VanIP);
    // Filled with zeros, so a reply shorter than the buffer still ends in a NUL. The same size
    // bounds the later read.
    QByteArray reply(kReplySize, '\0');
    const unsigned char ok = proc(host.constData(), VanPort, request.constData(), reply.data());
    // The reply lies in our own buffer, so it can still be read after the module is closed; proc
    // must not be called past this point.
    dlclose(lib);
    if (ok != 0) return notice(storeCode + QStringLiteral(":다운로드완료"));
    const QByteArray text = QByteArray(qtext::boundedText(reply.constData(), kReplySize).c_str());
    return notice(QStringLiteral("통신오류:") + GetFSField(cp949::decode(text), 15));
}

}  // namespace

DownloadResult ParseDownloadReply(const QByteArray& reply) {
    // mid counts from 0, so position 62 of the layout is offset 61. An empty reply gives an empty
    // code, which is not "0000" and therefore ends as a notice with empty text.
    const QByteArray text(
        qtext::boundedText(reply.constData(), static_cast<std::size_t>(reply.size())).c_str());
    // 1-based positions of the reply layout; a short reply yields short fields.
    const QString code = cp949::decode(text.mid(61, 4));
    if (code != QLatin1String("0000")) {
        const std::string msg = qtext::cutBytes(text.mid(85, 40).toStdString(), 40);
        return notice(cp949::decode(qtext::trim(msg)));
    }
    DownloadResult r;
    r.serialReceived = true;
    r.newSerial = cp949::decode(QByteArray(qtext::trim(text.mid(130, 40).toStdString()).c_str()));
    return r;
}

// Hyphens are dropped before the field is cut to width: 123-45-67890 becomes 1234567890, exactly
// its 10 positions. The doubled separators keep empty fields in place, so removing one would shift
// those after it.
QByteArray KcpPairRequest(const QString& regnoText, const QString& termNo) {
    QString biz = regnoText;
    biz.remove(QLatin1Char('-'));
    std::string out;
    out += qtext::STX;
    out += "PAIR";
    out += qtext::FS;
    out += "9900";
    out += qtext::FS;
    out += qtext::leftFieldUtf8(biz.toStdString(), 10);
    out += qtext::FS;
    out += qtext::FS;
    out += qtext::leftFieldUtf8(termNo.toStdString(), 15);
    out += qtext::FS;
    out += qtext::FS;
    out += qtext::ETX;
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

DownloadResult RunTerminalDownload(const QString& serial, const QString& storeCode) {
    if (VanGB == 5) return downloadVan5(serial);
    if (VanGB == 10) return downloadKcp(storeCode);
    return {};
}

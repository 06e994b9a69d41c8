/*
 * Loads the store's code/value pairs and copies them into the store globals through the GetEnv
 * readers. EnvList is filled first, because those readers search it and not the database. VanGB
 * then decides the closing steps: setting up the approval library, replacing stored hosts and
 * ports, and checking that union pay cards can be used. AppPath and SignPadUse are only read here;
 * LoadTerminalSettings sets them, so it has to run before LoadStoreSettings.
 */
#include "core/settings/StoreSettings.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"

#ifdef QUORIN_HAVE_DRASKEL
#include "approval_link/Draskel.h"
#endif

namespace {

void configureApprovalLink() {
#ifdef QUORIN_HAVE_DRASKEL
    // The library keeps only what it is given; its results are not checked
    // here: a bad address shows up as a failed approval in the payment forms.
    const std::string host = VanIP.toLocal8Bit().toStdString();
    SetServer(host.c_str(), VanPort);
    // The log path names a file inside this folder, so the folder is made before the library gets
    // the path. AppPath already ends with '/'.
    QDir().mkpath(AppPath + QStringLiteral("log"));
    const std::string log = QDir::toNativeSeparators(AppPath + QStringLiteral("log/torvi.txt"))
                                .toLocal8Bit()
                                .toStdString();
    SetLogFile(1, log.c_str());
#endif
}

// Values tied to the VAN kind win over those just read from W_ENV: with VanGB 3, a stored VanPort
// of 9000 becomes 7502. Card and cash are tested separately because each has its own globals.
void applyVanOverrides() {
    if (VanGB == 3) VanPort = 7502;
    if (VanGB == 12) {
        VanIP = FixedVan12Host();
        VanPort = 10902;
    }
    if (CashVanGB == 3) CashVanPort = 7502;
    if (CashVanGB == 12) {
        CashVanIP = FixedVan12Host();
        CashVanPort = 10902;
    }
}

// Switches CHINESSCARD off when a requirement is not met. The key is tested before the pad, so at
// most one notice appears per load.
void checkUnionPay() {
    if (!CHINESSCARD || (VanGB != 6 && VanGB != 16 && VanGB != 26)) return;
    if (WorkingKey.isEmpty()) {
        ShowMsgBox(QStringLiteral("다운로드 정보가 없어 은련카드를 사용할 수 없습니다."),
                   kMsgNotice);
        CHINESSCARD = false;
    } else if (!SignPadUse) {
        ShowMsgBox(QStringLiteral("은련카드를 사용하실려면 핀패드를 먼저 설정하고 사용하십시요."),
                   kMsgNotice);
        CHINESSCARD = false;
    }
}

}  // namespace

QString FixedVan12Host() {
    const QString env = qEnvironmentVariable("QUORIN_VAN12_HOST");
    if (!env.isEmpty()) return env;
    return ReadTerminalString(QStringLiteral("Van12Host"));
}

QString GetEnv(const QString& Code, const QString& Default) {
    // Both bounds are tested, so an EnvCount larger than the list cannot index past its end. A
    // pair stored with an empty name returns that empty text; Default is only for a code that is
    // absent.
    for (int i = 0; i < EnvCount && i < EnvList.size(); ++i)
        if (EnvList[i].ENVCODE.compare(Code, Qt::CaseInsensitive) == 0) return EnvList[i].ENVNAME;
    return Default;
}

// A stored "5,000" or blank text therefore gives 0, not Default, since Default only replaces an
// absent code.
int GetEnvInt(const QString& Code, const QString& Default) {
    bool ok = false;
    const int v = GetEnv(Code, Default).trimmed().toInt(&ok);
    return ok ? v : 0;
}

double GetEnvFloat(const QString& Code, const QString& Default) {
    return MoneyToFloat(GetEnv(Code, Default));
}

// The text is neither trimmed nor parsed as a number, so "N" and "00" both count as on.
bool GetEnvBool(const QString& Code, const QString& Default) {
    const QString v = GetEnv(Code, Default);
    return !v.isEmpty() && v != QStringLiteral("0");
}

void LoadStoreSettings() {
    bool ok = false;
    QSqlQuery q = StoreDb().exec(QStringLiteral(" SELECT * FROM W_ENV ") + SiteWhere, {}, &ok);
    if (!ok) return;
    QList<TEnv> pairs;
    while (q.next()) {
        // Pairs beyond the limit are dropped, but the rows are still stepped through, so a late
        // read error reaches the lastError test before EnvList is replaced.
        if (pairs.size() < kEnvListSize)
            pairs.append({q.value(QStringLiteral("ENVCODE")).toString(),
                          q.value(QStringLiteral("ENVNAME")).toString()});
    }
    if (q.lastError().isValid()) return;
    EnvList = pairs;
    EnvCount = pairs.size();

    const QString none;
    const QString zero = QStringLiteral("0");
    GmzName = GetEnv(QStringLiteral("GmzName"), none);
    Tel = GetEnv(QStringLiteral("Tel"), none);
    regno = GetEnv(QStringLiteral("regno"), none);
    Boss = GetEnv(QStringLiteral("Boss"), none);
    Addr1 = GetEnv(QStringLiteral("Addr1"), none);
    Addr2 = GetEnv(QStringLiteral("Addr2"), none);
    // The list has 20 entries whatever the table holds, with RECMSG1 at index 0 and RECMSG20 at
    // index 19.
    RECMSG = QStringList(20, QString());
    RECMSG[0] = GetEnv(QStringLiteral("RECMSG1"), QStringLiteral("찾아주셔서 감사합니다."));
    for (int i = 2; i <= 20; ++i) RECMSG[i - 1] = GetEnv(QStringLiteral("RECMSG%1").arg(i), none);
    CashRate = GetEnvFloat(QStringLiteral("CashRate"), zero);
    CardRate = GetEnvFloat(QStringLiteral("CardRate"), zero);
    StockPoint = GetEnvBool(QStringLiteral("StockPoint"), zero);
    useGiftRepay = GetEnvInt(QStringLiteral("useGiftRepay"), QStringLiteral("1"));
    noGiftRepay = GetEnvBool(QStringLiteral("noGiftRepay"), QStringLiteral("1"));
    QZ = GetEnvBool(QStringLiteral("QZ"), zero);
    QZSALEGB = GetEnv(QStringLiteral("QZSALEGB"), zero);
    WorkingKey = GetEnv(QStringLiteral("WorkingKey"), none);
    CHINESSCARD = GetEnvBool(QStringLiteral("CHINESSCARD"), zero);
    QZCOUPON = GetEnvBool(QStringLiteral("QZCOUPON"), zero);
    TermNO = GetEnv(QStringLiteral("TermNO"), none);
    CashTermNO = TermNO;
    VanIP = GetEnv(QStringLiteral("VanIP"), none);
    VanPort = GetEnvInt(QStringLiteral("VanPort"), zero);
    VanGB = GetEnvInt(QStringLiteral("VanGB"), zero);
    CashVanGB = VanGB;
    ReceiptPrn = GetEnvInt(QStringLiteral("ReceiptPrn"), zero);
    recCardSlip = GetEnvBool(QStringLiteral("recCardSlip"), zero);
    CreditPrnRev = GetEnvBool(QStringLiteral("CreditPrnRev"), zero);
    useCardCancel = GetEnvBool(QStringLiteral("useCardCancel"), zero);
    vatGB = GetEnvInt(QStringLiteral("vatGB"), zero);
    usePointMin = GetEnvInt(QStringLiteral("usePointMin"), QStringLiteral("5000"));
    AlertPhoneNo = GetEnv(QStringLiteral("AlertPhoneNo"), none);

    // These steps use the globals assigned above, so they stay at the end.
    if (VanGB == 5) configureApprovalLink();
    applyVanOverrides();
    checkUnionPay();
}

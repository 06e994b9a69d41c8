/*
 * Moves the values of the settings dialog between the terminal settings and one plain struct.
 * Loading reads key by key and checks list positions against the size of their list. Saving first
 * gathers all pairs as texts and then hands them over in a single call, whose result and refusal
 * text go straight back to the caller.
 */
#include "core/settings/EnvSettings.h"

#include <QList>
#include <QPair>

#include "core/settings/TerminalSettings.h"

namespace {

// With 5 items, 0 to 4 pass, while 5 or -2 gives -1, a position outside the list. The read falls
// back to 0, the first item.
int listIndex(const QString& key, int items) {
    const int v = ReadTerminalInteger(key, 0);
    return (v >= 0 && v < items) ? v : -1;
}

QString boolText(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

EnvDialogValues LoadEnvDialogValues() {
    EnvDialogValues v;
    v.RECPRT = listIndex(QStringLiteral("RECPRT"), kRecPrtItems);
    v.optRecType = listIndex(QStringLiteral("optRecType"), kRecTypeItems);
    v.Serial = listIndex(QStringLiteral("Serial"), kSerialItems);
    v.DSP = listIndex(QStringLiteral("DSP"), kPortItems);
    v.DspType = listIndex(QStringLiteral("DspType"), kDspTypeItems);
    v.SignPadNO = listIndex(QStringLiteral("SignPadNO"), kPortItems);
    v.TorviSignStr = listIndex(QStringLiteral("TorviSignStr"), kTorviItems);
    // The fallbacks here and below repeat the start values of TerminalConfig, true for CreditPrn1
    // and AutoOpenDrawer; change both places together.
    v.CreditPrn1 = ReadTerminalBool(QStringLiteral("CreditPrn1"), true);
    v.CreditPrn2ST = ReadTerminalBool(QStringLiteral("CreditPrn2ST"), false);
    v.useSignPadOnly = ReadTerminalBool(QStringLiteral("useSignPadOnly"), false);
    v.useCashDrawPwd = ReadTerminalBool(QStringLiteral("useCashDrawPwd"), false);
    v.AutoOpenDrawer = ReadTerminalBool(QStringLiteral("AutoOpenDrawer"), true);
    v.useDualMonitor = ReadTerminalBool(QStringLiteral("useDualMonitor"), false);
    v.useCashButton = ReadTerminalBool(QStringLiteral("useCashButton"), false);
    v.DspChangeDate = ReadTerminalBool(QStringLiteral("DspChangeDate"), false);
    // Stays a text, as the dialog edits it; it becomes a number only on saving.
    v.RecBotCnt = ReadTerminalString(QStringLiteral("RecBotCnt"), QStringLiteral("4"));
    v.PosNo = ReadTerminalString(QStringLiteral("PosNo"));
    v.DBIP = ReadTerminalString(QStringLiteral("DBIP"));
    v.CompCode = ReadTerminalString(QStringLiteral("CompCode"));
    v.gmzno = ReadTerminalString(QStringLiteral("gmzno"));
    return v;
}

bool SaveEnvDialogValues(const EnvDialogValues& v, QString* refusal) {
    QList<QPair<QString, QString>> kv;
    auto add = [&kv](const char* key, const QString& value) {
        kv.append({QString::fromLatin1(key), value});
    };
    // A printer setting the list cannot show is kept rather than lost.
    if (v.RECPRT >= 0) add("RECPRT", QString::number(v.RECPRT));
    add("optRecType", QString::number(v.optRecType));
    add("Serial", QString::number(v.Serial));
    add("DSP", QString::number(v.DSP));
    add("DspType", QString::number(v.DspType));
    add("SignPadNO", QString::number(v.SignPadNO));
    add("TorviSignStr", QString::number(v.TorviSignStr));
    add("CreditPrn1", boolText(v.CreditPrn1));
    add("CreditPrn2st", boolText(v.CreditPrn2ST));
    add("useSignPadOnly", boolText(v.useSignPadOnly));
    bool ok = false;
    // The ok flag tells a typed 0 from a text that is no number: " 6 " is saved as 6 and 0 as 0,
    // but an empty entry or "abc" as 4.
    const int bottom = v.RecBotCnt.trimmed().toInt(&ok);
    add("RecBotCnt", QString::number(ok ? bottom : 4));
    add("useCashDrawPwd", boolText(v.useCashDrawPwd));
    add("AutoOpenDrawer", boolText(v.AutoOpenDrawer));
    add("useDualMonitor", boolText(v.useDualMonitor));
    // These four texts are passed on as typed, without trimming.
    add("PosNo", v.PosNo);
    add("DBIP", v.DBIP);
    add("CompCode", v.CompCode);
    add("gmzno", v.gmzno);
    add("useCashButton", boolText(v.useCashButton));
    add("DspChangeDate", boolText(v.DspChangeDate));
    return WriteTerminalSettings(kv, refusal);
}

#pragma once
// The approval record: one W_VAN row per card approval and the matching row
// of the dialog's result list.
#include <QString>
#include <QVariantMap>

#include "core/db/Db.h"
#include "payments/CardState.h"

namespace payments {

// Columns 8-32 of W_VAN in insert order.
struct VanRecordValues {
    QString TRS, TERMNO, CUSTNO, SERINO, STATUS, SALEDATE, MESSAGE1, MESSAGE2, PASSNO, CRDKND,
        SNDCOD, RCVNAM, RCVCOD, SHOPNO, WRKINDEX, WRKKEY, STRS, NOTICE, USERINFO, SAFEGRD, FILLER,
        TRKDATA, MONTHDIV, TOTAMOUNT, SRVAMOUNT;
};

// How many busy time-outs the insert of an approval waits in all while the
// store database stays busy.
inline constexpr int kVanInsertTries = 6;

// The W_VAN columns of an approval as the dialog would insert them, all but
// SEQ (counted when the row is inserted).
QVariantMap VanRowValues(const CardState& d, const VanRecordValues& v);
// Inserts one W_VAN row (every column bound), trying again while the store
// database is busy; the rows inserted, -1 on failure.
int InsertVanRow(Db& db, const QVariantMap& row);
// Db::insert of an approval's row, tried again while the store database is
// busy (for kVanInsertTries busy time-outs). The screen repaints meanwhile
// and the approval splash says what it waits for; input waits.
int InsertApprovalRow(Db& db, const QString& table, const DbRow& row);
// SEQ of the next W_VAN row of a bill of this terminal.
int NextVanSeq(Db& db, const QString& billNo);

// SaveVanRecord: inserts the row (all values bound), adds the approval to
// the dialog's list, sets Approved and answers the ISEQ. An insert failure
// is reported and the approval still listed, since it exists at the VAN; the
// journal entry of d.journalId is settled once the row is in.
// The approval carries the card number, never the track. failureNotice,
// when given, opens the insert failure's notice in place of the general
// text (the error text follows it).
int SaveVanRecord(CardState& d, const VanRecordValues& v, const QString& failureNotice = {});
// A manual approval ("CS") or a simple return ("DS") from the manual panel.
int SaveManualRecord(CardState& d);
int SaveReturnRecord(CardState& d);

// The sub-item texts of an approval's LV2 row (caption "신용카드"); the
// track column stays empty.
QStringList ApprovalListTexts(const sale::CardApproval& a);

// Splash shown while an approval is stored; the forms install a widget.
using SplashHook = void (*)(const QString& text, bool show);
void setApprovalSplash(SplashHook hook);

// 9-digit zero-padded amount text.
QString Digits9(std::int64_t value);
// 2-digit zero-padded instalment months of the typed months text.
QString MonthsField(const QString& months);

}  // namespace payments

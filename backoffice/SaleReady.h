#pragma once
// The cash float without its window: today's active rows of this terminal,
// the keypad amount, a new float row and the cancel mark, and keeping the
// cashier's login while another staff member confirms a cancel.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

#include "core/db/Db.h"

namespace backoffice {

// A money column as whole won: NUMERIC columns may come back as text
// ("100000.00") on one engine and as a number on the other; NULL is 0.
std::int64_t ColumnWon(const QVariant& value);

struct ReadyContext {
    QString siteWhere;  // for the staff names
    QString posWhere;   // this terminal
    QString compCode;
    QString gmzno;
    QString posNo;
    QString saleDate;  // YYYYMMDD
    QString loginId;
};

// One listed W_ReadyAmt row (floats and mid-day settlements alike).
struct ReadyRow {
    QString inputDt;  // YYYYMMDDHHNNSS
    QString userId;
    QString staffName;
    std::int64_t amount = 0;
    int iSeq = 0;
};

// The active rows of the sale date on this terminal in GUBUN order; false
// with the error when the query fails.
bool ListReadyRows(Db& db, const ReadyContext& ctx, QList<ReadyRow>* rows, QString* error);

// The keypad on edCash: "CLEAR" empties it; another key is appended while the
// trimmed text and the key stay within 15 characters, and the field shows the
// number grouped and right-aligned in 15; a longer input is ignored.
QString ReadyKeypad(const QString& edCash, const QString& hint);

// Writes one W_ReadyAmt row of ctx's terminal, sale date and cashier: a
// float (amount >= 0) or a mid-day take (negative), inside the caller's
// transaction. False when the row was not written.
bool InsertReadyRow(Db& db, const ReadyContext& ctx, qlonglong iSeq, qlonglong gubun,
                    std::int64_t amount, const QDateTime& pcNow);

// Inserts a float row: iSeq the terminal's next, GUBUN as given (the rows the
// list holds). The written iSeq comes back in iSeq.
bool RegisterReady(Db& db, const ReadyContext& ctx, std::int64_t amount, int gubun,
                   const QDateTime& pcNow, int* iSeq, QString* error);

// Marks this terminal's row iSeq cancelled (CanGB '1', CanDT the PC date,
// CMan the authoriser). False with the error when nothing was marked.
bool CancelReady(Db& db, const ReadyContext& ctx, int iSeq, const QString& authoriser,
                 const QDateTime& pcNow, QString* error);

// The logged-in cashier's identity and rights, taken before a confirming
// login and put back afterwards, whatever that login did.
class KeptLogin {
public:
    KeptLogin();
    void restore() const;

private:
    QString m_id, m_name, m_pwd, m_level;
    QStringList m_rights;
};

}  // namespace backoffice

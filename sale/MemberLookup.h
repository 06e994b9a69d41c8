#pragma once
// The member look-up of the sale screen without its window: the search of
// W_GG by the first filled field, the text Enter turns into a card number,
// and the member panel filled from W_GG.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "core/db/Db.h"
#include "sale/Bill.h"

namespace sale {

// The five search fields of TofmGGfind, Edit1 to Edit5.
struct MemberFindFields {
    QString name, cardNo, tel, mobile, address;
};

struct MemberFindQuery {
    int field = 0;  // 1..5: the field that decided the search
    QString sql;
    QVariantMap params;
};

// A result row, in the order of the query's columns.
struct MemberHit {
    QString ggNo, name, points, tel, hphone, gubun, addr1, addr2, lastDt;
};

inline const QString kFindNothingTyped = QStringLiteral("검색조건을 입력하십시요.");
inline const QString kFindNoMember = QStringLiteral("검색된 회원이 없습니다.");

// The statement of a search under siteWhere; nullopt when every field is
// blank. Every typed value is bound; telephone and mobile numbers compare
// their digits without '-'.
std::optional<MemberFindQuery> BuildMemberFind(const MemberFindFields& f, const QString& siteWhere);
// Runs it; false on a database error.
bool FindMembers(Db& db, const MemberFindQuery& q, QList<MemberHit>* out, QString* error);

// What Enter copies into the card-number field: a swiped text keeps only
// what follows its first '@'.
QString CardTextOf(const QString& text);

// The W_GG row of ggNo into the member panel; false when the member is not
// there or the read failed (the panel is then unchanged).
bool FillMemberPanel(Db& db, Bill& bill, const QString& ggNo, const QString& siteWhere);

// The customer keys digits on the sign pad (keypad_callA).
struct PadKeypadResult {
    bool ran = false;  // no pad on this terminal: nothing happened
    QString refusal;   // the pad model could not be chosen
    int code = 0;      // keypad_callA's result
    QString text;      // the digits, on code 0
    QString message;   // the result's text otherwise
};
using PadKeypadReader = std::function<PadKeypadResult()>;
// Installed by the payment side, which owns the pad library.
void setPadKeypadReader(PadKeypadReader read);
const PadKeypadReader& padKeypadReader();

}  // namespace sale

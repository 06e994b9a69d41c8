/*
 * Searches members and copies the chosen one into the bill. BuildMemberFind turns the typed fields
 * into one statement, FindMembers runs it, and FillMemberPanel reads a single member by number.
 * Both statements add an AND after siteWhere, so that text must already contain a WHERE condition.
 * The pad keypad reader is kept in saleServices(), where one side installs it and the other
 * fetches it.
 */
#include "sale/MemberLookup.h"

#include <QSqlQuery>

#include "core/LikePattern.h"
#include "core/Money.h"
#include "sale/Services.h"

namespace sale {

namespace {

// Works on a copy because QString::remove changes the string in place. Only '-' is dropped; other
// characters stay.
QString digitsOf(const QString& text) {
    QString t = text;
    return t.remove(QLatin1Char('-'));
}

// The condition of one field over the bound :P.
QString condition(int field) {
    const QString like = QStringLiteral(" LIKE :P") + LikeEscape();
    switch (field) {
        case 1:
            return QStringLiteral("GGNAME") + like;
        case 2:
            return QStringLiteral("CARDNO = :P");
        case 3:
            // Column and typed text both lose their '-', so 1234-5678 is compared as 12345678
            // however the number was stored.
            return QStringLiteral("REPLACE(TEL, '-', '')") + like;
        case 4:
            return QStringLiteral("REPLACE(HPHONE, '-', '')") + like;
        default:
            // The parentheses are essential: the condition follows siteWhere and an AND, and a
            // bare OR would let an ADDR2 match from outside the site through. Both halves share
            // the one bound :P.
            return QStringLiteral("(ADDR1") + like + QStringLiteral(" OR ADDR2") + like +
                   QLatin1Char(')');
    }
}

// Has to stay in step with condition(): field 2 is compared with '=', so its text goes unchanged,
// while the others need a LIKE pattern.
QString pattern(int field, const QString& text) {
    switch (field) {
        case 1:
            return LikePrefix(text);
        case 2:
            return text;
        case 3:
        case 4:
            return LikeSuffix(digitsOf(text));
        default:
            return LikeContains(text);
    }
}

}  // namespace

std::optional<MemberFindQuery> BuildMemberFind(const MemberFindFields& f,
                                               const QString& siteWhere) {
    // The order fixes the field number, i + 1, on which condition() and pattern() switch.
    const QString texts[] = {f.name, f.cardNo, f.tel, f.mobile, f.address};
    for (int i = 0; i < 5; ++i) {
        const QString text = texts[i].trimmed();
        // The first field that is not blank decides and the rest are ignored: with a name and a
        // telephone number typed, only the name is searched.
        if (text.isEmpty()) continue;
        MemberFindQuery q;
        q.field = i + 1;
        q.sql = QStringLiteral(
                    " SELECT GGNO, GGNAME, GAYONGPT, TEL, HPHONE, GUBUN, ADDR1, ADDR2, LASTDT "
                    "   FROM W_GG ") +
                siteWhere + QStringLiteral("    AND ") + condition(q.field) +
                QStringLiteral("  ORDER BY GGNAME ");
        q.params.insert(QStringLiteral("P"), pattern(q.field, text));
        return q;
    }
    return std::nullopt;
}

bool FindMembers(Db& db, const MemberFindQuery& q, QList<MemberHit>* out, QString* error) {
    // Emptied before the query, so a failed search does not leave the hits of the previous one.
    out->clear();
    bool ok = false;
    QSqlQuery r = db.exec(q.sql, q.params, &ok);
    if (!ok) {
        if (error) *error = db.lastError();
        return false;
    }
    while (r.next()) {
        MemberHit h;
        h.ggNo = r.value(0).toString();
        h.name = r.value(1).toString();
        h.points = formatMoney(r.value(2).toDouble());
        h.tel = r.value(3).toString();
        h.hphone = r.value(4).toString();
        h.gubun = r.value(5).toString();
        h.addr1 = r.value(6).toString();
        h.addr2 = r.value(7).toString();
        h.lastDt = r.value(8).toString();
        out->append(h);
    }
    return true;
}

// "ab@123@4" becomes "123@4"; text without '@' comes back whole.
QString CardTextOf(const QString& text) {
    const int at = text.indexOf(QLatin1Char('@'));
    return at < 0 ? text : text.mid(at + 1);
}

bool FillMemberPanel(Db& db, Bill& bill, const QString& ggNo, const QString& siteWhere) {
    bool ok = false;
    QSqlQuery r = db.exec(QStringLiteral(" SELECT GGNO, TEL, HPHONE, GGNAME, SALEPRICE, NUJUKPT, "
                                         "GAYONGPT, USEPOINT, VISITCNT, LASTDT FROM W_GG ") +
                              siteWhere + QStringLiteral(" AND GGNO = :GGNO "),
                          {{QStringLiteral("GGNO"), ggNo}}, &ok);
    if (!ok || !r.next()) return false;
    // The number is taken from the row read, not from the argument. AccrueMemberPoints later finds
    // the member by this memberNo.
    bill.lCardNO = bill.memberNo = r.value(0).toString();
    bill.lTEL = r.value(1).toString();
    bill.lHP = r.value(2).toString();
    bill.lGGNAME = r.value(3).toString();
    bill.lSALE = formatMoney(r.value(4).toDouble());
    bill.lNUJUK = formatMoney(r.value(5).toDouble());
    bill.lGAYONG = formatMoney(r.value(6).toDouble());
    bill.lUSE = formatMoney(r.value(7).toDouble());
    bill.lVISIT = r.value(8).toString();
    // The mask's groups of 4, 2 and 2 fit the yyyyMMdd text that AccrueMemberPoints writes to
    // LASTDT.
    bill.lLAST = FormatMask(r.value(9).toString(), QStringLiteral("@@@@-@@-@@"));
    return true;
}

void setPadKeypadReader(PadKeypadReader read) {
    saleServices().padKeypad = std::move(read);
}
// Test the reader before calling it: an empty std::function throws when called.
const PadKeypadReader& padKeypadReader() {
    return saleServices().padKeypad;
}

}  // namespace sale

/*
 * Moves one W_GG row between the database and a Member value, with the number handling and text
 * rules around it. A load tells a stored member from an unused number, which is what the isNew
 * flag of a later save has to reflect. SaveMember does not check the number's length itself, so
 * MemberSaveRefusal has to be asked first. Nothing is kept between calls here; the save takes the
 * store from the globals CompCode and gmzno.
 */
#include "backoffice/Members.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "backoffice/MemberSearch.h"
#include "core/Lookups.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/session/Globals.h"

namespace backoffice {

namespace {

// A column missing from the result reads as empty text, the same as a null value, so callers
// cannot tell the two apart.
QString field(const QSqlQuery& q, const char* name) {
    const int i = q.record().indexOf(QLatin1String(name));
    return i < 0 ? QString() : q.value(i).toString();
}

}  // namespace

// The order matters: one leading non-digit goes first, then everything from a stop character on,
// and only then is the tail taken. ";1234567812345678=2512?" becomes "1234567812345678" and then
// "12345678"; taking the tail first would keep part of what follows "=".
QString CleanSwipedHalf(const QString& text) {
    QString s = text;
    if (!s.isEmpty() && !(s[0] >= QLatin1Char('0') && s[0] <= QLatin1Char('9'))) s.remove(0, 1);
    for (const QChar stop : {QLatin1Char('?'), QLatin1Char('=')}) {
        const qsizetype at = s.indexOf(stop);
        if (at >= 0) s.truncate(at);
    }
    if (s.size() > kMemberHalf) s = s.right(kMemberHalf);
    return s;
}

QString FirstHalf(const QString& number) {
    return number.left(kMemberHalf);
}
// Empty when the number has 8 characters or fewer; characters past the 16th appear in neither
// half.
QString SecondHalf(const QString& number) {
    return number.mid(kMemberHalf, kMemberHalf);
}

// *out is written only for Loaded and New; Failed and Refused leave the caller's member untouched.
// Only the first matching row is read.
LoadResult LoadMemberByNumber(Db& db, const QString& number, Member* out) {
    bool ok = false;
    QSqlQuery q = db.exec(QStringLiteral(" SELECT * FROM W_GG ") + SiteWhere +
                              QStringLiteral(" AND CARDNO = :CARDNO "),
                          {{QStringLiteral("CARDNO"), number}}, &ok);
    if (!ok) return LoadResult::Failed;
    if (!q.next()) {
        *out = Member{};
        // The reset would lose the number, so it is put back for the member about to be entered.
        out->number = number;
        return LoadResult::New;
    }
    if (field(q, "GUBUN") == QStringLiteral("사업자")) {
        ShowMsgBox(QStringLiteral("선택한 고객자료는 '사업자' 로 분류되어 있으니\n\n\r고객구분을 "
                                  "'사업자' 로 변경한 후 수정하세요."),
                   kMsgNotice);
        return LoadResult::Refused;
    }
    Member m;
    m.number = number;
    m.kind = field(q, "GUBUN");
    m.name = field(q, "GGNAME");
    // The columns the save writes, so a member reads back as it was saved.
    m.regNo = field(q, "REGNO");
    m.birthday = field(q, "BIRTHDAY");
    m.birthGb = field(q, "BIRTHGB");
    m.tel = field(q, "TEL");
    m.mobile = field(q, "HPHONE");
    m.email = field(q, "EMAIL");
    m.post = field(q, "POST");
    m.postLine = field(q, "ADDR1");
    // A stored ADDR1 wins; the postal code is looked up only for rows that have a code but no
    // line.
    if (m.postLine.isEmpty() && !m.post.isEmpty()) m.postLine = GetPostAddress(m.post);
    m.address = field(q, "ADDR2");
    m.memo = field(q, "BIGO");
    *out = m;
    return LoadResult::Loaded;
}

// Keeps two maxima, because text order and numeric order differ: with "5" and "0000000000000041"
// the text maximum is "5" but the numeric one is 41, giving "0000000000000042". The text maximum
// decides whether numbering may go on, since letters sort after digits. A table without cards
// gives 1, padded.
QString NextMemberNumber(Db& db, bool* ok) {
    bool queryOk = false;
    QSqlQuery q = db.exec(
        QStringLiteral(" SELECT DISTINCT CARDNO FROM W_GG WHERE CARDNO <> :P AND CARDNO <> '' "),
        {{QStringLiteral("P"), kPlaceholderCardNo}}, &queryOk);
    // Set before the numbering checks, so an empty return with ok true means the notice was shown,
    // not a database error.
    if (ok) *ok = queryOk;
    if (!queryOk) return {};
    QString textMax;
    quint64 numericMax = 0;
    while (q.next()) {
        const QString card = q.value(0).toString().trimmed();
        if (card > textMax) textMax = card;
        bool isNumber = false;
        const quint64 v = card.toULongLong(&isNumber);
        if (isNumber && v > numericMax) numericMax = v;
    }
    bool textIsNumber = textMax.isEmpty();
    if (!textMax.isEmpty()) textMax.toULongLong(&textIsNumber);
    const quint64 next = numericMax + 1;
    // The placeholder itself is never handed out: a maximum of 9999999999999997 still gives a
    // number, 9999999999999998 does not.
    if (!textIsNumber || next >= kPlaceholderCardNo.toULongLong()) {
        ShowMsgBox(QStringLiteral("고객코드 '") + textMax +
                       QStringLiteral("' 다음 번호를 만들 수 없습니다."),
                   kMsgNotice);
        return {};
    }
    return QStringLiteral("%1").arg(next, kMemberNumberMax, 10, QLatin1Char('0'));
}

// Takes regNo without a separator, since the character at index 6 is read as the seventh digit.
// "9001011234567" with no birthday gives "19900101" and "남"; a birthday already entered is
// returned unchanged.
ResidentAid ResidentNumberAid(const QString& regNo, const QString& birthday) {
    ResidentAid aid{birthday, {}};
    const QString first = regNo.left(6).trimmed();
    const QString second = regNo.mid(6, 7).trimmed();
    // Indexing an empty string is not allowed, so a null character stands in and matches no
    // gender.
    const QChar g = second.isEmpty() ? QChar() : second[0];
    if (first.size() == 6 && birthday.trimmed().isEmpty()) {
        const QString century = (second.isEmpty() || g < QLatin1Char('3')) ? QStringLiteral("19")
                                                                           : QStringLiteral("20");
        aid.birthday = century + first;
    }
    if (g == QLatin1Char('1') || g == QLatin1Char('3')) aid.gender = QStringLiteral("남");
    if (g == QLatin1Char('2') || g == QLatin1Char('4')) aid.gender = QStringLiteral("여");
    return aid;
}

QString MobileAfterTelephone(const QString& tel, const QString& mobile) {
    return tel.startsWith(QLatin1String("01")) && mobile.isEmpty() ? tel : mobile;
}

QString MemberSaveRefusal(const Member& m) {
    if (m.number.size() > kMemberNumberMax)
        return QStringLiteral("고객코드는 최대 16자리까지 입력가능합니다.");
    return {};
}

// One parameter map serves both statements. The insert writes the number to GGNO and CARDNO and
// starts the counters at 0; the update finds the row by GGNO and leaves the numbers, counters and
// INPUTDT alone, moving only REGDT to today.
bool SaveMember(Db& db, const Member& m, bool isNew, const QString& today) {
    const QVariantMap p{{QStringLiteral("C"), CompCode},
                        {QStringLiteral("G"), gmzno},
                        {QStringLiteral("NO"), m.number},
                        {QStringLiteral("KIND"), m.kind},
                        {QStringLiteral("NAME"), m.name.trimmed()},
                        {QStringLiteral("REGNO"), m.regNo},
                        {QStringLiteral("BIRTH"), m.birthday},
                        {QStringLiteral("BGB"), m.birthGb},
                        {QStringLiteral("POST"), m.post},
                        {QStringLiteral("ADDR1"), m.postLine},
                        {QStringLiteral("ADDR2"), m.address},
                        {QStringLiteral("TEL"), m.tel},
                        {QStringLiteral("HP"), m.mobile},
                        {QStringLiteral("EMAIL"), m.email.trimmed()},
                        {QStringLiteral("D"), today},
                        {QStringLiteral("MEMO"), m.memo}};
    if (isNew)
        return db.execute(QStringLiteral(" INSERT INTO W_GG (COMPNO, GMZNO, GGNO, CARDNO, GUBUN, "
                                         "GGNAME, REGNO, BIRTHDAY, BIRTHGB, POST,"
                                         " ADDR1, ADDR2, TEL, HPHONE, EMAIL, SALEPRICE, GAYONGPT, "
                                         "VISITCNT, INPUTDT, REGDT, BIGO)"
                                         " VALUES (:C, :G, :NO, :NO, :KIND, :NAME, :REGNO, :BIRTH, "
                                         ":BGB, :POST, :ADDR1, :ADDR2, :TEL,"
                                         " :HP, :EMAIL, 0, 0, 0, :D, :D, :MEMO) "),
                          p) == 1;
    // Unlike the insert, which must report exactly one row, an update that matches no row still
    // counts as success.
    return db.execute(QStringLiteral(
                          " UPDATE W_GG SET GGNAME = :NAME, REGNO = :REGNO, BIRTHDAY = :BIRTH, "
                          "BIRTHGB = :BGB,"
                          " ADDR1 = :ADDR1, ADDR2 = :ADDR2, POST = :POST, TEL = :TEL, HPHONE = :HP,"
                          " EMAIL = :EMAIL, GUBUN = :KIND, REGDT = :D, BIGO = :MEMO"
                          " WHERE GGNO = :NO AND COMPNO = :C AND GMZNO = :G "),
                      p) >= 0;
}

// True also when no row had that card number; only a negative result is a failure.
bool DeleteMember(Db& db, const QString& cardNo) {
    return db.execute(QStringLiteral(" DELETE FROM W_GG ") + SiteWhere +
                          QStringLiteral(" AND CARDNO = :CARDNO "),
                      {{QStringLiteral("CARDNO"), cardNo}}) >= 0;
}

// Only composes the text; asking it and calling DeleteMember are left to the caller.
QString DeleteQuestion(const QString& cardNo) {
    // Only a whole 16-character number is shown in groups of four.
    const QString shown = cardNo.size() == kMemberNumberMax
                              ? FormatMask(cardNo, QStringLiteral("@@@@-@@@@-@@@@-@@@@"))
                              : cardNo;
    return QStringLiteral("CardNo ") + shown + QStringLiteral("\n\n\r고객자료를 삭제하시겠습니까?");
}

}  // namespace backoffice

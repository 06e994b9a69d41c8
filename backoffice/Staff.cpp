/*
 * Reads and writes the staff records and the screen rights of each level, and keeps the staff card
 * length in an ini file. Rights are stored as comma-separated screen ids: CheckedRows turns that
 * text into one tick per ScreenTable row, and CheckedIds with RightsText turns the ticks back into
 * text for SaveLevelRights. Staff rows are marked instead of removed: MarkStaffDeleted sets CanGB
 * '1', LoadStaffList passes over such rows, and UpdateStaff clears the mark again. The statements
 * take their site from session globals, which must be set beforehand.
 */
#include "backoffice/Staff.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/Fields.h"
#include "core/session/Globals.h"
#include "core/session/Password.h"
#include "platform/ProfileFile.h"

namespace backoffice {

namespace {

constexpr int kRightsEntryMax = 100;
constexpr int kDefaultStaffCardLen = 16;

QString field(const QSqlQuery& q, const char* name) {
    // A column that the result does not have reads as an empty string, the same as an empty value,
    // so callers cannot tell the two apart.
    const int i = q.record().indexOf(QLatin1String(name));
    return i < 0 ? QString() : q.value(i).toString();
}

int intField(const QSqlQuery& q, const char* name, int fallback) {
    bool ok = false;
    const int v = field(q, name).trimmed().toInt(&ok);
    // The fallback covers a missing column, NULL, blanks and text that is no whole number.
    return ok ? v : fallback;
}

StaffMember readMember(const QSqlQuery& q) {
    StaffMember m;
    m.userId = field(q, "UserID");
    m.userName = field(q, "UserName");
    m.cardNo = field(q, "Cardno");
    m.userNo = field(q, "USERNO");
    // A level that is not a number shows as level 5, as the list does.
    m.level = intField(q, "LVL", 5);
    m.sigub = field(q, "SIGUB");
    m.gubgb = intField(q, "GUBGB", 0);
    m.gubyu = intField(q, "GUBYU", 0);
    // -1 stands for a time that is not set, because 0 is a real hour and a real minute;
    // PayTimeRefusal relies on this.
    m.shour = intField(q, "SHOUR", -1);
    m.smin = intField(q, "SMIN", -1);
    m.ehour = intField(q, "EHOUR", -1);
    m.emin = intField(q, "EMIN", -1);
    return m;
}

// Holds the values that insert and update have in common. The password is left to each caller
// because they treat it differently, and userNo is not bound, so neither statement writes it.
QVariantMap staffParams(const StaffMember& m) {
    return {{QStringLiteral("UserID"), m.userId}, {QStringLiteral("UserName"), m.userName},
            {QStringLiteral("Cardno"), m.cardNo}, {QStringLiteral("LVL"), QString::number(m.level)},
            {QStringLiteral("SIGUB"), m.sigub},   {QStringLiteral("GUBGB"), m.gubgb},
            {QStringLiteral("GUBYU"), m.gubyu},   {QStringLiteral("SHOUR"), m.shour},
            {QStringLiteral("SMIN"), m.smin},     {QStringLiteral("EHOUR"), m.ehour},
            {QStringLiteral("EMIN"), m.emin}};
}

}  // namespace

const QList<QPair<QString, QString>>& ScreenTable() {
    // The order matters: ticks are matched to these rows by position, and the two AllButFirst
    // functions spare whichever row stands first, here 40040.
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("40040"), QStringLiteral("관리기능")},
        {QStringLiteral("40010"), QStringLiteral("금전통열기")},
        {QStringLiteral("40008"), QStringLiteral("개점등록")},
        {QStringLiteral("40009"), QStringLiteral("마감등록")},
        {QStringLiteral("40045"), QStringLiteral("준비금등록")},
        {QStringLiteral("40046"), QStringLiteral("입출금등록")},
        {QStringLiteral("40047"), QStringLiteral("마감취소")},
        {QStringLiteral("40042"), QStringLiteral("상품관리")},
        {QStringLiteral("40027"), QStringLiteral("사용자관리")},
        {QStringLiteral("40026"), QStringLiteral("고객관리")},
        {QStringLiteral("40029"), QStringLiteral("바로가기설정")},
        {QStringLiteral("40055"), QStringLiteral("상품권")},
        {QStringLiteral("40013"), QStringLiteral("할인")},
        {QStringLiteral("40142"), QStringLiteral("상품배치")},
        {QStringLiteral("90012"), QStringLiteral("재계산")},
        {QStringLiteral("40007"), QStringLiteral("매출등록")},
        {QStringLiteral("40011"), QStringLiteral("반품")},
        {QStringLiteral("40012"), QStringLiteral("재계산취소")},
        {QStringLiteral("40014"), QStringLiteral("선영수증")},
        {QStringLiteral("40015"), QStringLiteral("현금영수증")},
        {QStringLiteral("40016"), QStringLiteral("포인트사용")},
    };
    return table;
}

QString RightsText(const QStringList& ids) {
    QString text;
    // The separator follows the last id too, as in "40010, 40008, ". CheckedRows copes with this
    // because it trims each entry and stops at the first empty one.
    for (const QString& id : ids) text += id + QStringLiteral(", ");
    return text;
}

QList<bool> CheckedRows(const QString& auScreenId) {
    const auto& table = ScreenTable();
    QList<bool> checked(table.size(), false);
    // Entries are counted from 1. Since an empty one ends the loop, "40010,,40008" ticks only
    // 40010. An id that is not in the table ticks nothing and so will not come back from
    // CheckedIds.
    for (int n = 1; n <= kRightsEntryMax; ++n) {
        const QString entry = GetCommaField(auScreenId, n).trimmed();
        if (entry.isEmpty()) break;
        for (int row = 0; row < table.size(); ++row) {
            if (table[row].first == entry) {
                checked[row] = true;
                break;
            }
        }
    }
    return checked;
}

void CheckAllButFirst(QList<bool>& checked) {
    for (int i = 1; i < checked.size(); ++i) checked[i] = true;
}

void InvertAllButFirst(QList<bool>& checked) {
    // Applying this twice restores the ticks; the first row keeps its state throughout.
    for (int i = 1; i < checked.size(); ++i) checked[i] = !checked[i];
}

QStringList CheckedIds(const QList<bool>& checked) {
    QStringList ids;
    const auto& table = ScreenTable();
    // Both sizes bound the loop, so a list shorter or longer than the table stays within range.
    for (int i = 0; i < checked.size() && i < table.size(); ++i)
        if (checked[i]) ids << table[i].first;
    return ids;
}

// Without a value, ok tells the cases apart: false means the query failed, true that the level has
// no row. A row whose rights are NULL still returns a value, an empty string.
std::optional<QString> ReadLevelRights(Db& db, int level, bool* ok) {
    bool queryOk = false;
    QSqlQuery q = db.exec(
        QStringLiteral(" SELECT AU_ScreenID FROM W_AUTHORITY WHERE iSeq = :iSeq ") + SiteAnd,
        {{QStringLiteral("iSeq"), level}}, &queryOk);
    if (ok) *ok = queryOk;
    if (!queryOk || !q.next()) return std::nullopt;
    return q.value(0).toString();
}

// This only updates, so a level that has no row does not gain one; the return value is what
// execute reports.
int SaveLevelRights(Db& db, int level, const QString& auScreenId) {
    return db.execute(
        QStringLiteral(" UPDATE W_AUTHORITY SET AU_ScreenID = :AU ") + SiteWhere +
            QStringLiteral(" AND iSeq = :iSeq "),
        // A level with no right left stores '', never NULL.
        {{QStringLiteral("AU"), auScreenId.isNull() ? QStringLiteral("") : auScreenId},
         {QStringLiteral("iSeq"), level}});
}

int PayFigure(const QString& text) {
    bool ok = false;
    // toInt accepts no grouping commas, so "1,000" becomes 0 just as blank text does.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString PayTimeRefusal(const StaffMember& m) {
    // Any gubgb other than 0 needs all four times. Midnight as 0 and 0 passes, since only values
    // below 0 count as unset.
    if (m.gubgb != 0 && (m.shour < 0 || m.smin < 0 || m.ehour < 0 || m.emin < 0))
        return QStringLiteral("급여를 설정할 경우 출/퇴근 기준 시각을 명확히 입력하십시요.");
    return {};
}

// Returns the message for the first check that fails, in this order, or an empty string when the
// record may be registered. It insists on a password, whereas UpdateStaff accepts an empty one.
QString RegisterRefusal(const StaffMember& m) {
    if (m.userId.isEmpty()) return QStringLiteral("아이디를 입력하십시요.");
    if (m.userName.isEmpty()) return QStringLiteral("사원명을 입력하십시요.");
    if (m.password.isEmpty()) return QStringLiteral("패스워드를 입력하십시요.");
    if (m.level < 1) return QStringLiteral("권한을 입력하십시요.");
    if (m.sigub.isEmpty()) return QStringLiteral("시급을 입력하십시요.");
    return PayTimeRefusal(m);
}

bool LoadStaffList(Db& db, QList<StaffMember>* out) {
    // Cleared before the query, so a failure leaves the caller with an empty list and not the
    // previous one.
    out->clear();
    bool ok = false;
    QSqlQuery q =
        db.exec(QStringLiteral(" SELECT * FROM W_Staff ") + SiteWhere +
                    QStringLiteral(" AND (CanGB IS NULL OR CanGB <> '1') ORDER BY UserName "),
                {}, &ok);
    if (!ok) return false;
    while (q.next()) {
        StaffMember m = readMember(q);
        m.userNo.clear();  // the list leaves the staff number empty
        out->append(m);
    }
    return true;
}

std::optional<StaffMember> FindStaff(Db& db, const QString& userId, bool* ok) {
    bool queryOk = false;
    // There is no CanGB condition here, so a member marked as deleted is found as well, unlike in
    // the list.
    QSqlQuery q = db.exec(QStringLiteral(" SELECT * FROM W_Staff ") + SiteWhere +
                              QStringLiteral(" AND UserID = :UserID "),
                          {{QStringLiteral("UserID"), userId}}, &queryOk);
    if (ok) *ok = queryOk;
    if (!queryOk || !q.next()) return std::nullopt;
    return readMember(q);
}

bool InsertStaff(Db& db, const StaffMember& m, const QString& updt) {
    QVariantMap p = staffParams(m);
    p.insert(QStringLiteral("COMPNO"), CompCode);
    p.insert(QStringLiteral("GMZNO"), gmzno);
    // Only the hash goes to the database; the plain password stays in the StaffMember.
    p.insert(QStringLiteral("PWD"), HashPassword(m.password));
    p.insert(QStringLiteral("UPDT"), updt);
    return db.execute(QStringLiteral(
                          " INSERT INTO W_Staff (COMPNO, GMZNO, UserID, UserName, PWD, Cardno, "
                          "LVL, SIGUB, GUBGB, GUBYU,"
                          " SHOUR, SMIN, EHOUR, EMIN, UPDT) VALUES (:COMPNO, :GMZNO, :UserID, "
                          ":UserName, :PWD, :Cardno,"
                          " :LVL, :SIGUB, :GUBGB, :GUBYU, :SHOUR, :SMIN, :EHOUR, :EMIN, :UPDT) "),
                      p) == 1;
}

bool UpdateStaff(Db& db, const StaffMember& m) {
    QVariantMap p = staffParams(m);
    QString pwd;
    // An empty password means keep the stored one. The column and its value are added together, so
    // the statement has no placeholder without a value.
    if (!m.password.isEmpty()) {
        pwd = QStringLiteral(" PWD = :PWD, ");
        p.insert(QStringLiteral("PWD"), HashPassword(m.password));
    }
    // Setting the three cancel columns to NULL brings a deleted member back. UserID serves only as
    // the key and cannot be changed here. Any count from 0 up is a success, so an id that matches
    // no row also returns true.
    return db.execute(QStringLiteral(" UPDATE W_Staff SET ") + pwd +
                          QStringLiteral(
                              " LVL = :LVL, UserName = :UserName, Cardno = :Cardno, SIGUB = :SIGUB,"
                              " GUBGB = :GUBGB, GUBYU = :GUBYU, SHOUR = :SHOUR, SMIN = :SMIN, "
                              "EHOUR = :EHOUR,"
                              " EMIN = :EMIN, CanGB = NULL, CanDT = NULL, CANMAN = NULL ") +
                          SiteWhere + QStringLiteral(" AND UserID = :UserID "),
                      p) >= 0;
}

bool MarkStaffDeleted(Db& db, const QString& userId, const QString& canDt) {
    // The row and its other columns stay, which lets UpdateStaff revive it later. As there, only a
    // negative count is a failure.
    return db.execute(QStringLiteral(" UPDATE W_Staff SET CanGB = '1', CanDT = :CanDT ") +
                          SiteWhere + QStringLiteral(" AND UserID = :UserID "),
                      {{QStringLiteral("CanDT"), canDt}, {QStringLiteral("UserID"), userId}}) >= 0;
}

}  // namespace backoffice

namespace {
QString droveIni() {
    // No separator is added, so AppPath has to end with one.
    return AppPath + QStringLiteral("Drovek.ini");
}
}  // namespace

void LoadStaffCardLen() {
    ProfileFile ini(droveIni());
    ini.load();
    const int length =
        ini.readInteger(QStringLiteral("Quorin"), QStringLiteral("StaffCardLen"), 16);
    // A negative length falls back to 16, as a missing entry does; 0 is kept as it is.
    StaffCardLen = length < 0 ? 16 : length;
}

bool SaveStaffCardLen(int length) {
    ProfileFile ini(droveIni());
    ini.load();
    ini.writeInteger(QStringLiteral("Quorin"), QStringLiteral("StaffCardLen"), length);
    // The global changes only after the file has been saved, so a failed save leaves the running
    // session on the old length.
    if (!ini.save()) return false;
    StaffCardLen = length;
    return true;
}

/*
 * Builds the member search statements with their bound values, runs them and keeps the result in
 * packed memory. BuildMemberSearch picks one of five statement shapes, gathers the conditions in a
 * Builder and closes them off with the store filter. RunMemberQuery then fetches the rows, joins
 * the address halves and adds up the totals. MemberRows holds just the newest row as plain values
 * and packs it when the next one is added, so a row must be filled before addRow is called again;
 * value reads both forms.
 */
#include "backoffice/MemberSearch.h"

#include <sys/mman.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/LikePattern.h"
#include "core/session/Globals.h"

namespace backoffice {

namespace {

constexpr qint64 kRangeMax = 10000000;
constexpr int kProgressRows = 500;
constexpr qint64 kGroupRangeMax = 9999999;
constexpr qint64 kDateFrom = 19990101;
constexpr qint64 kDateTo = 21001231;

// The member columns of the grouped searches.
const QStringList kGroupColumns = {
    QStringLiteral("CARDNO"),  QStringLiteral("GUBUN"),    QStringLiteral("GGNAME"),
    QStringLiteral("JUMINNO"), QStringLiteral("TBIRTH"),   QStringLiteral("BIRTHGB"),
    QStringLiteral("POST"),    QStringLiteral("ADDR1"),    QStringLiteral("ADDR2"),
    QStringLiteral("TEL"),     QStringLiteral("HPHONE"),   QStringLiteral("EMAIL"),
    QStringLiteral("REGNO"),   QStringLiteral("SANGHO"),   QStringLiteral("UPJONG"),
    QStringLiteral("UPTAE"),   QStringLiteral("CARNO"),    QStringLiteral("COLOR"),
    QStringLiteral("NUJUKPT"), QStringLiteral("GAYONGPT"), QStringLiteral("INPUTDT"),
    QStringLiteral("BIGO")};

// Text that is no whole number, empty text included, gives the fallback, so a range with one end
// typed is limited on the other side by its default.
qint64 rangeValue(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

QString likeText(const QString& column, const QString& param) {
    return QStringLiteral("a.") + column + QStringLiteral(" LIKE :") + param + LikeEscape();
}

// Collects conditions joined by one connector, and the values they refer to. A name must stand for
// one value only, since a second bind under it replaces the first.
class Builder {
public:
    explicit Builder(QString connector) : m_connector(std::move(connector)) {}
    void add(const QString& condition) {
        if (!m_where.isEmpty()) m_where += m_connector;
        m_where += condition;
    }
    QString bind(const QString& name, const QVariant& value) {
        params.insert(name, value);
        return QLatin1Char(':') + name;
    }
    void range(const QString& column, const TypedRange& r, const QString& tag, qint64 from,
               qint64 to, bool asText) {
        const qint64 f = rangeValue(r.from, from);
        const qint64 t = rangeValue(r.to, to);
        // asText is for columns compared as text: eight-digit dates sort alike as text and as
        // numbers, while counts such as 9 and 10 do not.
        const QVariant fv = asText ? QVariant(QString::number(f)) : QVariant(f);
        const QVariant tv = asText ? QVariant(QString::number(t)) : QVariant(t);
        add(QStringLiteral("(a.") + column + QStringLiteral(" >= ") +
            bind(tag + QStringLiteral("F"), fv) + QStringLiteral(" AND a.") + column +
            QStringLiteral(" <= ") + bind(tag + QStringLiteral("T"), tv) + QLatin1Char(')'));
    }
    const QString& where() const { return m_where; }
    QVariantMap params;

private:
    QString m_connector;
    QString m_where;
};

// A non-empty replaceNujukpt is an expression put in the place of NUJUKPT. The plain columns
// listed here must also be in groupColumns, because a grouped statement selects only grouped
// columns and aggregates.
QString memberColumns(const QString& replaceNujukpt) {
    QStringList cols;
    for (const QString& c : kGroupColumns)
        cols << (c == QLatin1String("NUJUKPT") && !replaceNujukpt.isEmpty()
                     ? replaceNujukpt
                     : QStringLiteral("a.") + c);
    return cols.join(QStringLiteral(", "));
}

// The flag must match the select list: true for the point sum, which has a sum under the name
// NUJUKPT and takes VISITCNT as stored; false for the visit count, where it is the other way
// round.
QString groupColumns(bool withVisitCnt) {
    QStringList cols;
    for (const QString& c : kGroupColumns)
        if (!(withVisitCnt && c == QLatin1String("NUJUKPT"))) cols << QStringLiteral("a.") + c;
    if (withVisitCnt) cols << QStringLiteral("a.VISITCNT");
    return cols.join(QStringLiteral(", "));
}

// Starts from the point rows, so a member appears once for each record and not at all without one.
// A record without a member has null a columns, and the store filter drops it.
const QString kPointJoin = QStringLiteral(
    " FROM W_POINT b LEFT JOIN W_GG a ON a.CARDNO = b.CARDNO AND a.COMPNO = b.COMPNO AND a.GMZNO = "
    "b.GMZNO ");

QString orderBy(int sort) {
    switch (sort) {
        case 1:
            return QStringLiteral(" ORDER BY a.VISITCNT DESC ");
        case 2:
            return QStringLiteral(" ORDER BY a.GAYONGPT DESC ");
        case 3:
            return QStringLiteral(" ORDER BY a.NUJUKPT DESC ");
        case 4:
            return QStringLiteral(" ORDER BY a.GGNAME ");
        case 5:
            return QStringLiteral(" ORDER BY a.HPHONE ");
        case 6:
            return QStringLiteral(" ORDER BY a.TEL ");
        default:
            return QStringLiteral(" ORDER BY a.CARDNO ");
    }
}

// Only the store's members: the whole condition as one group, ANDed with the store.
QString siteFiltered(const QString& where, Builder& b) {
    // Binding adds to b.params, so this has to run before they are copied into the query.
    const QString site =
        QStringLiteral("a.COMPNO = ") + b.bind(QStringLiteral("SITE_C"), CompCode) +
        QStringLiteral(" AND a.GMZNO = ") + b.bind(QStringLiteral("SITE_G"), gmzno);
    // The parentheses matter in OR mode: AND binds tighter, and without them the store filter
    // would hold for the last condition alone. where is empty only for a visit count search with
    // no other condition.
    return where.isEmpty() ? QStringLiteral(" WHERE ") + site
                           : QStringLiteral(" WHERE (") + where + QStringLiteral(") AND ") + site;
}

void addCriteria(const MemberCriteria& c, const QDate& today, Builder& b) {
    if (!c.kind.isEmpty())
        b.add(QStringLiteral("a.GUBUN = ") + b.bind(QStringLiteral("KIND"), c.kind));
    // A blank name adds no condition, whereas an HPHONE, TEL or CARDNO text that is set but empty
    // becomes the pattern %% below, which matches every value that is not null.
    if (c.name && !c.name->trimmed().isEmpty()) {
        b.bind(QStringLiteral("NAME"), LikeContains(*c.name));
        b.add(likeText(QStringLiteral("GGNAME"), QStringLiteral("NAME")));
    }
    const std::pair<const std::optional<QString>*, const char*> contains[] = {
        {&c.mobile, "HPHONE"}, {&c.tel, "TEL"}, {&c.cardNo, "CARDNO"}};
    for (const auto& [text, column] : contains) {
        if (!*text) continue;
        const QString param = QStringLiteral("P_") + QLatin1String(column);
        b.bind(param, LikeContains(**text));
        b.add(likeText(QLatin1String(column), param));
    }
    if (c.points.on)
        b.range(QStringLiteral("NUJUKPT"), c.points, QStringLiteral("NUJUK"), 0, kRangeMax, false);
    if (c.joined.on)
        b.range(QStringLiteral("INPUTDT"), c.joined, QStringLiteral("JOIN"), kDateFrom, kDateTo,
                true);
    if (c.email) {
        b.bind(QStringLiteral("EMAIL"), LikeEscaped(*c.email) + QLatin1Char('%'));
        b.add(likeText(QStringLiteral("EMAIL"), QStringLiteral("EMAIL")));
    }
    if (c.visits.on)
        b.range(QStringLiteral("VISITCNT"), c.visits, QStringLiteral("VISIT"), 0, kRangeMax, false);
    if (c.available.on)
        b.range(QStringLiteral("GAYONGPT"), c.available, QStringLiteral("AVAIL"), 0, kRangeMax,
                false);
    if (c.address) {
        b.bind(QStringLiteral("ADDR"), LikeContains(*c.address));
        b.add(QLatin1Char('(') + likeText(QStringLiteral("ADDR1"), QStringLiteral("ADDR")) +
              QStringLiteral(" OR ") + likeText(QStringLiteral("ADDR2"), QStringLiteral("ADDR")) +
              QLatin1Char(')'));
    }
    const int days = LastVisitDays(c.lastVisit);
    // With 10 days and today at 31 March 2024 the limit is 20240321000000. An entry without a day
    // count gives 0 and adds no condition.
    if (days > 0)
        b.add(QStringLiteral("a.LASTDT <= ") +
              b.bind(QStringLiteral("LAST"),
                     today.addDays(-days).toString(QStringLiteral("yyyyMMdd")) +
                         QStringLiteral("000000")));
    if (c.carOn) {
        if (!c.car.isEmpty()) {
            b.bind(QStringLiteral("CAR"), LikeContains(c.car));
            b.add(likeText(QStringLiteral("CARNO"), QStringLiteral("CAR")));
        }
        const QString parts[3] = {c.colorParts[0].trimmed(), c.colorParts[1].trimmed(),
                                  c.colorParts[2].trimmed()};
        // Each pattern pins one part to its place in COLOR: the first at the start, the second
        // after four characters with two more behind it, the third after six with nothing behind
        // it. A second part of 12 gives ____12__.
        const QString patterns[3] = {
            LikeEscaped(parts[0]) + QLatin1Char('%'),
            QStringLiteral("____") + LikeEscaped(parts[1]) + QStringLiteral("__"),
            QStringLiteral("______") + LikeEscaped(parts[2])};
        for (int i = 0; i < 3; ++i) {
            if (parts[i].isEmpty()) continue;
            const QString param = QStringLiteral("COLOR%1").arg(i + 1);
            b.bind(param, patterns[i]);
            b.add(likeText(QStringLiteral("COLOR"), param));
        }
    }
}

QString periodCondition(const MemberCriteria& c, Builder& b) {
    // W_POINT.INPUTDT carries the time after the date: the last day counts whole.
    const qint64 from = rangeValue(c.period.from, kDateFrom);
    const qint64 to = rangeValue(c.period.to, kDateTo);
    // The lower end needs no time part, since a bare date sorts before a longer stamp that starts
    // with it: 20240301 is less than 20240301090000.
    return QStringLiteral("(b.INPUTDT >= ") +
           b.bind(QStringLiteral("PERF"), QString::number(from)) +
           QStringLiteral(" AND b.INPUTDT <= ") +
           b.bind(QStringLiteral("PERT"), QString::number(to) + QStringLiteral("999999")) +
           QLatin1Char(')');
}

}  // namespace

// LastVisitDays turns a position in this list into days, so both lists must change together. The
// last three entries have no day count and so set no limit.
const QStringList& LastVisitItems() {
    static const QStringList items = {QStringLiteral("10일이상"),
                                      QStringLiteral("15일이상"),
                                      QStringLiteral("1개월이상"),
                                      QStringLiteral("2개월이상"),
                                      QStringLiteral("3개일이상"),
                                      QStringLiteral("4개일이상"),
                                      QStringLiteral("5개일이상"),
                                      QStringLiteral("6개일이상"),
                                      QStringLiteral("7개일이상"),
                                      QStringLiteral("8개일이상"),
                                      QStringLiteral("9개일이상"),
                                      QStringLiteral("10개일이상"),
                                      QStringLiteral("11개일이상"),
                                      QStringLiteral("1년이상"),
                                      QStringLiteral("2년이상"),
                                      QString(),
                                      QString(),
                                      QStringLiteral(" ")};
    return items;
}

int LastVisitDays(int index) {
    // Months count as 30 days and years as 365: index 2, one month, gives 30, and index 14, two
    // years, gives 730.
    static const int days[] = {10,  15,  30,  60,  90,  120, 150, 180,
                               210, 240, 270, 300, 330, 365, 730};
    return index >= 0 && index < int(std::size(days)) ? days[index] : 0;
}

MemberQuery BuildMemberSearch(const MemberCriteria& c, const QDate& today) {
    const QString andBase =
        QStringLiteral("a.CARDNO <> '") + kPlaceholderCardNo + QLatin1Char('\'');
    // Showing all ignores every criterion except the sort order, and still leaves out the
    // placeholder card.
    if (c.showAll) {
        Builder b(QStringLiteral(" AND "));
        b.add(andBase);
        const QString sql = QStringLiteral(" SELECT a.* FROM W_GG a ") +
                            siteFiltered(b.where(), b) + orderBy(c.sort);
        return {sql, b.params};
    }
    Builder b(c.orMode ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    QString select;
    QString tail;
    // The order of these tests ranks the modes: a visit count wins over a point sum, and both win
    // over a plain period. The grouped forms sort by their own count or sum, so c.sort has no
    // effect on them.
    if (c.visitCount.on) {
        if (c.period.on) b.add(periodCondition(c, b));
        // The count goes out as VISITCNT, so RunMemberQuery adds it up as visits. Groups come from
        // point rows, so even a lower end of 0 brings in no member without records.
        select = QStringLiteral(" SELECT ") + memberColumns({}) +
                 QStringLiteral(", COUNT(b.INPUTDT) AS VISITCNT ") + kPointJoin;
        tail = QStringLiteral(" GROUP BY ") + groupColumns(false) +
               QStringLiteral(" HAVING COUNT(b.INPUTDT) >= ") +
               b.bind(QStringLiteral("GF"), rangeValue(c.visitCount.from, 0)) +
               QStringLiteral(" AND COUNT(b.INPUTDT) <= ") +
               b.bind(QStringLiteral("GT"), rangeValue(c.visitCount.to, kGroupRangeMax)) +
               QStringLiteral(" ORDER BY COUNT(b.INPUTDT) DESC ");
    } else if (c.pointSum.on) {
        QString own = QStringLiteral("b.APPRGB = '01'");
        // Type and period are tied into one condition. As two conditions in OR mode, a record of
        // another type inside the period would pass, and so would one outside it.
        if (c.period.on)
            own = QStringLiteral("(") + own + QStringLiteral(" AND ") + periodCondition(c, b) +
                  QLatin1Char(')');
        b.add(own);
        // The sum takes the name NUJUKPT in place of the stored column, so the accumulated total
        // of the result is the total of these sums.
        select = QStringLiteral(" SELECT ") +
                 memberColumns(QStringLiteral("CAST(SUM(b.BPOINT) AS INTEGER) AS NUJUKPT")) +
                 QStringLiteral(", a.VISITCNT ") + kPointJoin;
        tail = QStringLiteral(" GROUP BY ") + groupColumns(true) +
               QStringLiteral(" HAVING SUM(b.BPOINT) >= ") +
               b.bind(QStringLiteral("GF"), rangeValue(c.pointSum.from, 0)) +
               QStringLiteral(" AND SUM(b.BPOINT) <= ") +
               b.bind(QStringLiteral("GT"), rangeValue(c.pointSum.to, kGroupRangeMax)) +
               QStringLiteral(" ORDER BY SUM(b.BPOINT) DESC ");
    } else if (c.period.on) {
        b.add(periodCondition(c, b));
        // The join gives one row for each point record; DISTINCT folds them back into one per
        // member.
        select = QStringLiteral(" SELECT DISTINCT a.* ") + kPointJoin;
        tail = orderBy(c.sort);
    } else {
        // In OR mode the placeholder test would hold for nearly every member and swallow the other
        // criteria, so the first condition is one that only an empty card number meets.
        b.add(c.orMode ? QStringLiteral("a.CARDNO = ''") : andBase);
        select = QStringLiteral(" SELECT a.* FROM W_GG a ");
        tail = orderBy(c.sort);
    }
    addCriteria(c, today, b);
    // Braces evaluate from left to right, so siteFiltered has bound the store values before
    // b.params is copied.
    return {select + siteFiltered(b.where(), b) + tail, b.params};
}

// The pattern is settled first, so an unknown choice, a blank day or a month outside 1 to 12 gives
// nullopt even when showAll would not use it.
std::optional<MemberQuery> BuildBirthdaySearch(int choice, const QString& monthDay, int month,
                                               const QString& kind, bool showAll,
                                               const QDate& today) {
    QString pattern;
    switch (choice) {
        case 0:
            pattern = today.toString(QStringLiteral("MMdd"));
            break;
        case 1:
            pattern = today.toString(QStringLiteral("MM")) + QStringLiteral("__");
            break;
        case 2:
            if (monthDay.trimmed().isEmpty()) return std::nullopt;
            // Only typed text is escaped; the underscores of the other choices are meant as
            // wildcards. With no % behind it, the text has to match BIRTHDAY to its end.
            pattern = LikeEscaped(monthDay.trimmed());
            break;
        case 3:
            if (month < 1 || month > 12) return std::nullopt;
            pattern = QStringLiteral("%1__").arg(month, 2, 10, QLatin1Char('0'));
            break;
        default:
            return std::nullopt;
    }
    MemberQuery q;
    q.sql = QStringLiteral(" SELECT a.* FROM W_GG a WHERE a.CARDNO <> '") + kPlaceholderCardNo +
            QStringLiteral("' AND a.COMPNO = :SITE_C AND a.GMZNO = :SITE_G ");
    q.params = {{QStringLiteral("SITE_C"), CompCode}, {QStringLiteral("SITE_G"), gmzno}};
    if (!kind.isEmpty()) {
        q.sql += QStringLiteral(" AND a.GUBUN = :KIND ");
        q.params.insert(QStringLiteral("KIND"), kind);
    }
    if (!showAll) {
        q.sql += QStringLiteral(" AND a.BIRTHDAY LIKE :BIRTH ") + LikeEscape();
        // Four underscores step over the year, so 0315 finds 19900315 as well as 20010315, and
        // 03__ finds the whole of March.
        q.params.insert(QStringLiteral("BIRTH"), QStringLiteral("____") + pattern);
    }
    q.sql += QStringLiteral(" ORDER BY a.CARDNO ");
    return q;
}

// Upper case, as RunMemberQuery names its columns. MemberExportHeaders follows this order, so a
// field added or moved here must be added or moved there.
const QStringList& MemberGridFields() {
    static const QStringList fields = {
        QStringLiteral("GGNO"),     QStringLiteral("GGNAME"),    QStringLiteral("BIRTHGB"),
        QStringLiteral("BIRTHDAY"), QStringLiteral("TEL"),       QStringLiteral("HPHONE"),
        QStringLiteral("VISITCNT"), QStringLiteral("SALEPRICE"), QStringLiteral("GAYONGPT"),
        QStringLiteral("GUBUN"),    QStringLiteral("EMAIL"),     QStringLiteral("ADDR"),
        QStringLiteral("REGDT"),    QStringLiteral("LASTDT"),    QStringLiteral("REGNO")};
    return fields;
}

const QStringList& MemberGridTitles() {
    static const QStringList titles = {
        QStringLiteral("회원코드"), QStringLiteral("고객명"),     QStringLiteral("생년월일"),
        QStringLiteral("음-양"),    QStringLiteral("전화번호"),   QStringLiteral("핸드폰"),
        QStringLiteral("방문횟수"), QStringLiteral("매출액"),     QStringLiteral("가용포인트"),
        QStringLiteral("구분"),     QStringLiteral("E-MAIL"),     QStringLiteral("주소"),
        QStringLiteral("가입일"),   QStringLiteral("최근방문일"), QStringLiteral("주민번호")};
    return titles;
}

namespace {

// A packed value's word: its kind in the top three bits, below them where
// it ends (in bytes) among its row's values.
enum PackedKind : quint32 { kNull = 0, kLatin1 = 1, kUtf16 = 2, kWhole = 3, kReal = 4 };
constexpr int kKindShift = 29;
// The 29 bits hold an end of up to 536870911 bytes.
constexpr quint32 kEndMask = (quint32(1) << kKindShift) - 1;
constexpr std::size_t kWordBytes = sizeof(quint32);
// The first chunks are small, so a short list takes little; each is twice
// the one before, up to the size of a large memory page.
constexpr qsizetype kFirstChunkBytes = 64 * 1024;
constexpr qsizetype kLargePageBytes = 2 * 1024 * 1024;

// The kinds must agree with what packLastRow writes and value reads. Unsigned 64-bit numbers go as
// text, since they may not fit a signed one. kUtf16 means only text here; appendText settles the
// width.
PackedKind kindOf(const QVariant& v) {
    if (v.isNull()) return kNull;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return kWhole;
        case QMetaType::Double:
            return kReal;
        default:
            // Any other value keeps the text it reads as.
            return kUtf16;
    }
}

quint32 wordAt(const char* at) {
    quint32 word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Appends text to block, one byte a character when every character fits
// in one; gives the kind written.
PackedKind appendText(std::vector<char>& block, const QString& text) {
    const qsizetype from = qsizetype(block.size());
    block.resize(std::size_t(from + text.size()));
    char* out = block.data() + from;
    char16_t wide = 0;
    for (const QChar c : text) {
        wide |= c.unicode();
        *out++ = char(c.unicode());
    }
    // One character above 255 is enough to set a high bit in wide, and the narrow bytes are then
    // overwritten by the wide form. Kim takes 3 bytes; a text with a Hangul syllable takes two
    // bytes for each character.
    if (wide <= 0xff) return kLatin1;
    block.resize(std::size_t(from + text.size() * qsizetype(sizeof(char16_t))));
    std::memcpy(block.data() + from, text.constData(), std::size_t(text.size()) * sizeof(char16_t));
    return kUtf16;
}

}  // namespace

// The newest row is still in m_last, the earlier ones are blocks. A value begins where the one
// before it ends: with three columns and ends of 3, 3 and 11, the values start after 12 bytes of
// words, the first takes 3 bytes, the second none and the third 8.
QVariant MemberRows::value(qsizetype row, int column) const {
    const qsizetype width = m_columns.size();
    if (row < 0 || row >= m_rows || column < 0 || column >= width) return {};
    if (row == m_packed.size()) return m_last[column];
    const char* block = m_packed[row];
    const quint32 word = wordAt(block + std::size_t(column) * kWordBytes);
    const quint32 begin =
        column == 0 ? 0 : wordAt(block + std::size_t(column - 1) * kWordBytes) & kEndMask;
    const qsizetype bytes = qsizetype((word & kEndMask) - begin);
    const char* at = block + std::size_t(width) * kWordBytes + begin;
    switch (word >> kKindShift) {
        case kLatin1:
            return QString::fromLatin1(at, bytes);
        case kUtf16: {
            QString text(bytes / qsizetype(sizeof(char16_t)), Qt::Uninitialized);
            std::memcpy(text.data(), at, std::size_t(bytes));
            return text;
        }
        // Numbers follow text without padding, so they are copied out and not read in place. An
        // int comes back as a 64-bit number once its row is packed.
        case kWhole: {
            qint64 whole = 0;
            std::memcpy(&whole, at, sizeof whole);
            return QVariant(qlonglong(whole));
        }
        case kReal: {
            double real = 0;
            std::memcpy(&real, at, sizeof real);
            return QVariant(real);
        }
        default:
            return {};
    }
}

void MemberRows::clear() {
    *this = MemberRows();
}

// Gives the cells of a new row, one per column and all null. The pointer is good until the next
// call, which packs these values and refills the list.
QVariant* MemberRows::addRow() {
    if (!m_last.isEmpty()) packLastRow();
    m_last.fill(QVariant(), m_columns.size());
    ++m_rows;
    return m_last.data();
}

void MemberRows::packLastRow() {
    const std::size_t words = std::size_t(m_columns.size()) * kWordBytes;
    // Space for the words comes first and the values are appended behind it, so an end is the
    // block size less the words. m_block is a work buffer used again for the next row.
    m_block.assign(words, 0);
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        const QVariant& v = m_last[c];
        const std::size_t from = m_block.size();
        PackedKind kind = kindOf(v);
        if (kind == kUtf16) {
            kind = appendText(m_block, v.toString());
        } else if (kind == kWhole) {
            const qint64 whole = v.toLongLong();
            m_block.resize(from + sizeof whole);
            std::memcpy(m_block.data() + from, &whole, sizeof whole);
        } else if (kind == kReal) {
            const double real = v.toDouble();
            m_block.resize(from + sizeof real);
            std::memcpy(m_block.data() + from, &real, sizeof real);
        }
        // No row of W_GG comes near half a gigabyte; a value that would take
        // its row past the word's reach is left out, never wrapped.
        if (m_block.size() - words > kEndMask) {
            // The word still gets the previous end, so the dropped value reads as null and the
            // next one begins in the right place.
            m_block.resize(from);
            kind = kNull;
        }
        const quint32 word = (quint32(kind) << kKindShift) | quint32(m_block.size() - words);
        std::memcpy(m_block.data() + std::size_t(c) * kWordBytes, &word, sizeof word);
    }
    // Blocks do not move once they are in a chunk, so the address kept in m_packed stays good as
    // the list grows.
    char* at = room(qsizetype(m_block.size()));
    std::memcpy(at, m_block.data(), m_block.size());
    m_packed.append(at);
    m_last.clear();
}

namespace {

// A chunk of one large page: mapped with room to spare, the spare given back
// so that it starts on a large-page boundary; nullptr when refused.
char* mapLargePage() {
    constexpr std::size_t page = std::size_t(kLargePageBytes);
    // A span of two pages holds one whole aligned page wherever the mapping begins.
    constexpr std::size_t span = 2 * page;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    char* from = static_cast<char*>(mapped);
    // For a mapping 512 KiB past a boundary, skip is 1.5 MiB: that much goes back in front and 0.5
    // MiB behind. On a boundary the outer remainder turns a full page into 0, and the whole spare
    // lies behind.
    const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(from) % page) % page;
    if (skip > 0) munmap(from, skip);
    munmap(from + skip + page, page - skip);
    // A list of every member fills thousands of small pages; as large pages
    // each chunk is mapped in one step instead of a page at a time.
    madvise(from + skip, page, MADV_HUGEPAGE);
    // The advice is only a hint and its result is not checked, as the memory works with small
    // pages too.
    return from + skip;
}

}  // namespace

// size is set only for mapped memory, as the length munmap needs; 0 marks memory from malloc.
void MemberRows::FreeChunk::operator()(char* bytes) const {
    if (size > 0)
        munmap(bytes, size);
    else
        std::free(bytes);
}

// Room for a block at the end of the last chunk, or in a new one; blocks
// start on eight-byte boundaries.
char* MemberRows::room(qsizetype bytes) {
    // Adding 7 and clearing the low three bits rounds up: 13 becomes 16, and 16 stays.
    bytes = (bytes + 7) & ~qsizetype(7);
    if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < bytes) {
        // Chunks run 64, 128, 256, 512, 1024 and then 2048 KiB. A block too large for the planned
        // chunk gets one of its own size. What is left in the old chunk stays unused.
        const qsizetype grown = m_chunks.empty()
                                    ? kFirstChunkBytes
                                    : std::min(m_chunks.back().size * 2, kLargePageBytes);
        const qsizetype size = std::max(bytes, grown);
        // Only a chunk of exactly one large page is mapped. When that is refused malloc takes
        // over, and mapped stays 0 so that the chunk is freed the matching way.
        char* memory = size == kLargePageBytes ? mapLargePage() : nullptr;
        const std::size_t mapped = memory ? std::size_t(size) : 0;
        if (!memory) memory = static_cast<char*>(std::malloc(std::size_t(size)));
        if (!memory) throw std::bad_alloc();
        m_chunks.push_back({std::unique_ptr<char, FreeChunk>(memory, FreeChunk{mapped}), size, 0});
    }
    Chunk& chunk = m_chunks.back();
    char* at = chunk.bytes.get() + chunk.used;
    chunk.used += bytes;
    return at;
}

bool RunMemberQuery(Db& db, const MemberQuery& query, MemberResult* out,
                    const std::function<void(int)>& progress) {
    // Emptied before the query, so a failure leaves no earlier result behind.
    out->rows.clear();
    out->totals = {};
    // A list of every member may take longer than the time-out that keeps a
    // cashier from waiting on a lock; it waits on nothing but its rows.
    DbLongRead longRead(db);
    bool ok = false;
    QSqlQuery q = db.exec(query.sql, query.params, &ok);
    if (!ok) return false;
    // The layout is read once; each row takes its values by place.
    const QSqlRecord layout = q.record();
    const int read = layout.count();
    QStringList names;
    for (int i = 0; i < read; ++i) names << layout.fieldName(i).toUpper();
    const int addr1 = int(names.indexOf(QStringLiteral("ADDR1")));
    const int addr2 = int(names.indexOf(QStringLiteral("ADDR2")));
    // The joined address takes the place of the table's own ADDR.
    int addr = -1;
    if (addr1 >= 0 || addr2 >= 0) {
        addr = int(names.lastIndexOf(QStringLiteral("ADDR")));
        // An appended ADDR lies past the columns read, so the copying loop does not touch its cell
        // and the join below fills it.
        if (addr < 0) {
            names << QStringLiteral("ADDR");
            addr = int(names.size()) - 1;
        }
    }
    const int visits = int(names.indexOf(QStringLiteral("VISITCNT")));
    const int available = int(names.indexOf(QStringLiteral("GAYONGPT")));
    const int accumulated = int(names.indexOf(QStringLiteral("NUJUKPT")));
    out->rows = MemberRows(names);
    // A driver that cannot tell the row count beforehand reports -1; the list then grows without a
    // reserve.
    if (q.size() > 0) out->rows.reserve(q.size());
    const auto trimmed = [](const QVariant* row, int column) {
        return column < 0 ? QString() : row[column].toString().trimmed();
    };
    // A column the query lacks counts as zero, so its total stays 0.
    const auto number = [](const QVariant* row, int column) {
        return column < 0 ? 0.0 : row[column].toDouble();
    };
    int rows = 0;
    while (q.next()) {
        QVariant* row = out->rows.addRow();
        // Copying comes before the join, which reads both halves from the row and may replace the
        // table's own ADDR.
        for (int i = 0; i < read; ++i) row[i] = q.value(i);
        if (addr >= 0)
            row[addr] = (trimmed(row, addr1) + QLatin1Char(' ') + trimmed(row, addr2)).trimmed();
        out->totals.visits += number(row, visits);
        out->totals.available += number(row, available);
        out->totals.accumulated += number(row, accumulated);
        // rows advances only when progress is given, so the total below is taken from the list
        // itself. For 1200 rows progress hears 500 and 1000.
        if (progress && ++rows % kProgressRows == 0) progress(rows);
    }
    out->totals.rows = out->rows.size();
    return true;
}

// Members whose group is null or empty add no entry, so a store without groups gives true and an
// empty list.
bool LoadHappyGroups(Db& db, QStringList* out) {
    out->clear();
    bool ok = false;
    QSqlQuery q =
        db.exec(QStringLiteral(" SELECT DISTINCT HAPPYGB FROM W_GG ") + SiteWhere +
                    QStringLiteral(" AND HAPPYGB IS NOT NULL AND HAPPYGB <> '' ORDER BY HAPPYGB "),
                {}, &ok);
    if (!ok) return false;
    while (q.next()) out->append(q.value(0).toString());
    return true;
}

}  // namespace backoffice

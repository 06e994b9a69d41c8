#pragma once
// The member search of the member screen without its window: the criteria
// as typed, the statement they produce over W_GG (and W_POINT for the period
// panel) with every typed value bound, the result rows and their totals.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/db/Db.h"

namespace backoffice {

// The placeholder member that AND-mode and birthday searches leave out.
inline const QString kPlaceholderCardNo = QStringLiteral("9999999999999999");

// A range as typed; a text that is not a whole number gives the default.
struct TypedRange {
    bool on = false;
    QString from;
    QString to;
};

struct MemberCriteria {
    bool orMode = false;
    bool showAll = false;
    QString kind;  // the kind filter's text; empty for "전체"
    int sort = 0;  // ComboBox9
    // Text criteria: set (even empty) when the box is checked.
    std::optional<QString> name, mobile, tel, cardNo, email, address;
    TypedRange points;     // NUJUKPT
    TypedRange joined;     // INPUTDT
    TypedRange visits;     // VISITCNT
    TypedRange available;  // GAYONGPT
    int lastVisit = -1;    // ComboBox8 index; -1 none
    bool carOn = false;
    QString car;  // ComboBox6 text
    QString colorParts[3];
    // The period panel.
    TypedRange period;
    TypedRange visitCount;
    TypedRange pointSum;
};

struct MemberQuery {
    QString sql;
    QVariantMap params;
};

// The items of the last-visit list and their days; blank items count none.
const QStringList& LastVisitItems();
int LastVisitDays(int index);

// The statement of a search; today dates the last-visit criterion.
MemberQuery BuildMemberSearch(const MemberCriteria& c, const QDate& today);

// The birthday search: 0 today, 1 this month, 2 a day ("mmdd"), 3 a month
// (1-12). nullopt when the day or month is missing.
std::optional<MemberQuery> BuildBirthdaySearch(int choice, const QString& monthDay, int month,
                                               const QString& kind, bool showAll,
                                               const QDate& today);

// The result grid's 15 columns: field names and titles. The address column
// shows ADDR1 and ADDR2 together.
const QStringList& MemberGridFields();
const QStringList& MemberGridTitles();

struct MemberTotals {
    qint64 rows = 0;
    double visits = 0;
    double available = 0;
    double accumulated = 0;
};

// The rows of a result under one shared header: the statement's column
// names in upper case, ADDR holding ADDR1 and ADDR2 joined. Each row is
// packed into one block (a word per value saying where it ends, then the
// values: a text as its characters, one byte each when they all fit, a
// number as its eight bytes), and the blocks lie one after the other in
// large chunks: a list of every member takes about what its values take.
class MemberRows {
public:
    MemberRows() = default;
    explicit MemberRows(QStringList columns) : m_columns(std::move(columns)) {}

    const QStringList& columns() const { return m_columns; }
    // A column's place; -1 for a column the statement does not carry.
    int column(const QString& name) const { return int(m_columns.lastIndexOf(name)); }
    qsizetype size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    // An absent column (or row) gives a null value.
    QVariant value(qsizetype row, int column) const;
    QVariant value(qsizetype row, const QString& name) const { return value(row, column(name)); }
    QString text(qsizetype row, const QString& name) const { return value(row, name).toString(); }

    void clear();
    void reserve(qsizetype rows) { m_packed.reserve(rows); }
    // A new row of null values, one per column, to be filled in place; the
    // pointer holds until the next row is added.
    QVariant* addRow();

private:
    // A chunk is the allocator's, or a mapping of its own (size mapped).
    struct FreeChunk {
        std::size_t size = 0;
        void operator()(char* bytes) const;
    };
    struct Chunk {
        std::unique_ptr<char, FreeChunk> bytes;
        qsizetype size = 0;
        qsizetype used = 0;
    };
    void packLastRow();
    char* room(qsizetype bytes);

    QStringList m_columns;
    std::vector<Chunk> m_chunks;
    QList<const char*> m_packed;  // each packed row's block
    QList<QVariant> m_last;       // the row added last, packed when the next comes
    std::vector<char> m_block;    // a row's block while it is packed
    qsizetype m_rows = 0;
};

struct MemberResult {
    MemberRows rows;
    MemberTotals totals;
};

// Runs a statement; false on a database error (result emptied). A list of
// every member may take seconds: progress, when given, is called every few
// hundred rows with the rows read so far.
bool RunMemberQuery(Db& db, const MemberQuery& q, MemberResult* out,
                    const std::function<void(int)>& progress = {});

// The distinct non-empty HAPPYGB values of the store's members.
bool LoadHappyGroups(Db& db, QStringList* out);

}  // namespace backoffice

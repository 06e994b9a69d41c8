/*
 * Reads and writes goods, categories and suppliers through Db, works out the next free codes and
 * writes the goods sheet. The goods reads share one column list and one row reader, so an item
 * looks the same whether found by code, by category or by text. Amounts leave as text, and
 * SaveGoods turns them back into numbers. The two code makers return an empty text both on a
 * database error and after the notice that their numbers ran out, so a caller tells the two apart
 * by ok.
 */
#include "backoffice/Goods.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/LikePattern.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/Xls.h"
#include "core/session/Globals.h"

namespace backoffice {

namespace {

// Both limits are the largest numbers that fit their zero-padded width: two digits for a category,
// three for the daily sequence.
constexpr int kCategoryCodeMax = 99;
constexpr int kInStoreSeqMax = 999;
const QString kInStorePrefix = QStringLiteral("290");

// A column the query did not select reads as empty text, so a misspelt name shows as a blank and
// not as an error.
QString field(const QSqlQuery& q, const char* name) {
    const int i = q.record().indexOf(QLatin1String(name));
    return i < 0 ? QString() : q.value(i).toString();
}

// Whole won as stored; a value with decimals is shown as it is.
QString amountText(const QSqlQuery& q, const char* name) {
    const QString text = field(q, name);
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The cast cuts the decimals, so the two values agree only for a whole number: 1500.00 becomes
    // "1500", while 1500.5 keeps its stored text.
    return ok && v == static_cast<double>(static_cast<qint64>(v))
               ? QString::number(static_cast<qint64>(v))
               : text;
}

GoodsItem readGoods(const QSqlQuery& q) {
    GoodsItem g;
    g.code = field(q, "SOURCECODE");
    g.name = field(q, "SOURCENAME");
    g.standard = field(q, "STANDARD");
    g.buyPrice = amountText(q, "MAEIPAMT");
    g.salePrice = amountText(q, "SALEAMT");
    g.category = field(q, "GUBUNCODE");
    g.kind = field(q, "VATGB");
    g.unit = field(q, "JGDANWI");
    // Going through a double drops trailing zeros, so a stored 12.50 shows as "12.5"; a null
    // margin shows as "0".
    g.margin = QString::number(q.value(q.record().indexOf(QStringLiteral("FEE"))).toDouble());
    g.supplier = field(q, "CUSTCODE");
    // Only the text "1" switches the flag on; null reads as off, although a fresh GoodsItem starts
    // with it on.
    g.stockPoint = field(q, "STOCKPOINT") == QLatin1String("1");
    return g;
}

// Shared by the category list and the search, which differ only in their SQL. out is emptied
// before the query, so a failure leaves no old rows in it.
bool readGoodsList(Db& db, const QString& sql, const QVariantMap& params, QList<GoodsItem>* out) {
    out->clear();
    bool ok = false;
    QSqlQuery q = db.exec(sql, params, &ok);
    if (!ok) return false;
    while (q.next()) out->append(readGoods(q));
    return true;
}

// The INSERT in SaveGoods uses this list too, so its VALUES must follow the same order. A new
// column also needs a SET in the UPDATE and a line in readGoods.
const QString kGoodsColumns = QStringLiteral(
    " SOURCECODE, SOURCENAME, STANDARD, MAEIPAMT, SALEAMT, GUBUNCODE, VATGB, UPDT, JGDANWI, FEE, "
    "CUSTCODE, STOCKPOINT ");

}  // namespace

bool LoadCategories(Db& db, QList<Category>* out) {
    out->clear();
    bool ok = false;
    QSqlQuery q = db.exec(
        QStringLiteral(" SELECT GubunCode, GubunName, GubunName1, GubunName2 FROM W_hStockGoo ") +
            SiteWhere + QStringLiteral(" ORDER BY GubunCode "),
        {}, &ok);
    if (!ok) return false;
    // Values are taken by position, so the SELECT must keep the order of Category's members.
    while (q.next())
        out->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString()});
    return true;
}

QString NextCategoryCode(Db& db, bool* ok) {
    bool queryOk = false;
    const QVariant max =
        db.scalar(QStringLiteral(" SELECT MAX(GubunCode) FROM W_hStockGoo ") + SiteWhere +
                      QStringLiteral(" AND GubunCode >= '00' AND GubunCode <= '99' "),
                  {}, &queryOk);
    if (ok) *ok = queryOk;
    // A failed query must not fall through to the empty case below, or it would hand out "01" as
    // if the store had no category.
    if (!queryOk) return {};
    if (max.isNull() || max.toString().isEmpty()) return QStringLiteral("01");
    const int next = max.toString().trimmed().toInt() + 1;
    if (next > kCategoryCodeMax) {
        ShowMsgBox(QStringLiteral("상품구분은 99번까지만 등록할 수 있습니다."), kMsgNotice);
        return {};
    }
    // A largest code of "07" gives 8, padded to "08". The padding keeps text order equal to number
    // order, which MAX and ORDER BY rely on.
    return QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
}

bool SaveCategory(Db& db, const Category& c, bool isNew, const QString& today) {
    // The code is upper-cased here but not in CategoryInUse or DeleteCategory, so those need it in
    // its stored form.
    const QVariantMap p{{QStringLiteral("C"), CompCode},
                        {QStringLiteral("G"), gmzno},
                        {QStringLiteral("CODE"), c.code.toUpper()},
                        {QStringLiteral("N"), c.name},
                        {QStringLiteral("N1"), c.name1},
                        {QStringLiteral("N2"), c.name2.left(kCategoryName2Max)},
                        {QStringLiteral("D"), today}};
    // An insert counts as saved only when execute answers exactly 1, while the update accepts 0
    // too.
    if (isNew)
        return db.execute(
                   QStringLiteral(
                       " INSERT INTO W_hStockGoo (COMPNO, GMZNO, GubunCode, GubunName, GubunName1,"
                       " GubunName2, InputDT) VALUES (:C, :G, :CODE, :N, :N1, :N2, :D) "),
                   p) == 1;
    return db.execute(
               QStringLiteral(
                   " UPDATE W_hStockGoo SET GubunName = :N, GubunName1 = :N1, GubunName2 = :N2,"
                   " InputDT = :D WHERE GubunCode = :CODE AND COMPNO = :C AND GMZNO = :G "),
               p) >= 0;
}

// DeleteCategory makes no such test itself, so a caller that must not orphan goods asks here
// first. The answer counts only when ok is true.
bool CategoryInUse(Db& db, const QString& code, bool* ok) {
    return db.scalar(QStringLiteral(" SELECT COUNT(*) FROM W_HCSOURCE ") + SiteWhere +
                         QStringLiteral(" AND GUBUNCODE = :CODE "),
                     {{QStringLiteral("CODE"), code}}, ok)
               .toInt() > 0;
}

bool DeleteCategory(Db& db, const QString& code) {
    return db.execute(QStringLiteral(" DELETE FROM W_hStockGoo ") + SiteWhere +
                          QStringLiteral(" AND GubunCode = :CODE "),
                      {{QStringLiteral("CODE"), code}}) >= 0;
}

// name must fit in kCategoryNameMax characters: leftJustified pads a shorter one but does not cut
// a longer one, and CategoryOfEntry reads the code at the fixed position 20. "Tea" gets 17 spaces
// before its code.
QString CategoryEntry(const QString& name, const QString& code) {
    return name.leftJustified(kCategoryNameMax, QLatin1Char(' ')) + code;
}

QString CategoryOfEntry(const QString& entry) {
    return entry.mid(kCategoryNameMax, 2);
}

const QStringList& GoodsKinds() {
    static const QStringList kinds = {QStringLiteral("과세"), QStringLiteral("면세"),
                                      QStringLiteral("비품"), QStringLiteral("단종"),
                                      QStringLiteral("옵션"), QStringLiteral("개체")};
    return kinds;
}

// SaveGoods does not call this, so the caller has to. A code or name of spaces alone counts as
// empty; the quote and the comma are refused in the name only.
QString GoodsRefusal(const GoodsItem& g) {
    if (g.code.trimmed().isEmpty()) return QStringLiteral("상품코드를 입력하세요");
    if (g.name.trimmed().isEmpty()) return QStringLiteral("상품명을 입력하세요");
    if (g.name.contains(QLatin1Char('\'')) || g.name.contains(QLatin1Char(',')))
        return QStringLiteral("특수문자는 입력할 수 없습니다.");
    return {};
}

bool SaveGoods(Db& db, const GoodsItem& g, bool isNew, const QString& today) {
    // Prices pass through moneyRound and are bound as integers; the margin is not rounded here.
    // Code and name are trimmed, so lookups need the trimmed code.
    const QVariantMap p{
        {QStringLiteral("C"), CompCode},
        {QStringLiteral("G"), gmzno},
        {QStringLiteral("CODE"), g.code.trimmed()},
        {QStringLiteral("NAME"), g.name.trimmed()},
        {QStringLiteral("STD"), g.standard.trimmed()},
        {QStringLiteral("BUY"), static_cast<qlonglong>(moneyRound(g.buyPrice))},
        {QStringLiteral("SALE"), static_cast<qlonglong>(moneyRound(g.salePrice))},
        {QStringLiteral("CAT"), g.category},
        {QStringLiteral("KIND"), g.kind},
        {QStringLiteral("D"), today},
        {QStringLiteral("UNIT"), g.unit},
        {QStringLiteral("FEE"), MoneyToFloat(RemoveComma(g.margin))},
        {QStringLiteral("CUST"), g.supplier},
        {QStringLiteral("SP"), g.stockPoint ? QStringLiteral("1") : QStringLiteral("0")}};
    if (isNew)
        return db.execute(QStringLiteral(" INSERT INTO W_HCSOURCE (COMPNO, GMZNO,") +
                              kGoodsColumns +
                              QStringLiteral(") VALUES (:C, :G, :CODE, :NAME, :STD, :BUY, :SALE, "
                                             ":CAT, :KIND, :D, :UNIT,"
                                             " :FEE, :CUST, :SP) "),
                          p) == 1;
    return db.execute(
               QStringLiteral(
                   " UPDATE W_HCSOURCE SET SOURCENAME = :NAME, STANDARD = :STD, MAEIPAMT = :BUY,"
                   " SALEAMT = :SALE, GUBUNCODE = :CAT, VATGB = :KIND, UPDT = :D, JGDANWI = :UNIT,"
                   " FEE = :FEE, CUSTCODE = :CUST, STOCKPOINT = :SP"
                   " WHERE SOURCECODE = :CODE AND COMPNO = :C AND GMZNO = :G "),
               p) >= 0;
}

bool DeleteGoods(Db& db, const QString& code) {
    return db.execute(QStringLiteral(" DELETE FROM W_HCSOURCE ") + SiteWhere +
                          QStringLiteral(" AND SOURCECODE = :CODE "),
                      {{QStringLiteral("CODE"), code}}) >= 0;
}

std::optional<GoodsItem> FindGoods(Db& db, const QString& code, bool* ok) {
    bool queryOk = false;
    QSqlQuery q =
        db.exec(QStringLiteral(" SELECT ") + kGoodsColumns + QStringLiteral(" FROM W_HCSOURCE ") +
                    SiteWhere + QStringLiteral(" AND SOURCECODE = :CODE "),
                {{QStringLiteral("CODE"), code}}, &queryOk);
    if (ok) *ok = queryOk;
    // An unknown code and a failed query both give nullopt; only ok tells them apart, so check it
    // before treating the code as free.
    if (!queryOk || !q.next()) return std::nullopt;
    return readGoods(q);
}

bool LoadCategoryGoods(Db& db, const QString& category, QList<GoodsItem>* out) {
    return readGoodsList(db,
                         QStringLiteral(" SELECT ") + kGoodsColumns +
                             QStringLiteral(" FROM W_HCSOURCE ") + SiteWhere +
                             QStringLiteral(" AND GUBUNCODE = :CAT ORDER BY SOURCECODE "),
                         {{QStringLiteral("CAT"), category}}, out);
}

// One bound pattern serves both columns, and the parentheses keep the OR inside the store filter.
bool SearchGoods(Db& db, const QString& text, QList<GoodsItem>* out) {
    return readGoodsList(db,
                         QStringLiteral(" SELECT ") + kGoodsColumns +
                             QStringLiteral(" FROM W_HCSOURCE ") + SiteWhere +
                             QStringLiteral(" AND (SOURCENAME LIKE :P ") + LikeEscape() +
                             QStringLiteral(" OR SOURCECODE LIKE :P ") + LikeEscape() +
                             QStringLiteral(") ORDER BY SOURCECODE "),
                         {{QStringLiteral("P"), LikeContains(text)}}, out);
}

QString NextInStoreCode(Db& db, const QDate& today, bool* ok) {
    // Three digits of prefix and six of date make nine characters, which is why the sequence is
    // cut out at position 9.
    const QString prefix = kInStorePrefix + today.toString(QStringLiteral("yyMMdd"));
    bool queryOk = false;
    const QString max = db.scalar(QStringLiteral(" SELECT MAX(SOURCECODE) FROM W_HCSOURCE ") +
                                      SiteWhere + QStringLiteral(" AND SOURCECODE LIKE :P "),
                                  {{QStringLiteral("P"), prefix + QLatin1Char('%')}}, &queryOk)
                            .toString()
                            .trimmed();
    if (ok) *ok = queryOk;
    if (!queryOk) return {};
    // The padded sequence stands before the check digit, so the largest code as text also has the
    // largest sequence: 2902403150079 holds 007, and the next is 8.
    const int seq = max.isEmpty() ? 1 : max.mid(9, 3).toInt() + 1;
    if (seq > kInStoreSeqMax) {
        ShowMsgBox(QStringLiteral("오늘 만들 수 있는 자체코드 999개를 모두 사용했습니다."),
                   kMsgNotice);
        return {};
    }
    const QString twelve = prefix + QStringLiteral("%1").arg(seq, 3, 10, QLatin1Char('0'));
    // For 15 March 2024 and sequence 8 the twelve digits are 290240315008; their weighted sum is
    // 74, so 6 is appended.
    return twelve + EAN13CheckDigit(twelve);
}

bool FindSuppliers(Db& db, const QString& text, QList<Supplier>* out) {
    out->clear();
    bool ok = false;
    QSqlQuery q = db.exec(QStringLiteral(" SELECT CUSTCODE, CUSTNAME, REGNO FROM W_HCUST ") +
                              SiteWhere + QStringLiteral(" AND (CUSTNAME LIKE :P ") + LikeEscape() +
                              QStringLiteral(" OR CUSTCODE LIKE :P ") + LikeEscape() +
                              QStringLiteral(") ORDER BY CUSTCODE "),
                          {{QStringLiteral("P"), LikeContains(text)}}, &ok);
    if (!ok) return false;
    while (q.next())
        out->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

void WriteGoodsSheet(QIODevice& out, const QList<GoodsItem>& goods) {
    static const QStringList headers = {QStringLiteral("코드"),     QStringLiteral("상품명"),
                                        QStringLiteral("판매단가"), QStringLiteral("부가세"),
                                        QStringLiteral("분류"),     QStringLiteral("마진율"),
                                        QStringLiteral("입고처"),   QStringLiteral("규격")};
    XlsWriteBof(out, 0);
    for (int c = 0; c < headers.size(); ++c) XlsWriteLabel(out, quint16(c), 0, headers[c]);
    quint16 row = 1;
    for (const GoodsItem& g : goods) {
        // The cells must stay in the order of headers. Category and supplier go out as their
        // codes, and the price as formatted text.
        const QStringList cells = {
            g.code,     g.name,     formatMoney(static_cast<std::int64_t>(moneyRound(g.salePrice))),
            g.kind,     g.category, g.margin,
            g.supplier, g.standard};
        for (int c = 0; c < cells.size(); ++c) XlsWriteLabel(out, quint16(c), row, cells[c]);
        // row has 16 bits, so 65535 plus one is 0; going on would write over the header row.
        if (++row == 0) break;  // a BIFF sheet ends at row 65535
    }
    XlsWriteEof(out);
}

// Weights run from the right, 3 for the last digit and then 1 and 3 in turn, so twelve digits
// start with weight 1 on the left.
QString EAN13CheckDigit(const QString& code) {
    int sum = 0;
    int pos = 1;  // from the right
    for (int i = static_cast<int>(code.size()) - 1; i >= 0; --i, ++pos) {
        const QChar c = code[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
        const int d = c.unicode() - '0';
        sum += (pos % 2 == 1) ? 3 * d : d;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten: 74 gives 6,
    // 80 gives 0.
    return QString::number((10 - sum % 10) % 10);
}

}  // namespace backoffice

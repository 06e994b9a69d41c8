#pragma once
// The store's goods (W_HCSOURCE) and their categories (W_hStockGoo) without
// a window: lists, the next category code, in-store EAN-13 codes, saves with
// their refusals, suppliers (W_HCUST) and the goods list as a spreadsheet.
// Every statement carries the store filter; typed values are bound.
#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <optional>

#include "core/db/Db.h"

namespace backoffice {

struct Category {
    QString code;   // two characters, upper case
    QString name;   // GubunName
    QString name1;  // GubunName1
    QString name2;  // GubunName2
};

inline constexpr int kCategoryNameMax = 20;
inline constexpr int kCategoryName2Max = 10;

// Ordered by code; false on a database error.
bool LoadCategories(Db& db, QList<Category>* out);
// The code a new category gets: the largest of "00".."99" plus one ("01"
// for the first). Empty after the notice when "99" is taken, since a
// category code has two characters. ok is false on a database error.
QString NextCategoryCode(Db& db, bool* ok = nullptr);
// Writes the category: an insert when isNew, else an update of that code.
bool SaveCategory(Db& db, const Category& c, bool isNew, const QString& today);
// True when goods of the store still carry the code; ok false on a database error.
bool CategoryInUse(Db& db, const QString& code, bool* ok = nullptr);
bool DeleteCategory(Db& db, const QString& code);
// The goods panel's category entry: the name left-justified in 20
// characters, then the code (characters 21-22).
QString CategoryEntry(const QString& name, const QString& code);
QString CategoryOfEntry(const QString& entry);

// A goods item as the panel holds it: prices and margin as typed.
struct GoodsItem {
    QString code;
    QString name;
    QString standard;
    QString buyPrice;                       // MAEIPAMT
    QString salePrice;                      // SALEAMT
    QString category;                       // GUBUNCODE
    QString kind = QStringLiteral("과세");  // VATGB
    QString unit;                           // JGDANWI
    QString margin;                         // FEE
    QString supplier;                       // CUSTCODE
    bool stockPoint = true;
};

inline constexpr int kGoodsCodeMax = 20;
inline constexpr int kGoodsNameMax = 30;
inline constexpr int kGoodsStandardMax = 18;
inline constexpr int kGoodsUnitMax = 6;
inline constexpr int kGoodsPriceMax = 10;
inline constexpr int kGoodsMarginMax = 6;

// The goods kinds of the panel's list; "단종" keeps an item off the menu buttons.
const QStringList& GoodsKinds();

// The first refusal of a save, empty when none.
QString GoodsRefusal(const GoodsItem& g);
// Inserts when isNew, else updates the item of that code. Prices and margin
// are read as money text (thousands separators allowed).
bool SaveGoods(Db& db, const GoodsItem& g, bool isNew, const QString& today);
bool DeleteGoods(Db& db, const QString& code);
std::optional<GoodsItem> FindGoods(Db& db, const QString& code, bool* ok = nullptr);
// The goods of a category, ordered by code.
bool LoadCategoryGoods(Db& db, const QString& category, QList<GoodsItem>* out);
// The goods whose name or code contains text, ordered by code.
bool SearchGoods(Db& db, const QString& text, QList<GoodsItem>* out);

// The next in-store code of the day: "290" + YYMMDD + a sequence of three
// digits + the EAN-13 check digit. Empty after the notice once the
// sequence 999 is taken; ok false on a database error.
QString NextInStoreCode(Db& db, const QDate& today, bool* ok = nullptr);

struct Supplier {
    QString code;
    QString name;
    QString regNo;
};
// The store's suppliers whose name or code contains text, ordered by code.
bool FindSuppliers(Db& db, const QString& text, QList<Supplier>* out);

// The goods list as a BIFF spreadsheet: a header row with the list's
// captions, then one row per item.
void WriteGoodsSheet(QIODevice& out, const QList<GoodsItem>& goods);

// One check digit "0".."9" for a 12-digit code; empty when the code holds a
// character that is not a digit.
QString EAN13CheckDigit(const QString& code);

}  // namespace backoffice

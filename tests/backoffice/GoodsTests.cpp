// Goods and categories without the window.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QMap>
#include <QtEndian>

#include "StoreFixture.h"
#include "backoffice/Goods.h"
#include "text/Cp949.h"

using namespace backoffice;

namespace {

// Handed to the saves as the current day. SavedValuesAsTyped expects to read the same text back
// from UPDT.
const QString kToday = QStringLiteral("20260315");

// EAN-13 check digit, written from the standard: weights 1 and 3 from the
// left over twelve digits.
QString checkDigit(const QString& twelve) {
    // For 290090315001 the weighted sum is 2+27+9+3+3+5+3 = 52, so the digit is 8.
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += twelve[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns the 10 that a sum ending in 0 would give into 0, which keeps the result
    // to one digit.
    return QString::number((10 - sum % 10) % 10);
}

// Plants rows by plain SQL instead of through the save functions, so a test can set up states such
// as a used-up code range or another store's goods. The company is fixed at 1000 and the store
// defaults to 1001.
class GoodsStore : public backtest::StoreFixture {
protected:
    void addCategory(const QString& code, const QString& store = "1001") {
        exec(
            "INSERT INTO W_hStockGoo (COMPNO, GMZNO, GubunCode, GubunName) VALUES "
            "('1000',:G,:C,:N)",
            {{"G", store}, {"C", code}, {"N", "분류" + code}});
    }
    // Adds no category row, so goods can carry a category code that W_hStockGoo does not hold.
    void addGoods(const QString& code, const QString& name, const QString& category = "01",
                  const QString& store = "1001") {
        exec(
            "INSERT INTO W_HCSOURCE (COMPNO, GMZNO, SOURCECODE, SOURCENAME, GUBUNCODE) VALUES "
            "('1000',:G,:C,:N,:K)",
            {{"G", store}, {"C", code}, {"N", name}, {"K", category}});
    }
    GoodsItem item(const QString& code, const QString& name) {
        GoodsItem g;
        g.code = code;
        g.name = name;
        g.category = "01";
        return g;
    }
};

TEST_P(GoodsStore, NextCategoryCode) {
    struct Case {
        QStringList codes;
        const char* next;
    };
    // The next code is the highest one plus one, not the first gap: 01, 02, 07 gives 08 and not
    // 03. Once 99 is taken the answer is empty, even though 06 to 98 are free.
    const Case cases[] = {
        {{}, "01"},
        {{"01", "02", "07"}, "08"},
        {{"01", "98"}, "99"},
        {{"05", "99"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes.join(',').toStdString());
        // The cases share one database. This clears every store, including the 1002 row that is
        // added again below.
        exec("DELETE FROM W_hStockGoo");
        for (const QString& code : c.codes) addCategory(code);
        addCategory("50", "1002");  // another store's categories do not count
        notices().clear();
        // Starts false so that the check below proves the call set it. Running out of codes still
        // counts as ok and shows only in the empty code and the notice.
        bool ok = false;
        EXPECT_EQ(NextCategoryCode(StoreDb(), &ok), c.next);
        EXPECT_TRUE(ok);
        EXPECT_EQ(notices().size(), QString(c.next).isEmpty() ? 1 : 0);
    }
}

TEST_P(GoodsStore, CategoryWithGoodsIsInUseAndSavesRoundTrip) {
    // The code goes in as 0a and comes back as 0A. The fourth field has eleven syllables and comes
    // back with ten.
    ASSERT_TRUE(
        SaveCategory(StoreDb(), {"0a", "음료", "드링크", "가나다라마바사아자차카"}, true, kToday));
    QList<Category> categories;
    ASSERT_TRUE(LoadCategories(StoreDb(), &categories));
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories[0].code, "0A");
    EXPECT_EQ(categories[0].name2, "가나다라마바사아자차");
    ASSERT_TRUE(SaveCategory(StoreDb(), {"0A", "주류", "", ""}, false, kToday));
    ASSERT_TRUE(LoadCategories(StoreDb(), &categories));
    // The list still held the first load's row, so finding the new name at index 0 also shows that
    // a load replaces the contents instead of appending to them.
    EXPECT_EQ(categories[0].name, "주류");

    addGoods("A1", "맥주", "0A");
    // Goods of store 1002 must not make 0B count as in use here.
    addGoods("B1", "남의것", "0B", "1002");
    EXPECT_TRUE(CategoryInUse(StoreDb(), "0A"));
    EXPECT_FALSE(CategoryInUse(StoreDb(), "0B"));
    // A1 still uses 0A and the delete goes through all the same. DeleteCategory does not refuse by
    // itself, so a caller that cares has to ask CategoryInUse first.
    ASSERT_TRUE(DeleteCategory(StoreDb(), "0A"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM W_hStockGoo").toInt(), 0);
}

TEST_P(GoodsStore, InStoreCodesOfADay) {
    const QDate day(2009, 3, 15);
    QString code = NextInStoreCode(StoreDb(), day);
    // Nine characters fixed for the day, a three-digit running number and the check digit:
    // 290090315, 001 and 8.
    EXPECT_EQ(code, "290090315001" + checkDigit("290090315001"));
    addGoods(code, "첫째");
    // Neither of the next two may move the counter. The other store's 999 would use up the day,
    // and yesterday's 099 would make the next number 100.
    addGoods("2900903159990", "남의 가게", "01", "1002");
    addGoods("2900903140990", "어제", "01");
    code = NextInStoreCode(StoreDb(), day);
    EXPECT_EQ(code, "290090315002" + checkDigit("290090315002"));
    EXPECT_EQ(code.size(), 13);

    // The last digit is not the real check digit (the sum is 112, which gives 8), yet 999 still
    // ends the day's range. The answer is then empty, with the test's single notice.
    addGoods("2900903159994", "마지막");
    EXPECT_TRUE(NextInStoreCode(StoreDb(), day).isEmpty());
    EXPECT_EQ(notices().size(), 1);
}

TEST_P(GoodsStore, SavedValuesAsTyped) {
    struct Case {
        const char* sale;
        const char* buy;
        const char* margin;
        qint64 saleSaved;
        qint64 buySaved;
        double marginSaved;
    };
    // Commas are dropped wherever they stand, so a margin of "1,5" is saved as 15 and not 1.5.
    // Surrounding blanks are ignored, and empty or non-numeric text is saved as 0.
    const Case cases[] = {
        {"12,000", "9000", "1,5", 12000, 9000, 15},
        {"", "abc", "", 0, 0, 0},
        {" 1,500 ", "1,000", "2.5", 1500, 1000, 2.5},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sale);
        // A new code for each case (P1, P2, P3) keeps the inserts from colliding and lets the
        // queries below pick out one row.
        GoodsItem g = item(QStringLiteral("P%1").arg(++n), "사이다");
        g.salePrice = c.sale;
        g.buyPrice = c.buy;
        g.margin = c.margin;
        ASSERT_TRUE(SaveGoods(StoreDb(), g, true, kToday)) << StoreDb().lastError().toStdString();
        const QVariantMap key{{"C", g.code}};
        EXPECT_EQ(scalar("SELECT SALEAMT FROM W_HCSOURCE WHERE SOURCECODE=:C", key).toLongLong(),
                  c.saleSaved);
        EXPECT_EQ(scalar("SELECT MAEIPAMT FROM W_HCSOURCE WHERE SOURCECODE=:C", key).toLongLong(),
                  c.buySaved);
        EXPECT_DOUBLE_EQ(scalar("SELECT FEE FROM W_HCSOURCE WHERE SOURCECODE=:C", key).toDouble(),
                         c.marginSaved);
        EXPECT_EQ(scalar("SELECT UPDT FROM W_HCSOURCE WHERE SOURCECODE=:C", key).toString(),
                  kToday);
    }
}

TEST_P(GoodsStore, DiscontinuedKindAndFlagsRoundTrip) {
    // Code and name are saved without their outer blanks, which is why the lookup by D1 finds the
    // row.
    GoodsItem g = item(" D1 ", " 옛메뉴 ");
    g.kind = "단종";
    g.stockPoint = false;
    g.supplier = "S1";
    g.unit = "EA";
    ASSERT_TRUE(SaveGoods(StoreDb(), g, true, kToday));
    auto found = FindGoods(StoreDb(), "D1");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "옛메뉴");
    EXPECT_EQ(found->kind, "단종");
    EXPECT_FALSE(found->stockPoint);
    // Changes one field of the item just read and saves the whole item. Whatever FindGoods fails
    // to fill in would be lost here, hence the checks on kind and supplier afterwards.
    found->salePrice = "3000";
    ASSERT_TRUE(SaveGoods(StoreDb(), *found, false, "20260316"));
    found = FindGoods(StoreDb(), "D1");
    EXPECT_EQ(found->kind, "단종");
    EXPECT_EQ(found->salePrice, "3000");
    EXPECT_EQ(found->supplier, "S1");
    EXPECT_EQ(scalar("SELECT STOCKPOINT FROM W_HCSOURCE WHERE SOURCECODE='D1'").toString(), "0");
    ASSERT_TRUE(DeleteGoods(StoreDb(), "D1"));
    EXPECT_FALSE(FindGoods(StoreDb(), "D1").has_value());
}

TEST_P(GoodsStore, SearchStaysInTheStoreAndMatchesTextLiterally) {
    addGoods("A100", "김밥");
    addGoods("A200", "100% 주스");
    addGoods("B100", "남의 김밥", "01", "1002");
    addGoods("C1", "O'Brien 커피");
    QList<GoodsItem> goods;
    // A100 matches by code and A200 by name. B100 would match too but belongs to store 1002.
    ASSERT_TRUE(SearchGoods(StoreDb(), "100", &goods));
    ASSERT_EQ(goods.size(), 2);
    EXPECT_EQ(goods[0].code, "A100");
    EXPECT_EQ(goods[1].code, "A200");
    // Taken as a LIKE wildcard, the percent sign would also let A100 match on its 0.
    ASSERT_TRUE(SearchGoods(StoreDb(), "0%", &goods));
    ASSERT_EQ(goods.size(), 1);
    EXPECT_EQ(goods[0].code, "A200");
    ASSERT_TRUE(SearchGoods(StoreDb(), "'B", &goods));
    ASSERT_EQ(goods.size(), 1);
    ASSERT_TRUE(LoadCategoryGoods(StoreDb(), "01", &goods));
    // A100, A200 and C1. B100 has the same category in the other store.
    EXPECT_EQ(goods.size(), 3);

    exec(
        "INSERT INTO W_HCUST (COMPNO, GMZNO, CUSTCODE, CUSTNAME, REGNO) VALUES "
        "('1000','1001','S1','한빛상사','1234567890'), ('1000','1002','S2','한빛유통','')");
    QList<Supplier> suppliers;
    ASSERT_TRUE(FindSuppliers(StoreDb(), "한빛", &suppliers));
    ASSERT_EQ(suppliers.size(), 1);
    EXPECT_EQ(suppliers[0].regNo, "1234567890");
}

// TEST_P bodies run only through an instantiation; this one runs each of them once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, GoodsStore,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

TEST(GoodsRules, SaveRefusals) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "상품코드를 입력하세요"},
        {" ", "상품코드를 입력하세요"},
    };
    for (const auto& [code, refusal] : cases) {
        GoodsItem g;
        g.code = code;
        g.name = "x";
        EXPECT_EQ(GoodsRefusal(g), refusal);
    }
    // An empty refusal means the goods may be saved. The code is valid throughout, so only the
    // name decides.
    const std::pair<const char*, const char*> names[] = {
        {"", "상품명을 입력하세요"},
        {"콜라,사이다", "특수문자는 입력할 수 없습니다."},
        {"O'Brien", "특수문자는 입력할 수 없습니다."},
        {"콜라 500ml", ""}};
    for (const auto& [name, refusal] : names) {
        SCOPED_TRACE(name);
        GoodsItem g;
        g.code = "A1";
        g.name = name;
        EXPECT_EQ(GoodsRefusal(g), QString::fromUtf8(refusal));
    }
}

TEST(GoodsRules, CategoryEntryCarriesTheCodeAtColumn21) {
    const QString entry = CategoryEntry("음료", "07");
    // The name is filled up to 20 characters and the two-character code follows. The size counts
    // QString characters, so a Hangul syllable is one and not two.
    EXPECT_EQ(entry.size(), 22);
    EXPECT_EQ(CategoryOfEntry(entry), "07");
    EXPECT_EQ(CategoryOfEntry(CategoryEntry("", "08")), "08");
}

// A small BIFF reader: every record, and the text of each LABEL by row and column.
struct Sheet {
    QList<quint16> recordTypes;
    // Keyed by row and column, both from 0; row 0 holds the headings.
    QMap<QPair<int, int>, QString> labels;
};

Sheet readBiff(const QByteArray& bytes) {
    Sheet s;
    int pos = 0;
    // Each record is a little-endian type and length of two bytes each, then the body. The length
    // leaves out those four bytes, hence the step of 4 + len.
    while (pos + 4 <= bytes.size()) {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + pos);
        const quint16 type = qFromLittleEndian<quint16>(p);
        const quint16 len = qFromLittleEndian<quint16>(p + 2);
        EXPECT_LE(pos + 4 + len, bytes.size());
        s.recordTypes << type;
        if (type == 0x0204) {
            const quint16 row = qFromLittleEndian<quint16>(p + 4);
            const quint16 col = qFromLittleEndian<quint16>(p + 6);
            const quint16 textLen = qFromLittleEndian<quint16>(p + 10);
            // The body is row, column, two bytes not read here, the text length and the text. The
            // length counts CP949 bytes: 비빔밥 takes 6, so its record length is 14.
            EXPECT_EQ(textLen + 8, len);
            const std::string utf8 =
                qtext::fromCp949(std::string_view(bytes.constData() + pos + 12, textLen));
            s.labels.insert({row, col}, QString::fromStdString(utf8));
        }
        pos += 4 + len;
    }
    // The loop stops when fewer than four bytes remain, so stray bytes at the end show up here.
    EXPECT_EQ(pos, bytes.size());
    return s;
}

TEST(GoodsRules, GoodsSheetReadsBack) {
    GoodsItem a;
    a.code = "007";
    a.name = "비빔밥";
    a.salePrice = "12000";
    a.kind = "과세";
    a.category = "01";
    a.margin = "15";
    GoodsItem b = a;
    b.code = "A2";
    b.name = "냉면";
    b.standard = "대";
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteGoodsSheet(buffer, {a, b});
    const Sheet s = readBiff(buffer.data());
    ASSERT_GE(s.recordTypes.size(), 2);
    // A BIFF stream opens with a BOF record (0x0809) and closes with EOF (0x000A).
    EXPECT_EQ(s.recordTypes.first(), 0x0809);
    EXPECT_EQ(s.recordTypes.last(), 0x000A);
    // Eight columns by one heading row and two goods. The first item sets no standard, yet its
    // cell is still written.
    EXPECT_EQ(s.labels.size(), 8 * 3);
    EXPECT_EQ(s.labels.value({0, 0}), "코드");
    EXPECT_EQ(s.labels.value({0, 7}), "규격");
    // Codes are written as text, so the leading zeros survive.
    EXPECT_EQ(s.labels.value({1, 0}), "007");
    EXPECT_EQ(s.labels.value({1, 1}), "비빔밥");
    EXPECT_EQ(s.labels.value({1, 2}), "12,000");
    EXPECT_EQ(s.labels.value({2, 1}), "냉면");
    EXPECT_EQ(s.labels.value({2, 7}), "대");
}

TEST(Ean13, CheckDigits) {
    // The expected digits are literals and do not come from checkDigit above, so a mistake in that
    // helper cannot hide one here.
    const struct {
        const char* code;
        const char* digit;
    } cases[] = {
        {"880123456789", "3"},  // weighted sum 127
        {"400638133393", "1"}, {"978014300723", "4"},
        {"000000000055", "0"},                        // sum 20: "0", never "10"
        {"000000000000", "0"}, {"12345678901a", ""},  // not a code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EAN13CheckDigit(c.code), c.digit);
    }
}

}  // namespace

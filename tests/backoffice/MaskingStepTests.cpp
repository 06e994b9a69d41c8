// A store written by an older program keeps card numbers whole: the schema
// step that masks them, and the search, the same-day card check and the
// cancels that read the masked rows afterwards; on both engines.
#include <gtest/gtest.h>

#include "HistoryFixture.h"
#include "core/CardNumber.h"
#include "core/db/DbSchema.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"

using namespace backoffice;
using historytest::context;

namespace {

int maskingStep(DbEngine engine) {
    for (const QString& name : SchemaScripts(engine))
        if (name.endsWith(QStringLiteral("_mask_card_numbers.sql"))) return name.left(3).toInt();
    return 0;
}

struct VanCase {
    const char* bill;
    const char* kept;  // TRKDATA as an older program wrote it
    const char* masked;
    const char* card;  // the card's track, read again for a cancel
};

const VanCase kVan[] = {
    {"Z012503140001", "9410123412341234=2512                ", "94101234****1234",
     "9410123412341234=2512101"},
    {"Z012503140002", "9410123412341234=2512101123456789012", "94101234****1234",
     "9410123412341234=2512101"},
    {"Z012503140003", ";378282246310005=2912", "37828224****005", ";378282246310005=2912101?"},
    // Typed for a manual approval.
    {"Z012503140004", "5500-1122-3344-5566", "55001122****5566", "5500112233445566=2601"},
    {"Z012503140005", "%B4123456789012345^HONG/GILDONG^2912", "41234567****2345",
     "4123456789012345=2912101"},
    // Rebuilt from the approval journal: kept masked already.
    {"Z012503140006", "94101234****9012", "94101234****9012", "9410123456789012=2812"},
    {"Z012503140007", "", "", nullptr},
};

struct CashCase {
    int seq;
    const char* cardNo;
    const char* trackII;
    const char* maskedCardNo;
    const char* maskedTrackII;
};

// Card numbers are masked; phone, business and resident numbers stay whole.
const CashCase kCash[] = {
    {1, "9410123412341234", "9410123412341234", "94101234****1234", "94101234****1234"},
    {2, "9410123412341234", "941012341234123456", "94101234****1234", "94101234****123456"},
    {3, "9410-1234-1234-1234", "9410-1234-1234-1234", "94101234****1234", "94101234****1234"},
    {4, "01012345678", "01012345678", "01012345678", "01012345678"},
    {5, "010-1234-5678", "010-1234-5678", "010-1234-5678", "010-1234-5678"},
    {6, "1234567890", "1234567890", "1234567890", "1234567890"},
    {7, "8001011234567", "8001011234567", "8001011234567", "8001011234567"},
    {8, "01012345****", "01012345****", "01012345****", "01012345****"},
};

}  // namespace

class MaskingStep : public historytest::HistoryTest {
protected:
    // The store as an older program left it: one step before the masking,
    // its card numbers whole.
    void SetUp() override {
        if (GetParam() == DbEngine::Postgres && !datatest::havePostgres())
            GTEST_SKIP() << "QUORIN_PG_* not set";
        const int step = maskingStep(GetParam());
        ASSERT_GT(step, 1);
        m_config = datatest::freshDatabase(GetParam(), m_folder.path(QString()));
        db = std::make_unique<Db>(QStringLiteral("test-db"));
        ASSERT_TRUE(db->open(m_config)) << db->lastError().toStdString();
        QString error;
        ASSERT_TRUE(UpgradeSchema(*db, &error, step - 1)) << error.toStdString();
        for (const VanCase& c : kVan) {
            header(c.bill, "01", "20250314", 1, "101500", 0, 15000, {{"REGSEQ", 1}});
            van(c.bill, "01", "20250314", 1, "12345678", c.kept, 15000);
        }
        for (const CashCase& c : kCash) {
            cashr("Z012503140001", "20250314", c.seq, "CR1", 1000,
                  {{"CARDNO", c.cardNo}, {"TRACKII", c.trackII}});
            ASSERT_EQ(db->insert("HCASHRECPAPPR", {{"REGNO", c.seq},
                                                   {"APPRGB", "01"},
                                                   {"CARDNO", c.cardNo},
                                                   {"TRACKII", c.trackII}}),
                      1)
                << db->lastError().toStdString();
        }
        ASSERT_TRUE(UpgradeSchema(*db, &error)) << error.toStdString();
        ASSERT_EQ(SchemaVersion(*db), LatestSchemaVersion(GetParam()));
    }
    QString cardCheck(const QString& card) {
        return value(" exec sp_CARDCHECK_v2 :COMP, :GMZ, :MJDT, :POSNO, :DATA ",
                     {{"COMP", "1000"},
                      {"GMZ", "1001"},
                      {"MJDT", "20250314"},
                      {"POSNO", "01"},
                      {"DATA", card}})
            .toString();
    }
};

TEST_P(MaskingStep, CardNumbersAreMaskedAndTheOtherNumbersKept) {
    for (const VanCase& c : kVan) {
        SCOPED_TRACE(c.bill);
        EXPECT_EQ(value("SELECT TRKDATA FROM W_VAN WHERE BILLNO = :B", {{"B", c.bill}}).toString(),
                  c.masked);
    }
    for (const char* table : {"W_CASHR", "HCASHRECPAPPR"}) {
        const QString seq = QString(table) == "W_CASHR" ? "SEQ" : "REGNO";
        for (const CashCase& c : kCash) {
            SCOPED_TRACE(std::string(table) + " " + c.trackII);
            const QVariantMap key{{"S", c.seq}};
            EXPECT_EQ(
                value(QStringLiteral("SELECT CARDNO FROM %1 WHERE %2 = :S").arg(table, seq), key)
                    .toString(),
                c.maskedCardNo);
            EXPECT_EQ(
                value(QStringLiteral("SELECT TRACKII FROM %1 WHERE %2 = :S").arg(table, seq), key)
                    .toString(),
                c.maskedTrackII);
        }
    }
}

TEST_P(MaskingStep, SearchCardCheckAndCancelsServeTheMaskedRows) {
    SearchCriteria search;
    search.mode = SearchMode::Card;
    search.value = "9410123412341234";
    QList<SaleRow> found;
    QString error;
    ASSERT_TRUE(SearchSales(*db, context(), search, &found, &error)) << error.toStdString();
    QStringList bills;
    for (const SaleRow& r : found) bills << r.billNo;
    bills.sort();
    EXPECT_EQ(bills, (QStringList{"Z012503140001", "Z012503140002"}));

    EXPECT_EQ(cardCheck("9410123412341234=2512"), "1");
    EXPECT_EQ(cardCheck("5500112233445566=2601"), "1");
    EXPECT_EQ(cardCheck("9410123412349999=2512"), "0");

    useCardCancel = true;
    for (const VanCase& c : kVan) {
        if (!c.card) continue;
        SCOPED_TRACE(c.bill);
        const QString kept =
            value("SELECT TRKDATA FROM W_VAN WHERE BILLNO = :B", {{"B", c.bill}}).toString();
        payments::CancelState other;
        other.CancelTrack = kept;
        other.SwipeText = "6011000011112222=2912";
        EXPECT_EQ(payments::CancelCardRead(other), payments::CancelReadResult::Refused);
        payments::CancelState own;
        own.CancelTrack = kept;
        own.SwipeText = c.card;
        EXPECT_EQ(payments::CancelCardRead(own), payments::CancelReadResult::ShowCancelButton)
            << own.lMsg.toStdString();
    }
    useCardCancel = false;

    // The cash-receipt cancel asks for a masked card number again.
    payments::CashState receipt;
    sale::CashReceipt r;
    r.customerNo = value("SELECT TRACKII FROM W_CASHR WHERE SEQ = 2").toString();
    receipt.receipts << r;
    receipt.selectedRow = 0;
    payments::CashRowSelected(receipt);
    EXPECT_EQ(receipt.keptNumber, "94101234****123456");
    EXPECT_EQ(receipt.idKind, 10);
    EXPECT_TRUE(MatchesMaskedCardNo(receipt.keptNumber, "941012341234123456"));
    EXPECT_FALSE(MatchesMaskedCardNo(receipt.keptNumber, "941012341234999999"));
}

INSTANTIATE_TEST_SUITE_P(Engine, MaskingStep,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

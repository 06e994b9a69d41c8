// A store written by older programs keeps card numbers whole, or masked by
// an earlier rule that kept every digit from the 13th on: the schema steps
// that mask them, the rewrite that leaves none of them in the store's
// files, and the search, the same-day card check and the cancels that read
// the masked rows afterwards; on both engines.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <optional>

#include "HistoryFixture.h"
#include "core/CardNumber.h"
#include "core/db/DbSchema.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

using namespace backoffice;
using historytest::context;

namespace {

// The number of the step whose script name ends so.
int stepNamed(DbEngine engine, const char* suffix) {
    for (const QString& name : SchemaScripts(engine))
        if (name.endsWith(QLatin1String(suffix))) return name.left(3).toInt();
    return 0;
}

struct VanCase {
    const char* bill;
    const char* kept;  // TRKDATA as an older program wrote it
    const char* masked;
    const char* card;  // the card's track, read again for a cancel
};

// Kept whole by a program older than the masking.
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

// Written between the two masking steps, by the earlier rule.
const VanCase kVanMaskedBefore[] = {
    {"Z012503140011", "62123456****1234567", "62123456*******4567", "6212345678901234567=2912101"},
    {"Z012503140012", "41112222****444455", "41112222******4455", "411122223333444455=2912101"},
};

QList<VanCase> everyVanCase() {
    QList<VanCase> all(std::begin(kVan), std::end(kVan));
    all.append(QList<VanCase>(std::begin(kVanMaskedBefore), std::end(kVanMaskedBefore)));
    return all;
}

struct CashCase {
    int seq;
    const char* cardNo;
    const char* trackII;
    const char* maskedCardNo;
    const char* maskedTrackII;
};

// Card numbers are masked; phone, business and resident numbers stay whole.
// CARDNO is the first 16 characters of TRACKII, as the program writes it.
const CashCase kCash[] = {
    {1, "9410123412341234", "9410123412341234", "94101234****1234", "94101234****1234"},
    {2, "9410123412341234", "941012341234123456", "94101234******34", "94101234******3456"},
    {3, "9410-1234-1234-1234", "9410-1234-1234-1234", "94101234****1234", "94101234****1234"},
    {4, "01012345678", "01012345678", "01012345678", "01012345678"},
    {5, "010-1234-5678", "010-1234-5678", "010-1234-5678", "010-1234-5678"},
    {6, "1234567890", "1234567890", "1234567890", "1234567890"},
    {7, "8001011234567", "8001011234567", "8001011234567", "8001011234567"},
    {8, "01012345****", "01012345****", "01012345****", "01012345****"},
    // 14 digits: a card's, which the earlier step left whole.
    {9, "94101234123412", "94101234123412", "94101234****12", "94101234****12"},
    {10, "010.1234.5678", "010.1234.5678", "010.1234.5678", "010.1234.5678"},
    // Typed with dots: the earlier step counted characters and kept digits
    // 13-16; only the leading digits can be kept.
    {11, "6212.3456.7890.1", "6212.3456.7890.1234.567", "6212345*********", "6212345**********"},
};

// A 19-digit number; its first 13 to 19 digits are the cards of the length
// table, each written in every spelling.
const QString kLong = QStringLiteral("5412345678901234567");
// The kept form of the card of each length from 13 on, written from the rule.
const char* const kKeptByLength[] = {
    "54123456****1",     "54123456****12",     "54123456****123",     "54123456****1234",
    "54123456*****2345", "54123456******3456", "54123456*******4567",
};
// The same cards typed with dots before the masking: the earlier step
// counted characters, cut after a fixed count and kept digits that were
// not the last four; of what it left only the first seven digits can be
// kept.
const char* const kKeptDottedByLength[] = {
    "5412345*******",    "5412345********",   "5412345*********",  "5412345**********",
    "5412345**********", "5412345**********", "5412345**********",
};
constexpr int kShortest = 13;
constexpr int kLongest = 19;
constexpr int kDotted = 4;  // the spelling with dots

QString grouped(const QString& number, QChar separator) {
    QString out;
    for (qsizetype i = 0; i < number.size(); i += 4) {
        if (i > 0) out += separator;
        out += number.mid(i, 4);
    }
    return out;
}

// The ways a card number reaches a store: read from track 2 or track 1,
// typed with blanks, dashes or dots.
QStringList spellings(const QString& number) {
    return {QLatin1Char(';') + number + QStringLiteral("=2912101?"),
            QStringLiteral("%B") + number + QStringLiteral("^KIM/A^2912101"),
            grouped(number, QLatin1Char(' ')), grouped(number, QLatin1Char('-')),
            grouped(number, QLatin1Char('.'))};
}

QString lengthBill(int length, int spelling) {
    return QStringLiteral("Z01250314%1%2").arg(length).arg(spelling, 2, 10, QLatin1Char('0'));
}

// The card number a kept text spells, as it was written (before '=' or '^',
// without the reader's sentinel).
QString spelledNumber(const QString& kept) {
    QString number = kept.section(QLatin1Char('='), 0, 0).section(QLatin1Char('^'), 0, 0);
    while (!number.isEmpty() && !number.front().isDigit()) number.remove(0, 1);
    return number.trimmed();
}

}  // namespace

class MaskingStep : public historytest::HistoryTest {
protected:
    // The store as older programs left it: card numbers whole before the
    // first masking step, then masked by its rule.
    void SetUp() override {
        if (GetParam() == DbEngine::Postgres && !datatest::havePostgres())
            GTEST_SKIP() << "QUORIN_PG_* not set";
        const int step = stepNamed(GetParam(), "_mask_card_numbers.sql");
        ASSERT_GT(step, 1);
        m_config = datatest::freshDatabase(GetParam(), m_folder.path(QString()));
        db = std::make_unique<Db>(QStringLiteral("test-db"));
        ASSERT_TRUE(db->open(m_config)) << db->lastError().toStdString();
        QString error;
        ASSERT_TRUE(UpgradeSchema(*db, &error, step - 1)) << error.toStdString();
        for (const VanCase& c : kVan) {
            header(c.bill, "01", "20250314", 1, "101500", 0, 15000, {{"REGSEQ", 1}});
            van(c.bill, "01", "20250314", 1, "12345678", c.kept, 15000);
            remember(c.kept, false);
        }
        for (int length = kShortest; length <= kLongest; ++length) {
            const QStringList spelled = spellings(kLong.left(length));
            for (int s = 0; s < spelled.size(); ++s) {
                const QString bill = lengthBill(length, s);
                header(qPrintable(bill), "01", "20250314", 1, "101500", 0, 1000, {{"REGSEQ", 1}});
                van(qPrintable(bill), "01", "20250314", 1, "12345678", qPrintable(spelled[s]),
                    1000);
                remember(spelled[s], false);
            }
        }
        m_whole << "GILDONG";
        for (const CashCase& c : kCash) {
            cashr("Z012503140001", "20250314", c.seq, "CR1", 1000,
                  {{"CARDNO", c.cardNo}, {"TRACKII", c.trackII}});
            ASSERT_EQ(db->insert("HCASHRECPAPPR", {{"REGNO", c.seq},
                                                   {"APPRGB", "01"},
                                                   {"CARDNO", c.cardNo},
                                                   {"TRACKII", c.trackII}}),
                      1)
                << db->lastError().toStdString();
            remember(c.trackII, true);
        }
        ASSERT_TRUE(UpgradeSchema(*db, &error, step)) << error.toStdString();
        for (const VanCase& c : kVanMaskedBefore) {
            header(c.bill, "01", "20250314", 1, "101500", 0, 15000, {{"REGSEQ", 1}});
            van(c.bill, "01", "20250314", 1, "12345678", c.kept, 15000);
            m_whole << c.kept;
        }
    }

    // A card number written whole: its spelling and its digits must leave
    // the store's files.
    void remember(const QString& kept, bool customerNo) {
        if (IsMaskedCardNo(kept)) return;
        const QString number = spelledNumber(kept);
        const QString digits = CardNumberDigits(number);
        if (digits.size() < (customerNo ? 14 : 13)) return;
        m_whole << number << digits;
    }

    // A terminal of the new program starts: the program upgrades the store.
    void startTerminal() {
        QString error;
        ASSERT_TRUE(UpgradeSchema(*db, &error)) << error.toStdString();
        ASSERT_EQ(SchemaVersion(*db), LatestSchemaVersion(GetParam()));
    }
    // The installer runs quorin-db against the store server, twice: it says
    // nothing the installer would take for a warning.
    void runTool() {
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            QProcess tool;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("QUORIN_DB_USER", m_config.user);
            e.insert("QUORIN_DB_PASSWORD", m_config.password);
            tool.setProcessEnvironment(e);
            tool.setProcessChannelMode(QProcess::MergedChannels);
            tool.start(
                QStringLiteral(QUORIN_DB_TOOL),
                {"postgres", m_config.host, QString::number(m_config.port), m_config.database});
            ASSERT_TRUE(tool.waitForFinished(120000));
            const QByteArray output = tool.readAll();
            EXPECT_EQ(tool.exitCode(), 0) << output.toStdString();
            EXPECT_FALSE(output.contains("NOTICE")) << output.toStdString();
            EXPECT_EQ(output, QStringLiteral("schema version %1\n")
                                  .arg(LatestSchemaVersion(DbEngine::Postgres))
                                  .toUtf8());
        }
    }
    void upgrade() {
        startTerminal();
        if (GetParam() == DbEngine::Postgres) runTool();
    }

    // Every byte the store keeps of its rows: the SQLite file and its
    // write-ahead log; the files of the store's tables, indexes and their
    // out-of-line values on PostgreSQL, once a checkpoint has written them
    // out. Nothing (error set) when the server will not show them.
    std::optional<QByteArray> storeFiles(QString* error) {
        QByteArray all;
        if (GetParam() == DbEngine::Sqlite) {
            for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
                QFile f(m_config.database + suffix);
                if (f.open(QIODevice::ReadOnly)) all += f.readAll();
            }
            return all;
        }
        if (db->execute("CHECKPOINT") < 0) {
            *error = db->lastError();
            return std::nullopt;
        }
        bool ok = false;
        QSqlQuery files = db->exec(
            "SELECT pg_relation_filepath(c.oid) FROM pg_class c "
            "WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'i') "
            "UNION ALL SELECT pg_relation_filepath(t.oid) FROM pg_class c "
            "JOIN pg_class t ON t.oid = c.reltoastrelid "
            "WHERE c.relnamespace = to_regnamespace(current_schema())",
            {}, &ok);
        EXPECT_TRUE(ok) << db->lastError().toStdString();
        QStringList paths;
        while (files.next()) paths << files.value(0).toString();
        files.finish();
        EXPECT_TRUE(paths.size() > 3) << paths.join(' ').toStdString();
        for (const QString& path : paths) {
            const QVariant bytes = db->scalar("SELECT pg_read_binary_file(:P)", {{"P", path}}, &ok);
            if (!ok) {
                *error = db->lastError();
                return std::nullopt;
            }
            all += bytes.toByteArray();
        }
        return all;
    }
    // The whole numbers found in the store's files, each on a line.
    std::string wholeNumbersIn(const QByteArray& files) const {
        std::string found;
        for (const QString& whole : m_whole)
            if (files.contains(whole.toUtf8())) found += whole.toStdString() + '\n';
        return found;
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
    QStringList searchCard(const QString& typed) {
        SearchCriteria search;
        search.mode = SearchMode::Card;
        search.value = typed;
        QList<SaleRow> found;
        QString error;
        EXPECT_TRUE(SearchSales(*db, context(), search, &found, &error)) << error.toStdString();
        QStringList bills;
        for (const SaleRow& r : found) bills << r.billNo;
        bills.sort();
        return bills;
    }
    // The cancel of an approval kept so reads the card again.
    payments::CancelReadResult cancelRead(const QString& kept, const QString& swiped) {
        payments::CancelState d;
        d.CancelTrack = kept;
        d.SwipeText = swiped;
        return payments::CancelCardRead(d);
    }

    QStringList m_whole;
};

TEST_P(MaskingStep, CardNumbersAreMaskedAndTheOtherNumbersKept) {
    upgrade();
    for (const VanCase& c : everyVanCase()) {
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

TEST_P(MaskingStep, CardsOfEveryLengthAndSpellingAreKeptFoundAndMatchedAlike) {
    upgrade();
    useCardCancel = true;
    QStringList everyLength;
    for (int length = kShortest; length <= kLongest; ++length) {
        const QString number = kLong.left(length);
        const QString kept = kKeptByLength[length - kShortest];
        SCOPED_TRACE(number.toStdString());
        QStringList bills;
        const QStringList spelled = spellings(number);
        for (int s = 0; s < spelled.size(); ++s) {
            SCOPED_TRACE(spelled[s].toStdString());
            const QString keptHere = s == kDotted ? kKeptDottedByLength[length - kShortest] : kept;
            EXPECT_EQ(
                value("SELECT TRKDATA FROM W_VAN WHERE BILLNO = :B", {{"B", lengthBill(length, s)}})
                    .toString(),
                keptHere);
            if (s != kDotted) bills << lengthBill(length, s);
            // The program's writers keep every spelling as the step keeps a
            // whole number, and a cancel reads the card again in any spelling.
            EXPECT_EQ(StoredCardNo(spelled[s]), kept);
            EXPECT_TRUE(MatchesMaskedCardNo(kept, spelled[s]));
            EXPECT_EQ(cancelRead(keptHere, spelled[0]),
                      payments::CancelReadResult::ShowCancelButton);
        }
        everyLength << bills;
        EXPECT_EQ(cancelRead(kept, QStringLiteral(";") + kLong.left(length - 1) + "9=2912101?"),
                  payments::CancelReadResult::Refused);
        EXPECT_EQ(cardCheck(number + "=2912"), "1");
        // The whole number, however typed, finds the bills of that card only.
        for (const QString& typed : spelled + QStringList{number}) {
            SCOPED_TRACE(typed.toStdString());
            EXPECT_EQ(searchCard(typed), bills);
        }
    }
    useCardCancel = false;
    everyLength.sort();
    // The leading digits typed find every card they begin, by the first
    // eight at most: the masked rows keep no more of the start.
    for (const char* typed : {"54123456", "5412345678", "541234569999", "5412 3456 78"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(searchCard(typed), everyLength);
    }
    EXPECT_EQ(searchCard("5412345").size(), (kLongest - kShortest + 1) * 5);
    EXPECT_EQ(searchCard("5412345778"), QStringList());
}

TEST_P(MaskingStep, SearchCardCheckAndCancelsServeTheMaskedRows) {
    upgrade();
    EXPECT_EQ(searchCard("9410123412341234"), (QStringList{"Z012503140001", "Z012503140002"}));

    EXPECT_EQ(cardCheck("9410123412341234=2512"), "1");
    EXPECT_EQ(cardCheck("5500112233445566=2601"), "1");
    EXPECT_EQ(cardCheck("9410123412349999=2512"), "0");

    useCardCancel = true;
    for (const VanCase& c : everyVanCase()) {
        if (!c.card) continue;
        SCOPED_TRACE(c.bill);
        const QString kept =
            value("SELECT TRKDATA FROM W_VAN WHERE BILLNO = :B", {{"B", c.bill}}).toString();
        EXPECT_EQ(cancelRead(kept, "6011000011112222=2912"), payments::CancelReadResult::Refused);
        EXPECT_EQ(cancelRead(kept, c.card), payments::CancelReadResult::ShowCancelButton);
    }
    useCardCancel = false;

    // The cash-receipt cancel asks for a masked card number again, and
    // sends a telephone number as it was kept.
    const auto selected = [&](int seq) {
        payments::CashState receipt;
        sale::CashReceipt r;
        r.customerNo = value("SELECT TRACKII FROM W_CASHR WHERE SEQ = :S", {{"S", seq}}).toString();
        receipt.receipts << r;
        receipt.selectedRow = 0;
        payments::CashRowSelected(receipt);
        return receipt;
    };
    const payments::CashState card = selected(2);
    EXPECT_EQ(card.keptNumber, "94101234******3456");
    EXPECT_EQ(card.idKind, 10);
    EXPECT_TRUE(MatchesMaskedCardNo(card.keptNumber, "941012341234123456"));
    EXPECT_FALSE(MatchesMaskedCardNo(card.keptNumber, "941012341234129999"));
    EXPECT_EQ(selected(9).idKind, 10);
    const payments::CashState phone = selected(4);
    EXPECT_TRUE(phone.keptNumber.isEmpty());
    EXPECT_EQ(phone.Edit1, "01012345678");
    EXPECT_NE(phone.idKind, 10);
}

TEST_P(MaskingStep, NoWholeNumberIsLeftInTheStoresFiles) {
    QString error;
    std::optional<QByteArray> before;
    if (GetParam() == DbEngine::Sqlite) {
        before = storeFiles(&error);
        startTerminal();
    } else {
        // A terminal's start masks the rows; the old ones stay as dead rows
        // until quorin-db writes the tables anew.
        startTerminal();
        before = storeFiles(&error);
        if (!before)
            GTEST_SKIP() << "the test's login may not read the server's files: "
                         << error.toStdString();
        runTool();
    }
    ASSERT_TRUE(before.has_value());
    // What the files held before is seen where it is: the look below can find.
    EXPECT_NE(wholeNumbersIn(*before), "");
    const std::optional<QByteArray> after = storeFiles(&error);
    ASSERT_TRUE(after.has_value()) << error.toStdString();
    EXPECT_EQ(wholeNumbersIn(*after), "");
    // Rewritten once: the next upgrade of an upgraded store leaves it be.
    EXPECT_EQ(value("SELECT COUNT(*) FROM SCHEMA_VERSION WHERE KIND = 'rewrite'").toInt(), 1);
    ASSERT_TRUE(RewriteAfterCardMasking(*db, &error)) << error.toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM SCHEMA_VERSION WHERE KIND = 'rewrite'").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engine, MaskingStep,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

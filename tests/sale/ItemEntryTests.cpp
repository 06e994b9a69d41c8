/*
 * Drives the item entry, keypad, pole text and cash tender functions without a screen or a
 * database, and compares the bill, the number line and the texts they leave behind. Most entry
 * tests build a Fixture, put a code or a number on the bill and call EnterItem, which finds the
 * goods in the master data and asks a fake host for rights, the sale date and the bill number. The
 * keypad and the entry share the bill's number line: keys build it up, and an entry can use it as
 * a price.
 */
#include <gtest/gtest.h>

#include "core/Money.h"
#include "sale/CashTender.h"
#include "sale/ItemEntry.h"

using namespace sale;

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// Stands in for the sale screen. The fields in the first lines decide what it answers, and the
// lists collect what it was told, so a test sets the former before a call and reads the latter
// after it.
class FakeHost : public SaleHost {
public:
    QStringList notices, fixedLog, pole;
    bool right = true, server = true;
    int poleClears = 0;
    std::int64_t seq = 1;
    void notice(const QString& t) override { notices << t; }
    bool askOk(const QString&) override { return true; }
    bool hasRight(const QString&) override { return right; }
    bool checkServer(bool) override { return server; }
    QString saleDate() override { return QStringLiteral("20250314"); }
    // Counts up from 1 for each bill number asked for. A test that sets it to -1 plays a failed
    // request.
    std::int64_t nextPSeq(const QString&) override { return seq++; }
    void writeFixedLog(const QString& t) override { fixedLog << t; }
    void clearPole() override { ++poleClears; }
    void showPoleLine(int line, const QString& t) override {
        pole << QString::number(line) + ":" + t;
    }
};

// Three goods cover the cases: one with a fixed price, one with price 0 that takes its price from
// the number line, and an in-store 290 code, also with price 0.
struct Fixture {
    Fixture() {
        md.addStock({"ABC123", "불고기", 12000, "과세", 0, "", ""});
        md.addStock({"OPEN1", "시가메뉴", 0, "과세", 0, "", ""});
        md.addStock({"2901234567890", "매장상품", 0, "면세", 0, "", ""});
        // Has to follow the last addStock, because the lookup works on the index.
        md.buildIndex();
        bill.clear("01");
        ctx.posNo = "01";
        // The context points at this fixture's own saleDate, so a copied fixture would still write
        // into the original. It starts empty here.
        ctx.saleDate = &saleDate;
        ctx.timeHHNNSS = "123456";
    }
    // Puts the code where the entry box would put it and runs the entry. fromButton separates a
    // menu button from typing, which matters for the 290 codes.
    CommandResult type(const QString& code, bool fromButton = false) {
        bill.EntryCode = code;
        return EnterItem(bill, md, host, ctx, fromButton);
    }
    MasterData md;
    Bill bill;
    FakeHost host;
    QString saleDate;
    EntryContext ctx;
};

}  // namespace

TEST(ItemEntry, CaseInsensitiveMatchStoresTheCodeUpperCase) {
    Fixture f;
    f.type("abc123");
    ASSERT_EQ(f.bill.rows.size(), 1);
    const BillLine& r = f.bill.rows[0];
    EXPECT_EQ(r.caption, "1");
    EXPECT_EQ(r.at(SubCode), "ABC123");
    EXPECT_EQ(r.at(SubName), "불고기");
    EXPECT_EQ(r.at(SubPrice), "12,000");
    EXPECT_EQ(r.at(SubQty), "1");
    // VAT is contained in the price: 12,000 / 11 = 1,090 with the fraction dropped.
    EXPECT_EQ(r.at(SubVat), "1,090");
    EXPECT_EQ(r.at(SubTime), "12:34");
    EXPECT_EQ(lineTexts(r).size(), SubCount);
    EXPECT_EQ(f.bill.lAccept, 12000);
    // The number is Z, terminal 01, the date as 250314 and the sequence 1 in four digits.
    EXPECT_EQ(f.bill.BillNo, "Z012503140001");
    EXPECT_EQ(f.bill.lCalc, "");
    // The log keeps the code as it was typed, while the row holds it in upper case.
    EXPECT_EQ(f.host.fixedLog, QStringList{"바코드메뉴:abc123"});
}

TEST(ItemEntry, OpenPriceFromTheNumberLine) {
    Fixture f;
    for (const char* k : {"5", "0", "0", "0"}) KeypadPress(f.bill, k, "01");
    EXPECT_EQ(f.bill.lCalc, "5,000");
    f.type("OPEN1", true);
    EXPECT_EQ(f.bill.rows[0].at(SubAmount), "5,000");

    // An in-store 290 code typed on the keyboard never doubles as a price.
    f.bill.lCalc = "3,000";
    // The number line holds 3,000 both times. The keyboard entry ignores it and adds the item at
    // 0, and the button entry takes it as the price.
    f.type("2901234567890", false);
    EXPECT_EQ(f.bill.rows[1].at(SubAmount), "0");
    f.bill.lCalc = "3,000";
    f.type("2901234567890", true);
    EXPECT_EQ(f.bill.rows[2].at(SubAmount), "3,000");

    // A negative open price needs the return right.
    f.bill.lCalc = "-1,000";
    EXPECT_EQ(f.type("OPEN1", true).text, kNoRight);
    EXPECT_EQ(f.bill.rows.size(), 3);
    f.ctx.mayReturn = true;
    f.bill.lCalc = "-1,000";
    f.type("OPEN1", true);
    EXPECT_EQ(f.bill.rows[3].at(SubAmount), "-1,000");

    // An open price beyond the screen's range is a notice the cashier sees.
    f.bill.lCalc = "3,000,000,000";
    // The refused entry must leave the four rows alone; the price is not cut down to a value that
    // fits.
    const CommandResult r = f.type("OPEN1", true);
    EXPECT_EQ(r.kind, CommandResult::Notice);
    EXPECT_EQ(r.text, "입력오류 : 금액이 너무 큽니다.");
    EXPECT_EQ(f.bill.rows.size(), 4);
}

TEST(ItemEntry, UnknownCodes) {
    Fixture f;
    EXPECT_EQ(f.type("NOPE").text, kNoSuchMenu);
    EXPECT_TRUE(f.bill.rows.isEmpty());

    f.type("ABC123");
    // A short number with an item selected becomes its unit price.
    f.bill.EntryCode.clear();
    for (QChar c : QString("4500")) KeyPress(f.bill, c);
    EXPECT_EQ(f.bill.lCalc, "4500");
    f.type(f.bill.EntryCode);
    EXPECT_EQ(f.bill.rows[0].at(SubPrice), "4,500");
    EXPECT_EQ(f.bill.rows[0].at(SubAmount), "4,500");
    EXPECT_EQ(f.bill.lCalc, "0");

    // A long unknown code is dropped silently.
    f.type("12345678");
    EXPECT_EQ(f.bill.rows[0].at(SubPrice), "4,500");
    EXPECT_TRUE(f.bill.EntryCode.isEmpty());

    // No selected row: notice.
    f.bill.selected = -1;
    EXPECT_EQ(f.type("1").text, kNoSuchMenu);

    // An empty goods list knows no code.
    Fixture g;
    g.md.clear();
    g.md.addStock({"", "", 0, "", 0, "", ""});
    g.md.addStock({"ABC123", "x", 1, "", 0, "", ""});
    g.md.buildIndex();
    EXPECT_EQ(g.type("ABC123").text, kNoSuchMenu);
}

TEST(ItemEntry, NoBillNumberNoItems) {
    Fixture f;
    // Without a bill number the entry has to stop before a row is added, or the bill would have
    // items and no number.
    f.host.seq = -1;
    f.type("ABC123");
    EXPECT_TRUE(f.bill.rows.isEmpty());
    EXPECT_FALSE(f.host.notices.isEmpty());
}

TEST(ItemEntry, CardNumbersTypedAsCodesAreMaskedInTheFixedLog) {
    Fixture f;
    // The log is kept in plain text, so the test looks at what was written there and not at the
    // bill.
    f.type("9410123412345678=29121011234");
    ASSERT_EQ(f.host.fixedLog.size(), 1);
    EXPECT_FALSE(f.host.fixedLog[0].contains("12345678")) << f.host.fixedLog[0].toStdString();
}

TEST(Keypad, KeysBuildTheNumberLine) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        QString want;
    };
    // A note key multiplies or adds depending on the line: 3 then 10000 is three notes, 30,000,
    // while 100 then 10000 is 10,100. In the last case eleven nines are pressed and the last two
    // are ignored, leaving nine digits.
    const Case cases[] = {
        {"count of notes", {"3", "10000"}, "30,000"},
        {"notes added", {"1", "0", "0", "10000"}, "10,100"},
        {"zero stays zero", {"0", "00"}, "0"},
        {"double zero", {"5", "00"}, "500"},
        {"money keys add", {"50000", "10000", "1000"}, "61,000"},
        {"clear", {"5", "CLEAR"}, "0"},
        {"overflow ignored",
         {"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9"},
         "999,999,999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bill b;
        b.clear("01");
        for (const char* k : c.keys) KeypadPress(b, k, "01");
        EXPECT_EQ(b.lCalc, c.want);
    }
    // A second CLEAR on an empty line drops the member.
    Bill b;
    b.clear("01");
    b.memberNo = "12345678";
    // With a 5 on the line the first CLEAR removes just the number; the member goes with the
    // second one, when the line is already empty.
    KeypadPress(b, "5", "01");
    KeypadPress(b, "CLEAR", "01");
    EXPECT_EQ(b.memberNo, "12345678");
    KeypadPress(b, "CLEAR", "01");
    EXPECT_TRUE(b.memberNo.isEmpty());
    // Letters typed on the line: a digit key is refused and the text stays.
    b.lCalc = "ab";
    EXPECT_FALSE(KeypadPress(b, "5", "01"));
    EXPECT_EQ(b.lCalc, "ab");
}

TEST(Pole, LinesByDisplayType) {
    PoleSettings p;
    p.dspType = 1;
    // Model 1 lines are 20 characters: a label of 7, then the amount set right in the other 13.
    EXPECT_EQ(PoleItemLine(p, "x", 12000), "Stock :       12,000");
    EXPECT_EQ(PoleTotalLine(p, "12,000"), "Total :       12,000");
    p.dspType = 2;
    p.dspLen = "9";
    p.useHangulDsp = true;
    // Seven Hangul syllables, 14 bytes: byte 9 starts a syllable, so 8 bytes.
    EXPECT_EQ(PoleItemLine(p, "가나다라마바사", 500), "가나다라       500");
    EXPECT_EQ(PoleTotalLine(p, "500"), "합계액 :       500");
    p.useHangulDsp = false;
    EXPECT_EQ(PoleItemLine(p, "x", 500), "Stock :        500");
    p.dspType = 3;
    EXPECT_TRUE(PoleTotalLine(p, "500").isEmpty());
    p.dspType = 6;
    p.useHangulDsp = true;
    // Model 6 counts characters, so its name field grows by one for each syllable: 9 + 2 = 11,
    // less the 4 bytes of the name, leaves 7 blanks.
    EXPECT_EQ(PoleItemLine(p, "가나", 1), "가나" + QString(9 + 2 - 4, ' ') + QString(8, ' ') + "1");
}

TEST(Pole, LinesAfterTheSave) {
    PoleSettings p;
    p.dspType = 1;
    // Both lines are 20 characters, but the money received stands at the right and the change
    // starts right after its label.
    EXPECT_EQ(PoleSaveLines(p, "20,000", "7,000"),
              (QStringList{"Accept :      20,000", "Recv   : 7,000      "}));
    p.dspType = 2;
    p.dspLen = "11";
    // The length of 11 splits the 20 characters into 11 and 9: the label of 7 leaves 4 blanks, and
    // 20,000 leaves 3 in its field, which makes 7.
    EXPECT_EQ(PoleSaveLines(p, "20,000", "7,000"),
              (QStringList{"Accept:" + QString(7, ' ') + "20,000",
                           "Repay :" + QString(8, ' ') + "7,000"}));
    p.dspType = 3;
    EXPECT_EQ(PoleSaveLines(p, "20,000", "7,000").size(), 1);
    p.dspType = 6;
    p.useHangulDsp = true;
    // Three Hangul syllables widen the field by three.
    EXPECT_EQ(PoleSaveLines(p, "1", "0")[0],
              "받은돈 :" + QString(14 - 8, ' ') + QString(8, ' ') + "1");
}

TEST(CashTender, WorkedCases) {
    struct Case {
        const char* what;
        QString typed;
        std::int64_t cash, send2, sendAmt, recv;
        CommandResult::Kind kind;
    };
    // The bill is 32,000. A typed 50,000 books 32,000 as cash and 18,000 as change; lSend2 is what
    // is still due, so it has the opposite sign, -18,000. With 20,000 typed, 12,000 stays due and
    // the sale is not saved yet.
    const Case cases[] = {
        {"nothing typed", "0", 32000, 0, 0, 32000, CommandResult::Save},
        {"change due", "50,000", 32000, -18000, 18000, 50000, CommandResult::Save},
        {"part payment", "20,000", 20000, 12000, -12000, 20000, CommandResult::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        Bill b;
        b.clear("01");
        BillLine r;
        r.goodsKind = kTaxable;
        r.amount = 32000;
        r.qty = 1;
        b.appendRow(r);
        b.RecalcTotals(BillSettings{});
        b.lCalc = c.typed;
        const CommandResult res = CashTender(b, host, BillSettings{}, true);
        EXPECT_EQ(res.kind, c.kind);
        EXPECT_EQ(b.lCash, c.cash);
        EXPECT_EQ(b.lSend2, c.send2);
        EXPECT_EQ(b.lSendAmt, c.sendAmt);
        EXPECT_EQ(b.lREcvAmt, c.recv);
        EXPECT_EQ(b.lCalc, "0");
        if (c.kind == CommandResult::Changed) {
            // The number line is back at 0, which means the rest is paid exactly: 20,000 + 12,000
            // = 32,000.
            EXPECT_EQ(CashTender(b, host, BillSettings{}, true).kind, CommandResult::Save);
            EXPECT_EQ(b.lCash, 32000);
        }
    }
    FakeHost host;
    Bill empty;
    empty.clear("01");
    empty.lCalc = "5,000";
    EXPECT_EQ(CashTender(empty, host, BillSettings{}, true).kind, CommandResult::Nothing);
    // A tender on an empty bill leaves the typed number in place.
    EXPECT_EQ(empty.lCalc, "5,000");
    host.right = false;
    // The bill is still empty, yet the answer is the missing right: that check comes before the
    // one for an empty bill.
    EXPECT_EQ(CashTender(empty, host, BillSettings{}, true).text, kNoRight);
    host.right = true;
    // Gives the bill something to pay, so the next two results come from the last argument and
    // from the server check, not from an empty bill.
    empty.lAccept = 100;
    EXPECT_EQ(CashTender(empty, host, BillSettings{}, false).kind, CommandResult::Nothing);
    host.server = false;
    EXPECT_EQ(CashTender(empty, host, BillSettings{}, true).kind, CommandResult::Nothing);
    EXPECT_EQ(empty.lCash, 0);
}

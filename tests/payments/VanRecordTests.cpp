// The approval record: W_VAN rows and the dialog's result list.
#include <gtest/gtest.h>

#include "PaymentTestSupport.h"
#include "payments/VanRecord.h"
#include "sale/CardCommand.h"

namespace {

using namespace payments;

// Runs each test of the suite once per database engine listed at the end of the file, so the
// expected values have to hold on both.
class VanRecordTest : public paytest::EngineTerminal {
protected:
    // Builds the values of an ordinary approval, with only the approval number left to the caller.
    // TermNO, LoginID and SaleDate are read at the time of the call, so the terminal must be set
    // up by then.
    VanRecordValues approval(const QString& passNo) {
        VanRecordValues v;
        v.TRS = "CB";
        v.TERMNO = TermNO;
        v.CUSTNO = "20261217";
        v.SERINO = "S000000001";
        v.STATUS = "0";
        v.SALEDATE = "20261217101500";
        v.MESSAGE1 = "정상승인";
        v.PASSNO = passNo;
        v.CRDKND = "큐지카드";
        v.SNDCOD = "0200";
        v.RCVNAM = "큐지카드";
        v.RCVCOD = "02";
        v.SHOPNO = "123456789";
        v.USERINFO = LoginID;
        v.FILLER = SaleDate;
        // The full track goes in here; the masking is expected from SaveVanRecord.
        v.TRKDATA = "9410123456789012=2812101123456789012";
        v.MONTHDIV = "00";
        v.TOTAMOUNT = "000015000";
        v.SRVAMOUNT = "000000000";
        return v;
    }
};

// Two cards on one bill share ISEQ 1 and are told apart by SEQ 1 and 2. The dialog state is kept
// between the saves, so its approval list grows to two entries.
TEST_P(VanRecordTest, FirstAndSecondCardOfABill) {
    CardState d;
    d.BillNo =
        "Z01261217"
        "0001";
    d.trackHint = "9410123456789012=2812101123456789012";
    EXPECT_EQ(SaveVanRecord(d, approval("11111111")), 1);
    EXPECT_EQ(d.CardSeq, 1);
    EXPECT_EQ(SaveVanRecord(d, approval("22222222")), 1);
    const auto r = rows(
        "SELECT ISEQ, SEQ, PASSNO, TRKDATA, TOTAMOUNT, SRVAMOUNT, MJDT, POSNO FROM W_VAN ORDER BY "
        "SEQ");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0]["ISEQ"].toInt(), 1);
    EXPECT_EQ(r[0]["SEQ"].toInt(), 1);
    EXPECT_EQ(r[1]["ISEQ"].toInt(), 1);
    EXPECT_EQ(r[1]["SEQ"].toInt(), 2);
    // Only the number is stored, masked: never the expiry or the rest of the track.
    EXPECT_EQ(r[0]["TRKDATA"].toString(), "94101234****9012");
    EXPECT_EQ(r[0]["TOTAMOUNT"].toInt(), 15000);
    EXPECT_EQ(r[0]["MJDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["POSNO"].toString(), "01");
    EXPECT_EQ(d.Approved, 1);
    ASSERT_EQ(d.approvals.size(), 2);
    // The order of the sixteen items is part of the contract, as they are read by position: item 1
    // is the amount with its comma, item 3 the card number without a mask, item 14 the SEQ and
    // item 15 the discount.
    const QStringList expected = {
        "11111111", "15,000", "큐지카드", "9410123456789012", "20261217101500", "CB",
        "",         "CB",     "00",       "큐지카드",         "123456789",      "",
        "정상승인", "",       "1",        "000000000"};
    // The track stays in the dialog: the approval carries the card number.
    EXPECT_EQ(ApprovalListTexts(d.approvals[0]), expected);
    EXPECT_EQ(ApprovalListTexts(d.approvals[1]).value(14), "2");
}

// By the time a row is saved the host has already approved, so a failed insert must not hide the
// sale. SaveVanRecord still returns 1, sets Approved and lists the approval; only the notice tells
// that no row was written.
TEST_P(VanRecordTest, InsertFailureStillListsTheApproval) {
    CardState d;
    d.BillNo = "Z0126121700 01";
    // Without its table the insert is certain to fail on either engine.
    StoreDb().execute("DROP TABLE W_VAN");
    EXPECT_EQ(SaveVanRecord(d, approval("33333333")), 1);
    EXPECT_EQ(d.Approved, 1);
    ASSERT_EQ(d.approvals.size(), 1);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().startsWith(
        "승인자료 저장중 오류... \r승인 내역/전표를 확인하시고 취소하시거나 문의바랍니다."));
    // The cashier gets the approval number to find it at the VAN.
    EXPECT_TRUE(notices.last().contains("33333333"));
}

// Both functions get the same typed input, and the rows may differ only in TRS: CS for a manual
// approval, DS for a return.
TEST_P(VanRecordTest, ManualApprovalAndReturnValues) {
    struct Case {
        bool isReturn;
        const char* trs;
    } cases[] = {{false, "CS"}, {true, "DS"}};
    for (const Case& c : cases) {
        StoreDb().execute("DELETE FROM W_VAN");
        CardState d;
        d.BillNo = "Z012612170002";
        d.Edit1 = "9410123456789012=2812101";
        // The leading blanks and the comma must be gone before the text becomes the number 3000.
        d.Edit2 = "  3,000";
        d.Edit4 = "카드사";
        d.Edit5 = "3";
        // A single digit of months is filled up to two, so 3 is stored as 03.
        d.Edit6 = "98765432";
        d.Edit7 = "20261216";
        // One entry feeds three columns: its first two characters become SNDCOD and RCVCOD, the
        // rest becomes RCVNAM.
        d.ComboBox1 = "02큐지카드";
        if (c.isReturn)
            SaveReturnRecord(d);
        else
            SaveManualRecord(d);
        const auto r = rows("SELECT * FROM W_VAN");
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0]["TRS"].toString(), c.trs);
        EXPECT_EQ(r[0]["TOTAMOUNT"].toInt(), 3000);  // positive also for a return
        EXPECT_EQ(r[0]["SRVAMOUNT"].toInt(), 0);
        EXPECT_EQ(r[0]["PASSNO"].toString(), "98765432");
        EXPECT_EQ(r[0]["SALEDATE"].toString(), "20261216");
        EXPECT_EQ(r[0]["CRDKND"].toString(), "카드사");
        EXPECT_EQ(r[0]["SNDCOD"].toString(), "02");
        EXPECT_EQ(r[0]["RCVCOD"].toString(), "02");
        EXPECT_EQ(r[0]["RCVNAM"].toString(), "큐지카드");
        EXPECT_EQ(r[0]["MONTHDIV"].toString(), "03");
        EXPECT_EQ(r[0]["SERINO"].toString(), "");
        EXPECT_EQ(r[0]["USERINFO"].toString(), "1001");
        EXPECT_EQ(r[0]["TRKDATA"].toString(), "94101234****9012");
        EXPECT_EQ(r[0]["CANGB"].toString(), "0");
        // No host has replied here, so the reply date in the dialog is the approval date typed
        // into Edit7.
        EXPECT_EQ(d.ReplySaleDate, "20261216");
    }
}

TEST_P(VanRecordTest, LoyaltyDiscountLinesThroughTheStoreProcedure) {
    // The card button's discount lines on the store's own procedure: the
    // first opens a group, the next joins it.
    sale::DiscountLine line;
    // iseq is left unset for the first line; the call then returns the number of the group it
    // opened.
    line.billNo = "Z012612170001";
    line.saleDate = SaleDate;
    line.name = "QZ파트너스로열티할인";
    // The three amounts belong together: 30000 less the discount of 1500 leaves 28500.
    line.apprAmt = 28500;
    line.dcAmt = 1500;
    line.amount = 30000;
    line.bigo = "카드번호:9410-1234-****-9012";
    const int group = sale::SaveDiscountLine(line);
    ASSERT_GT(group, 0) << StoreDb().lastError().toStdString();
    // Passing the returned number back puts the second line in the same group. It gets SEQ 2, and
    // only its discount is changed, to tell the rows apart.
    line.iseq = group;
    line.dcAmt = 500;
    EXPECT_EQ(sale::SaveDiscountLine(line), group);
    const auto r = rows(
        "SELECT ISEQ, SEQ, BILLNO, DCCODE, DCNAME, APPRAMT, DCAMT, AMOUNT, BIGO, "
        "POSNO FROM W_DCLINE ORDER BY SEQ");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0]["ISEQ"].toInt(), group);
    EXPECT_EQ(r[1]["SEQ"].toInt(), 2);
    // The code was never set on the line above, so it has to be filled in during the save.
    EXPECT_EQ(r[0]["DCCODE"].toString(), "QZUSEC1");
    EXPECT_EQ(r[0]["DCNAME"].toString(), "QZ파트너스로열티할인");
    EXPECT_EQ(r[0]["APPRAMT"].toInt(), 28500);
    EXPECT_EQ(r[0]["DCAMT"].toInt(), 1500);
    EXPECT_EQ(r[0]["AMOUNT"].toInt(), 30000);
    EXPECT_EQ(r[0]["BIGO"].toString(), "카드번호:9410-1234-****-9012");
    EXPECT_EQ(r[0]["POSNO"].toString(), "01");
    EXPECT_EQ(r[1]["DCAMT"].toInt(), 500);
}

// Both engines run the same tests, and engineParamName puts the engine into the test name so a
// failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Engines, VanRecordTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

}  // namespace

// The customer's receipt after payments taken through the route: a card sale
// with the card company's loyalty programme (the card slip's customer copy,
// then the loyalty text) and a cash sale with a cash receipt (its slip). The
// payment runs through the dialog's flow, the sale screen's command books it
// into the bill, and the receipt's tail is compared byte for byte.
#include <gtest/gtest.h>

#include <QFile>

#include "CardDialogOf.h"
#include "FakeLinks.h"
#include "PaymentTestSupport.h"
#include "core/QtCp949.h"
#include "payments/CardApproval.h"
#include "payments/CashReceipt.h"
#include "sale/CardCommand.h"
#include "sale/CashReceiptCommand.h"
#include "sale/ReceiptText.h"
#include "sale/SaleReceipt.h"
#include "tests/support/AgreeingSaleHost.h"
#include "tests/support/GoldenLines.h"

namespace {

using goldentest::expectLines;

using namespace sale;

PrintLines loadGolden(const char* name) {
    return goldentest::loadGolden("payments", name);
}

class ReceiptGoldenTest : public paytest::Terminal {};

TEST_F(ReceiptGoldenTest, LoyaltyCardSaleReceiptEndsWithTheSlipAndTheLoyaltyText) {
    QZ = true;
    ReceiptPrinterOn = true;  // the serial path: an empty loyalty line is an LF line
    PrintToLpt = false;
    paytest::FakeScope fakes;
    paytest::Reply reply(690);
    reply.bytes = paytest::approvalReply(690);
    reply.put(347, "LOY000000001").put(367, "1").put(368, "000000001000").put(380, "RESP0001\r");
    fakes.link.reply = reply.bytes;
    // Engine text: an emphasised line, a separator of "=", a large line and
    // an empty line, then the NUL the walk stops on.
    fakes.engine.decideText = qtext::toCp949(
        "\x1b!\x02할인금액 : 1,000원\n"
        "\x1b!@=\n"
        "\x1b!0감사합니다\n"
        "\n");

    payments::CardState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = ";9410123456789012=2812101123456789";
    d.Edit2 = "10,000";
    payments::LastTrack.clear();
    payments::CardRead(d, false);
    ASSERT_TRUE(payments::ApproveButton(d));
    ASSERT_EQ(d.modalResult, payments::mrOk) << notices.join("|").toStdString();
    ASSERT_EQ(fakes.link.calls, std::vector<std::string>{"RA"});

    Bill bill;
    bill.clear("01");
    bill.BillNo = d.BillNo;
    BillLine item;
    item.name = QStringLiteral("불고기");
    item.goodsKind = kTaxable;
    item.price = item.amount = 10000;
    item.qty = 1;
    bill.appendRow(item);
    BillSettings settings;
    settings.qzSaleGb = QStringLiteral("0");
    bill.RecalcTotals(settings);
    saletest::AgreeingSaleHost host;
    const auto opened = [&d](const QString&, const QString&, int, const CardDialogLimits&) {
        return paytest::cardDialogOf(d);
    };
    const auto out = CardCommand(bill, host, {settings, false, true, SaleDate, {}}, opened,
                                 [](const DiscountLine&) { return 1; });
    ASSERT_EQ(out.result.kind, CommandResult::Save);

    ReceiptSettings s;
    s.qz = true;
    s.vatGB = 1;
    s.recColCnt = 42;
    s.recBotCnt = 4;
    s.cutCommand = QByteArray("\x1bi\n");
    s.gmzName = QStringLiteral("한울식당");
    s.loginName = QStringLiteral("홍길동");
    s.now = QDateTime(QDate(2026, 12, 17), QTime(10, 16));
    // The sale screen hands the loyalty lines over as it keeps them.
    PrintLines loyalty;
    for (const QString& line : LoyaltyReceipt) loyalty << cp949::bytes(line);
    const PrintLines receipt = BuildSaleReceipt(bill, s, loyalty).receipt;

    const PrintLines want = loadGolden("receipt_card_loyalty_42.txt");
    const int title = static_cast<int>(receipt.indexOf(want.value(1)));
    ASSERT_GT(title, 0) << "no customer card slip in the receipt";
    expectLines(receipt.mid(title - 1), want);
}

TEST_F(ReceiptGoldenTest, CashReceiptSaleReceiptEndsWithTheCashReceiptSlip) {
    vatGB = 1;
    paytest::FakeScope fakes;
    fakes.link.reply = paytest::Reply(192)
                           .put(62, "0000")
                           .put(66, "20261217")
                           .put(74, "101500")
                           .put(80, "CR1234567890")
                           .put(92, qtext::toCp949("현금영수증 발급"))
                           .put(117, "TORVI")
                           .bytes;
    Bill bill;
    bill.clear("01");
    bill.BillNo = "Z012612170002";
    BillLine item;
    item.name = QStringLiteral("냉면");
    item.goodsKind = kTaxable;
    item.price = item.amount = 10000;
    item.qty = 1;
    bill.appendRow(item);
    BillSettings settings;
    bill.RecalcTotals(settings);
    saletest::AgreeingSaleHost host;
    const auto opened = [](const QString& amount, const QString& billNo, int cashSeq) {
        payments::CashState d;
        d.Tag = 1;
        d.BillNo = billNo;
        d.CashSeq = cashSeq;
        d.Edit2 = amount;
        d.Edit1 = QStringLiteral("01012345678");
        d.purpose = 2;  // expense proof
        payments::CashFormShow(d);
        payments::CashIssue(d, false);
        CashDialogResult r;
        r.modalResult = d.modalResult;
        r.cashSeq = d.CashSeq;
        r.receipts = d.receipts;
        return r;
    };
    const CommandResult out = CashReceiptCommand(bill, host, settings, opened);
    ASSERT_EQ(out.kind, CommandResult::Save) << notices.join("|").toStdString();
    ASSERT_EQ(fakes.link.calls, std::vector<std::string>{"H1"});

    ReceiptSettings s;
    s.vatGB = 1;
    s.recColCnt = 42;
    s.recBotCnt = 4;
    s.cutCommand = QByteArray("\x1bi\n");
    s.gmzName = QStringLiteral("한울식당");
    s.loginName = QStringLiteral("홍길동");
    s.now = QDateTime(QDate(2026, 12, 17), QTime(10, 16));
    const ReceiptJobs jobs = BuildSaleReceipt(bill, s, {});
    EXPECT_TRUE(jobs.cashJobs.isEmpty());  // separate copies only with CreditPrn2ST

    const PrintLines want = loadGolden("receipt_cash_receipt_42.txt");
    const int title = static_cast<int>(jobs.receipt.indexOf(want.value(1)));
    ASSERT_GT(title, 0) << "no cash-receipt slip in the receipt";
    expectLines(jobs.receipt.mid(title - 1), want);
}

}  // namespace

// Request records of the other families, byte for byte against records
// written from the layout tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "approval_link/families/FamilyRequests.h"
#include "tests/approval_link/FamilyTestUtil.h"

using namespace draskel;
using namespace draskel::fam;
using famtest::header;
using famtest::kTime;
using famtest::record;
using famtest::sameBytes;

namespace {

// The builders get pointers taken with c_str() from these constants, often inside lambdas that run
// long after the case lists were made. The constants live for the whole program, so those pointers
// stay valid.
const std::string kTid = "1234567890";
const std::string kMch = "SHOP";
// SHOP with 16 blanks, the 20-character form the header field takes when a builder is given the
// short kMch.
const std::string kMch20 = "SHOP                ";
const std::string kTrack = "9410123412345678=2912";
// The track is 21 characters, so 19 blanks fill it to the 40 that the records reserve, for example
// offsets 65 to 104.
const std::string kTrack40 = kTrack + std::string(40 - kTrack.size(), ' ');

// Left-aligns a text in a field of w characters. The text must not be longer than w: the
// subtraction is unsigned, so a longer one would ask for a huge string and throw.
std::string pad(const std::string& s, std::size_t w) {
    return s + std::string(w - s.size(), ' ');
}

// A message object with company code "POS", the fixed clock and a cipher.
VanMessage& message(draskel::Encryptor* cipher = nullptr) {
    // One object serves all tests, and each call sets it up anew. A call without argument
    // therefore takes away a cipher set earlier, and a reference kept from an earlier call sees
    // the change as well.
    static VanMessage m;
    m.SetCompCode("POS");
    // The time fields are compared with kTime, so a running clock would make those records differ
    // from run to run.
    m.setClock([] { return famtest::fixedTime(); });
    m.setEncryptor(cipher);
    return m;
}

// Runs a builder over a blank record of len bytes.
std::string build(std::size_t len, const std::function<int(Record&)>& fn, int* rc = nullptr) {
    // The record is as long as the case says. Its bytes come back even when the builder reports a
    // failure, so a caller that cares about the result has to pass rc.
    Record r(len);
    int res = fn(r);
    if (rc) *rc = res;
    return r.bytes();
}

// Arguments shared by the card builders. They are deliberately unfinished: swipe is lower case and
// the month and amounts have no leading zeros, so the expected S, 03 and 000000005000 show that
// the builder does the formatting. Only the pointer to trd is taken here, so pass a literal.
CardArgs card(const char* trd) {
    CardArgs a;
    a.trdType = trd;
    a.termId = kTid.c_str();
    a.mchData = kMch.c_str();
    a.track = kTrack.c_str();
    a.swipe = "s";
    a.month = "3";
    a.tradeAmt = "5000";
    a.svcAmt = "0";
    a.taxAmt = "455";
    // Number and date are filled in for each transaction type, so a record that leaves them blank
    // shows that the type decided it, not a missing argument.
    a.auNo = "AUNO12345678";
    a.auDate = "20261201";
    return a;
}

// Offsets 65-158 of a 324-byte card variant in plain mode.
std::vector<std::pair<std::size_t, std::string>> cardBody(const std::string& swipe = "S") {
    // Positions follow from the widths: track 40 from 65, swipe 1 at 105, month 2 at 106, then
    // amounts of 12, 9 and 9 digits up to 137. In 410AA the AA falls on 141 and 142, where an
    // encrypted record has its key index. Offsets 143 to 158 are not listed because they stay
    // blank in plain mode.
    return {{65, kTrack40},     {105, swipe},       {106, "03"},    {108, "000000005000"},
            {120, "000000000"}, {129, "000000455"}, {138, "410AA"}, {303, "POS"}};
}

// Joins field lists for record(). The base is taken by value, so a shared body can be extended for
// one case without changing it for the next.
std::vector<std::pair<std::size_t, std::string>> with(
    std::vector<std::pair<std::size_t, std::string>> base,
    const std::vector<std::pair<std::size_t, std::string>>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// One row of the table test. The expected bytes are made when the list is built, while the builder
// runs later inside the test, so whatever it captures must live until then. The name becomes part
// of the test name and must be unique within its list and made of letters, digits or underscores.
struct LayoutCase {
    const char* name;
    std::size_t len;
    std::function<int(Record&)> build;
    std::string want;
};

std::vector<LayoutCase> cardVariantCases() {
    // In argument order: month, three amounts, approval number, date, a text expected at 263 and
    // one expected at 143. Static, because the lambdas use the array after this function has
    // returned.
    static const char* authT[8] = {"3", "5000", "0", "455", "AUNO5", "20261201", "EXTRA7", "PIN8"};
    std::vector<LayoutCase> v;
    // J1 writes the 12-character number at 241 and the date at 253. The D1 case below passes the
    // same arguments and expects both places blank.
    v.push_back({"PhoneJ1CarriesNumberAndDate", 324,
                 [=](Record& r) { return BuildPhoneRequest(r, message(), card("J1"), 0); },
                 record(324, with({{0, header("A1", "CC", "J1", kTid, kMch20)}},
                                  with(cardBody(), {{241, "AUNO12345678"}, {253, "20261201"}})))});
    v.push_back({"PhoneD1LeavesNumberBlank", 324,
                 [=](Record& r) { return BuildPhoneRequest(r, message(), card("D1"), 0); },
                 record(324, with({{0, header("A1", "CC", "D1", kTid, kMch20)}}, cardBody()))});
    // This builder takes no swipe argument and the record has K at 105. From there K, 03, the
    // amounts and 410AA take 38 characters and end at 142, right before the text at 143.
    v.push_back({"AuthTD2", 324,
                 [=](Record& r) {
                     return BuildAuthTRequest(r, message(), "D2", kTid.c_str(), kMch.c_str(),
                                              kTrack.c_str(), authT, 0);
                 },
                 record(324, {{0, header("A1", "CC", "D2", kTid, kMch20)},
                              {65, kTrack40},
                              {105, "K03000000005000000000000000000455410AA"},
                              {143, pad("PIN8", 16)},
                              {169, "07"},
                              {241, pad("AUNO5", 12) + "20261201"},
                              {263, pad("EXTRA7", 16)},
                              {303, "POS"}})});
    // Same arguments as D2. Only the number and date at 241 disappear, while the text at 263
    // stays.
    v.push_back({"AuthTD1IsAlwaysKeyed", 324,
                 [=](Record& r) {
                     return BuildAuthTRequest(r, message(), "D1", kTid.c_str(), kMch.c_str(),
                                              kTrack.c_str(), authT, 0);
                 },
                 record(324, {{0, header("A1", "CC", "D1", kTid, kMch20)},
                              {65, kTrack40},
                              {105, "K03000000005000000000000000000455410AA"},
                              {143, pad("PIN8", 16)},
                              {169, "07"},
                              {263, pad("EXTRA7", 16)},
                              {303, "POS"}})});
    // The usual card fields at their usual offsets in a longer record of 380 bytes, with 05 at 169
    // as the addition.
    v.push_back(
        {"CavvD2", 380, [=](Record& r) { return BuildCAVVRequest(r, message(), card("D2"), 0); },
         record(380,
                with({{0, header("A1", "CC", "D2", kTid, kMch20)}},
                     with(cardBody(), {{169, "05"}, {241, "AUNO12345678"}, {253, "20261201"}})))});
    // The reference at 323 takes 8 characters, up to 330, and leaves the last byte of the 332 for
    // the record end.
    v.push_back(
        {"PayBackP2", 332,
         [=](Record& r) { return BuildPayBackRequest(r, message(), card("P2"), "REF00001", 0); },
         record(332, with({{0, header("A1", "PB", "P2", kTid, kMch20)}},
                          with(cardBody(), {{241, "AUNO12345678"},
                                            {253, "20261201"},
                                            {261, "99"},
                                            {323, "REF00001"}})))});
    // P1 is handed the same reference, number and date as P2 and writes none of them; the 99 at
    // 261 is common to both.
    v.push_back(
        {"PayBackP1", 332,
         [=](Record& r) { return BuildPayBackRequest(r, message(), card("P1"), "REF00001", 0); },
         record(332, with({{0, header("A1", "PB", "P1", kTid, kMch20)}},
                          with(cardBody(), {{261, "99"}})))});
    // The three numbers are filled with zeros to widths 2, 9 and 9: 1 gives 01, 12345 gives
    // 000012345 and 9 gives 000000009. Together they cover 308 to 327.
    v.push_back({"QzCertW2", 329,
                 [=](Record& r) {
                     return BuildQZCertAuthRequest(r, message(), card("W2"), "1", "12345", "9", 0);
                 },
                 record(329, with({{0, header("A1", "QZ", "W2", kTid, kMch20)}},
                                  with(cardBody(), {{241, "AUNO12345678"},
                                                    {253, "20261201"},
                                                    {308, "01000012345000000009"}})))});
    // The first text is padded to 40 characters from 323, so the second starts at 363. That one
    // has 12 characters, and KL is dropped.
    v.push_back({"SwitchS3CutsItsTenCharacterField", 400,
                 [=](Record& r) {
                     return BuildSwitchRequest(r, message(), card("S3"), "SWITCHDATA",
                                               "ABCDEFGHIJKL", 0);
                 },
                 record(400, with({{0, header("A1", "SW", "S3", kTid, kMch20)}},
                                  with(cardBody(), {{241, "AUNO12345678"},
                                                    {253, "20261201"},
                                                    {323, pad("SWITCHDATA", 40)},
                                                    {363, "ABCDEFGHIJ"}})))});
    return v;
}

std::vector<LayoutCase> pointDebitCashBillCases() {
    // In order: amount, cancel date and number, a flag expected in upper case, two 2-character
    // codes, the password and five single flags that only the second form writes.
    static const char* point[12] = {
        "5000", "20261201", "PAUNO0000001", "y", "AB", "CD", "PASSWORD", "", "1", "2", "3", "4"};
    static const char* debit[6] = {"5000", "0", "455", "PINBLOCK", "DAUNO0000001", "20261201"};
    static const char* cash3[5] = {"1", "2", "3", "4", "5"};
    std::vector<LayoutCase> v;
    // Makes the expected fields for both point forms. These helpers may capture by reference
    // because they run at once, while the builder lambdas capture by value because they run after
    // this function has ended.
    auto pointBody = [&](const char* trd, bool cancel, bool second) {
        std::vector<std::pair<std::size_t, std::string>> f = {
            {0, header("A1", second ? "PD" : "OC", trd, kTid, kMch20)},
            {65, kTrack40},
            {105, "000000005000"},
            {125, kTime},
            {151, "YABCD"},
            {156, pad("PASSWORD", 16)},
            {173, "AA"}};
        // The date takes 117 to 124 and the number 139 to 150, on either side of the time at 125.
        // Without a cancel both gaps remain blank.
        if (cancel) {
            f.push_back({117, "20261201"});
            f.push_back({139, "PAUNO0000001"});
        }
        // Family argument 8 is empty: 192 stays blank.
        if (second) f.push_back({193, "1234"});
        return f;
    };
    // Each lambda copies the trd pointer, which points to a literal, so the two cases keep their
    // own type after the loop has moved on.
    for (const char* trd : {"MS", "MR"}) {
        bool cancel = std::string(trd) == "MR";
        v.push_back({cancel ? "PointMRCarriesCancelFields" : "PointMSLeavesThemBlank", 193,
                     [=](Record& r) {
                         return BuildPointRequest(r, message(), false, trd, kTid.c_str(),
                                                  kMch.c_str(), kTrack.c_str(), point, 0);
                     },
                     record(193, pointBody(trd, cancel, false))});
    }
    v.push_back({"Point2EmptyFlagStaysBlank", 198,
                 [=](Record& r) {
                     return BuildPointRequest(r, message(), true, "MS", kTid.c_str(), kMch.c_str(),
                                              kTrack.c_str(), point, 0);
                 },
                 record(198, pointBody("MS", false, true))});
    // Expected debit record. The password block is padded to 16 characters and followed by 01. The
    // AA at 187 stands where an encrypted record carries its key index.
    auto debitRec = [&](const char* trd, bool amounts, bool cancel) {
        std::vector<std::pair<std::size_t, std::string>> f = {
            {0, header("A1", "DC", trd, kTid, kMch20)},
            {65, kTrack40},
            {153, "PINBLOCK        01"},
            {187, "AA0"}};
        // The trade amount has 10 digits here, not the 12 of the card records, followed by 9 and
        // 9. That makes 28 characters, from 105 to 132.
        if (amounts) f.push_back({105, "0000005000000000000000000455"});
        // Date first, then number, the reverse of the card records: 8 characters from 133 and 12
        // from 141, ending right before the password block at 153.
        if (cancel) f.push_back({133, "20261201DAUNO0000001"});
        return record(211, f);
    };
    v.push_back({"DebitB1", 211,
                 [=](Record& r) {
                     return BuildDebitRequest(r, message(), "B1", kTid.c_str(), kMch.c_str(),
                                              kTrack.c_str(), debit, 0);
                 },
                 debitRec("B1", true, false)});
    v.push_back({"DebitB2CarriesDateAndNumber", 211,
                 [=](Record& r) {
                     return BuildDebitRequest(r, message(), "B2", kTid.c_str(), kMch.c_str(),
                                              kTrack.c_str(), debit, 0);
                 },
                 debitRec("B2", true, true)});
    // The amounts are passed as in B1, so the blanks at 105 come from the type B3. Zeros in their
    // place would fail the comparison.
    v.push_back({"DebitB3BlanksTheAmounts", 211,
                 [=](Record& r) {
                     return BuildDebitRequest(r, message(), "B3", kTid.c_str(), kMch.c_str(),
                                              kTrack.c_str(), debit, 0);
                 },
                 debitRec("B3", false, false)});

    // Number, date and reason are set for each type, so the cases below show which builder and
    // type write them. The pointers refer to literals and outlive the returned struct.
    auto cashArgs = [](const char* trd) {
        CashArgs a;
        a.trdType = trd;
        a.termId = "1234567890";
        a.mchData = "SHOP";
        a.track = "01012345678";
        a.tradeAmt = "11000";
        a.svcAmt = "0";
        a.taxAmt = "1000";
        a.insYn = "0";
        a.swipe = "k";
        a.auNo = "123456789";
        a.auDate = "20261201";
        a.cancelCode = "1";
        return a;
    };
    // The amounts have 10, 9 and 9 digits, then comes the time at 133. The text at 147 is the 0
    // flag, the swipe in upper case, a blank and AA.
    auto cashBody = [&](const char* trd) {
        return std::vector<std::pair<std::size_t, std::string>>{
            {0, header("A1", "CB", trd, kTid, kMch20)},
            {65, pad("01012345678", 40)},
            {105, "0000011000000000000000001000"},
            {133, kTime},
            {147, "0K AA"}};
    };
    v.push_back({"CashBillH1", 173,
                 [=](Record& r) { return BuildCashBillRequest(r, message(), cashArgs("H1"), 0); },
                 record(173, cashBody("H1"))});
    // The number takes 9 characters from 152, the date 8 from 161, and the reason lands on 169.
    v.push_back({"CashBill4H2CarriesNumberDateReason", 173,
                 [=](Record& r) { return BuildCashBillRequest4(r, message(), cashArgs("H2"), 0); },
                 record(173, with(cashBody("H2"), {{152,
                                                    "12345678920261201"
                                                    "1"}}))});
    // Same layout as the case before, but H1 drops number and date. The reason must still stand at
    // 169 and not move up into the gap.
    v.push_back({"CashBill4H1OnlyTheReason", 173,
                 [=](Record& r) { return BuildCashBillRequest4(r, message(), cashArgs("H1"), 0); },
                 record(173, with(cashBody("H1"), {{169, "1"}}))});
    v.push_back(
        {"CashBill3FiveFlags", 178,
         [=](Record& r) { return BuildCashBillRequest3(r, message(), cashArgs("H3"), cash3, 0); },
         record(178, with(cashBody("H3"), {{172, "12345"}}))});

    // No transaction type is set here, yet the expected header has C1, so the builder supplies it
    // itself.
    auto bill = [](const char* head) {
        BillArgs b;
        b.termId = "1234567890";
        b.mchData = "SHOP";
        b.chkType = "4";
        b.chkNoHead = head;
        b.chkNoTail = "654321";
        b.chkKind = "13";
        b.chkAmt = "100000";
        b.issueDate = "261201";
        b.chkExtra = "EXTRA1";
        return b;
    };
    // The first 17 characters are type 4, head 11223344, tail 654321 and kind 13. The amount
    // 100000 is then filled to 8 digits, the date takes 6, and the extra text is padded to 14.
    v.push_back({"BillSeries11CarriesExtra", 175,
                 [=](Record& r) { return BuildBillRequest(r, message(), bill("11223344")); },
                 record(175, {{0, header("A1", "HK", "C1", kTid, kMch20)},
                              {65,
                               "41122334465432113"
                               "00100000"
                               "261201"
                               "EXTRA1        "}})});
    // Only the second digit of the head differs from the case above. The extra text is still
    // passed, but 14 zeros are expected in its place.
    v.push_back({"BillSeries12CarriesZeros", 175,
                 [=](Record& r) { return BuildBillRequest(r, message(), bill("12223344")); },
                 record(175, {{0, header("A1", "HK", "C1", kTid, kMch20)},
                              {65,
                               "41222334465432113"
                               "00100000"
                               "261201"
                               "00000000000000"}})});
    return v;
}

std::vector<LayoutCase> downloadInquiryCases() {
    // The third text is one character too long on purpose: XYZ has to arrive as XY, with a and b
    // directly behind it.
    static const char* dongle[5] = {"DONGLEID", "DONGLESERIAL", "XYZ", "a", "b"};
    // The order differs from the record, where the second entry comes before the first: 1, then
    // 0A, then REF1 padded to 10. No argument supplies the leading 1.
    static const char* trade[6] = {"REF1", "0A", "5000", "20261201", "INQ", "Z9"};
    // Most entries repeat a character of their own, so swapped or shifted fields show up in the
    // comparison. The last of the 19 must not appear in the record at all.
    static const char* taxi[19] = {
        "1111",           "2222",         "333",        "444444",         "5555555555",
        "66666666",       "7777777777",   "8888888888", "9999999999",     "AAAAAAAAAA",
        "BBBBB",          "CCCCCCCCCCCC", "DD",         "EEEEEEEEEEEEEE", "FFFFFFFFFFFFFF",
        "GGGGGGGGGGGGGG", "HHHH",         "IIIIIIIIII", "NOT-PLACED"};
    std::vector<LayoutCase> v;
    // The merchant text is empty, so the expected header is made without one. The body is 5, 20
    // and 10 characters, from 65 to 99.
    v.push_back({"DownLoadAsTheProgramSendsIt", 101,
                 [=](Record& r) {
                     return BuildDownLoadRequest(r, message(), "T1", kTid.c_str(), "", "07201",
                                                 "SERIAL01", "1234567890");
                 },
                 record(101, {{0, header("A1", "DN", "T1", kTid)},
                              {65, "07201" + pad("SERIAL01", 20) + "1234567890"}})});
    v.push_back({"DongleLog", 100,
                 [=](Record& r) {
                     return BuildDongleLogRequest(r, message(), "L1", kTid.c_str(), kMch.c_str(),
                                                  dongle);
                 },
                 record(100, {{0, header("A1", "DG", "L1", kTid, kMch20)},
                              {65, pad("DONGLEID", 14) + pad("DONGLESERIAL", 16) + "XYab"}})});
    v.push_back(
        {"ChkCardBl", 108,
         [=](Record& r) {
             return BuildChkCardBl(r, message(), "X1", kTid.c_str(), kMch.c_str(), kTrack.c_str(),
                                   0);
         },
         record(108, {{0, header("A1", "BL", "X1", kTid, kMch20)}, {65, kTrack40 + "AA"}})});
    v.push_back({"ChkTrade", 153,
                 [=](Record& r) {
                     return BuildChkTradeRequest(r, message(), false, "Q1", kTid.c_str(),
                                                 kMch.c_str(), kTrack.c_str(), trade, 0);
                 },
                 record(153, {{0, header("A1", "CC", "Q1", kTid, kMch20)},
                              {65, "10A" + pad("REF1", 10) + kTrack40 + "000000005000" +
                                       "20261201" + pad("INQ", 12) + "AA"}})});
    // The longer form adds the sixth entry, Z9, behind AA. The shorter form above gets the same
    // array and leaves that entry out.
    v.push_back({"ChkTrade2", 155,
                 [=](Record& r) {
                     return BuildChkTradeRequest(r, message(), true, "Q2", kTid.c_str(),
                                                 kMch.c_str(), kTrack.c_str(), trade, 0);
                 },
                 record(155, {{0, header("A1", "CC", "Q2", kTid, kMch20)},
                              {65, "10A" + pad("REF1", 10) + kTrack40 + "000000005000" +
                                       "20261201" + pad("INQ", 12) + "AAZ9"}})});
    // The builder takes no type, so Q3 comes from the builder itself. AA stands at the start of
    // the body here, and the amount has 10 digits instead of the 12 in the two forms before.
    v.push_back(
        {"ChkTrade3IsAlwaysQ3", 136,
         [=](Record& r) {
             return BuildChkTradeRequest3(r, message(), kTid.c_str(), kMch.c_str(), "FROM",
                                          "20261201", kTrack.c_str(), "5000", 0);
         },
         record(136, {{0, header("A1", "CC", "Q3", kTid, kMch20)},
                      {65, "AA" + pad("FROM", 10) + "20261201" + kTrack40 + "0000005000"}})});
    auto member = [](const char* trd, int dongle) {
        MemberArgs m;
        m.trdType = trd;
        m.termId = "1234567890";
        m.mchData = "SHOP";
        m.track = "9410123412345678=2912";
        m.swipe = "s";
        m.tradeAmt = "5000";
        m.auNo = "GAUNO1";
        // Six digits for a field of eight: the G2 record expects 00261201, filled with zeros on
        // the left.
        m.auDate = "261201";
        m.goodCode = "GOOD01";
        m.isDongleUse = dongle;
        m.dongleComType = "u";
        m.mobileType = "m";
        m.cardType = "c";
        return m;
    };
    // G1 gets a number and a date too but leaves 117 to 136 blank. The text at 137 holds the
    // swipe, six zeros, the goods code padded to 8, the dongle flag 0, a blank, then U, M and C
    // raised to upper case, and AA.
    v.push_back(
        {"MemberG1NoDongle", 200,
         [=](Record& r) { return BuildUniMemberShipRequest(r, message(), member("G1", 0), 0); },
         record(200, {{0, header("A1", "GM", "G1", kTid, kMch20)},
                      {65, kTrack40 + "000000005000"},
                      {137, "S000000GOOD01  0 UMCAA"}})});
    v.push_back(
        {"MemberG2Dongle", 200,
         [=](Record& r) { return BuildUniMemberShipRequest(r, message(), member("G2", 1), 0); },
         record(200, {{0, header("A1", "GM", "G2", kTid, kMch20)},
                      {65, kTrack40 + "000000005000" + "00261201" + pad("GAUNO1", 12)},
                      {137, "S000000GOOD01  1 UMCAA"}})});
    // The first 14 entries fill 65 to 176 without a gap, with 444444 padded to 10. The time
    // follows at 177, and the next four entries run from 191 to 232.
    v.push_back({"TaxiFixedCopies", 234,
                 [=](Record& r) {
                     return BuildTaxiRequest2(r, message(), "D1", kTid.c_str(), kMch.c_str(), taxi);
                 },
                 record(234, {{0, header("A1", "DK", "D1", kTid, kMch20)},
                              {65,
                               "1111"
                               "2222"
                               "333"
                               "444444    "
                               "5555555555"
                               "66666666"
                               "7777777777"
                               "8888888888"
                               "9999999999"
                               "AAAAAAAAAA"
                               "BBBBB"
                               "CCCCCCCCCCCC"
                               "DD"
                               "EEEEEEEEEEEEEE"},
                              {177, std::string(kTime) + "FFFFFFFFFFFFFF"
                                                         "GGGGGGGGGGGGGG"
                                                         "HHHH"
                                                         "IIIIIIIIII"}})});
    // A null last file name goes with the short record of 76 bytes. The 7-character number is
    // right-aligned in its 10 places with blanks, not zeros.
    v.push_back({"RuleOnePart", 76,
                 [=](Record& r) {
                     return BuildRuleRequest(r, message(), "RE", kTid.c_str(), "quorin-POS",
                                             "1234567", nullptr);
                 },
                 record(76, {{0, header("A1", "DN", "RE", kTid, pad("quorin-POS", 20))},
                             {65, "   1234567"}})});
    // An empty name is not the same as null: the record keeps its 30-character name field from 75
    // to 104, left blank.
    v.push_back({"RuleAllPartsFirstRequestBlank", 106,
                 [=](Record& r) {
                     return BuildRuleRequest(r, message(), "RE", kTid.c_str(), "quorin-POS",
                                             "1234567890", "");
                 },
                 record(106, {{0, header("A1", "DN", "RE", kTid, pad("quorin-POS", 20))},
                              {65, "1234567890"}})});
    v.push_back({"RuleAllPartsNamesLastFile", 106,
                 [=](Record& r) {
                     return BuildRuleRequest(r, message(), "RE", kTid.c_str(), "quorin-POS",
                                             "1234567890", "CAMPAIGN_0001.vtf");
                 },
                 record(106, {{0, header("A1", "DN", "RE", kTid, pad("quorin-POS", 20))},
                              {65, "1234567890" + pad("CAMPAIGN_0001.vtf", 30)}})});
    return v;
}

// GoogleTest finds this through the namespace of LayoutCase and prints the name. Otherwise it
// would dump the raw bytes of the struct when a case fails.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, MatchesTheTable) {
    const LayoutCase& c = GetParam();
    // Starts at a value the check below rejects, so only a code that came from the builder can
    // pass.
    int rc = -9;
    // The free function build runs the member of the same name on a record of the case's length.
    std::string got = build(c.len, c.build, &rc);
    EXPECT_EQ(0, rc);
    EXPECT_TRUE(sameBytes(c.want, got));
}

// Puts the case name in place of the running index, as in
// CardVariants/Layouts.MatchesTheTable/AuthTD2. This way a single layout can be picked with a test
// filter.
std::string caseName(const ::testing::TestParamInfo<LayoutCase>& i) {
    return i.param.name;
}

// ValuesIn copies the list, so the temporary vector may go away. Case names need to be unique only
// within one instantiation, because the prefix keeps the groups apart.
INSTANTIATE_TEST_SUITE_P(CardVariants, Layouts, ::testing::ValuesIn(cardVariantCases()), caseName);
INSTANTIATE_TEST_SUITE_P(PointDebitCashBill, Layouts,
                         ::testing::ValuesIn(pointDebitCashBillCases()), caseName);
INSTANTIATE_TEST_SUITE_P(DownloadInquiry, Layouts, ::testing::ValuesIn(downloadInquiryCases()),
                         caseName);

// Encrypted mode: "A2", the two-digit key index, each protected field through
// the cipher once, and one key request per record.
TEST(FamilyEncryption, ProtectedFieldsGoThroughTheCipher) {
    famtest::FakeCipher cipher;
    // The lambdas in this test must use msg. Calling message() inside them, as the table cases do,
    // would remove the cipher before the record is built.
    VanMessage& msg = message(&cipher);
    int rc = -9;
    std::string got = build(
        324, [&](Record& r) { return BuildPhoneRequest(r, msg, card("D1"), 1); }, &rc);
    ASSERT_EQ(0, rc);
    EXPECT_EQ("A2", got.substr(0, 2));
    EXPECT_EQ("07", got.substr(141, 2));
    EXPECT_EQ(famtest::FakeCipher::enc(kTrack40), got.substr(65, 40));
    // The card arguments leave this field empty, yet its 16 blanks are enciphered like any other
    // content.
    EXPECT_EQ(famtest::FakeCipher::enc(std::string(16, ' ')), got.substr(143, 16));
    EXPECT_EQ(1, cipher.keyCalls);
    // The two calls are the track at 65 and the 16 characters at 143.
    EXPECT_EQ(2, cipher.encCalls);

    famtest::FakeCipher c2;
    // msg refers to the same object, so from here on it works with c2 and the counters of the
    // first cipher are left alone.
    message(&c2);
    static const char* debit[6] = {"5000", "0", "455", "PINBLOCK", "", ""};
    got = build(211, [&](Record& r) {
        return BuildDebitRequest(r, msg, "B1", kTid.c_str(), kMch.c_str(), kTrack.c_str(), debit,
                                 1);
    });
    // The text is padded to its full 16 characters before it is enciphered, so the cipher sees the
    // 8 blanks as well.
    EXPECT_EQ(famtest::FakeCipher::enc(pad("PINBLOCK", 16)), got.substr(153, 16));
    EXPECT_EQ("07", got.substr(187, 2));
}

TEST(FamilyEncryption, CipherFailuresFailTheBuild) {
    struct Case {
        const char* name;
        // Each row sets off one fault and leaves the others at their neutral values: no usable
        // key, an error on the second encryption call, or a result one character off in width. The
        // second row shows that success on the first field is not enough.
        int key, failOn, widthDelta;
    } cases[] = {{"no key", -1, 0, 0}, {"second field fails", 7, 2, 0}, {"wrong width", 7, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        famtest::FakeCipher cipher;
        cipher.key = c.key;
        cipher.failOnCall = c.failOn;
        cipher.widthDelta = c.widthDelta;
        VanMessage& msg = message(&cipher);
        // Starts as success, so the check passes only if the builder itself returns -1. The bytes
        // are ignored, since only the code matters here.
        int rc = 0;
        build(
            400, [&](Record& r) { return BuildSwitchRequest(r, msg, card("S2"), "X", "Y", 1); },
            &rc);
        EXPECT_EQ(-1, rc);
    }
    // Plain mode never asks the cipher.
    famtest::FakeCipher unused;
    // A cipher is installed on purpose. Only the last argument, 0, keeps the builder away from it,
    // and that is what the two counters prove.
    VanMessage& msg = message(&unused);
    build(173, [&](Record& r) {
        CashArgs a;
        a.trdType = "H1";
        return BuildCashBillRequest4(r, msg, a, 0);
    });
    EXPECT_EQ(0, unused.keyCalls + unused.encCalls);
}

// Over-long texts keep their first width characters and never reach the
// neighbouring field.
TEST(FamilyFields, LongTextsAreCutAtTheirWidth) {
    // Called without a cipher, which also clears the one an earlier test may have left in the
    // shared object.
    VanMessage& msg = message();
    CardArgs a = card("J2");
    a.month = "123";
    a.auNo = "ABCDEFGHIJKLMNOP";
    std::string got = build(324, [&](Record& r) { return BuildPhoneRequest(r, msg, a, 0); });
    EXPECT_EQ("12", got.substr(106, 2));
    // Number and date are read as one piece of 20 characters: had MNOP run over, it would have
    // damaged the date that starts at 253.
    EXPECT_EQ("ABCDEFGHIJKL20261201", got.substr(241, 20));
    // The last byte of the 324 is the carriage return that ends the record, and it must still be
    // in place after the cuts.
    EXPECT_EQ('\r', got[323]);
}

}  // namespace

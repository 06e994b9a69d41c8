// The settings dialog's values, the terminal download's reply and request
// bytes, and the back-office page address.
#include <gtest/gtest.h>

#include <QFile>

#include "DataTestSupport.h"
#include "core/BackOffice.h"
#include "core/session/Globals.h"
#include "core/settings/EnvSettings.h"
#include "core/settings/TerminalDownload.h"
#include "core/settings/TerminalSettings.h"
#include "platform/ProfileFile.h"
#include "tests/support/StandIns.h"

namespace {

// Gives each test its own program folder with a Quorin.ini. A test writes the file, goes through
// the dialog's load and save, and then looks at the file itself with raw(), so that a wrong
// mapping in the load cannot hide the same mistake in the save.
class EnvValuesTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = std::make_unique<datatest::ProgramFolder>(); }
    void TearDown() override { m_folder.reset(); }
    void writeIni(const QByteArray& body) { m_folder->write("Quorin.ini", "[Quorin]\n" + body); }
    // Reads the file afresh on each call. The "<absent>" text keeps a missing key apart from a key
    // with an empty value.
    QString raw(const QString& key) {
        ProfileFile f(m_folder->path("Quorin.ini"));
        f.load();
        return f.value("Quorin", key).value_or("<absent>");
    }
    std::unique_ptr<datatest::ProgramFolder> m_folder;
};

TEST_F(EnvValuesTest, AbsentKeysShowWhatTheLoaderUses) {
    writeIni("PosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=127.0.0.1\n");
    const EnvDialogValues v = LoadEnvDialogValues();
    EXPECT_TRUE(v.CreditPrn1);
    EXPECT_TRUE(v.AutoOpenDrawer);
    EXPECT_FALSE(v.CreditPrn2ST);
    EXPECT_FALSE(v.useDualMonitor);
    EXPECT_EQ(v.RECPRT, 0);
    EXPECT_EQ(v.RecBotCnt, "4");
    EXPECT_EQ(v.gmzno, "1001");

    // Saving unchanged keeps what the loader reads.
    QString refusal;
    // The two keys missing from the file are now written out as "1", and the program's own loader
    // must then arrive at the same values the dialog showed.
    ASSERT_TRUE(SaveEnvDialogValues(v, &refusal));
    EXPECT_EQ(raw("CreditPrn1"), "1");
    EXPECT_EQ(raw("AutoOpenDrawer"), "1");
    LoadTerminalSettings();
    EXPECT_TRUE(CreditPrn1);
    EXPECT_TRUE(AutoOpenDrawer);
}

TEST_F(EnvValuesTest, BoxesAndListsMapToTheirKeys) {
    writeIni(
        "PosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=h\nCreditPrn2ST=1\nAutoOpenDrawer=0\nSerial=21\n"
        "RECPRT=25\nDspType=7\nTorviSignStr=3\n");
    EnvDialogValues v = LoadEnvDialogValues();
    EXPECT_TRUE(v.CreditPrn2ST);     // CheckBox8
    EXPECT_FALSE(v.AutoOpenDrawer);  // CheckBox2
    EXPECT_EQ(v.Serial, 21);         // "도시바ST-71"
    EXPECT_EQ(v.RECPRT, -1);         // beyond the list: nothing selected
    EXPECT_EQ(v.DspType, 7);
    EXPECT_EQ(v.TorviSignStr, -1);

    // Not a number, so the save is expected to write "4", the value an absent key shows as well.
    v.RecBotCnt = "x";
    v.Serial = 22;  // "도시바ST-A10"
    QString refusal;
    ASSERT_TRUE(SaveEnvDialogValues(v, &refusal));
    EXPECT_EQ(raw("RECPRT"), "25");  // kept, never -1
    EXPECT_EQ(raw("RecBotCnt"), "4");
    EXPECT_EQ(raw("Serial"), "22");
    // Unlike RECPRT, whose stored 25 survives an empty selection, this key is overwritten with the
    // -1 that the load gave for 3.
    EXPECT_EQ(raw("TorviSignStr"), "-1");
    EXPECT_EQ(raw("CreditPrn2ST"), "1");  // written as "CreditPrn2st": the same key
    EXPECT_EQ(raw("AutoOpenDrawer"), "0");
}

TEST_F(EnvValuesTest, BadIdentityCodeRefusesTheWholeSave) {
    writeIni("PosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=h\nRecBotCnt=4\n");
    EnvDialogValues v = LoadEnvDialogValues();
    // The quotes make the code unacceptable. RecBotCnt gets a valid 7 in the same save, which
    // shows that nothing is written when one field is refused: both keys keep their old values.
    v.gmzno = "1001' OR '1'='1";
    v.RecBotCnt = "7";
    QString refusal;
    EXPECT_FALSE(SaveEnvDialogValues(v, &refusal));
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(raw("gmzno"), "1001");
    EXPECT_EQ(raw("RecBotCnt"), "4");
}

// Builds a reply of 200 blanks with the code at offset 61, the message at 85 and the serial at
// 130. The code must be 4 bytes long, since another length would shift the later fields. The NUL
// ends the reply, and the text after it must not reach the result.
QByteArray replyWith(const QByteArray& code, const QByteArray& message, const QByteArray& serial) {
    QByteArray r(200, ' ');
    r.replace(61, 4, code);
    r.replace(85, message.size(), message);
    r.replace(130, serial.size(), serial);
    r.append('\0');
    r.append("garbage after the end");
    return r;
}

TEST(TerminalDownload, ReplyParsing) {
    datatest::ProgramFolder folder;
    DownloadResult r = ParseDownloadReply(replyWith("0000", "", "SN-20261217-0001"));
    EXPECT_FALSE(r.shown);
    EXPECT_TRUE(r.serialReceived);
    EXPECT_EQ(r.newSerial, "SN-20261217-0001");

    // Success with a blank serial still hands the (empty) serial over.
    r = ParseDownloadReply(replyWith("0000", "", ""));
    EXPECT_FALSE(r.shown);
    EXPECT_TRUE(r.serialReceived);
    EXPECT_EQ(r.newSerial, "");

    // "등록오류" in CP949 within the 40-byte message field.
    r = ParseDownloadReply(replyWith("8012", "\xb5\xee\xb7\xcf\xbf\xc0\xb7\xf9", "IGNORED"));
    // Any serial in a failed reply is withheld: "IGNORED" stands in the field, yet serialReceived
    // stays false. The message is both returned and shown as a notice.
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(r.notice, "등록오류");
    EXPECT_FALSE(r.serialReceived);
    EXPECT_TRUE(r.newSerial.isEmpty());
    EXPECT_EQ(folder.notices.last(), "등록오류");

    // A reply that ends before the code: not "0000", an empty notice, no serial.
    r = ParseDownloadReply(QByteArray("short reply") + '\0');
    EXPECT_TRUE(r.shown);
    EXPECT_TRUE(r.newSerial.isEmpty());
}

TEST(TerminalDownload, KcpPairRequestBytes) {
    const QByteArray expected = QByteArray(
                                    "\x02"
                                    "PAIR"
                                    "\x1c"
                                    "9900"
                                    "\x1c") +
                                "1234567890" + "\x1c\x1c" + "1001000001     " + "\x1c\x1c\x03";
    // The dashes are stripped from the registration number and the terminal number is padded with
    // blanks to 15 bytes. The number's field starts at 1 + 4 + 1 + 4 + 1 = 11, which is why the
    // check below cuts 11 bytes from there: ten digits and the separator.
    EXPECT_EQ(KcpPairRequest("123-45-67890", "1001000001"), expected);
    // A longer registration number is cut to its field.
    EXPECT_EQ(KcpPairRequest("12345678901", "T").mid(11, 11), QByteArray("1234567890\x1c"));
}

TEST(TerminalDownload, KcpModuleMissing) {
    datatest::ProgramFolder folder;
    VanGB = 10;
    const DownloadResult r = RunTerminalDownload("", "1001");
    EXPECT_EQ(r.notice, "KCPDLL 모듈이 없습니다.");
    // Now the file exists but cannot be loaded as a library, which has a notice different from
    // that of a missing file.
    folder.write("libKCPDLL.so", "not a library");
    EXPECT_EQ(RunTerminalDownload("", "1001").notice, "신용모듈오류");
    // With another VAN number the broken library in the folder no longer matters and no notice is
    // shown.
    VanGB = 3;
    EXPECT_FALSE(RunTerminalDownload("", "1001").shown);
}

// The KCP stand-in copied into the program folder, as the demo tries the
// route: the pair request it was sent, and what its answers read as.
TEST(TerminalDownload, TheKcpStandInTakesThePairRequest) {
    datatest::ProgramFolder folder;
    ASSERT_TRUE(
        QFile::copy(standintest::standInFolder() + "/libKCPDLL.so", folder.path("libKCPDLL.so")));
    standintest::StandIns standIns;
    standIns.use(folder.path(QString()));
    VanGB = 10;
    regno = "123-45-67890";
    TermNO = "1001000001";
    VanIP = "10.1.2.3";
    VanPort = 9100;
    standIns.scenario("KCPDLL_SCENARIO", "");
    EXPECT_EQ(RunTerminalDownload("", "1001").notice, "1001:다운로드완료");
    EXPECT_EQ(standIns.captured("KCPDLL_SCENARIO"),
              QStringList{"KCPDataProcPos host=10.1.2.3 port=9100 "
                          "\\x02PAIR\\x1C9900\\x1C1234567890\\x1C\\x1C1001000001     "
                          "\\x1C\\x1C\\x03"});
    // The library answers one byte: whatever its register holds above it, a
    // failed download is a failure.
    for (const char* upper : {"0", "1", "255"}) {
        SCOPED_TRACE(upper);
        standIns.scenario("KCPDLL_SCENARIO",
                          std::string("mode=error\nerror=NO TERMINAL\nupper=") + upper);
        EXPECT_EQ(RunTerminalDownload("", "1001").notice, "통신오류:NO TERMINAL");
    }
    // The same upper bits on a successful answer must not turn it into a failure either.
    standIns.scenario("KCPDLL_SCENARIO", "upper=255");
    EXPECT_EQ(RunTerminalDownload("", "1001").notice, "1001:다운로드완료");
}

TEST(BackOffice, QueryValuesAreEncoded) {
    datatest::ProgramFolder folder;
    folder.write("Quorin.ini", "[Quorin]\n");
    DBIP = "10.0.0.5";
    LoginID = "1001";
    // Holds the characters that would break a query string: a raw & would start a new parameter
    // and a raw + would be read as a blank.
    LoginPwd = "a&b=c d+%";
    gmzno = "1001";
    EXPECT_EQ(
        BackOfficeUrl().toString(QUrl::FullyEncoded),
        "http://10.0.0.5/gmz/loginok.asp?MEM_ID=1001&MEM_PW=a%26b%3Dc%20d%2B%25&GMZNO_IN=1001");
    folder.write("Quorin.ini", "[Quorin]\nBackOfficeScheme=https\n");
    // A port given within DBIP has to stay part of the host and not be escaped.
    DBIP = "store.example:8443";
    EXPECT_EQ(BackOfficeUrl().toString(QUrl::FullyEncoded),
              "https://store.example:8443/gmz/"
              "loginok.asp?MEM_ID=1001&MEM_PW=a%26b%3Dc%20d%2B%25&GMZNO_IN=1001");
    // A scheme other than the web ones is not passed on; the address falls back to http.
    folder.write("Quorin.ini", "[Quorin]\nBackOfficeScheme=javascript\n");
    EXPECT_EQ(BackOfficeUrl().scheme(), "http");
}

}  // namespace

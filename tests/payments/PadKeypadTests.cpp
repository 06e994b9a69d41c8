// The member number keyed on the sign pad: when the pad is asked, and what
// each answer gives the look-up.
#include <gtest/gtest.h>

#include "FakeLinks.h"
#include "core/session/Globals.h"
#include "payments/PadKeypad.h"

// Runs payments::ReadPadKeypad against the fake pad held by FakeScope and checks what comes back:
// whether the pad was asked, a refusal, the keyed text and a message. The settings it reads are
// globals, so both tests assign the port, the use flag, the VAN and the pad model before the call.
// PrintTo makes a failed QString comparison print as readable text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

TEST(PadKeypad, AnswersOfThePad) {
    struct Case {
        const char* what;
        int port;
        bool use;
        int van;
        const char* model;
        // setResult is the fake's answer to the model setup, keypadResult its answer to the key
        // entry. Codes -8 and -9 have their own texts, while another code such as -5 reaches the
        // message as the bare number.
        int setResult, keypadResult;
        bool ran;
        const char* refusal;
        const char* text;
        const char* message;
    } cases[] = {
        {"digits", 3, true, 5, "TVS-9010", 0, 0, true, "", "01098765432", ""},
        {"no pad port", 0, true, 5, "TVS-9010", 0, 0, false, "", "", ""},
        {"pad not in use", 3, false, 5, "TVS-9010", 0, 0, false, "", "", ""},
        {"another VAN", 3, true, 6, "TVS-9010", 0, 0, false, "", "", ""},
        {"unknown model", 3, true, 5, "XYZ", 0, 0, true,
         "서명패드기종을 선택하지않았거나 잘못선택하셨습니다.", "", ""},
        {"model refused", 3, true, 5, "TVS-9000", -1, 0, true,
         "서명패드기종을 선택하지않았거나 잘못선택하셨습니다.", "", ""},
        {"port failed", 3, true, 5, "TVS-9020", 0, -8, true, "", "", "포트 오픈 실패"},
        {"cancelled", 3, true, 5, "TVS-9020", 0, -9, true, "", "", "서명 취소"},
        {"other code", 3, true, 5, "TVS-9020", 0, -5, true, "", "", "-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop, so a row starts with its own fake and its own list of calls.
        paytest::FakeScope fakes;
        fakes.pad.setResult = c.setResult;
        fakes.pad.keypadResult = c.keypadResult;
        SignPadNO = c.port;
        SignPadUse = c.use;
        VanGB = c.van;
        TorviSignModel = c.model;
        const sale::PadKeypadResult r = payments::ReadPadKeypad();
        EXPECT_EQ(r.ran, c.ran);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.message, c.message);
        // A refused model still counts as ran; where ran is false, no call may have reached the
        // pad.
        if (!c.ran) {
            EXPECT_TRUE(fakes.pad.calls.empty());
        }
    }
}

TEST(PadKeypad, FortyBytesFromThePadStayTerminated) {
    paytest::FakeScope fakes;
    fakes.pad.number = std::string(40, '7');
    SignPadNO = 1;
    SignPadUse = true;
    VanGB = 5;
    TorviSignModel = "TVS-9000";
    EXPECT_EQ(payments::ReadPadKeypad().text, QString(40, QLatin1Char('7')));
}

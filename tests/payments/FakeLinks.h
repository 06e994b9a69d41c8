/*
 * Stands in for the server link, the rule engine and the signature pad, so payment code can run
 * without a network or a device. A test sets a result code and the reply or text to hand out; the
 * fakes copy that into the caller's buffers, return the code and keep the arguments the tests
 * compare. Reply and approvalReply build the fixed-position byte strings that FakeLink gives back.
 * FakeScope installs all three fakes through the payments setters and takes them out in its
 * destructor, so it must live as long as the code that calls them.
 */
#pragma once
// Fakes of the approval link, the rule engine and the pad library: they
// keep what they were called with and answer what the test set.
#include <cstring>
#include <string>
#include <vector>

#include "payments/Links.h"
#include "text/Cp949.h"

namespace paytest {

// A reply of the given length: blanks with fields placed at 1-based
// positions.
struct Reply {
    std::string bytes;
    explicit Reply(std::size_t len = 367) : bytes(len, ' ') {}
    // Overwrites in place: put(62, "0000") fills indexes 61 to 64. Text that runs past the end
    // makes the reply longer, and a position of 0 or more than one past the end throws. Positions
    // count bytes, so Korean text must already be in CP949, with two bytes for a syllable.
    // Returning the reply lets calls be chained.
    Reply& put(std::size_t pos, const std::string& text) {
        bytes.replace(pos - 1, text.size(), text);
        return *this;
    }
};

class FakeLink : public payments::ApprovalLink {
public:
    int status = 0;
    std::string reply;
    // Holds the requests in the order they came: trdType for card and cash, "HK" for a cheque, the
    // first argument for a rule request. setServer and setCompCode add nothing, so an empty list
    // means that no request was sent.
    std::vector<std::string> calls;  // "RA", "D7", "CA", "CB", "H1", ...
    payments::CardRequestArgs lastCard;
    payments::CashRequestArgs lastCash;
    payments::ChequeRequestArgs lastCheque;
    std::string serverHost;
    int serverPort = 0;
    std::string compCode;
    int ruleStatus = 0;
    std::vector<std::string> ruleArgs;

    int setServer(const std::string& host, int port) override {
        serverHost = host;
        serverPort = port;
        return 0;
    }
    int setCompCode(const std::string& code) override {
        compCode = code;
        return 1;
    }
    // This and the next two card calls share card(), so the list shows the trdType but not which
    // of the three was used.
    int royalAuth(char* out, const payments::CardRequestArgs& a) override {
        return card(out, a, payments::kReplyRoom);
    }
    int authDesc(char* out, const payments::CardRequestArgs& a) override {
        return card(out, a, payments::kReplyRoom);
    }
    int cup(char* out, const payments::CardRequestArgs& a) override {
        return card(out, a, payments::kReplyRoom);
    }
    int cashBill4(char* out, const payments::CashRequestArgs& a) override {
        calls.push_back(a.trdType);
        lastCash = a;
        // The copy stops one byte short of kReplyRoom and adds no closing zero, so the bytes after
        // the reply stay as the caller left them.
        std::memcpy(out, reply.data(),
                    std::min<std::size_t>(reply.size(), payments::kReplyRoom - 1));
        return status;
    }
    int billRequest(char* out, const payments::ChequeRequestArgs& a) override {
        calls.push_back("HK");
        lastCheque = a;
        // The reply is copied whatever the status is, so a test can pair a failing status with an
        // approving reply and see which one counts.
        std::memcpy(out, reply.data(),
                    std::min<std::size_t>(reply.size(), payments::kReplyRoom - 1));
        return status;
    }
    // Neither buffer is written; the caller learns the outcome from ruleStatus alone.
    int royalRule2(char*, const std::string& trd, const std::string& term, const std::string& mch,
                   const std::string& biz, const std::string& dir, char*) override {
        calls.push_back(trd);
        ruleArgs = {trd, term, mch, biz, dir};
        return ruleStatus;
    }

private:
    int card(char* out, const payments::CardRequestArgs& a, int room) {
        calls.push_back(a.trdType);
        lastCard = a;
        std::memcpy(out, reply.data(),
                    std::min<std::size_t>(reply.size(), static_cast<std::size_t>(room)));
        return status;
    }
};

class FakeEngine : public payments::RuleEngine {
public:
    int beforeResult = 0;
    std::string beforeField = "V2.0001000000000000";
    std::vector<int> beforeTypes;
    std::vector<std::string> beforeCoupons;
    int tranResult = 0;
    std::string tranField = "V2.0050000000000000";
    int listResult = 0;
    std::string list;
    std::string listCount = "0";
    std::string lastListInput;
    int decideResult = 0;
    std::string decideText;
    char afterFlag = '0';  // "1": the receipt needs the after-step ("후처리필요")
    std::vector<std::string> decided;
    int loadResult = 0;
    std::string configData;

    int setConfigData(const std::string& data) override {
        configData = data;
        return 0;
    }
    int load(const std::string&, const std::string&, char*, char*, const std::string&,
             const std::string&, char*) override {
        return loadResult;
    }
    // The coupon is read as exactly 10 bytes without looking for a closing zero, so the caller
    // must pass at least that many. The field and its length, the two digits "50", are written
    // only when beforeResult is 0.
    int procBefore(int, const char* coupon, int type, char* addLen, char* addMsg, char*, char*,
                   char*) override {
        beforeTypes.push_back(type);
        beforeCoupons.push_back(std::string(coupon, 10));
        if (beforeResult == 0) {
            std::memcpy(addMsg, beforeField.data(), beforeField.size());
            std::memcpy(addLen, "50", 2);
        }
        return beforeResult;
    }
    // Unlike procBefore, this fills addMsg even when tranResult is a failure.
    int procTran(int, const std::string&, char* addMsg) override {
        std::memcpy(addMsg, tranField.data(), tranField.size());
        return tranResult;
    }
    // The response is kept and the after flag set on failure too; only the print text depends on
    // decideResult. Its length goes out as decimal digits with no closing zero, so a text of 12
    // bytes writes "12".
    int procDecide(int, int, int, const std::string& response, char* after, char*, char* printLen,
                   char* printMsg, int) override {
        decided.push_back(response);
        after[0] = afterFlag;
        if (decideResult == 0) {
            std::memcpy(printMsg, decideText.data(), decideText.size());
            const std::string n = std::to_string(decideText.size());
            std::memcpy(printLen, n.data(), n.size());
        }
        return decideResult;
    }
    // The response is kept by its length, not up to a zero. The count comes from listCount and is
    // not worked out from the list, so a test has to set the two to agree.
    int couponList(int, int, int len, const char* response, char*, char* msg, char* cnt) override {
        lastListInput.assign(response, static_cast<std::size_t>(len));
        std::memcpy(msg, list.data(), std::min<std::size_t>(list.size(), 1024));
        std::memcpy(cnt, listCount.data(), listCount.size());
        return listResult;
    }
    // Only -3006 has a text here. Other codes give an empty string, which makes the caller fall
    // back on its own wording.
    QString lastErrorText(int code) override {
        return code == -3006 ? QStringLiteral("캠페인 룰파일 존재하지 않음") : QString();
    }
};

class FakePad : public payments::SignPad {
public:
    int setResult = 0, signResult = 0, pinResult = 0, keypadResult = 0;
    std::string number = "01098765432";
    std::vector<std::string> calls;
    bool available() override { return true; }
    int setSignpad(const std::string& model) override {
        calls.push_back("set " + model);
        return setResult;
    }
    // Zero and positive results count as signed and fill both buffers; a negative one leaves them
    // untouched. pin and keypad are stricter and write only on exactly 0.
    int sign(int, int, const std::string& amount, char* padText, char* data, char*,
             const std::string& file) override {
        calls.push_back("sign " + amount + " " + file);
        if (signResult >= 0) {
            std::memcpy(padText, "PADTEXT", 7);
            std::memset(data, 'S', 100);
        }
        return signResult;
    }
    int pin(const std::string& card, int, int, char* out) override {
        calls.push_back("pin " + card);
        if (pinResult == 0) std::memcpy(out, "PINBLOCK", 8);
        return pinResult;
    }
    int keypad(int, int, char* out) override {
        calls.push_back("keypad");
        if (keypadResult == 0) std::memcpy(out, number.data(), number.size());
        return keypadResult;
    }
};

// Installs the fakes for one test and puts the real ones back.
struct FakeScope {
    FakeLink link;
    FakeEngine engine;
    FakePad pad;
    FakeScope() {
        payments::setLink(&link);
        payments::setEngine(&engine);
        payments::setPad(&pad);
    }
    // This body runs before the members are destroyed, so the installed pointers are gone before
    // the fakes are.
    ~FakeScope() {
        payments::setLink(nullptr);
        payments::setEngine(nullptr);
        payments::setPad(nullptr);
    }
};

// An approving card reply (367 bytes, or 690 for the loyalty route).
inline std::string approvalReply(std::size_t len = 367, const std::string& code = "0000") {
    // The code at 62 is the only field that varies: passing "8001" gives a decline that otherwise
    // looks like an approval.
    paytest::Reply r(len);
    r.put(18, "20261217101500").put(32, "SER0000001").put(62, code).put(78, "000012345678");
    r.put(106, qtext::toCp949("정상승인"))
        .put(138, qtext::toCp949("큐지카드"))
        .put(150, "0200")
        .put(166, "02");
    // Four syllables take 8 bytes in CP949, so the name fills 170 to 177 and the number at 178
    // follows with no blank between. A longer name here would be overwritten by it.
    r.put(170, qtext::toCp949("큐지카드"));
    r.put(178, "123456789012345");
    return r.bytes;
}

}  // namespace paytest

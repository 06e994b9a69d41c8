#pragma once
// The outside calls the payment forms make, behind small interfaces so the
// flows run against the real libraries (Draskel over TCP, Vantri, the pad
// library) or against fakes. Texts crossing these calls are CP949 bytes.
#include <QString>
#include <string>

namespace payments {

// Buffer sizes the callers hand to the libraries.
inline constexpr int kReplyRoom = 1025;      // approval, cancel, cash receipt, cheque
inline constexpr int kCupReplyRoom = 2049;   // UnionPay approval
inline constexpr int kRuleReplyRoom = 2049;  // rule download reply and last file name
inline constexpr int kPadTextRoom = 17;
inline constexpr int kSignDataRoom = 1086;
inline constexpr int kSignSpareRoom = 33;
inline constexpr int kPinBlockRoom = 41;
inline constexpr int kPadNumberRoom = 40;

// The arguments of the card requests, named as the library names them.
struct CardRequestArgs {
    std::string trdType, termId, mchData, track, swipe, month, tradeAmt, svcAmt, taxAmt, auNo,
        auDate;
    std::string royalNo, signFlag, padData, signLen;
    std::string signData = std::string(kSignDataRoom, '\0');
    std::string royalFlag, royalKind, royalData;
    std::string pass;  // UnionPay PIN block text
};

struct CashRequestArgs {
    std::string trdType, termId, mchData, track, tradeAmt, svcAmt, taxAmt, insYn, swipe, auNo,
        auDate, cancelCode;
};

// The cheque inquiry (BillRequest).
struct ChequeRequestArgs {
    std::string termId, mchData, chkType, chkNoHead, chkNoTail, chkKind, chkAmt, issueDate,
        chkExtra;
};

class ApprovalLink {
public:
    virtual ~ApprovalLink() = default;
    virtual int setServer(const std::string& host, int port) = 0;
    virtual int setCompCode(const std::string& code) = 0;
    virtual int royalAuth(char* reply, const CardRequestArgs& a) = 0;      // RoYalAuthRequestA
    virtual int authDesc(char* reply, const CardRequestArgs& a) = 0;       // AuthDescRequestA
    virtual int cup(char* reply, const CardRequestArgs& a) = 0;            // CUPRequestA
    virtual int cashBill4(char* reply, const CashRequestArgs& a) = 0;      // CashBillRequest4
    virtual int billRequest(char* reply, const ChequeRequestArgs& a) = 0;  // BillRequestA
    virtual int royalRule2(char* reply, const std::string& trdType, const std::string& termId,
                           const std::string& mchData, const std::string& bizNo,
                           const std::string& dir,
                           char* lastFile) = 0;  // RoYalRuleRequest2A
};

class RuleEngine {
public:
    virtual ~RuleEngine() = default;
    virtual int setConfigData(const std::string& data) = 0;
    virtual int load(const std::string& resId, const std::string& path, char* sucCnt11,
                     char* failCnt11, const std::string& storeName, const std::string& dllName,
                     char* ruleNames851) = 0;
    virtual int procBefore(int amount, const char* coupon11, int transType, char* addLen5,
                           char* addMsg257, char* errLen5, char* errMsg257, char* spare201) = 0;
    virtual int procTran(int transType, const std::string& coupon, char* addMsg201) = 0;
    virtual int procDecide(int amount, int transType, int icType, const std::string& response,
                           char* afterFlag2, char* recordNum5, char* printLen6, char* printMsg10241,
                           int discount) = 0;
    virtual int couponList(int searchType, int icType, int len, const char* response256,
                           char* msgLen5, char* msg1025, char* count5) = 0;
    // The engine's own text for the last error (VT_GetLastError), UTF-8.
    virtual QString lastErrorText(int code) = 0;
};

class SignPad {
public:
    virtual ~SignPad() = default;
    // False when the pad library cannot be loaded.
    virtual bool available() = 0;
    virtual int setSignpad(const std::string& model) = 0;
    virtual int sign(int port, int baud, const std::string& amountText, char* padText17,
                     char* signData1086, char* spare33, const std::string& bitmapName) = 0;
    virtual int pin(const std::string& cardNo, int port, int baud, char* pinBlock41) = 0;
    virtual int keypad(int port, int baud, char* number40) = 0;
};

// The links the forms use; tests put fakes in their place (nullptr puts the
// real one back).
ApprovalLink& Link();
RuleEngine& Engine();
SignPad& Pad();
void setLink(ApprovalLink* link);
void setEngine(RuleEngine* engine);
void setPad(SignPad* pad);

// The one name of the signature picture in the program folder.
inline const char kSignBitmap[] = "sign.bmp";

}  // namespace payments

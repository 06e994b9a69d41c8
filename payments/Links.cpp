/*
 * Connects the payment flows to the approval, rule engine and sign pad libraries by turning
 * virtual calls into C-style ones. Callers take an object from Link(), Engine() or Pad(), which
 * return the replacement pointer held in the shared PaymentServices or, when that is null, a local
 * static adapter. The approval and rule engine adapters keep no state and return the library's
 * code unchanged. The pad adapter loads its library at the first call that needs it and keeps the
 * handle for later calls.
 */
#include "payments/Links.h"

#include <dlfcn.h>

#include "approval_link/Draskel.h"
#include "core/OutsideModules.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/Services.h"
#include "rule_engine/Vantri.h"

namespace payments {
namespace {

// The library calls take their arguments by position and nearly all are C strings, so two swapped
// fields would still compile. Keep each list in the order of the library's own declaration. Reply
// buffers belong to the caller, and no size is passed along with them.
class DraskelLink : public ApprovalLink {
public:
    int setServer(const std::string& host, int port) override {
        return SetServerA(host.c_str(), port);
    }
    int setCompCode(const std::string& code) override { return SetCompCodeA(code.c_str()); }
    // Unlike authDesc, this request also carries royalNo, royalFlag, royalKind and royalData.
    // signData goes out as a raw buffer through data(), kSignDataRoom bytes by default, while the
    // other fields go out as text that ends at the first NUL.
    int royalAuth(char* reply, const CardRequestArgs& a) override {
        return RoYalAuthRequestA(
            reply, a.trdType.c_str(), a.termId.c_str(), a.mchData.c_str(), a.track.c_str(),
            a.swipe.c_str(), a.month.c_str(), a.tradeAmt.c_str(), a.svcAmt.c_str(),
            a.taxAmt.c_str(), a.auNo.c_str(), a.auDate.c_str(), a.royalNo.c_str(),
            a.signFlag.c_str(), a.padData.c_str(), a.signLen.c_str(), a.signData.data(),
            a.royalFlag.c_str(), a.royalKind.c_str(), a.royalData.c_str(), 0);
    }
    int authDesc(char* reply, const CardRequestArgs& a) override {
        return AuthDescRequestA(reply, a.trdType.c_str(), a.termId.c_str(), a.mchData.c_str(),
                                a.track.c_str(), a.swipe.c_str(), a.month.c_str(),
                                a.tradeAmt.c_str(), a.svcAmt.c_str(), a.taxAmt.c_str(),
                                a.auNo.c_str(), a.auDate.c_str(), a.signFlag.c_str(),
                                a.padData.c_str(), a.signLen.c_str(), a.signData.data(), 0);
    }
    // Takes pass in place of the signature fields. Its callers have a larger reply size of their
    // own, kCupReplyRoom.
    int cup(char* reply, const CardRequestArgs& a) override {
        return CUPRequestA(reply, a.trdType.c_str(), a.termId.c_str(), a.mchData.c_str(),
                           a.track.c_str(), a.swipe.c_str(), a.month.c_str(), a.tradeAmt.c_str(),
                           a.svcAmt.c_str(), a.taxAmt.c_str(), a.auNo.c_str(), a.auDate.c_str(),
                           a.pass.c_str(), 0);
    }
    // Here insYn and swipe follow the amounts, whereas the card requests put swipe straight after
    // track.
    int cashBill4(char* reply, const CashRequestArgs& a) override {
        return CashBillRequest4(reply, a.trdType.c_str(), a.termId.c_str(), a.mchData.c_str(),
                                a.track.c_str(), a.tradeAmt.c_str(), a.svcAmt.c_str(),
                                a.taxAmt.c_str(), a.insYn.c_str(), a.swipe.c_str(), a.auNo.c_str(),
                                a.auDate.c_str(), a.cancelCode.c_str(), 0);
    }
    int billRequest(char* reply, const ChequeRequestArgs& a) override {
        return BillRequestA(reply, a.termId.c_str(), a.mchData.c_str(), a.chkType.c_str(),
                            a.chkNoHead.c_str(), a.chkNoTail.c_str(), a.chkKind.c_str(),
                            a.chkAmt.c_str(), a.issueDate.c_str(), a.chkExtra.c_str());
    }
    int royalRule2(char* reply, const std::string& trdType, const std::string& termId,
                   const std::string& mchData, const std::string& bizNo, const std::string& dir,
                   char* lastFile) override {
        return RoYalRuleRequest2A(reply, trdType.c_str(), termId.c_str(), mchData.c_str(),
                                  bizNo.c_str(), dir.c_str(), lastFile);
    }
};

class VantriEngine : public RuleEngine {
public:
    // The length passed with the data is the byte count of the encoded text, not its number of
    // characters.
    int setConfigData(const std::string& data) override {
        char spare[21] = {};
        return VT_SetConfigData(spare, data.c_str(), static_cast<int>(data.size()), 0);
    }
    // resId, path and storeName each travel with their byte length, so length and text must come
    // from the same string. dllName goes without a length and is read as a C string.
    int load(const std::string& resId, const std::string& path, char* sucCnt, char* failCnt,
             const std::string& storeName, const std::string& dllName, char* ruleNames) override {
        return VT_Load(0, static_cast<int>(resId.size()), resId.c_str(),
                       static_cast<int>(path.size()), path.c_str(), sucCnt, failCnt,
                       static_cast<int>(storeName.size()), storeName.c_str(), dllName.c_str(),
                       ruleNames);
    }
    int procBefore(int amount, const char* coupon, int transType, char* addLen, char* addMsg,
                   char* errLen, char* errMsg, char* spare) override {
        return VT_ProcBefore(amount, coupon, transType, 0, addLen, addMsg, errLen, errMsg, 5, 0,
                             spare);
    }
    int procTran(int transType, const std::string& coupon, char* addMsg) override {
        return VT_ProcTran(transType, coupon.c_str(), "", "", addMsg);
    }
    int procDecide(int amount, int transType, int icType, const std::string& response,
                   char* afterFlag, char* recordNum, char* printLen, char* printMsg,
                   int discount) override {
        return VT_ProcDecide(amount, transType, icType, response.c_str(), afterFlag, recordNum,
                             printLen, printMsg, discount);
    }
    int couponList(int searchType, int icType, int len, const char* response, char* msgLen,
                   char* msg, char* count) override {
        return VT_GetCouponList(searchType, icType, len, response, msgLen, msg, count);
    }
    // The code only decides whether a text is wanted: 0 gives an empty result. The text itself is
    // whatever the engine last stored, so ask right after the failing call, before another engine
    // call can replace it.
    QString lastErrorText(int code) override {
        char func[VT_LAST_ERROR_FUNC_ROOM] = {};
        char msg[VT_LAST_ERROR_MSG_ROOM] = {};
        int last = 0;
        // The engine keeps its own (internal) code with the text; the text is
        // the one of the call just made.
        VT_GetLastError(func, msg, &last);
        if (code == 0 || msg[0] == '\0') return {};
        // The string_view below is measured by searching for a NUL, so the last byte is forced to
        // one in case the engine filled the whole buffer.
        msg[VT_LAST_ERROR_MSG_ROOM - 1] = '\0';
        return cp949::decode(std::string_view(msg)).trimmed();
    }
};

// The pad library is an outside shared object loaded by name from the
// program folder, like the other outside VAN libraries.
class TorviPadLibrary : public SignPad {
public:
    ~TorviPadLibrary() override {
        if (m_handle) dlclose(m_handle);
    }
    // Asking is not passive: it loads the library if that has not happened yet.
    bool available() override { return resolve(); }
    // -99 comes from this class, not from the library: it means the library or one of its
    // functions could not be resolved. The other pad calls do the same.
    int setSignpad(const std::string& model) override {
        return resolve() ? m_set(model.c_str()) : -99;
    }
    int sign(int port, int baud, const std::string& amountText, char* padText, char* signData,
             char* spare, const std::string& bitmapName) override {
        return resolve() ? m_sign(port, baud, amountText.c_str(), padText, signData, spare,
                                  bitmapName.c_str())
                         : -99;
    }
    int pin(const std::string& cardNo, int port, int baud, char* pinBlock) override {
        return resolve() ? m_pin(cardNo.c_str(), port, baud, pinBlock) : -99;
    }
    int keypad(int port, int baud, char* number) override {
        return resolve() ? m_keypad(port, baud, number) : -99;
    }

private:
    using SetFn = int (*)(const char*);
    using SignFn = int (*)(int, int, const char*, char*, char*, char*, const char*);
    using PinFn = int (*)(const char*, int, int, char*);
    using KeypadFn = int (*)(int, int, char*);

    // Loads all or nothing. If one of the four functions is missing, the handle is closed and
    // reset to null, so the next call tries again from the start; after a success the first line
    // returns at once.
    bool resolve() {
        if (m_handle) return true;
        m_handle = OpenOutsideLibrary(QStringLiteral("libTorviSignPad.so"));
        if (!m_handle) return false;
        // dlsym returns an untyped address, so nothing checks these casts. The aliases above must
        // match the library's real signatures.
        m_set = reinterpret_cast<SetFn>(dlsym(m_handle, "set_signpadA"));
        m_sign = reinterpret_cast<SignFn>(dlsym(m_handle, "sign_callA"));
        m_pin = reinterpret_cast<PinFn>(dlsym(m_handle, "pin_callA"));
        m_keypad = reinterpret_cast<KeypadFn>(dlsym(m_handle, "keypad_callA"));
        if (!m_set || !m_sign || !m_pin || !m_keypad) {
            dlclose(m_handle);
            m_handle = nullptr;
            return false;
        }
        return true;
    }

    // Non-null after resolve() means that all four pointers below are set. While it is null they
    // must not be called.
    void* m_handle = nullptr;
    SetFn m_set = nullptr;
    SignFn m_sign = nullptr;
    PinFn m_pin = nullptr;
    KeypadFn m_keypad = nullptr;
};

}  // namespace

PaymentServices& paymentServices() {
    static PaymentServices services;
    return services;
}

// The replacement is looked up at each call, so setLink takes effect from the next Link() on,
// while a reference taken earlier still points to the former object. Engine() and Pad() work the
// same way.
ApprovalLink& Link() {
    static DraskelLink real;
    return paymentServices().link ? *paymentServices().link : real;
}

RuleEngine& Engine() {
    static VantriEngine real;
    return paymentServices().engine ? *paymentServices().engine : real;
}

SignPad& Pad() {
    static TorviPadLibrary real;
    return paymentServices().pad ? *paymentServices().pad : real;
}

// Only the pointer is stored and ownership stays with the caller, so the object must live until
// another pointer or nullptr is set. The same holds for setEngine and setPad.
void setLink(ApprovalLink* link) {
    paymentServices().link = link;
}
void setEngine(RuleEngine* engine) {
    paymentServices().engine = engine;
}
void setPad(SignPad* pad) {
    paymentServices().pad = pad;
}

}  // namespace payments

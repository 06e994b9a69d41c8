// Vantri_EXT: chip-card commands through two PC/SC readers.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rule_engine_terminal/CardReaders.h"
#include "rule_engine_terminal/ExtLog.h"
#include "rule_engine_terminal/LocalTime.h"
#include "rule_engine_terminal/VantriTerminal.h"
#include "text/Cp949.h"

namespace vtterm {
namespace {

// A failed listing or connection, with its PC/SC code and operator text.
struct CardFailure {
    LONG code;
    std::string text;
};

// The first four bytes of the ISO 7816 GET RESPONSE command. VT_EXT_CmdApdu appends SW2 as the
// length byte, so a status of 61 1C sends 00 C0 00 00 1C.
constexpr unsigned char kGetResponse[] = {0x00, 0xC0, 0x00, 0x00};

// Holds the one reader pair of the process. Its destructor runs closeReaders at normal exit, so
// open cards and the context are given back even if nobody closes them.
struct ReaderPairOwner {
    ~ReaderPairOwner() { closeReaders(); }
    CardReaderPair pair;
};

ReaderPairOwner& owner() {
    static ReaderPairOwner o;
    return o;
}

void console(const char* text) {
    std::fputs(text, stderr);
}

void reportFailure(const CardFailure& f) {
    std::fprintf(stderr, "%s\n", f.text.c_str());
    logLine(qtext::toCp949(f.text));
}

// Asks twice: the first call yields only the length of the name list, the second fills a buffer of
// that size. A failure of either call throws CardFailure; success with length 0 returns an empty
// list.
std::vector<std::string> listReaderNames(SCARDCONTEXT context) {
    const PcscApi& api = pcscApi();
    DWORD length = 0;
    LONG rc = api.listReaders(context, nullptr, nullptr, &length);
    std::vector<char> buffer;
    if (rc == SCARD_S_SUCCESS && length > 0) {
        // The extra zero byte keeps the last name terminated within the buffer.
        buffer.assign(length + 1, '\0');
        rc = api.listReaders(context, nullptr, buffer.data(), &length);
    }
    if (rc != SCARD_S_SUCCESS) throw CardFailure{rc, cardErrorText(rc)};
    // For "A\0B\0\0" the loop reads A at 0 and B at 2, then stops on the empty name at 4.
    std::vector<std::string> names;
    // A multi-string: names separated by NUL, ended by an empty name.
    for (std::size_t pos = 0; pos < buffer.size() && buffer[pos] != '\0';) {
        const std::string name(buffer.data() + pos);
        names.push_back(name);
        if (names.size() == static_cast<std::size_t>(kMaxReaderNames)) break;
        pos += name.size() + 1;
    }
    return names;
}

// Needs the context that VT_EXT_IcInit has put into readers(). The card may settle on T=0 or T=1;
// the choice comes back in protocol and must be kept for pciFor.
void connectReader(const std::string& name, SCARDHANDLE& card, DWORD& protocol) {
    const LONG rc = pcscApi().connect(readers().context, name.c_str(), SCARD_SHARE_SHARED,
                                      SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol);
    if (rc != SCARD_S_SUCCESS) {
        // A zero handle means "not connected" to closeReaders and VT_EXT_CmdApdu, so a failed
        // connect must not leave another value here.
        card = 0;
        throw CardFailure{rc, cardErrorText(rc)};
    }
}

// One exchange; false when the transmission failed or no status word came.
bool exchange(SCARDHANDLE card, DWORD protocol, const unsigned char* cmd, std::size_t len,
              std::vector<unsigned char>& answer) {
    answer.assign(VT_EXT_MAX_RESPONSE, 0);
    // Goes in as the room in the buffer and comes back as the number of bytes received.
    DWORD got = VT_EXT_MAX_RESPONSE;
    const LONG rc = pcscApi().transmit(card, pciFor(protocol), cmd, static_cast<DWORD>(len),
                                       nullptr, answer.data(), &got);
    // The caller reads the last two bytes as the status word without a further check, so a shorter
    // answer has to fail here.
    if (rc != SCARD_S_SUCCESS || got < 2 || got > VT_EXT_MAX_RESPONSE) return false;
    answer.resize(got);
    return true;
}

}  // namespace

CardReaderPair& readers() {
    return owner().pair;
}

// Cards are disconnected before the context they were opened in is released, and are left as they
// are, without a reset. Clearing the pair afterwards makes a second call do nothing.
void closeReaders() {
    CardReaderPair& r = readers();
    const PcscApi& api = pcscApi();
    if (r.userCard != 0) api.disconnect(r.userCard, SCARD_LEAVE_CARD);
    if (r.moduleCard != 0) api.disconnect(r.moduleCard, SCARD_LEAVE_CARD);
    if (r.context != 0) api.release(r.context);
    r = CardReaderPair{};
}

std::string cardErrorText(LONG code) {
    // Code and labels are cast alike to unsigned long, so the PC/SC constants and the plain
    // numbers below can share one switch.
    switch (static_cast<unsigned long>(code)) {
        case static_cast<unsigned long>(SCARD_E_NO_SERVICE):
            return "[01]PC윈도우 부팅 시, SmartCard서비스가 미구동 또는 "
                   "실패.=>제어판->관리도구->서비스에서 "
                   "SmartCard서비스를 시작하십시오.";
        case static_cast<unsigned long>(SCARD_E_NO_READERS_AVAILABLE):
            return "[02] 카드리더기 미연결 또는 드라이버 미설치. => 카드리더기 연결상태와 드라이버 "
                   "설치를 "
                   "확인하십시오.";
        case static_cast<unsigned long>(SCARD_E_SHARING_VIOLATION):
            return "[03] 현재 다른 프로그램이 카드리더기를 사용 중. => 다른 프로그램 확인/종료 후 "
                   "재시도 "
                   "하십시오.";
        case static_cast<unsigned long>(SCARD_E_NO_SMARTCARD):
        case static_cast<unsigned long>(SCARD_W_REMOVED_CARD):
            return "[04] UICC 가 카드리더기에서 빠짐. => UICC를 재삽입하고 재시도 하십시오.";
        case static_cast<unsigned long>(SCARD_W_UNPOWERED_CARD):
            return "[05] PC-카드리더기 연결실패. => PC 와 다시 연결하시기 바랍니다.";
        case static_cast<unsigned long>(SCARD_W_UNRESPONSIVE_CARD):
            return "[06] UICC 삽입방향이 잘못되었거나 칩 불량가능성 있음. 또는 어댑터만 꽂힌 경우 "
                   "=> UICC "
                   "삽입 확인하십시오.";
        case static_cast<unsigned long>(SCARD_E_READER_UNAVAILABLE):
            return "카드리더기에 연결이 실패되었습니다.";
        case 0x45DUL:
        case 0x48DUL:
            return " 단말이 꽂힌 USB 포트 전원이 불안하여 정상처리가 되지 않을 수 있습니다.\n다른 "
                   "USB 포트에 "
                   "꽂아서 재시도 하시거나 고객센터로 문의하시기 바랍니다.";
        default: {
            char text[512];
            // The code is cut to 32 bits and printed with eight hex digits, for example
            // [0X8010002E].
            std::snprintf(
                text, sizeof text,
                "죄송합니다. 정상 처리가 되지 않았습니다. 와이브로 연결을 확인하시고\n다시 재시도 "
                "하시거나 고객센터로 문의하시기 바랍니다. [%#010X]",
                static_cast<unsigned int>(code));
            return text;
        }
    }
}

}  // namespace vtterm

using namespace vtterm;

extern "C" int VT_EXT_GetDateTime(char* pcp_DateTime) {
    return writeDateTime(pcp_DateTime);
}

// Can be called again: the old connections are closed first. Which reader gets which role depends
// only on the order of the listing, the first being the customer card and the second the security
// module.
extern "C" int VT_EXT_IcInit(void) {
    closeReaders();
    CardReaderPair& r = readers();
    std::vector<std::string> names;
    const LONG rc = pcscApi().establish(SCARD_SCOPE_USER, nullptr, nullptr, &r.context);
    if (rc != SCARD_S_SUCCESS) {
        // Zero keeps closeReaders from releasing a context that was never established.
        r.context = 0;
        reportFailure(CardFailure{rc, cardErrorText(rc)});
    } else {
        try {
            names = listReaderNames(r.context);
        } catch (const CardFailure& f) {
            reportFailure(f);
        }
    }
    // A failed context or listing also ends here with no names, so the operator sees the specific
    // error first and then this message.
    if (names.empty()) {
        console("\n\n-- PC/SC 리더기가 연결되어 있지 않습니다. -- \n");
        return -1;
    }
    if (names.size() == 1) {
        console("\n\n-- PC/SC 리더기는 2개 이상이 필요합니다. -- \n");
        return -1;
    }
    try {
        connectReader(names[0], r.userCard, r.userProtocol);
        r.userReader = names[0];
        connectReader(names[1], r.moduleCard, r.moduleProtocol);
        r.moduleReader = names[1];
    } catch (const CardFailure& f) {
        reportFailure(f);
        return -1;
    }
    return 0;
}

// Sends one command and collects a response that the card may deliver in several parts. pucp_Res
// needs room for VT_EXT_MAX_RESPONSE bytes and pcp_ResLen for VT_EXT_LENGTH_TEXT_ROOM characters.
// Both are written in full only on success.
extern "C" int VT_EXT_CmdApdu(int ip_Target, int ip_CmdLen, const unsigned char* pucp_Cmd,
                              char* pcp_ResLen, unsigned char* pucp_Res, int, const char*) {
    // Four bytes, CLA INS P1 P2, are the shortest valid command.
    if (pucp_Cmd == nullptr || pcp_ResLen == nullptr || pucp_Res == nullptr || ip_CmdLen < 4 ||
        ip_CmdLen > VT_EXT_MAX_COMMAND)
        return 1;
    const std::size_t cmdLen = static_cast<std::size_t>(ip_CmdLen);
    logLine("CMD[" + std::to_string(ip_Target) + "]=" + maskedCommand(pucp_Cmd, cmdLen));

    const CardReaderPair& r = readers();
    const bool module = ip_Target == kTargetModule;
    const SCARDHANDLE card = module ? r.moduleCard : r.userCard;
    const DWORD protocol = module ? r.moduleProtocol : r.userProtocol;

    std::vector<unsigned char> answer;
    std::vector<unsigned char> result;
    // With no connected card nothing is sent and the call ends as a failure.
    bool ok = card != 0 && exchange(card, protocol, pucp_Cmd, cmdLen, answer);
    // Example: 10 data bytes with 61 05 keep the 10 and ask for 5 more; 5 data bytes with 90 00
    // then complete a result of 17 bytes, status word included.
    for (int chain = 0; ok; ++chain) {
        const unsigned char sw1 = answer[answer.size() - 2];
        const unsigned char sw2 = answer[answer.size() - 1];
        if (sw1 == 0x90 && sw2 == 0x00) {
            result.insert(result.end(), answer.begin(), answer.end());
            break;
        }
        // Any other status is an error, and so is a further 61 after kMaxResponseChains
        // follow-ups, which stops a card that never finishes. The caller still gets the two status
        // bytes in pucp_Res although the return value is 1; pcp_ResLen stays untouched.
        if (sw1 != 0x61 || chain == kMaxResponseChains) {
            pucp_Res[0] = sw1;
            pucp_Res[1] = sw2;
            ok = false;
            break;
        }
        // More data waits: keep what came before the status word and ask for
        // the SW2 bytes that are left.
        result.insert(result.end(), answer.begin(), answer.end() - 2);
        const unsigned char getResponse[] = {kGetResponse[0], kGetResponse[1], kGetResponse[2],
                                             kGetResponse[3], sw2};
        ok = exchange(card, protocol, getResponse, sizeof getResponse, answer);
    }
    // Each part fits the limit but their sum may not, so the total is checked before it is copied
    // into the caller's buffer.
    if (ok && result.size() > VT_EXT_MAX_RESPONSE) ok = false;
    if (!ok) {
        logLine("RES[" + std::to_string(ip_Target) + "]=");
        return 1;
    }
    logLine("RES[" + std::to_string(ip_Target) +
            "]=" + maskedResponse(result.data(), result.size()));
    std::memcpy(pucp_Res, result.data(), result.size());
    std::snprintf(pcp_ResLen, VT_EXT_LENGTH_TEXT_ROOM, "%zu", result.size());
    return 0;
}

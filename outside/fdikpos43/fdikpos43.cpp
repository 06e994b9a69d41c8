// Stand-in for the FDIK client library. Every call takes its texts as
// separate NUL-terminated inputs and fills zeroed output buffers; it answers
// from the scenario file named by FDIKPOS_SCENARIO (read on every call),
// lines "key=value":
//   mode=approve|decline|timeout|garbage|short|empty   (default approve)
//     timeout: result -1000 with code, message and DDC flag still written;
//     garbage: a result code and texts that follow no layout; short: the
//     result code "0000" and every other output empty; empty: every output
//     empty, the exchange done
//   result=N     the call's result instead of 0 (or -1000 for timeout)
//   code=T approval=T custdate=T shop=T ddc=T serial=T message=T cardname=T
//   sndcod=T rcvcod=T rcvnam=T notice=T message2=T   output values
//   seq=T seqresult=N     FDIK_ReadTranSequenceNumber's number and result
//   ruleresult=N rulefiles=A,B   FDIK_QZLRuleDownload's result and the
//                files it writes gzip-compressed ("A.gz" holding "rule A")
//   capture=P    one line per call: its name and its inputs joined by '|',
//                card numbers starred
#include <zlib.h>

#include <string>
#include <vector>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"

namespace {

struct Out {
    char* buffer;
    std::size_t room;
};

std::string cp(const std::string& utf8) {
    return qtext::toCp949(utf8);
}

// signed: how many of the last inputs are signature data (the pad's sign
// text and data of the card calls), captured by their length only.
void log(const standin::Scenario& s, const char* name, const std::vector<const char*>& in,
         std::size_t signedInputs = 0) {
    std::string line = name;
    line += ' ';
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (i) line += '|';
        const std::string v = in[i] ? in[i] : "";
        if (i + signedInputs >= in.size() && !v.empty())
            line += "<sign " + std::to_string(v.size()) + ">";
        else
            line += standin::starCards(v);
    }
    standin::capture(s, standin::escape(line));
}

void put(const Out& o, const std::string& text) {
    standin::putReply(o.buffer, o.room, text);
}

// The 21 outputs of the card calls: 1-based positions as the layout counts.
int card(const char* name, const std::vector<const char*>& in, const std::vector<Out>& out) {
    const standin::Scenario s = standin::readScenario("FDIKPOS_SCENARIO");
    log(s, name, in, 2);
    const std::string mode = standin::text(s, "mode", "approve");
    const bool approve = mode == "approve";
    const auto o = [&](int n, const std::string& t) {
        put(out[static_cast<std::size_t>(n - 1)], t);
    };
    if (mode == "short") {
        o(2, "0000");
        return standin::number(s, "result", 0);
    }
    if (mode == "empty") return standin::number(s, "result", 0);
    if (mode == "garbage") {
        o(2, "\xFF@#");
        o(8, "\x01\x02garbage");
        return standin::number(s, "result", 0);
    }
    o(2, standin::text(s, "code", approve ? "0000" : mode == "timeout" ? "9999" : "7001"));
    o(6, standin::text(s, "ddc", "N"));
    o(8, cp(standin::text(s, "message", approve ? "정상승인" : "거래거절 한도초과")));
    if (mode == "timeout") return standin::number(s, "result", -1000);
    if (approve) {
        o(3, standin::text(s, "approval", "30012345"));
        o(4, standin::text(s, "custdate", "261217"));
        o(5, standin::text(s, "shop", "FD0012345"));
        o(7, standin::text(s, "serial", "000777"));
        o(9, cp(standin::text(s, "cardname", "FD카드")));
        o(10, standin::text(s, "sndcod", "01"));
        o(12, standin::text(s, "rcvcod", "02"));
        o(13, cp(standin::text(s, "rcvnam", "FD매입")));
        o(15, cp(standin::text(s, "notice", "감사합니다")));
    }
    return standin::number(s, "result", 0);
}

// The 7 outputs of the cash-receipt calls.
int cash(const char* name, const std::vector<const char*>& in, const std::vector<Out>& out) {
    const standin::Scenario s = standin::readScenario("FDIKPOS_SCENARIO");
    log(s, name, in);
    const std::string mode = standin::text(s, "mode", "approve");
    const bool approve = mode == "approve";
    const auto o = [&](int n, const std::string& t) {
        put(out[static_cast<std::size_t>(n - 1)], t);
    };
    if (mode == "short") {
        o(2, "0000");
        return standin::number(s, "result", 0);
    }
    if (mode == "empty") return standin::number(s, "result", 0);
    if (mode == "garbage") {
        o(2, "\xFF@#");
        o(6, "\x01\x02garbage");
        return standin::number(s, "result", 0);
    }
    o(2, standin::text(s, "code", approve ? "0000" : "8001"));
    o(6, cp(standin::text(s, "message", approve ? "현금영수증 승인" : "식별번호 오류")));
    if (mode == "timeout") return standin::number(s, "result", -1);
    if (approve) {
        o(3, standin::text(s, "approval", "123456789"));
        o(7, cp(standin::text(s, "message2", "국세청 126")));
    }
    return standin::number(s, "result", 0);
}

}  // namespace

#define FD_IN(n) const char* i##n
#define FD_OUT(n) char* o##n
#define FD_O(n, size) \
    Out {             \
        o##n, size    \
    }

extern "C" {

int FDIK_QZLRuleDownload(const char* code, const char* term, const char* folder) {
    const standin::Scenario s = standin::readScenario("FDIKPOS_SCENARIO");
    standin::capture(s, std::string("FDIK_QZLRuleDownload ") + (code ? code : "") + "|" +
                            (term ? term : "") + "|" + (folder ? folder : ""));
    const int result = standin::number(s, "ruleresult", 0);
    if (result != 0) return result;
    std::string files = standin::text(s, "rulefiles", "QZRULE1.dat");
    std::size_t start = 0;
    while (start <= files.size()) {
        const std::size_t comma = files.find(',', start);
        const std::string name = files.substr(start, comma - start);
        if (!name.empty()) {
            gzFile out = gzopen((std::string(folder ? folder : "") + name + ".gz").c_str(), "wb");
            if (out) {
                const std::string body = "rule " + name;
                gzwrite(out, body.data(), static_cast<unsigned>(body.size()));
                gzclose(out);
            }
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return 0;
}

int FDIK_ReadTranSequenceNumber(char* seq) {
    const standin::Scenario s = standin::readScenario("FDIKPOS_SCENARIO");
    standin::capture(s, "FDIK_ReadTranSequenceNumber");
    standin::putReply(seq, 11, standin::text(s, "seq", "0000000042"));
    return standin::number(s, "seqresult", 0);
}

int FDIK_CreditAuth_Simple(FD_IN(1), FD_IN(2), FD_IN(3), FD_IN(4), FD_IN(5), FD_IN(6), FD_IN(7),
                           FD_IN(8), FD_IN(9), FD_IN(10), FD_IN(11), FD_IN(12), FD_IN(13),
                           FD_IN(14), FD_IN(15), FD_OUT(1), FD_OUT(2), FD_OUT(3), FD_OUT(4),
                           FD_OUT(5), FD_OUT(6), FD_OUT(7), FD_OUT(8), FD_OUT(9), FD_OUT(10),
                           FD_OUT(11), FD_OUT(12), FD_OUT(13), FD_OUT(14), FD_OUT(15), FD_OUT(16),
                           FD_OUT(17), FD_OUT(18), FD_OUT(19), FD_OUT(20), FD_OUT(21)) {
    return card("FDIK_CreditAuth_Simple",
                {i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13, i14, i15},
                {FD_O(1, 11),  FD_O(2, 11),  FD_O(3, 21),  FD_O(4, 11),  FD_O(5, 21),  FD_O(6, 11),
                 FD_O(7, 11),  FD_O(8, 41),  FD_O(9, 41),  FD_O(10, 11), FD_O(11, 11), FD_O(12, 11),
                 FD_O(13, 11), FD_O(14, 11), FD_O(15, 31), FD_O(16, 11), FD_O(17, 21), FD_O(18, 11),
                 FD_O(19, 11), FD_O(20, 11), FD_O(21, 121)});
}

int FDIK_CreditCancel_Simple(FD_IN(1), FD_IN(2), FD_IN(3), FD_IN(4), FD_IN(5), FD_IN(6), FD_IN(7),
                             FD_IN(8), FD_IN(9), FD_IN(10), FD_IN(11), FD_IN(12), FD_IN(13),
                             FD_IN(14), FD_IN(15), FD_IN(16), FD_IN(17), FD_IN(18), FD_OUT(1),
                             FD_OUT(2), FD_OUT(3), FD_OUT(4), FD_OUT(5), FD_OUT(6), FD_OUT(7),
                             FD_OUT(8), FD_OUT(9), FD_OUT(10), FD_OUT(11), FD_OUT(12), FD_OUT(13),
                             FD_OUT(14), FD_OUT(15), FD_OUT(16), FD_OUT(17), FD_OUT(18), FD_OUT(19),
                             FD_OUT(20), FD_OUT(21)) {
    return card("FDIK_CreditCancel_Simple",
                {i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13, i14, i15, i16, i17, i18},
                {FD_O(1, 11),  FD_O(2, 11),  FD_O(3, 21),  FD_O(4, 11),  FD_O(5, 21),  FD_O(6, 11),
                 FD_O(7, 11),  FD_O(8, 41),  FD_O(9, 41),  FD_O(10, 11), FD_O(11, 11), FD_O(12, 11),
                 FD_O(13, 11), FD_O(14, 11), FD_O(15, 31), FD_O(16, 11), FD_O(17, 21), FD_O(18, 11),
                 FD_O(19, 11), FD_O(20, 11), FD_O(21, 121)});
}

int FDIK_CashReceiptAuth(FD_IN(1), FD_IN(2), FD_IN(3), FD_IN(4), FD_IN(5), FD_IN(6), FD_IN(7),
                         FD_IN(8), FD_IN(9), FD_IN(10), FD_OUT(1), FD_OUT(2), FD_OUT(3), FD_OUT(4),
                         FD_OUT(5), FD_OUT(6), FD_OUT(7)) {
    return cash("FDIK_CashReceiptAuth", {i1, i2, i3, i4, i5, i6, i7, i8, i9, i10},
                {FD_O(1, 11), FD_O(2, 11), FD_O(3, 21), FD_O(4, 11), FD_O(5, 21), FD_O(6, 41),
                 FD_O(7, 121)});
}

int FDIK_CashReceiptCancel(FD_IN(1), FD_IN(2), FD_IN(3), FD_IN(4), FD_IN(5), FD_IN(6), FD_IN(7),
                           FD_IN(8), FD_IN(9), FD_IN(10), FD_IN(11), FD_OUT(1), FD_OUT(2),
                           FD_OUT(3), FD_OUT(4), FD_OUT(5), FD_OUT(6), FD_OUT(7)) {
    return cash("FDIK_CashReceiptCancel", {i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11},
                {FD_O(1, 11), FD_O(2, 11), FD_O(3, 21), FD_O(4, 11), FD_O(5, 21), FD_O(6, 41),
                 FD_O(7, 121)});
}

}  // extern "C"

// Fuzz target for the outside input of the download and partner formats:
// a rule-download reply part as the host sends it, and a partner request
// with the library reply the adapter composes from. Whatever arrives, the
// result is one of the documented codes, nothing is written past the
// caller's buffers and no file lands outside the rule directory or under a
// name other than the reply's own.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "approval_link/VanLink.h"
#include "approval_link/families/PartnerAdapters.h"
#include "approval_link/families/RuleDownload.h"

using namespace draskel;
using namespace draskel::fam;

namespace {

std::string g_root;

void check(bool ok) {
    if (!ok) std::abort();
}

// Files of a folder, without "." and "..".
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

void clearDir(const std::string& dir) {
    for (const std::string& f : listing(dir)) unlink((dir + f).c_str());
}

void fuzzRuleReply(const std::uint8_t* data, std::size_t size) {
    const std::string dir = g_root + "/rules/";
    clearDir(dir);
    std::string part(1582, ' ');
    std::memcpy(part.data(), data, size < part.size() ? size : part.size());
    VanLink link;
    RuleDownloadOptions o;
    o.pauseMs = 0;
    int calls = 0;
    o.exchange = [&](char* reply, std::size_t len, const Record&) {
        ++calls;
        check(len == 1582);
        std::memcpy(reply, part.data(), len);
        return RulePartResult{true, 0};
    };
    std::vector<char> reply(1582 + 64, '#');
    std::vector<char> last(31 + 64, '#');
    last[0] = '\0';
    int r = RoYalRuleRequest2(link, reply.data(), "RE", "1234567890", "", "1", dir.c_str(),
                              last.data(), o);
    check(r == 0 || r == -1);
    check(calls <= 99);
    for (std::size_t i = 1582; i < reply.size(); ++i) check(reply[i] == '#');
    for (std::size_t i = 31; i < last.size(); ++i) check(last[i] == '#');
    // Only the reply's own name may appear, never a temporary file.
    std::string name(part.data() + 89, 30);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (const std::string& f : listing(dir)) check(f == name);
    check(listing(g_root).size() == 1);
}

struct EchoFlows : PartnerFlows {
    std::string lib;
    VanMessage msg;
    int fill(char* reply, std::size_t len) {
        std::memcpy(reply, lib.data(), len < lib.size() ? len : lib.size());
        return 0;
    }
    int auth(char* r, const PartnerAuth& a) override {
        check(a.termId.size() <= 10 && a.track.size() <= 40 && a.auDate.size() <= 8);
        return fill(r, 367);
    }
    int bill(char* r, const PartnerBill&) override { return fill(r, 175); }
    int cash(char* r, const PartnerCash&) override { return fill(r, 192); }
    int prepared(char* r, std::size_t len, const Record& req) override {
        check(req.size() == 324);
        return fill(r, len);
    }
    VanMessage& message() override { return msg; }
    void logText(const std::string&) override {}
    void logBytes(const std::string&) override {}
};

void fuzzPartner(int which, const std::uint8_t* data, std::size_t size) {
    // The first 367 bytes are the library reply, the rest the partner text.
    EchoFlows f;
    std::size_t libLen = size < 367 ? size : 367;
    f.lib.assign(reinterpret_cast<const char*>(data), libLen);
    f.lib.resize(367, ' ');
    std::string text(reinterpret_cast<const char*>(data) + libLen, size - libLen);
    text.push_back('\0');
    static const std::size_t room[5] = {261, 95, 271, 253, 115};
    std::vector<char> reply(room[which] + 64, '#');
    int r = 0;
    switch (which) {
        case 0:
            r = QvxAuthRequest(f, text.c_str(), reply.data(), 1766000000);
            break;
        case 1:
            r = QvxBillRequest(f, text.c_str(), reply.data());
            break;
        case 2:
            r = QvxCashRequest(f, text.c_str(), reply.data());
            break;
        case 3:
            r = TorviPlvApproval(f, text.c_str(), reply.data());
            break;
        default:
            r = TorviIsoApproval(f, text.c_str(), reply.data(), 1766000000);
            break;
    }
    check(r == 0 || r == -1 || r == kPartnerBadRequest);
    for (std::size_t i = room[which]; i < reply.size(); ++i) check(reply[i] == '#');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (g_root.empty()) {
        char tmpl[] = "/tmp/draskel-fuzz-XXXXXX";
        check(mkdtemp(tmpl) != nullptr);
        g_root = tmpl;
        mkdir((g_root + "/rules").c_str(), 0755);
    }
    if (size == 0 || size > 8000) return 0;
    int mode = data[0] % 6;
    if (mode == 5)
        fuzzRuleReply(data + 1, size - 1);
    else
        fuzzPartner(mode, data + 1, size - 1);
    return 0;
}

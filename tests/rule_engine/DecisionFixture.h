/*
 * Places rules straight into the shared engine and runs a response through VT_ProcDecide, without
 * any rule file. SetUp prepares one campaign, addRule appends rules and links them to it, and the
 * response helper builds the text that names those rules by id. decide then writes into an Outputs
 * object, whose guard bytes show whether a result ran past its room. Rules must be added before
 * decide is called, and the ids in the response must match theirs for a receipt to appear.
 */
#pragma once
// Loaded campaigns put straight into the engine's tables, so a test states
// exactly the rules a response names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rule_engine/EngineState.h"
#include "rule_engine/Vantri.h"
#include "text/Cp949.h"

namespace vttest {

inline std::string cp(const char* utf8) {
    return qtext::toCp949(utf8);
}

// A rule with its texts given in UTF-8.
struct RuleSpec {
    const char* id;
    const char* kind;  // OFR_KIND_CD
    const char* title = "";
    const char* name = "";
    const char* guide = "";
    const char* issue = "";
    const char* placement = "00";
    const char* dcMax = "";
};

class DecisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine outlives a test, so this call comes before the fields are filled. Nothing
        // else in SetUp touches the rule count that addRule builds on.
        VT_SetConfigData(nullptr, nullptr, 0, 99);
        vantri::Engine& e = vantri::engine();
        std::memset(&e.settings, 0, sizeof e.settings);
        std::snprintf(e.load.storeName, sizeof e.load.storeName, "%s", cp("강남점").c_str());
        e.campaigns.count = 1;
        vantri::T_VT_CAMPAIGN& c = e.campaigns.rec[0];
        std::strcpy(c.FILE_NM, "A123456789_2010090101.vtf");
        std::strcpy(c.API_VER, "0200");
        std::strcpy(c.CAMP_ID, "A123456789_20100901_20101231");
        std::strcpy(c.MER_MGMT_NO, "123456789");
    }
    void TearDown() override { VT_SetConfigData(nullptr, nullptr, 0, 99); }

    // The returned reference points into the engine's own table, so a test can still change fields
    // after the call. The table and the campaign's pointer list have fixed room, which callers
    // must not exceed.
    vantri::T_VT_RULE& addRule(const RuleSpec& s) {
        vantri::Engine& e = vantri::engine();
        vantri::T_VT_RULE& r = e.rules.rec[e.rules.count++];
        std::memset(&r, 0, sizeof r);
        auto put = [](char* dst, std::size_t room, const std::string& v) {
            // Cuts a value that is too long and still terminates it, so it cannot run into the
            // next field of the record.
            std::snprintf(dst, room, "%s", v.c_str());
        };
        put(r.CAMP_RULE_NO, sizeof r.CAMP_RULE_NO, s.id);
        put(r.OFR_KIND_CD, sizeof r.OFR_KIND_CD, s.kind);
        put(r.OFR_TITL, sizeof r.OFR_TITL, cp(s.title));
        put(r.OFR_NM, sizeof r.OFR_NM, cp(s.name));
        put(r.GUID_MSG, sizeof r.GUID_MSG, cp(s.guide));
        put(r.ISSU_MSG, sizeof r.ISSU_MSG, cp(s.issue));
        put(r.MSG_PRT_POS, sizeof r.MSG_PRT_POS, s.placement);
        put(r.DC_MAX_AMT, sizeof r.DC_MAX_AMT, s.dcMax);
        vantri::T_VT_CAMPAIGN& c = e.campaigns.rec[0];
        // The campaign keeps a pointer to the record, not a copy, so later changes through the
        // returned reference are seen here as well.
        c.RULE_PTR[c.RULE_CNT++] = &r;
        return r;
    }

    // Outputs of VT_ProcDecide with guard bytes behind each.
    struct Outputs {
        // The first number is the room the engine may use, terminator included; the 4 is the guard
        // behind it.
        char flag[2 + 4];
        char recordNum[3 + 4];
        char length[5 + 4];
        char text[VT_PRINT_MSG_ROOM + 4];
        Outputs() {
            std::memset(flag, 'g', sizeof flag);
            std::memset(recordNum, 'g', sizeof recordNum);
            std::memset(length, 'g', sizeof length);
            std::memset(text, 'g', sizeof text);
        }
        bool guardsIntact() const {
            auto tail = [](const char* p, std::size_t room, std::size_t used) {
                // Starts at the first byte past the usable room: for flag, bytes 2 to 5 must still
                // hold 'g'.
                for (std::size_t i = used; i < room; ++i)
                    if (p[i] != 'g') return false;
                return true;
            };
            return tail(flag, sizeof flag, 2) && tail(recordNum, sizeof recordNum, 3) &&
                   tail(length, sizeof length, 5) && tail(text, sizeof text, VT_PRINT_MSG_ROOM);
        }
        // The bounded length keeps the read inside the usable room even if no terminator was
        // written.
        std::string receipt() const { return std::string(text, strnlen(text, VT_PRINT_MSG_ROOM)); }
    };

    int decide(const std::string& response, Outputs& out, int icType = 0, int transType = 10) {
        return VT_ProcDecide(10000, transType, icType, response.c_str(), out.flag, out.recordNum,
                             out.length, out.text, 0);
    }
};

// "00", the unread fields, flags A B C, then the given blocks and records.
inline std::string response(const char* code, char a, char b, char c, const std::string& rest) {
    // The header takes 2 + 11 + 2 + 3 = 18 bytes, so rest begins at offset 18. In these tests a
    // selects the coupon block, b counts the card coupons and c counts the records as one hex
    // digit, 'F' being 15.
    return std::string(code) + std::string(11, ' ') + "00" + a + b + c + rest;
}

}  // namespace vttest

// vtfenc: writes a campaign rule file from a description (see README.md).
//   vtfenc [-o FILE] [--gzip] [--base64] DESCRIPTION
//   vtfenc --dump FILE.vtf
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "rule_engine/RuleFileTlv.h"
#include "tools/rulefile/VtfEncoder.h"

namespace {

// The exit code 2 marks a bad command line; failures to read, decode, parse or write return 1 from
// main.
int usage() {
    std::cerr << "usage: vtfenc [-o FILE] [--gzip] [--base64] DESCRIPTION\n"
                 "       vtfenc --dump FILE.vtf\n";
    return 2;
}

// Binary mode keeps each byte as stored, which CP949 text and TLV data both need. When the open
// fails, out is left untouched.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Recurses depth first, printing each element before its children. An empty string printed at
// width depth * 2 makes the indent, so a grandchild of the root starts four columns in.
void dump(const vantri::TlvElement& e, int depth) {
    std::printf("%*s[%u]%s len=%u", depth * 2, "", e.tag, e.constructed ? " cons" : "", e.length);
    if (!e.constructed) {
        std::printf(" \"");
        // Unsigned, so that a byte such as 0xB0 prints as \xB0 and is not sign-extended to a
        // negative int.
        for (unsigned char c : e.value) {
            if (c >= 0x20 && c < 0x7F)
                std::putchar(c);
            else
                std::printf("\\x%02X", c);
        }
        std::printf("\"");
    }
    std::printf("\n");
    for (const auto& child : e.children) dump(child, depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::string input;
    bool gzip = false;
    bool b64 = false;
    bool doDump = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A final -o with no file name after it fails this test and ends in usage() through the
        // dash branch.
        if (a == "-o" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--gzip")
            gzip = true;
        else if (a == "--base64")
            b64 = true;
        else if (a == "--dump")
            doDump = true;
        else if (!a.empty() && a[0] == '-')
            return usage();
        else
            input = a;
    }
    if (input.empty()) return usage();
    std::string text;
    if (!readFile(input, text)) {
        std::cerr << "vtfenc: cannot read " << input << "\n";
        return 1;
    }
    // Dumping comes first: -o, --gzip and --base64 have no effect with it.
    if (doDump) {
        const auto root = vantri::ParseRuleFileTlv(
            reinterpret_cast<const unsigned char*>(text.data()), text.size());
        if (!root) {
            std::cerr << "vtfenc: root element cannot be decoded\n";
            return 1;
        }
        dump(*root, 0);
        return 0;
    }
    std::string error;
    const auto parsed = vtfenc::parseDescription(text, error);
    if (!parsed) {
        std::cerr << "vtfenc: " << input << ": " << error << "\n";
        return 1;
    }
    std::string bytes = vtfenc::build(*parsed);
    if (gzip) bytes = vtfenc::gzipBytes(bytes);
    // Base64 has to follow gzip, as it wraps the compressed bytes as text. The newline is added to
    // this text form alone.
    if (b64) bytes = vtfenc::base64(bytes) + "\n";
    if (out.empty()) {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return std::cout ? 0 : 1;
    }
    // Writing beside the target and renaming at the end keeps an existing output file whole when
    // the write fails. The inner block closes the stream, and so flushes it, before the rename.
    const std::string tmp = out + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f) {
            std::cerr << "vtfenc: cannot write " << tmp << "\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::cerr << "vtfenc: cannot rename " << tmp << "\n";
        return 1;
    }
    return 0;
}

/*
 * Renders a receipt in output form as an HTML page and writes it next to the raw text. The
 * renderer reads the receipt byte by byte: ESC sequences become font changes or rule lines, an LF
 * becomes a line break, and other text is copied with its markup characters escaped. The loyalty
 * response goes into an HTML comment, which needs its own treatment of hyphens.
 */
#include "rule_engine/ReceiptDump.h"

#include <cstdio>

#include "rule_engine/ReceiptText.h"
#include "text/Cp949.h"

namespace vantri {
namespace {

// Rule-file and host texts reach the page; markup in them must stay text.
void appendEscaped(std::string& out, char c) {
    switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
    }
}

// A blank after each hyphen that has another behind it turns "a--b" into "a- -b". A hyphen at the
// very end gets one too, so it cannot join what the caller writes next.
std::string commentText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        appendEscaped(out, text[i]);
        // "--" would end the comment early.
        if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '-') out += ' ';
    }
    if (!out.empty() && out.back() == '-') out += ' ';
    return out;
}

// Binary mode keeps LF as a single byte. The close result counts as well, since buffered data may
// reach the disk only then; fclose stands first so that the file is closed even after a short
// write.
bool writeFile(const std::string& path, std::string_view data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string renderReceiptHtml(std::string_view receipt, std::string_view comment) {
    std::string out;
    out += "<html>\n<head>\n";
    out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\">\n";
    out += "<title>  </title>\n";
    out += "<style type=\"text/css\">\n<!--\n";
    out += "td {font-family: \"" + kt("돋움체") + "\"; font-size: 10pt; font-weight: \"bold\"; }\n";
    out += "-->\n</style>\n</head>\n<body>\n<table width=\"40\" >\n";
    out +=
        "<tr><td align=\"right\"><span id=\"prn\"><span id=\"prn1\" "
        "onclick=\"javascript:prn.style.display='none';window.print();\" "
        "style=\"cursor:hand;\">" +
        kt("인쇄") + "</span><span></td></tr>\n";
    out += "<tr><td>\n";
    out += "<!-- [" + commentText(comment) + "] -->\n";

    bool fontOpen = false;
    int lastSize = 0;
    bool lineStart = true;
    for (std::size_t i = 0; i < receipt.size(); ++i) {
        const char c = receipt[i];
        if (c == kEsc && i + 1 < receipt.size() && receipt[i + 1] == '!') {
            // Moves to the mode byte; the loop's own step then passes it. A sequence without a
            // mode byte ends the page text.
            i += 2;
            if (i >= receipt.size()) break;
            const char mode = receipt[i];
            int size = 0;
            if (mode == 0x02) size = 2;
            if (mode == '0') size = 4;
            // A new tag is written only when the size really changes, and the old one is closed
            // first, so at most one font tag is open. Other modes leave the size as it is.
            if (size != 0 && size != lastSize) {
                if (fontOpen) out += "</font>\n";
                char buf[32];
                std::snprintf(buf, sizeof buf, "<font size =\"%d\">\n", size);
                out += buf;
                fontOpen = true;
                lastSize = size;
            }
            // The index stays on '@', which is why the rule character comes up again in the next
            // round as ordinary text.
            if (mode == '@' && i + 1 < receipt.size()) {
                // A rule: the character 40 times; it then prints once more.
                for (int k = 0; k < 40; ++k) appendEscaped(out, receipt[i + 1]);
            }
            continue;
        }
        if (c == '\n') {
            out += "<br>\n";
            lineStart = true;
            continue;
        }
        // Browsers collapse ordinary blanks, so the indent of a line needs fixed ones. Blanks
        // after the first printed character stay as they are.
        if (c == ' ' && lineStart) {
            out += "&nbsp;";
            continue;
        }
        lineStart = false;
        // Both bytes are copied together, so the second is never taken for a character of its own.
        // A lead byte at the very end has no partner and goes through as a single byte.
        if (qtext::isLeadByte(static_cast<unsigned char>(c)) && i + 1 < receipt.size()) {
            out += c;
            out += receipt[++i];
            continue;
        }
        appendEscaped(out, c);
    }
    if (fontOpen) out += "</font>\n";
    out += "</td></tr>\n";
    out += "</table>\n</body>\n</html>\n";
    return out;
}

// dir is put directly in front of the name and so must end with its separator. The result of the
// ".Txt" file is ignored; the page alone decides the answer.
bool writeReceiptDump(const std::string& dir, const std::string& name, std::string_view receipt,
                      std::string_view comment) {
    writeFile(dir + name + ".Txt", receipt);
    return writeFile(dir + name + ".html", renderReceiptHtml(receipt, comment));
}

}  // namespace vantri

#pragma once
// A copy of one composed receipt as "<dir><name>.Txt" and a printable
// "<dir><name>.html", for checking a campaign's texts away from a printer.
#include <string>
#include <string_view>

namespace vantri {

// The HTML page of a receipt in output form; comment is the loyalty
// response (empty for a preview). CP949 throughout.
std::string renderReceiptHtml(std::string_view receipt, std::string_view comment);

// Writes both files. False when the ".html" file could not be created, in
// which case the dump stays armed for the next receipt.
bool writeReceiptDump(const std::string& dir, const std::string& name, std::string_view receipt,
                      std::string_view comment);

}  // namespace vantri

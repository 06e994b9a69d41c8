#pragma once
// Receipt line building blocks in CP949 bytes: Delphi-style padding that
// counts bytes and never cuts, money fields, rules and centring.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace sale {

// "%-Ns": left-aligned, blank-filled to width bytes, never cut.
QByteArray padRight(const QByteArray& s, int width);
// "%Ns": right-aligned.
QByteArray padLeft(const QByteArray& s, int width);
// "%N.0n": a grouped money number right-aligned in width.
QByteArray moneyField(std::int64_t won, int width);
QByteArray rule(int cols, char c);
// CenterText(text, "ftNormal"/"ftBold") on a line of cols columns.
QByteArray centre(const QString& text, int cols, bool bold = false);

// "YYYY-MM-DD hh:mm" of an approval's date and time as its route stored it:
// YYYYMMDDhhmmss, or with a two-digit year (YYMMDDhhmmss, YYMMDDhhmm) as
// some VANs answer it. Other texts go through the mask as they are.
QString ApprovalTimeText(const QString& saleDate);

}  // namespace sale

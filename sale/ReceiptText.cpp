/*
 * Builds receipt fields by byte count, since a Korean character takes two CP949 bytes and two
 * columns; text is converted first and padded after.
 */
#include "sale/ReceiptText.h"

#include "core/Money.h"
#include "core/QtCp949.h"
#include "core/devices/ReceiptPrinter.h"

namespace sale {

QByteArray padRight(const QByteArray& s, int width) {
    return s.size() >= width ? s : s + QByteArray(width - int(s.size()), ' ');
}

QByteArray padLeft(const QByteArray& s, int width) {
    return s.size() >= width ? s : QByteArray(width - int(s.size()), ' ') + s;
}

QByteArray moneyField(std::int64_t won, int width) {
    // "-12,000" in a width of 9 gets two blanks in front; a longer number widens the line.
    return padLeft(cp949::bytes(formatMoney(won)), width);
}

QByteArray rule(int cols, char c) {
    return QByteArray(cols > 0 ? cols : 0, c);
}

QByteArray centre(const QString& text, int cols, bool bold) {
    const QByteArray b = cp949::bytes(text);
    const int blanks = CenterBlanks(int(b.size()), cols, bold);
    return blanks > 0 ? QByteArray(blanks, ' ') + b : b;
}

QString ApprovalTimeText(const QString& saleDate) {
    QString t = saleDate.trimmed();
    // An empty text or one with a non-digit gets no century; "2401310930" becomes "202401310930"
    // and then "2024-01-31 09:30".
    bool digits = !t.isEmpty();
    for (const QChar c : t) digits = digits && c.isDigit();
    // A two-digit year is of this century, as the routes' CUSTNO takes it.
    if (digits && (t.size() == 12 || t.size() == 10)) t.prepend(QStringLiteral("20"));
    return FormatMask(t, QStringLiteral("@@@@-@@-@@ @@:@@"));
}

}  // namespace sale

/*
 * Text routines that keep nothing between calls; only SetPCClock changes anything outside, the
 * system's clock. The three card formats take the leading characters by position and leave the
 * rest to cardTail, which stops before '='. The FS and comma splitters are GetSepField with a
 * fixed separator, and CenterText gets its blank count from CenterBlanks. Caption and receipt
 * widths count CP949 bytes, not characters.
 */
#include "core/Common.h"

#include <cmath>

#include "core/Globals.h"
#include "core/Money.h"
#include "core/QtCp949.h"
#include "platform/SystemClock.h"

namespace {

// Characters from position 13 (1-based) up to the first '=' or the end.
QString cardTail(const QString& track) {
    // In "1234567890123456=2512" the '=' is at 16, so the tail is the four characters from 12:
    // "3456".
    const int eq = static_cast<int>(track.indexOf(QLatin1Char('=')));
    if (eq < 0) return track.mid(12);
    // An '=' at 11 would make the length -1, which mid takes as everything to the end, the data
    // after '=' included.
    if (eq <= 12) return {};
    return track.mid(12, eq - 12);
}

}  // namespace

QString FormatCardNo(const QString& track) {
    return track.mid(0, 4) + '-' + track.mid(4, 4) + '-' + track.mid(8, 4) + '-' + cardTail(track);
}

QString MaskCardNo(const QString& track) {
    return track.mid(0, 4) + '-' + track.mid(4, 4) + QStringLiteral("-****-") + cardTail(track);
}

QString MaskCardNoPlain(const QString& track) {
    return track.left(8) + QStringLiteral("****") + cardTail(track);
}

QString CardNumberDigits(const QString& text) {
    constexpr int kMaxCardDigits = 19;
    QString digits;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && !text[i].isDigit()) ++i;
    for (; i < n && digits.size() < kMaxCardDigits; ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            digits += c;
        } else if (c != QLatin1Char(' ') && c != QLatin1Char('-')) {
            break;
        }
    }
    return digits;
}

QVariant EmptyTextIfNull(const QVariant& value) {
    // A null of another type, or an empty variant, passes through as it is.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

QString GetSepField(const QString& text, int n, QChar sep) {
    if (n < 1) return {};
    int start = 0;
    for (int field = 1;; ++field) {
        const int end = static_cast<int>(text.indexOf(sep, start));
        // In "a,b,c" field 2 is "b", but field 3 has no closing comma and comes back empty.
        if (end < 0) return {};
        if (field == n) return text.mid(start, end - start);
        start = end + 1;
    }
}

QString GetFSField(const QString& text, int n) {
    return GetSepField(text, n, QChar(0x1C));
}

QString GetCommaField(const QString& text, int n) {
    return GetSepField(text, n, QLatin1Char(','));
}

QString EAN13CheckDigit(const QString& code) {
    int sum = 0;
    int pos = 1;  // from the right
    for (int i = static_cast<int>(code.size()) - 1; i >= 0; --i, ++pos) {
        const QChar c = code[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
        const int d = c.unicode() - '0';
        sum += (pos % 2 == 1) ? 3 * d : d;
    }
    // 123456789012 sums to 92 and gives 8; the outer % 10 turns the 10 of a sum ending in 0 into
    // 0.
    return QString::number((10 - sum % 10) % 10);
}

int CenterBlanks(int textBytes, int columns, bool bold) {
    const double f = bold ? 2.0 : 1.0;
    const long long width = RoundHalfEven(textBytes * f);
    // Trunc(Trunc((columns - width) / 2) / f): both cuts go toward zero.
    const double half = std::trunc(static_cast<double>(columns - width) / 2.0);
    // Bold blanks are double width too, hence the second division: 10 bytes in 42 columns leave 11
    // columns, so 5 blanks; plain text gets 16.
    const long long blanks = static_cast<long long>(std::trunc(half / f));
    return blanks > 0 ? static_cast<int>(blanks) : 0;
}

QString CenterText(const QString& text, const QString& style) {
    const bool bold = style == QLatin1String("ftBold");
    return QString(CenterBlanks(cp949::width(text), RecColCnt, bold), QLatin1Char(' ')) + text;
}

QString WrapMenuCaption(const QString& text) {
    QString out = text;
    int made = 0;
    if (cp949::width(text) >= 13) {
        for (QChar& c : out) {
            if (c == QLatin1Char(' ')) {
                c = QLatin1Char('\r');
                ++made;
            }
        }
    }
    // A short caption keeps its blanks and gets three CRs; a long one with two blanks gets one
    // more.
    for (; made < 3; ++made) out += QLatin1Char('\r');
    return out;
}

QString WrapGiftCaption(const QString& text) {
    QString out = text;
    if (cp949::width(text) > 12) out.replace(QLatin1Char(' '), QLatin1Char('\r'));
    return out;
}

bool SetPCClock(const QString& stamp) {
    // Characters after the fourteenth are ignored; a shorter stamp fails to parse.
    const QDateTime when = QDateTime::fromString(stamp.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (!when.isValid()) return false;
    return qplatform::SystemClock::instance().setLocalTime(when);
}

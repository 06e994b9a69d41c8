#include "core/Money.h"

QString FormatMask(const QString& data, const QString& mask) {
    if (data.isEmpty()) return {};
    QString out;
    int next = 0;
    for (const QChar m : mask) {
        if (m != QLatin1Char('@')) {
            out += m;
        } else if (next < data.size()) {
            out += data[next++];
        }
    }
    return out;
}

QString RemoveComma(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("0");
    QString out = text;
    out.remove(QLatin1Char(','));
    return out;
}

double MoneyToFloat(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

#include "platform/StandInScenario.h"

#include <QFile>

namespace qplatform {

QMap<QString, QString> ReadStandInScenario(const char* envName) {
    QMap<QString, QString> out;
    QFile f(qEnvironmentVariable(envName));
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || eq < 0) continue;
        // Splits at the first '=', so values may contain more; a repeated key keeps its last
        // value.
        out.insert(line.left(eq), line.mid(eq + 1));
    }
    return out;
}

void AppendStandInCapture(const QMap<QString, QString>& scenario, const QString& line) {
    const QString path = scenario.value(QStringLiteral("capture"));
    if (path.isEmpty()) return;
    QFile f(path);
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write(line.toUtf8() + '\n');
}

}  // namespace qplatform

#pragma once
// Scenario and capture files of the stand-ins for outside controls: a
// scenario is "key=value" lines (blank and '#' lines skipped) in the file an
// environment variable names; its key "capture" names a file that gets one
// appended line per call.
#include <QMap>
#include <QString>

namespace qplatform {

QMap<QString, QString> ReadStandInScenario(const char* envName);
void AppendStandInCapture(const QMap<QString, QString>& scenario, const QString& line);

}  // namespace qplatform

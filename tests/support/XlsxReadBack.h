#pragma once
// An .xlsx file read back: unzipped with the system's unzip and its first
// sheet's XML read cell by cell.
#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QXmlStreamReader>

namespace xlsxtest {

inline QByteArray unzipEntry(const QString& file, const QString& entry) {
    QProcess p;
    p.start("unzip", {"-p", file, entry});
    EXPECT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

struct Cell {
    QString type;  // "s" shared string, "n" number, "inlineStr"
    QString value;
};

// Cells by reference ("A2"), shared strings resolved.
inline QMap<QString, Cell> readSheet(const QString& file) {
    QStringList shared;
    QXmlStreamReader s(unzipEntry(file, "xl/sharedStrings.xml"));
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t"))
            shared << s.readElementText();
    QMap<QString, Cell> cells;
    QXmlStreamReader x(unzipEntry(file, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
            if (type.isEmpty()) type = "n";
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            cells.insert(ref, {type, type == "s" ? shared.value(v.toInt()) : v});
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return cells;
}

}  // namespace xlsxtest

#pragma once
// An .xlsx file read back: unzipped with the system's unzip and its first
// sheet's XML read cell by cell, texts shared or inline.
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

inline QStringList zipEntries(const QString& file) {
    QProcess p;
    p.start("unzip", {"-Z1", file});
    EXPECT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

struct Cell {
    QString type;  // "s" shared string, "n" number, "inlineStr" text in the cell
    QString value;
};

// The text of an <is> (or a shared <si>) element: its <t> parts, rich runs
// joined.
inline QString stringItem(QXmlStreamReader& x) {
    const QString end = x.name().toString();
    QString text;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement && x.name() == QLatin1String("t"))
            text += x.readElementText();
        else if (token == QXmlStreamReader::EndElement && x.name() == end)
            break;
    }
    return text;
}

// Cells by reference ("A2"), shared strings resolved, inline strings read.
// A workbook written row by row has no shared strings at all.
inline QMap<QString, Cell> readSheet(const QString& file) {
    QStringList shared;
    if (zipEntries(file).contains("xl/sharedStrings.xml")) {
        QXmlStreamReader s(unzipEntry(file, "xl/sharedStrings.xml"));
        while (!s.atEnd())
            if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("si"))
                shared << stringItem(s);
        EXPECT_FALSE(s.hasError()) << s.errorString().toStdString();
    }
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
        } else if (x.name() == QLatin1String("is")) {
            EXPECT_EQ(type, "inlineStr") << ref.toStdString();
            cells.insert(ref, {type, stringItem(x)});
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return cells;
}

}  // namespace xlsxtest

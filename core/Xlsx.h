#pragma once
// One-sheet .xlsx files the desktop opens, as the exports write them: row 1
// empty, the titles in row 2, the data rows from row 3. Texts are written in
// their cells (inline strings), row by row, so a sheet of many rows is
// written as fast as it is zipped.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Writes titles and rows to path. A cell holding a double is written as a
// number; any other cell as its text, and an empty text (or an invalid
// QVariant) leaves the cell blank. The sheet is written beside path first and
// replaces path only when written whole. False with error set on failure.
bool WriteXlsxSheet(const QString& path, const QStringList& titles, const QList<QVariantList>& rows,
                    QString* error);

// The same for rowCount rows that cellsOf gives one at a time, in order, into
// an emptied list, so no copy of the whole sheet is held.
bool WriteXlsxSheet(const QString& path, const QStringList& titles, qsizetype rowCount,
                    const std::function<void(qsizetype row, QVariantList* cells)>& cellsOf,
                    QString* error);

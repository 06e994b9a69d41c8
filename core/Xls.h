#pragma once
// The minimal spreadsheet (BIFF) records the exports write: BOF, LABEL, EOF.
#include <QIODevice>
#include <QString>

void XlsWriteBof(QIODevice& out, quint16 value);
// Note the order: column first, as callers pass it; the record holds row, col.
void XlsWriteLabel(QIODevice& out, quint16 column, quint16 row, const QString& text);
void XlsWriteEof(QIODevice& out);

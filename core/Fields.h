#pragma once
// Fields of the texts that hosts and settings close field by field with a
// separator (FS, ','): the QString side of text/Fields.
#include <QChar>
#include <QString>

// The n-th field (1-based) of a text whose fields are each closed by the
// separator; empty when the text has fewer than n separators, so a last
// field without its separator is never returned.
QString GetFSField(const QString& text, int n);
QString GetCommaField(const QString& text, int n);
QString GetSepField(const QString& text, int n, QChar sep);

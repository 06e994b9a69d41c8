#pragma once
// The .xlsx writer library, loaded the first time a sheet is written: it and
// the cryptography library it needs would otherwise be loaded and bound at
// every start of the program, for exports a manager runs now and then.
#include <xlsxwriter.h>

#include <QString>

struct XlsxWriterLib {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::workbook_close) workbook_close;
    decltype(&::lxw_strerror) lxw_strerror;
};

// The library's functions; null with error set when the library or one of
// them cannot be found. Loaded once, kept for the life of the process.
const XlsxWriterLib* LoadXlsxWriter(QString* error);

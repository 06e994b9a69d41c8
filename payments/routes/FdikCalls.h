#pragma once
// How the FDIK route calls its client library: every input a separate
// NUL-terminated CP949 text, every output a zero-filled buffer of its size
// read up to its first NUL; result 0 means the exchange took place.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "payments/ApprovalJournal.h"

namespace payments::routes {

class OutsideLibrary;

OutsideLibrary& FdikClient();

struct FdikCall {
    bool called = false;  // the library was there and was called
    int result = 0;
    std::vector<std::string> outputs;
    JournalEntry entry;  // the journal's entry of the request, when it has one
    // Output n (1-based) as CP949 bytes up to its first NUL, and as text.
    std::string bytes(int output) const;
    QString text(int output) const;
};

// Calls an export with the inputs and output buffers of the given sizes
// (15/18 inputs with 21 outputs, 10/11 with 7). journal, when given, makes
// the request durable first; false from it sends nothing.
FdikCall CallFdik(const char* name, const std::vector<std::string>& inputs,
                  const std::vector<std::size_t>& outputSizes,
                  const std::function<bool(JournalEntry*)>& journal);

// FDIK_ReadTranSequenceNumber: its result (negative on failure) and number.
int ReadFdikSequence(QString* seq);

}  // namespace payments::routes

#pragma once
// What the widget-free sale units ask of the screen and the data module:
// notices, rights, the server check, the sale date and sequence, the fixed
// log and the pole display. The form implements it; tests use a fake.
#include <QString>
#include <cstdint>

namespace sale {

class SaleHost {
public:
    virtual ~SaleHost() = default;
    // Style 2 notice of the picture message box.
    virtual void notice(const QString& text) = 0;
    // Style 1 question; true for "mrOK".
    virtual bool askOk(const QString& text) = 0;
    virtual bool hasRight(const QString& screenId) = 0;
    virtual bool checkServer(bool closeOnFail) = 0;
    // GetSaleDate: "YYYYMMDD", empty when the server query failed.
    virtual QString saleDate() = 0;
    // NextPSeq: the next bill sequence, -1 when the query failed.
    virtual std::int64_t nextPSeq(const QString& saleDate) = 0;
    virtual void writeFixedLog(const QString& text) = 0;
    // What a save waits for while another connection holds the store
    // database (lines separated by '\r'), shown until it is called with an
    // empty text.
    virtual void waitNotice(const QString& text) { (void)text; }
    // Pole display: clear, and one line at column 1.
    virtual void clearPole() {}
    virtual void showPoleLine(int line, const QString& text) {
        (void)line;
        (void)text;
    }
};

}  // namespace sale

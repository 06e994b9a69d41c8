#pragma once
// The sale screen's side for tests that run the sale units headless: every
// question and right is granted, the server is up, the sale date is the
// session's and the bill sequence is 1; the notices given are kept.
#include <QStringList>

#include "core/session/Globals.h"
#include "sale/SaleHost.h"

namespace saletest {

struct AgreeingSaleHost : sale::SaleHost {
    QStringList seen;
    void notice(const QString& t) override { seen << t; }
    bool askOk(const QString&) override { return true; }
    bool hasRight(const QString&) override { return true; }
    bool checkServer(bool) override { return true; }
    QString saleDate() override { return SaleDate; }
    std::int64_t nextPSeq(const QString&) override { return 1; }
    void writeFixedLog(const QString&) override {}
};

}  // namespace saletest

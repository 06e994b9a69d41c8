#pragma once
// A terminal for the VAN route tests: the payment terminal with the shared
// stand-in set (tests/support/StandIns.h) in its program folder.
#include <QDir>

#include "../PaymentTestSupport.h"
#include "tests/support/StandIns.h"

namespace routetest {

using standintest::capturedBytes;
using standintest::hex;

class RouteTerminal : public paytest::Terminal {
protected:
    void SetUp() override {
        Terminal::SetUp();
        QDir::setCurrent(AppPath);
        m_standIns.use(AppPath);
    }
    void TearDown() override {
        m_standIns.reset();
        Terminal::TearDown();
    }
    void scenario(const std::string& env, const std::string& text) {
        m_standIns.scenario(env, text);
    }
    void clearCaptured(const std::string& env) { m_standIns.clearCaptured(env); }
    std::string capturePath(const std::string& env) const { return m_standIns.capturePath(env); }
    QStringList captured(const std::string& env) const { return m_standIns.captured(env); }

    standintest::StandIns m_standIns;
};

}  // namespace routetest

#pragma once
// A terminal for the VAN route tests: the payment terminal with the shared
// stand-in set (tests/support/StandIns.h) in its program folder.
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include "../PaymentTestSupport.h"
#include "tests/support/StandIns.h"

namespace routetest {

using standintest::capturedBytes;
using standintest::hex;

// What every route tells an approval it can neither record nor cancel: the
// reason, that the card may have been charged, and the amount, the time of
// sending and the masked card, with the time written "*".
inline QString unknownOutcomeNotice(const QString& why, const QString& amount,
                                    const QString& card = QStringLiteral("94101234****9012")) {
    return why +
           QStringLiteral(
               "\r승인되었을 수 있습니다. 카드사에 승인여부를 확인한 후 다시 "
               "거래하십시요.\r금액: ") +
           amount + QStringLiteral("원  일시: *  카드: ") + card;
}
// Notices with the time of sending written "*", to compare with the above.
inline QStringList withoutSendingTimes(QStringList notices) {
    static const QRegularExpression time(
        QStringLiteral("일시: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
    for (QString& n : notices) n.replace(time, QStringLiteral("일시: *"));
    return notices;
}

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

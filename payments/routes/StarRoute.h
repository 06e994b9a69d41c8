#pragma once
// The route of VanGB 9: card approvals and cancels and cash receipts through
// the STAR client library's StarTran, with requests the program lays out,
// and the customer number typed on the STAR (SVK) pad.
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "payments/CardState.h"
#include "platform/SvkPadControl.h"

namespace payments::routes {

class OutsideLibrary;

// The text of a failed StarTran result; empty for results shown with no
// message.
QString StarFailureText(int result);
// The text of a failed number entry on the SVK pad.
QString SvkNumberText(int result);

std::string StarApprovalRequest(const QString& track, int months, std::int64_t amount);
std::string StarCancelRequest(const CancelState& d);
std::string StarCashRequest(const CashState& d, const QString& kind, const QTime& now);

void ApproveStar(CardState& d, const QString& track, int months, std::int64_t amount);
void MapStarReply(CardState& d, const std::string& reply);
bool CancelSTAR(CancelState& d);
bool ReadPinSTAR(CashState& d, bool cancel);
// The dialog's case 9: builds RequestText and sends it.
void StarCashStep(CashState& d, const QString& kind);
void SendStarCashReceipt(CashState& d, const std::string& request, const QString& kind);
void ParseStarCashReply(CashState& d, const std::string& reply, const QString& kind);

// The STAR pad form's work (number entry only) without its widgets;
// TfmSignPad_Star shows it.
class StarPadSession : public QObject {
    Q_OBJECT
public:
    explicit StarPadSession(std::unique_ptr<qplatform::SvkPadControl> control,
                            QObject* parent = nullptr);
    bool NumberMode = true;
    QString PadNumber;
    int modalResult = mrNone;
    const QTimer& timer2() const { return m_timer2; }

    void FormShow();
    void Timer2Timer();
    void RbButton2Click();  // "취 소"

signals:
    void closed(int modalResult);

private:
    void close(int result);
    std::unique_ptr<qplatform::SvkPadControl> m_svk;
    QTimer m_timer2;
};

using StarPadRunner = std::function<int(StarPadSession&)>;
void setStarPadRunner(StarPadRunner runner);
int RunStarPad(StarPadSession& session);
using SvkPadFactory = std::function<std::unique_ptr<qplatform::SvkPadControl>()>;
void setSvkPadFactory(SvkPadFactory factory);

// The library the route loads ("StarPos"); tests put another in its place.
void setStarLibrary(OutsideLibrary* library);

}  // namespace payments::routes

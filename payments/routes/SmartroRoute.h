#pragma once
// The route of VanGB 11: card approvals with the per-day transaction number,
// cancels and cash receipts through the SMARTRO library, which drives both
// its pad and the exchange with the host.
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"
#include "payments/routes/KsnetRoute.h"

namespace payments::routes {

class OutsideLibrary;

// The wrappers: a missing module gives its notice and kSmartroMissing, a
// C++ exception from the call its notice and -9001.
inline constexpr int kSmartroMissing = -9000;
int SmartroDongleStart(int port, int baud);
int SmartroDongleInitial(int kind, char* out20);
int SmartroGetSignScreen(const QString& wkey, std::uint8_t keyIndex, int amount, char* sig2048,
                         char* out20, char* out40, const QString& picture);
// reply holds replyRoom bytes.
int SmartroSendReceive(const QString& host, int port, const std::string& message, char* reply,
                       std::size_t replyRoom);
int SmartroKeypadInput(char* out21, int kind);
int SmartroDongleStop();

// Draws the next transaction number of the day from Drovek.ini [SMARTRO]
// and writes it back; empty (with the notice given) when it cannot be kept.
QString NextSmartroTransaction(const QString& todayYYMMDD);
// The notice text of an exchange failure code (empty for the wrappers' own).
QString SmartroFailureText(int code, bool card);

// The 4-digit length prefix on a body.
std::string SmartroFrame(const std::string& body);
struct SmartroCardFields {
    bool cancel = false, pad = false;
    QString head;  // the transaction number, or the cancel's date-time
    QString termNo, track, apprNo, apprDate;
    int months = 0;
    std::int64_t amount = 0;
};
// The body up to field 10 (and the cancel's original approval fields).
std::string SmartroCardBody(const SmartroCardFields& f);
std::string SmartroSignatureBlock(const std::string& sig, const std::string& init,
                                  const std::string& out40);
// The whole cash-receipt message of the dialog ("1" issue, "2" cancel).
std::string SmartroCashRequest(const CashState& d, const QString& kind, const QString& now12);

void ApproveSmartro(CardState& d, const QString& track, int months, std::int64_t amount);
void MapSmartroReply(CardState& d, const std::string& reply);
bool CancelSMARTRO(CancelState& d);
bool ReadPinSMARTRO(CashState& d, bool cancel);
// The dialog's case 11: builds RequestText and sends it.
void SmartroCashStep(CashState& d, const QString& kind);
void SendSmartroCashReceipt(CashState& d, const std::string& request, const QString& kind);
void ParseSmartroCashReply(CashState& d, const std::string& reply, const QString& kind);

void setSmartroLibrary(OutsideLibrary* library);

}  // namespace payments::routes

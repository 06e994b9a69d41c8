/*
 * Hands out the PC/SC call table, a replacement if one is set, otherwise pcsclite's own functions.
 */
#include "rule_engine_terminal/PcscApi.h"

namespace vtterm {
namespace {

const PcscApi* g_api = nullptr;

}  // namespace

const PcscApi& systemPcscApi() {
    static const PcscApi api{SCardEstablishContext, SCardListReaders, SCardConnect,
                             SCardTransmit,         SCardDisconnect,  SCardReleaseContext};
    return api;
}

const PcscApi& pcscApi() {
    return g_api != nullptr ? *g_api : systemPcscApi();
}

// Only the pointer is kept, so the table must outlive its use.
void setPcscApi(const PcscApi* api) {
    g_api = api;
}

const SCARD_IO_REQUEST* pciFor(DWORD protocol) {
    return protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
}

}  // namespace vtterm

#pragma once
// The six PC/SC calls Vantri_EXT makes, behind a table so tests can put a
// scripted reader pair in place of pcsclite.
#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

namespace vtterm {

struct PcscApi {
    LONG (*establish)(DWORD scope, LPCVOID reserved1, LPCVOID reserved2, LPSCARDCONTEXT context);
    LONG (*listReaders)(SCARDCONTEXT context, LPCSTR groups, LPSTR readers, LPDWORD length);
    LONG(*connect)
    (SCARDCONTEXT context, LPCSTR reader, DWORD shareMode, DWORD protocols, LPSCARDHANDLE card,
     LPDWORD activeProtocol);
    LONG(*transmit)
    (SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, LPCBYTE send, DWORD sendLength,
     SCARD_IO_REQUEST* recvPci, LPBYTE recv, LPDWORD recvLength);
    LONG (*disconnect)(SCARDHANDLE card, DWORD disposition);
    LONG (*release)(SCARDCONTEXT context);
};

// pcsclite.
const PcscApi& systemPcscApi();

// The table in use; tests replace it (nullptr puts pcsclite back).
const PcscApi& pcscApi();
void setPcscApi(const PcscApi* api);

// Protocol control information for a negotiated protocol (T=0 or T=1).
const SCARD_IO_REQUEST* pciFor(DWORD protocol);

}  // namespace vtterm

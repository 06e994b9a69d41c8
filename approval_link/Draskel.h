/*
 * Declares the C interface of the library: setters first, then the request calls that take their
 * fields as separate texts, then calls that take a whole request or a single number. The setters
 * take no handle, so what they set is state shared by later calls, and the approvals in
 * CardFlows.cpp run on one main link unless a link is handed in. Those approvals turn their texts
 * into a fixed-width record, exchange it and hand the host's answer back as raw bytes in pReply. A
 * caller looks at the return value first; the result code in the reply has a meaning only after a
 * 0.
 */
#pragma once
// The exported calls of the approval-link library (libDraskel.so). Every
// buffer belongs to the caller: a request call writes exactly its family's
// reply length into pReply and adds no NUL. Texts are NUL-terminated CP949.
// Results: 0 exchange completed (the host's verdict is the 4-character
// result code at reply bytes 61-64, "0000" approved), -1 bad input, build,
// encryption or link failure, -2 time-out, -3 / -2 fixed codes after a failed
// approval exchange. Calls are not re-entrant: one call at a time.
//
// The encryption library is loaded from the path in the environment variable
// DRASKEL_TV3DES_PATH; without it encrypted requests (nCryptFlag >= 1) fail.

#ifdef __cplusplus
extern "C" {
#endif

// The approval calls have no host or port argument and run on the shared main link, so the address
// is library state and has to be in place before them.
int SetServer(const char* strHost, int nPort);
// An A name takes the same parameters as the plain name. C linkage rules out overloads, so each
// form needs a symbol of its own, and a changed parameter list has to be changed in both.
int SetServerA(const char* strHost, int nPort);
// Takes the port as text where SetServer takes a number. A caller that looks the symbol up at run
// time gets no type check, so mixing the two up shows only when the call is made.
int SetServer2(const char* strHost, const char* strPort);
int SetServer2A(const char* strHost, const char* strPort);
// The card records have room for a company code of three characters, at 303-305. It is read while
// a request is built, so a change affects later requests and not one already sent.
int SetCompCode(const char* strCompCode);
int SetCompCodeA(const char* strCompCode);
// The limit is not an argument of the request calls. A request that runs out of time returns -2,
// which AuthRequest also returns for a failed exchange.
int SetTimeout(int nTimeout);
int SetTimeoutA(int nTimeout);
int SetDelayTime(int nDelay);
int SetDelayTimeA(int nDelay);
// With logging on, the plain card approval dumps its arguments. Terminal id, amounts and approval
// number go in as text, while track data is masked, so the file still needs care.
int SetLogFile(int nOn, const char* strPath);
int SetLogFileA(int nOn, const char* strPath);
// Directory and file name come separately, each followed by its own mode number. The two int
// parameters are easy to swap without a compiler message.
int SetLogFile2(const char* strDir, int nDirMode, const char* strName, int nNameMode);
int SetLogFile2A(const char* strDir, int nDirMode, const char* strName, int nNameMode);
// (void) makes this a real prototype in C as well, where an empty list would have left the
// arguments unchecked before C23.
int CloseLogFile2(void);
int CloseLogFile2A(void);
// The card approval with the finest return codes: -3 for a failed exchange stays apart from -2 for
// a time-out. pReply needs 367 bytes. strAuNo and strAuDate go into the record only for trade
// types A3 and D2; for others, such as D1, they are ignored.
int AuthRequestN(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag);
int AuthRequestNA(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  int nCryptFlag);
// AuthRequestN with -3 turned into -2, so a time-out and a failed exchange look the same to the
// caller. Use AuthRequestN where the difference matters.
int AuthRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
                const char* strTrackData, const char* strSwipe, const char* strMonth,
                const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
                const char* strAuNo, const char* strAuDate, int nCryptFlag);
// Takes exactly what AuthRequest takes, nCryptFlag included; 1 or more asks for encrypted fields
// and so needs the encryption library.
int AuthRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag);
// Like AuthRequest, but the 367 reply bytes are overwritten on every call, failures included.
// Bytes for which nothing was written come back as zeros, so an old reply cannot be mistaken for a
// new one.
int AuthRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag);
int AuthRequest2A(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  int nCryptFlag);
// Needs 390 bytes at pReply, not the 367 of AuthRequest. strArg1 becomes a zero-filled field of 9
// characters at 308. strAuNo and strAuDate are accepted and logged but not placed in the record,
// because this layout lists no trade type that carries them.
int AuthQZTRequest(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strSwipe,
                   const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                   const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                   const char* strArg1, int nCryptFlag);
int AuthQZTRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* strSwipe,
                    const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                    const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                    const char* strArg1, int nCryptFlag);
// Sends 2506 bytes with the signature inside. pSignData is hex text, two characters for each byte
// counted by strSignLen, and at most 1086 bytes fit: "0100" stands for 200 characters of data. A
// strSignFlag starting with '0' leaves length and data blank, and pSignData is then not read.
// pPass stands in the middle of the numbered texts, after strArg2.
int AuthRequest3(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 const char* strArg1, const char* strArg2, const char* pPass, const char* strArg3,
                 const char* strArg4, const char* strArg5, const char* strSignFlag,
                 const char* strSignLen, const char* pSignData, int nCryptFlag);
int AuthRequest3A(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  const char* strArg1, const char* strArg2, const char* pPass, const char* strArg3,
                  const char* strArg4, const char* strArg5, const char* strSignFlag,
                  const char* strSignLen, const char* pSignData, int nCryptFlag);
// Sends 1431 bytes. Unlike AuthRequest3, the signature counts one character per unit, up to 1086,
// so the same strSignLen covers half as much text. strPadData is set to the right in 16
// characters. The approval number and date are carried for types A3, D8, K2, SC and SI.
int AuthDescRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* strSwipe,
                    const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                    const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                    const char* strSignFlag, const char* strPadData, const char* strSignLen,
                    const char* pSignData, int nCryptFlag);
// Keeps the order flag, pad data, length, data. AuthRequest3 has no pad data between flag and
// length, so the two argument lists cannot be exchanged.
int AuthDescRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strSwipe,
                     const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                     const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                     const char* strSignFlag, const char* strPadData, const char* strSignLen,
                     const char* pSignData, int nCryptFlag);
// Has the parameter list of AuthRequest. Its cancellation, kCancelPhone, works on 324 request and
// 367 reply bytes, changes the type to J2 and puts the sum of the three amounts into the first.
int PhoneRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag);
int PhoneRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  int nCryptFlag);
// Adds two texts to the list of AuthRequest, ahead of nCryptFlag. A caller that uses the shorter
// list through a function pointer would pass its flag where strArg1 is expected.
int CAVVRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
                const char* strTrackData, const char* strSwipe, const char* strMonth,
                const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
                const char* strAuNo, const char* strAuDate, const char* strArg1,
                const char* strArg2, int nCryptFlag);
int CAVVRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 const char* strArg1, const char* strArg2, int nCryptFlag);
// One more text than AuthRequest. The matching cancellation, kCancelPayBack, covers 332 request
// and 575 reply bytes. It sets type P2 and, beyond the usual card fields, copies reply bytes
// 257-264 to 323, so it depends on a longer reply than the card calls do.
int PayBackRequest(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strSwipe,
                   const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                   const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                   const char* strArg1, int nCryptFlag);
int PayBackRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* strSwipe,
                    const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                    const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                    const char* strArg1, int nCryptFlag);
// Trade types W1 and W3 are the ones that can be cancelled, as W2 and W4; another type makes
// BuildCancelRequest return -1. W1 also needs the amount from reply bytes 376-384, which is why
// its cancellation keeps 402 reply bytes.
int QZCertAuthRequest(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strTrackData, const char* strSwipe,
                      const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                      const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                      const char* strArg1, const char* strArg2, const char* strArg3,
                      int nCryptFlag);
int QZCertAuthRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                       const char* strMchData, const char* strTrackData, const char* strSwipe,
                       const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                       const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                       const char* strArg1, const char* strArg2, const char* strArg3,
                       int nCryptFlag);
// Runs with the lengths and checks of AuthRequestN, so pReply needs 367 bytes and -3 is possible.
// The record group is "CU", pPass goes into the protected field at 143, and strAuNo and strAuDate
// are sent only for type CB.
int CUPRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
               const char* strTrackData, const char* strSwipe, const char* strMonth,
               const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
               const char* strAuNo, const char* strAuDate, const char* pPass, int nCryptFlag);
int CUPRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
                const char* strTrackData, const char* strSwipe, const char* strMonth,
                const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
                const char* strAuNo, const char* strAuDate, const char* pPass, int nCryptFlag);
// Places the signature texts in the order of AuthDescRequest, with strRoyalNo in front and three
// more loyalty texts behind. Its cancellation belongs to the CardSign family: D7 becomes D8, SA
// becomes SC, and another type is kept as sent.
int RoYalAuthRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strSwipe,
                     const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                     const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                     const char* strRoyalNo, const char* strSignFlag, const char* strPadData,
                     const char* strSignLen, const char* pSignData, const char* strRoyalFlag,
                     const char* strRoyalKind, const char* strRoyalData, int nCryptFlag);
int RoYalAuthRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strTrackData, const char* strSwipe,
                      const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                      const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                      const char* strRoyalNo, const char* strSignFlag, const char* strPadData,
                      const char* strSignLen, const char* pSignData, const char* strRoyalFlag,
                      const char* strRoyalKind, const char* strRoyalData, int nCryptFlag);
// Same parameter list as CAVVRequest, so only the name tells them apart at a call site.
// kCancelSwitch covers 400 request and 570 reply bytes and sets type S3.
int SwitchRequest(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  const char* strArg1, const char* strArg2, int nCryptFlag);
int SwitchRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strSwipe,
                   const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                   const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                   const char* strArg1, const char* strArg2, int nCryptFlag);
// The numbered texts follow the track data directly; there are no separate swipe, month or amount
// parameters. A cancellation exists for MS (as MR) and M3 (as M4) and is refused with -1 for other
// types. It works on 193 request and 233 reply bytes.
int PointRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strArg1,
                 const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5,
                 const char* strArg6, const char* strArg7, int nCryptFlag);
int PointRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strArg1,
                  const char* strArg2, const char* strArg3, const char* strArg4,
                  const char* strArg5, const char* strArg6, const char* strArg7, int nCryptFlag);
// Takes five texts more than PointRequest. The cancellation differs only in the request length,
// 198 bytes against 193, and patches the same offsets.
int PointRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strArg1,
                  const char* strArg2, const char* strArg3, const char* strArg4,
                  const char* strArg5, const char* strArg6, const char* strArg7,
                  const char* strArg8, const char* strArg9, const char* strArg10,
                  const char* strArg11, const char* strArg12, int nCryptFlag);
int PointRequest2A(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strArg1,
                   const char* strArg2, const char* strArg3, const char* strArg4,
                   const char* strArg5, const char* strArg6, const char* strArg7,
                   const char* strArg8, const char* strArg9, const char* strArg10,
                   const char* strArg11, const char* strArg12, int nCryptFlag);
// kCancelDebit covers 211 request and 229 reply bytes. The amount field is 10 characters at 105,
// two fewer than in the card record, so a sum such as 9999999999 + 1 can no longer be cancelled
// and gives -1.
int DebitRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strArg1,
                 const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5,
                 const char* strArg6, int nCryptFlag);
int DebitRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strArg1,
                  const char* strArg2, const char* strArg3, const char* strArg4,
                  const char* strArg5, const char* strArg6, int nCryptFlag);
// Counted in the Card family for cancellation, so the type becomes D2 and the offsets of the card
// record apply, although the parameters here are numbered and not named like those of AuthRequest.
int AuthTRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strArg1,
                 const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5,
                 const char* strArg6, const char* strArg7, const char* strArg8, int nCryptFlag);
int AuthTRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strArg1,
                  const char* strArg2, const char* strArg3, const char* strArg4,
                  const char* strArg5, const char* strArg6, const char* strArg7,
                  const char* strArg8, int nCryptFlag);
// The amounts come before strInsYn and strSwipe, whereas the card calls take strSwipe first. Its
// cancellation, type H2, leaves the amounts as sent and takes 9 bytes from reply offset 79 and 8
// from offset 17.
int CashBillRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                    const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                    const char* strSwipe, int nCryptFlag);
int CashBillRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                     const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                     const char* strSwipe, int nCryptFlag);
// The parameter list is the same as that of CashBillRequest, so the compiler cannot notice when
// one is called for the other.
int CashBillRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                     const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                     const char* strSwipe, int nCryptFlag);
int CashBillRequest2A(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                      const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                      const char* strSwipe, int nCryptFlag);
// Adds five texts before nCryptFlag. The matching cancellation, type H4, handles the data
// differently from H2: it adds service and VAT to the amount and copies nothing from the reply.
// Its record is 178 bytes against 173.
int CashBillRequest3(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                     const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                     const char* strSwipe, const char* strArg1, const char* strArg2,
                     const char* strArg3, const char* strArg4, const char* strArg5, int nCryptFlag);
int CashBillRequest3A(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                      const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                      const char* strSwipe, const char* strArg1, const char* strArg2,
                      const char* strArg3, const char* strArg4, const char* strArg5,
                      int nCryptFlag);
// Extends CashBillRequest by number, date and cancel code, which the caller has to supply; they
// stand between strSwipe and nCryptFlag.
int CashBillRequest4(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                     const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                     const char* strSwipe, const char* strAuNo, const char* strAuDate,
                     const char* strCancelCode, int nCryptFlag);
int CashBillRequest4A(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                      const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                      const char* strSwipe, const char* strAuNo, const char* strAuDate,
                      const char* strCancelCode, int nCryptFlag);
// Has neither a trade type nor an encryption switch: the second argument is already the terminal
// id. The check number is split over two parameters, head and tail.
int BillRequest(char* pReply, const char* strTermID, const char* strMchData, const char* strChkType,
                const char* strChkNoHead, const char* strChkNoTail, const char* strChkKind,
                const char* strChkAmt, const char* strIssueDate, const char* strChkExtra);
int BillRequestA(char* pReply, const char* strTermID, const char* strMchData,
                 const char* strChkType, const char* strChkNoHead, const char* strChkNoTail,
                 const char* strChkKind, const char* strChkAmt, const char* strIssueDate,
                 const char* strChkExtra);
// Takes no track data and no nCryptFlag, so the caller has no way to ask for encryption here.
int DongleLogRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strArg1, const char* strArg2,
                     const char* strArg3, const char* strArg4, const char* strArg5);
int DongleLogRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strArg1, const char* strArg2,
                      const char* strArg3, const char* strArg4, const char* strArg5);
// Like DongleLogRequest it has no nCryptFlag. The last three texts are all const char*, so their
// order is not checked by the compiler.
int DownLoadRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strDownCode, const char* strSerialNo,
                    const char* strBizNo);
int DownLoadRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strDownCode, const char* strSerialNo,
                     const char* strBizNo);
// Needs no amounts, only the terminal, the merchant data and the track; nCryptFlag is there
// because track data is sent.
int ChkCardBl(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
              const char* strTrackData, int nCryptFlag);
int ChkCardBlA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
               const char* strTrackData, int nCryptFlag);
// Track data comes after strArg1 and strArg2 here, not straight after the merchant data as in the
// approval calls.
int ChkTradeRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strArg1, const char* strArg2,
                    const char* strTrackData, const char* strArg3, const char* strArg4,
                    const char* strArg5, int nCryptFlag);
int ChkTradeRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strArg1, const char* strArg2,
                     const char* strTrackData, const char* strArg3, const char* strArg4,
                     const char* strArg5, int nCryptFlag);
// ChkTradeRequest with strArg6 added before nCryptFlag.
int ChkTradeRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strArg1, const char* strArg2,
                     const char* strTrackData, const char* strArg3, const char* strArg4,
                     const char* strArg5, const char* strArg6, int nCryptFlag);
int ChkTradeRequest2A(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strArg1, const char* strArg2,
                      const char* strTrackData, const char* strArg3, const char* strArg4,
                      const char* strArg5, const char* strArg6, int nCryptFlag);
// Drops strTrdType, so every later argument moves up by one place compared with ChkTradeRequest.
// It also ends its texts at strArg3.
int ChkTradeRequest3(char* pReply, const char* strTermID, const char* strMchData,
                     const char* strArg1, const char* strArg2, const char* strTrackData,
                     const char* strArg3, int nCryptFlag);
int ChkTradeRequest3A(char* pReply, const char* strTermID, const char* strMchData,
                      const char* strArg1, const char* strArg2, const char* strTrackData,
                      const char* strArg3, int nCryptFlag);
// nCryptFlag is not last here: five more parameters follow it, IsDongleUse among them as a second
// int. The cancellation, type G2, covers 200 request and 270 reply bytes and copies reply bytes
// 17-24 and 134-145 into the record.
int UniMemberShipRequest(char* pReply, const char* strTrdType, const char* strTermID,
                         const char* strMchData, const char* strTrackData, const char* strSwipe,
                         const char* strTradeAmt, const char* strAuNo, const char* strAuDate,
                         int nCryptFlag, const char* GoodCode, int IsDongleUse,
                         const char* DongleComType, const char* MobileType, const char* CardType);
// Takes the same parameters as UniMemberShipRequest. This pair differs by the suffix Go and has no
// A form.
int UniMemberShipRequestGo(char* pReply, const char* strTrdType, const char* strTermID,
                           const char* strMchData, const char* strTrackData, const char* strSwipe,
                           const char* strTradeAmt, const char* strAuNo, const char* strAuDate,
                           int nCryptFlag, const char* GoodCode, int IsDongleUse,
                           const char* DongleComType, const char* MobileType, const char* CardType);
// Nineteen numbered texts follow the merchant data, all of one type and with no nCryptFlag at the
// end. A left-out argument is caught by the prototype, but two swapped ones are not.
int TaxiRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strArg1, const char* strArg2,
                 const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6,
                 const char* strArg7, const char* strArg8, const char* strArg9,
                 const char* strArg10, const char* strArg11, const char* strArg12,
                 const char* strArg13, const char* strArg14, const char* strArg15,
                 const char* strArg16, const char* strArg17, const char* strArg18,
                 const char* strArg19);
int TaxiRequest2A(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strArg1, const char* strArg2,
                  const char* strArg3, const char* strArg4, const char* strArg5,
                  const char* strArg6, const char* strArg7, const char* strArg8,
                  const char* strArg9, const char* strArg10, const char* strArg11,
                  const char* strArg12, const char* strArg13, const char* strArg14,
                  const char* strArg15, const char* strArg16, const char* strArg17,
                  const char* strArg18, const char* strArg19);
// pDir is read only, as its const shows. pReply is the one buffer the call can fill.
int RoYalRuleRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strBizNo, const char* pDir);
int RoYalRuleRequestA(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strBizNo, const char* pDir);
// Adds pLastFile, a second buffer to be written besides pReply. No size is passed for it, so the
// caller has to provide enough room beforehand.
int RoYalRuleRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strBizNo, const char* pDir,
                      char* pLastFile);
int RoYalRuleRequest2A(char* pReply, const char* strTrdType, const char* strTermID,
                       const char* strMchData, const char* strBizNo, const char* pDir,
                       char* pLastFile);
// Host and port come with the call, unlike the approval calls, and the request is handed over
// whole and not field by field. No length goes with pRequest or pReply.
int TorviApproval(const char* strHost, int nPort, const char* pRequest, char* pReply, int nUnused);
int TorviApprovalA(const char* strHost, int nPort, const char* pRequest, char* pReply, int nUnused);
// TorviApproval without the trailing int. The two cannot share a function pointer type.
int TorviApprovalPLV(const char* strHost, int nPort, const char* pRequest, char* pReply);
int TorviApprovalPLVA(const char* strHost, int nPort, const char* pRequest, char* pReply);
// A setter apart from SetServer, for the QVX calls below, which take no address themselves.
int QVXSetServer(const char* strHost, int nPort);
int QVXSetServerA(const char* strHost, int nPort);
// The request comes first and pReply second, the reverse of the field-by-field calls, where pReply
// leads. The const on pRequest lets the compiler catch a swap when the request is a const buffer.
int QVXAuthRequest(const char* pRequest, char* pReply);
int QVXAuthRequestA(const char* pRequest, char* pReply);
// Same shape as QVXAuthRequest; the name alone chooses the kind of request.
int QVXBillRequest(const char* pRequest, char* pReply);
int QVXBillRequestA(const char* pRequest, char* pReply);
int QVXCashRequest(const char* pRequest, char* pReply);
int QVXCashRequestA(const char* pRequest, char* pReply);
// Keeps an int in its signature, so callers have to pass a value even though the parameter is
// named nUnused.
int SetSwShowMsg(int nUnused);
int SetSwShowMsgA(int nUnused);
// Neither the approval nor a reply buffer is a parameter. BuildCancelRequest needs the request as
// sent and the reply as received, so a cancellation cannot be described through this signature,
// and the host's answer to one cannot be returned through it either.
int AutoCancelRequest(int nUnused);
int AutoCancelRequestA(int nUnused);
int AuthAutoCancelRequest(int nUnused);
int AuthAutoCancelRequestA(int nUnused);
// The debit cancellation differs from the card one in its offsets: the approval date goes to 133
// and 12 bytes from reply offset 97 go to 141, and no mark is set.
int DebitAutoCancelRequest(int nUnused);
int DebitAutoCancelRequestA(int nUnused);
// The point cancellation sets its mark at 172 and leaves the amounts in the record untouched.
int PointAutoCancelRequest(int nUnused);
int PointAutoCancelRequestA(int nUnused);
int AutoCancelRequest2(int nUnused);
int AutoCancelRequest2A(int nUnused);
// The phone cancellation uses the card offsets and sets the mark at 307; only the type, J2, is its
// own.
int PhoneAutoCancelRequest(int nUnused);
int PhoneAutoCancelRequestA(int nUnused);

#ifdef __cplusplus
}
#endif

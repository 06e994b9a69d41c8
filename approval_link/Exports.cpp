// The exported names. Each export is a thin call into the link that serves it;
// the A-names are aliases of the plain names (at the end of the file).
#include <cstdlib>
#include <ctime>

#include "approval_link/Draskel.h"
#include "approval_link/FamilyFlows.h"
#include "approval_link/VanLink.h"
#include "approval_link/families/OtherFlows.h"
#include "approval_link/families/PartnerAdapters.h"

using draskel::DraskelApp;

namespace {

// Leading decimal digits of a port text; none gives 0.
int leadingNumber(const char* text) {
    // Where long has 64 bits, the running value cannot overflow: the check after each digit keeps
    // it at 0x7fffffff or less before the next multiplication by ten.
    long v = 0;
    // A null or empty text ends the loop before its first step, so the result is 0. Blanks and
    // signs are not skipped: " 80" and "-5" also give 0, while "8080abc" gives 8080 because
    // reading stops at the first non-digit.
    for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
        // For "5003" the value grows 5, 50, 500, 5003.
        v = v * 10 + (*p - '0');
        // Clamps to the largest 32-bit int, so the cast below never changes the value.
        // "9999999999" passes the limit at its tenth digit and returns 2147483647. This is the
        // range of int, not that of a port number: 70000 comes back as 70000.
        if (v > 0x7fffffff) return 0x7fffffff;
    }
    // The value lies between 0 and 0x7fffffff here, so the narrowing is exact.
    return static_cast<int>(v);
}

// The arguments of the cash-receipt exports.
draskel::flows::CashBillCall cashCall(const char* strTrdType, const char* strTermID,
                                      const char* strMchData, const char* strTrackData,
                                      const char* strTradeAmt, const char* strSvcAmt,
                                      const char* strTaxAmt, const char* strInsYn,
                                      const char* strSwipe, int nCryptFlag) {
    // Fills the part that all four cash-receipt exports share. extra, strAuNo, strAuDate and
    // strCancelCode are not touched here and keep what CashBillCall starts with; CashBillRequest3
    // sets the first, CashBillRequest4 the other three.
    draskel::flows::CashBillCall c;
    // The nine texts have the same type, so two swapped arguments at a call site would compile
    // without complaint. Keep the parameter order of cashCall and of the four exports in step.
    c.strTrdType = strTrdType;
    c.strTermID = strTermID;
    c.strMchData = strMchData;
    c.strTrackData = strTrackData;
    c.strTradeAmt = strTradeAmt;
    c.strSvcAmt = strSvcAmt;
    c.strTaxAmt = strTaxAmt;
    c.strInsYn = strInsYn;
    c.strSwipe = strSwipe;
    c.nCryptFlag = nCryptFlag;
    return c;
}

}  // namespace

extern "C" {

// Sets the host on the main link's socket, where it stays for later connections until it is set
// again. The result is the count from setServer, documented as the text length plus 1, so a caller
// must not read a non-zero value as an error.
int SetServer(const char* strHost, int nPort) {
    return DraskelApp::instance().mainLink().socket().setServer(strHost, nPort);
}

// Same effect as SetServer, with the port given as text. A null text or one that does not start
// with a digit becomes port 0, and the host is stored all the same.
int SetServer2(const char* strHost, const char* strPort) {
    return DraskelApp::instance().mainLink().socket().setServer(strHost, leadingNumber(strPort));
}

// The code is kept by the main link's message object, not by its socket, so SetServer and
// SetTimeout leave it alone.
int SetCompCode(const char* strCompCode) {
    return DraskelApp::instance().mainLink().message().SetCompCode(strCompCode);
}

// The socket starts with kDefaultTimeout, 15, and setTimeout replaces that without a range check,
// so zero and negative values are stored as given. The partner exports further down work through
// other link accessors, which this call does not go through.
int SetTimeout(int nTimeout) {
    DraskelApp::instance().mainLink().socket().setTimeout(nTimeout);
    // Echoes the argument, so the return value tells the caller nothing about success.
    return nTimeout;
}

// Replaces the socket's starting value of 200. Like SetTimeout, it stores any int unchecked and
// returns the argument itself.
int SetDelayTime(int nDelay) {
    DraskelApp::instance().mainLink().socket().setDelay(nDelay);
    return nDelay;
}

// The log belongs to the application object and not to a link, so this setting is not tied to the
// main link as the ones above are.
int SetLogFile(int nOn, const char* strPath) {
    return DraskelApp::instance().log().SetLogFile(nOn, strPath);
}

// Takes directory and file name separately, each with its own mode number, where SetLogFile takes
// one path. Both act on the same log object, so a call to one works on the state the other has
// left.
int SetLogFile2(const char* strDir, int nDirMode, const char* strName, int nNameMode) {
    return DraskelApp::instance().log().SetLogFile2(strDir, nDirMode, strName, nNameMode);
}

int CloseLogFile2(void) {
    return DraskelApp::instance().log().CloseLogFile2();
}

// No size is passed for pReply, so the caller must supply a buffer with room for the longest reply
// this flow can write. The same holds for the other request exports. AuthRequest, AuthRequest2 and
// PhoneRequest take these thirteen arguments in this order and differ in the flow they call.
int AuthRequestN(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 int nCryptFlag) {
    return draskel::flows::AuthRequestN(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                        strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                        strAuNo, strAuDate, nCryptFlag);
}

// Inside the body the qualified name matters: a bare AuthRequest would find this export itself and
// recurse without end. The same goes for the other exports that share a name with their flow.
int AuthRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
                const char* strTrackData, const char* strSwipe, const char* strMonth,
                const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
                const char* strAuNo, const char* strAuDate, int nCryptFlag) {
    return draskel::flows::AuthRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                       strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                       strAuNo, strAuDate, nCryptFlag);
}

// Has the same parameter list as AuthRequest, so calling one in place of the other compiles and
// links; the name alone picks the flow.
int AuthRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 int nCryptFlag) {
    return draskel::flows::AuthRequest2(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                        strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                        strAuNo, strAuDate, nCryptFlag);
}

// Adds strArg1 to the AuthRequest list, placed between strAuDate and nCryptFlag. The flag stays
// last, as in most of the card exports.
int AuthQZTRequest(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strSwipe,
                   const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                   const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                   const char* strArg1, int nCryptFlag) {
    return draskel::flows::AuthQZTRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                          strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                          strAuNo, strAuDate, strArg1, nCryptFlag);
}

// pPass stands between strArg2 and strArg3, so the numbers in the names do not follow the
// positions: strArg3 is the sixteenth argument, not the fifteenth. The signature is passed as
// three values, flag, length and data, and the length is a text, not an int.
int AuthRequest3(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 const char* strArg1, const char* strArg2, const char* pPass, const char* strArg3,
                 const char* strArg4, const char* strArg5, const char* strSignFlag,
                 const char* strSignLen, const char* pSignData, int nCryptFlag) {
    return draskel::flows::AuthRequest3(
        pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt,
        strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, strArg2, pPass, strArg3, strArg4,
        strArg5, strSignFlag, strSignLen, pSignData, nCryptFlag);
}

// Here strPadData sits between the signature flag and its length, while AuthRequest3 has the
// length directly after the flag. Arguments copied from one call to the other would therefore slip
// by one place with no type error.
int AuthDescRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* strSwipe,
                    const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                    const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                    const char* strSignFlag, const char* strPadData, const char* strSignLen,
                    const char* pSignData, int nCryptFlag) {
    return draskel::flows::AuthDescRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                           strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                           strAuNo, strAuDate, strSignFlag, strPadData, strSignLen,
                                           pSignData, nCryptFlag);
}

// Uses the plain thirteen-argument form, with no extra field for the phone case.
int PhoneRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 int nCryptFlag) {
    return draskel::flows::PhoneRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                        strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                        strAuNo, strAuDate, nCryptFlag);
}

int CAVVRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
                const char* strTrackData, const char* strSwipe, const char* strMonth,
                const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
                const char* strAuNo, const char* strAuDate, const char* strArg1,
                const char* strArg2, int nCryptFlag) {
    (void)strArg1;
    (void)strArg2;  // accepted, not placed
    // The flow gets the same thirteen values as AuthRequest passes on. Whatever the caller gives
    // for strArg1 and strArg2, null included, changes nothing. The two must stay in the parameter
    // list all the same, because existing callers push nCryptFlag after them and would have it
    // misread if they were removed.
    return draskel::flows::CAVVRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                       strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                       strAuNo, strAuDate, nCryptFlag);
}

// The parameter list equals that of AuthQZTRequest, one extra text before the flag, but it leads
// to a different flow.
int PayBackRequest(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strSwipe,
                   const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                   const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                   const char* strArg1, int nCryptFlag) {
    return draskel::flows::PayBackRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                          strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                          strAuNo, strAuDate, strArg1, nCryptFlag);
}

// Three extra texts follow strAuDate here, against one in PayBackRequest and two in SwitchRequest.
int QZCertAuthRequest(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strTrackData, const char* strSwipe,
                      const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                      const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                      const char* strArg1, const char* strArg2, const char* strArg3,
                      int nCryptFlag) {
    return draskel::flows::QZCertAuthRequest(
        pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt,
        strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, strArg2, strArg3, nCryptFlag);
}

// The one extra value is pPass, handed on as a pointer with no length beside it.
int CUPRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
               const char* strTrackData, const char* strSwipe, const char* strMonth,
               const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
               const char* strAuNo, const char* strAuDate, const char* pPass, int nCryptFlag) {
    return draskel::flows::CUPRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                      strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                      strAuNo, strAuDate, pPass, nCryptFlag);
}

// The signature group is set in the middle of the strRoyal values: strRoyalNo comes before it, and
// strRoyalFlag, strRoyalKind and strRoyalData come after it. The group has the order of
// AuthDescRequest, with strPadData ahead of strSignLen.
int RoYalAuthRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strSwipe,
                     const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                     const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                     const char* strRoyalNo, const char* strSignFlag, const char* strPadData,
                     const char* strSignLen, const char* pSignData, const char* strRoyalFlag,
                     const char* strRoyalKind, const char* strRoyalData, int nCryptFlag) {
    return draskel::flows::RoYalAuthRequest(
        pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt,
        strSvcAmt, strTaxAmt, strAuNo, strAuDate, strRoyalNo, strSignFlag, strPadData, strSignLen,
        pSignData, strRoyalFlag, strRoyalKind, strRoyalData, nCryptFlag);
}

// Unlike CAVVRequest, which has the same parameter list, this export does pass strArg1 and strArg2
// on to its flow.
int SwitchRequest(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  const char* strArg1, const char* strArg2, int nCryptFlag) {
    return draskel::flows::SwitchRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                         strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt,
                                         strAuNo, strAuDate, strArg1, strArg2, nCryptFlag);
}

int PointRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strArg1,
                 const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5,
                 const char* strArg6, const char* strArg7, int nCryptFlag) {
    // The array turns the numbered arguments into positions, strArg1 at index 0 and strArg7 at
    // index 6. It lives on this stack frame, so the flow has to finish with it before it returns.
    const char* args[7] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7};
    // The false selects the seven-value form. No count is passed with the array, so the flag and
    // the array size must be changed together.
    return draskel::flows::PointRequest(pReply, false, strTrdType, strTermID, strMchData,
                                        strTrackData, args, nCryptFlag);
}

int PointRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strArg1,
                  const char* strArg2, const char* strArg3, const char* strArg4,
                  const char* strArg5, const char* strArg6, const char* strArg7,
                  const char* strArg8, const char* strArg9, const char* strArg10,
                  const char* strArg11, const char* strArg12, int nCryptFlag) {
    // Indexes 0 to 6 hold the same arguments as in PointRequest; the five added ones, strArg8 to
    // strArg12, take indexes 7 to 11.
    const char* args[12] = {strArg1, strArg2, strArg3, strArg4,  strArg5,  strArg6,
                            strArg7, strArg8, strArg9, strArg10, strArg11, strArg12};
    // The true announces twelve values to the flow that PointRequest also uses. Passing true with
    // the shorter array would let the flow read past its end.
    return draskel::flows::PointRequest(pReply, true, strTrdType, strTermID, strMchData,
                                        strTrackData, args, nCryptFlag);
}

int DebitRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strArg1,
                 const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5,
                 const char* strArg6, int nCryptFlag) {
    // Six values at indexes 0 to 5. DebitRequest has one form, so no flag goes with them.
    const char* args[6] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6};
    return draskel::flows::DebitRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                        args, nCryptFlag);
}

int AuthTRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strArg1,
                 const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5,
                 const char* strArg6, const char* strArg7, const char* strArg8, int nCryptFlag) {
    // Eight values at indexes 0 to 7; strArg8 is the last one before nCryptFlag in the parameter
    // list.
    const char* args[8] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7, strArg8};
    return draskel::flows::AuthTRequest(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                        args, nCryptFlag);
}

int CashBillRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                    const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                    const char* strSwipe, int nCryptFlag) {
    // All four cash-receipt exports end in this one flow, and the leading number, 1 to 4, says
    // which of them was called. Form 1 adds nothing to the values that cashCall sets.
    return draskel::flows::CashBillRequest(
        1, pReply,
        cashCall(strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt,
                 strInsYn, strSwipe, nCryptFlag));
}

int CashBillRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                     const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                     const char* strSwipe, int nCryptFlag) {
    // Differs from CashBillRequest in the form number alone; the ten values are gathered in the
    // same way.
    return draskel::flows::CashBillRequest(
        2, pReply,
        cashCall(strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt,
                 strInsYn, strSwipe, nCryptFlag));
}

int CashBillRequest3(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                     const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                     const char* strSwipe, const char* strArg1, const char* strArg2,
                     const char* strArg3, const char* strArg4, const char* strArg5,
                     int nCryptFlag) {
    // Declared before the call record that will refer to it, and in the same scope, so it exists
    // for as long as the flow runs.
    const char* extra[5] = {strArg1, strArg2, strArg3, strArg4, strArg5};
    draskel::flows::CashBillCall c =
        cashCall(strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt,
                 strInsYn, strSwipe, nCryptFlag);
    // Has to be set before the flow is called, since cashCall does not know these five values. The
    // record must not be used after this function returns, because the array goes with it.
    c.extra = extra;
    return draskel::flows::CashBillRequest(3, pReply, c);
}

int CashBillRequest4(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strTradeAmt,
                     const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn,
                     const char* strSwipe, const char* strAuNo, const char* strAuDate,
                     const char* strCancelCode, int nCryptFlag) {
    // cashCall supplies the common ten values first; the three that belong to a cancellation are
    // added below.
    draskel::flows::CashBillCall c =
        cashCall(strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt,
                 strInsYn, strSwipe, nCryptFlag);
    // These three fields are filled for form 4 alone. The other forms leave them as cashCall
    // returned them.
    c.strAuNo = strAuNo;
    c.strAuDate = strAuDate;
    c.strCancelCode = strCancelCode;
    return draskel::flows::CashBillRequest(4, pReply, c);
}

// Has neither strTrdType nor nCryptFlag, so strTermID is already the second argument. A call
// modelled on the card exports would be one place off.
int BillRequest(char* pReply, const char* strTermID, const char* strMchData, const char* strChkType,
                const char* strChkNoHead, const char* strChkNoTail, const char* strChkKind,
                const char* strChkAmt, const char* strIssueDate, const char* strChkExtra) {
    return draskel::flows::BillRequest(pReply, strTermID, strMchData, strChkType, strChkNoHead,
                                       strChkNoTail, strChkKind, strChkAmt, strIssueDate,
                                       strChkExtra);
}

int DongleLogRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strArg1, const char* strArg2,
                     const char* strArg3, const char* strArg4, const char* strArg5) {
    // Five values at indexes 0 to 4, without a crypt flag in the call.
    const char* args[5] = {strArg1, strArg2, strArg3, strArg4, strArg5};
    return draskel::flows::DongleLogRequest(pReply, strTrdType, strTermID, strMchData, args);
}

// Passes its three specific texts one by one instead of in an array, and takes no crypt flag.
int DownLoadRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strDownCode, const char* strSerialNo,
                    const char* strBizNo) {
    return draskel::flows::DownLoadRequest(pReply, strTrdType, strTermID, strMchData, strDownCode,
                                           strSerialNo, strBizNo);
}

// Needs no amounts, dates or swipe text: the track data and the crypt flag are all it adds to the
// three leading texts.
int ChkCardBl(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
              const char* strTrackData, int nCryptFlag) {
    return draskel::flows::ChkCardBl(pReply, strTrdType, strTermID, strMchData, strTrackData,
                                     nCryptFlag);
}

int ChkTradeRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strArg1, const char* strArg2,
                    const char* strTrackData, const char* strArg3, const char* strArg4,
                    const char* strArg5, int nCryptFlag) {
    // strTrackData lies between strArg2 and strArg3 in the parameter list but is kept out of the
    // array, so the numbering has no gap: strArg3, the eighth argument, goes to index 2.
    const char* args[5] = {strArg1, strArg2, strArg3, strArg4, strArg5};
    // The false stands for five values, as the true in ChkTradeRequest2 stands for six.
    return draskel::flows::ChkTradeRequest(pReply, false, strTrdType, strTermID, strMchData,
                                           strTrackData, args, nCryptFlag);
}

int ChkTradeRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strArg1, const char* strArg2,
                     const char* strTrackData, const char* strArg3, const char* strArg4,
                     const char* strArg5, const char* strArg6, int nCryptFlag) {
    // The first five places match ChkTradeRequest, and the added strArg6 takes index 5. The larger
    // array and the true below belong together.
    const char* args[6] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6};
    return draskel::flows::ChkTradeRequest(pReply, true, strTrdType, strTermID, strMchData,
                                           strTrackData, args, nCryptFlag);
}

// Calls a flow of its own and not the shared ChkTradeRequest. It takes no strTrdType, and its
// three numbered texts are passed singly, with strTrackData between the second and third as in the
// other two.
int ChkTradeRequest3(char* pReply, const char* strTermID, const char* strMchData,
                     const char* strArg1, const char* strArg2, const char* strTrackData,
                     const char* strArg3, int nCryptFlag) {
    return draskel::flows::ChkTradeRequest3(pReply, strTermID, strMchData, strArg1, strArg2,
                                            strTrackData, strArg3, nCryptFlag);
}

// nCryptFlag is not last here: five more arguments follow it, among them the int IsDongleUse. Two
// ints in one list make it easy to mix them up, since the compiler accepts either in both places.
int UniMemberShipRequest(char* pReply, const char* strTrdType, const char* strTermID,
                         const char* strMchData, const char* strTrackData, const char* strSwipe,
                         const char* strTradeAmt, const char* strAuNo, const char* strAuDate,
                         int nCryptFlag, const char* GoodCode, int IsDongleUse,
                         const char* DongleComType, const char* MobileType, const char* CardType) {
    return draskel::flows::UniMemberShipRequest(
        pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strTradeAmt, strAuNo,
        strAuDate, nCryptFlag, GoodCode, IsDongleUse, DongleComType, MobileType, CardType);
}

int TaxiRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strArg1, const char* strArg2,
                 const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6,
                 const char* strArg7, const char* strArg8, const char* strArg9,
                 const char* strArg10, const char* strArg11, const char* strArg12,
                 const char* strArg13, const char* strArg14, const char* strArg15,
                 const char* strArg16, const char* strArg17, const char* strArg18,
                 const char* strArg19) {
    // The nineteen values take indexes 0 to 18, so strArg19 is args[18]. There is no count and no
    // crypt flag in the call, which means this array and the flow must agree on nineteen.
    const char* args[19] = {strArg1,  strArg2,  strArg3,  strArg4,  strArg5,  strArg6,  strArg7,
                            strArg8,  strArg9,  strArg10, strArg11, strArg12, strArg13, strArg14,
                            strArg15, strArg16, strArg17, strArg18, strArg19};
    return draskel::flows::TaxiRequest2(pReply, strTrdType, strTermID, strMchData, args);
}

// Takes pDir as an input next to the usual reply buffer; the longer form below adds a second
// buffer.
int RoYalRuleRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strBizNo, const char* pDir) {
    return draskel::flows::RoYalRuleRequest(pReply, strTrdType, strTermID, strMchData, strBizNo,
                                            pDir);
}

// pLastFile is not const, so it is a second buffer the flow can write to besides pReply. No size
// is given for it either, and the caller has to provide the room.
int RoYalRuleRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strBizNo, const char* pDir,
                      char* pLastFile) {
    return draskel::flows::RoYalRuleRequest2(pReply, strTrdType, strTermID, strMchData, strBizNo,
                                             pDir, pLastFile);
}

int TorviApproval(const char* strHost, int nPort, const char* pRequest, char* pReply, int nUnused) {
    (void)nUnused;
    // A reference, not a copy: the host set on the next line has to reach the very link that the
    // adapter then uses.
    draskel::VanLink& link = DraskelApp::instance().isoPartnerLink();
    // Must come before the flow runs, because the socket connects to whatever host and port it
    // holds at that moment. The values stay on this link after the call, but each call sets them
    // again. The count that setServer returns is dropped, so the caller sees the result of the
    // approval alone.
    link.socket().setServer(strHost, nPort);
    // The adapter is a local built around the link for this one call; what lasts between calls is
    // held by the link.
    draskel::fam::LinkPartnerFlows flows(link);
    // The current time is read here and handed in as an argument. TorviApprovalPLV has no such
    // argument.
    return draskel::fam::TorviIsoApproval(flows, pRequest, pReply, std::time(nullptr));
}

int TorviApprovalPLV(const char* strHost, int nPort, const char* pRequest, char* pReply) {
    // Works on a different link accessor from TorviApproval, so a host given to one export is not
    // written through the other's link.
    draskel::VanLink& link = DraskelApp::instance().fixedPartnerLink();
    link.socket().setServer(strHost, nPort);
    draskel::fam::LinkPartnerFlows flows(link);
    // Host and port are set two lines earlier for the same reason as in TorviApproval: the flow
    // has no parameter for them.
    return draskel::fam::TorviPlvApproval(flows, pRequest, pReply);
}

// The three QVX requests below take no host, so this has to be called before the first of them.
// SetServer does not serve here, as it writes to the main link.
int QVXSetServer(const char* strHost, int nPort) {
    return DraskelApp::instance().fsPartnerLink().socket().setServer(strHost, nPort);
}

// Uses the host that QVXSetServer left on the link. Of the three QVX requests, this is the one
// that also passes the current time to its flow.
int QVXAuthRequest(const char* pRequest, char* pReply) {
    draskel::fam::LinkPartnerFlows flows(DraskelApp::instance().fsPartnerLink());
    return draskel::fam::QvxAuthRequest(flows, pRequest, pReply, std::time(nullptr));
}

// Builds a fresh adapter on the same link as QVXAuthRequest, so one QVXSetServer call covers both.
int QVXBillRequest(const char* pRequest, char* pReply) {
    draskel::fam::LinkPartnerFlows flows(DraskelApp::instance().fsPartnerLink());
    return draskel::fam::QvxBillRequest(flows, pRequest, pReply);
}

// Same path as QVXBillRequest with another flow at its end, and also without a time argument.
int QVXCashRequest(const char* pRequest, char* pReply) {
    draskel::fam::LinkPartnerFlows flows(DraskelApp::instance().fsPartnerLink());
    return draskel::fam::QvxCashRequest(flows, pRequest, pReply);
}

// The automatic-cancel and show-message names all share this entry point,
// which does nothing: cancellation runs only inside the request flows.
int SetSwShowMsg(int) {
    // The argument has no name because it is never read. A caller of any name that shares this
    // code gets -1 each time, whatever it passes.
    return -1;
}

}  // extern "C"

// Names that are another export under a second name: the linker gives them
// the same code, so they behave exactly as the name they stand for.
#define DRASKEL_SAME_AS(name, target) \
    extern "C" decltype(target) name __attribute__((alias(#target)));
// Joins an A to the name, so DRASKEL_A_NAME(SetServer) declares SetServerA as an alias of
// SetServer. decltype copies the exact signature, so the two cannot drift apart. The alias
// attribute, a GCC and Clang extension, needs its target defined in this same source file under an
// unmangled name, which is why the exports are extern "C".
#define DRASKEL_A_NAME(name) DRASKEL_SAME_AS(name##A, name)

// A new export needs its own line here to get an A-name; nothing adds it automatically.
// UniMemberShipRequest is not in this list: its second name ends in Go and is declared separately
// below. The macro supplies the closing semicolon, so the lines have none.
DRASKEL_A_NAME(SetServer)
DRASKEL_A_NAME(SetServer2)
DRASKEL_A_NAME(SetCompCode)
DRASKEL_A_NAME(SetTimeout)
DRASKEL_A_NAME(SetDelayTime)
DRASKEL_A_NAME(SetLogFile)
DRASKEL_A_NAME(SetLogFile2)
DRASKEL_A_NAME(CloseLogFile2)
DRASKEL_A_NAME(AuthRequestN)
DRASKEL_A_NAME(AuthRequest)
DRASKEL_A_NAME(AuthRequest2)
DRASKEL_A_NAME(AuthQZTRequest)
DRASKEL_A_NAME(AuthRequest3)
DRASKEL_A_NAME(AuthDescRequest)
DRASKEL_A_NAME(PhoneRequest)
DRASKEL_A_NAME(CAVVRequest)
DRASKEL_A_NAME(PayBackRequest)
DRASKEL_A_NAME(QZCertAuthRequest)
DRASKEL_A_NAME(CUPRequest)
DRASKEL_A_NAME(RoYalAuthRequest)
DRASKEL_A_NAME(SwitchRequest)
DRASKEL_A_NAME(PointRequest)
DRASKEL_A_NAME(PointRequest2)
DRASKEL_A_NAME(DebitRequest)
DRASKEL_A_NAME(AuthTRequest)
DRASKEL_A_NAME(CashBillRequest)
DRASKEL_A_NAME(CashBillRequest2)
DRASKEL_A_NAME(CashBillRequest3)
DRASKEL_A_NAME(CashBillRequest4)
DRASKEL_A_NAME(BillRequest)
DRASKEL_A_NAME(DongleLogRequest)
DRASKEL_A_NAME(DownLoadRequest)
DRASKEL_A_NAME(ChkCardBl)
DRASKEL_A_NAME(ChkTradeRequest)
DRASKEL_A_NAME(ChkTradeRequest2)
DRASKEL_A_NAME(ChkTradeRequest3)
DRASKEL_A_NAME(TaxiRequest2)
DRASKEL_A_NAME(RoYalRuleRequest)
DRASKEL_A_NAME(RoYalRuleRequest2)
DRASKEL_A_NAME(TorviApproval)
DRASKEL_A_NAME(TorviApprovalPLV)
DRASKEL_A_NAME(QVXSetServer)
DRASKEL_A_NAME(QVXAuthRequest)
DRASKEL_A_NAME(QVXBillRequest)
DRASKEL_A_NAME(QVXCashRequest)

DRASKEL_SAME_AS(UniMemberShipRequestGo, UniMemberShipRequest)

DRASKEL_SAME_AS(SetSwShowMsgA, SetSwShowMsg)
DRASKEL_SAME_AS(AutoCancelRequest, SetSwShowMsg)
DRASKEL_SAME_AS(AutoCancelRequestA, SetSwShowMsg)
DRASKEL_SAME_AS(AuthAutoCancelRequest, SetSwShowMsg)
DRASKEL_SAME_AS(AuthAutoCancelRequestA, SetSwShowMsg)
DRASKEL_SAME_AS(DebitAutoCancelRequest, SetSwShowMsg)
DRASKEL_SAME_AS(DebitAutoCancelRequestA, SetSwShowMsg)
DRASKEL_SAME_AS(PointAutoCancelRequest, SetSwShowMsg)
DRASKEL_SAME_AS(PointAutoCancelRequestA, SetSwShowMsg)
DRASKEL_SAME_AS(AutoCancelRequest2, SetSwShowMsg)
DRASKEL_SAME_AS(AutoCancelRequest2A, SetSwShowMsg)
DRASKEL_SAME_AS(PhoneAutoCancelRequest, SetSwShowMsg)
DRASKEL_SAME_AS(PhoneAutoCancelRequestA, SetSwShowMsg)

// The exported names. Each export is a thin call into the link that serves it;
// the A-names behave exactly as the plain names.
#include "approval_link/Draskel.h"
#include "approval_link/FamilyFlows.h"
#include "approval_link/VanLink.h"
#include "approval_link/families/OtherFlows.h"
#include "approval_link/families/PartnerAdapters.h"

#include <cstdlib>
#include <ctime>

using draskel::DraskelApp;

namespace {

// Leading decimal digits of a port text; none gives 0.
int leadingNumber(const char* text)
{
    long v = 0;
    for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 0x7fffffff)
            return 0x7fffffff;
    }
    return static_cast<int>(v);
}

// The arguments of the cash-receipt exports.
draskel::flows::CashBillCall cashCall(const char* strTrdType, const char* strTermID, const char* strMchData,
                                      const char* strTrackData, const char* strTradeAmt, const char* strSvcAmt,
                                      const char* strTaxAmt, const char* strInsYn, const char* strSwipe, int nCryptFlag)
{
    draskel::flows::CashBillCall c;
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

int SetServer(const char* strHost, int nPort)
{
    return DraskelApp::instance().mainLink().socket().setServer(strHost, nPort);
}

int SetServerA(const char* strHost, int nPort)
{
    return SetServer(strHost, nPort);
}

int SetServer2(const char* strHost, const char* strPort)
{
    return DraskelApp::instance().mainLink().socket().setServer(strHost, leadingNumber(strPort));
}

int SetServer2A(const char* strHost, const char* strPort)
{
    return SetServer2(strHost, strPort);
}

int SetCompCode(const char* strCompCode)
{
    return DraskelApp::instance().mainLink().message().SetCompCode(strCompCode);
}

int SetCompCodeA(const char* strCompCode)
{
    return SetCompCode(strCompCode);
}

int SetTimeout(int nTimeout)
{
    DraskelApp::instance().mainLink().socket().setTimeout(nTimeout);
    return nTimeout;
}

int SetTimeoutA(int nTimeout)
{
    return SetTimeout(nTimeout);
}

int SetDelayTime(int nDelay)
{
    DraskelApp::instance().mainLink().socket().setDelay(nDelay);
    return nDelay;
}

int SetDelayTimeA(int nDelay)
{
    return SetDelayTime(nDelay);
}

int SetLogFile(int nOn, const char* strPath)
{
    return DraskelApp::instance().log().SetLogFile(nOn, strPath);
}

int SetLogFileA(int nOn, const char* strPath)
{
    return SetLogFile(nOn, strPath);
}

int SetLogFile2(const char* strDir, int nDirMode, const char* strName, int nNameMode)
{
    return DraskelApp::instance().log().SetLogFile2(strDir, nDirMode, strName, nNameMode);
}

int SetLogFile2A(const char* strDir, int nDirMode, const char* strName, int nNameMode)
{
    return SetLogFile2(strDir, nDirMode, strName, nNameMode);
}

int CloseLogFile2(void)
{
    return DraskelApp::instance().log().CloseLogFile2();
}

int CloseLogFile2A(void)
{
    return CloseLogFile2();
}

int AuthRequestN(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag)
{
    return draskel::flows::AuthRequestN(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
}

int AuthRequestNA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag)
{
    return AuthRequestN(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
}

int AuthRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag)
{
    return draskel::flows::AuthRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
}

int AuthRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag)
{
    return AuthRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
}

int AuthRequest2(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag)
{
    return draskel::flows::AuthRequest2(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
}

int AuthRequest2A(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag)
{
    return AuthRequest2(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
}

int AuthQZTRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, int nCryptFlag)
{
    return draskel::flows::AuthQZTRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, nCryptFlag);
}

int AuthQZTRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, int nCryptFlag)
{
    return AuthQZTRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, nCryptFlag);
}

int AuthRequest3(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, const char* strArg2, const char* pPass, const char* strArg3, const char* strArg4, const char* strArg5, const char* strSignFlag, const char* strSignLen, const char* pSignData, int nCryptFlag)
{
    return draskel::flows::AuthRequest3(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, strArg2, pPass, strArg3, strArg4, strArg5, strSignFlag, strSignLen, pSignData, nCryptFlag);
}

int AuthRequest3A(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, const char* strArg2, const char* pPass, const char* strArg3, const char* strArg4, const char* strArg5, const char* strSignFlag, const char* strSignLen, const char* pSignData, int nCryptFlag)
{
    return AuthRequest3(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, strArg2, pPass, strArg3, strArg4, strArg5, strSignFlag, strSignLen, pSignData, nCryptFlag);
}

int AuthDescRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strSignFlag, const char* strPadData, const char* strSignLen, const char* pSignData, int nCryptFlag)
{
    return draskel::flows::AuthDescRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strSignFlag, strPadData, strSignLen, pSignData, nCryptFlag);
}

int AuthDescRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strSignFlag, const char* strPadData, const char* strSignLen, const char* pSignData, int nCryptFlag)
{
    return AuthDescRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strSignFlag, strPadData, strSignLen, pSignData, nCryptFlag);
}

int PhoneRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag)
{
    return draskel::flows::PhoneRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
}

int PhoneRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag)
{
    return PhoneRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
}

int CAVVRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, const char* strArg2, int nCryptFlag)
{
    (void)strArg1;
    (void)strArg2;  // accepted, not placed
    return draskel::flows::CAVVRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
}

int CAVVRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, const char* strArg2, int nCryptFlag)
{
    return CAVVRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, strArg2, nCryptFlag);
}

int PayBackRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, int nCryptFlag)
{
    return draskel::flows::PayBackRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, nCryptFlag);
}

int PayBackRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, int nCryptFlag)
{
    return PayBackRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, nCryptFlag);
}

int QZCertAuthRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, const char* strArg2, const char* strArg3, int nCryptFlag)
{
    return draskel::flows::QZCertAuthRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, strArg2, strArg3, nCryptFlag);
}

int QZCertAuthRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, const char* strArg2, const char* strArg3, int nCryptFlag)
{
    return QZCertAuthRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, strArg2, strArg3, nCryptFlag);
}

int CUPRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* pPass, int nCryptFlag)
{
    return draskel::flows::CUPRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, pPass, nCryptFlag);
}

int CUPRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* pPass, int nCryptFlag)
{
    return CUPRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, pPass, nCryptFlag);
}

int RoYalAuthRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strRoyalNo, const char* strSignFlag, const char* strPadData, const char* strSignLen, const char* pSignData, const char* strRoyalFlag, const char* strRoyalKind, const char* strRoyalData, int nCryptFlag)
{
    return draskel::flows::RoYalAuthRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strRoyalNo, strSignFlag, strPadData, strSignLen, pSignData, strRoyalFlag, strRoyalKind, strRoyalData, nCryptFlag);
}

int RoYalAuthRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strRoyalNo, const char* strSignFlag, const char* strPadData, const char* strSignLen, const char* pSignData, const char* strRoyalFlag, const char* strRoyalKind, const char* strRoyalData, int nCryptFlag)
{
    return RoYalAuthRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strRoyalNo, strSignFlag, strPadData, strSignLen, pSignData, strRoyalFlag, strRoyalKind, strRoyalData, nCryptFlag);
}

int SwitchRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, const char* strArg2, int nCryptFlag)
{
    return draskel::flows::SwitchRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, strArg2, nCryptFlag);
}

int SwitchRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strMonth, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strAuNo, const char* strAuDate, const char* strArg1, const char* strArg2, int nCryptFlag)
{
    return SwitchRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, strArg1, strArg2, nCryptFlag);
}

int PointRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, const char* strArg7, int nCryptFlag)
{
    const char* args[7] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7};
    return draskel::flows::PointRequest(pReply, false, strTrdType, strTermID, strMchData, strTrackData, args, nCryptFlag);
}

int PointRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, const char* strArg7, int nCryptFlag)
{
    return PointRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7, nCryptFlag);
}

int PointRequest2(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, const char* strArg7, const char* strArg8, const char* strArg9, const char* strArg10, const char* strArg11, const char* strArg12, int nCryptFlag)
{
    const char* args[12] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7, strArg8, strArg9, strArg10, strArg11, strArg12};
    return draskel::flows::PointRequest(pReply, true, strTrdType, strTermID, strMchData, strTrackData, args, nCryptFlag);
}

int PointRequest2A(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, const char* strArg7, const char* strArg8, const char* strArg9, const char* strArg10, const char* strArg11, const char* strArg12, int nCryptFlag)
{
    return PointRequest2(pReply, strTrdType, strTermID, strMchData, strTrackData, strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7, strArg8, strArg9, strArg10, strArg11, strArg12, nCryptFlag);
}

int DebitRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, int nCryptFlag)
{
    const char* args[6] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6};
    return draskel::flows::DebitRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, args, nCryptFlag);
}

int DebitRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, int nCryptFlag)
{
    return DebitRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, nCryptFlag);
}

int AuthTRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, const char* strArg7, const char* strArg8, int nCryptFlag)
{
    const char* args[8] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7, strArg8};
    return draskel::flows::AuthTRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, args, nCryptFlag);
}

int AuthTRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, const char* strArg7, const char* strArg8, int nCryptFlag)
{
    return AuthTRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7, strArg8, nCryptFlag);
}

int CashBillRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn, const char* strSwipe, int nCryptFlag)
{
    return draskel::flows::CashBillRequest(1, pReply, cashCall(strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt, strInsYn, strSwipe, nCryptFlag));
}

int CashBillRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn, const char* strSwipe, int nCryptFlag)
{
    return CashBillRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt, strInsYn, strSwipe, nCryptFlag);
}

int CashBillRequest2(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn, const char* strSwipe, int nCryptFlag)
{
    return draskel::flows::CashBillRequest(2, pReply, cashCall(strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt, strInsYn, strSwipe, nCryptFlag));
}

int CashBillRequest2A(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn, const char* strSwipe, int nCryptFlag)
{
    return CashBillRequest2(pReply, strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt, strInsYn, strSwipe, nCryptFlag);
}

int CashBillRequest3(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn, const char* strSwipe, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, int nCryptFlag)
{
    const char* extra[5] = {strArg1, strArg2, strArg3, strArg4, strArg5};
    draskel::flows::CashBillCall c = cashCall(strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt, strInsYn, strSwipe, nCryptFlag);
    c.extra = extra;
    return draskel::flows::CashBillRequest(3, pReply, c);
}

int CashBillRequest3A(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn, const char* strSwipe, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, int nCryptFlag)
{
    return CashBillRequest3(pReply, strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt, strInsYn, strSwipe, strArg1, strArg2, strArg3, strArg4, strArg5, nCryptFlag);
}

int CashBillRequest4(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn, const char* strSwipe, const char* strAuNo, const char* strAuDate, const char* strCancelCode, int nCryptFlag)
{
    draskel::flows::CashBillCall c = cashCall(strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt, strInsYn, strSwipe, nCryptFlag);
    c.strAuNo = strAuNo;
    c.strAuDate = strAuDate;
    c.strCancelCode = strCancelCode;
    return draskel::flows::CashBillRequest(4, pReply, c);
}

int CashBillRequest4A(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt, const char* strInsYn, const char* strSwipe, const char* strAuNo, const char* strAuDate, const char* strCancelCode, int nCryptFlag)
{
    return CashBillRequest4(pReply, strTrdType, strTermID, strMchData, strTrackData, strTradeAmt, strSvcAmt, strTaxAmt, strInsYn, strSwipe, strAuNo, strAuDate, strCancelCode, nCryptFlag);
}

int BillRequest(char* pReply, const char* strTermID, const char* strMchData, const char* strChkType, const char* strChkNoHead, const char* strChkNoTail, const char* strChkKind, const char* strChkAmt, const char* strIssueDate, const char* strChkExtra)
{
    return draskel::flows::BillRequest(pReply, strTermID, strMchData, strChkType, strChkNoHead, strChkNoTail, strChkKind, strChkAmt, strIssueDate, strChkExtra);
}

int BillRequestA(char* pReply, const char* strTermID, const char* strMchData, const char* strChkType, const char* strChkNoHead, const char* strChkNoTail, const char* strChkKind, const char* strChkAmt, const char* strIssueDate, const char* strChkExtra)
{
    return BillRequest(pReply, strTermID, strMchData, strChkType, strChkNoHead, strChkNoTail, strChkKind, strChkAmt, strIssueDate, strChkExtra);
}

int DongleLogRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5)
{
    const char* args[5] = {strArg1, strArg2, strArg3, strArg4, strArg5};
    return draskel::flows::DongleLogRequest(pReply, strTrdType, strTermID, strMchData, args);
}

int DongleLogRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5)
{
    return DongleLogRequest(pReply, strTrdType, strTermID, strMchData, strArg1, strArg2, strArg3, strArg4, strArg5);
}

int DownLoadRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strDownCode, const char* strSerialNo, const char* strBizNo)
{
    return draskel::flows::DownLoadRequest(pReply, strTrdType, strTermID, strMchData, strDownCode, strSerialNo, strBizNo);
}

int DownLoadRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strDownCode, const char* strSerialNo, const char* strBizNo)
{
    return DownLoadRequest(pReply, strTrdType, strTermID, strMchData, strDownCode, strSerialNo, strBizNo);
}

int ChkCardBl(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, int nCryptFlag)
{
    return draskel::flows::ChkCardBl(pReply, strTrdType, strTermID, strMchData, strTrackData, nCryptFlag);
}

int ChkCardBlA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, int nCryptFlag)
{
    return ChkCardBl(pReply, strTrdType, strTermID, strMchData, strTrackData, nCryptFlag);
}

int ChkTradeRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strTrackData, const char* strArg3, const char* strArg4, const char* strArg5, int nCryptFlag)
{
    const char* args[5] = {strArg1, strArg2, strArg3, strArg4, strArg5};
    return draskel::flows::ChkTradeRequest(pReply, false, strTrdType, strTermID, strMchData, strTrackData, args, nCryptFlag);
}

int ChkTradeRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strTrackData, const char* strArg3, const char* strArg4, const char* strArg5, int nCryptFlag)
{
    return ChkTradeRequest(pReply, strTrdType, strTermID, strMchData, strArg1, strArg2, strTrackData, strArg3, strArg4, strArg5, nCryptFlag);
}

int ChkTradeRequest2(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strTrackData, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, int nCryptFlag)
{
    const char* args[6] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6};
    return draskel::flows::ChkTradeRequest(pReply, true, strTrdType, strTermID, strMchData, strTrackData, args, nCryptFlag);
}

int ChkTradeRequest2A(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strTrackData, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, int nCryptFlag)
{
    return ChkTradeRequest2(pReply, strTrdType, strTermID, strMchData, strArg1, strArg2, strTrackData, strArg3, strArg4, strArg5, strArg6, nCryptFlag);
}

int ChkTradeRequest3(char* pReply, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strTrackData, const char* strArg3, int nCryptFlag)
{
    return draskel::flows::ChkTradeRequest3(pReply, strTermID, strMchData, strArg1, strArg2, strTrackData, strArg3, nCryptFlag);
}

int ChkTradeRequest3A(char* pReply, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strTrackData, const char* strArg3, int nCryptFlag)
{
    return ChkTradeRequest3(pReply, strTermID, strMchData, strArg1, strArg2, strTrackData, strArg3, nCryptFlag);
}

int UniMemberShipRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strTradeAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag, const char* GoodCode, int IsDongleUse, const char* DongleComType, const char* MobileType, const char* CardType)
{
    return draskel::flows::UniMemberShipRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strTradeAmt, strAuNo, strAuDate, nCryptFlag, GoodCode, IsDongleUse, DongleComType, MobileType, CardType);
}

int UniMemberShipRequestGo(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strTrackData, const char* strSwipe, const char* strTradeAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag, const char* GoodCode, int IsDongleUse, const char* DongleComType, const char* MobileType, const char* CardType)
{
    return draskel::flows::UniMemberShipRequest(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strTradeAmt, strAuNo, strAuDate, nCryptFlag, GoodCode, IsDongleUse, DongleComType, MobileType, CardType);
}

int TaxiRequest2(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, const char* strArg7, const char* strArg8, const char* strArg9, const char* strArg10, const char* strArg11, const char* strArg12, const char* strArg13, const char* strArg14, const char* strArg15, const char* strArg16, const char* strArg17, const char* strArg18, const char* strArg19)
{
    const char* args[19] = {strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7, strArg8, strArg9, strArg10, strArg11, strArg12, strArg13, strArg14, strArg15, strArg16, strArg17, strArg18, strArg19};
    return draskel::flows::TaxiRequest2(pReply, strTrdType, strTermID, strMchData, args);
}

int TaxiRequest2A(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strArg1, const char* strArg2, const char* strArg3, const char* strArg4, const char* strArg5, const char* strArg6, const char* strArg7, const char* strArg8, const char* strArg9, const char* strArg10, const char* strArg11, const char* strArg12, const char* strArg13, const char* strArg14, const char* strArg15, const char* strArg16, const char* strArg17, const char* strArg18, const char* strArg19)
{
    return TaxiRequest2(pReply, strTrdType, strTermID, strMchData, strArg1, strArg2, strArg3, strArg4, strArg5, strArg6, strArg7, strArg8, strArg9, strArg10, strArg11, strArg12, strArg13, strArg14, strArg15, strArg16, strArg17, strArg18, strArg19);
}

int RoYalRuleRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strBizNo, const char* pDir)
{
    return draskel::flows::RoYalRuleRequest(pReply, strTrdType, strTermID, strMchData, strBizNo, pDir);
}

int RoYalRuleRequestA(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strBizNo, const char* pDir)
{
    return RoYalRuleRequest(pReply, strTrdType, strTermID, strMchData, strBizNo, pDir);
}

int RoYalRuleRequest2(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strBizNo, const char* pDir, char* pLastFile)
{
    return draskel::flows::RoYalRuleRequest2(pReply, strTrdType, strTermID, strMchData, strBizNo, pDir, pLastFile);
}

int RoYalRuleRequest2A(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData, const char* strBizNo, const char* pDir, char* pLastFile)
{
    return RoYalRuleRequest2(pReply, strTrdType, strTermID, strMchData, strBizNo, pDir, pLastFile);
}

int TorviApproval(const char* strHost, int nPort, const char* pRequest, char* pReply, int nUnused)
{
    (void)nUnused;
    draskel::VanLink& link = DraskelApp::instance().isoPartnerLink();
    link.socket().setServer(strHost, nPort);
    draskel::fam::LinkPartnerFlows flows(link);
    return draskel::fam::TorviIsoApproval(flows, pRequest, pReply, std::time(nullptr));
}

int TorviApprovalA(const char* strHost, int nPort, const char* pRequest, char* pReply, int nUnused)
{
    return TorviApproval(strHost, nPort, pRequest, pReply, nUnused);
}

int TorviApprovalPLV(const char* strHost, int nPort, const char* pRequest, char* pReply)
{
    draskel::VanLink& link = DraskelApp::instance().fixedPartnerLink();
    link.socket().setServer(strHost, nPort);
    draskel::fam::LinkPartnerFlows flows(link);
    return draskel::fam::TorviPlvApproval(flows, pRequest, pReply);
}

int TorviApprovalPLVA(const char* strHost, int nPort, const char* pRequest, char* pReply)
{
    return TorviApprovalPLV(strHost, nPort, pRequest, pReply);
}

int QVXSetServer(const char* strHost, int nPort)
{
    return DraskelApp::instance().fsPartnerLink().socket().setServer(strHost, nPort);
}

int QVXSetServerA(const char* strHost, int nPort)
{
    return QVXSetServer(strHost, nPort);
}

int QVXAuthRequest(const char* pRequest, char* pReply)
{
    draskel::fam::LinkPartnerFlows flows(DraskelApp::instance().fsPartnerLink());
    return draskel::fam::QvxAuthRequest(flows, pRequest, pReply, std::time(nullptr));
}

int QVXAuthRequestA(const char* pRequest, char* pReply)
{
    return QVXAuthRequest(pRequest, pReply);
}

int QVXBillRequest(const char* pRequest, char* pReply)
{
    draskel::fam::LinkPartnerFlows flows(DraskelApp::instance().fsPartnerLink());
    return draskel::fam::QvxBillRequest(flows, pRequest, pReply);
}

int QVXBillRequestA(const char* pRequest, char* pReply)
{
    return QVXBillRequest(pRequest, pReply);
}

int QVXCashRequest(const char* pRequest, char* pReply)
{
    draskel::fam::LinkPartnerFlows flows(DraskelApp::instance().fsPartnerLink());
    return draskel::fam::QvxCashRequest(flows, pRequest, pReply);
}

int QVXCashRequestA(const char* pRequest, char* pReply)
{
    return QVXCashRequest(pRequest, pReply);
}

// The automatic-cancel and show-message names: one entry point that does
// nothing. Cancellation runs only inside the request flows.
static int notProvided(int)
{
    return -1;
}

int SetSwShowMsg(int nUnused)
{
    return notProvided(nUnused);
}

int SetSwShowMsgA(int nUnused)
{
    return notProvided(nUnused);
}

int AutoCancelRequest(int nUnused)
{
    return notProvided(nUnused);
}

int AutoCancelRequestA(int nUnused)
{
    return notProvided(nUnused);
}

int AuthAutoCancelRequest(int nUnused)
{
    return notProvided(nUnused);
}

int AuthAutoCancelRequestA(int nUnused)
{
    return notProvided(nUnused);
}

int DebitAutoCancelRequest(int nUnused)
{
    return notProvided(nUnused);
}

int DebitAutoCancelRequestA(int nUnused)
{
    return notProvided(nUnused);
}

int PointAutoCancelRequest(int nUnused)
{
    return notProvided(nUnused);
}

int PointAutoCancelRequestA(int nUnused)
{
    return notProvided(nUnused);
}

int AutoCancelRequest2(int nUnused)
{
    return notProvided(nUnused);
}

int AutoCancelRequest2A(int nUnused)
{
    return notProvided(nUnused);
}

int PhoneAutoCancelRequest(int nUnused)
{
    return notProvided(nUnused);
}

int PhoneAutoCancelRequestA(int nUnused)
{
    return notProvided(nUnused);
}

}  // extern "C"

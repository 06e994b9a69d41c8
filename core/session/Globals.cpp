#include "core/session/Globals.h"

#include <vector>

QString AppPath;
QString DBName;
bool FirstConnect;
bool DBReconnected;
bool ReceiptPrinterOn;
bool PrintToLpt;
QString CutCommand;
QStringList LoyaltyReceipt;
QString ImagePrefix;

QString LoginID;
QString LoginName;
QString LoginLevel;
QString LoginPwd;
QStringList ScreenRights;

QString OpenState;
QString SaleDate;
QString LastSaleDate;
QString CloseDay;
bool SaleDateConfirmed;

QString SiteWhere;
QString SiteAnd;
QString PosWhere;
QString PosAnd;

QString PosNo;
QString CompCode;
QString gmzno;
QString DBIP;
int RECPRT;
int optRecType;
int RecPrnType;
int Serial;
int DSP;
int DspType;
int SignPadNO;
int TorviSignStr;
QString TorviSignModel;
bool useCashDrawPwd;
bool AutoOpenDrawer;
bool useSignPrint;
bool useDualMonitor;
bool DualMonitorOn;
bool useSignPadOnly;
bool UseLogoPrn1;
int LogoNo;
int RecColCnt;
int RecBotCnt;
bool useHangulDsp;
QString DspLen;
bool CreditPrn1;
bool CreditPrn2ST;
bool useCashButton;
int CashSlipCnt;
QStringList DualDisplayFile;
bool Msr3Track;
bool DspChangeDate;
QString Windex;
QString Wkey;
bool DspUse;
bool SignPadUse;
int LineLen;
QString LineDash;
QString LineBlank;
QString LineDouble;
QString DBEngine;
QString DBFile;
int DBPort;
QString DBDatabase;
QString FixedLogDir;

QString GmzName;
QString Tel;
QString regno;
QString Boss;
QString Addr1;
QString Addr2;
QStringList RECMSG;
double CashRate;
double CardRate;
bool StockPoint;
int useGiftRepay;
bool noGiftRepay;
bool QZ;
QString QZSALEGB;
QString WorkingKey;
bool CHINESSCARD;
bool QZCOUPON;
QString TermNO;
QString CashTermNO;
QString VanIP;
int VanPort;
int VanGB;
int CashVanGB;
QString CashVanIP;
int CashVanPort;
int ReceiptPrn;
bool recCardSlip;
bool CreditPrnRev;
bool useCardCancel;
int vatGB;
int usePointMin;
QString AlertPhoneNo;

namespace {

std::vector<std::function<void()>>& resetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

QStringList blanks(int n) { return QStringList(n, QString()); }

void resetCoreGlobals() {
  AppPath.clear();
  DBName = QStringLiteral("QUORIN");
  FirstConnect = true;
  DBReconnected = false;
  ReceiptPrinterOn = false;
  PrintToLpt = false;
  CutCommand = QStringLiteral("\x1bi\n");
  LoyaltyReceipt.clear();
  ImagePrefix.clear();

  LoginID.clear();
  LoginName.clear();
  LoginLevel.clear();
  LoginPwd.clear();
  ScreenRights = blanks(kScreenRightCount);

  OpenState.clear();
  SaleDate.clear();
  LastSaleDate.clear();
  CloseDay.clear();
  SaleDateConfirmed = false;

  SiteWhere.clear();
  SiteAnd.clear();
  PosWhere.clear();
  PosAnd.clear();

  PosNo.clear();
  CompCode.clear();
  gmzno.clear();
  DBIP.clear();
  RECPRT = 0;
  optRecType = 0;
  RecPrnType = 0;
  Serial = 0;
  DSP = 0;
  DspType = 0;
  SignPadNO = 0;
  TorviSignStr = 0;
  TorviSignModel.clear();
  useCashDrawPwd = false;
  AutoOpenDrawer = true;
  useSignPrint = false;
  useDualMonitor = false;
  DualMonitorOn = false;
  useSignPadOnly = false;
  UseLogoPrn1 = false;
  LogoNo = 0;
  RecColCnt = 42;
  RecBotCnt = 4;
  useHangulDsp = false;
  DspLen = QStringLiteral("9");
  CreditPrn1 = true;
  CreditPrn2ST = false;
  useCashButton = false;
  CashSlipCnt = 2;
  DualDisplayFile = blanks(10);
  Msr3Track = false;
  DspChangeDate = false;
  Windex.clear();
  Wkey.clear();
  DspUse = false;
  SignPadUse = false;
  LineLen = 20;
  LineDash = QString(22, QLatin1Char('-'));
  LineBlank = QString(20, QLatin1Char(' '));
  LineDouble = QString(22, QLatin1Char('='));
  DBEngine = QStringLiteral("sqlite");
  DBFile.clear();
  DBPort = 5432;
  DBDatabase = QStringLiteral("kaldra");
  FixedLogDir.clear();

  GmzName.clear();
  Tel.clear();
  regno.clear();
  Boss.clear();
  Addr1.clear();
  Addr2.clear();
  RECMSG = blanks(20);
  CashRate = 5.0;
  CardRate = 2.0;
  StockPoint = false;
  useGiftRepay = 1;
  noGiftRepay = false;
  QZ = false;
  QZSALEGB = QStringLiteral("0");
  WorkingKey.clear();
  CHINESSCARD = false;
  QZCOUPON = false;
  TermNO.clear();
  CashTermNO.clear();
  VanIP.clear();
  VanPort = 0;
  VanGB = 0;
  CashVanGB = 0;
  CashVanIP.clear();
  CashVanPort = 0;
  ReceiptPrn = 0;
  recCardSlip = false;
  CreditPrnRev = false;
  useCardCancel = false;
  vatGB = 0;
  usePointMin = 5000;
  AlertPhoneNo.clear();
}

// Globals hold their start values before main() runs.
[[maybe_unused]] const bool initialised = (resetCoreGlobals(), true);

}  // namespace

void resetGlobals() {
  resetCoreGlobals();
  for (const auto& hook : resetHooks()) hook();
}

void registerGlobalsReset(std::function<void()> reset) { resetHooks().push_back(std::move(reset)); }

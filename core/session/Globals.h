#pragma once
// The session globals of the program: who is logged in, the business day,
// the terminal settings of Quorin.ini, the store settings of W_ENV and the
// site filters. Every form and unit reads them; the units named beside each
// group write them. resetGlobals() puts everything back to its start value
// (tests call it between cases); units with globals of their own register a
// reset hook so one call resets the whole program.
#include <QString>
#include <QStringList>
#include <functional>

// ---- program folder and database naming (start-up, connection) ----
extern QString AppPath;        // program folder, always ending in '/'
extern QString DBName;         // name given to every query: "QUORIN", then "Quorin"/"quorin"
extern bool FirstConnect;      // true until the first connect
extern bool DBReconnected;     // set by every later connect
extern bool ReceiptPrinterOn;
extern bool PrintToLpt;
extern QString CutCommand;     // ESC "i" LF; ESC "iAP" for RecPrnType 7
extern QStringList LoyaltyReceipt;
extern QString ImagePrefix;    // picture-set prefix: "" or "e_"

// ---- login and screen rights ----
extern QString LoginID;
extern QString LoginName;
extern QString LoginLevel;     // LVL as text
extern QString LoginPwd;       // the typed password; in memory only
extern QStringList ScreenRights;  // always 100 entries after a login
inline constexpr int kScreenRightCount = 100;

// ---- business day ----
extern QString OpenState;      // "1" open, anything else closed
extern QString SaleDate;       // YYYYMMDD
extern QString LastSaleDate;
extern QString CloseDay;
extern bool SaleDateConfirmed;

// ---- site filters, built once at start ----
extern QString SiteWhere;
extern QString SiteAnd;
extern QString PosWhere;
extern QString PosAnd;

// ---- terminal settings (Quorin.ini, section Quorin) ----
extern QString PosNo;
extern QString CompCode;
extern QString gmzno;
extern QString DBIP;
extern int RECPRT;
extern int optRecType;
extern int RecPrnType;
extern int Serial;
extern int DSP;
extern int DspType;
extern int SignPadNO;
extern int TorviSignStr;
extern QString TorviSignModel;
extern bool useCashDrawPwd;
extern bool AutoOpenDrawer;
extern bool useSignPrint;
extern bool useDualMonitor;
extern bool DualMonitorOn;     // the sale screen's copy of useDualMonitor
extern bool useSignPadOnly;
extern bool UseLogoPrn1;
extern int LogoNo;             // 1 when UseLogoPrn1, else 0
extern int RecColCnt;
extern int RecBotCnt;
extern bool useHangulDsp;
extern QString DspLen;
extern bool CreditPrn1;
extern bool CreditPrn2ST;
extern bool useCashButton;
extern int CashSlipCnt;
extern QStringList DualDisplayFile;  // 10 entries, [0] is DualDisplayFile1
extern bool Msr3Track;
extern bool DspChangeDate;
extern QString Windex;         // section SMARTRO
extern QString Wkey;
// derived by the loader
extern bool DspUse;            // sticky: never cleared by a reload
extern bool SignPadUse;        // sticky: never cleared by a reload
extern int LineLen;
extern QString LineDash;
extern QString LineBlank;
extern QString LineDouble;
// database engine and place (our own keys; the login is an installation setting)
extern QString DBEngine;       // "sqlite" (default) or "postgres"
extern QString DBFile;         // SQLite file; empty = AppPath + "KALDRA.db"
extern int DBPort;             // PostgreSQL port, default 5432
extern QString DBDatabase;     // PostgreSQL database, default "kaldra"
extern QString FixedLogDir;    // folder of the fixed second error log

// ---- store settings (W_ENV) ----
extern QString GmzName;
extern QString Tel;
extern QString regno;
extern QString Boss;
extern QString Addr1;
extern QString Addr2;
extern QStringList RECMSG;     // 20 entries: RECMSG[0] is RECMSG1
extern double CashRate;
extern double CardRate;
extern bool StockPoint;
extern int useGiftRepay;
extern bool noGiftRepay;
extern bool QZ;
extern QString QZSALEGB;
extern QString WorkingKey;
extern bool CHINESSCARD;
extern bool QZCOUPON;
extern QString TermNO;
extern QString CashTermNO;
extern QString VanIP;
extern int VanPort;
extern int VanGB;
extern int CashVanGB;
extern QString CashVanIP;
extern int CashVanPort;
extern int ReceiptPrn;
extern bool recCardSlip;
extern bool CreditPrnRev;
extern bool useCardCancel;
extern int vatGB;
extern int usePointMin;
extern QString AlertPhoneNo;   // MSG_DATA receiver of save alerts

// Puts every global above (and every registered unit's globals) back to its
// start value.
void resetGlobals();

// Units with globals of their own add their reset here once (e.g. from a
// static initialiser); resetGlobals() runs them after its own.
void registerGlobalsReset(std::function<void()> reset);

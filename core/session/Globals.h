#pragma once
// The session globals of the program: who is logged in, the business day,
// the terminal settings of Quorin.ini, the store settings of W_ENV and the
// site filters, kept as a few value structs with their start values. Every
// form and unit reads them by the system's names; the units named beside
// each group write them. resetGlobals() puts everything back to its start
// value (tests call it between cases); units with globals of their own
// register a reset hook so one call resets the whole program.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

inline constexpr int kScreenRightCount = 100;

// One W_ENV pair (core/settings/StoreSettings).
struct TEnv {
    QString ENVCODE;
    QString ENVNAME;
};

// ---- program folder and database naming (start-up, connection) ----
struct ProgramState {
    QString AppPath;  // program folder, always ending in '/'
    QString DBName =
        QStringLiteral("QUORIN");  // name given to every query: "QUORIN", then "Quorin"/"quorin"
    bool FirstConnect = true;      // true until the first connect
    bool DBReconnected = false;    // set by every later connect
    bool ReceiptPrinterOn = false;
    bool PrintToLpt = false;
    QString CutCommand = QStringLiteral("\x1bi\n");  // ESC "i" LF; ESC "iAP" for RecPrnType 7
    QStringList LoyaltyReceipt;
    QString ImagePrefix;  // picture-set prefix: "" or "e_"
    QString LastTrack;    // the track of the previous card read (payments::LastTrack)
};

// ---- login and screen rights ----
struct LoginSession {
    QString LoginID;
    QString LoginName;
    QString LoginLevel;  // LVL as text
    QString LoginPwd;    // the typed password; in memory only
    QStringList ScreenRights =
        QStringList(kScreenRightCount, QString());  // always 100 entries after a login
};

// ---- business day ----
struct BusinessDayState {
    QString OpenState;  // "1" open, anything else closed
    QString SaleDate;   // YYYYMMDD
    QString LastSaleDate;
    QString CloseDay;
    bool SaleDateConfirmed = false;
};

// ---- site filters, built once at start ----
struct SiteFilters {
    QString SiteWhere;
    QString SiteAnd;
    QString PosWhere;
    QString PosAnd;
};

// ---- terminal settings (Quorin.ini, section Quorin) ----
struct TerminalConfig {
    QString PosNo;
    QString CompCode;
    QString gmzno;
    QString DBIP;
    int RECPRT = 0;
    int optRecType = 0;
    int RecPrnType = 0;
    int Serial = 0;
    int DSP = 0;
    int DspType = 0;
    int SignPadNO = 0;
    int TorviSignStr = 0;
    QString TorviSignModel;
    bool useCashDrawPwd = false;
    bool AutoOpenDrawer = true;
    bool useSignPrint = false;
    bool useDualMonitor = false;
    bool DualMonitorOn = false;  // the sale screen's copy of useDualMonitor
    bool useSignPadOnly = false;
    bool UseLogoPrn1 = false;
    int LogoNo = 0;  // 1 when UseLogoPrn1, else 0
    int RecColCnt = 42;
    int RecBotCnt = 4;
    bool useHangulDsp = false;
    QString DspLen = QStringLiteral("9");
    bool CreditPrn1 = true;
    bool CreditPrn2ST = false;
    bool useCashButton = false;
    int CashSlipCnt = 2;
    QStringList DualDisplayFile =
        QStringList(10, QString());  // 10 entries, [0] is DualDisplayFile1
    bool Msr3Track = false;
    bool DspChangeDate = false;
    QString Windex;           // section SMARTRO
    QString Wkey;             // derived by the loader
    bool DspUse = false;      // sticky: never cleared by a reload
    bool SignPadUse = false;  // sticky: never cleared by a reload
    int LineLen = 20;
    QString LineDash = QString(22, QLatin1Char('-'));
    QString LineBlank = QString(20, QLatin1Char(' '));
    QString LineDouble = QString(22, QLatin1Char('='));  // database engine and place (our own keys;
                                                         // the login is an installation setting)
    QString DBEngine = QStringLiteral("sqlite");         // "sqlite" (default) or "postgres"
    QString DBFile;                                 // SQLite file; empty = AppPath + "KALDRA.db"
    int DBPort = 5432;                              // PostgreSQL port, default 5432
    QString DBDatabase = QStringLiteral("kaldra");  // PostgreSQL database, default "kaldra"
    QString DBSSLMode;  // PostgreSQL encryption (sslmode); empty = the client's default
    // Length of a staff card number: 16 until the program start reads it from
    // Drovek.ini ([Quorin] StaffCardLen).
    int StaffCardLen = 16;
    QString FixedLogDir;  // folder of the fixed second error log
};

// ---- store settings (W_ENV) ----
struct StoreConfig {
    // The pairs in the order the table returned them (at most kEnvListSize;
    // rows beyond that are not kept).
    QList<TEnv> EnvList;
    int EnvCount = 0;
    QString GmzName;
    QString Tel;
    QString regno;
    QString Boss;
    QString Addr1;
    QString Addr2;
    QStringList RECMSG = QStringList(20, QString());  // 20 entries: RECMSG[0] is RECMSG1
    double CashRate = 5.0;
    double CardRate = 2.0;
    bool StockPoint = false;
    int useGiftRepay = 1;
    bool noGiftRepay = false;
    bool QZ = false;
    QString QZSALEGB = QStringLiteral("0");
    QString WorkingKey;
    bool CHINESSCARD = false;
    bool QZCOUPON = false;
    QString TermNO;
    QString CashTermNO;
    QString VanIP;
    int VanPort = 0;
    int VanGB = 0;
    int CashVanGB = 0;
    QString CashVanIP;
    int CashVanPort = 0;
    int ReceiptPrn = 0;
    bool recCardSlip = false;
    bool CreditPrnRev = false;
    bool useCardCancel = false;
    int vatGB = 0;
    int usePointMin = 5000;
    QString AlertPhoneNo;  // MSG_DATA receiver of save alerts
};

// The session globals as one value: each part goes back to its start
// values by assigning {}.
struct SessionState {
    ProgramState program;
    LoginSession login;
    BusinessDayState day;
    SiteFilters site;
    TerminalConfig terminal;
    StoreConfig store;
};

// The program's one session (defined in Globals.cpp).
extern SessionState Session;

// The system's names for the members: forms and units read and write them
// by these names.
inline QString& AppPath = Session.program.AppPath;
inline QString& DBName = Session.program.DBName;
inline bool& FirstConnect = Session.program.FirstConnect;
inline bool& DBReconnected = Session.program.DBReconnected;
inline bool& ReceiptPrinterOn = Session.program.ReceiptPrinterOn;
inline bool& PrintToLpt = Session.program.PrintToLpt;
inline QString& CutCommand = Session.program.CutCommand;
inline QStringList& LoyaltyReceipt = Session.program.LoyaltyReceipt;
inline QString& ImagePrefix = Session.program.ImagePrefix;
inline QString& LoginID = Session.login.LoginID;
inline QString& LoginName = Session.login.LoginName;
inline QString& LoginLevel = Session.login.LoginLevel;
inline QString& LoginPwd = Session.login.LoginPwd;
inline QStringList& ScreenRights = Session.login.ScreenRights;
inline QString& OpenState = Session.day.OpenState;
inline QString& SaleDate = Session.day.SaleDate;
inline QString& LastSaleDate = Session.day.LastSaleDate;
inline QString& CloseDay = Session.day.CloseDay;
inline bool& SaleDateConfirmed = Session.day.SaleDateConfirmed;
inline QString& SiteWhere = Session.site.SiteWhere;
inline QString& SiteAnd = Session.site.SiteAnd;
inline QString& PosWhere = Session.site.PosWhere;
inline QString& PosAnd = Session.site.PosAnd;
inline QString& PosNo = Session.terminal.PosNo;
inline QString& CompCode = Session.terminal.CompCode;
inline QString& gmzno = Session.terminal.gmzno;
inline QString& DBIP = Session.terminal.DBIP;
inline int& RECPRT = Session.terminal.RECPRT;
inline int& optRecType = Session.terminal.optRecType;
inline int& RecPrnType = Session.terminal.RecPrnType;
inline int& Serial = Session.terminal.Serial;
inline int& DSP = Session.terminal.DSP;
inline int& DspType = Session.terminal.DspType;
inline int& SignPadNO = Session.terminal.SignPadNO;
inline int& TorviSignStr = Session.terminal.TorviSignStr;
inline QString& TorviSignModel = Session.terminal.TorviSignModel;
inline bool& useCashDrawPwd = Session.terminal.useCashDrawPwd;
inline bool& AutoOpenDrawer = Session.terminal.AutoOpenDrawer;
inline bool& useSignPrint = Session.terminal.useSignPrint;
inline bool& useDualMonitor = Session.terminal.useDualMonitor;
inline bool& DualMonitorOn = Session.terminal.DualMonitorOn;
inline bool& useSignPadOnly = Session.terminal.useSignPadOnly;
inline bool& UseLogoPrn1 = Session.terminal.UseLogoPrn1;
inline int& LogoNo = Session.terminal.LogoNo;
inline int& RecColCnt = Session.terminal.RecColCnt;
inline int& RecBotCnt = Session.terminal.RecBotCnt;
inline bool& useHangulDsp = Session.terminal.useHangulDsp;
inline QString& DspLen = Session.terminal.DspLen;
inline bool& CreditPrn1 = Session.terminal.CreditPrn1;
inline bool& CreditPrn2ST = Session.terminal.CreditPrn2ST;
inline bool& useCashButton = Session.terminal.useCashButton;
inline int& CashSlipCnt = Session.terminal.CashSlipCnt;
inline QStringList& DualDisplayFile = Session.terminal.DualDisplayFile;
inline bool& Msr3Track = Session.terminal.Msr3Track;
inline bool& DspChangeDate = Session.terminal.DspChangeDate;
inline QString& Windex = Session.terminal.Windex;
inline QString& Wkey = Session.terminal.Wkey;
inline bool& DspUse = Session.terminal.DspUse;
inline bool& SignPadUse = Session.terminal.SignPadUse;
inline int& LineLen = Session.terminal.LineLen;
inline QString& LineDash = Session.terminal.LineDash;
inline QString& LineBlank = Session.terminal.LineBlank;
inline QString& LineDouble = Session.terminal.LineDouble;
inline QString& DBEngine = Session.terminal.DBEngine;
inline QString& DBFile = Session.terminal.DBFile;
inline int& DBPort = Session.terminal.DBPort;
inline QString& DBDatabase = Session.terminal.DBDatabase;
inline QString& DBSSLMode = Session.terminal.DBSSLMode;
inline int& StaffCardLen = Session.terminal.StaffCardLen;
inline QString& FixedLogDir = Session.terminal.FixedLogDir;
inline QList<TEnv>& EnvList = Session.store.EnvList;
inline int& EnvCount = Session.store.EnvCount;
inline QString& GmzName = Session.store.GmzName;
inline QString& Tel = Session.store.Tel;
inline QString& regno = Session.store.regno;
inline QString& Boss = Session.store.Boss;
inline QString& Addr1 = Session.store.Addr1;
inline QString& Addr2 = Session.store.Addr2;
inline QStringList& RECMSG = Session.store.RECMSG;
inline double& CashRate = Session.store.CashRate;
inline double& CardRate = Session.store.CardRate;
inline bool& StockPoint = Session.store.StockPoint;
inline int& useGiftRepay = Session.store.useGiftRepay;
inline bool& noGiftRepay = Session.store.noGiftRepay;
inline bool& QZ = Session.store.QZ;
inline QString& QZSALEGB = Session.store.QZSALEGB;
inline QString& WorkingKey = Session.store.WorkingKey;
inline bool& CHINESSCARD = Session.store.CHINESSCARD;
inline bool& QZCOUPON = Session.store.QZCOUPON;
inline QString& TermNO = Session.store.TermNO;
inline QString& CashTermNO = Session.store.CashTermNO;
inline QString& VanIP = Session.store.VanIP;
inline int& VanPort = Session.store.VanPort;
inline int& VanGB = Session.store.VanGB;
inline int& CashVanGB = Session.store.CashVanGB;
inline QString& CashVanIP = Session.store.CashVanIP;
inline int& CashVanPort = Session.store.CashVanPort;
inline int& ReceiptPrn = Session.store.ReceiptPrn;
inline bool& recCardSlip = Session.store.recCardSlip;
inline bool& CreditPrnRev = Session.store.CreditPrnRev;
inline bool& useCardCancel = Session.store.useCardCancel;
inline int& vatGB = Session.store.vatGB;
inline int& usePointMin = Session.store.usePointMin;
inline QString& AlertPhoneNo = Session.store.AlertPhoneNo;

// Puts every global above (and every registered unit's globals) back to its
// start value.
void resetGlobals();

// Units with globals of their own add their reset here once (e.g. from a
// static initialiser); resetGlobals() runs them after its own.
void registerGlobalsReset(std::function<void()> reset);

#pragma once
// What the settings dialog shows and saves, without its window: the ini keys
// of the terminal and the controls they map to (list keys as item indexes).
#include <QString>

struct EnvDialogValues {
    // list indexes; -1 when the stored value is not in the list
    int RECPRT = 0;        // "LPT", "COM1".."COM20"
    int optRecType = 0;    // 6 printer models
    int Serial = 0;        // "사용않함", "COM1".."COM20", "도시바ST-71", "도시바ST-A10"
    int DSP = 0;           // "사용않함", "COM1".."COM20"
    int DspType = 0;       // 8 display models
    int SignPadNO = 0;     // "사용않함", "COM1".."COM20"
    int TorviSignStr = 0;  // 3 pad models
    bool CreditPrn1 = true;
    bool CreditPrn2ST = false;
    bool useSignPadOnly = false;
    bool useCashDrawPwd = false;
    bool AutoOpenDrawer = true;
    bool useDualMonitor = false;
    bool useCashButton = false;
    bool DspChangeDate = false;
    QString RecBotCnt = QStringLiteral("4");
    QString PosNo, DBIP, CompCode, gmzno;
};

// Item counts of the dialog's lists.
inline constexpr int kRecPrtItems = 21;
inline constexpr int kRecTypeItems = 6;
inline constexpr int kSerialItems = 23;
inline constexpr int kPortItems = 21;
inline constexpr int kDspTypeItems = 8;
inline constexpr int kTorviItems = 3;

// Reads Quorin.ini. The check boxes of CreditPrn1 and AutoOpenDrawer show
// what the loader uses (on when the key is absent), so saving the dialog
// unchanged changes nothing; every other box is off when its key is absent.
EnvDialogValues LoadEnvDialogValues();

// Writes every key in one rewrite. RECPRT with nothing selected keeps the
// value of the file. RecBotCnt that is not an integer is saved as 4. An
// identity code that is not a plain code refuses the whole save (refusal
// holds the notice); false with an empty refusal when the file cannot be
// written.
bool SaveEnvDialogValues(const EnvDialogValues& v, QString* refusal);

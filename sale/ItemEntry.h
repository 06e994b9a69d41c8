#pragma once
// Item entry from the keyboard, a scanner or a menu button; the number line
// lCalc and the on-screen keypad; the pole-display texts of an entered item.
#include "sale/Bill.h"
#include "sale/LineCommands.h"
#include "sale/MasterData.h"
#include "sale/SaleHost.h"

namespace sale {

struct PoleSettings {
    bool dspUse = false;
    int dspType = 0;
    QString dspLen = QStringLiteral("20");
    bool useHangulDsp = false;
};

struct EntryContext {
    QString posNo;
    QString* saleDate = nullptr;  // SaleDate, renewed with the first item
    BillSettings bill;
    PoleSettings pole;
    bool mayReturn = false;  // the return right "40011"
    QString timeHHNNSS;      // the entry time; empty takes the PC clock
};

inline const QString kNoSuchMenu = QStringLiteral("해당하는 메뉴가 없습니다.");

// EnterItem(FromButton): looks EntryCode up and adds the item.
CommandResult EnterItem(Bill& bill, const MasterData& md, SaleHost& host, const EntryContext& ctx,
                        bool fromButton);

// FormKeyPress: a typed character (8 backspace, 13 ignored).
void KeyPress(Bill& bill, QChar key);

// SpeedButton87Click with the key of the button's hint. False when the key
// was refused (a non-number on the line, or a value beyond the screen).
bool KeypadPress(Bill& bill, const QString& key, const QString& posNo);

// Pole line 1 for an item and line 2 for the amount due; an empty text means
// no line is written.
QString PoleItemLine(const PoleSettings& p, const QString& name, std::int64_t amount);
QString PoleTotalLine(const PoleSettings& p, const QString& acceptCaption);
// The pole lines after a save: the amount received and the change (one line
// only for DspType 3).
QStringList PoleSaveLines(const PoleSettings& p, const QString& recvCaption,
                          const QString& changeCaption);

// Delphi's "%-Ns" / "%Ns" on CP949 texts: padded by bytes, never cut.
QString padToBytes(const QString& text, int width, bool left);
int hangulCount(const QString& text);

}  // namespace sale

/*
 * Turns typed or scanned codes into bill rows and lays out fixed-width texts for a pole display.
 * Typed characters gather in EntryCode and are mirrored to lCalc, while keypad amounts change
 * lCalc alone. Entering an item looks EntryCode up and falls back on lCalc for a price of 0. Once
 * a row is added, the totals must be recomputed before the second pole line is built from the
 * amount due.
 */
#include "sale/ItemEntry.h"

#include <QTime>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/QtCp949.h"
#include "sale/BillNumber.h"

namespace sale {

QString padToBytes(const QString& text, int width, bool left) {
    // Width is counted in CP949 bytes, where a Hangul syllable takes two: three syllables padded
    // to 9 get three blanks.
    const int n = cp949::width(text);
    if (n >= width) return text;
    const QString pad(width - n, QLatin1Char(' '));
    return left ? text + pad : pad + text;
}

int hangulCount(const QString& text) {
    int n = 0;
    for (QChar c : text)
        if (c.unicode() >= 0x80) ++n;
    return n;
}

QString PoleItemLine(const PoleSettings& p, const QString& name, std::int64_t amount) {
    // The length covers the text before the money, not the whole line: 20 gives 20 + 9 = 29 bytes.
    // A length that isn't a number becomes 0, which leaves a label unpadded.
    const int w = p.dspLen.trimmed().toInt();
    const QString money = formatMoney(amount);
    if (p.dspType == 1)
        return padToBytes(QStringLiteral("Stock :"), 7, false) + padToBytes(money, 13, false);
    if (p.useHangulDsp) {
        // Type 6 widens the field by one for each non-ASCII character: four syllables with a
        // length of 11 give 15.
        const int h = p.dspType == 6 ? hangulCount(name) : 0;
        // padToBytes never shortens, so a long name is cut first to keep it from pushing the money
        // to the right.
        const QString cut = cp949::cut(name, w + h);
        return padToBytes(cut, w + h, true) + padToBytes(money, 9, false);
    }
    return padToBytes(QStringLiteral("Stock :"), w, true) + padToBytes(money, 9, false);
}

QString PoleTotalLine(const PoleSettings& p, const QString& a) {
    const int w = p.dspLen.trimmed().toInt();
    if (p.dspType == 1)
        return padToBytes(QStringLiteral("Total :"), 7, false) + padToBytes(a, 13, false);
    if (p.dspType == 3) return {};
    if (p.useHangulDsp) {
        const QString label = QStringLiteral("합계액 :");
        const int h = p.dspType == 6 ? hangulCount(label) : 0;
        return padToBytes(label, w + h, true) + padToBytes(a, 9, false);
    }
    return padToBytes(QStringLiteral("Total :"), w, true) + padToBytes(a, 9, false);
}

QStringList PoleSaveLines(const PoleSettings& p, const QString& recv, const QString& change) {
    const int w = p.dspLen.trimmed().toInt();
    // Nine characters of label and 11 of amount fill 20 columns.
    if (p.dspType == 1)
        return {QStringLiteral("Accept : ") + padToBytes(recv, 11, false),
                QStringLiteral("Recv   : ") + padToBytes(change, 11, true)};
    const QString l1 = p.useHangulDsp ? QStringLiteral("받은돈 :") : QStringLiteral("Accept:");
    const QString l2 = p.useHangulDsp ? QStringLiteral("거스름 :") : QStringLiteral("Repay :");
    auto width = [&](const QString& label) {
        return p.useHangulDsp && p.dspType == 6 ? w + hangulCount(label) : w;
    };
    QStringList out{padToBytes(l1, width(l1), true) + padToBytes(recv, 9, false)};
    if (p.dspType != 3) out << padToBytes(l2, width(l2), true) + padToBytes(change, 9, false);
    return out;
}

void KeyPress(Bill& bill, QChar key) {
    // With no typed code left, backspace leaves lCalc alone, so an amount from the keypad stays.
    if (key.unicode() == 8) {
        if (!bill.EntryCode.isEmpty()) {
            bill.EntryCode.chop(1);
            bill.lCalc = bill.EntryCode;
        }
        return;
    }
    if (key.unicode() == 13) return;
    bill.EntryCode += key;
    bill.lCalc = bill.EntryCode;
}

bool KeypadPress(Bill& bill, const QString& key, const QString& posNo) {
    const double v = MoneyToFloat(bill.lCalc);
    if (key == QLatin1String("CLEAR")) {
        // The first CLEAR empties the number line; pressed again at 0, it resets the member panel.
        if (v > 0) {
            bill.lCalc = QStringLiteral("0");
            bill.EntryCode.clear();
        } else {
            bill.resetMemberPanel(posNo);
        }
        return true;
    }
    // Keys of one or two characters are appended as digits: 1,250 and 00 give 125,000. On a line
    // of 0 the key replaces the 0.
    if (key.size() <= 2) {
        std::int64_t value = 0;
        if (bill.lCalc != QLatin1String("0")) {
            const QString digits = RemoveComma(bill.lCalc) + key;
            bool ok = false;
            value = digits.toLongLong(&ok);
            if (!ok) return false;  // letters on the line: the key is ignored
        } else {
            value = key.toLongLong();
        }
        if (value > kMaxLineAmount || value < -kMaxLineAmount) return false;
        bill.lCalc = formatMoney(value);
        return true;
    }
    const double k = key.toDouble();
    // A line from 1 to below 100 acts as a multiplier and anything else is added to: 3 with key
    // 10000 gives 30000, while 5000 gives 15000.
    const double result = v >= 1 && v < 100 ? v * k : v + k;
    if (result > double(kMaxLineAmount) || result < -double(kMaxLineAmount)) return false;
    bill.lCalc = formatMoney(result);
    return true;
}

CommandResult EnterItem(Bill& bill, const MasterData& md, SaleHost& host, const EntryContext& ctx,
                        bool fromButton) {
    if (bill.rows.isEmpty()) {
        // The first item renews the date and number; the code stays.
        const QString code = bill.EntryCode;
        QString scratch;
        // Without a caller's date, the renewed one goes into a local and is dropped.
        QString& saleDate = ctx.saleDate ? *ctx.saleDate : scratch;
        const bool ok = refreshBillNo(bill, host, ctx.posNo, saleDate);
        bill.EntryCode = code;
        if (!ok) return {};
    }
    if (bill.BillNo.isEmpty()) return {};  // no number drawn: nothing may be entered

    host.writeFixedLog(QStringLiteral("바코드메뉴:") + MaskCardNumbersInText(bill.EntryCode));

    const int idx = md.findStock(bill.EntryCode);
    if (idx < 0) {
        CommandResult r;
        // A code not found may be a price for the selected item: 4500 typed on an item row goes to
        // setUnitPrice. With no valid selection a notice is given; a payment row or a code of 8 or
        // more characters just drops the entry.
        const bool itemSelected = bill.selected >= 0 && bill.selected < bill.rows.size() &&
                                  !bill.rows[bill.selected].isPayment();
        if (bill.rows.isEmpty() || bill.selected < 0 || bill.selected >= bill.rows.size())
            r = {CommandResult::Notice, kNoSuchMenu, {}};
        else if (itemSelected && bill.EntryCode.size() < 8)
            r = setUnitPrice(bill, ctx.bill, ctx.mayReturn);
        bill.EntryCode.clear();
        bill.lCalc = QStringLiteral("0");
        return r;
    }

    const TStock& stock = md.StockList[idx];
    const QString code = bill.EntryCode.toUpper();
    // Typing has left the code itself in lCalc. Setting it to 0 keeps an item of this prefix with
    // no price from taking its own code as the price.
    if (code.startsWith(QLatin1String("290")) && !fromButton) bill.lCalc = QStringLiteral("0");

    if (ctx.pole.dspUse && ctx.pole.dspType < 4) host.clearPole();
    std::int64_t price = stock.price;
    if (price == 0) price = moneyRound(bill.lCalc);
    if (price < 0 && !ctx.mayReturn) {
        bill.EntryCode.clear();
        bill.lCalc = QStringLiteral("0");
        return {CommandResult::Notice, kNoRight, {}};
    }
    bill.EntryCode.clear();
    if (price > kMaxLineAmount || price < -kMaxLineAmount) {
        bill.lMsg = QStringLiteral("입력오류 : ") + kAmountTooLarge;
        bill.lCalc.clear();
        return {CommandResult::Notice, bill.lMsg, {}};
    }
    const QString time = ctx.timeHHNNSS.isEmpty()
                             ? QTime::currentTime().toString(QStringLiteral("HHmmss"))
                             : ctx.timeHHNNSS;

    BillLine row;
    row.name = stock.name;
    row.price = price;
    row.qty = 1;
    row.amount = price;
    row.goodsKind = stock.vatGb;
    // The price includes the tax, so the tax is one eleventh, truncated toward zero: 10000 gives
    // 909 and -10000 gives -909.
    row.vat = row.taxKind() == TaxKind::Taxable ? price / 11 : 0;
    row.time = FormatMask(time, QStringLiteral("@@:@@"));
    row.code = code;
    bill.appendRow(row);

    if (ctx.pole.dspUse) host.showPoleLine(1, PoleItemLine(ctx.pole, stock.name, price));
    bill.RecalcTotals(ctx.bill);
    CommandResult r = checkPaidUp(bill);
    if (ctx.pole.dspUse) {
        const QString line2 = PoleTotalLine(ctx.pole, formatMoney(bill.lAccept));
        if (!line2.isEmpty()) host.showPoleLine(2, line2);
    }
    bill.lCalc.clear();
    // A row was added, so the caller is told of a change even when the paid-up check has nothing
    // to report.
    if (r.kind == CommandResult::Nothing) r.kind = CommandResult::Changed;
    return r;
}

}  // namespace sale

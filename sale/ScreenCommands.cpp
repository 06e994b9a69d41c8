/*
 * Decides whether a drawer, history or repeat-sale command may go on, and readies the bill for
 * repeated cash saves. AskRepeatCount only reads the bill and must succeed before
 * PrepareRepeatSale, which removes payment rows without checking for approvals itself. Dialogs and
 * the drawer kick come in as callbacks.
 */
#include "sale/ScreenCommands.h"

#include "core/session/Password.h"

namespace sale {

void OpenDrawer(SaleHost& host, bool useCashDrawPwd, const QString& loginPwd, const AskNumber& ask,
                const std::function<void()>& kick) {
    if (!host.hasRight(QStringLiteral("40010"))) {
        host.notice(kNoRight);
        return;
    }
    if (!useCashDrawPwd) {
        kick();
        return;
    }
    const std::optional<QString> typed = ask(true);
    // Cancelling the keypad ends the command silently; only an empty or wrong entry gives a
    // notice.
    if (!typed) return;
    if (typed->isEmpty())
        host.notice(kEnterPassword);
    else if (loginPwd.isEmpty() || !VerifyPassword(*typed, loginPwd))
        host.notice(kWrongPassword);
    else
        kick();
}

bool HoldsApprovedPayments(const Bill& bill) {
    // The counters and the rows are both checked, so either one alone is enough to refuse.
    if (bill.CardSeq > 0 || bill.CashSeq > 0 || bill.GiftSeq > 0) return true;
    for (const BillLine& r : bill.rows)
        if (r.cardApproval || r.cashReceipt || !r.giftKind.isEmpty()) return true;
    return false;
}

bool SaleHistoryBlocked(const Bill& bill) {
    return !bill.rows.isEmpty() || bill.CardSeq > 0 || bill.CashSeq > 0 || bill.GiftSeq > 0;
}

std::optional<int> AskRepeatCount(const Bill& bill, SaleHost& host, const AskNumber& ask) {
    if (!host.checkServer(false)) return std::nullopt;
    if (bill.lAccept == 0) return std::nullopt;
    if (!host.hasRight(QStringLiteral("40014"))) {
        host.notice(kNoRight);
        return std::nullopt;
    }
    if (HoldsApprovedPayments(bill)) {
        host.notice(kRepeatRefused);
        return std::nullopt;
    }
    const std::optional<QString> typed = ask(false);
    if (!typed) return std::nullopt;
    bool ok = false;
    const int n = typed->trimmed().toInt(&ok);
    if (!ok) {
        host.notice(QStringLiteral("'") + *typed +
                    QStringLiteral("' is not a valid integer value"));
        return std::nullopt;
    }
    return n;
}

bool PrepareRepeatSale(Bill& bill, const BillSettings& s) {
    bill.rows.removeIf([](const BillLine& r) { return r.isPayment(); });
    // Removing rows leaves gaps in the numbering, and the old selection may point past the end.
    bill.renumber();
    bill.selected = bill.rows.isEmpty() ? -1 : int(bill.rows.size()) - 1;
    // The second pass recalculates with the cash set by the first. The bill stays changed even
    // when the result is false.
    for (int i = 0; i < 2; ++i) {
        bill.RecalcTotals(s);
        bill.lCash = bill.lAccept;
    }
    bill.lCalc = QStringLiteral("0");
    return bill.lSendAmt == 0;
}

}  // namespace sale

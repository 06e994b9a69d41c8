#pragma once
// The cheque inquiry of TfmCheckCash: the kind buttons, the checks of the
// four fields in order and the VAN step chosen by VanGB. Nothing is
// recorded; the VAN's answer is shown.
#include <QString>
#include <array>

namespace payments {

// The dialog's fields: Edit1 cheque number, Edit2 issue date (YYMMDD),
// Edit4 amount (commas allowed), Edit3 kind code.
struct ChequeFields {
    QString number, issueDate, amount, kindCode;
};

// A kind button: the amount it puts into Edit4 (empty: cleared), the code
// for Edit3, and whether the focus goes to the amount instead of the date.
struct ChequeKind {
    const char* buttonName;
    QString amount;
    QString code;
    bool focusAmount;
};
const std::array<ChequeKind, 5>& ChequeKinds();

inline const QString kChequeProcessing =
    QStringLiteral("수표조회 처리중... 잠시만 기다려주십시요.");

// The first check that fails, as its status-line text; empty when all pass.
QString ChequeCheck(const ChequeFields& f);

// SpeedButton1Click: the checks, then the VAN step of vanGb (1 and 5 here).
// Returns the status line after the press.
QString InquireCheque(int vanGb, const ChequeFields& f);

// The VanGB 5 step through Draskel's BillRequest; the answer in a notice.
void InquireChequeTorvi(const ChequeFields& f);

}  // namespace payments

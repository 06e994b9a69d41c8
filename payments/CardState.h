#pragma once
// What the payment dialogs hold (card approval, card cancel, cash receipt):
// the public fields their openers and the routes read and write, and the
// values of the controls the flows use. Each form mirrors its controls into
// its state and back, so the flows run headless.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>

#include "sale/Approvals.h"

namespace payments {

// Set by the opener that claimed the payment for this terminal: asked just
// before a cancel is journalled and sent, true while the claim still stands.
// On false nothing is sent (the opener told the cashier why).
using ClaimCheck = std::function<bool()>;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;

// One row of a result list: caption and sub-items.
struct ListRow {
    QString caption;
    QStringList sub;
};

struct CardState {
    // Public fields (opener and routes).
    QString BillNo;
    int CardSeq = 0;
    std::int64_t SupplyAmount = 0, ServiceAmount = 0, VatAmount = 0;
    std::int64_t CouponDiscount = 0, CouponAmount = 0;
    QString CouponKind;
    int CouponUse = 0;
    std::int64_t LoyaltyDiscount = 0, NetAmount = 0, RemainAmount = 0;
    int Signed = 0;
    int Approved = 0;
    QString ReplySaleDate, ReplyShopNo, ReplySerial;
    // Set by the opener: how many more approvals the bill can take, and
    // whether a card return must be refused because the bill holds tenders
    // the return would drop.
    int freeSlots = 10;
    bool returnRefused = false;
    QString journalId;  // the approval journal's entry until W_VAN has the row
    // The journal entry the dispatch wrote before it called the route; the
    // route's own journal calls take it over instead of writing another.
    QString journalSentId;
    // The last route's "approved" reply carried no approval number: nothing
    // was recorded, and the dispatch keeps the dialog as it was.
    bool approvalUnnumbered = false;
    // How many approvals were listed when the dispatch sent its request, and
    // the approved row the journal could not take (kept to try again).
    int journalListedAt = 0;
    QVariantMap journalUnwritten;

    // Controls.
    QString Edit1;                         // card field
    QString Label1;                        // card line (masked)
    QString trackHint;                     // Label1.Hint: the accepted 37-character track
    QString Edit2;                         // amount text
    QString Edit5 = QStringLiteral("00");  // months
    QString lMsg = QStringLiteral("카드를 읽혀주십시요.");
    QString Label4;
    bool approveEnabled = true;  // BitBtn1
    bool unionPay = false;       // CheckBox1
    // Manual approval panel.
    QString Edit4, Edit6, Edit7, ComboBox1;
    // Coupon panel.
    bool couponPanelVisible = false;
    QList<ListRow> couponRows;  // LV
    int couponInquiries = 0;    // each inquiry refills LV, even with as many rows
    QString edCNO, edRate, Edit8;
    std::int64_t edRateTag = 0;
    int couponKindButton = 0;  // 1 rb1 fixed, 2 rb2 percent, 3 rb3 other, 0 none

    QList<sale::CardApproval> approvals;  // stored while the dialog was open; LV2 draws them
    int modalResult = mrNone;
};

// What a card cancel's VAN step said of its exchange: nothing went out, the
// request was sent, or the library's answer says the cancel was not made.
enum class CancelExchange { NotSent, Sent, NotMade };

// The card-cancel dialog's fields (set by the opener from the W_VAN row).
struct CancelState {
    QString CancelTRS, CancelTrack, CancelAmount, CancelApprNo, CancelApprDate, CancelMonths,
        CancelTermNo, CancelSTRS, CancelSerial, CancelWorkIndex;
    QString SwipeText, CardTrack;
    int Swiped = 0;
    QString lMsg = QStringLiteral("카드를 읽혀주십시요.");
    QString royalCancelField;  // the loyalty cancel field for a "QZ" approval
    QString journalRef;        // the approval's row (CancelRef), named in the journal
    ClaimCheck claimStands;    // the sale history's claim on the approval
    // What the VAN step said of its exchange (CancelSending, CancelNotMade,
    // CancelOutcomeUnknown) and why a cancel that may have been made failed.
    CancelExchange exchange = CancelExchange::NotSent;
    QString unknownOutcome;
};

// The cash-receipt dialog's fields and controls.
struct CashState {
    int Tag = 1;  // 1 issue; above 1 cancel (3 from the sale history)
    QString BillNo, CancelBillNo, OrgBillNo;
    int CashSeq = 0, CancelCashSeq = 0, OrgSeq = 0;
    QString OrgApprNo, OrgApprDate, Purpose, RequestText;
    std::int64_t SupplyAmount = 0, VatAmount = 0, ServiceAmount = 0;
    std::int64_t BaseAmount = 0, BaseVat = 0, BaseService = 0;
    double AmountRatio = 0;

    QString Edit1, Edit2, Edit3, Edit4;
    int idKind = 13;       // 10 card, 11 resident, 12 business, 13 phone (speedbutton10..13)
    int purpose = 1;       // 1 RbButton1 income deduction, 2 RbButton2 expense proof
    int cancelReason = 1;  // RbButton5 "1", RbButton4 "2", RbButton3 "3"
    bool panel1 = false, panel2 = false, panel3 = false;
    bool edit1ReadOnly = false, edit2ReadOnly = false;
    QString keptNumber;  // a masked stored number the entered one must agree with
    QString lMsg = QStringLiteral(
        "카드를 읽히시거나 인식번호를 입력하십시요. 서명패드 사용시 영수증발행을 누르세요");
    QString lRegNo, lReg;
    QList<sale::CashReceipt> receipts;  // issued or loaded; LV2 draws them
    int selectedRow = -1;
    int modalResult = mrNone;
    QString journalId;       // the approval journal's entry until W_CASHR has the row
    QString journalRef;      // while a cancel is sent: the receipt's row (CancelRef)
    ClaimCheck claimStands;  // the sale history's claim on the receipt
};

// The track window the dialogs keep: 16 characters before the first '=',
// the '=' and 20 after it (fewer at the text's edges).
QString TrackWindow(const QString& text);
// The card number of a track: the text before its first '='.
QString CardNumberOf(const QString& track);
// A read text without the reader's start sentinel (a first character that
// is not a digit).
QString DropSentinel(QString text);

}  // namespace payments

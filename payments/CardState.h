#pragma once
// What the card approval dialog holds: the public fields its opener and the
// routes read and write, and the values of the controls the flow uses. The
// form mirrors its controls into this and back, so the flow runs headless.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace payments {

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
    QString edCNO, edRate, Edit8;
    std::int64_t edRateTag = 0;
    int couponKindButton = 0;  // 1 rb1 fixed, 2 rb2 percent, 3 rb3 other, 0 none

    QList<ListRow> LV2;
    int modalResult = mrNone;
};

// The card-cancel dialog's fields (set by the opener from the W_VAN row).
struct CancelState {
    QString CancelTRS, CancelTrack, CancelAmount, CancelApprNo, CancelApprDate, CancelMonths,
        CancelTermNo, CancelSTRS, CancelSerial, CancelWorkIndex;
    QString SwipeText, CardTrack;
    int Swiped = 0;
    QString lMsg = QStringLiteral("카드를 읽혀주십시요.");
    QString royalCancelField;  // the loyalty cancel field for a "QZ" approval
};

// The track window the dialogs keep: 16 characters before the first '=',
// the '=' and 20 after it (fewer at the text's edges).
QString TrackWindow(const QString& text);
// The stored form of a track: the number, '=' and the 4-digit expiry,
// left-justified to 37; a text without '=' stays as it is, padded.
QString StoredTrack(const QString& track);
// The card number of a track: the text before its first '='.
QString CardNumberOf(const QString& track);
// A read text without the reader's start sentinel (a first character that
// is not a digit).
QString DropSentinel(QString text);

}  // namespace payments

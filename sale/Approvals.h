#pragma once
// An approval as a value: what the card and cash-receipt dialogs hand to the
// sale screen, what the bill keeps for its payment rows and slips. The card
// number is at most the number and expiry, never the whole track.
#include <QString>
#include <QVariantMap>
#include <cstdint>

namespace sale {

struct CardApproval {
    QString approvalNo;       // PASSNO
    std::int64_t amount = 0;  // charged, after any loyalty discount; a free slot while 0
    QString issuer;           // RCVNAM
    QString cardNo;           // first 16 characters of the track, or the stored track
    QString dateTime;         // SALEDATE
    QString trs;              // "CB" approval, "CS" manual, "DS" return, "CD" cancel
    QString months;           // MONTHDIV
    QString cardKind;
    QString merchantNo;  // SHOPNO
    QString notice;
    QString message1, message2;
    int seq = 0;                       // SEQ of the record within the bill
    std::int64_t loyaltyDiscount = 0;  // SRVAMOUNT
    // The approval's W_VAN row (column -> value) while the store has not
    // taken it; the bill's save writes it with the bill, and settles the
    // approval journal's entry journalId once the bill is stored.
    QVariantMap unstoredRow;
    QString journalId;
};

// Whether the approval charged the card (read or keyed by hand): what the
// card total adds.
inline bool ChargesCard(const CardApproval& a) {
    return a.trs == QStringLiteral("CB") || a.trs == QStringLiteral("CS");
}

struct CashReceipt {
    QString apprGb;  // "01" issue, "02" cancel
    QString approvalNo;
    std::int64_t amount = 0;  // a free slot while 0
    QString purpose;          // "1" income deduction, "2" business expense
    QString customerNo;       // the identification number used (TRACKII)
    QString dateTime;         // YYYYMMDDHHNNSS
    QString msg1, msg2, msg3, msg4;
    int seq = 0;   // SEQ of the record within the bill
    int iseq = 0;  // the bill's cash-receipt ISEQ
};

}  // namespace sale

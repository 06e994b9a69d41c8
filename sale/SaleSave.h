#pragma once
// Storing a paid bill: the W_VAN rows of its card approvals the store did
// not take when they were approved, member points, gift-certificate rows,
// the header and the lines go in one database transaction, so a failure
// leaves nothing half-stored and the retry stores the whole bill once; the
// journal entries of the approval rows are settled once it committed. Also
// the pay-type word and the receipt and drawer policy that follow a stored
// bill.
#include <QDateTime>
#include <functional>

#include "core/db/Db.h"
#include "sale/Bill.h"
#include "sale/SaleHost.h"

namespace sale {

struct SaveContext {
    QString compCode, gmzno, posNo, saleDate, loginId;
    QString siteWhere;
    QString alertPhoneNo;
    int vatGB = 0;
    double cashRate = 0, cardRate = 0;
    bool signedOnPad = false;
    QDateTime pcNow;  // the PC clock when the server gives none; empty: now
};

// The first of the eight pay-type rules that holds.
QString PayKindOf(const Bill& bill);

// The approval journal's side of the approval rows a save writes for the
// store (installed by the payment units, which keep the journal). keep
// makes the entry's approved row durable before the bill's transaction, so
// that a crash after the commit leaves a row the next start finds stored;
// stored settles the entry once the bill is committed.
struct ApprovalRowJournal {
    std::function<void(const QString& entryId, const QVariantMap& row)> keep;
    std::function<void(const QString& entryId, const QString& approvalNo)> stored;
};
void setApprovalRowJournal(ApprovalRowJournal journal);
// The one installed (tests replace a part of it).
ApprovalRowJournal& approvalRowJournal();

// SaveSale's storing part (steps 2-8). saveStage follows the stages of the
// attempt (1 points, 2 certificates, 3 header, 3+10n lines) and is back at 0
// when the bill is stored; after a failure it is 0 as well, since nothing of
// the attempt stayed in the database. Notices and the MSG_DATA alert are
// given here. True when the bill is stored.
bool StoreSale(Bill& bill, Db& db, SaleHost& host, const SaveContext& ctx, const QString& saleKind,
               int& saveStage, QString* payKindOut = nullptr);

// Receipt and drawer after a stored bill, by the ReceiptPrn setting.
struct ReceiptPlan {
    bool kick = false;   // DrawerKick (before the receipt when both)
    bool print = false;  // PrintSaleReceipt(1)
};
ReceiptPlan PlanReceipt(int receiptPrn, const QString& payKind, std::int64_t cash,
                        bool autoOpenDrawer, const std::function<bool()>& askPrint);

// The alert row of a failed save: SMS_TXT is the bill number, the step word
// and the start of the error text, cut to maxBytes CP949 bytes and trimmed.
// False (lastError() of db says why) when it was not stored.
bool InsertSaveAlert(Db& db, const QString& billNo, const QString& stepWord, const QString& error,
                     int maxBytes, const QString& phoneNo);

}  // namespace sale

#pragma once
// What the sale screen reads back from the card dialog once its flow, run
// headless on d, has ended.
#include "payments/CardState.h"
#include "sale/CardCommand.h"

namespace paytest {

inline sale::CardDialogResult cardDialogOf(const payments::CardState& d) {
    sale::CardDialogResult r;
    r.modalResult = d.modalResult;
    r.approved = d.Approved == 1;
    r.cardSeq = d.CardSeq;
    r.approvals = d.approvals;
    return r;
}

}  // namespace paytest

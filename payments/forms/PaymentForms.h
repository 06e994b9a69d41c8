#pragma once
// Hooks the payment forms into the program: the sale screen's card and
// cash-receipt dialogs, the start-up rule download, the approval splash and
// the receipt-printer probe of the duplicate-card check.
void RegisterPaymentForms();

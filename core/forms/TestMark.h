#pragma once
// The mark of a test set-up on a dialog that takes money (card, cash
// receipt): while a stand-in is loaded (core/OutsideModules.h), a red
// "시험용" label at the dialog's top right, so no one takes a test approval
// for money. Called when the dialog is shown; hidden again without one.
class QWidget;

void MarkTestMode(QWidget* dialog);

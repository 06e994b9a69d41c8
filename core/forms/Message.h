#pragma once
// TfmMessage: the picture message box of ShowMsgBox.
#include <QDialog>
#include <QLabel>

#include "core/forms/FormUtil.h"

class TfmMessage : public QDialog {
    Q_OBJECT
public:
    // style (the tag): 1 asks OK/Cancel, 2 notifies with OK.
    TfmMessage(int style, const QString& text, QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lMsg;
    ImageButton* SpeedButton1;  // OK (question)
    ImageButton* SpeedButton2;  // Cancel (question)
    ImageButton* SpeedButton3;  // OK (notice)
    ImageButton* SpeedButton4;  // No

protected:
    void showEvent(QShowEvent* e) override;
};

// Shows TfmMessage modally; "mrOK" for OK, otherwise "mrCancel".
QString ShowMessageForm(const QString& text, int style);
// Makes ShowMsgBox use TfmMessage.
void InstallMessageBox();

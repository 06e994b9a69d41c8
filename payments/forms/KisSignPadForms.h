#pragma once
// The three KIS pad forms: TfmSignPad (SigPlus), TfmSignPad_Sign10 (MS3) and
// TfmSignPad_SignDS1 (DS1). They differ only in their session and hints, so
// they share one frame here; the work is in payments/routes/KisSignPads.
#include <QDialog>

#include "payments/routes/KisSignPads.h"

class QLabel;
class ImageButton;

class TfmKisSignPadFrame : public QDialog {
    Q_OBJECT
public:
    TfmKisSignPadFrame(payments::routes::KisPadSession& session, bool hints,
                       QWidget* parent = nullptr);
    QLabel* Label1;
    ImageButton *RbButton1, *BitBtn1, *RbButton2;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refresh();
    payments::routes::KisPadSession& m_session;
};

class TfmSignPad : public TfmKisSignPadFrame {
    Q_OBJECT
public:
    using TfmKisSignPadFrame::TfmKisSignPadFrame;
};
class TfmSignPad_Sign10 : public TfmKisSignPadFrame {
    Q_OBJECT
public:
    using TfmKisSignPadFrame::TfmKisSignPadFrame;
};
class TfmSignPad_SignDS1 : public TfmKisSignPadFrame {
    Q_OBJECT
public:
    using TfmKisSignPadFrame::TfmKisSignPadFrame;
};

// Installs the forms as the way the KIS route shows its pads.
void RegisterKisPadForms();

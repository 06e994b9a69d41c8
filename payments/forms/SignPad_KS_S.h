#pragma once
// TfmSignPad_KS_S: the KSNET pad form (signature or number entry). The work
// is in payments/routes/KsnetSignPad; the form shows its state.
#include <QDialog>

#include "payments/routes/KsnetSignPad.h"

class QLabel;
class ImageButton;

class TfmSignPad_KS_S : public QDialog {
    Q_OBJECT
public:
    TfmSignPad_KS_S(payments::routes::KsnetPadSession& session, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Image1;
    ImageButton *BitBtn1, *BitBtn2, *BitBtn3;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Mirrors the session into the controls after each of its steps.
    void refresh();
    payments::routes::KsnetPadSession& m_session;
};

// Installs the form as the way the KSNET route shows its pad.
void RegisterKsnetPadForm();

#pragma once
// TfmSignPad_Star: the STAR pad form (number entry on the SVK pad). The work
// is in payments/routes/StarRoute; the form shows it.
#include <QDialog>

#include "payments/routes/StarRoute.h"

class ImageButton;

class TfmSignPad_Star : public QDialog {
    Q_OBJECT
public:
    TfmSignPad_Star(payments::routes::StarPadSession& session, QWidget* parent = nullptr);

    ImageButton *RbButton2, *BitBtn1, *BitBtn2;

protected:
    void showEvent(QShowEvent* e) override;

private:
    payments::routes::StarPadSession& m_session;
};

// Installs the form as the way the STAR route shows its pad.
void RegisterStarPadForm();

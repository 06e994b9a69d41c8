#pragma once
// TfmSignPad_kicc: the KICC pad form. The work is in
// payments/routes/KiccSignPad (one long-lived session); the form shows its
// state for one transaction and passes keys to it.
#include <QDialog>

#include "payments/routes/KiccSignPad.h"

class QLabel;
class ImageButton;

class TfmSignPad_kicc : public QDialog {
    Q_OBJECT
public:
    TfmSignPad_kicc(payments::routes::KiccPadSession& session, QWidget* parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4;
    ImageButton *BitBtn1, *BitBtn2, *RbButton2;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();
    payments::routes::KiccPadSession& m_session;
};

// Installs the form as the way the KICC route shows its pad.
void RegisterKiccPadForm();

#pragma once
// TfmSignPad_Nice and TfmSignPad_Kovan: the NICE and KOVAN pad forms. They
// differ only in their session, so they share one frame here; the work is
// in payments/routes/NiceKovanPads.
#include <QDialog>

#include "payments/routes/NcvanPad.h"
#include "payments/routes/NiceKovanPads.h"

class QLabel;
class ImageButton;

class TfmVanSignPadFrame : public QDialog {
    Q_OBJECT
public:
    TfmVanSignPadFrame(payments::routes::VanPadSession& session, const QString& name,
                       QWidget* parent = nullptr);
    QLabel *Label1, *lMsg;
    ImageButton *BitBtn1, *BitBtn2;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refresh();
    payments::routes::VanPadSession& m_session;
};

class TfmSignPad_Nice : public TfmVanSignPadFrame {
    Q_OBJECT
public:
    explicit TfmSignPad_Nice(payments::routes::VanPadSession& s, QWidget* parent = nullptr)
        : TfmVanSignPadFrame(s, QStringLiteral("fmSignPad_Nice"), parent) {}
};

class TfmSignPad_Kovan : public TfmVanSignPadFrame {
    Q_OBJECT
public:
    explicit TfmSignPad_Kovan(payments::routes::VanPadSession& s, QWidget* parent = nullptr)
        : TfmVanSignPadFrame(s, QStringLiteral("fmSignPad_Kovan"), parent) {}
};

// The NCVAN form carries a further button "승 인" that stays disabled.
class TfmSignPad_NCvan : public TfmVanSignPadFrame {
    Q_OBJECT
public:
    explicit TfmSignPad_NCvan(payments::routes::VanPadSession& s, QWidget* parent = nullptr);
    ImageButton* RbButton1;
};

// Installs the forms as the way the NICE, KOVAN and NCVAN routes show their pads.
void RegisterNiceKovanPadForms();

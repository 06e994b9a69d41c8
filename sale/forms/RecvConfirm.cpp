/*
 * Builds the change popup once and starts its countdown each time it is shown. The timeout and the
 * button both end in accept(), so the dialog result is Accepted either way and an opener cannot
 * tell them apart. lAmt is left empty here, so the amount has to be set from outside.
 */
#include "sale/forms/RecvConfirm.h"

#include <QFont>

#include "core/forms/FormUtil.h"

TfmRecvConfirm* fmRecvConfirm = nullptr;

TfmRecvConfirm::TfmRecvConfirm(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("fmRecvConfirm"));
    setFixedSize(300, 179);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 300, 179);  // the form's height: nothing hangs below it
    const QPixmap picture = LoadPicture(QStringLiteral("PG20S10.jpg"));
    if (!picture.isNull())
        Image1->setPixmap(picture);
    else
        Image1->setStyleSheet(QStringLiteral("background:#f4f1e8; border:2px solid #2f5d8a;"));
    auto* title = new QLabel(QStringLiteral("거스름돈"), this);
    title->setGeometry(20, 30, 260, 36);
    title->setFont(ProgramFont(QStringLiteral("굴림체"), 18, QFont::Bold));
    lAmt = new QLabel(this);
    lAmt->setGeometry(13, 82, 200, 34);
    lAmt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(27);
    f.setBold(true);
    lAmt->setFont(f);
    SpeedButton1 = new QPushButton(QStringLiteral("확인"), this);
    SpeedButton1->setGeometry(96, 120, 105, 28);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFlat(true);
    Edit1 = new QLineEdit(QStringLiteral("5"), this);
    Edit1->setMaxLength(2);
    Edit1->setReadOnly(true);
    Edit1->hide();
    Timer1 = new QTimer(this);
    Timer1->stop();
    bool ok = false;
    const int seconds = Edit1->text().toInt(&ok);
    // The interval is worked out once, here: "5" gives 5 * 1000 = 5000 ms, and 5 is also the
    // fallback for text that is no number. Changing Edit1 later does not alter it.
    Timer1->setInterval((ok ? seconds : 5) * 1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfmRecvConfirm::Timer1Timer);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfmRecvConfirm::SpeedButton1Click);
}

void TfmRecvConfirm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CenterOnMainWindow(this);
    // Starting a timer that is already running restarts it, so a repeated show gets the full time
    // again.
    Timer1->start();
}

void TfmRecvConfirm::Timer1Timer() {
    accept();
}
void TfmRecvConfirm::SpeedButton1Click() {
    accept();
}

#include "payments/forms/QZDown.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

#include "core/forms/FormUtil.h"
#include "payments/RuleDownload.h"

int TfmQZDown::startDelayMs = 100;

TfmQZDown::TfmQZDown(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmQZDown"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(480, 300);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(14);
    f.setBold(true);
    setFont(f);
    auto* background = new QLabel(this);
    background->setGeometry(0, 0, 480, 300);
    background->setPixmap(LoadPicture(QStringLiteral("PS68B.jpg")));
    background->setScaledContents(true);
    const QString start =
        QStringLiteral("정상적으로 다운로드되지 않으면 서비스가 되지않을수있습니다.");
    lMsg = new QLabel(start, this);
    lMsg->setGeometry(20, 20, 440, 40);
    lMsg->setWordWrap(true);
    // The second status line repeats the first until a download writes to
    // it: shown only then.
    Label1 = new QLabel(start, this);
    Label1->setGeometry(20, 64, 440, 40);
    Label1->setWordWrap(true);
    Label1->hide();
    PB = new QProgressBar(this);
    PB->setGeometry(20, 110, 380, 24);
    PB->setRange(0, 100);
    PB->setValue(0);
    PB->setTextVisible(false);
    Label2 = new QLabel(QStringLiteral("0%"), this);
    Label2->setGeometry(410, 110, 50, 24);
    sbClose = new ImageButton(QStringLiteral("닫기"), this);
    sbClose->setGeometry(340, 230, 120, 50);
    // It closes the dialog as sbClose does: one close button is shown.
    sbSend = new ImageButton(QStringLiteral("닫기"), this);
    sbSend->setGeometry(210, 230, 120, 50);
    sbSend->hide();
    sbRecv = new ImageButton(QStringLiteral("확인"), this);
    sbRecv->setGeometry(80, 230, 120, 50);
    sbRecv->hide();
    sbAPI = new ImageButton(QStringLiteral("API_LOAD : 오늘하루 다운받았었다면 여기를클릭"), this);
    sbAPI->hide();
    ListBox1 = new QListWidget(this);
    ListBox1->setGeometry(20, 140, 200, 80);
    ListBox1->hide();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(230, 140, 230, 80);
    Memo1->hide();
    for (ImageButton* b : {sbClose, sbSend, sbRecv})
        connect(b, &QAbstractButton::clicked, this, &QDialog::accept);
    QTimer::singleShot(startDelayMs, this, &TfmQZDown::Timer1Timer);
}

void TfmQZDown::showEvent(QShowEvent* e) {
    // Shown at start, before the launcher: on this terminal's screen.
    CenterOnMainWindow(this);
    QDialog::showEvent(e);
}

void TfmQZDown::Timer1Timer() {
    payments::RuleDownloadResult r;
    bool engineRan = false;  // the KSNET download loaded it before its final message
    bool engineLoaded = false;
    try {
        r = payments::DownloadRules(
            [this](int percent) {
                PB->setValue(percent);
                Label2->setText(QString::number(percent) + QLatin1Char('%'));
            },
            [&] {
                engineRan = true;
                engineLoaded = loadEngine();
            });
    } catch (...) {
        r.ran = true;  // the library's failures are reported by its status alone
    }
    if (!r.ran) return;  // no download for this VAN: wait for a close button
    if (!r.message.isEmpty()) lMsg->setText(r.message);
    if (!r.label1.isEmpty()) {
        Label1->setText(r.label1);
        Label1->show();
    }
    if (!r.memo.isEmpty()) Memo1->appendPlainText(r.memo);
    if (r.status >= 0) {
        PB->setValue(100);
        Label2->setText(QStringLiteral("100%"));
    }
    // The host took the final message, or the engine already asked to close.
    if (engineRan && (r.status >= 0 || engineLoaded)) {
        accept();
        return;
    }
    QTimer::singleShot(r.waitMs, this, &TfmQZDown::LoadRuleEngine);
}

void TfmQZDown::LoadRuleEngine() {
    if (loadEngine()) accept();
}

bool TfmQZDown::loadEngine() {
    lMsg->setText(QStringLiteral("API 로딩중..."));
    const payments::RuleLoadResult r = payments::LoadRuleEngine();
    lMsg->setText(r.text);
    if (r.code < 0) return false;  // stays open with the text
    sbRecv->show();
    return true;
}

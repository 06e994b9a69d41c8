#include "core/forms/WebPage.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/DesktopOpen.h"
#include "core/ErrorLog.h"
#include "core/MsgBox.h"
#include "core/forms/FormUtil.h"

namespace {

// What the engine's program wrote last on stderr is kept for the log; the
// rest is its own affair.
constexpr qsizetype kErrorTail = 4096;
// The engine's program ends by itself once its input closes; a program that
// does not is ended after this.
constexpr int kEndWaitMs = 3000;

QString engineProgramPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quorin-webpage");
}

void logNoEmbedding(const QString& why) {
    WriteErrLog(QStringLiteral("백오피스 화면을 프로그램 안에 띄우지 않고 웹브라우저로 엽니다: ") +
                why);
}

// The last two lines the engine wrote, without any password value an
// address in them may carry.
QString lastLines(const QByteArray& errors) {
    QStringList lines;
    for (const QByteArray& line : errors.split('\n')) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (!text.isEmpty()) lines << text;
    }
    QString tail = lines.mid(qMax(0, int(lines.size()) - 2)).join(QStringLiteral(" / "));
    static const QRegularExpression password(QStringLiteral("(PW=)[^&\\s]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    tail.replace(password, QStringLiteral("\\1****"));
    return tail;
}

}  // namespace

BackOfficePage::BackOfficePage(const QString& engineProgram, QWidget* parent)
    : QWidget(parent), m_engineProgram(engineProgram) {
    m_stack = new QStackedLayout(this);
    m_browser = new QWidget(this);
    m_browser->setStyleSheet(QStringLiteral("background:#f7f7f7;"));
    auto* layout = new QVBoxLayout(m_browser);
    auto* note = new QLabel(QStringLiteral("백오피스 화면은 웹브라우저에서 열립니다."), m_browser);
    note->setAlignment(Qt::AlignCenter);
    auto* button = new ImageButton(QStringLiteral("백오피스 열기"), m_browser);
    button->setFixedSize(180, 48);
    layout->addStretch();
    layout->addWidget(note);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (m_url.isValid() && !OpenInBrowser(m_url))
            ShowMsgBox(QStringLiteral("웹브라우저가 설치되어 있지 않거나 찾을 수 없습니다.\n\n") +
                           QStringLiteral("백오피스 화면을 열 수 없습니다."),
                       kMsgNotice);
    });
    m_stack->addWidget(m_browser);
}

BackOfficePage::~BackOfficePage() {
    stopEngine();
}

bool BackOfficePage::embedded() const {
    return m_holder && m_stack->currentWidget() == m_holder;
}

bool BackOfficePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_holder && event->type() == QEvent::Resize) send("size " + sizeWords());
    return QWidget::eventFilter(watched, event);
}

void BackOfficePage::open(const QUrl& url) {
    m_url = url;
    if (!m_engine && !m_engineProgram.isEmpty()) startEngine();
    send("open " + url.toEncoded());
}

void BackOfficePage::startEngine() {
    if (!m_holder) {
        // A window of its own that the engine's window goes into; a plain
        // widget has none to give.
        m_holder = new QWidget(this);
        m_holder->setAttribute(Qt::WA_NativeWindow);
        m_holder->setAttribute(Qt::WA_DontCreateNativeAncestors);
        m_holder->installEventFilter(this);
        m_stack->addWidget(m_holder);
        m_stack->setCurrentWidget(m_browser);
    }
    m_engine = new QProcess(this);
    m_engine->setProgram(m_engineProgram);
    // However the launcher ends (a crash, a stop of the session), the kernel
    // ends the engine's program with it, also when its input stays open or
    // it hangs; the engine's helpers end with it. The signal comes when the
    // starting thread ends: the GUI thread, which lives as long as the
    // launcher.
    const pid_t launcher = ::getpid();
    m_engine->setChildProcessModifier([launcher] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The launcher ended before the line above: no signal will come.
        if (::getppid() != launcher) ::_exit(1);
    });
    connect(m_engine, &QProcess::readyReadStandardOutput, this, &BackOfficePage::readEngine);
    connect(m_engine, &QProcess::readyReadStandardError, this, [this] {
        m_engineErrors += m_engine->readAllStandardError();
        if (m_engineErrors.size() > kErrorTail) m_engineErrors = m_engineErrors.right(kErrorTail);
    });
    connect(m_engine, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            engineFailed(QStringLiteral("웹 엔진을 시작하지 못했습니다 (") +
                         m_engine->errorString() + QLatin1Char(')'));
    });
    connect(m_engine, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        m_engineErrors += m_engine->readAllStandardError();
        QString why = status == QProcess::CrashExit
                          ? QStringLiteral("웹 엔진이 비정상 종료했습니다")
                          : QStringLiteral("웹 엔진이 종료했습니다 (종료 코드 %1)").arg(code);
        const QString said = lastLines(m_engineErrors);
        if (!said.isEmpty()) why += QStringLiteral(": ") + said;
        engineFailed(why);
    });
    m_engine->start();
    // Orders written before the program runs wait in the pipe.
    send("into " + QByteArray::number(quint64(m_holder->winId())) + ' ' + sizeWords());
}

QByteArray BackOfficePage::sizeWords() const {
    return QByteArray::number(m_holder->width()) + ' ' + QByteArray::number(m_holder->height());
}

void BackOfficePage::readEngine() {
    while (m_engine && m_engine->canReadLine()) {
        if (m_engine->readLine().trimmed() == "shown") m_stack->setCurrentWidget(m_holder);
    }
}

void BackOfficePage::send(const QByteArray& line) {
    if (m_engine) m_engine->write(line + '\n');
}

void BackOfficePage::engineFailed(const QString& why) {
    if (!m_engine) return;
    logNoEmbedding(why);
    stopEngine();
    m_engineProgram.clear();
}

void BackOfficePage::stopEngine() {
    m_stack->setCurrentWidget(m_browser);
    if (!m_engine) return;
    QProcess* engine = m_engine;
    m_engine = nullptr;
    engine->disconnect(this);
    if (engine->state() != QProcess::NotRunning) {
        engine->closeWriteChannel();
        if (!engine->waitForFinished(kEndWaitMs)) {
            engine->kill();
            engine->waitForFinished(kEndWaitMs);
        }
    }
    engine->deleteLater();
}

QString BackOfficeEngineProgram() {
    if (!qEnvironmentVariableIsEmpty("QUORIN_NO_WEBENGINE")) return {};
    const QString program = engineProgramPath();
    if (!QFile::exists(program)) return {};
    if (::geteuid() == 0) {
        logNoEmbedding(QStringLiteral(
            "관리자(root) 계정에서는 웹 엔진을 띄우지 않습니다. 계산대는 일반 사용자 계정으로 "
            "실행하십시요."));
        return {};
    }
    // Another program's window is taken in through the X window system.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        logNoEmbedding(QStringLiteral("이 화면 환경(%1)에는 웹 엔진의 창을 담을 수 없습니다.")
                           .arg(QGuiApplication::platformName()));
        return {};
    }
    return program;
}

BackOfficePage* CreateBackOfficePage(QWidget* parent) {
    return new BackOfficePage(BackOfficeEngineProgram(), parent);
}

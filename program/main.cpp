// Quorin: one running copy, the splash, the data module's start-up up to the
// login, then the launcher as the main window. The executable
// (ProgramLoader.cpp) loads this library and enters at QuorinMain.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>

#include "core/ErrorLog.h"
#include "core/MsgBox.h"
#include "core/OutsideModules.h"
#include "core/StoreConnection.h"
#include "core/devices/CardRouting.h"
#include "core/devices/DataModule.h"
#include "core/forms/ENV.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/FormUtil.h"
#include "core/forms/Login.h"
#include "core/forms/Manage.h"
#include "core/forms/Message.h"
#include "core/forms/Splash.h"
#include "core/forms/StartupWarmUp.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"
#include "payments/JournalRecovery.h"
#include "payments/routes/CashLibRoute.h"
#include "payments/routes/KiccSignPad.h"
#include "platform/SingleInstance.h"
#include "program/ProgramForms.h"
#include "sale/forms/Main_O.h"

namespace {

// The exit status of a start that ended on a refusal (a second copy, a
// store this terminal may not use, no store or terminal set), so that an
// installer's script or a service manager sees that it failed.
constexpr int kStartRefused = 1;

// QUORIN_EXIT_AT_LOGIN=1 ends the program as soon as the start-up login is
// on screen (the start-up benchmark measures up to there).
bool exitAtLogin() {
    return qEnvironmentVariableIntValue("QUORIN_EXIT_AT_LOGIN") == 1;
}

bool startupLogin(int tag) {
    TfmLogin login(tag);
    if (exitAtLogin()) QTimer::singleShot(0, &login, [&login] { login.done(QDialog::Rejected); });
    return login.exec() == QDialog::Accepted;
}

// Without a session's runtime folder (a start as root or from a service) Qt
// takes one of its own and says so on the terminal: give it that folder.
void ensureRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray dir =
        QFile::encodeName(QDir::tempPath()) + "/runtime-" + QByteArray::number(::getuid());
    ::mkdir(dir.constData(), 0700);
    struct stat st {};
    if (::lstat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 077) == 0)
        qputenv("XDG_RUNTIME_DIR", dir);
}

}  // namespace

// awaitFontConfiguration: returns once the system's font configuration has
// been read (the executable reads it while it loads this library).
extern "C" Q_DECL_EXPORT int QuorinMain(int argc, char** argv, void (*awaitFontConfiguration)()) {
    // Whatever the program or its libraries create (store file, logs, slips)
    // is never for other users; the installation's group may read.
    ::umask(027);
    ensureRuntimeFolder();
    // Fonts, the store's database engine and the first pictures are read on
    // a worker thread while the splash shows and the store opens (the font
    // configuration by the executable, from its start); the worker is done
    // with before the application object goes.
    StartupWarmUp warmUp(
        ProgramFolder() + QStringLiteral("image/"),
        {QStringLiteral("Splash.bmp"), QStringLiteral("Login_ja2.jpg")},
        SqlDriverName(StoreDbEngine(ReadTerminalString(QStringLiteral("DBEngine")))),
        awaitFontConfiguration);
    QApplication app(argc, argv);
    const auto finishWarmUp = qScopeGuard([&warmUp] { warmUp.finish(); });
    QApplication::setApplicationName(QStringLiteral("Quorin"));
    UseProgramLocale();
    UseProgramStyle();

    AppPath = ProgramFolder();
    InstallMessageBox();

    qplatform::SingleInstance mutex(QStringLiteral("Quorin-xMutex"));
    if (!mutex.tryAcquire()) {
        // The program's own notice, in its fonts and pictures.
        RegisterProgramFonts();
        ShowMsgBox(QStringLiteral("이미실행중입니다."), kMsgNotice);
        return kStartRefused;
    }
    QApplication::setApplicationDisplayName(QStringLiteral("▒QUORIN▒"));
    warmUp.begin();
    RegisterProgramForms();
    setTerminalSettingsDialog([] {
        TfmENV env;
        env.exec();
    });

    fmSplash = new TfmSplash;
    fmSplash->show();
    fmSplash->repaint();

    TDM dm;
    AttachCardRouting(&dm);
    dm.hooks.login = &startupLogin;
    dm.hooks.registerFonts = &RegisterProgramFonts;
    // The reconnect check leaves an open bill on the sale screen alone.
    dm.hooks.saleScreenBusy = [] {
        return fmMain_O && QApplication::activeWindow() == fmMain_O &&
               fmMain_O->LV->topLevelItemCount() > 0;
    };
    dm.hooks.billAwaitingSave = [] { return fmMain_O && fmMain_O->saveFailing(); };
    dm.hooks.ruleDownload = [] { OpenRegisteredForm(QStringLiteral("TfmQZDown"), nullptr); };
    dm.hooks.saleDeviceForms = &payments::routes::PrepareKiccPad;
    dm.hooks.recoverApprovals = [] {
        payments::RecoverApprovalJournal(payments::ApprovalJournal::instance(), StoreDb(),
                                         [](const QString& text) { ShowMsgBox(text, kMsgNotice); });
    };
    const TDM::Start start = dm.DataModuleCreate();
    if (start != TDM::Start::LoggedIn) {
        delete fmSplash;
        fmSplash = nullptr;
        return start == TDM::Start::Refused ? kStartRefused : 0;
    }
    // A stand-in in the program's module folders marks every dialog and slip
    // from the first sale on, before any library is loaded.
    ProbeStandIns();
    // The cash-receipt library of CashVanGB 15 is bound once, at start.
    if (CashVanGB == 15 && !payments::routes::BindCashLib())
        WriteErrLog(QStringLiteral("CashLib 모듈이 없습니다."));

    fmManage = new TfmManage;
    fmSplash->hide();
    delete fmSplash;
    fmSplash = nullptr;
    ShowMainWindow(fmManage);
    const int rc = app.exec();
    delete fmManage;
    fmManage = nullptr;
    return rc;
}

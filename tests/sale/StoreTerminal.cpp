// One terminal of a store as a process of its own, for the tests of several
// terminals on one store server: the program's start-up (the data module,
// with the demo cashier's login instead of the dialog) on the program folder
// QUORIN_HOME, its Quorin.ini and config/dblogin, then the sale screen
// offscreen, driven by the words of the command line:
//   sell CODE...        the items, paid in cash
//   hold SLOT CODE...   the items, held in SLOT
//   recall SLOT         the bill held in SLOT (by any terminal), paid in cash
// Every notice and every step's result is one line on stdout. Exit code 0
// when every step did what it says, 1 when one did not, 3 when the start
// stopped.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "core/MsgBox.h"
#include "core/devices/DataModule.h"
#include "core/devices/ReceiptPrinter.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "core/session/LoginCheck.h"
#include "core/settings/TerminalSettings.h"
#include "sale/forms/Main_O.h"
#include "sale/forms/SetMenu2.h"

namespace {

void say(const QString& line) {
    QString text = line;
    text.replace(QLatin1Char('\r'), QLatin1Char('|'));
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

QAbstractButton* menuButton(TfmMain_O& f, const QString& code) {
    for (auto* b : f.findChildren<QAbstractButton*>())
        if (b->objectName().startsWith(QLatin1String("sbM")) &&
            b->property("hint").toString() == code)
            return b;
    return nullptr;
}

bool enter(TfmMain_O& f, const QStringList& codes) {
    for (const QString& code : codes) {
        QAbstractButton* b = menuButton(f, code);
        if (!b) {
            say(QStringLiteral("no menu button ") + code);
            return false;
        }
        b->click();
    }
    return true;
}

// Pays the bill on the screen in exact cash; true when it was stored.
bool payCash(TfmMain_O& f) {
    const QString bill = f.lBillNO->text();
    const QString amount = f.lAccept->text();
    f.SpeedButton18->click();
    if (f.LV->topLevelItemCount() != 0) {
        say(QStringLiteral("not stored: ") + f.lMsg->text());
        return false;
    }
    say(QStringLiteral("sold ") + bill + QLatin1Char(' ') + amount);
    return true;
}

// Opens the hold picker and presses the slot once it shows.
void pressSlot(TfmMain_O& f, int slot) {
    QTimer::singleShot(0, [slot] {
        if (auto* picker = qobject_cast<TfmSetMenu2*>(QApplication::activeModalWidget()))
            picker->rbS[slot - 1]->click();
    });
    f.SpeedButton9->click();
}

bool run(TfmMain_O& f, QStringList words) {
    while (!words.isEmpty()) {
        const QString step = words.takeFirst();
        QStringList codes;
        while (!words.isEmpty() && words.first() != QLatin1String("sell") &&
               words.first() != QLatin1String("hold") && words.first() != QLatin1String("recall"))
            codes << words.takeFirst();
        if (step == QLatin1String("sell")) {
            if (!enter(f, codes) || !payCash(f)) return false;
        } else if (step == QLatin1String("hold") && !codes.isEmpty()) {
            const int slot = codes.takeFirst().toInt();
            if (!enter(f, codes)) return false;
            pressSlot(f, slot);
            if (f.LV->topLevelItemCount() != 0) return false;
            say(QStringLiteral("held ") + QString::number(slot));
        } else if (step == QLatin1String("recall") && codes.size() == 1) {
            pressSlot(f, codes[0].toInt());
            if (f.LV->topLevelItemCount() == 0) return false;
            say(QStringLiteral("recalled ") + codes[0] + QLatin1Char(' ') +
                QString::number(f.LV->topLevelItemCount()) + QLatin1Char(' ') + f.lAccept->text());
            if (!payCash(f)) return false;
        } else {
            say(QStringLiteral("unknown step ") + step);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AppPath = ProgramFolder();
    setMsgBoxPresenter([](const QString& text, int) {
        say(QStringLiteral("notice ") + text);
        return QStringLiteral("mrOK");
    });
    SetLptDevicePath(AppPath + QStringLiteral("LPT1.prn"));
    TDM dm;
    dm.hooks.login = [](int tag) {
        return TryLogin(QStringLiteral("1001"), QStringLiteral("1111"), tag) == LoginOutcome::Ok;
    };
    if (dm.DataModuleCreate() != TDM::Start::LoggedIn) {
        say(QStringLiteral("stopped"));
        return 3;
    }
    say(QStringLiteral("started ") + PosNo);
    TfmMain_O f;
    f.show();
    const bool ok = run(f, app.arguments().mid(1));
    say(ok ? QStringLiteral("done") : QStringLiteral("failed"));
    return ok ? 0 : 1;
}

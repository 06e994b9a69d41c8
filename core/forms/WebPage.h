#pragma once
// The launcher's back-office page. The web engine runs in a program of its
// own (quorin-webpage, beside this one) that puts its window inside the
// launcher's: whatever the engine does there (refuse to start, crash, find
// no graphics) ends that program only. Until the page is on screen, and for
// good once that program has ended, the page is offered in the default
// browser (the cashier is told when there is none), and the error log says
// why the engine ended.
#include <QString>
#include <QUrl>
#include <QWidget>

class QProcess;
class QStackedLayout;

class BackOfficePage : public QWidget {
    Q_OBJECT
public:
    // engineProgram: the web engine's program; empty offers the browser only.
    explicit BackOfficePage(const QString& engineProgram, QWidget* parent = nullptr);
    ~BackOfficePage() override;
    BackOfficePage(const BackOfficePage&) = delete;
    BackOfficePage& operator=(const BackOfficePage&) = delete;

    // Shows the page at url: in the engine's window (the engine is started
    // at the first call), and behind the browser button.
    void open(const QUrl& url);
    // The engine's program is starting or running.
    bool engineRunning() const { return m_engine != nullptr; }
    // The page shows in the engine's window.
    bool embedded() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startEngine();
    void readEngine();
    void send(const QByteArray& line);
    QByteArray sizeWords() const;
    // Gives up the engine for this run: logs why, offers the browser.
    void engineFailed(const QString& why);
    // Ends the engine's program; it ends by itself once its input closes.
    void stopEngine();

    QString m_engineProgram;
    QUrl m_url;  // carries the cashier's password: kept here only, never logged
    QStackedLayout* m_stack;
    QWidget* m_browser;
    QWidget* m_holder = nullptr;  // the native window the engine's window goes into
    QProcess* m_engine = nullptr;
    QByteArray m_engineErrors;  // the end of what the engine wrote on stderr
};

// The web engine's program the launcher runs, or empty when the page is to
// open in the browser: the program is missing, QUORIN_NO_WEBENGINE is set,
// the program runs as root (the engine runs only inside its sandbox, which
// refuses root) or the window system cannot take another program's window
// in. The last two are written to the error log.
QString BackOfficeEngineProgram();

// The launcher's page, with the engine BackOfficeEngineProgram gives.
BackOfficePage* CreateBackOfficePage(QWidget* parent);

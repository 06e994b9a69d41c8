#pragma once
// TfmSplash: the shaped start-up picture; Label1 also serves as a "please
// wait" notice while other units work. It stays on top of the windows it
// came with, but steps aside while a dialog opened after it is up (the
// login keypad, a notice, the rule download), and comes back when that
// dialog closes.
#include <QLabel>
#include <QList>
#include <QWidget>

class TfmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfmSplash(QWidget* parent = nullptr);
    QLabel* Image1;
    QLabel* Label1;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void stepAside(bool aside);
    void dialogGone(QObject* dialog);

    QList<QObject*> m_dialogs;  // the dialogs it stepped aside for
    bool m_wanted = false;      // shown by its owner
    bool m_stepping = false;
};

extern TfmSplash* fmSplash;

// A "please wait" splash of its own with text (lines separated by '\r'),
// shown at once and painted before the caller goes on; show false hides it.
void ShowWaitSplash(const QString& text, bool show);

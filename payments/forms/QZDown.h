#pragma once
// TfmQZDown: shown once at start-up when the store takes part in the card
// company's loyalty programme; downloads the campaign rule files and loads
// the rule engine. Closes itself on success, stays open on failure.
#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class ImageButton;

class TfmQZDown : public QDialog {
    Q_OBJECT
public:
    explicit TfmQZDown(QWidget* parent = nullptr);

    QLabel *lMsg, *Label1, *Label2;
    QProgressBar* PB;
    ImageButton *sbClose, *sbSend, *sbRecv, *sbAPI;
    QListWidget* ListBox1;
    QPlainTextEdit* Memo1;

    void Timer1Timer();
    void LoadRuleEngine();
    // Tests run the two steps without the timers.
    static int startDelayMs;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The load and its text; true when the engine took the rule files.
    bool loadEngine();
};

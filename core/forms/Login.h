#pragma once
// TfmLogin: who works at this terminal. Tag 0 start-up login, 1 change of
// user, 2 a manager's confirmation before the settings dialog.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

#include "core/forms/FormUtil.h"

class TfmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfmLogin(int tag, QWidget* parent = nullptr);
    int Tag;

    QLabel* Image1;
    QLineEdit* edID;
    QLineEdit* edPWD;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label6;
    ImageButton* sbLogin;
    ImageButton* sbClose;
    ImageButton* ImageButton15;
    QList<QPushButton*> padButtons;  // hints "1".."9", "BACK", "0", "ENTER"

    // Tries the typed id and password; closes with OK when they pass.
    void sbLoginClick();
    // A pad key as the key strokes it stands for.
    void padClick(const QString& hint);
    // Remote support: the configured address in the browser, or why not.
    void ImageButton15Click();

    static QString programVersion();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

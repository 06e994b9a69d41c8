#pragma once
// The business day of this terminal (W_TimeOrigin) and the routines that fix
// the sale date: at the start-up login, when the day opens and before a new
// bill or an approval. Dates are YYYYMMDD texts.
#include <QDateTime>
#include <QString>

// "1:" + OpenDay[1..8] + ":" + CloseDAY[1..8] for an open day, "0:" +
// CloseDAY[1..8] + ":" + CloseDAY[1..8] for a closed one, "0:" when GUBUN is
// empty and "" for any other GUBUN. The first call on a new terminal inserts
// its row with GUBUN '0' and answers "0:". A failing query answers "" and
// writes nothing.
QString GetBusinessDay();

// Sets CloseDay to the day before now; answers now's date, or, when the date
// changed after the start-up login, asks whether to take the new date.
QString GetLoginSaleDate(const QDateTime& now);

// The sale date by the server's clock, compared with the PC's; empty when
// the server does not answer.
QString GetSaleDate();

// Opens the business day (the launcher's opening button, after its right
// check): server date, the date question, then the update. True when the day
// is open; OpenState is "1" then.
bool OpenBusinessDay();

// The launcher's password change with the entry of the keypad: refuses an
// empty entry and one longer than the 8 characters the login accepts, else
// stores its hash for LoginID and keeps the entry in LoginPwd.
bool ChangeLoginPassword(const QString& entry);

// The business-day state the launcher paints from.
struct LauncherDayView {
    bool saleVisible;  // Image8 and Image10
    bool openVisible;  // Image9
    QString dateLine;  // Label1
};
LauncherDayView DayView();
// "포스번호 : [ PosNo ]  담당자 : LoginName [ LoginID ]"
QString PosLine();

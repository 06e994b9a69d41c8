/*
 * Settles the sale date from the server's clock and this computer's, and opens the day in the
 * W_TimeOrigin row. Dates are handled as yyyyMMdd text, so they can be compared as plain strings.
 * When the two clocks disagree, DspChangeDate takes the computer's date without asking; otherwise
 * the cashier chooses. The outcome lives in session globals such as SaleDate, CloseDay and
 * OpenState, and the display functions at the end only format what those hold at the time of the
 * call.
 */
#include "core/session/BusinessDay.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/session/Globals.h"
#include "core/session/Password.h"
#include "platform/SystemClock.h"

namespace {

QString ymd(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}
QString dashed(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
QDateTime pcNow() {
    return qplatform::SystemClock::instance().now();
}

// indexOf gives -1 for a column the result does not have; that reads as empty text, as a NULL
// does.
QString column(const QSqlQuery& q, const char* name) {
    const int i = q.record().indexOf(QLatin1String(name));
    return i < 0 ? QString() : q.value(i).toString();
}

}  // namespace

// The answer is the state and two dates joined by colons: state 1 gives the opening then the
// closing date, state 0 the closing date twice. A bare "0:" means there was no row yet or its
// state was blank. Empty text means the query failed or the state was something else.
QString GetBusinessDay() {
    Db& db = StoreDb();
    bool ok = false;
    QSqlQuery q =
        db.exec(QStringLiteral(" SELECT GUBUN, CloseDAY, OpenDay, SALEORIGIN FROM W_TimeOrigin ") +
                    PosWhere,
                {}, &ok);
    if (!ok) return {};
    if (!q.next()) {
        // OpenBusinessDay only updates, so the row it will change is made here, in the closed
        // state.
        db.execute(
            QStringLiteral(" INSERT INTO W_TimeOrigin (COMPNO, GMZNO, PosNo, SALEORIGIN, GUBUN) "
                           "VALUES (:C, :G, :P, :S, '0') "),
            {{QStringLiteral("C"), CompCode},
             {QStringLiteral("G"), gmzno},
             {QStringLiteral("P"), PosNo},
             // An empty (null) date must bind as text, not as NULL.
             {QStringLiteral("S"), SaleDate.isNull() ? QStringLiteral("") : SaleDate}});
        return QStringLiteral("0:");
    }
    const QString gubun = column(q, "GUBUN").trimmed();
    const QString closeDay = column(q, "CloseDAY").left(8);
    // OpenBusinessDay stores 14 characters, yyyyMMddHHmmss; the first 8 are the date.
    const QString openDay = column(q, "OpenDay").left(8);
    if (gubun == QLatin1String("1")) return QStringLiteral("1:") + openDay + ':' + closeDay;
    if (gubun == QLatin1String("0")) return QStringLiteral("0:") + closeDay + ':' + closeDay;
    if (gubun.isEmpty()) return QStringLiteral("0:");
    return {};
}

QString GetLoginSaleDate(const QDateTime& now) {
    // Set before the question below, so it becomes the day before now even when the cashier
    // refuses the new date.
    CloseDay = ymd(now.date().addDays(-1));
    const QString today = ymd(now.date());
    if (SaleDateConfirmed && today != LastSaleDate) {
        const QString answer = ShowMsgBox(
            dashed(now.date()) +
                QStringLiteral(
                    "일로 매출일이 변경되었습니다. 변경된 매출일자가 올바르지 않으면 "
                    "취소버튼을 눌러시고 프로그램 종료후 컴퓨터 시계를 확인하여주십시요."),
            kMsgQuestion);
        if (answer == QLatin1String("mrOK")) {
            // Remembering the accepted day keeps the question from coming back on the same date;
            // after a refusal LastSaleDate is unchanged, so the next call asks again.
            LastSaleDate = today;
            return today;
        }
        return SaleDate;
    }
    return today;
}

// Only returns the date and leaves SaleDate to the caller. Empty text means the server could not
// be reached or gave no valid time.
QString GetSaleDate() {
    if (!CheckServer(true)) return {};
    Db& db = StoreDb();
    const QDateTime server = db.serverNow();
    if (!server.isValid()) {
        ShowMsgBox(QStringLiteral(
                       "서버기준일을 불러오지 못하였습니다. 인터넷을 확인하시고 재시도하십시요.") +
                       db.lastError(),
                   kMsgNotice);
        return {};
    }
    const QDateTime pc = pcNow();
    const QString serverDate = ymd(server.date());
    const QString pcDate = ymd(pc.date());
    if (serverDate == pcDate) return serverDate;
    if (DspChangeDate) return pcDate;
    const QString answer = ShowMsgBox(
        QStringLiteral("현재일(") + serverDate + QStringLiteral(") 과 \r컴퓨터(") + pcDate +
            QStringLiteral(")일이 다릅니다.\r현재일로 판매하시려면 [확인]버튼을 컴퓨터일로 "
                           "판매하시려면 [취소]버튼을 눌러주세요"),
        kMsgQuestion);
    if (answer != QLatin1String("mrOK")) return pcDate;
    // Neither this answer nor a failure to set the clock alters the result: the cashier has
    // already chosen the server's date.
    if (ShowMsgBox(QStringLiteral("컴퓨터시간을 현재시간으로 변경하시겠습니까?"), kMsgQuestion) ==
        QLatin1String("mrOK")) {
        if (!qplatform::SystemClock::instance().setLocalTime(server))
            ShowMsgBox(QStringLiteral("컴퓨터시간을 변경할 권한이 없습니다."), kMsgNotice);
    }
    return serverDate;
}

bool OpenBusinessDay() {
    if (!CheckServer(true)) {
        ShowMsgBox(QStringLiteral(
                       "데이터베이스에 접근제한되었습니다. 인터넷을 확인 후 다시 시도하십시요."),
                   kMsgNotice);
        return false;
    }
    Db& db = StoreDb();
    const QDateTime server = db.serverNow();
    if (!server.isValid()) {
        ShowMsgBox(
            QStringLiteral("서버기준일을 불러오지 못하였습니다. 인터넷을 확인 후 재시도하십시요.") +
                db.lastError(),
            kMsgNotice);
        return false;
    }
    const QString serverDate = ymd(server.date());
    const QString pcDate = ymd(pcNow().date());
    // The server's date is the starting choice, replaced below only when the clocks differ; it
    // must be settled before the UPDATE, which binds SaleDate.
    SaleDate = serverDate;
    LastSaleDate = serverDate;
    if (serverDate != pcDate) {
        if (DspChangeDate) {
            SaleDate = pcDate;
        } else {
            const QString answer = ShowMsgBox(
                QStringLiteral("현재일(") + serverDate + QStringLiteral(") 과 컴퓨터일(") + pcDate +
                    QStringLiteral(")이 다릅니다.\r현재일로 개시하시려면 [확인]버튼을 컴퓨터일로 "
                                   "개시하시려면 [취소]버튼을 눌러주세요"),
                kMsgQuestion);
            if (answer != QLatin1String("mrOK")) SaleDate = pcDate;
        }
    }
    // OpenDay takes the server's time even when SALEORIGIN takes the computer's date, so the two
    // can name different days.
    const int rows = db.execute(
        QStringLiteral(
            " UPDATE W_TimeOrigin SET SALEORIGIN = :ORIGIN, OpenDay = :OpenDay , GUBUN = '1' ") +
            PosWhere,
        {{QStringLiteral("ORIGIN"), SaleDate},
         {QStringLiteral("OpenDay"), server.toString(QStringLiteral("yyyyMMddHHmmss"))}});
    if (rows < 0) {
        // A failed update must not show the day as open.
        ShowMsgBox(db.lastError(), kMsgNotice);
        return false;
    }
    // Set only after the UPDATE has gone through, because DayView reads it to show the day as
    // open.
    OpenState = QStringLiteral("1");
    return true;
}

bool ChangeLoginPassword(const QString& entry) {
    if (entry.isEmpty()) {
        ShowMsgBox(QStringLiteral("패스워드를 입력하십시요."), kMsgNotice);
        return false;
    }
    // The limit applies to the text as typed, since only its hash goes to the store.
    if (entry.size() > 8) {
        ShowMsgBox(QStringLiteral("패스워드는 8자리 이하로 입력하십시요."), kMsgNotice);
        return false;
    }
    Db& db = StoreDb();
    const int rows =
        db.execute(QStringLiteral(" UPDATE W_STAFF SET PWD = :PWD ") + SiteWhere +
                       QStringLiteral(" AND USERID = :ID "),
                   {{QStringLiteral("PWD"), HashPassword(entry)}, {QStringLiteral("ID"), LoginID}});
    if (rows < 0) {
        ShowMsgBox(db.lastError(), kMsgNotice);
        return false;
    }
    // The session keeps the typed text, not the hash, and changes it only once the store has taken
    // the UPDATE without an error.
    LoginPwd = entry;
    return true;
}

LauncherDayView DayView() {
    // Any other state, empty included, is shown as closed, with CloseDay in place of SaleDate.
    if (OpenState == QLatin1String("1"))
        return {true, false,
                QStringLiteral("영업일자 : ") + FormatMask(SaleDate, QStringLiteral("@@@@-@@-@@"))};
    return {false, true,
            QStringLiteral("마감일자 : ") + FormatMask(CloseDay, QStringLiteral("@@@@-@@-@@"))};
}

QString PosLine() {
    return QStringLiteral("포스번호 : [ ") + PosNo + QStringLiteral(" ]  담당자 : ") + LoginName +
           QStringLiteral(" [ ") + LoginID + QStringLiteral(" ]");
}

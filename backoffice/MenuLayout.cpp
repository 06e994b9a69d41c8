/*
 * Keeps the button layout of one terminal in memory and in step with the W_hMenuGubun and W_hMenu
 * tables. open() fills both slot arrays. After that the paging and choosing methods move
 * CurrentGroup and MenuPage, clear the slots and load the matching number range again. Choosing a
 * button sets the pressed index that the register, place and delete methods work on, so a choice
 * has to come before a write. Writes go to the database first, and the caption that marks a slot
 * as occupied changes after they succeed. Database and colour errors end up in m_error, while
 * plain refusals leave it empty or untouched.
 */
#include "backoffice/MenuLayout.h"

#include <QSqlQuery>
#include <cmath>

#include "core/LikePattern.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"

namespace backoffice {

namespace {

// A stored colour: empty leaves the colour as it is; text that is no number
// stops the filling, as the conversion error did.
bool readColor(const QString& text, GuiColor* color, QString* error) {
    // A NULL column also arrives as empty text and leaves by this line. Text made of blanks is not
    // empty, so it goes on to the conversion and fails there.
    if (text.isEmpty()) return true;
    bool ok = false;
    // Negative numbers pass, which system colours need; a number outside the int range fails like
    // any other bad text.
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value");
        return false;
    }
    *color = value;
    return true;
}

// Writes the decimal form that readColor reads back, so kSilver is stored as "12632256".
QString colorText(GuiColor c) {
    return QString::number(c);
}

}  // namespace

bool LoadLayoutGoods(Db& db, const QString& nameFilter, QList<LayoutGoods>* out) {
    out->clear();
    QString sql = QStringLiteral(" SELECT SOURCECODE, SOURCENAME, SALEAMT FROM W_HCSOURCE ") +
                  SiteWhere + QStringLiteral(" AND (VATGB IS NULL OR VATGB <> '단종') ");
    QVariantMap params;
    // A null filter lists all goods of the store. An empty but non-null filter still adds the LIKE
    // condition, so callers that want no filter must pass a null string.
    if (!nameFilter.isNull()) {
        sql += QStringLiteral(" AND SOURCENAME LIKE :P ") + LikeEscape();
        params.insert(QStringLiteral("P"), LikeContains(nameFilter));
    }
    sql += QStringLiteral(" ORDER BY SOURCECODE ");
    bool ok = false;
    QSqlQuery q = db.exec(sql, params, &ok);
    if (!ok) return false;
    while (q.next())
        out->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

// Blanks around the number are ignored and empty text gives 1. Zero and negative whole numbers are
// returned as they are.
qint64 PlacedPrice(const QString& listed) {
    bool ok = false;
    const qint64 price = listed.trimmed().toLongLong(&ok);
    return ok ? price : 1;
}

int MenuPosition(int menuNo) {
    // The remainder is 0 for the last button of a page: 25 and 50 both give 25, while 26 gives 1
    // and 28 gives 3. The number must not be negative, because loadMenus uses the result less one
    // as an array index.
    const int pos = menuNo % MenuLayout::kMenuButtons;
    return pos == 0 ? MenuLayout::kMenuButtons : pos;
}

QString MenuPriceText(qint64 won) {
    return formatMoney(static_cast<std::int64_t>(won));
}

MenuLayout::MenuLayout(Db& db) : m_db(db) {
    // Group numbers shift later as groupPage moves through them. Menu numbers stay 1 to 25, and
    // the page is added when a MENUNO is needed.
    for (int i = 0; i < kGroupButtons; ++i) groups[i].number = i + 1;
    for (int i = 0; i < kMenuButtons; ++i) menus[i].number = i + 1;
}

// Returns false so that callers can end with "return failed()". A message already in m_error is
// kept, and the database's last error is taken when there is none. Callers with an open
// transaction call it before that transaction is rolled back.
bool MenuLayout::failed() {
    if (m_error.isEmpty()) m_error = m_db.lastError();
    return false;
}

// Fills the slots whose number equals a row's iSeq, so the slots must carry the numbers of the
// wanted page before the call. Slots without a row keep their content, which is why groupPage
// empties them first. *found is set but not reset here, so the caller starts it at false.
bool MenuLayout::loadGroups(int from, int to, bool* found) {
    bool ok = false;
    QSqlQuery q =
        m_db.exec(QStringLiteral(" SELECT iSeq, GubunNm, FontColor, BackColor FROM W_hMenuGubun ") +
                      PosWhere + QStringLiteral(" AND iSeq BETWEEN :A AND :B ORDER BY iSeq "),
                  {{QStringLiteral("A"), from}, {QStringLiteral("B"), to}}, &ok);
    if (!ok) return failed();
    while (q.next()) {
        if (found) *found = true;
        const int iseq = q.value(0).toInt();
        for (Slot& g : groups) {
            if (g.number != iseq) continue;
            g.caption = q.value(1).toString();
            // A colour that is no number ends the load with this row's caption already set and the
            // later rows unread.
            if (!readColor(q.value(2).toString(), &g.font, &m_error) ||
                !readColor(q.value(3).toString(), &g.shape, &m_error))
                return false;
        }
    }
    return true;
}

// Both bounds are MENUNO values within CurrentGroup, so page 2 is loaded with 26 and 50. Buttons
// without a row are left as they were; the paging and choosing methods call clearMenus beforehand.
bool MenuLayout::loadMenus(int from, int to) {
    bool ok = false;
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            " SELECT MENUNO, STOCKCODE, STOCKNAME, AMOUNT, FONTCOLOR, BACKCOLOR FROM W_hMenu ") +
            PosWhere +
            QStringLiteral(" AND ISEQ = :G AND MENUNO BETWEEN :A AND :B ORDER BY MENUNO "),
        {{QStringLiteral("G"), CurrentGroup},
         {QStringLiteral("A"), from},
         {QStringLiteral("B"), to}},
        &ok);
    if (!ok) return failed();
    while (q.next()) {
        // MENUNO 27 is position 2 and lands in menus[1], whichever page is shown.
        Slot& m = menus[MenuPosition(q.value(0).toInt()) - 1];
        // Amounts are rounded to whole won, halves away from zero: 1500.5 shows as 1501.
        const auto price = static_cast<qint64>(std::llround(q.value(3).toDouble()));
        m.caption = WrapMenuCaption(q.value(2).toString()) + MenuPriceText(price);
        m.hint = q.value(1).toString();
        if (!readColor(q.value(4).toString(), &m.font, &m_error) ||
            !readColor(q.value(5).toString(), &m.shape, &m_error))
            return false;
    }
    return true;
}

// Besides the texts, this resets the font to black, because loadMenus keeps the present colour
// where the stored one is empty.
void MenuLayout::clearMenus(GuiColor shape) {
    for (Slot& m : menus) {
        m.caption.clear();
        m.hint.clear();
        m.font = kBlack;
        m.shape = shape;
    }
}

bool MenuLayout::open() {
    m_error.clear();
    CurrentGroup = 1;
    MenuPage = 1;
    CurrentMenu = 0;
    bool found = false;
    if (!loadGroups(1, kGroupButtons, &found)) return false;
    bool ok = false;
    const QVariant first = m_db.scalar(QStringLiteral(" SELECT COUNT(*) FROM W_hMenuGubun ") +
                                           PosWhere + QStringLiteral(" AND iSeq = 1 "),
                                       {}, &ok);
    if (!ok) return failed();
    // Button 0 counts as pressed when group 1 has a row. Without one, a fresh layout has no
    // pressed group and registerGroup refuses until chooseGroup was called.
    if (first.toInt() > 0) pressedGroup = 0;
    return loadMenus(1, kMenuButtons);
}

bool MenuLayout::groupPage(bool forward) {
    m_error.clear();
    if (!forward && groups[0].number == 1) return false;
    // Moving on from an empty page is refused, as is passing group 180: from group 171 the step
    // reaches 180 and is allowed, from 172 it would reach 181.
    if (forward && (GroupPageEmpty || CurrentGroup + kGroupButtons > kGroupMax)) return false;
    // Assumed empty until loadGroups finds a row. A failed load that found none therefore also
    // blocks the next step forward.
    GroupPageEmpty = true;
    const int step = forward ? kGroupButtons : -kGroupButtons;
    for (Slot& g : groups) {
        g.number += step;
        g.caption.clear();
        g.font = kBlack;
        g.shape = kWhite;
    }
    bool found = false;
    const bool ok = loadGroups(groups[0].number, groups[kGroupButtons - 1].number, &found);
    if (found) GroupPageEmpty = false;
    // The current group moves by the same nine numbers as the buttons, so it stays under the same
    // button: group 3 becomes group 12. pressedGroup is an index and needs no change.
    CurrentGroup += step;
    MenuPage = 1;
    clearMenus(kWhite);
    // The load result is looked at this late so that numbers, current group and menu slots agree
    // even after a failure.
    if (!ok) return false;
    return loadMenus(1, kMenuButtons);
}

bool MenuLayout::chooseGroup(int index) {
    if (index < 0 || index >= kGroupButtons) return false;
    m_error.clear();
    MenuPage = 1;
    // The number comes from the slot, since the same button stands for another group on each group
    // page.
    CurrentGroup = groups[index].number;
    pressedGroup = index;
    clearMenus(kSilver);
    return loadMenus(1, kMenuButtons);
}

bool MenuLayout::menuPage(bool forward) {
    if (forward ? MenuPage >= kMenuPages : MenuPage <= 1) return false;
    m_error.clear();
    MenuPage += forward ? 1 : -1;
    clearMenus(kSilver);
    // Page 1 loads 1 to 25, page 3 loads 51 to 75.
    return loadMenus(kMenuButtons * MenuPage - (kMenuButtons - 1), kMenuButtons * MenuPage);
}

// Keeps the choice twice, as CurrentMenu counted from 1 with 0 for none, and as pressedMenu
// counted from 0. Tags outside the range change neither.
void MenuLayout::chooseMenu(int tag) {
    if (tag < 1 || tag > kMenuButtons) return;
    CurrentMenu = tag;
    pressedMenu = tag - 1;
}

bool MenuLayout::registerGroup(const QString& name, const QString& today) {
    m_error.clear();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        ShowMsgBox(QStringLiteral("메뉴구분명을 입력하십시요."), kMsgNotice);
        return false;
    }
    // The shape takes its new colour here, which is why the end of the method sets just the font
    // and the caption.
    for (Slot& g : groups)
        if (g.number == CurrentGroup) g.shape = backSample;
    if (pressedGroup < 0) return false;
    Slot& g = groups[pressedGroup];
    // The caption decides whether the button is occupied; deleteGroup empties it and so makes the
    // button free for a new name.
    if (!g.caption.isEmpty()) {
        ShowMsgBox(QStringLiteral("메뉴구분을 먼저 지우신후 등록하십시요"), kMsgNotice);
        return false;
    }
    // Delete and insert commit together, so a failed insert keeps the old row.
    DbTransaction tx(m_db);
    const QVariantMap key{{QStringLiteral("S"), g.number}};
    // The chain stops at the first failure. Deleting no row is fine, since the group may be new,
    // but the insert must report exactly one row.
    if (!tx.active() ||
        m_db.execute(QStringLiteral(" DELETE FROM W_hMenuGubun ") + PosWhere +
                         QStringLiteral(" AND iSeq = :S "),
                     key) < 0 ||
        m_db.execute(
            QStringLiteral(
                " INSERT INTO W_hMenuGubun (COMPNO, GMZNO, POSNO, iSeq, GubunCD, GubunNm, InputDT,"
                " FontColor, BackColor) VALUES (:C, :G, :P, :S, '', :N, :D, :F, :B) "),
            {{QStringLiteral("C"), CompCode},
             {QStringLiteral("G"), gmzno},
             {QStringLiteral("P"), PosNo},
             {QStringLiteral("S"), g.number},
             {QStringLiteral("N"), trimmed},
             {QStringLiteral("D"), today},
             {QStringLiteral("F"), colorText(fontSample)},
             {QStringLiteral("B"), colorText(backSample)}}) != 1 ||
        !tx.commit())
        return failed();
    g.font = fontSample;
    g.caption = trimmed;
    return true;
}

// Removes the group's own row and leaves its W_hMenu rows alone. A group that was not stored
// counts as deleted, because just a negative count is an error.
bool MenuLayout::deleteGroup() {
    m_error.clear();
    if (pressedGroup < 0) return false;
    Slot& g = groups[pressedGroup];
    if (m_db.execute(QStringLiteral(" DELETE FROM W_hMenuGubun ") + PosWhere +
                         QStringLiteral(" AND iSeq = :S "),
                     {{QStringLiteral("S"), g.number}}) < 0)
        return failed();
    g.caption.clear();
    return true;
}

bool MenuLayout::placeGoods(bool goodsListed, const LayoutGoods* selected, const QString& today) {
    m_error.clear();
    if (!goodsListed) {
        ShowMsgBox(QStringLiteral("조회된 상품이 없습니다."), kMsgNotice);
        return false;
    }
    if (!selected) {
        ShowMsgBox(QStringLiteral("선택된 상품이 없습니다."), kMsgNotice);
        return false;
    }
    // 0 means that no menu button was chosen since open().
    if (CurrentMenu == 0) {
        ShowMsgBox(QStringLiteral("배치될곳을 선택하십시요"), kMsgNotice);
        return false;
    }
    menus[CurrentMenu - 1].shape = backSample;
    if (pressedMenu < 0) return false;
    Slot& m = menus[pressedMenu];
    if (!m.caption.isEmpty()) {
        ShowMsgBox(QStringLiteral("메뉴를 먼저 지우신후 등록하십시요"), kMsgNotice);
        return false;
    }
    m.font = fontSample;
    const qint64 price = PlacedPrice(selected->price);
    // Turns the button position into the number within the group: button 3 on page 2 is 3 + 25 * 1
    // = 28. loadMenus undoes this through MenuPosition.
    const int menuNo = CurrentMenu + kMenuButtons * (MenuPage - 1);
    DbTransaction tx(m_db);
    const bool ok =
        tx.active() &&
        m_db.execute(QStringLiteral(" DELETE FROM W_hMenu ") + PosWhere +
                         QStringLiteral(" AND ISEQ = :S AND MENUNO = :M "),
                     {{QStringLiteral("S"), CurrentGroup}, {QStringLiteral("M"), menuNo}}) >= 0 &&
        m_db.execute(QStringLiteral(" INSERT INTO W_hMenu (COMPNO, GMZNO, POSNO, ISEQ, MENUNO, "
                                    "STOCKCODE, STOCKNAME, AMOUNT,"
                                    " INPUTDT, FONTCOLOR, BACKCOLOR, UPDT) VALUES (:C, :G, :P, :S, "
                                    ":M, :K, :N, :A, :D, :F,"
                                    " :B, '') "),
                     {{QStringLiteral("C"), CompCode},
                      {QStringLiteral("G"), gmzno},
                      {QStringLiteral("P"), PosNo},
                      {QStringLiteral("S"), CurrentGroup},
                      {QStringLiteral("M"), menuNo},
                      {QStringLiteral("K"), selected->code},
                      {QStringLiteral("N"), selected->name},
                      {QStringLiteral("A"), price},
                      {QStringLiteral("D"), today},
                      {QStringLiteral("F"), colorText(fontSample)},
                      {QStringLiteral("B"), colorText(backSample)}}) == 1 &&
        tx.commit();
    if (!ok) {
        // The message is fetched before the notice, so that the notice can show it. The
        // transaction was not committed, so the old row stays.
        failed();
        ShowMsgBox(QStringLiteral("메뉴 등록중 오류") + m_error, kMsgNotice);
        return false;
    }
    m.caption = selected->name + QLatin1Char('\r') + MenuPriceText(price);
    m.hint = selected->code;
    return true;
}

bool MenuLayout::removeGoods() {
    m_error.clear();
    if (pressedMenu < 0) return false;
    Slot& m = menus[pressedMenu];
    if (m_db.execute(QStringLiteral(" DELETE FROM W_hMenu ") + PosWhere +
                         QStringLiteral(" AND ISEQ = :S AND MENUNO = :M "),
                     {{QStringLiteral("S"), CurrentGroup},
                      {QStringLiteral("M"), m.number + kMenuButtons * (MenuPage - 1)}}) < 0)
        return failed();
    m.caption.clear();
    m.hint.clear();
    return true;
}

QString WrapMenuCaption(const QString& text) {
    QString out = text;
    int made = 0;
    // Width is counted in CP949 bytes, two for a Hangul syllable. "아이스 아메리카노" has 6 + 1 + 10 = 17
    // and breaks at its blank.
    if (cp949::width(text) >= 13) {
        for (QChar& c : out) {
            if (c == QLatin1Char(' ')) {
                c = QLatin1Char('\r');
                ++made;
            }
        }
    }
    // Fills up to three CRs, so the price that loadMenus appends starts on a line of its own. The
    // 17-byte example made one and gets two more, "콜라" gets three, and a long name with four
    // blanks keeps its four.
    for (; made < 3; ++made) out += QLatin1Char('\r');
    return out;
}

}  // namespace backoffice

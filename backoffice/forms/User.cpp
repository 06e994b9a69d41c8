/*
 * Edits the store's staff members and the screen rights of five levels in one dialog. Staff rows
 * are loaded in the constructor; a click copies a row's columns into the member panel, and a
 * registration, change or delete goes to the database first and touches the list only after
 * success. New and existing members share the same fields: during a change the id is read-only and
 * the list disabled, until BitBtn3Click resets the panel. The rights side is separate: a level
 * button loads that level's check marks, and saving writes them for the level held in
 * m_rightsLevel.
 */
#include "backoffice/forms/User.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>

#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "platform/SystemClock.h"

using backoffice::StaffMember;

namespace {

// LV columns: the id, then the member's fields; the password is never copied
// into the list, so its column stays empty.
enum Column {
    cId,
    cName,
    cLevel,
    cSigub,
    cCard,
    cUserNo,
    cPwd,
    cGubgb,
    cShour,
    cSmin,
    cEhour,
    cEmin,
    cGubyu,
    // Must stay last: the constructor takes it as the number of columns and as the end of the loop
    // that hides them.
    cCount
};

// addItems on an empty combo box selects the first entry, so the index is reset afterwards; -1
// then means that nothing has been chosen.
QComboBox* placeCombo(QWidget* parent, const QStringList& items, int x, int y, int w) {
    auto* c = new QComboBox(parent);
    c->addItems(items);
    c->setGeometry(x, y, w, 26);
    c->setCurrentIndex(-1);
    return c;
}

// Two-digit texts padded with a zero: numbered(24, 1) gives 00 to 23, numbered(6, 10) gives 00, 10
// up to 50.
QStringList numbered(int count, int step) {
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("%1").arg(i * step, 2, 10, QLatin1Char('0'));
    return items;
}

const QString kSilver = QStringLiteral("background:#c0c0c0;");

}  // namespace

// Besides placing the widgets this queries the store database for the staff list and the rights of
// level 1, so the connection has to be set up before the dialog is built.
TfmUser::TfmUser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmUser"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(800, 600);
    auto* background = new QLabel(this);
    background->setGeometry(0, 0, 800, 600);
    background->setStyleSheet(QStringLiteral("background:#e9edf1;"));
    const QPixmap picture = LoadPicture(QStringLiteral("PS50B.jpg"));
    if (!picture.isNull()) background->setPixmap(picture);

    LV = new QTreeWidget(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(20, 20, 360, 300);
    LV->setColumnCount(cCount);
    LV->setHeaderLabels(
        {QStringLiteral("아이디"), QStringLiteral("사원명"), QStringLiteral("권한")});
    // Everything from cSigub on is storage for LVClick, not display. A column meant to be seen has
    // to stand before cSigub and needs a header text above.
    for (int c = cSigub; c < cCount; ++c) LV->setColumnHidden(c, true);
    LV->setRootIsDecorated(false);
    connect(LV, &QTreeWidget::itemClicked, this, [this] { LVClick(); });

    LV2 = new QTreeWidget(this);
    LV2->setObjectName(QStringLiteral("LV2"));
    LV2->setGeometry(400, 70, 380, 420);
    LV2->setColumnCount(2);
    LV2->setHeaderLabels({QStringLiteral("화면"), QStringLiteral("번호")});
    LV2->setRootIsDecorated(false);
    connect(LV2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { LV2Click(item); });

    // Addresses of the member pointers, so that one loop can create the buttons and still fill the
    // named members. Button i passes i + 1, which is the level itself.
    ImageButton** levels[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton4,
                              &SpeedButton5};
    for (int i = 0; i < 5; ++i) {
        auto* b = PlaceButton(this, QStringLiteral("%1등급").arg(i + 1), 400 + i * 76, 20, 72, 40);
        b->setCheckable(true);
        // Exclusive among the siblings of one parent: checking one level button releases the one
        // checked before.
        b->setAutoExclusive(true);
        *levels[i] = b;
        connect(b, &QAbstractButton::clicked, this, [this, i] { SpeedButton1Click(i + 1); });
    }
    SpeedButton1->setChecked(true);
    SpeedButton10 = PlaceButton(this, QStringLiteral("권한저장"), 400, 500, 120, 40);
    SpeedButton11 = PlaceButton(this, QStringLiteral("전체선택"), 530, 500, 120, 40);
    SpeedButton12 = PlaceButton(this, QStringLiteral("반전선택"), 660, 500, 120, 40);
    connect(SpeedButton10, &QAbstractButton::clicked, this, &TfmUser::SpeedButton10Click);
    connect(SpeedButton11, &QAbstractButton::clicked, this, &TfmUser::SpeedButton11Click);
    connect(SpeedButton12, &QAbstractButton::clicked, this, &TfmUser::SpeedButton12Click);

    // The member panel.
    PlaceLabel(this, QStringLiteral("아이디"), 20, 330, 70, 26);
    Edit12 = PlaceEdit(this, 90, 330, 100, 26, backoffice::kStaffIdMax);
    Edit12->setObjectName(QStringLiteral("Edit12"));
    // Leaving the id field triggers the lookup for an id already in use, through eventFilter.
    Edit12->installEventFilter(this);
    PlaceLabel(this, QStringLiteral("사원명"), 200, 330, 60, 26);
    Edit1 = PlaceEdit(this, 260, 330, 120, 26, backoffice::kStaffNameMax);
    PlaceLabel(this, QStringLiteral("패스워드"), 20, 360, 70, 26);
    Edit13 = PlaceEdit(this, 90, 360, 100, 26, backoffice::kStaffPasswordMax);
    Edit13->setEchoMode(QLineEdit::Password);
    PlaceLabel(this, QStringLiteral("사원번호"), 200, 360, 60, 26);
    Edit6 = PlaceEdit(this, 260, 360, 120, 26, 0);
    Edit6->setReadOnly(true);
    PlaceLabel(this, QStringLiteral("카드번호"), 20, 390, 70, 26);
    Edit5 = PlaceEdit(this, 90, 390, 290, 26, backoffice::kStaffCardMax);
    PlaceLabel(this, QStringLiteral("권한"), 20, 420, 70, 26);
    cboStaffLevel = placeCombo(this, {"1", "2", "3", "4", "5"}, 90, 420, 100);
    PlaceLabel(this, QStringLiteral("시급"), 200, 420, 60, 26);
    ComboBox1 =
        placeCombo(this, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A"}, 260, 420, 120);
    PlaceLabel(this, QStringLiteral("급여"), 20, 450, 70, 26);
    // The position in this list is the value stored as gubgb (0 to 3), so the entries can't be
    // reordered without changing what existing records mean.
    ComboBox6 = placeCombo(this,
                           {QStringLiteral("사용안함"), QStringLiteral("월급"),
                            QStringLiteral("일급"), QStringLiteral("시급")},
                           90, 450, 100);
    ComboBox6->setCurrentIndex(0);
    Edit2 = PlaceEdit(this, 200, 450, 180, 26, backoffice::kPayFigureMax);
    Edit2->setText(QStringLiteral("0"));
    PlaceLabel(this, QStringLiteral("출근"), 20, 480, 70, 26);
    ComboBox2 = placeCombo(this, numbered(24, 1), 90, 480, 60);
    ComboBox3 = placeCombo(this, numbered(6, 10), 155, 480, 60);
    PlaceLabel(this, QStringLiteral("퇴근"), 220, 480, 40, 26);
    ComboBox4 = placeCombo(this, numbered(24, 1), 260, 480, 60);
    ComboBox5 = placeCombo(this, numbered(6, 10), 325, 480, 55);

    SpeedButton6 = PlaceButton(this, QStringLiteral("등록"), 20, 520, 80, 40);
    SpeedButton7 = PlaceButton(this, QStringLiteral("삭제"), 105, 520, 80, 40);
    BitBtn2 = new QPushButton(QStringLiteral("수 정"), this);
    BitBtn2->setGeometry(190, 520, 80, 40);
    BitBtn3 = new QPushButton(QStringLiteral("취 소"), this);
    BitBtn3->setGeometry(275, 520, 80, 40);
    BitBtn2->hide();
    BitBtn3->hide();
    SpeedButton8 = PlaceButton(this, QStringLiteral("키보드"), 600, 550, 80, 40);
    SpeedButton9 = PlaceButton(this, QStringLiteral("닫기"), 690, 550, 90, 40);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &TfmUser::SpeedButton6Click);
    connect(SpeedButton7, &QAbstractButton::clicked, this, &TfmUser::SpeedButton7Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmUser::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfmUser::BitBtn3Click);
    connect(SpeedButton8, &QAbstractButton::clicked, this, &TfmUser::SpeedButton8Click);
    connect(SpeedButton9, &QAbstractButton::clicked, this, &TfmUser::SpeedButton9Click);

    PlaceLabel(this, QStringLiteral("직원카드 길이지정"), 400, 555, 120, 30);
    UP = new QSpinBox(this);
    UP->setGeometry(525, 555, 60, 30);
    UP->setMinimum(0);
    UP->setMaximum(99);
    lMsg = PlaceLabel(this, QString(), 20, 570, 370, 26);
    lMsg->setObjectName(QStringLiteral("lMsg"));

    // From here on the database is read. lMsg has to exist by now, since both fillStaffList and
    // LoadLevelRights report their errors in it.
    fillStaffList();
    // Rows keep the order of ScreenTable. Check marks are passed to and from the rights functions
    // by position, so sorting this list would attach them to other screens.
    for (const auto& screen : backoffice::ScreenTable()) {
        auto* item = new QTreeWidgetItem(LV2, {screen.second, screen.first});
        // The row's click handler toggles the right; were the box user-checkable
        // too, a click on the box would toggle it twice and change nothing.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    // Agrees with the initial m_rightsLevel of 1 and the button checked above; the three have to
    // change together.
    LoadLevelRights(1);
}

void TfmUser::showEvent(QShowEvent* e) {
    // Refreshed at each showing, because the spin box is written back to the setting when the
    // dialog is closed with SpeedButton9.
    UP->setValue(StaffCardLen);
    CenterOnMainWindow(this);
    QDialog::showEvent(e);
}

// Focus can move again while the id check has its message box open or sets the focus itself;
// m_checkingId keeps that from starting a second check inside the first. The event is passed on in
// either case, so the edit still handles its own loss of focus.
bool TfmUser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit12 && event->type() == QEvent::FocusOut && !m_checkingId) Edit12Exit();
    return QDialog::eventFilter(watched, event);
}

// The list is emptied before the read, so a failed load leaves no old rows beside the error text.
void TfmUser::fillStaffList() {
    LV->clear();
    QList<StaffMember> staff;
    if (!backoffice::LoadStaffList(StoreDb(), &staff)) {
        lMsg->setText(StoreDb().lastError());
        return;
    }
    for (const StaffMember& m : staff) writeRow(new QTreeWidgetItem(LV), m);
}

// Numbers are stored as decimal text, which LVClick parses back. A new field needs a column, a
// line here and a line there, or it is lost when the row is clicked.
void TfmUser::writeRow(QTreeWidgetItem* item, const StaffMember& m) {
    item->setText(cId, m.userId);
    item->setText(cName, m.userName);
    item->setText(cLevel, QString::number(m.level));
    item->setText(cSigub, m.sigub);
    item->setText(cCard, m.cardNo);
    item->setText(cUserNo, m.userNo);
    item->setText(cGubgb, QString::number(m.gubgb));
    item->setText(cShour, QString::number(m.shour));
    item->setText(cSmin, QString::number(m.smin));
    item->setText(cEhour, QString::number(m.ehour));
    item->setText(cEmin, QString::number(m.emin));
    item->setText(cGubyu, QString::number(m.gubyu));
}

QList<bool> TfmUser::checkedRows() const {
    QList<bool> checked;
    for (int i = 0; i < LV2->topLevelItemCount(); ++i)
        checked << (LV2->topLevelItem(i)->checkState(0) == Qt::Checked);
    return checked;
}

// Stops at the shorter of the two lists; rows beyond the end of checked keep the mark they had.
void TfmUser::setCheckedRows(const QList<bool>& checked) {
    for (int i = 0; i < LV2->topLevelItemCount() && i < checked.size(); ++i)
        LV2->topLevelItem(i)->setCheckState(0, checked[i] ? Qt::Checked : Qt::Unchecked);
}

// Leaves m_rightsLevel alone, so a caller that switches levels has to set it too. After a failed
// read the marks are still set, from an empty text in place of the missing one.
void TfmUser::LoadLevelRights(int level) {
    bool ok = false;
    const auto text = backoffice::ReadLevelRights(StoreDb(), level, &ok);
    if (!ok) lMsg->setText(StoreDb().lastError());
    setCheckedRows(backoffice::CheckedRows(text.value_or(QString())));
}

// tag has to be 1 to 5, since it indexes the array below: tag 3 takes levels[2], SpeedButton3.
// Marks changed but not saved for the level shown before are replaced by the load.
void TfmUser::SpeedButton1Click(int tag) {
    LoadLevelRights(tag);
    m_rightsLevel = tag;
    // Every level keeps its caption (no picture behind the buttons carries
    // them); the level shown is the one that looks pressed.
    ImageButton* levels[] = {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5};
    levels[tag - 1]->setChecked(true);
}

// Turns the check marks into screen ids, the ids into one text, and stores that for the level last
// loaded. A negative result means the save failed.
void TfmUser::SpeedButton10Click() {
    if (!CheckServer(false)) return;
    const QString text = backoffice::RightsText(backoffice::CheckedIds(checkedRows()));
    if (backoffice::SaveLevelRights(StoreDb(), m_rightsLevel, text) < 0)
        lMsg->setText(StoreDb().lastError());
}

// Changes the marks on screen and nothing else; they reach the database when SpeedButton10Click
// saves them. The same goes for SpeedButton12Click.
void TfmUser::SpeedButton11Click() {
    QList<bool> checked = checkedRows();
    backoffice::CheckAllButFirst(checked);
    setCheckedRows(checked);
}

void TfmUser::SpeedButton12Click() {
    QList<bool> checked = checkedRows();
    backoffice::InvertAllButFirst(checked);
    setCheckedRows(checked);
}

void TfmUser::LV2Click(QTreeWidgetItem* item) {
    if (!item) return;
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Gathers the panel into a member without judging it; the handlers pass the result to a refusal
// check before they write. The password is taken as typed, while id, name and card number are
// trimmed.
StaffMember TfmUser::fieldsMember() const {
    StaffMember m;
    m.userId = Edit12->text().trimmed();
    m.userName = Edit1->text().trimmed();
    m.password = Edit13->text();
    m.cardNo = Edit5->text().trimmed();
    m.userNo = Edit6->text();
    // The third entry has index 2 and means level 3; -1 stands for no choice.
    m.level = cboStaffLevel->currentIndex() < 0 ? -1 : cboStaffLevel->currentIndex() + 1;
    m.sigub = ComboBox1->currentText();
    // No choice counts as the first entry, 0.
    m.gubgb = qMax(0, ComboBox6->currentIndex());
    m.gubyu = backoffice::PayFigure(Edit2->text());
    // The four times are list positions. For hours this equals the hour, for minutes it is the
    // tens: "30" is stored as 3. showMember relies on the same scheme.
    m.shour = ComboBox2->currentIndex();
    m.smin = ComboBox3->currentIndex();
    m.ehour = ComboBox4->currentIndex();
    m.emin = ComboBox5->currentIndex();
    return m;
}

void TfmUser::showMember(const StaffMember& m) {
    Edit12->setText(m.userId);
    Edit1->setText(m.userName);
    Edit13->clear();  // the stored password is a hash: typing a new one replaces it
    Edit5->setText(m.cardNo);
    Edit6->setText(m.userNo);
    // A level outside 1 to 5 is shown as 5: level 2 selects index 1, level 7 selects index 4.
    cboStaffLevel->setCurrentIndex(m.level >= 1 && m.level <= 5 ? m.level - 1 : 4);
    // findText gives -1 for a value not in the list, which leaves the box without a selection. The
    // boxes below treat a position past their end the same way, such as hour 24 with 24 entries.
    ComboBox1->setCurrentIndex(ComboBox1->findText(m.sigub));
    ComboBox6->setCurrentIndex(m.gubgb >= 0 && m.gubgb < ComboBox6->count() ? m.gubgb : -1);
    Edit2->setText(QString::number(m.gubyu));
    ComboBox2->setCurrentIndex(m.shour < ComboBox2->count() ? m.shour : -1);
    ComboBox3->setCurrentIndex(m.smin < ComboBox3->count() ? m.smin : -1);
    ComboBox4->setCurrentIndex(m.ehour < ComboBox4->count() ? m.ehour : -1);
    ComboBox5->setCurrentIndex(m.emin < ComboBox5->count() ? m.emin : -1);
}

// Callers fill the panel and make Edit12 read-only first. The list is disabled so that its current
// row can't change before BitBtn2Click writes the result into it.
void TfmUser::startEdit() {
    Edit12->setStyleSheet(kSilver);
    BitBtn2->setText(QStringLiteral("수정"));
    BitBtn3->setText(QStringLiteral("취소"));
    BitBtn2->show();
    BitBtn3->show();
    LV->setEnabled(false);
    Edit13->setFocus();
}

// Rebuilds the member from the texts of the row without asking the database, so it shows what the
// list last held.
void TfmUser::LVClick() {
    if (LV->topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = LV->currentItem();
    if (!item) {
        lMsg->setText(QStringLiteral("변경할 사원을 선택하십시요."));
        return;
    }
    StaffMember m;
    m.userId = item->text(cId);
    m.userName = item->text(cName);
    bool ok = false;
    m.level = item->text(cLevel).toInt(&ok);
    // A level text that is no number becomes 5; the other numeric columns fall back to 0, as toInt
    // does.
    if (!ok) m.level = 5;
    m.sigub = item->text(cSigub);
    m.cardNo = item->text(cCard);
    m.userNo = item->text(cUserNo);
    m.gubgb = item->text(cGubgb).toInt();
    m.shour = item->text(cShour).toInt();
    m.smin = item->text(cSmin).toInt();
    m.ehour = item->text(cEhour).toInt();
    m.emin = item->text(cEmin).toInt();
    m.gubyu = item->text(cGubyu).toInt();
    showMember(m);
    // Marks an existing member: Edit12Exit returns at once for a read-only id, so the loaded id
    // isn't looked up as if newly typed.
    Edit12->setReadOnly(true);
    startEdit();
}

// Offers to switch to changing when the typed id exists. Refusing clears the id and returns the
// focus to it; accepting fills the panel from the database record. It saves nothing, and
// SpeedButton6Click does its own lookup before inserting.
void TfmUser::Edit12Exit() {
    const QString id = Edit12->text().trimmed();
    if (id.isEmpty() || Edit12->isReadOnly()) return;
    m_checkingId = true;
    bool ok = false;
    const auto found = backoffice::FindStaff(StoreDb(), id, &ok);
    if (found) {
        if (ShowMsgBox(QStringLiteral("이미 등록된 아이디 입니다 수정하시겠습니까?"),
                       kMsgQuestion) != QLatin1String("mrOK")) {
            Edit12->clear();
            Edit12->setFocus();
        } else {
            showMember(*found);
            Edit12->setReadOnly(true);
            // BitBtn2Click writes to the current row; with none, it adds a row and leaves alone
            // whichever was selected before.
            LV->setCurrentItem(nullptr);
            startEdit();
        }
    }
    m_checkingId = false;
}

// Checks the fields first, then the server, then the id, and inserts last, so that a refused entry
// costs no database access.
void TfmUser::SpeedButton6Click() {
    const StaffMember m = fieldsMember();
    const QString refusal = backoffice::RegisterRefusal(m);
    if (!refusal.isEmpty()) {
        ShowMsgBox(refusal, kMsgNotice);
        return;
    }
    if (!CheckServer(false)) return;
    bool ok = false;
    // ok tells a failed lookup from an id that is free. Without it an error would look like "not
    // found" and lead on to the insert.
    if (backoffice::FindStaff(StoreDb(), m.userId, &ok) || !ok) {
        if (!ok) {
            lMsg->setText(QStringLiteral("수정 등록중 오류") + StoreDb().lastError());
            return;
        }
        ShowMsgBox(QStringLiteral("이미 같은 사용자ID가 있습니다."), kMsgNotice);
        Edit12->clear();
        Edit12->setFocus();
        return;
    }
    const QString now =
        qplatform::SystemClock::instance().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (!backoffice::InsertStaff(StoreDb(), m, now)) {
        lMsg->setText(QStringLiteral("수정 등록중 오류") + StoreDb().lastError());
        return;
    }
    StaffMember shown = m;
    // The row is built from the fields, not read back from the database, so it carries 0 as its
    // number for now.
    shown.userNo = QStringLiteral("0");
    writeRow(new QTreeWidgetItem(LV), shown);
    lMsg->setText(QStringLiteral("등록되었습니다."));
}

// Saves the change and leaves the editing state by way of BitBtn3Click. After a refusal or an
// error that state and the typed values remain, so the user can correct and save again.
void TfmUser::BitBtn2Click() {
    const StaffMember m = fieldsMember();
    const QString refusal = backoffice::PayTimeRefusal(m);
    if (!refusal.isEmpty()) {
        ShowMsgBox(refusal, kMsgNotice);
        return;
    }
    if (!CheckServer(false)) return;
    if (!backoffice::UpdateStaff(StoreDb(), m)) {
        lMsg->setText(QStringLiteral("수정 등록중 오류") + StoreDb().lastError());
        return;
    }
    QTreeWidgetItem* item = LV->currentItem();
    if (!item) {
        item = new QTreeWidgetItem(LV);
        LV->setCurrentItem(item);
    }
    writeRow(item, m);
    BitBtn3Click();
}

// Serves both as the cancel button and as the clean-up after a saved change; it never touches the
// database. Read-only has to be lifted here, or no new id could be typed afterwards.
void TfmUser::BitBtn3Click() {
    Edit1->clear();
    Edit12->clear();
    Edit13->clear();
    Edit5->clear();
    Edit6->clear();
    Edit2->setText(QStringLiteral("0"));
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(0);
    ComboBox4->setCurrentIndex(0);
    ComboBox5->setCurrentIndex(0);
    ComboBox6->setCurrentIndex(0);
    cboStaffLevel->setCurrentIndex(-1);
    ComboBox1->setCurrentIndex(-1);
    Edit12->setReadOnly(false);
    Edit12->setStyleSheet(QString());
    BitBtn2->hide();
    BitBtn3->hide();
    LV->setEnabled(true);
}

// Acts on the current row of the list, not on the id in the panel. The row goes only after the
// database has marked the member with today's date.
void TfmUser::SpeedButton7Click() {
    QTreeWidgetItem* item = LV->currentItem();
    if (!item) {
        lMsg->setText(QStringLiteral("삭제할 사원을 선택하십시요."));
        return;
    }
    if (!CheckServer(false)) return;
    const QString today =
        qplatform::SystemClock::instance().now().toString(QStringLiteral("yyyyMMdd"));
    if (!backoffice::MarkStaffDeleted(StoreDb(), item->text(cId), today)) {
        lMsg->setText(QStringLiteral("삭제중 오류") + StoreDb().lastError());
        return;
    }
    delete item;
}

void TfmUser::SpeedButton8Click() {
    // The name is appended directly, so AppPath has to end with a separator.
    const QString program = AppPath + QStringLiteral("Tastro");
    if (!QFileInfo(program).isExecutable()) {
        ShowMsgBox(QStringLiteral("화상 키보드 프로그램이 없습니다.\n\n") +
                       QStringLiteral("프로그램 폴더에 Tastro 를 넣으십시요. (") + program +
                       QLatin1Char(')'),
                   kMsgNotice);
        return;
    }
    const int x = pos().x() + 100;
    // Offsets from the window's corner: with the dialog at 112,84 and the button at y 550, the
    // program is passed 212 and 734. Started detached, it outlives this dialog.
    const int y = pos().y() + SpeedButton8->y() + 100;
    if (!QProcess::startDetached(program, {QString::number(x), QString::number(y)}, AppPath))
        ShowMsgBox(QStringLiteral("화상 키보드 프로그램을 실행할 수 없습니다.\n\n") + program,
                   kMsgNotice);
}

void TfmUser::SpeedButton9Click() {
    // If the setting can't be saved, the global still takes the value, and the next showing reads
    // it from there. The dialog closes either way.
    if (!SaveStaffCardLen(UP->value())) StaffCardLen = UP->value();
    accept();
}

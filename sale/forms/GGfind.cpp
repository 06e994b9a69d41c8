/*
 * Searches for a member by any of five fields and leaves the chosen number in MemberNo when the
 * dialog is accepted. Input from the keyboard, the on-screen keys or the signature pad goes to
 * ActiveEdit, the field that last had the focus. All ways of searching meet in BitBtn1Click: a
 * single hit closes the dialog at once, several fill the list on Panel1, which covers the search
 * form until a row is confirmed or the search is resumed. A cancelled dialog does not set
 * MemberNo.
 */
#include "sale/forms/GGfind.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"
#include "sale/MemberLookup.h"

using namespace sale;

namespace {

QPushButton* bitBtn(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                    int h) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);  // Enter searches from the active field instead
    return b;
}

}  // namespace

TofmGGfind::TofmGGfind(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ofmGGfind"));
    setWindowTitle(QStringLiteral("회원찾기"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(640, 480);
    setFont(ProgramFont(QStringLiteral("굴림체"), 12, QFont::Bold));
    setStyleSheet(QStringLiteral("TofmGGfind { background:#e9eef3; }"));

    const char* captions[] = {"이 름", "카드번호", "전화번호", "핸드폰", "주  소"};
    for (int i = 0; i < 5; ++i) {
        PlaceLabel(this, QString::fromUtf8(captions[i]), 16, 16 + i * 44, 90, 36);
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setGeometry(110, 16 + i * 44, 250, 36);
        // The filter reports focus changes to eventFilter, which keeps ActiveEdit up to date.
        e->installEventFilter(this);
        connect(e, &QLineEdit::returnPressed, this, [this] { FormKeyDown(Qt::Key_Return); });
        (i == 0 ? Edit1 : i == 1 ? Edit2 : i == 2 ? Edit3 : i == 3 ? Edit4 : Edit5) = e;
    }
    const char* prefixes[] = {"010", "011", "016", "017", "018", "019"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new ImageButton(QString::fromLatin1(prefixes[i]), this);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
        b->setGeometry(16 + i * 58, 240, 56, 44);
        // A button that took the focus would pull the cursor out of the field being filled.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, [this, b] { SpeedButton1Click(b); });
        prefixButtons << b;
    }
    const char* keys[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", "BACK", "CLEAR"};
    for (int i = 0; i < 12; ++i) {
        const QString key = QString::fromLatin1(keys[i]);
        auto* b = new ImageButton(key == QLatin1String("BACK")    ? QStringLiteral("←")
                                  : key == QLatin1String("CLEAR") ? QStringLiteral("지움")
                                                                  : key,
                                  this);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 7));
        // The erase keys have other captions than their key names, so SpeedButton7Click reads the
        // name from this property.
        b->setProperty("hint", key);
        // Three keys to a row: CLEAR, index 11, falls in column 2 of row 3, at 544, 184.
        b->setGeometry(380 + (i % 3) * 82, 16 + (i / 3) * 56, 78, 52);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, [this, b] { SpeedButton7Click(b); });
        keypad << b;
    }
    BitBtn1 = bitBtn(this, "BitBtn1", QStringLiteral("찾 기"), 380, 250, 120, 56);
    BitBtn2 = bitBtn(this, "BitBtn2", QStringLiteral("취 소"), 504, 250, 120, 56);
    BitBtn7 = bitBtn(this, "BitBtn7", QStringLiteral("서명패드호출"), 380, 312, 244, 50);
    connect(BitBtn1, &QPushButton::clicked, this, &TofmGGfind::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn7, &QPushButton::clicked, this, &TofmGGfind::BitBtn7Click);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 640, 480);
    // Panel1 is as large as the dialog and must be opaque to hide the search fields under it.
    Panel1->setAutoFillBackground(true);
    lMsg = PlaceLabel(Panel1, QString(), 16, 8, 608, 24);
    lMsg->setStyleSheet(QStringLiteral("color:red;"));
    PlaceLabel(Panel1, QStringLiteral("해당 고객을 선택하시고 확인버튼을 눌러주세요."), 16, 34, 608,
               24);
    LV = new QTreeWidget(Panel1);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(16, 62, 540, 340);
    LV->setRootIsDecorated(false);
    LV->setHeaderLabels(
        {QStringLiteral("고객번호"), QStringLiteral("고 객 명"), QStringLiteral("포인트 "),
         QStringLiteral("전화번호"), QStringLiteral("휴대폰번호"), QStringLiteral("구분"),
         QStringLiteral("최근방문일"), QStringLiteral("주 소 1"), QStringLiteral("주 소 2")});
    connect(LV, &QTreeWidget::itemDoubleClicked, this, [this] { BitBtn4Click(); });
    BitBtn5 = bitBtn(Panel1, "BitBtn5", QStringLiteral("▲"), 564, 62, 60, 60);
    BitBtn6 = bitBtn(Panel1, "BitBtn6", QStringLiteral("▼"), 564, 342, 60, 60);
    BitBtn3 = bitBtn(Panel1, "BitBtn3", QStringLiteral("재 검 색"), 16, 412, 200, 56);
    BitBtn4 = bitBtn(Panel1, "BitBtn4", QStringLiteral("확 인"), 424, 412, 200, 56);
    connect(BitBtn3, &QPushButton::clicked, this, &TofmGGfind::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TofmGGfind::BitBtn4Click);
    // "▲" brings the list's top back into view.
    connect(BitBtn5, &QPushButton::clicked, this, [this] { LV->scrollToTop(); });
    connect(BitBtn6, &QPushButton::clicked, this, &TofmGGfind::BitBtn6Click);
    Panel1->hide();
}

// The order carries meaning: the position plus 1 is what ggFindOpt stores, so reordering would
// make a saved setting point to another field.
QList<QLineEdit*> TofmGGfind::edits() const {
    return {Edit1, Edit2, Edit3, Edit4, Edit5};
}

void TofmGGfind::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

bool TofmGGfind::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(o)) Edit1Enter(edit);
    // The event is only observed and goes on to the base class, so the field still receives its
    // focus.
    return QDialog::eventFilter(o, e);
}

void TofmGGfind::FormShow() {
    const int opt = ReadTerminalInteger(QStringLiteral("ggFindOpt"), 1);
    // The setting counts from 1, so 3 opens on Edit3; a value outside 1 to 5 falls back to Edit1.
    QLineEdit* e = opt >= 1 && opt <= 5 ? edits()[opt - 1] : Edit1;
    // Set directly as well, because setFocus sends no FocusIn when the field already has the focus
    // or the window is not active yet.
    Edit1Enter(e);
    e->setFocus();
}

void TofmGGfind::Edit1Enter(QLineEdit* edit) {
    ActiveEdit = edit;
}

void TofmGGfind::SpeedButton1Click(QAbstractButton* Sender) {
    // A prefix replaces the whole text while keypad digits are appended, so it has to come first:
    // 010, then 1 and 2, gives 01012.
    if (ActiveEdit) ActiveEdit->setText(Sender->text());
}

void TofmGGfind::SpeedButton7Click(QAbstractButton* Sender) {
    if (!ActiveEdit) return;
    const QString key = Sender->property("hint").toString();
    QString t = ActiveEdit->text();
    if (key == QLatin1String("BACK"))
        t.chop(1);
    else if (key == QLatin1String("CLEAR"))
        t.clear();
    else
        t += key;
    ActiveEdit->setText(t);
}

// Enter in a field puts that field's text through CardTextOf and into Edit2 before searching. This
// happens whichever field is active and replaces what Edit2 held. A click on BitBtn1 searches the
// fields as they stand, without this step.
void TofmGGfind::FormKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (!ActiveEdit) return;
    const QString card = CardTextOf(ActiveEdit->text());
    Edit2->setText(card);
    BitBtn1Click();
}

void TofmGGfind::BitBtn1Click() {
    // All five texts are passed on, not just the active one; an empty result means there is
    // nothing to search for.
    const auto q = BuildMemberFind(
        {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()}, SiteWhere);
    if (!q) {
        ShowMsgBox(kFindNothingTyped, kMsgNotice);
        return;
    }
    // With no active field indexOf gives -1, so active is 0 and nothing is saved. Otherwise the
    // field is remembered before the query runs, whether or not a member is found, and FormShow
    // opens on it next time.
    const int active = int(edits().indexOf(ActiveEdit)) + 1;
    if (active >= 1) WriteTerminalSetting(QStringLiteral("ggFindOpt"), QString::number(active));
    QList<MemberHit> hits;
    QString error;
    if (!FindMembers(StoreDb(), *q, &hits, &error)) {
        ShowMsgBox(error, kMsgNotice);
        return;
    }
    // One hit needs no choice, so the list is skipped.
    if (hits.size() == 1) {
        MemberNo = hits[0].ggNo;
        accept();
        return;
    }
    if (hits.isEmpty()) {
        ShowMsgBox(kFindNoMember, kMsgNotice);
        return;
    }
    // Rows of an earlier search are removed first. The member number has to stay in the first
    // column, where BitBtn4Click reads it.
    LV->clear();
    for (const MemberHit& h : hits)
        new QTreeWidgetItem(
            LV, {h.ggNo, h.name, h.points, h.tel, h.hphone, h.gubun, h.lastDt, h.addr1, h.addr2});
    // Clears a message left from an earlier visit to the panel.
    lMsg->clear();
    Panel1->show();
    Panel1->raise();
}

void TofmGGfind::BitBtn3Click() {
    LV->clear();
    // The search fields keep their texts, so the cashier can correct them and search again.
    Panel1->hide();
}

void TofmGGfind::BitBtn4Click() {
    if (LV->topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = LV->currentItem();
    // A row can be current without being selected, so both are tested before its number is taken.
    // A double click on a row arrives here too.
    if (!item || !item->isSelected()) {
        lMsg->setText(QStringLiteral("선택하십시요."));
        return;
    }
    MemberNo = item->text(0);
    accept();
}

void TofmGGfind::BitBtn6Click() {
    // The step grows with the list, 30 rows adding 600. The scroll bar limits the value to its
    // maximum, so overshooting just stops at the end.
    LV->verticalScrollBar()->setValue(LV->verticalScrollBar()->value() +
                                      20 * LV->topLevelItemCount());
}

void TofmGGfind::BitBtn7Click() {
    const PadKeypadReader& read = padKeypadReader();
    // The reader is a callable that may be empty; the button then does nothing.
    if (!read) return;
    const PadKeypadResult r = read();
    // A run that did not take place ends silently; a refusal is checked next, before the code is
    // looked at.
    if (!r.ran) return;
    if (!r.refusal.isEmpty()) {
        ShowMsgBox(r.refusal, kMsgNotice);
        return;
    }
    if (r.code == 0) {
        // The pad's text replaces the active field and is searched at once, as by a click on
        // BitBtn1, so it does not pass through CardTextOf.
        if (ActiveEdit) ActiveEdit->setText(r.text);
        BitBtn1Click();
        return;
    }
    // lMsg sits on the result panel: the cashier sees the pad's answer in a
    // notice while the search fields are shown.
    lMsg->setText(r.message);
    ShowMsgBox(r.message, kMsgNotice);
}

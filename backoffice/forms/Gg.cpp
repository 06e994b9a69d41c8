/*
 * Searches, shows and maintains the store's members on one form. Every search ends in openQuery,
 * which runs a MemberQuery, keeps its rows in m_result and sizes the grid; the cells come from
 * fillShownRows as rows are painted. Grid row r is row r of m_result, so work on a chosen member
 * starts from currentRow. The member panel is filled from the grid, by member number or left
 * blank, and m_newMode tells SaveMember whether it holds a new member. Focus moves, panel dragging
 * and the filling of cells all hang on eventFilter.
 */
#include "backoffice/forms/Gg.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QWindow>
#include <memory>

#include "backoffice/MemberExport.h"
#include "core/Lookups.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "platform/PrivateFile.h"
#include "platform/SystemClock.h"

using namespace backoffice;

namespace {

// A list that has taken more than a second shows how far it has come.
class ListProgress {
public:
    // The clock starts here, so the object has to be made right before the work it times.
    explicit ListProgress(QWidget* parent) : m_parent(parent) { m_clock.start(); }
    void show(const QString& what, int rows) {
        if (!m_dialog) {
            if (m_clock.elapsed() < 1000) return;
            m_dialog = std::make_unique<QProgressDialog>(m_parent);
            m_dialog->setCancelButton(nullptr);
            // An empty range gives a busy bar without a percentage, as only the rows read so far
            // are known, not how many will come.
            m_dialog->setRange(0, 0);
            m_dialog->setMinimumDuration(0);
            m_dialog->setWindowModality(Qt::WindowModal);
            m_dialog->show();
        }
        m_dialog->setLabelText(what + QStringLiteral(" %1건").arg(formatMoney(std::int64_t(rows))));
        // Lets the dialog paint while the read blocks the event loop. User input is held back, so
        // a click cannot start a second search while the first is still filling m_result.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QWidget* m_parent;
    QElapsedTimer m_clock;
    // Made only when the first second is over, and destroyed with this object, which closes the
    // dialog on every way out of openQuery.
    std::unique_ptr<QProgressDialog> m_dialog;
};

QDate today() {
    return qplatform::SystemClock::instance().now().date();
}

QCheckBox* placeCheck(QWidget* parent, const QString& caption, int x, int y, int w = 90) {
    auto* c = new QCheckBox(caption, parent);
    c->setGeometry(x, y, w, 24);
    return c;
}

QWidget* placePanel(QWidget* parent, int w, int h) {
    auto* p = new QWidget(parent);
    p->resize(w, h);
    p->setAutoFillBackground(true);
    p->setStyleSheet(QStringLiteral("QWidget#panel{border:1px solid #808080;}"));
    p->hide();
    return p;
}

}  // namespace

TfrmGg::TfrmGg(QWidget* parent) : TfrmSTD(parent) {
    setObjectName(QStringLiteral("frmGg"));
    setGeometry(0, 0, 800, 600);
    setFixedSize(800, 600);
    // Made before the other widgets because siblings stack in order of creation; a later
    // background would cover the fields.
    auto* background = new QLabel(this);
    background->setGeometry(0, 0, 800, 600);
    background->setStyleSheet(QStringLiteral("background:#e9edf1;"));
    const QPixmap picture = LoadPicture(QStringLiteral("GG01B-2.jpg"));
    if (!picture.isNull()) background->setPixmap(picture);

    // Search panel.
    RadioButton17 = new QRadioButton(QStringLiteral("AND"), this);
    RadioButton17->setGeometry(10, 8, 60, 22);
    RadioButton17->setChecked(true);
    RadioButton18 = new QRadioButton(QStringLiteral("OR"), this);
    RadioButton18->setGeometry(70, 8, 50, 22);
    cboGgGubun = new QComboBox(this);
    cboGgGubun->setGeometry(125, 6, 80, 24);
    CheckBox3 = placeCheck(this, QStringLiteral("전체보기"), 210, 6);
    connect(CheckBox3, &QCheckBox::clicked, this, &TfrmGg::btnSearchClick);
    ComboBox9 = new QComboBox(this);
    ComboBox9->setGeometry(300, 6, 100, 24);
    ComboBox9->addItems({QStringLiteral("정렬"), QStringLiteral("방문횟수"),
                         QStringLiteral("가용포인트"), QStringLiteral("매출액"),
                         QStringLiteral("고객명"), QStringLiteral("휴대폰번호"),
                         QStringLiteral("전화번호")});
    sb1 = new QPushButton(QStringLiteral("검색"), this);
    sb1->setGeometry(690, 6, 100, 54);
    connect(sb1, &QPushButton::clicked, this, &TfrmGg::btnSearchClick);
    SpeedButton40 = new QPushButton(QStringLiteral("기간"), this);
    SpeedButton40->setGeometry(690, 64, 100, 26);

    struct TextRow {
        QCheckBox** box;
        QLineEdit** edit;
        const char* caption;
        int x, y;
    };
    // Each row holds the addresses of the members to fill, so the loop below creates the box and
    // its field and stores them in the form. The field stands 95 pixels right of its box: the name
    // box is at x = 10, its field at 105.
    const TextRow textRows[] = {
        {&chkName, &edName, "고객명", 10, 36},   {&chkMobile, &edMobile, "휴대폰", 10, 62},
        {&chkEmail, &edEmail, "E-MAIL", 10, 88}, {&chkAddr, &edAddr, "주소", 10, 114},
        {&chkTel, &edTel, "전화번호", 10, 140},  {&chkCard, &edCard, "회원번호", 345, 140}};
    for (const TextRow& r : textRows) {
        *r.box = placeCheck(this, QString::fromUtf8(r.caption), r.x, r.y);
        *r.edit = PlaceEdit(this, r.x + 95, r.y, 230, 24, 40);
        // The widget pointer is copied for the lambda, because r is gone once the loop ends while
        // the connection lives on.
        QLineEdit* edit = *r.edit;
        connect(*r.box, &QCheckBox::clicked, this, [edit] {
            edit->selectAll();
            edit->setFocus();
        });
    }
    struct RangeRow {
        QCheckBox** box;
        QLineEdit **from, **to;
        const char* caption;
        int y;
    };
    const RangeRow rangeRows[] = {{&chkNujuk, &edNujukFrom, &edNujukTo, "누적포인트", 36},
                                  {&chkVisit, &edVisitFrom, &edVisitTo, "방문횟수", 62},
                                  {&chkAvail, &edAvailFrom, &edAvailTo, "가용포인트", 88},
                                  {&chkJoin, &edJoinFrom, &edJoinTo, "가입일", 114}};
    // One box switches both ends of a range; ticking it puts the cursor into the lower end.
    for (const RangeRow& r : rangeRows) {
        *r.box = placeCheck(this, QString::fromUtf8(r.caption), 345, r.y);
        *r.from = PlaceEdit(this, 440, r.y, 110, 24, 10);
        *r.to = PlaceEdit(this, 560, r.y, 110, 24, 10);
        QLineEdit* from = *r.from;
        connect(*r.box, &QCheckBox::clicked, this, [from] {
            from->selectAll();
            from->setFocus();
        });
    }
    chkLast = placeCheck(this, QStringLiteral("최근방문"), 10, 166);
    ComboBox8 = new QComboBox(this);
    ComboBox8->setGeometry(105, 166, 120, 24);
    ComboBox8->addItems(LastVisitItems());
    // No choice at the start. The index of this box, not its text, goes into the search as
    // lastVisit, so the order of LastVisitItems matters.
    ComboBox8->setCurrentIndex(-1);
    chkCar = placeCheck(this, QStringLiteral("차량"), 345, 166);
    ComboBox6 = new QComboBox(this);
    ComboBox6->setGeometry(440, 166, 110, 24);
    ComboBox6->setEditable(true);
    edColor1 = PlaceEdit(this, 560, 166, 34, 24, 2);
    PlaceLabel(this, QStringLiteral("-"), 596, 166, 8, 24);
    edColor2 = PlaceEdit(this, 604, 166, 30, 24, 2);
    PlaceLabel(this, QStringLiteral("-"), 636, 166, 8, 24);
    edColor3 = PlaceEdit(this, 644, 166, 30, 24, 2);

    // Period panel.
    Panel2 = placePanel(this, 330, 100);
    Panel2->move(455, 92);
    CheckBox2 = placeCheck(Panel2, QStringLiteral("기간"), 5, 5);
    edPeriodFrom = PlaceEdit(Panel2, 100, 5, 100, 24, 8);
    edPeriodTo = PlaceEdit(Panel2, 210, 5, 100, 24, 8);
    CheckBox4 = placeCheck(Panel2, QStringLiteral("방문횟수"), 5, 35);
    edCountFrom = PlaceEdit(Panel2, 100, 35, 100, 24, 10);
    edCountTo = PlaceEdit(Panel2, 210, 35, 100, 24, 10);
    CheckBox5 = placeCheck(Panel2, QStringLiteral("포인트"), 5, 65);
    edSumFrom = PlaceEdit(Panel2, 100, 65, 100, 24, 10);
    edSumTo = PlaceEdit(Panel2, 210, 65, 100, 24, 10);
    // The visit count and the point sum of the period exclude each other, though both may be off.
    // Unticking the other box fires its toggled signal with false, which does nothing, so the two
    // handlers do not chase each other.
    connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBox5->setChecked(false);
    });
    connect(CheckBox5, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBox4->setChecked(false);
    });
    connect(SpeedButton40, &QPushButton::clicked, this, [this] {
        Panel2->setVisible(!Panel2->isVisible());
        Panel2->raise();
    });

    // Result grid and totals.
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(10, 196, 780, 300);
    DBGrid1->setColumnCount(MemberGridFields().size());
    DBGrid1->setHorizontalHeaderLabels(MemberGridTitles());
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->installEventFilter(this);
    // A scroll area paints on its viewport, so the Paint events that trigger fillShownRows arrive
    // there and not at DBGrid1. Both carry the filter: the viewport for painting, the grid for its
    // keys.
    m_gridViewport = DBGrid1->viewport();
    m_gridViewport->installEventFilter(this);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this] { DBGrid1CellClick(); });
    // The kind changes of the grid's menu are not offered yet: shown, never run.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const QString& caption : {QStringLiteral("개인 전환"), QStringLiteral("사업자 전환")}) {
        auto* action = new QAction(caption, DBGrid1);
        action->setEnabled(false);
        DBGrid1->addAction(action);
    }
    const char* totalCaptions[] = {"검색회원수", "총방문횟수", "총가용포인트", "총누적포인트"};
    QLabel** totals[] = {&lCount, &lVisits, &lAvail, &lAccum};
    // Captions and values share a pitch of 195 pixels: for i = 1 the caption starts at 205 and its
    // value at 290.
    for (int i = 0; i < 4; ++i) {
        PlaceLabel(this, QString::fromUtf8(totalCaptions[i]), 10 + i * 195, 500, 85, 24);
        *totals[i] = PlaceLabel(this, QStringLiteral("0"), 95 + i * 195, 500, 100, 24);
        (*totals[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    sb2 = new QPushButton(QStringLiteral("신규"), this);
    sb5 = new QPushButton(QStringLiteral("수정"), this);
    sb3 = new QPushButton(QStringLiteral("삭제"), this);
    sb9 = new QPushButton(QStringLiteral("엑셀"), this);
    sb6 = new QPushButton(QStringLiteral("생일자"), this);
    sb4 = new QPushButton(QStringLiteral("인쇄"), this);
    sb10 = new QPushButton(QStringLiteral("SMS"), this);
    sbClose = new QPushButton(QStringLiteral("닫기"), this);
    QPushButton* buttons[] = {sb2, sb5, sb3, sb9, sb6, sb4, sb10, sbClose};
    for (int i = 0; i < 8; ++i) buttons[i]->setGeometry(10 + i * 87, 540, 84, 44);
    chkDetail = placeCheck(this, QStringLiteral("상세보기"), 710, 550);
    connect(sb2, &QPushButton::clicked, this, &TfrmGg::NewMemberClick);
    connect(sb5, &QPushButton::clicked, this, &TfrmGg::DBGrid1DblClick);
    connect(sb3, &QPushButton::clicked, this, &TfrmGg::BitBtn4Click);
    connect(sb9, &QPushButton::clicked, this, &TfrmGg::ExportClick);
    connect(sb4, &QPushButton::clicked, this, &TfrmGg::PrintClick);
    connect(sb10, &QPushButton::clicked, this,
            [] { ShowMsgBox(QStringLiteral("서비스 준비중입니다."), kMsgNotice); });
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);

    // Detail panel.
    Panel13 = placePanel(this, 360, 130);
    Panel13->move(430, 380);
    const char* detailCaptions[] = {"주민번호", "E-MAIL", "우편번호", "고객명", "전화번호", "주소"};
    QLineEdit** details[] = {&dtRegNo, &dtEmail, &dtPost, &dtName, &dtTel, &dtAddr};
    // Two columns by three rows: i = 3 gives column 1 and row 1, so the caption stands at (180,
    // 45) and its field at (240, 45).
    for (int i = 0; i < 6; ++i) {
        PlaceLabel(Panel13, QString::fromUtf8(detailCaptions[i]), 5 + (i % 2) * 175,
                   5 + (i / 2) * 40, 60, 24);
        *details[i] = PlaceEdit(Panel13, 65 + (i % 2) * 175, 5 + (i / 2) * 40, 110, 24, 0);
        (*details[i])->setReadOnly(true);
    }
    Panel13->installEventFilter(this);  // a click on the panel hides it
    connect(chkDetail, &QCheckBox::toggled, this, [this](bool on) {
        Panel13->setVisible(on);
        Panel13->raise();
        if (on) DBGrid1CellClick();
    });

    // Member panel.
    pnlGg1 = placePanel(this, 520, 330);
    PlaceLabel(pnlGg1, QStringLiteral("회원번호"), 10, 10, 70, 24);
    MaskEdit1 = PlaceEdit(pnlGg1, 85, 10, 100, 24, kMemberHalf);
    MaskEdit2 = PlaceEdit(pnlGg1, 190, 10, 100, 24, 0);  // a card reader types the whole track here
    SpeedButton3 = new QPushButton(QStringLiteral("번호생성"), pnlGg1);
    SpeedButton3->setGeometry(295, 10, 80, 24);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmGg::SpeedButton3Click);
    PlaceLabel(pnlGg1, QStringLiteral("고객명"), 10, 40, 70, 24);
    edGgName = PlaceEdit(pnlGg1, 85, 40, 150, 24, kMemberNameMax);
    PlaceLabel(pnlGg1, QStringLiteral("주민번호"), 250, 40, 60, 24);
    MaskEdit3 = PlaceEdit(pnlGg1, 315, 40, 130, 24, 13);
    lGender = PlaceLabel(pnlGg1, QString(), 450, 40, 40, 24);
    PlaceLabel(pnlGg1, QStringLiteral("생일"), 10, 70, 70, 24);
    MaskEdit4 = PlaceEdit(pnlGg1, 85, 70, 100, 24, 8);
    cboBirthGb = new QComboBox(pnlGg1);
    cboBirthGb->setGeometry(190, 70, 60, 24);
    cboBirthGb->addItems({QStringLiteral("음"), QStringLiteral("양")});
    cboBirthGb->setCurrentIndex(-1);
    PlaceLabel(pnlGg1, QStringLiteral("전화번호"), 10, 100, 70, 24);
    edGgTel = PlaceEdit(pnlGg1, 85, 100, 150, 24, 20);
    PlaceLabel(pnlGg1, QStringLiteral("휴대폰"), 250, 100, 60, 24);
    edGgHp = PlaceEdit(pnlGg1, 315, 100, 150, 24, 20);
    PlaceLabel(pnlGg1, QStringLiteral("E-MAIL"), 10, 130, 70, 24);
    edGgEmail = PlaceEdit(pnlGg1, 85, 130, 380, 24, 60);
    edCarNo = PlaceEdit(pnlGg1, 85, 160, 150, 24, 16);
    MaskEdit5 = PlaceEdit(pnlGg1, 315, 160, 100, 24, 8);
    PlaceLabel(pnlGg1, QStringLiteral("우편번호"), 10, 190, 70, 24);
    MaskEdit6 = PlaceEdit(pnlGg1, 85, 190, 80, 24, 6);
    edPostLine = PlaceEdit(pnlGg1, 170, 190, 295, 24, 100);
    PlaceLabel(pnlGg1, QStringLiteral("주소"), 10, 220, 70, 24);
    edGgAddr = PlaceEdit(pnlGg1, 85, 220, 380, 24, kMemberAddressMax);
    PlaceLabel(pnlGg1, QStringLiteral("메모"), 10, 250, 70, 24);
    edMemo = PlaceEdit(pnlGg1, 85, 250, 380, 24, kMemberMemoMax);
    cboKind = new QComboBox(pnlGg1);
    cboKind->setGeometry(10, 290, 70, 30);
    sbP3 = new QPushButton(QStringLiteral("저장"), pnlGg1);
    sbP3->setGeometry(300, 290, 100, 30);
    sbPClose = new QPushButton(QStringLiteral("닫기"), pnlGg1);
    sbPClose->setGeometry(410, 290, 100, 30);
    // m_newMode is read at the click, not when the connection is made, so the last fill of the
    // panel decides between adding and changing a member.
    connect(sbP3, &QPushButton::clicked, this, [this] { SaveMember(m_newMode); });
    connect(sbPClose, &QPushButton::clicked, pnlGg1, &QWidget::hide);
    // Enter moves on and Esc moves back along the panel, not always to the
    // field before: Esc in the telephone returns to the birthday, Esc in the
    // postal code to the e-mail. The address keeps both keys to itself.
    m_enterNext = {{MaskEdit1, MaskEdit2}, {edGgName, MaskEdit3},   {cboBirthGb, edGgTel},
                   {edGgTel, edGgHp},      {edGgHp, edGgEmail},     {edGgEmail, edCarNo},
                   {edCarNo, MaskEdit5},   {MaskEdit5, edPostLine}, {edPostLine, MaskEdit6}};
    // The birthday maps to itself, so Esc stays there. A field without an entry, such as
    // MaskEdit1, keeps the focus too, and the key is still consumed. MaskEdit2, MaskEdit3,
    // MaskEdit4 and MaskEdit6 have no place in m_enterNext because eventFilter handles Enter in
    // them separately.
    m_escBack = {{MaskEdit2, MaskEdit1}, {edGgName, MaskEdit2},   {MaskEdit3, edGgName},
                 {MaskEdit4, MaskEdit4}, {cboBirthGb, MaskEdit4}, {edGgTel, MaskEdit4},
                 {edGgHp, edGgTel},      {edGgEmail, edGgHp},     {edCarNo, edGgEmail},
                 {MaskEdit5, edCarNo},   {edPostLine, MaskEdit5}, {MaskEdit6, edGgEmail}};
    // Only fields in this list get the Enter and Esc handling. The address is in it but in neither
    // map, which is how it swallows both keys; the memo is not in it, so its keys go on to the
    // base class.
    m_panelFields = {MaskEdit1, MaskEdit2, edGgName, MaskEdit3, MaskEdit4,  cboBirthGb, edGgTel,
                     edGgHp,    edGgEmail, edCarNo,  MaskEdit5, edPostLine, MaskEdit6,  edGgAddr};
    for (QWidget* w : m_panelFields) w->installEventFilter(this);

    // Birthday panel.
    pnlBirth = placePanel(this, 300, 170);
    rbToday = new QRadioButton(QStringLiteral("금일 생일자"), pnlBirth);
    rbToday->setGeometry(10, 10, 140, 24);
    rbMonth = new QRadioButton(QStringLiteral("금월 생일자"), pnlBirth);
    rbMonth->setGeometry(10, 40, 140, 24);
    rbDay = new QRadioButton(QStringLiteral("특정일 생일자"), pnlBirth);
    rbDay->setGeometry(10, 70, 140, 24);
    MaskEdit7 = PlaceEdit(pnlBirth, 160, 70, 60, 24, 4);
    rbPickMonth = new QRadioButton(QStringLiteral("특정월 생일자"), pnlBirth);
    rbPickMonth->setGeometry(10, 100, 140, 24);
    cboMonth = new QComboBox(pnlBirth);
    cboMonth->setGeometry(160, 100, 60, 24);
    for (int m = 1; m <= 12; ++m) cboMonth->addItem(QString::number(m));
    cboMonth->setCurrentIndex(-1);
    MaskEdit7->installEventFilter(this);
    cboMonth->installEventFilter(this);
    pnlBirth->installEventFilter(this);  // dragged by its background
    BitBtn11 = new QPushButton(QStringLiteral("검색"), pnlBirth);
    BitBtn11->setGeometry(90, 130, 95, 30);
    sbBirthClose = new QPushButton(QStringLiteral("닫기"), pnlBirth);
    sbBirthClose->setGeometry(195, 130, 95, 30);
    connect(BitBtn11, &QPushButton::clicked, this, &TfrmGg::BitBtn11Click);
    connect(sbBirthClose, &QPushButton::clicked, pnlBirth, &QWidget::hide);
    // The panel opens with this month chosen, which is also the default in BitBtn11Click.
    connect(sb6, &QPushButton::clicked, this, [this] {
        pnlBirth->show();
        pnlBirth->raise();
        rbMonth->setChecked(true);
    });

    QStringList groups;
    // A failed read is passed over without a message and leaves the list empty; the box is
    // editable, so a value can still be typed.
    if (LoadHappyGroups(StoreDb(), &groups)) ComboBox6->addItems(groups);
    ComboBox6->setCurrentIndex(-1);
    // Sets the buttons for the empty grid the form starts with.
    Query1AfterOpen();
}

// Runs at every showing: the sort order and the two kind lists go back to their first entry, while
// the other search fields keep what they held. The lists are cleared before filling, or they would
// grow by the same entries each time.
void TfrmGg::showEvent(QShowEvent* e) {
    ComboBox9->setCurrentIndex(0);
    cboGgGubun->clear();
    cboGgGubun->addItems({QStringLiteral("전체"), QStringLiteral("일반")});
    cboGgGubun->setCurrentIndex(0);
    cboKind->clear();
    cboKind->addItem(QStringLiteral("일반"));
    cboKind->setCurrentIndex(0);
    // Hidden columns still count, so the cells filled by fillShownRows keep the positions of
    // MemberGridFields.
    DBGrid1->setColumnHidden(1, true);
    DBGrid1->setColumnHidden(2, true);
    CenterPanel(pnlGg1, this);
    CenterPanel(pnlBirth, this);
    TfrmSTD::showEvent(e);
}

void TfrmGg::mousePressEvent(QMouseEvent* e) {
    // Dragging the background moves the form.
    if (windowHandle()) windowHandle()->startSystemMove();
    TfrmSTD::mousePressEvent(e);
}

// Gathers the search fields without checking them. A text field goes in only when its box is
// ticked, while a range goes in with its tick as the first value, so its texts are passed even
// when it is off.
MemberCriteria TfrmGg::criteria() const {
    MemberCriteria c;
    c.orMode = RadioButton18->isChecked();
    c.showAll = CheckBox3->isChecked();
    // Entry 0 stands for all kinds and leaves c.kind at its default.
    if (cboGgGubun->currentIndex() > 0) c.kind = cboGgGubun->currentText();
    // An unselected box gives -1, which becomes 0, the entry with the plain caption.
    c.sort = qMax(0, ComboBox9->currentIndex());
    if (chkName->isChecked()) c.name = edName->text();
    if (chkMobile->isChecked()) c.mobile = edMobile->text();
    if (chkTel->isChecked()) c.tel = edTel->text();
    if (chkCard->isChecked()) c.cardNo = edCard->text();
    if (chkEmail->isChecked()) c.email = edEmail->text();
    if (chkAddr->isChecked()) c.address = edAddr->text();
    c.points = {chkNujuk->isChecked(), edNujukFrom->text(), edNujukTo->text()};
    c.joined = {chkJoin->isChecked(), edJoinFrom->text(), edJoinTo->text()};
    c.visits = {chkVisit->isChecked(), edVisitFrom->text(), edVisitTo->text()};
    c.available = {chkAvail->isChecked(), edAvailFrom->text(), edAvailTo->text()};
    if (chkLast->isChecked()) c.lastVisit = ComboBox8->currentIndex();
    c.carOn = chkCar->isChecked();
    c.car = ComboBox6->currentText();
    c.colorParts[0] = edColor1->text();
    c.colorParts[1] = edColor2->text();
    c.colorParts[2] = edColor3->text();
    c.period = {CheckBox2->isChecked(), edPeriodFrom->text(), edPeriodTo->text()};
    c.visitCount = {CheckBox4->isChecked(), edCountFrom->text(), edCountTo->text()};
    c.pointSum = {CheckBox5->isChecked(), edSumFrom->text(), edSumTo->text()};
    return c;
}

// Runs the query, rebuilds the grid and selects the last row. With totals false the total labels
// keep their figures, as after a birthday search or a save. SaveMember passes m_query itself, so q
// and m_query may be the same object here.
bool TfrmGg::openQuery(const MemberQuery& q, bool totals) {
    m_query = q;
    ListProgress progress(this);
    const bool ok = RunMemberQuery(StoreDb(), q, &m_result, [&](int rows) {
        progress.show(QStringLiteral("회원 자료를 읽고 있습니다."), rows);
    });
    // Dropping all rows first also drops their cells. Otherwise fillShownRows would find a cell
    // already in place and leave the former member's text in the new list.
    DBGrid1->setRowCount(0);
    if (!ok) ShowMsgBox(StoreDb().lastError(), kMsgNotice);
    m_gridSource.clear();
    // Translates a grid column into a column of the result once per query, so fillShownRows need
    // not look up field names for each cell.
    for (const QString& field : MemberGridFields()) m_gridSource << m_result.rows.column(field);
    // The rows' cells are made as the grid shows them (fillShownRows).
    DBGrid1->setRowCount(int(m_result.rows.size()));
    Query1AfterOpen();
    if (ok && totals) {
        lCount->setText(formatMoney(static_cast<std::int64_t>(m_result.totals.rows)));
        lVisits->setText(formatMoney(m_result.totals.visits));
        lAvail->setText(formatMoney(m_result.totals.available));
        lAccum->setText(formatMoney(m_result.totals.accumulated));
    }
    // Laid out now, so the selection below scrolls the grid at once and the
    // rows it then shows get their cells.
    DBGrid1->doItemsLayout();
    if (DBGrid1->rowCount() > 0)
        DBGrid1->selectRow(DBGrid1->rowCount() - 1);  // the totals walk ends on the last row
    fillShownRows();
    return ok;
}

// The grid holds cells only for the rows it has shown: a cell of its own
// for every value of a list of every member would take many times the
// memory of the list. Run before each painting of the grid.
void TfrmGg::fillShownRows() {
    const int count = DBGrid1->rowCount();
    if (count == 0) return;
    // rowAt gives -1 where there is no row. At the top that becomes row 0; at the bottom it means
    // the list ends above the lower edge, so with 3 rows in a tall grid last becomes 2.
    const int first = std::max(0, DBGrid1->rowAt(0));
    int last = DBGrid1->rowAt(DBGrid1->viewport()->height() - 1);
    if (last < 0) last = count - 1;
    // The grid is about to be painted or read: the change notice of each
    // new cell is held back.
    const QSignalBlocker quiet(DBGrid1->model());
    for (int r = first; r <= last; ++r) {
        // A row gets its cells all at once, so a cell in column 0 shows that the row is done. This
        // keeps repeated paintings cheap.
        if (DBGrid1->item(r, 0)) continue;
        for (int c = 0; c < m_gridSource.size(); ++c)
            DBGrid1->setItem(
                r, c, new QTableWidgetItem(m_result.rows.value(r, m_gridSource[c]).toString()));
    }
}

void TfrmGg::btnSearchClick() {
    openQuery(BuildMemberSearch(criteria(), today()), true);
}

void TfrmGg::Query1AfterOpen() {
    // Deleting, editing, exporting and the birthday button need rows in the grid; the other
    // buttons stay as they are.
    const bool rows = DBGrid1->rowCount() > 0;
    for (QPushButton* b : {sb3, sb5, sb9, sb6}) b->setEnabled(rows);
}

// Gives the chosen row as an index into m_result.rows, or -1 when nothing is selected or the index
// lies outside the result. Callers must test for the negative value before reading a row.
int TfrmGg::currentRow() const {
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < m_result.rows.size() ? r : -1;
}

// Empties the panel for a new member and sets m_newMode. The kind box is left alone, so the last
// kind shown stays chosen.
void TfrmGg::ClearMemberPanel() {
    for (QLineEdit* e : {MaskEdit1, MaskEdit2, edGgName, MaskEdit3, MaskEdit4, edGgTel, edGgHp,
                         edGgEmail, edCarNo, MaskEdit5, MaskEdit6, edPostLine, edGgAddr, edMemo})
        e->clear();
    lGender->clear();
    cboBirthGb->setCurrentIndex(-1);
    m_newMode = true;
    // Focus is set only on a visible panel. That is why NewMemberClick shows the panel before it
    // calls this.
    if (pnlGg1->isVisible()) {
        MaskEdit2->setFocus();
        MaskEdit2->setCursorPosition(0);
    }
}

void TfrmGg::NewMemberClick() {
    pnlGg1->show();
    pnlGg1->raise();
    ClearMemberPanel();
}

void TfrmGg::SpeedButton3Click() {
    bool ok = false;
    const QString next = NextMemberNumber(StoreDb(), &ok);
    // The comma drops the answer of the message box, so that a function without a result can
    // report and return in one statement.
    if (!ok) return ShowMsgBox(StoreDb().lastError(), kMsgNotice), void();
    // No number without an error: the panel and m_newMode stay as they were.
    if (next.isEmpty()) return;
    MaskEdit1->setText(FirstHalf(next));
    MaskEdit2->setText(SecondHalf(next));
    m_newMode = true;
}

void TfrmGg::showMember(const Member& m) {
    MaskEdit1->setText(FirstHalf(m.number));
    MaskEdit2->setText(SecondHalf(m.number));
    edGgName->setText(m.name);
    MaskEdit3->setText(m.regNo);
    MaskEdit4->setText(m.birthday);
    // findText gives -1 for a value the list does not hold, which leaves the box without a choice.
    cboBirthGb->setCurrentIndex(cboBirthGb->findText(m.birthGb));
    edGgTel->setText(m.tel);
    edGgHp->setText(m.mobile);
    edGgEmail->setText(m.email);
    MaskEdit6->setText(m.post);
    edPostLine->setText(m.postLine);
    edGgAddr->setText(m.address);
    edMemo->setText(m.memo);
}

// Returns 0 when nothing was loaded, 1 for a known member now in the panel and 2 for an unused
// number. MaskEdit2Enter moves on to the name for both 1 and 2; on 0 the focus and the typed
// number stay.
int TfrmGg::LoadMemberByNumber(const QString& number) {
    Member m;
    switch (backoffice::LoadMemberByNumber(StoreDb(), number, &m)) {
        case LoadResult::Failed:
            ShowMsgBox(StoreDb().lastError(), kMsgNotice);
            return 0;
        case LoadResult::Refused:
            return 0;
        case LoadResult::New:
            ClearMemberPanel();
            // ClearMemberPanel has just emptied both halves, so the number is written back from
            // the argument for the cashier to go on with.
            MaskEdit1->setText(FirstHalf(number));
            MaskEdit2->setText(SecondHalf(number));
            m_newMode = true;
            return 2;
        case LoadResult::Loaded:
            showMember(m);
            m_newMode = false;
            return 1;
    }
    return 0;
}

void TfrmGg::MaskEdit2Enter() {
    // The field may hold a whole card track, so it is reduced to the second half before the two
    // halves are joined into the number to look up.
    const QString second = CleanSwipedHalf(MaskEdit2->text());
    if (LoadMemberByNumber(MaskEdit1->text() + second) != 0) edGgName->setFocus();
}

// Opens the chosen member for editing, straight from the rows already read and without asking the
// database again. It serves both the double click and the edit button, which can be pressed with
// no row selected; then nothing happens.
void TfrmGg::DBGrid1DblClick() {
    const int r = currentRow();
    if (r < 0) return;
    const MemberRows& rows = m_result.rows;
    const QString regNo = rows.text(r, QStringLiteral("REGNO"));
    MaskEdit3->setText(regNo);
    // Only the gender is used here; the birthday comes from its own column further down. With no
    // gender found the label is not touched.
    const QString gender = ResidentNumberAid(regNo, QStringLiteral("-")).gender;
    if (!gender.isEmpty()) lGender->setText(gender);
    const QString card = rows.text(r, QStringLiteral("CARDNO"));
    MaskEdit1->setText(FirstHalf(card));
    MaskEdit2->setText(SecondHalf(card));
    edGgName->setText(rows.text(r, QStringLiteral("GGNAME")));
    MaskEdit4->setText(rows.text(r, QStringLiteral("BIRTHDAY")));
    cboBirthGb->setCurrentIndex(cboBirthGb->findText(rows.text(r, QStringLiteral("BIRTHGB"))));
    edGgTel->setText(rows.text(r, QStringLiteral("TEL")));
    edGgHp->setText(rows.text(r, QStringLiteral("HPHONE")));
    edGgEmail->setText(rows.text(r, QStringLiteral("EMAIL")));
    MaskEdit6->setText(rows.text(r, QStringLiteral("POST")));
    edPostLine->setText(rows.text(r, QStringLiteral("ADDR1")));
    edGgAddr->setText(rows.text(r, QStringLiteral("ADDR2")));
    edMemo->setText(rows.text(r, QStringLiteral("BIGO")));
    m_newMode = false;
    cboKind->setCurrentIndex(cboKind->findText(rows.text(r, QStringLiteral("GUBUN"))));
    pnlGg1->show();
    pnlGg1->raise();
    edGgName->setFocus();
}

Member TfrmGg::panelMember() const {
    Member m;
    // Joins the halves that FirstHalf and SecondHalf split when the panel was filled.
    m.number = MaskEdit1->text() + MaskEdit2->text();
    m.kind = cboKind->currentText();
    m.name = edGgName->text();
    m.regNo = MaskEdit3->text();
    m.birthday = MaskEdit4->text();
    m.birthGb = cboBirthGb->currentText();
    m.tel = edGgTel->text();
    m.mobile = edGgHp->text();
    m.email = edGgEmail->text();
    m.post = MaskEdit6->text();
    m.postLine = edPostLine->text();
    m.address = edGgAddr->text();
    m.memo = edMemo->text();
    return m;
}

// Saves the panel, then refreshes the list. A refusal or a database error is shown and leaves the
// panel open with its contents, so the entry can be corrected and saved again.
void TfrmGg::SaveMember(bool isNew) {
    const Member m = panelMember();
    const QString refusal = MemberSaveRefusal(m);
    if (!refusal.isEmpty()) return ShowMsgBox(refusal, kMsgNotice), void();
    if (!backoffice::SaveMember(StoreDb(), m, isNew, today().toString(QStringLiteral("yyyyMMdd"))))
        return ShowMsgBox(StoreDb().lastError(), kMsgNotice), void();
    // Has to be read before the query runs again, as openQuery moves the selection to the last
    // row. A new member has no row to return to, so -1 leaves that last row selected.
    const int keep = isNew ? -1 : currentRow();
    // Runs the same query again, even if the search fields have changed since. Before the first
    // search there is no query, and the grid stays empty.
    if (!m_query.sql.isEmpty()) openQuery(m_query, false);
    if (keep >= 0 && keep < DBGrid1->rowCount()) DBGrid1->selectRow(keep);
    ClearMemberPanel();
    // Brings the detail panel in line with the selected row, as the rows were read anew.
    DBGrid1CellClick();
    pnlGg1->hide();
}

void TfrmGg::BitBtn4Click() {
    const int r = currentRow();
    if (r < 0) return;
    const QString card = m_result.rows.text(r, QStringLiteral("CARDNO"));
    // Every answer other than mrOK ends here, before the database is touched.
    if (ShowMsgBox(DeleteQuestion(card), kMsgQuestion) != QLatin1String("mrOK")) return;
    if (!DeleteMember(StoreDb(), card)) ShowMsgBox(StoreDb().lastError(), kMsgNotice);
    // Searches by the fields as they stand now, not by m_query, so after a birthday list the
    // ordinary search result appears. It runs after a failed delete as well.
    btnSearchClick();
}

void TfrmGg::BitBtn11Click() {
    // The choices are 0 for today, 1 for this month, 2 for the day in MaskEdit7 and 3 for the
    // month in cboMonth; 1 holds when no other button is checked.
    int choice = 1;
    if (rbToday->isChecked()) choice = 0;
    if (rbDay->isChecked()) choice = 2;
    if (rbPickMonth->isChecked()) choice = 3;
    const QString kind = cboGgGubun->currentIndex() > 0 ? cboGgGubun->currentText() : QString();
    // The month is the list index plus one: "3" stands at index 2 and gives 3, while no choice
    // gives 0. An input that yields no query ends quietly at the next test and leaves the grid as
    // it is.
    const auto q = BuildBirthdaySearch(choice, MaskEdit7->text(), cboMonth->currentIndex() + 1,
                                       kind, CheckBox3->isChecked(), today());
    if (!q) return;
    openQuery(*q, false);
}

// Fills the detail fields from the selected row, but only while the detail box is ticked. Mouse
// clicks, the arrow keys, the tick itself and a finished save all come through here.
void TfrmGg::DBGrid1CellClick() {
    if (!chkDetail->isChecked()) return;
    const int r = currentRow();
    if (r < 0) return;
    const MemberRows& rows = m_result.rows;
    dtRegNo->setText(
        FormatMask(rows.text(r, QStringLiteral("REGNO")), QStringLiteral("@@@@@@-@@@@@@@")));
    dtEmail->setText(rows.text(r, QStringLiteral("EMAIL")));
    dtPost->setText(FormatMask(rows.text(r, QStringLiteral("POST")), QStringLiteral("@@@-@@@")));
    dtName->setText(rows.text(r, QStringLiteral("GGNAME")));
    dtTel->setText(rows.text(r, QStringLiteral("TEL")));
    dtAddr->setText(rows.text(r, QStringLiteral("ADDR")));
}

void TfrmGg::ResidentEnter() {
    // The birthday already in the panel goes in with the resident number, and the field then takes
    // the birthday that comes back. The cursor goes there next, so the cashier can check it.
    const ResidentAid aid = ResidentNumberAid(MaskEdit3->text(), MaskEdit4->text());
    MaskEdit4->setText(aid.birthday);
    if (!aid.gender.isEmpty()) lGender->setText(aid.gender);
    MaskEdit4->setFocus();
}

void TfrmGg::BirthdayEnter() {
    // An empty birthday clears the calendar choice. With a birthday and no choice yet, "음" is
    // preselected; a choice already made is kept.
    if (MaskEdit4->text().trimmed().isEmpty())
        cboBirthGb->setCurrentIndex(-1);
    else if (cboBirthGb->currentIndex() < 0)
        cboBirthGb->setCurrentIndex(cboBirthGb->findText(QStringLiteral("음")));
    cboBirthGb->setFocus();
}

void TfrmGg::TelephoneExit() {
    // Runs whenever the telephone field loses the focus, by key or by mouse. The present mobile
    // number is passed along, so the helper decides from both what the field shows.
    edGgHp->setText(MobileAfterTelephone(edGgTel->text(), edGgHp->text()));
}

void TfrmGg::PrintClick() {
    if (DBGrid1->rowCount() == 0) ShowMsgBox(QStringLiteral("인쇄할 자료가 없습니다."), kMsgNotice);
}

bool TfrmGg::ExportMembers(const QString& path) {
    QString error;
    // Writes from m_result, not from the grid, whose cells exist only for rows that were shown.
    // The sheet therefore gets the whole list.
    if (WriteMemberSheet(path, m_result.rows, &error)) return true;
    ShowMsgBox(QStringLiteral("엑셀 파일을 만들 수 없습니다. ") + error, kMsgNotice);
    return false;
}

void TfrmGg::ExportClick() {
    // The exports hold customers' data: the folder is the owner's only.
    const QString folder = AppPath + QStringLiteral("export");
    qplatform::MakePrivateFolder(folder);
    const QString path =
        folder + QStringLiteral("/members_") +
        qplatform::SystemClock::instance().now().toString(QStringLiteral("yyyyMMddHHmmss")) +
        QStringLiteral(".xlsx");
    // The sheet is opened only after it was written; a failure has been reported by ExportMembers.
    if (ExportMembers(path)) OpenSpreadsheet(path);
}

bool TfrmGg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_gridViewport && event->type() == QEvent::Paint) fillShownRows();
    if (watched == edGgTel && event->type() == QEvent::FocusOut) TelephoneExit();
    // Entering a field of the birthday panel picks the radio button it belongs to, so a typed day
    // or chosen month is not ignored by BitBtn11Click.
    if (watched == MaskEdit7 && event->type() == QEvent::FocusIn) rbDay->setChecked(true);
    if (watched == cboMonth && event->type() == QEvent::FocusIn) rbPickMonth->setChecked(true);
    // Acts on the release of the key, since the grid moves its current row on the press; by now
    // currentRow gives the new row.
    if (watched == DBGrid1 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) DBGrid1CellClick();
    }
    // The filter sees the event before the field does, and the field's own focus handling may
    // select the text. The queued call runs after that handling, so its cursor position is the one
    // that lasts.
    if (watched == MaskEdit2 && event->type() == QEvent::FocusIn) {
        // The swiped or typed half starts at the front, nothing selected.
        QMetaObject::invokeMethod(
            MaskEdit2, [this] { MaskEdit2->setCursorPosition(0); }, Qt::QueuedConnection);
    }
    if (watched == Panel13 && event->type() == QEvent::MouseButtonPress) {
        Panel13->hide();
        return true;
    }
    if (watched == pnlBirth && dragPanel(pnlBirth, event)) return true;
    // From here on only Enter and Esc in the fields of the member panel matter. Other events go to
    // the base class, including those that the tests above have acted on without consuming.
    if (event->type() != QEvent::KeyPress) return TfrmSTD::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!m_panelFields.contains(w)) return TfrmSTD::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape) return TfrmSTD::eventFilter(watched, event);
    // These fields do work on Enter before the focus moves, so they are taken before the plain map
    // is asked.
    if (enter && w == MaskEdit2) return MaskEdit2Enter(), true;
    if (enter && w == MaskEdit3) return ResidentEnter(), true;
    if (enter && w == MaskEdit4) return BirthdayEnter(), true;
    // Enter in an empty postal code leads to the address line; with a code typed in, the focus
    // stays.
    if (enter && w == MaskEdit6) {
        if (MaskEdit6->text().isEmpty()) {
            edPostLine->show();
            edPostLine->setFocus();
        }
        return true;
    }
    // value gives a null pointer for a field without an entry, so nothing moves. The key is
    // consumed all the same and cannot reach the dialog, where Esc would close the form.
    QWidget* to = (enter ? m_enterNext : m_escBack).value(w);
    if (to) to->setFocus();
    if (to == MaskEdit3) MaskEdit3->setCursorPosition(0);
    return true;
}

bool TfrmGg::dragPanel(QWidget* panel, QEvent* event) {
    // The cast is made before the type is known, so mouse may be used only inside the mouse cases
    // below.
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton) return false;
            // Keeps the distance between pointer and panel corner. Pressed at (500, 400) with the
            // panel at (250, 200) it is (250, 200); a move to (510, 405) then puts the panel at
            // (260, 205). The pointer is in screen and the panel in form coordinates, but the
            // difference cancels out while the form stands still.
            m_dragFrom = mouse->globalPosition().toPoint() - panel->pos();
            return true;
        case QEvent::MouseMove:
            // A null offset means that no drag is under way, so moves are left to the panel until
            // a left press sets it.
            if (!(mouse->buttons() & Qt::LeftButton) || m_dragFrom.isNull()) return false;
            panel->move(mouse->globalPosition().toPoint() - m_dragFrom);
            return true;
        case QEvent::MouseButtonRelease:
            m_dragFrom = {};
            return false;
        default:
            return false;
    }
}

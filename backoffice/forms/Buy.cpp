/*
 * Runs the window where a store's goods and their categories are listed, added, changed, deleted
 * and exported. Choosing a category or running a search refills m_goods from the database, and
 * both the goods list and the spreadsheet are built from it. Two panels, hidden until needed, edit
 * one record: the opening step fills the fields and sets the save button's caption, and the save
 * step reads that caption to tell a new record from an existing one. After a successful save or
 * delete the lists are read again from the database instead of being patched. Enter, Up and Esc
 * move between fields through the event filter, in the order of two lists built by the
 * constructor.
 */
#include "backoffice/forms/Buy.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSaveFile>

#include "backoffice/forms/CustFind.h"
#include "core/Lookups.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "platform/SystemClock.h"

using backoffice::Category;
using backoffice::GoodsItem;

namespace {

// The captions double as the mode of the panels: BitBtn5Click and BitBtn9Click compare the button
// text with kNewCaption to choose between adding and changing. A caption set to different wording
// would turn a registration into a change.
const QString kNewCaption = QStringLiteral("자료등록");
const QString kEditCaption = QStringLiteral("자료수정");
// Marks the code box as locked while an existing record is edited; an empty style sheet takes the
// colour off again.
const QString kGrey = QStringLiteral("background:#c0c0c0;");

// Takes the day from the platform clock, as BitBtn24Click does, and gives it as eight digits for
// SaveCategory and SaveGoods.
QString today() {
    return qplatform::SystemClock::instance().now().toString(QStringLiteral("yyyyMMdd"));
}

// Sets the edit 85 pixels right of its caption. With the default x of 10 it spans 95 to 295, in
// line with the combo boxes placed by hand at 95.
QLineEdit* panelEdit(QWidget* panel, const QString& caption, int y, int maxLen, int x = 10,
                     int w = 200) {
    PlaceLabel(panel, caption, x, y, 80, 26);
    return PlaceEdit(panel, x + 85, y, w, 26, maxLen);
}

// Keeps the current row of a list by its first column when it is reloaded.
void selectByKey(QTreeWidget* list, const QString& key) {
    // There is no break, so with equal keys the last such row wins. A key that is gone, such as a
    // row just deleted, falls through to the first row, and an empty list keeps no current row.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == key) list->setCurrentItem(list->topLevelItem(i));
    if (!list->currentItem() && list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

}  // namespace

TfrmBuy::TfrmBuy(QWidget* parent) : TfrmSTD(parent) {
    setObjectName(QStringLiteral("frmBuy"));
    setGeometry(0, 0, 800, 600);
    setFixedSize(800, 600);
    auto* background = new QLabel(this);
    background->setGeometry(0, 0, 800, 600);
    background->setStyleSheet(QStringLiteral("background:#e9edf1;"));
    const QPixmap picture = LoadPicture(QStringLiteral("o_PM30B-1.jpg"));
    if (!picture.isNull()) background->setPixmap(picture);

    // Categories on the left.
    DBGrid1 = new QTreeWidget(this);
    DBGrid1->setGeometry(10, 50, 130, 440);
    DBGrid1->setHeaderLabels({QStringLiteral("CD"), QStringLiteral("명"), QString()});
    DBGrid1->setRootIsDecorated(false);
    // The code takes the room it needs and the name the rest of the list,
    // narrow or widened; the empty column takes none.
    DBGrid1->header()->setStretchLastSection(false);
    DBGrid1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    DBGrid1->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->header()->setSectionResizeMode(2, QHeaderView::Fixed);
    DBGrid1->setColumnWidth(2, 0);
    connect(DBGrid1, &QTreeWidget::currentItemChanged, this, [this] {
        // Clearing and refilling the list also changes the current row; those changes are ignored
        // because LoadCategoryList reloads the goods itself at its end.
        if (m_fillingCategories) return;
        // Picking a category ends a search. Without this, LoadGoodsList would go on showing the
        // search result whatever row is chosen.
        m_searchText.reset();
        LoadGoodsList();
    });
    sbWiden = new QPushButton(QStringLiteral("↔"), this);
    sbWiden->setGeometry(10, 10, 30, 30);
    // The current width is the toggle's state, so any third width also returns to 130. Widened,
    // the list ends at 10 + 235 = 245, short of the goods list at 270.
    connect(sbWiden, &QPushButton::clicked, this,
            [this] { DBGrid1->resize(DBGrid1->width() == 130 ? 235 : 130, DBGrid1->height()); });
    RadioButton1 = new QRadioButton(QStringLiteral("상품구분검색"), this);
    RadioButton1->setGeometry(45, 5, 110, 20);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("상 품  전 체"), this);
    RadioButton2->setGeometry(45, 25, 110, 20);
    connect(RadioButton1, &QRadioButton::clicked, this, &TfrmBuy::LoadCategoryList);
    connect(RadioButton2, &QRadioButton::clicked, this, &TfrmBuy::LoadCategoryList);
    SpeedButton6 = new QPushButton(QStringLiteral("구분등록"), this);
    SpeedButton7 = new QPushButton(QStringLiteral("구분수정"), this);
    SpeedButton8 = new QPushButton(QStringLiteral("구분삭제"), this);
    SpeedButton6->setGeometry(10, 500, 80, 36);
    SpeedButton7->setGeometry(95, 500, 80, 36);
    SpeedButton8->setGeometry(180, 500, 80, 36);
    connect(SpeedButton6, &QPushButton::clicked, this, &TfrmBuy::SpeedButton6Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TfrmBuy::SpeedButton7Click);
    connect(SpeedButton8, &QPushButton::clicked, this, &TfrmBuy::SpeedButton8Click);

    // Goods on the right.
    DBGrid2 = new QTreeWidget(this);
    DBGrid2->setGeometry(270, 50, 520, 440);
    DBGrid2->setHeaderLabels(
        {QStringLiteral("코드"), QStringLiteral("상품명"), QStringLiteral("판매단가"),
         QStringLiteral("부가세"), QStringLiteral("분류"), QStringLiteral("마진율"),
         QStringLiteral("입고처"), QStringLiteral("규격"), QStringLiteral("단위"),
         QStringLiteral("대분류"), QStringLiteral("중분류")});
    DBGrid2->setColumnHidden(9, true);
    DBGrid2->setColumnHidden(10, true);
    DBGrid2->setRootIsDecorated(false);
    // Each column as wide as its header and texts: the list scrolls sideways
    // only when the goods need more room than it has.
    DBGrid2->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Edit1 = PlaceEdit(this, 270, 10, 150, 30, 10);
    Edit1->installEventFilter(this);
    SpeedButton1 = new QPushButton(QStringLiteral("검색"), this);
    SpeedButton1->setGeometry(425, 10, 70, 30);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmBuy::SearchClick);
    SpeedButton2 = new QPushButton(QStringLiteral("상품등록(F3)"), this);
    SpeedButton4 = new QPushButton(QStringLiteral("상품수정"), this);
    SpeedButton9 = new QPushButton(QStringLiteral("상품삭제"), this);
    SpeedButton10 = new QPushButton(QStringLiteral("엑셀"), this);
    SpeedButton5 = new QPushButton(QStringLiteral("닫기"), this);
    QPushButton* goodsButtons[] = {SpeedButton2, SpeedButton4, SpeedButton9, SpeedButton10,
                                   SpeedButton5};
    // The step of 104 leaves 4 pixels between buttons; the last one starts at 270 + 4 * 104 = 686
    // and ends at 786, inside the 800 wide window.
    for (int i = 0; i < 5; ++i) goodsButtons[i]->setGeometry(270 + i * 104, 500, 100, 36);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmBuy::NewGoodsClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &TfrmBuy::EditGoodsClick);
    connect(SpeedButton9, &QPushButton::clicked, this, &TfrmBuy::SpeedButton9Click);
    connect(SpeedButton10, &QPushButton::clicked, this, &TfrmBuy::ExportClick);
    connect(SpeedButton5, &QPushButton::clicked, this, &QDialog::accept);

    // The category panel.
    pnlGoo = new QWidget(this);
    pnlGoo->setAutoFillBackground(true);
    pnlGoo->resize(320, 190);
    Edit3 = panelEdit(pnlGoo, QStringLiteral("코드"), 10, 2, 10, 60);
    Edit4 = panelEdit(pnlGoo, QStringLiteral("구분명"), 40, backoffice::kCategoryNameMax);
    Edit5 = panelEdit(pnlGoo, QStringLiteral("구분명2"), 70, backoffice::kCategoryNameMax);
    PlaceLabel(pnlGoo, QStringLiteral("구분명3"), 10, 100, 80, 26);
    ComboBox3 = new QComboBox(pnlGoo);
    ComboBox3->setGeometry(95, 100, 200, 26);
    BitBtn5 = new QPushButton(kNewCaption, pnlGoo);
    BitBtn5->setGeometry(95, 140, 95, 36);
    BitBtn6 = new QPushButton(QStringLiteral("취소"), pnlGoo);
    BitBtn6->setGeometry(200, 140, 95, 36);
    connect(BitBtn5, &QPushButton::clicked, this, &TfrmBuy::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, pnlGoo, &QWidget::hide);
    // The order here is the order in which Enter walks the panel; moveFocus goes by the position
    // in the list.
    m_categoryFields = {Edit3, Edit4, Edit5, ComboBox3};
    pnlGoo->hide();

    // The goods panel.
    pnlStock = new QWidget(this);
    pnlStock->setAutoFillBackground(true);
    pnlStock->resize(600, 330);
    Edit8 = panelEdit(pnlStock, QStringLiteral("코드"), 10, backoffice::kGoodsCodeMax);
    BitBtn24 = new QPushButton(QStringLiteral("코드F7"), pnlStock);
    BitBtn24->setGeometry(300, 10, 70, 26);
    connect(BitBtn24, &QPushButton::clicked, this, &TfrmBuy::BitBtn24Click);
    Edit9 = panelEdit(pnlStock, QStringLiteral("상품명"), 40, backoffice::kGoodsNameMax);
    Edit10 = panelEdit(pnlStock, QStringLiteral("판매단가"), 70, backoffice::kGoodsPriceMax);
    PlaceLabel(pnlStock, QStringLiteral("상품구분"), 10, 100, 80, 26);
    ComboBox1 = new QComboBox(pnlStock);
    ComboBox1->setGeometry(95, 100, 200, 26);
    ComboBox1->addItems(backoffice::GoodsKinds());
    PlaceLabel(pnlStock, QStringLiteral("분류"), 10, 130, 80, 26);
    ComboBox2 = new QComboBox(pnlStock);
    ComboBox2->setGeometry(95, 130, 200, 26);
    Edit11 = panelEdit(pnlStock, QStringLiteral("매입단가"), 160, backoffice::kGoodsPriceMax);
    Edit12 = panelEdit(pnlStock, QStringLiteral("규격"), 190, backoffice::kGoodsStandardMax);
    Edit13 = panelEdit(pnlStock, QStringLiteral("단위"), 220, backoffice::kGoodsUnitMax);
    Edit14 = panelEdit(pnlStock, QStringLiteral("마진율"), 250, backoffice::kGoodsMarginMax);
    // The supplier row sits below the code row's "코드F7" button, clear of it.
    Edit15 = panelEdit(pnlStock, QStringLiteral("입고처"), 40, 0, 310, 90);
    // The supplier is not typed: code and name come in pairs from the supplier dialog or from
    // LoadGoods, and the C button clears both together.
    Edit15->setReadOnly(true);
    Edit15->installEventFilter(this);
    Edit16 = PlaceEdit(pnlStock, 490, 40, 100, 26, 0);
    Edit16->setReadOnly(true);
    SpeedButton3 = new QPushButton(QStringLiteral("▽"), pnlStock);
    SpeedButton3->setGeometry(490, 70, 40, 26);
    SpeedButton11 = new QPushButton(QStringLiteral("C"), pnlStock);
    SpeedButton11->setGeometry(535, 70, 40, 26);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmBuy::SpeedButton3Click);
    connect(SpeedButton11, &QPushButton::clicked, this, [this] {
        Edit15->clear();
        Edit16->clear();
    });
    CheckBox1 = new QCheckBox(QStringLiteral("적립/할인"), pnlStock);
    CheckBox1->setGeometry(310, 80, 120, 26);
    PlaceLabel(pnlStock, QStringLiteral("할인율:100 이하,할인액:100 초과입력"), 310, 110, 280, 26);
    PlaceLabel(pnlStock, QStringLiteral("*적립체크시 자동할인되지 않음*"), 310, 140, 280, 26);
    Edit17 = PlaceEdit(pnlStock, 310, 170, 120, 26, 0);
    Edit17->setEnabled(false);
    BitBtn9 = new QPushButton(kNewCaption, pnlStock);
    BitBtn9->setGeometry(380, 280, 100, 40);
    BitBtn10 = new QPushButton(QStringLiteral("닫기"), pnlStock);
    BitBtn10->setGeometry(490, 280, 100, 40);
    connect(BitBtn9, &QPushButton::clicked, this, &TfrmBuy::BitBtn9Click);
    connect(BitBtn10, &QPushButton::clicked, pnlStock, &QWidget::hide);
    // This is the Enter order, so Enter in Edit10 goes to ComboBox1. The supplier boxes are left
    // out and have their own handling in eventFilter.
    m_goodsFields = {Edit8, Edit9, Edit10, ComboBox1, ComboBox2, Edit11, Edit12, Edit13, Edit14};
    for (QWidget* w : m_goodsFields + m_categoryFields) w->installEventFilter(this);
    pnlStock->hide();

    // Fills both lists and then the category choices of the goods panel. Both calls read the
    // database, so a failure shows its message while the form is still being built.
    LoadCategoryList();
    FillCategoryList();
}

void TfrmBuy::showEvent(QShowEvent* e) {
    // The panels are placed anew on each show before being shifted down by 50 and 100 pixels, so
    // the shift does not add up when the form is shown again.
    CenterPanel(pnlGoo, this);
    pnlGoo->move(pnlGoo->x(), pnlGoo->y() + 50);
    CenterPanel(pnlStock, this);
    pnlStock->move(pnlStock->x(), pnlStock->y() + 100);
    TfrmSTD::showEvent(e);
}

// Shows the connection's last error, so call it straight after the failed call, before another
// statement can replace the text. It returns void, which lets the handlers report and leave in one
// statement.
void TfrmBuy::reportError() {
    ShowMsgBox(StoreDb().lastError(), kMsgNotice);
}

// Reads the code from column 0 and gives an empty string when no row is current; the edit and
// delete handlers take that as nothing to do.
QString TfrmBuy::currentCategory() const {
    return DBGrid1->currentItem() ? DBGrid1->currentItem()->text(0) : QString();
}

QString TfrmBuy::currentGoodsCode() const {
    return DBGrid2->currentItem() ? DBGrid2->currentItem()->text(0) : QString();
}

void TfrmBuy::LoadCategoryList() {
    // Taken before the clear, which drops the current row. selectByKey puts it back afterwards if
    // the category still exists.
    const QString keep = currentCategory();
    QList<Category> categories;
    // The read comes before the clear, so on a database error the rows already shown stay in
    // place.
    if (!backoffice::LoadCategories(StoreDb(), &categories)) return reportError();
    // Held until the old row is selected again; otherwise clearing and selecting would each run a
    // goods query for a list that is half built.
    m_fillingCategories = true;
    DBGrid1->clear();
    for (const Category& c : categories) new QTreeWidgetItem(DBGrid1, {c.code, c.name, QString()});
    selectByKey(DBGrid1, keep);
    m_fillingCategories = false;
    m_searchText.reset();
    LoadGoodsList();
}

void TfrmBuy::LoadGoodsList() {
    const QString keep = currentGoodsCode();
    // A set m_searchText decides for the search, even when its text is empty; an unset one means
    // the goods of the current category. Because the choice is kept, a reload after a save or
    // delete shows the same kind of list again.
    const bool ok = m_searchText
                        ? backoffice::SearchGoods(StoreDb(), *m_searchText, &m_goods)
                        : backoffice::LoadCategoryGoods(StoreDb(), currentCategory(), &m_goods);
    if (!ok) return reportError();
    DBGrid2->clear();
    for (const GoodsItem& g : m_goods) {
        // The columns are filled by position, and others rely on it: currentGoodsCode reads column
        // 0 and the delete question takes the name from column 1. The price is rounded and
        // formatted for display, while m_goods keeps the stored text for the export.
        auto* item = new QTreeWidgetItem(
            DBGrid2,
            {g.code, g.name, formatMoney(static_cast<std::int64_t>(moneyRound(g.salePrice))),
             g.kind, g.category, g.margin, g.supplier, g.standard});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    }
    selectByKey(DBGrid2, keep);
}

void TfrmBuy::SearchClick() {
    m_searchText = Edit1->text();
    LoadGoodsList();
}

// Brings the panel back to registration: besides emptying the fields it restores the caption and
// unlocks the code box, which SpeedButton7Click had changed.
void TfrmBuy::ClearCategoryPanel() {
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
    BitBtn5->setText(kNewCaption);
    Edit3->setReadOnly(false);
    Edit3->setStyleSheet(QString());
    Edit4->setReadOnly(false);
}

void TfrmBuy::SpeedButton6Click() {
    bool ok = false;
    const QString code = backoffice::NextCategoryCode(StoreDb(), &ok);
    // An empty code has two causes, so the error flag is tested first; otherwise a failed query
    // would look like a full code range and pass without a message.
    if (!ok) return reportError();
    if (code.isEmpty()) return;  // all 99 codes are taken; the notice was shown
    pnlGoo->show();
    pnlGoo->raise();
    // Has to run before the new code is set, since it empties Edit3.
    ClearCategoryPanel();
    Edit3->setText(code);
    Edit4->setFocus();
}

void TfrmBuy::SpeedButton7Click() {
    // Changing a category needs the category search mode and a current row; otherwise the click
    // does nothing.
    if (!RadioButton1->isChecked() || currentCategory().isEmpty()) return;
    // The list on the left holds just code and name, so the record is read again to get its two
    // further names.
    QList<Category> categories;
    if (!backoffice::LoadCategories(StoreDb(), &categories)) return reportError();
    for (const Category& c : categories) {
        if (c.code != currentCategory()) continue;
        Edit3->setText(c.code);
        Edit4->setText(c.name);
        Edit5->setText(c.name1);
        // An entry matches when its first 10 characters, trimmed, equal the stored name2. Without
        // a match the first entry is chosen, and an empty combo box gets -1.
        int choice = 0;
        for (int i = 0; i < ComboBox3->count(); ++i)
            if (ComboBox3->itemText(i).left(10).trimmed() == c.name2) {
                choice = i;
                break;
            }
        ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? choice : -1);
    }
    BitBtn5->setText(kEditCaption);
    pnlGoo->show();
    pnlGoo->raise();
    // The code identifies the record being changed, so it is locked; ClearCategoryPanel unlocks it
    // for the next registration.
    Edit3->setReadOnly(true);
    Edit3->setStyleSheet(kGrey);
    Edit4->setFocus();
}

void TfrmBuy::BitBtn5Click() {
    const Category c{Edit3->text().trimmed(), Edit4->text(), Edit5->text(),
                     ComboBox3->currentText().left(10)};
    // On failure the method leaves here with the panel open and the typed values kept, so the user
    // can try again.
    if (!backoffice::SaveCategory(StoreDb(), c, BitBtn5->text() == kNewCaption, today()))
        return reportError();
    LoadCategoryList();
    // Comes after the save because it resets the caption, which the save has just read as its
    // mode.
    ClearCategoryPanel();
    FillCategoryList();
    pnlGoo->hide();
}

void TfrmBuy::SpeedButton8Click() {
    const QString code = currentCategory();
    if (code.isEmpty()) return;
    bool ok = false;
    // The result means something only when ok is true, so ok is checked before inUse. A failed
    // check stops the deletion instead of counting as unused.
    const bool inUse = backoffice::CategoryInUse(StoreDb(), code, &ok);
    if (!ok) return reportError();
    if (inUse) {
        ShowMsgBox(QStringLiteral("상품구분자료와 연결되어 있어서 삭제할 수 없습니다."),
                   kMsgNotice);
        return;
    }
    if (ShowMsgBox(QStringLiteral("자료를 삭제하시겠습니까?"), kMsgQuestion) !=
        QLatin1String("mrOK"))
        return;
    if (!backoffice::DeleteCategory(StoreDb(), code)) return reportError();
    LoadCategoryList();
    FillCategoryList();
}

// Rebuilds the category choices of the goods panel and leaves none selected, so a caller that
// wants one must select it afterwards, as LoadGoods does.
void TfrmBuy::FillCategoryList() {
    QList<Category> categories;
    if (!backoffice::LoadCategories(StoreDb(), &categories)) return reportError();
    ComboBox2->clear();
    for (const Category& c : categories)
        ComboBox2->addItem(backoffice::CategoryEntry(c.name, c.code));
    ComboBox2->setCurrentIndex(-1);
}

// Empties the panel for a registration: taxable kind, checkbox on, code box unlocked and the
// registration caption. It drops the typed code too, so CodeEnter saves that first.
void TfrmBuy::ClearGoodsPanel() {
    for (QLineEdit* e :
         {Edit8, Edit9, Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit17})
        e->clear();
    ComboBox2->setCurrentIndex(-1);
    ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("과세")));
    CheckBox1->setChecked(true);
    BitBtn9->setText(kNewCaption);
    Edit8->setReadOnly(false);
    Edit8->setStyleSheet(QString());
}

// Fills the goods panel from the stored record but leaves caption, lock and focus to the caller.
// An unknown code leaves the panel as it was.
void TfrmBuy::LoadGoods(const QString& code) {
    bool ok = false;
    const auto g = backoffice::FindGoods(StoreDb(), code, &ok);
    if (!ok) return reportError();
    if (!g) return;
    FillCategoryList();
    QList<Category> categories;
    backoffice::LoadCategories(StoreDb(), &categories);
    // The combo box holds composed entries, so the stored code is first looked up among the
    // categories and its entry built the same way as in FillCategoryList. If the category is gone,
    // nothing is selected.
    for (const Category& c : categories)
        if (c.code == g->category)
            ComboBox2->setCurrentIndex(
                ComboBox2->findText(backoffice::CategoryEntry(c.name, c.code)));
    Edit10->setText(g->salePrice);
    Edit8->setText(g->code);
    Edit9->setText(g->name);
    Edit11->setText(g->buyPrice);
    Edit12->setText(g->standard);
    Edit13->setText(g->unit);
    Edit14->setText(g->margin);
    Edit15->setText(g->supplier);
    Edit16->setText(g->supplier.isEmpty() ? QString() : GetCustName(g->supplier));
    ComboBox1->setCurrentIndex(ComboBox1->findText(g->kind));
    CheckBox1->setChecked(g->stockPoint);
}

void TfrmBuy::NewGoodsClick() {
    pnlStock->show();
    pnlStock->raise();
    ClearGoodsPanel();
    Edit8->setFocus();
}

void TfrmBuy::EditGoodsClick() {
    const QString code = currentGoodsCode();
    if (code.isEmpty()) return;
    LoadGoods(code);
    pnlStock->show();
    pnlStock->raise();
    Edit9->setFocus();
    BitBtn9->setText(kEditCaption);
    // The code is the key of the record to change, so it stays locked until ClearGoodsPanel runs.
    Edit8->setReadOnly(true);
    Edit8->setStyleSheet(kGrey);
}

// Collects the fields as typed, without trimming; checking is left to GoodsRefusal. The category
// goes back from its combo entry to the code.
GoodsItem TfrmBuy::panelGoods() const {
    GoodsItem g;
    g.code = Edit8->text();
    g.name = Edit9->text();
    g.standard = Edit12->text();
    g.buyPrice = Edit11->text();
    g.salePrice = Edit10->text();
    g.category = backoffice::CategoryOfEntry(ComboBox2->currentText());
    g.kind = ComboBox1->currentText();
    g.unit = Edit13->text();
    g.margin = Edit14->text();
    g.supplier = Edit15->text();
    g.stockPoint = CheckBox1->isChecked();
    return g;
}

void TfrmBuy::BitBtn9Click() {
    const GoodsItem g = panelGoods();
    // Checked before anything is written. A blank code sends the focus to the code box, and every
    // other refusal sends it to the name.
    const QString refusal = backoffice::GoodsRefusal(g);
    if (!refusal.isEmpty()) {
        ShowMsgBox(refusal, kMsgNotice);
        (g.code.trimmed().isEmpty() ? Edit8 : Edit9)->setFocus();
        return;
    }
    // Read before ClearGoodsPanel below can reset the caption.
    const bool isNew = BitBtn9->text() == kNewCaption;
    if (!backoffice::SaveGoods(StoreDb(), g, isNew, today())) return reportError();
    LoadGoodsList();
    // After a registration the panel stays open and empty for the next item; after a change it
    // closes.
    if (isNew) {
        ClearGoodsPanel();
        Edit8->setFocus();
    } else {
        pnlStock->hide();
    }
}

void TfrmBuy::SpeedButton9Click() {
    QTreeWidgetItem* item = DBGrid2->currentItem();
    if (!item) return;
    if (ShowMsgBox(
            QStringLiteral("'") + item->text(1) + QStringLiteral("' 상품자료를 삭제하시겠습니까?"),
            kMsgQuestion) != QLatin1String("mrOK"))
        return;
    if (!backoffice::DeleteGoods(StoreDb(), item->text(0))) return reportError();
    LoadGoodsList();
}

void TfrmBuy::BitBtn24Click() {
    bool ok = false;
    const QString code = backoffice::NextInStoreCode(
        StoreDb(), qplatform::SystemClock::instance().now().date(), &ok);
    if (!ok) return reportError();
    if (code.isEmpty()) return;  // the day's codes are used up; the notice was shown
    Edit8->setText(code);
    Edit9->setFocus();
}

void TfrmBuy::SpeedButton3Click() {
    TfmCustFind find(this);
    // A cancelled dialog keeps the supplier already entered.
    if (find.exec() == QDialog::Accepted) {
        Edit15->setText(find.CustCode);
        Edit16->setText(find.CustName);
    }
    // Moves on whether or not a supplier was picked: an empty Edit15 asks for one whenever it
    // gains focus, so leaving the focus there could open the dialog again.
    ComboBox2->setFocus();
}

// QSaveFile writes to a temporary file and replaces the target at commit, so a failed export
// leaves an existing file untouched. A write error on the way also makes commit return false.
bool TfrmBuy::ExportGoods(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    backoffice::WriteGoodsSheet(file, m_goods);
    return file.commit();
}

void TfrmBuy::ExportClick() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("엑셀"),
                                                      AppPath + QStringLiteral("goods.xls"),
                                                      QStringLiteral("Excel (*.xls)"));
    if (path.isEmpty()) return;
    if (!ExportGoods(path))
        ShowMsgBox(QStringLiteral("파일을 저장할 수 없습니다.") + path, kMsgNotice);
}

void TfrmBuy::CodeEnter() {
    // With two or more characters selected, Enter skips the lookup and just moves on. Otherwise
    // the code is looked up: a known one loads its record for a change, an unknown one prepares a
    // registration.
    if (Edit8->selectedText().size() <= 1) {
        const QString code = Edit8->text().trimmed();
        bool ok = false;
        if (backoffice::FindGoods(StoreDb(), code, &ok)) {
            LoadGoods(code);
            BitBtn9->setText(kEditCaption);
            pnlStock->show();
            Edit8->setFocus();
            Edit8->selectAll();
        } else {
            // No result can mean an unknown code or a failed query; on failure the panel must not
            // be emptied, so this comes first.
            if (!ok) return reportError();
            // Kept aside because ClearGoodsPanel empties the code box, and the unknown code is the
            // one to be registered.
            const QString typed = Edit8->text();
            ClearGoodsPanel();
            Edit8->setText(typed);
            (vatGB < 2 ? static_cast<QWidget*>(Edit9) : ComboBox1)->setFocus();
            return;
        }
        moveFocus(Edit8, true);
        return;
    }
    if (vatGB >= 2) {
        ComboBox1->setFocus();
        // The tax-free kind is filled in when nothing is chosen; an existing choice is kept.
        if (ComboBox1->currentIndex() < 0)
            ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("면세")));
    } else {
        Edit9->setFocus();
    }
}

void TfrmBuy::moveFocus(QWidget* from, bool forward) {
    // A widget outside the goods fields is looked for in the category list, and one found in
    // neither is ignored. The ends do not wrap: Up in Edit8 gives index -1 and Enter in Edit14
    // gives 9, past the last index 8, so the focus stays.
    const QList<QWidget*>& fields = m_goodsFields.contains(from) ? m_goodsFields : m_categoryFields;
    const int i = fields.indexOf(from);
    if (i < 0) return;
    const int next = i + (forward ? 1 : -1);
    if (next >= 0 && next < fields.size()) fields[next]->setFocus();
}

bool TfrmBuy::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit15 && event->type() == QEvent::FocusIn && Edit15->text().isEmpty() &&
        pnlStock->isVisible()) {
        // Queued so that the modal dialog opens after the focus change is finished, not inside it.
        // Returning false lets the edit handle its own focus event.
        QMetaObject::invokeMethod(this, &TfrmBuy::SpeedButton3Click, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return TfrmSTD::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == Edit1 && enter) {
        SearchClick();
        // Consumed, or Enter would go on to the dialog, where it can press a default button.
        return true;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // The cast gives null for an object that is not a widget; null is in neither list, so such
    // events go to the base class.
    if (!m_goodsFields.contains(w) && !m_categoryFields.contains(w))
        return TfrmSTD::eventFilter(watched, event);
    if (enter && w == Edit8) {
        CodeEnter();
        return true;
    }
    // Up moves back even in a combo box, where it would otherwise change the choice. Down is left
    // to the widget.
    if (enter || key == Qt::Key_Up || key == Qt::Key_Escape) {
        moveFocus(w, enter);
        return true;
    }
    return TfrmSTD::eventFilter(watched, event);
}

void TfrmBuy::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_F3:
            // Ignored while the goods panel is open, since NewGoodsClick would empty what is being
            // typed. F5 and F7 are the reverse and act just while it is open.
            if (!pnlStock->isVisible()) NewGoodsClick();
            return;
        case Qt::Key_F5:
            if (pnlStock->isVisible()) BitBtn9Click();
            return;
        case Qt::Key_F7:
            if (pnlStock->isVisible()) BitBtn24Click();
            return;
        case Qt::Key_Escape:
            return;  // Esc moves between fields; the close button closes
        default:
            TfrmSTD::keyPressEvent(e);
    }
}

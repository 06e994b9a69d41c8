/*
 * Searches the sales of a range of dates, lists the lines in a grid above three totals and exports
 * them to a spreadsheet. Each show event goes through FormShow, which sets the dates, fits the
 * layout to the monitor and runs the search at once, so Tag and MemberNo must be set before the
 * form is shown. The search button and FormShow share SpeedButton5Click, and a search that
 * succeeds there is kept in m_lastSearch for the export.
 */
#include "sale/forms/Sale.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "platform/PrivateFile.h"
#include "platform/SystemClock.h"
#include "sale/forms/Calendar.h"

using namespace sale;

namespace {

// Makes one box of the totals row: a right-aligned figure when value is true, otherwise a centred
// title. The position and width hold until FormShow lays the row out for the screen.
QLabel* totalBox(QWidget* parent, const QString& title, int x, bool value) {
    QLabel* l = PlaceLabel(parent, title, x, 680, 137, 33);
    l->setAlignment(value ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(16);
    f.setBold(true);
    l->setFont(f);
    l->setAutoFillBackground(true);
    l->setStyleSheet(value ? QStringLiteral("background:#ffdad7; padding-right:4px;")
                           : QStringLiteral("background:#d7dde9;"));
    return l;
}

}  // namespace

TfmSale::TfmSale(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSale"));
    setWindowTitle(QStringLiteral("매출조회"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(ProgramFont(QStringLiteral("굴림체"), 13));
    resize(1024, 768);
    Image1 = PlaceLabel(this, QString(), 0, 0, 1024, 768);
    Image1->setScaledContents(true);
    m_title = PlaceLabel(this, QStringLiteral("매출일자"), 10, 28, 76, 22);
    QFont dateFont = ProgramFont(QStringLiteral("굴림체"));
    dateFont.setPixelSize(19);
    dateFont.setBold(true);
    Edit1 = PlaceEdit(this, 87, 26, 90, 22, 8);
    PlaceLabel(this, QStringLiteral("~"), 184, 32, 12, 16);
    Edit2 = PlaceEdit(this, 199, 26, 88, 22, 8);
    for (QLineEdit* e : {Edit1, Edit2}) {
        e->setFont(dateFont);
        e->setFrame(false);
        e->setCursor(Qt::PointingHandCursor);
    }
    SpeedButton9 = PlaceButton(this, QStringLiteral("달력"), 288, 19, 57, 36);
    SpeedButton5 = PlaceButton(this, QStringLiteral("검색"), 346, 19, 87, 36);
    SpeedButton2 = PlaceButton(this, QStringLiteral("엑셀"), 850, 19, 87, 36);
    SpeedButton6 = PlaceButton(this, QStringLiteral("닫기"), 938, 19, 60, 36);
    connect(SpeedButton9, &QAbstractButton::clicked, this, &TfmSale::SpeedButton9Click);
    connect(SpeedButton5, &QAbstractButton::clicked, this, &TfmSale::SpeedButton5Click);
    connect(SpeedButton2, &QAbstractButton::clicked, this, &TfmSale::SpeedButton2Click);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &QDialog::reject);

    m_model = new QStandardItemModel(0, int(SalesViewColumns().size()), this);
    m_model->setHorizontalHeaderLabels(SalesViewColumns());
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 72, 1000, 601);
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    // The order matters: FormShow pairs m_totals[i] with xs[i], which has exactly these six
    // entries. A box added or moved here needs the same change there.
    m_totals << totalBox(this, QStringLiteral("판 매 금 액"), 8, false);
    m_totals << (Label4 = totalBox(this, QStringLiteral("0"), 145, true));
    m_totals << totalBox(this, QStringLiteral("반 품 금 액"), 280, false);
    m_totals << (Label6 = totalBox(this, QStringLiteral("0"), 417, true));
    m_totals << totalBox(this, QStringLiteral("매 출 액"), 552, false);
    m_totals << (Label8 = totalBox(this, QStringLiteral("0"), 689, true));
}

void TfmSale::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TfmSale::FormShow() {
    const QPixmap background = LoadPicture(QStringLiteral("o_PM82B.JPG"));
    // White reads on the dark background picture; without it the caption keeps the form's colour.
    if (!background.isNull()) {
        Image1->setPixmap(background);
        m_title->setStyleSheet(QStringLiteral("color:white;"));
    }
    // The dates are set afresh on every show, so a range chosen earlier does not survive hiding
    // and showing the form.
    QString start, end;
    SalesViewDates(Tag != 0, SaleDate, &start, &end);
    Edit1->setText(start);
    Edit2->setText(end);
    if (const QScreen* s = screen()) {
        const QSize avail = s->size();
        const int w = std::min(avail.width(), 1024), h = std::min(avail.height(), 768);
        // At 1024 x 768 the formulas below give the constructor's numbers back: a grid of 1000 x
        // 601, buttons at 850 and 938, totals at y = 680.
        resize(w, h);
        // The grid and the right-hand buttons follow the form's edges; the
        // totals stay under the grid and narrow on a smaller screen.
        DBGrid1->setGeometry(8, 72, w - 24, h - 167);
        SpeedButton2->move(w - 174, 19);
        SpeedButton6->move(w - 86, 19);
        Image1->resize(w, h);
        // The row ends at 689 + 137 = 826, which is 818 past the left margin of 8. With w = 800
        // the scale is 784 / 818 = 0.958, so the last box starts at 8 + 652 = 660, is 131 wide and
        // ends at 791, inside the form. From w = 834 up the scale stays 1.0.
        const double scale = std::min(1.0, (w - 16) / 818.0);
        const int xs[] = {8, 145, 280, 417, 552, 689};
        for (int i = 0; i < int(m_totals.size()); ++i)
            m_totals[i]->setGeometry(8 + int((xs[i] - 8) * scale), h - 88, int(137 * scale), 33);
    }
    SpeedButton5Click();
}

void TfmSale::SpeedButton5Click() {
    SalesViewSearch s;
    s.memberView = Tag == 1;
    s.memberNo = MemberNo;
    s.startDate = Edit1->text();
    s.endDate = Edit2->text();
    const SalesViewResult r = RunSalesView(StoreDb(), s, SiteWhere, PosWhere);
    // The grid is emptied before the result is looked at, so a failed search leaves no lines of an
    // earlier range under the new dates.
    m_model->removeRows(0, m_model->rowCount());
    if (!r.ok) {
        // The totals keep what they showed.
        ShowMsgBox(r.error, kMsgNotice);
        return;
    }
    // Set only after a success: following a failed search, the export still repeats the last one
    // that worked.
    m_lastSearch = s;
    m_searched = true;
    for (const QStringList& row : r.rows) {
        // appendRow hands the items to the model, which frees them when removeRows runs at the
        // next search.
        QList<QStandardItem*> items;
        for (const QString& text : row) items << new QStandardItem(text);
        m_model->appendRow(items);
    }
    // Bill numbers and times are read whole; the cashier scrolls sideways for the rest.
    DBGrid1->resizeColumnsToContents();
    Label4->setText(formatMoney(r.sales));
    Label6->setText(formatMoney(r.returns));
    Label8->setText(formatMoney(r.net()));
}

// The dates are copied back whatever exec() returns. No search is run, so the grid keeps the old
// range until the search button is pressed.
void TfmSale::SpeedButton9Click() {
    TfmCalendar2 picker(this);
    picker.StartDateText = Edit1->text();
    picker.EndDateText = Edit2->text();
    picker.exec();
    Edit1->setText(picker.Cal->selectedDate().toString(QStringLiteral("yyyyMMdd")));
    Edit2->setText(picker.cal2->selectedDate().toString(QStringLiteral("yyyyMMdd")));
}

// Before any search has succeeded, an empty result marked ok stands in, so the sheet is written
// without sales lines instead of failing.
bool TfmSale::ExportTo(const QString& path) {
    // The sheet holds the last search as the database has it now, not what
    // the date fields were changed to since.
    const SalesViewResult r = m_searched
                                  ? RunSalesView(StoreDb(), m_lastSearch, SiteWhere, PosWhere)
                                  : SalesViewResult{true, {}, {}, 0, 0};
    QString error = r.error;
    // A failed query stops at r.ok and never reaches the file. The same string takes the error of
    // either step, so one notice serves both.
    if (r.ok && WriteSalesSheet(path, r.rows, &error)) return true;
    ShowMsgBox(QStringLiteral("엑셀 파일을 만들 수 없습니다. ") + error, kMsgNotice);
    return false;
}

void TfmSale::SpeedButton2Click() {
    // The exports hold customers' data: the folder is the owner's only.
    const QString folder = AppPath + QStringLiteral("export");
    qplatform::MakePrivateFolder(folder);
    // The time down to the second keeps exports apart, for example sales_20240305140709.xlsx.
    const QString path =
        folder + QStringLiteral("/sales_") +
        qplatform::SystemClock::instance().now().toString(QStringLiteral("yyyyMMddHHmmss")) +
        QStringLiteral(".xlsx");
    if (ExportTo(path)) OpenSpreadsheet(path);
}

/*
 * Builds two frameless date pickers that pair a month calendar with a year list and a month list.
 * A choice in a list runs ComboBox1Change, which works out the selected date from the list texts
 * and turns the page. Code that moves a calendar itself goes the other way: it sets the date, puts
 * the lists on it with their signals blocked, then calls ComboBox1Change once. The result stays in
 * the calendars' selected dates.
 */
#include "sale/forms/Calendar.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "core/forms/FormUtil.h"
#include "platform/SystemClock.h"
#include "sale/SalesView.h"

using namespace sale;

namespace {

// The year lists and the date calculations take the day from this one clock, so they agree on
// which year is the current one.
QDate today() {
    return qplatform::SystemClock::instance().now().date();
}

QCalendarWidget* placeCalendar(QWidget* parent, int x, int y, int w, int h) {
    auto* c = new QCalendarWidget(parent);
    c->setGeometry(x, y, w, h);
    c->setLocale(kProgramLocale);  // Korean month and day names whatever LANG is
    c->setFirstDayOfWeek(Qt::Sunday);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    c->setStyleSheet(QStringLiteral("QCalendarWidget QAbstractItemView { background: #ffffe1; }"));
    return c;
}

QComboBox* placeList(QWidget* parent, const QStringList& items, int x, int y, int w) {
    auto* b = new QComboBox(parent);
    b->setGeometry(x, y, w, 36);
    b->addItems(items);
    // Twelve rows let the month list open in full without scrolling.
    b->setMaxVisibleItems(12);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(27);
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("color: grey;"));
    return b;
}

// The texts are bare numbers, "1" to "12", because ComboBox1Change hands the chosen text on as the
// month.
QStringList months() {
    QStringList m;
    for (int i = 1; i <= 12; ++i) m << QString::number(i);
    return m;
}

void setLists(QComboBox* year, QComboBox* month, const QDate& d) {
    // Without the blockers the year change would run ComboBox1Change while the month list still
    // shows the old month, and the calendar would be moved to that mixed date.
    const QSignalBlocker b1(year), b2(month);
    year->setCurrentIndex(PickerYearIndex(d.year(), today()));
    // The list counts from 0, so March is index 2.
    month->setCurrentIndex(d.month() - 1);
}

}  // namespace

TfmCalendar2::TfmCalendar2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCalendar2"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(633, 380);
    Image1 = PlaceLabel(this, QString(), 0, 0, 633, 380);
    Image1->setScaledContents(true);
    Image1->setPixmap(LoadPicture(QStringLiteral("PS90M-2.jpg")));
    const QStringList years = PickerYears(today());
    ComboBox1 = placeList(this, years, 66, 73, 104);
    ComboBox2 = placeList(this, months(), 200, 73, 58);
    ComboBox3 = placeList(this, years, 367, 73, 104);
    ComboBox4 = placeList(this, months(), 501, 73, 58);
    Cal = placeCalendar(this, 37, 116, 255, 243);
    cal2 = placeCalendar(this, 338, 116, 255, 243);
    SpeedButton4 = PlaceButton(this, QStringLiteral("확인"), 94, 33, 61, 28);
    SpeedButton5 = PlaceButton(this, QStringLiteral("시작일"), 248, 33, 61, 28);
    SpeedButton6 = PlaceButton(this, QStringLiteral("종료일"), 324, 33, 61, 28);
    SpeedButton1 = PlaceButton(this, QStringLiteral("1일"), 407, 33, 61, 28);
    SpeedButton2 = PlaceButton(this, QStringLiteral("7일"), 479, 33, 61, 28);
    SpeedButton3 = PlaceButton(this, QStringLiteral("30일"), 546, 33, 61, 28);
    // The tag is the number of days the button passes to StartBefore.
    SpeedButton1->setProperty("tag", 1);
    SpeedButton2->setProperty("tag", 7);
    SpeedButton3->setProperty("tag", 30);
    connect(SpeedButton4, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(SpeedButton5, &QAbstractButton::clicked, this, &TfmCalendar2::SpeedButton5Click);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &TfmCalendar2::SpeedButton6Click);
    for (ImageButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        connect(b, &QAbstractButton::clicked, this,
                [this, b] { StartBefore(b->property("tag").toInt()); });
    // Connected last: filling an empty list selects its first entry, which would otherwise call
    // ComboBox1Change before the calendars exist.
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        connect(c, &QComboBox::currentIndexChanged, this, &TfmCalendar2::ComboBox1Change);
}

void TfmCalendar2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TfmCalendar2::showLists(const QDate& start, const QDate& end) {
    setLists(ComboBox1, ComboBox2, start);
    setLists(ComboBox3, ComboBox4, end);
}

// Both pairs of lists start on today, so a side whose text is empty shows the current month. A
// side with a text, such as 20240315, gets its calendar date first and its lists from that date.
// The lists were set silently, so the closing ComboBox1Change has to bring calendars and pages in
// line.
void TfmCalendar2::FormActivate() {
    const QDate now = today();
    showLists(now, now);
    if (!StartDateText.isEmpty()) {
        Cal->setSelectedDate(PickerDate(StartDateText, now));
        setLists(ComboBox1, ComboBox2, Cal->selectedDate());
    }
    if (!EndDateText.isEmpty()) {
        cal2->setSelectedDate(PickerDate(EndDateText, now));
        setLists(ComboBox3, ComboBox4, cal2->selectedDate());
    }
    ComboBox1Change();
}

void TfmCalendar2::ComboBox1Change() {
    const QDate now = today();
    Cal->setSelectedDate(PickerYearMonth(Cal->selectedDate(), ComboBox1->currentText(),
                                         ComboBox2->currentText(), now));
    cal2->setSelectedDate(PickerYearMonth(cal2->selectedDate(), ComboBox3->currentText(),
                                          ComboBox4->currentText(), now));
    // Setting a date that is selected already does not move the page, so the page is turned
    // explicitly in case the user had leafed to another month.
    Cal->setCurrentPage(Cal->selectedDate().year(), Cal->selectedDate().month());
    cal2->setCurrentPage(cal2->selectedDate().year(), cal2->selectedDate().month());
}

// Counts back from the end date, which stays as it is: with the end on 10 March 2024, 7 gives 3
// March and 30 gives 9 February. The lists must follow before ComboBox1Change, which would
// otherwise work from their old year and month.
void TfmCalendar2::StartBefore(int days) {
    Cal->setSelectedDate(cal2->selectedDate().addDays(-days));
    setLists(ComboBox1, ComboBox2, Cal->selectedDate());
    ComboBox1Change();
}

void TfmCalendar2::SpeedButton5Click() {
    cal2->setSelectedDate(Cal->selectedDate());
    {
        const QSignalBlocker b3(ComboBox3), b4(ComboBox4);
        // Indexes can be copied across because both year lists are filled from the same
        // PickerYears result and both month lists from months().
        ComboBox3->setCurrentIndex(ComboBox1->currentIndex());
        ComboBox4->setCurrentIndex(ComboBox2->currentIndex());
    }
    ComboBox1Change();
}

void TfmCalendar2::SpeedButton6Click() {
    Cal->setSelectedDate(cal2->selectedDate());
    {
        // Blocked for the same reason as in setLists: the start must not be recalculated while
        // just one of its two lists has changed.
        const QSignalBlocker b1(ComboBox1), b2(ComboBox2);
        ComboBox1->setCurrentIndex(ComboBox3->currentIndex());
        ComboBox2->setCurrentIndex(ComboBox4->currentIndex());
    }
    ComboBox1Change();
}

TfmCalendar::TfmCalendar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCalendar"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(299, 380);
    Image1 = PlaceLabel(this, QString(), 0, 0, 299, 380);
    Image1->setScaledContents(true);
    Image1->setPixmap(LoadPicture(QStringLiteral("PS90M.jpg")));
    ComboBox1 = placeList(this, PickerYears(today()), 42, 75, 111);
    ComboBox2 = placeList(this, months(), 184, 75, 58);
    Cal = placeCalendar(this, 22, 118, 257, 241);
    for (QComboBox* c : {ComboBox1, ComboBox2})
        connect(c, &QComboBox::currentIndexChanged, this, &TfmCalendar::ComboBox1Change);
    // A click on a day is the choice and closes the picker. Dates set from ComboBox1Change do not
    // emit clicked, so picking a year or month leaves it open.
    connect(Cal, &QCalendarWidget::clicked, this, &QDialog::accept);
}

void TfmCalendar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CenterOnMainWindow(this);
    FormActivate();
}

void TfmCalendar::FormActivate() {
    // The starting point is the date the calendar already holds: today in a new picker, otherwise
    // the last one selected or set from outside.
    setLists(ComboBox1, ComboBox2, Cal->selectedDate());
    ComboBox1Change();
}

void TfmCalendar::ComboBox1Change() {
    Cal->setSelectedDate(PickerYearMonth(Cal->selectedDate(), ComboBox1->currentText(),
                                         ComboBox2->currentText(), today()));
    Cal->setCurrentPage(Cal->selectedDate().year(), Cal->selectedDate().month());
}

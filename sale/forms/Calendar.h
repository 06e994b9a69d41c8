#pragma once
// The date pickers: TfmCalendar2, the range picker of the sales view, and
// TfmCalendar, the single-date picker of the past-sale form. Year lists run
// from 2002 to this year, weeks start on Sunday.
#include <QDialog>

class QCalendarWidget;
class QComboBox;
class QLabel;
class ImageButton;

class TfmCalendar2 : public QDialog {
    Q_OBJECT
public:
    explicit TfmCalendar2(QWidget* parent = nullptr);

    QString StartDateText, EndDateText;  // YYYYMMDD, set by the opener
    QLabel* Image1;
    QCalendarWidget *Cal, *cal2;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4;
    ImageButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5,
        *SpeedButton6;

    void FormActivate();
    // The calendars follow the four lists.
    void ComboBox1Change();
    // Start := end minus days (SpeedButton1, 2, 3).
    void StartBefore(int days);
    void SpeedButton5Click();  // end := start
    void SpeedButton6Click();  // start := end

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showLists(const QDate& start, const QDate& end);
};

class TfmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TfmCalendar(QWidget* parent = nullptr);

    QLabel* Image1;
    QCalendarWidget* Cal;
    QComboBox *ComboBox1, *ComboBox2;

    void FormActivate();
    void ComboBox1Change();

protected:
    void showEvent(QShowEvent* e) override;
};

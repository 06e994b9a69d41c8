#pragma once
// TfmSale: the sales view, 1024 x 768 at most. The store view lists the
// lines of the goods on this terminal's menu for a range of dates; the
// member view (Tag 1) one member's lines over the last year. Totals of
// sales, returns and net; the last search exported as a spreadsheet.
#include <QDialog>

#include "sale/SalesView.h"

class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class ImageButton;

class TfmSale : public QDialog {
    Q_OBJECT
public:
    explicit TfmSale(QWidget* parent = nullptr);

    int Tag = 0;       // 1: member view
    QString MemberNo;  // the member of the member view

    QLabel* Image1;
    QLineEdit *Edit1, *Edit2;
    ImageButton *SpeedButton9, *SpeedButton5, *SpeedButton2, *SpeedButton6;
    QTableView* DBGrid1;
    QLabel *Label4, *Label6, *Label8;

    void FormShow();
    void SpeedButton5Click();  // search
    void SpeedButton9Click();  // the range picker
    // The export of the last search to path; false (with a notice) on failure.
    bool ExportTo(const QString& path);
    void SpeedButton2Click();  // export and open

protected:
    void showEvent(QShowEvent* e) override;

private:
    QStandardItemModel* m_model;
    QLabel* m_title = nullptr;
    QList<QLabel*> m_totals;  // the three title and value boxes, in order
    sale::SalesViewSearch m_lastSearch;
    bool m_searched = false;
};

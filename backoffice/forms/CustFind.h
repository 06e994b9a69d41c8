#pragma once
// TfmCustFind: picks a supplier of the store by part of its code or name.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

class TfmCustFind : public QDialog {
    Q_OBJECT
public:
    explicit TfmCustFind(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QPushButton* BitBtn1;  // "조회"
    QTreeWidget* LV;
    QString CustCode;
    QString CustName;

    void BitBtn1Click();
    void LVDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

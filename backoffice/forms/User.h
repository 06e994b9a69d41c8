/*
 * Declares the staff dialog with its named widgets and handlers public and its helpers private.
 * fieldsMember and showMember carry a member out of and into the panel, and checkedRows and
 * setCheckedRows do the same for the rights marks. Two private fields keep state between events.
 */
#pragma once
// TfmUser: the store's staff members and the screen rights of each level.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "backoffice/Staff.h"

// Pointers are enough here, so the button's full header isn't needed.
class ImageButton;

class TfmUser : public QDialog {
    Q_OBJECT
public:
    explicit TfmUser(QWidget* parent = nullptr);

    QTreeWidget* LV;   // staff list
    QTreeWidget* LV2;  // rights list with check boxes
    ImageButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5;
    ImageButton *SpeedButton6, *SpeedButton7, *SpeedButton8, *SpeedButton9, *SpeedButton10;
    ImageButton *SpeedButton11, *SpeedButton12;
    QPushButton *BitBtn2, *BitBtn3;
    QLineEdit *Edit1, *Edit2, *Edit5, *Edit6, *Edit12, *Edit13;
    QComboBox *cboStaffLevel, *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5,
        *ComboBox6;
    QSpinBox* UP;
    QLabel* lMsg;

    void LoadLevelRights(int level);
    void SpeedButton1Click(int tag);  // the five level buttons
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void LV2Click(QTreeWidgetItem* item);
    void LVClick();
    void Edit12Exit();
    void SpeedButton6Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<bool> checkedRows() const;
    void setCheckedRows(const QList<bool>& checked);
    backoffice::StaffMember fieldsMember() const;
    void showMember(const backoffice::StaffMember& m);
    void startEdit();
    void writeRow(QTreeWidgetItem* item, const backoffice::StaffMember& m);
    void fillStaffList();
    // Level 1 to 5 whose marks are on screen; SpeedButton1Click sets it after loading.
    int m_rightsLevel = 1;  // SpeedButton10's tag
    // True while Edit12Exit is at work; eventFilter then ignores loss of focus.
    bool m_checkingId = false;
};

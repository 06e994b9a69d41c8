#pragma once
// TfmENV: the terminal's settings (Quorin.ini) on two pages, the connection
// test, the terminal download and the back-office editors.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// The installation's default server address (QUORIN_DEFAULT_DB_SERVER, else
// DefaultServer of section Login in AppPath + "config/dblogin").
QString DefaultDbServer();

class TfmENV : public QDialog {
    Q_OBJECT
public:
    explicit TfmENV(QWidget* parent = nullptr);

    QTabWidget* PC;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6, *ComboBox7;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7,
        *CheckBox8;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5;
    QPushButton *RbButton1, *RbButton2;

    void FormShow();
    void RbButton1Click();  // save and close
    void BitBtn1Click();    // connection test
    void BitBtn2Click();    // terminal download
    void BitBtn3Click();    // menu-button layout
    void BitBtn4Click();    // staff
    void BitBtn5Click();    // goods

protected:
    void showEvent(QShowEvent* e) override;
};

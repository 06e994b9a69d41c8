#pragma once
// TofmGGfind: the member search of the sale screen ("회원찾기"). The first
// filled field decides the search; one member found closes the dialog,
// several are listed to choose from.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

class ImageButton;
class QAbstractButton;

class TofmGGfind : public QDialog {
    Q_OBJECT
public:
    explicit TofmGGfind(QWidget* parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QList<ImageButton*> prefixButtons;  // SpeedButton1..6
    QList<ImageButton*> keypad;         // SpeedButton7..18, key in the hint
    QPushButton *BitBtn1, *BitBtn2, *BitBtn7;
    QWidget* Panel1;
    QLabel* lMsg;
    QPushButton *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    QTreeWidget* LV;
    QLineEdit* ActiveEdit = nullptr;
    QString MemberNo;

    void FormShow();
    void FormKeyDown(int key);
    void Edit1Enter(QLineEdit* edit);
    void SpeedButton1Click(QAbstractButton* Sender);
    void SpeedButton7Click(QAbstractButton* Sender);
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn6Click();
    void BitBtn7Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<QLineEdit*> edits() const;
};

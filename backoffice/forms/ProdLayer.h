/*
 * Declares a dialog that holds its own MenuLayout by value, so the layout state lives exactly as
 * long as the window. Its click handlers take an index, a tag or a direction, which lets one
 * method serve a row of like buttons. The button and frame arrays take their lengths from
 * MenuLayout's constants, so the widgets and the layout agree on the counts.
 */
#pragma once
// TfmProdLayer: lays out this terminal's menu groups and menu buttons of
// the sale screen; every action writes at once.
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "backoffice/MenuLayout.h"

class ImageButton;

// The stored colour (0x00BBGGRR; negative: a system colour, taken from the
// palette) and back.
QColor GuiColorToQColor(backoffice::GuiColor c);
// Red is the low byte, the reverse of QRgb: pure red is stored as 0x000000FF and pure blue as
// 0x00FF0000.
backoffice::GuiColor QColorToGuiColor(const QColor& c);

class TfmProdLayer : public QDialog {
    Q_OBJECT
public:
    explicit TfmProdLayer(QWidget* parent = nullptr);

    QTreeWidget* LV;
    QLineEdit *Edit1, *Edit2;
    QPushButton* BitBtn1;
    // sbG and shG share one length, as do sbM and shM, so one index is valid in both arrays of a
    // pair.
    QPushButton* sbG[backoffice::MenuLayout::kGroupButtons];
    QFrame* shG[backoffice::MenuLayout::kGroupButtons];
    QPushButton* sbM[backoffice::MenuLayout::kMenuButtons];
    QFrame* shM[backoffice::MenuLayout::kMenuButtons];
    ImageButton *sbLeft, *sbRight, *sbOleft, *sbORight;
    QWidget* menuPagePanel;
    QCheckBox* CheckBox1;
    ImageButton *SpeedButton12, *SpeedButton13, *SpeedButton14, *SpeedButton15;
    ImageButton *SpeedButton1, *SpeedButton2, *SpeedButton6;
    QLabel* Label6;
    QFrame* Shape41;
    QFrame *Shape15, *Shape16, *Shape17, *Shape18, *Shape20;

    backoffice::MenuLayout layout;

    void sbRightClick(bool forward);
    void sbG3Click(int index);
    void menuPageClick(bool forward);
    void sbM01Click(int tag);
    void SpeedButton12Click();
    void SpeedButton13Click();
    void SpeedButton14Click();
    void SpeedButton15Click();
    void Shape15MouseDown(QFrame* shape);
    void Shape20MouseDown();
    void BitBtn1Click();
    void CheckBox1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void fillGoods(const QList<backoffice::LayoutGoods>& goods);
    void takeColor(backoffice::GuiColor c);
    void render();
    void reportError();
    QList<backoffice::LayoutGoods> m_goods;
};

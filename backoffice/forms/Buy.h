#pragma once
// TfrmBuy: the store's goods and their categories, with in-store codes,
// the supplier pick and the goods list as a spreadsheet.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <optional>

#include "backoffice/Goods.h"
#include "core/forms/STD.h"

class TfrmBuy : public TfrmSTD {
    Q_OBJECT
public:
    explicit TfrmBuy(QWidget* parent = nullptr);

    // Categories
    QTreeWidget* DBGrid1;
    QPushButton* sbWiden;
    QRadioButton *RadioButton1, *RadioButton2;
    QPushButton *SpeedButton6, *SpeedButton7, *SpeedButton8;
    QWidget* pnlGoo;
    QLineEdit *Edit3, *Edit4, *Edit5;
    QComboBox* ComboBox3;
    QPushButton *BitBtn5, *BitBtn6;
    // Goods
    QTreeWidget* DBGrid2;
    QLineEdit* Edit1;  // search text
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton4, *SpeedButton9, *SpeedButton5,
        *SpeedButton10;
    QWidget* pnlStock;
    QLineEdit *Edit8, *Edit9, *Edit10, *Edit11, *Edit12, *Edit13, *Edit14, *Edit15, *Edit16,
        *Edit17;
    QComboBox *ComboBox1, *ComboBox2;
    QPushButton *BitBtn24, *SpeedButton3, *SpeedButton11, *BitBtn9, *BitBtn10;
    QCheckBox* CheckBox1;

    void LoadCategoryList();
    void LoadGoodsList();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void BitBtn5Click();
    void SearchClick();
    void NewGoodsClick();
    void EditGoodsClick();
    void SpeedButton9Click();
    void BitBtn9Click();
    void BitBtn24Click();
    void SpeedButton3Click();
    void ExportClick();
    // Writes the shown goods list as a spreadsheet to path; false when it
    // cannot be written.
    bool ExportGoods(const QString& path);
    void ClearCategoryPanel();
    void ClearGoodsPanel();
    void FillCategoryList();
    void LoadGoods(const QString& code);
    void CodeEnter();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    backoffice::GoodsItem panelGoods() const;
    QString currentCategory() const;
    QString currentGoodsCode() const;
    void reportError();
    void moveFocus(QWidget* from, bool forward);
    QList<QWidget*> m_goodsFields;
    QList<QWidget*> m_categoryFields;
    QList<backoffice::GoodsItem> m_goods;
    bool m_fillingCategories = false;  // one goods reload after the list stands, not one per row
    // The goods list shows this search's result until another category is chosen;
    // empty: the current category's goods.
    std::optional<QString> m_searchText;
};

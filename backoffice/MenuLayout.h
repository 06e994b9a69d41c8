#pragma once
// The menu-button layout of this terminal (W_hMenuGubun groups, W_hMenu
// buttons) as the layout editor pages through it, without a window: the
// nine group buttons and 25 menu buttons with their captions and colours,
// the paging rules and the immediate writes. Every statement carries the
// terminal filter; typed values are bound.
#include <QList>
#include <QString>
#include <array>

#include "core/db/Db.h"

namespace backoffice {

// A colour as the layout stores it: 0x00BBGGRR, negative for a system colour.
using GuiColor = qint32;
inline constexpr GuiColor kBlack = 0x000000;
inline constexpr GuiColor kWhite = 0xFFFFFF;
inline constexpr GuiColor kSilver = 0xC0C0C0;
// The four preset colours: light blue, light red, light green, light yellow.
inline constexpr GuiColor kPresetColors[4] = {16755884, 11316479, 10223481, 10944511};

// Goods offered for placing: not discontinued (VATGB "단종").
struct LayoutGoods {
    QString code;
    QString name;
    QString price;  // SALEAMT as listed
};
// The store's goods, ordered by code; with nameFilter, only names that
// contain it. False on a database error.
bool LoadLayoutGoods(Db& db, const QString& nameFilter, QList<LayoutGoods>* out);

// The price placed on a button: the listed price as a whole number, 1 when
// it is not one ("1500.5", "abc").
qint64 PlacedPrice(const QString& listed);
// Position 1..25 on its page of a MENUNO (0 meaning 25).
int MenuPosition(int menuNo);

class MenuLayout {
public:
    static constexpr int kGroupButtons = 9;
    static constexpr int kGroupMax = 180;
    static constexpr int kMenuButtons = 25;
    static constexpr int kMenuPages = 10;

    struct Slot {
        int number = 0;  // the tag: group number, or position 1..25
        QString caption;
        QString hint;
        GuiColor font = kBlack;
        GuiColor shape = kWhite;
    };

    explicit MenuLayout(Db& db);

    // The first load: groups 1-9 and the menu buttons of group 1. False on a
    // database error or a stored colour that is not a number (error()).
    bool open();

    // sbLeft / sbRight: false when refused (silently).
    bool groupPage(bool forward);
    // A group button (index 0..8).
    bool chooseGroup(int index);
    // sbOleft / sbORight: false when refused.
    bool menuPage(bool forward);
    // A menu button (tag 1..25).
    void chooseMenu(int tag);

    // Register / delete the pressed group. A refusal shows its notice and
    // answers false; a database error answers false with error().
    bool registerGroup(const QString& name, const QString& today);
    bool deleteGroup();
    // Place goods on / remove them from the pressed menu button.
    // goodsListed: the goods list is not empty; selected: the chosen row.
    bool placeGoods(bool goodsListed, const LayoutGoods* selected, const QString& today);
    bool removeGoods();

    std::array<Slot, kGroupButtons> groups;
    std::array<Slot, kMenuButtons> menus;
    int pressedGroup = -1;  // index of the pressed group button
    int pressedMenu = -1;   // index of the pressed menu button
    int CurrentGroup = 1;
    int CurrentMenu = 0;
    int MenuPage = 1;
    bool GroupPageEmpty = false;
    GuiColor fontSample = kBlack;
    GuiColor backSample = kWhite;

    QString error() const { return m_error; }

private:
    bool loadGroups(int from, int to, bool* found);
    bool loadMenus(int from, int to);
    void clearMenus(GuiColor shape);
    bool failed();

    Db& m_db;
    QString m_error;
};

// "12,000": the price on a button.
QString MenuPriceText(qint64 won);

// Menu-button caption: texts of 13 bytes or more break at every blank; CRs
// are appended until three were made.
QString WrapMenuCaption(const QString& text);

}  // namespace backoffice

#pragma once
// The store's master data as the sale screen keeps it in memory: goods,
// the gift-certificate catalogue, menu buttons and menu groups, with the
// fixed capacities of the screen.
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QVector>
#include <cstdint>

namespace sale {

inline constexpr int kMaxStock = 20000;
inline constexpr int kMaxGiftCodes = 100;
inline constexpr int kMaxMenuGroups = 180;
inline constexpr int kMaxMenusPerGroup = 250;
inline constexpr int kMaxGroupButtons = 20;
inline constexpr int kMaxMenuButtons = 20;

struct TStock {
    QString code;
    QString name;
    std::int32_t price = 0;
    QString vatGb;
    double discountRate = 0;
    QString groupCode;
    QString stockPoint;
};

struct TGiftCode {
    std::int32_t code = 0;
    QString gubun;
    QString name;
    std::int32_t amount = 0;
    double recvRate = 0;
    QString validFrom;
    QString validTo;
};

struct TMenus {
    std::int32_t menuNo = 0;  // an empty position while 0
    QString stockCode;
    QString caption;
};

struct TMenuGubun {
    std::int32_t iseq = 0;
    QString caption;
};

// One button the screen builds at run time.
struct MenuButton {
    QString name;
    QString caption;
    QString hint;
    int tag = 0;
    QRect geometry;
};

class MasterData {
public:
    QVector<TStock> StockList;
    QVector<TGiftCode> GiftCodeList;
    // MenuList[g-1][pos-1], g 1..180, pos 1..250.
    QVector<QVector<TMenus>> MenuList;
    QVector<TMenuGubun> MenuGubunList;

    MasterData();
    void clear();

    // Row feeders in query order; rows beyond the capacities are ignored.
    void addStock(TStock s);
    void addGiftCode(TGiftCode g);
    // Menus come ordered by ISEQ, MENUNO: the position restarts with each group.
    void addMenu(int iseq, TMenus m);
    void addMenuGroup(TMenuGubun g);
    // Call after the goods are loaded: the code index for findStock.
    void buildIndex();

    // The first goods whose code equals code without regard to case, looking
    // no further than the first empty code; -1 when none.
    int findStock(const QString& code) const;

    QList<MenuButton> groupButtons() const;
    QList<MenuButton> menuButtons(int group) const;

private:
    QHash<QString, int> m_index;
    int m_lastIseq = -1;
    int m_position = 0;
};

}  // namespace sale

/*
 * Keeps the store's goods, certificates and menus in bounded lists and turns the menu lists into
 * placed buttons. The order of use is clear, the add calls, then buildIndex. findStock answers
 * from that index alone, so goods added later are not found until it is rebuilt.
 */
#include "sale/MasterData.h"

#include <algorithm>

namespace sale {

MasterData::MasterData() {
    clear();
}

void MasterData::clear() {
    StockList.clear();
    GiftCodeList.clear();
    // Allocated in full at once, so addMenu and menuButtons can index any valid group and position
    // directly.
    MenuList = QVector<QVector<TMenus>>(kMaxMenuGroups, QVector<TMenus>(kMaxMenusPerGroup));
    MenuGubunList.clear();
    m_index.clear();
    m_lastIseq = -1;
    m_position = 0;
}

void MasterData::addStock(TStock s) {
    if (StockList.size() < kMaxStock) StockList.append(std::move(s));
}

void MasterData::addGiftCode(TGiftCode g) {
    if (GiftCodeList.size() < kMaxGiftCodes) GiftCodeList.append(std::move(g));
}

void MasterData::addMenu(int iseq, TMenus m) {
    // Rows with iseq 3, 3, 5 land in [2][0], [2][1] and [4][0]. A group that reappeared after
    // another would start at position 1 again and overwrite its earlier menus, hence the required
    // order.
    if (iseq != m_lastIseq) {
        m_lastIseq = iseq;
        m_position = 1;
    } else {
        ++m_position;
    }
    if (iseq < 1 || iseq > kMaxMenuGroups || m_position > kMaxMenusPerGroup) return;
    MenuList[iseq - 1][m_position - 1] = std::move(m);
}

void MasterData::addMenuGroup(TMenuGubun g) {
    if (MenuGubunList.size() < kMaxMenuGroups) MenuGubunList.append(std::move(g));
}

void MasterData::buildIndex() {
    m_index.clear();
    m_index.reserve(StockList.size());
    for (int i = 0; i < StockList.size(); ++i) {
        const QString& code = StockList[i].code;
        if (code.isEmpty()) break;  // the end of the loaded goods
        const QString key = code.toUpper();
        // The first of several equal codes wins; upper-casing here and in findStock makes "ab1"
        // and "AB1" the same key.
        if (!m_index.contains(key)) m_index.insert(key, i);
    }
}

int MasterData::findStock(const QString& code) const {
    if (code.isEmpty()) return -1;
    return m_index.value(code.toUpper(), -1);
}

QList<MenuButton> MasterData::groupButtons() const {
    QList<MenuButton> out;
    int k = 0;
    // Only the first entries of the list have places on the screen; an entry
    // without a group number uses up its place.
    const int entries = std::min<int>(MenuGubunList.size(), kMaxGroupButtons);
    for (int i = 0; i < entries; ++i) {
        const TMenuGubun& g = MenuGubunList[i];
        if (g.iseq <= 0) continue;
        MenuButton b;
        b.caption = g.caption;
        b.tag = g.iseq;
        // Five buttons to a row: k = 6 is column 1, row 1, so x = 612 + 74 = 686 and y = 41.
        b.geometry = QRect(612 + (k % 5) * 74, (k / 5) * 41, 74, 40);
        out.append(b);
        ++k;
    }
    return out;
}

QList<MenuButton> MasterData::menuButtons(int group) const {
    QList<MenuButton> out;
    if (group < 1 || group > kMaxMenuGroups) return out;
    const QVector<TMenus>& menus = MenuList[group - 1];
    int k = 0;
    // Looks at the first 20 positions only; an empty one uses up its turn but leaves no gap on the
    // screen.
    for (int pos = 0; pos < kMaxMenuButtons; ++pos) {
        const TMenus& m = menus[pos];
        if (m.menuNo <= 0) continue;
        ++k;
        MenuButton b;
        b.name = QStringLiteral("sbM") + QString::number(k);
        b.hint = m.stockCode;
        b.caption = m.caption;
        b.tag = k;
        // k starts at 1, three to a row: k = 5 gives x = 752 and y = 113.
        b.geometry = QRect(612 + ((k - 1) % 3) * 140, 72 + ((k - 1) / 3) * 41, 140, 40);
        out.append(b);
    }
    return out;
}

}  // namespace sale

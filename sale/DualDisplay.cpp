/*
 * Turns the current bill into ready-made texts for a second screen and picks the movie or picture
 * that screen shows next. Copying the bill keeps no state, while the movie rotation and the slide
 * show each hold a 1-based index that their own step call moves on.
 */
#include "sale/DualDisplay.h"

#include <QDir>

#include "core/Money.h"

namespace sale {

DualMirror MirrorOf(const Bill& bill) {
    DualMirror m;
    m.lSaleTotal = formatMoney(bill.lSaleTotal);
    m.lSale = QStringLiteral("-") + formatMoney(bill.lSaleAmt);
    m.lAccept = formatMoney(bill.lAccept);
    m.lCash = formatMoney(bill.lCash);
    m.lCredit = formatMoney(bill.lCredit);
    m.lGift = formatMoney(bill.lGift);
    m.lRecv = bill.lSendAmt > 0 ? formatMoney(bill.lSendAmt) : QStringLiteral("0");
    for (const BillLine& line : bill.rows) {
        const QStringList texts = lineTexts(line);
        m.rows << QStringList{line.caption, texts[SubName], texts[SubPrice], texts[SubQty],
                              texts[SubAmount]};
    }
    return m;
}

QString AdRotation::startNext(const QStringList& files) {
    const QString file = files.value(m_index - 1);
    ++m_index;
    // With two names and three empty keys the index goes 1, 2 and back to 1, because the third key
    // is empty.
    if (m_index >= kFiles + 1 || files.value(m_index - 1).isEmpty()) m_index = 1;
    m_playing = !file.isEmpty() && !file.contains(QLatin1String(".swf"));
    return m_playing ? file : QString();
}

SlideKind SlideKindOf(const QString& name) {
    if (name.contains(QLatin1String(".jpg"))) return SlideKind::Picture;
    if (name.contains(QLatin1String(".gif"))) return SlideKind::Animation;
    return SlideKind::Skip;
}

bool SlideShow::load(const QString& folder) {
    m_names.clear();
    m_index = 1;
    const QDir dir(folder);
    if (!dir.exists()) return false;
    m_names =
        dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.gif")}, QDir::Files, QDir::Name);
    return true;
}

QString SlideShow::next() {
    if (m_names.isEmpty()) return {};
    // The index moves before the name is read, so the first call after load() gives the second
    // name; a single name wraps to 1 and repeats.
    if (++m_index > m_names.size()) m_index = 1;
    return current();
}

}  // namespace sale

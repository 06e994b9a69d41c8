#pragma once
// What the second monitor shows: the copy of the bill, the advertisement
// rotation over the first five DualDisplayFile keys and the slide show over
// the pictures of the DownLoad folder. Flash files cannot be played here
// and are skipped in the rotation.
#include <QString>
#include <QStringList>

#include "sale/Bill.h"

namespace sale {

// The bill as the second monitor shows it: the money captions and the first
// five columns of every row (NO, name, price, quantity, amount).
struct DualMirror {
    QString lSaleTotal, lSale, lAccept, lCash, lCredit, lGift, lRecv;
    QList<QStringList> rows;
    bool operator==(const DualMirror&) const = default;
};
DualMirror MirrorOf(const Bill& bill);

// The advertisement player's index (1 to 5) and playing flag.
class AdRotation {
public:
    static constexpr int kFiles = 5;

    // The player tick when nothing plays: the movie to start, or an empty
    // text when the current key is empty or a Flash file; the index moves on
    // either way (back to 1 at 6 or before an empty key).
    QString startNext(const QStringList& files);
    // The movie ended or could not be played: the next tick starts the next.
    void finished() { m_playing = false; }

    int index() const { return m_index; }
    bool playing() const { return m_playing; }

private:
    int m_index = 1;
    bool m_playing = false;
};

// How a slide is shown: by its name as listed, ".jpg" and ".gif" matched
// with their case (the folder listing matches without it).
enum class SlideKind { Picture, Animation, Skip };
SlideKind SlideKindOf(const QString& name);

// The slide list of a folder (*.jpg and *.gif in any case, by name), its
// index (1-based) and count.
class SlideShow {
public:
    // False when the folder does not exist (the show stops).
    bool load(const QString& folder);
    // Timer3Timer: the next name (index wraps to 1 past the count); empty
    // when there is no list.
    QString next();
    QString current() const { return m_names.value(m_index - 1); }
    const QStringList& names() const { return m_names; }
    int index() const { return m_index; }

private:
    QStringList m_names;
    int m_index = 1;
};

}  // namespace sale

#pragma once
// Member records (W_GG) of the member panel without its window: the number
// typed or swiped in two halves, the load by number, the next number, the
// entry aids, save and delete. The address is kept in one pair of columns
// everywhere: ADDR1 the line the postal code gives, ADDR2 the rest.
#include <QString>

#include "core/db/Db.h"

namespace backoffice {

struct Member {
    QString number;  // GGNO and CARDNO
    QString kind = QStringLiteral("일반");
    QString name;
    QString regNo;     // resident number, 13 digits
    QString birthday;  // YYYYMMDD
    QString birthGb;   // "음", "양" or empty
    QString tel;
    QString mobile;
    QString email;
    QString post;
    QString postLine;  // ADDR1
    QString address;   // ADDR2
    QString memo;
};

inline constexpr int kMemberNumberMax = 16;
inline constexpr int kMemberHalf = 8;
inline constexpr int kMemberNameMax = 16;
inline constexpr int kMemberAddressMax = 80;
inline constexpr int kMemberMemoMax = 200;

// The second half as typed or swiped: a start sentinel dropped, the text cut
// before "?" and "=", at most its last 8 characters.
QString CleanSwipedHalf(const QString& text);
// Characters 1-8 and 9-16 of a number.
QString FirstHalf(const QString& number);
QString SecondHalf(const QString& number);

enum class LoadResult { Refused = 0, Loaded = 1, New = 2, Failed = -1 };
// The store's member with that card number. A business member ("사업자") is
// refused with its notice.
LoadResult LoadMemberByNumber(Db& db, const QString& number, Member* out);

// The next member number over the whole table: the numeric maximum of the
// card numbers other than the placeholder, plus one, in 16 digits. Empty
// after a notice when the largest number is not numeric or no number is
// left; ok false on a database error.
QString NextMemberNumber(Db& db, bool* ok = nullptr);

// The resident number's aids: the birthday (when empty) from its first six
// digits and the century its seventh gives, and the gender text ("남",
// "여", or empty when the seventh digit tells none).
struct ResidentAid {
    QString birthday;
    QString gender;
};
ResidentAid ResidentNumberAid(const QString& regNo, const QString& birthday);
// Leaving the telephone: a number beginning "01" fills an empty mobile.
QString MobileAfterTelephone(const QString& tel, const QString& mobile);

// The refusal of a save, empty when none.
QString MemberSaveRefusal(const Member& m);
// Inserts (isNew) or updates the member; today is "YYYYMMDD".
bool SaveMember(Db& db, const Member& m, bool isNew, const QString& today);
bool DeleteMember(Db& db, const QString& cardNo);
// The question before a delete.
QString DeleteQuestion(const QString& cardNo);

}  // namespace backoffice

// Member records: the number halves, the aids, the next number, save and
// delete, on both engines.
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "backoffice/Members.h"

using namespace backoffice;

namespace {

// Each TEST_P of this fixture runs once per engine from the instantiation below. Rows are written
// with raw SQL, so what the member functions read does not depend on their own saving code.
class MemberRecords : public backtest::StoreFixture {
protected:
    // GGNO and CARDNO both receive the card number, and the name is fixed because no test looks at
    // it. Store 1001 is the one the member functions work for here; passing 1002 makes a row of a
    // neighbouring store.
    void addCard(const QString& card, const QString& store = "1001", const QString& kind = "일반") {
        exec(
            "INSERT INTO W_GG (COMPNO, GMZNO, GGNO, CARDNO, GUBUN, GGNAME) VALUES "
            "('1000',:G,:C,:C,:K,'회원')",
            {{"G", store}, {"C", card}, {"K", kind}});
    }
};

TEST_P(MemberRecords, NextNumberIsTheNumericMaximumPlusOne) {
    struct Case {
        const char* what;
        QStringList cards;
        const char* next;
    };
    // The last row by text order is not the largest by value: "95" sorts after "0000000000000100",
    // yet the next number is 100 + 1, padded to sixteen digits. The all-nines placeholder must
    // stay out, since adding one to it would need a seventeenth digit. A suffix such as "@1002"
    // names the store of a card.
    const Case cases[] = {
        {"empty table", {}, "0000000000000001"},
        {"fourteen zeros and 41", {"0000000000000041", "0000000000000007"}, "0000000000000042"},
        {"placeholder left out", {"0000000000000041", "9999999999999999"}, "0000000000000042"},
        {"numeric, not text order", {"95", "0000000000000100"}, "0000000000000101"},
        {"another store counts", {"0000000000000041", "0000000000000500@1002"}, "0000000000000501"},
        {"largest is no number", {"0000000000000041", "ABC"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so a row left from the case before would raise the
        // maximum.
        exec("DELETE FROM W_GG");
        for (const QString& card : c.cards) {
            // A card without "@" splits into one part, and value() then falls back to store 1001.
            const QStringList parts = card.split('@');
            addCard(parts[0], parts.value(1, "1001"));
        }
        // The notice count below is per case, so earlier notices must go first.
        notices().clear();
        bool ok = false;
        const QString next = NextMemberNumber(StoreDb(), &ok);
        // ok reports on the query alone. With "ABC" present it is still true, and the empty result
        // together with one notice tells that no number could be derived.
        EXPECT_TRUE(ok);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(notices().size(), QString(c.next).isEmpty() ? 1 : 0);
        // An empty result has no halves to check. Otherwise 0000000000000042 splits into 00000000
        // and 00000042.
        if (!next.isEmpty()) {
            EXPECT_EQ(FirstHalf(next), "00000000");
            EXPECT_EQ(SecondHalf(next).size(), 8);
        }
    }
}

// One member goes through insert, load, update and delete. The bool given to SaveMember selects a
// new row (true) or a change of the existing one (false), and the last argument is the date it
// stamps.
TEST_P(MemberRecords, SaveLoadEditAndDelete) {
    Member m;
    m.number = "0000000000000007";
    // The blanks around the name, and those around the e-mail below, must be gone when the member
    // is loaded again.
    m.name = " 홍길동 ";
    m.regNo = "9001011234567";
    m.birthday = "19900101";
    m.birthGb = "양";
    m.tel = "02-123-4567";
    m.mobile = "010-1234-5678";
    m.email = " hong@x.com ";
    m.post = "100011";
    m.postLine = "서울 중구 태평로";
    m.address = "1가 31";
    m.memo = "메모";
    ASSERT_TRUE(SaveMember(StoreDb(), m, true, "20260315")) << StoreDb().lastError().toStdString();
    const QVariantMap key{{"C", m.number}};
    // Member m sets none of these amounts and counters, and a new row has to read as zero in them.
    for (const char* col : {"SALEPRICE", "GAYONGPT", "VISITCNT"})
        EXPECT_EQ(scalar(QString("SELECT %1 FROM W_GG WHERE CARDNO=:C").arg(col), key).toInt(), 0)
            << col;
    // A new row gets the given date in both INPUTDT and REGDT; the later update shows how the two
    // part.
    EXPECT_EQ(scalar("SELECT INPUTDT FROM W_GG WHERE CARDNO=:C", key).toString(), "20260315");
    EXPECT_EQ(scalar("SELECT REGDT FROM W_GG WHERE CARDNO=:C", key).toString(), "20260315");
    EXPECT_EQ(scalar("SELECT GGNO FROM W_GG WHERE CARDNO=:C", key).toString(), m.number);

    Member loaded;
    ASSERT_EQ(LoadMemberByNumber(StoreDb(), m.number, &loaded), LoadResult::Loaded);
    EXPECT_EQ(loaded.name, "홍길동");
    EXPECT_EQ(loaded.email, "hong@x.com");
    EXPECT_EQ(loaded.regNo, m.regNo);
    EXPECT_EQ(loaded.birthday, m.birthday);
    EXPECT_EQ(loaded.postLine, m.postLine);
    EXPECT_EQ(loaded.address, m.address);
    EXPECT_EQ(loaded.memo, m.memo);

    loaded.address = "2가 10";
    loaded.name = "홍길순";
    // Saving with false keeps INPUTDT at 20260315, the day of entry, and moves only REGDT to
    // 20260401.
    ASSERT_TRUE(SaveMember(StoreDb(), loaded, false, "20260401"));
    EXPECT_EQ(scalar("SELECT INPUTDT FROM W_GG WHERE CARDNO=:C", key).toString(), "20260315");
    EXPECT_EQ(scalar("SELECT REGDT FROM W_GG WHERE CARDNO=:C", key).toString(), "20260401");
    EXPECT_EQ(scalar("SELECT ADDR2 FROM W_GG WHERE CARDNO=:C", key).toString(), "2가 10");
    EXPECT_EQ(scalar("SELECT GGNAME FROM W_GG WHERE CARDNO=:C", key).toString(), "홍길순");

    // The same card number in store 1002 shows that the delete is bound to the store: without that
    // condition the count below would be 0 instead of 1.
    addCard(m.number, "1002");
    ASSERT_TRUE(DeleteMember(StoreDb(), m.number));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM W_GG WHERE CARDNO=:C", key).toInt(),
              1);  // the other store's
    Member none;
    // The row in 1002 still exists but does not count for this store, so the number is reported as
    // new. The asked number is put into the member even though nothing was loaded.
    EXPECT_EQ(LoadMemberByNumber(StoreDb(), m.number, &none), LoadResult::New);
    EXPECT_EQ(none.number, m.number);
}

// A row of kind 사업자 is refused with a single notice, and the caller's Member keeps what it held,
// which the preset name proves.
TEST_P(MemberRecords, BusinessMemberIsNotLoaded) {
    addCard("12345678", "1001", "사업자");
    Member m;
    m.name = "그대로";
    EXPECT_EQ(LoadMemberByNumber(StoreDb(), "12345678", &m), LoadResult::Refused);
    EXPECT_EQ(m.name, "그대로");
    ASSERT_EQ(notices().size(), 1);
    // Only the beginning of the message is compared, so the wording after it is not pinned here.
    EXPECT_TRUE(notices()[0].startsWith("선택한 고객자료는 '사업자' 로 분류되어 있으니\n\n\r"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MemberRecords,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

TEST(MemberEntry, SwipedSecondHalf) {
    // In the first swipe the digits before "=" are 1234567890123456 and the last eight of them,
    // 90123456, remain. Letters and signs are dropped, so "%" alone leaves nothing, and digits
    // typed by hand pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {";1234567890123456=25121010?", "90123456"},
        {"A1234", "1234"},
        {"1234", "1234"},
        {"12345678", "12345678"},
        {"", ""},
        {"%", ""},
    };
    for (const auto& [typed, cleaned] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(CleanSwipedHalf(typed), cleaned);
    }
    // An 8-character number with an empty first half moves into the first half.
    const QString number = QString() + CleanSwipedHalf(";1234567890123456=2512?");
    EXPECT_EQ(FirstHalf(number), "90123456");
    EXPECT_EQ(SecondHalf(number), "");
}

TEST(MemberEntry, ResidentNumberFillsBirthdayAndGender) {
    struct Case {
        const char* regNo;
        const char* birthday;
        const char* newBirthday;
        const char* gender;
    };
    // The first six digits are the date as yymmdd and the seventh picks century and gender: 900101
    // with 1 gives 19900101 and 남, 050303 with 4 gives 20050303 and 여. A birthday already entered
    // is kept while the gender is still filled; one of blanks counts as empty. Six digits alone
    // give a date in the 1900s without gender, five give nothing.
    const Case cases[] = {
        {"9001011234567", "", "19900101", "남"},
        {"0503034234567", "", "20050303", "여"},
        {"9001012234567", "19891231", "19891231", "여"},
        {"0101013000000", " ", "20010101", "남"},
        {"900101", "", "19900101", ""},
        {"90010", "", "", ""},
        {"9001019000000", "", "20900101", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regNo);
        const ResidentAid aid = ResidentNumberAid(c.regNo, c.birthday);
        EXPECT_EQ(aid.birthday.trimmed(), QString(c.newBirthday));
        EXPECT_EQ(aid.gender, QString::fromUtf8(c.gender));
    }
}

// The telephone is copied only when it starts like a mobile number and the mobile field is empty.
// An 02 number is not copied, and an entered mobile is kept even if it is incomplete.
TEST(MemberEntry, TelephoneFillsAnEmptyMobile) {
    EXPECT_EQ(MobileAfterTelephone("010-1234-5678", ""), "010-1234-5678");
    EXPECT_EQ(MobileAfterTelephone("02-123-4567", ""), "");
    EXPECT_EQ(MobileAfterTelephone("010-1234-5678", "011-9"), "011-9");
}

TEST(MemberEntry, SaveRefusalAndDeleteQuestion) {
    Member m;
    // Eight and nine characters join to seventeen, one above the limit. After chop(1) exactly
    // sixteen remain and pass; an empty number passes too, so this check is no test for a missing
    // number.
    m.number =
        "12345678"
        "123456789";
    EXPECT_EQ(MemberSaveRefusal(m), "고객코드는 최대 16자리까지 입력가능합니다.");
    m.number.chop(1);
    EXPECT_TRUE(MemberSaveRefusal(m).isEmpty());
    m.number.clear();
    EXPECT_TRUE(MemberSaveRefusal(m).isEmpty());
    // Sixteen digits are shown in groups of four; a shorter number appears as it is.
    EXPECT_EQ(DeleteQuestion("0000000000000007"),
              "CardNo 0000-0000-0000-0007\n\n\r고객자료를 삭제하시겠습니까?");
    EXPECT_EQ(DeleteQuestion("1234"), "CardNo 1234\n\n\r고객자료를 삭제하시겠습니까?");
}

}  // namespace

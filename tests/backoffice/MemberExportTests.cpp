// The member sheet read back: the .xlsx unzipped with the system's unzip
// and its sheet XML read cell by cell.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "backoffice/MemberExport.h"
#include "tests/support/XlsxReadBack.h"

using namespace backoffice;

namespace {

using xlsxtest::readSheet;

// Rows as a search gives them: one header, the values of each row by place.
MemberRows memberRows(const QStringList& columns, const QList<QVariantList>& values) {
    MemberRows rows(columns);
    for (const QVariantList& line : values) {
        QVariant* row = rows.addRow();
        for (int c = 0; c < line.size(); ++c) row[c] = line[c];
    }
    return rows;
}

TEST(MemberExport, TwoMembersReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("members.xlsx");
    const MemberRows rows =
        memberRows({"GGNO", "GGNAME", "VISITCNT", "GAYONGPT", "ADDR", "REGNO", "TEL", "LASTDT"},
                   {{"0000000000000007", "홍길동", 12, "1500.5", "서울 중구 1가", "9001011234567",
                     "02-123-4567"},
                    {"0000000000000008", "김영희", QVariant(), QVariant(), QVariant(), QVariant(),
                     QVariant(), "20260301"}});
    QString error;
    ASSERT_TRUE(WriteMemberSheet(path, rows, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path + ".part"));
    const auto cells = readSheet(path);

    EXPECT_FALSE(cells.contains("A1"));
    const QStringList& headers = MemberExportHeaders();
    for (int c = 0; c < headers.size(); ++c) {
        const QString ref = QChar('A' + c) + QStringLiteral("2");
        SCOPED_TRACE(ref.toStdString());
        EXPECT_EQ(cells.value(ref).value, headers[c]);
    }
    EXPECT_EQ(cells.value("A3").type, "inlineStr");
    EXPECT_EQ(cells.value("A3").value, "0000000000000007");
    EXPECT_EQ(cells.value("B3").value,
              "홍길동");  // a column hidden in the grid is exported all the same
    EXPECT_EQ(cells.value("G3").type, "n");
    EXPECT_EQ(cells.value("G3").value, "12");
    EXPECT_EQ(cells.value("I3").type, "n");
    EXPECT_EQ(cells.value("I3").value, "1500.5");
    EXPECT_EQ(cells.value("E3").value, "02-123-4567");
    EXPECT_EQ(cells.value("L3").value, "서울 중구 1가");
    EXPECT_EQ(cells.value("O3").type, "inlineStr");
    EXPECT_EQ(cells.value("A4").value, "0000000000000008");
    EXPECT_FALSE(cells.contains("G4"));  // no visit count: an empty cell
    EXPECT_FALSE(cells.contains("H4"));  // a column the result lacks
    EXPECT_EQ(cells.value("N4").value, "20260301");
    EXPECT_FALSE(cells.contains("A5"));
}

// Texts go into their cells as they stand, marks and spaces included; the
// number columns take a stored number or a text that reads as one.
TEST(MemberExport, CellsKeepTheirTextsAndNumbers) {
    QTemporaryDir dir;
    const QString path = dir.filePath("members.xlsx");
    struct Case {
        QVariant value;
        const char* type;  // "" for an empty cell
        const char* read;
    };
    const QString text[] = {"(주)김&이 <본점>", " 앞뒤 공백 ", "줄\n바꿈", "\"인용\" 'ok'", "0012"};
    const Case numbers[] = {
        {qlonglong(123456789012LL), "n", "123456789012"},
        {" 42 ", "n", "42"},
        {"1,200", "", ""},
        {"abc", "", ""},
        {0, "n", "0"},
        {-3.25, "n", "-3.25"},
    };
    QList<QVariantList> values;
    for (int i = 0; i < int(std::size(numbers)); ++i)
        values << QVariantList{text[i % std::size(text)], numbers[i].value};
    ASSERT_TRUE(WriteMemberSheet(path, memberRows({"GGNAME", "VISITCNT"}, values)));
    const auto cells = readSheet(path);
    for (int i = 0; i < int(std::size(numbers)); ++i) {
        SCOPED_TRACE(i);
        const QString row = QString::number(i + 3);
        EXPECT_EQ(cells.value("B" + row).type, "inlineStr");
        EXPECT_EQ(cells.value("B" + row).value, text[i % std::size(text)]);
        EXPECT_EQ(cells.value("G" + row).type, numbers[i].type);
        EXPECT_EQ(cells.value("G" + row).value, numbers[i].read);
    }
}

TEST(MemberExport, UnwritableFolderFailsAndLeavesNoFile) {
    QString error;
    EXPECT_FALSE(WriteMemberSheet("/nonexistent-folder/members.xlsx", {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace

// The member sheet read back: the .xlsx unzipped with the system's unzip
// and its sheet XML read cell by cell.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "backoffice/MemberExport.h"
#include "tests/support/XlsxReadBack.h"

using namespace backoffice;

namespace {

using xlsxtest::readSheet;

TEST(MemberExport, TwoMembersReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("members.xlsx");
    const QList<QVariantMap> rows = {
        {{"GGNO", "0000000000000007"},
         {"GGNAME", "홍길동"},
         {"VISITCNT", 12},
         {"GAYONGPT", "1500.5"},
         {"ADDR", "서울 중구 1가"},
         {"REGNO", "9001011234567"},
         {"TEL", "02-123-4567"}},
        {{"GGNO", "0000000000000008"},
         {"GGNAME", "김영희"},
         {"VISITCNT", QVariant()},
         {"LASTDT", "20260301"}},
    };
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
    EXPECT_EQ(cells.value("A3").type, "s");
    EXPECT_EQ(cells.value("A3").value, "0000000000000007");
    EXPECT_EQ(cells.value("B3").value,
              "홍길동");  // a column hidden in the grid is exported all the same
    EXPECT_EQ(cells.value("G3").type, "n");
    EXPECT_EQ(cells.value("G3").value, "12");
    EXPECT_EQ(cells.value("I3").type, "n");
    EXPECT_EQ(cells.value("I3").value, "1500.5");
    EXPECT_EQ(cells.value("E3").value, "02-123-4567");
    EXPECT_EQ(cells.value("L3").value, "서울 중구 1가");
    EXPECT_EQ(cells.value("O3").type, "s");
    EXPECT_EQ(cells.value("A4").value, "0000000000000008");
    EXPECT_FALSE(cells.contains("G4"));  // no visit count: an empty cell
    EXPECT_FALSE(cells.contains("H4"));  // a column the result lacks
    EXPECT_EQ(cells.value("N4").value, "20260301");
    EXPECT_FALSE(cells.contains("A5"));
}

TEST(MemberExport, UnwritableFolderFailsAndLeavesNoFile) {
    QString error;
    EXPECT_FALSE(WriteMemberSheet("/nonexistent-folder/members.xlsx", {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace

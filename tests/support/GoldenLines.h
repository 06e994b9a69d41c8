#pragma once
// Golden printer lines: one list line per text line closed by "$", UTF-8
// text turned into CP949, "\xNN" for control bytes; compared line by line
// with a hex dump on mismatch.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "core/QtCp949.h"
#include "core/devices/ReceiptPrinter.h"

namespace goldentest {

// The file `name` of tests/<folder>/golden/.
inline PrintLines loadGolden(const char* folder, const char* name) {
    QFile f(QStringLiteral(QUORIN_SOURCE_DIR "/tests/") + QLatin1String(folder) +
            QStringLiteral("/golden/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    PrintLines out;
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        EXPECT_TRUE(line.endsWith('$')) << line.toStdString();
        line.chop(1);
        QByteArray bytes;
        for (int i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
                bytes += char(line.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                bytes += line[i];
            }
        }
        out << cp949::bytes(bytes);
    }
    return out;
}

inline void expectLines(const PrintLines& got, const PrintLines& want) {
    EXPECT_EQ(got.size(), want.size());
    for (int i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QByteArray g = got.value(i), w = want.value(i);
        EXPECT_EQ(g, w) << "line " << i << "\n got:  " << g.toHex(' ').toStdString()
                        << "\n want: " << w.toHex(' ').toStdString();
    }
}

}  // namespace goldentest

/*
 * Parses a part name into n and m, then computes that part's rectangle. A second number of 0 marks
 * a name that is no part, and both public functions test for it.
 */
#include "core/ScreenPart.h"

#include <QStringList>
#include <algorithm>

namespace {

// n and m of "n/m"; {0, 0} when part names no part.
std::pair<int, int> partNumbers(const QString& part) {
    const QStringList numbers = part.trimmed().split(QLatin1Char('/'));
    if (numbers.size() != 2) return {0, 0};
    bool okN = false, okM = false;
    const int n = numbers[0].toInt(&okN);
    const int m = numbers[1].toInt(&okM);
    if (!okN || !okM || m < 2 || m > 9 || n < 1 || n > m) return {0, 0};
    return {n, m};
}

}  // namespace

bool NamesScreenPart(const QString& part) {
    return partNumbers(part).second > 0;
}

QRect ScreenPart(const QRect& screen, const QString& part) {
    const auto [n, m] = partNumbers(part);
    if (m == 0) return screen;
    const int column = screen.width() / m;
    if (column >= kTerminalScreenSize.width())
        return {screen.x() + (n - 1) * column, screen.y(), column, screen.height()};
    const QSize size(std::min(screen.width(), kTerminalScreenSize.width()),
                     std::min(screen.height(), kTerminalScreenSize.height()));
    // The check in partNumbers keeps m at 2 or more, so m - 1 is never zero. "2/2" on 1920x1080
    // has columns of 960, below 1024, so dx is 896 and dy 312.
    const int dx = (screen.width() - size.width()) * (n - 1) / (m - 1);
    const int dy = (screen.height() - size.height()) * (n - 1) / (m - 1);
    return {screen.topLeft() + QPoint(dx, dy), size};
}

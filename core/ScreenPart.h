#pragma once
// Where a terminal's windows go on its machine's screen. A counter PC gives
// its one terminal the whole screen. Terminals tried side by side on one
// machine each take a part of it, named "n/m" (part n of m): columns of
// equal width where the screen is wide enough for the sale screen m times
// over, otherwise areas of the sale screen's size stepped from the top left
// corner to the bottom right one, so that each terminal shows its own.
#include <QRect>
#include <QSize>
#include <QString>

// The size the terminal's largest screens (launcher, sale screen) need.
inline constexpr QSize kTerminalScreenSize{1024, 768};

// Whether part names a part of a shared screen ("n/m", 1 <= n <= m, m of 2
// to 9); an empty or malformed name, or "1/1", is the whole screen.
bool NamesScreenPart(const QString& part);
// The part of screen that part names; the whole screen when it names none.
QRect ScreenPart(const QRect& screen, const QString& part);

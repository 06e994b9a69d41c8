#pragma once
// Where the program finds the outside libraries it loads by name (the VAN
// client libraries, the pad libraries, the KCP module of the terminal
// download): in the program folder, then in the folder the terminal setting
// "ModulePath" names, nowhere else. Never the folder of the executable nor
// the loader's search path: a build's stand-ins live in a folder of their
// own, so a store can never approve through one by finding it there.
//
// A stand-in exports kStandInMarker. Once one is loaded, or found in those
// folders at start, StandInLoaded() answers true and the card and
// cash-receipt dialogs and every slip say TestModeText().
#include <QString>
#include <QStringList>

inline constexpr char kStandInMarker[] = "QuorinStandIn";

// The program folder and the "ModulePath" folder (relative to the program
// folder when not absolute), each ending in '/'; an empty one is left out.
QStringList OutsideLibraryFolders();
// The first of those folders holding fileName (a plain file name; one with a
// folder in it is refused); empty when none does.
QString FindOutsideLibrary(const QString& fileName);
// dlopen of FindOutsideLibrary(fileName); nullptr when it is missing or does
// not load. Notes a stand-in.
void* OpenOutsideLibrary(const QString& fileName);

// Whether a stand-in was loaded by this process or found at start
// (resetGlobals() forgets it).
bool StandInLoaded();
// Looks through the folders for a library carrying the marker, without
// loading any (a vendor library's start-up code is not run to ask it).
void ProbeStandIns();
// The mark of a test set-up on dialogs and slips.
QString TestModeText();

#pragma once
// Modules beside the program (lib<name>.so in the program's folder) that
// carry what is large and seldom needed, loaded on first use: the second
// monitor's movie player.
#include <QString>

// The module's symbol, or nullptr when the module or the symbol is missing.
// A module once loaded stays loaded.
void* ProgramModuleSymbol(const char* name, const char* symbol);

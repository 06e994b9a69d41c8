#pragma once
// The engine's optional log: "<rule directory><log name>.Log", one line of
// at most 1021 bytes per call ending CR LF, no time stamp. Off until a log
// name is set.

namespace vantri {

inline constexpr int kLogLineMax = 1021;

// A non-empty name switches the log on; an empty or null one changes nothing.
void SetLogName(const char* name);

bool logOn();

// Formats one line (format in UTF-8, converted to CP949; arguments CP949)
// and appends it. The line is dropped when the file cannot be opened.
void LogLine(const char* formatUtf8, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vantri

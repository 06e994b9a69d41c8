#pragma once
// The store database and the logs keep card numbers: they are readable by
// their owner only (0600), or also by the installation's group (0640) where
// an older file already gave it read access; never by other users.
#include <QString>

namespace qplatform {

// Creates `path` empty with 0600 when it does not exist; an existing file
// loses every permission of other users. False when neither could be done.
bool MakePrivateFile(const QString& path);
// The same for a file that may exist (a database's journal): nothing is
// created; true when the file is absent.
bool KeepPrivateIfPresent(const QString& path);
// A folder for files of customers' data (the exports): created 0700 with
// its parents when missing; an existing one and the files in it become the
// owner's only (an older folder 0755 becomes 0700, its exports 0644 become
// 0600). False when any of it could not be done.
bool MakePrivateFolder(const QString& path);

}  // namespace qplatform

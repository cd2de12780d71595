#pragma once

#include <QString>
#include <QStringList>

// Empties a folder, sparing the entries whose path relative to it is listed (a file of that
// name in a sub-folder goes with the sub-folder).
namespace DocumentsCleaner {
// Removes every other file and folder under folder, recursively; errors are skipped. Returns
// the number of top-level entries removed.
int removeAllExcept(const QString& folder, const QStringList& keep);
// The same on a background thread while the calling thread waits for it.
int removeAllExceptOffThread(const QString& folder, const QStringList& keep);
} // namespace DocumentsCleaner

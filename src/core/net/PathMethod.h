#pragma once

#include <QString>

// File helpers of the caches.
namespace PathMethod {
// True when the file's modification time lies more than seconds before now. A missing file is
// not "timed out" by itself; callers check that it exists.
bool isTimeOutWithPath(const QString& path, double seconds);

// The name itself when a file of that name may be written into the documents folder for a
// reply (offline pictures, the avatar copy); a null string when it must be skipped: empty, ".",
// "..", holding "/" or "\", or one of the application's own files.
QString safeFileName(const QString& name);
} // namespace PathMethod

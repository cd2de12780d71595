#include "platform/services/DocumentsCleaner.h"

#include "platform/services/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>

namespace DocumentsCleaner {

int removeAllExcept(const QString& folder, const QStringList& keep) {
    // A link in the folder's place is set aside, not emptied, and the folder starts anew.
    const bool link = QFileInfo(folder).isSymLink();
    if (!Paths::claim(folder) || (link && !Paths::claimFolder(folder)))
        return 0;
    const QDir root(folder);
    if (!root.exists())
        return 0;
    int removed = 0;
    // Everything below a removed top-level folder goes with it; a kept path is only ever a
    // direct entry or lies inside a folder that is kept whole.
    const QFileInfoList entries = root.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString relative = root.relativeFilePath(entry.absoluteFilePath());
        if (keep.contains(relative))
            continue;
        bool ok = false;
        if (entry.isDir() && !entry.isSymLink())
            ok = QDir(entry.absoluteFilePath()).removeRecursively();
        else
            ok = QFile::remove(entry.absoluteFilePath());
        if (ok)
            ++removed;
    }
    return removed;
}

int removeAllExceptOffThread(const QString& folder, const QStringList& keep) {
    QSemaphore done;
    int removed = 0;
    QThreadPool::globalInstance()->start([&] {
        removed = removeAllExcept(folder, keep);
        done.release();
    });
    done.acquire();
    return removed;
}

} // namespace DocumentsCleaner

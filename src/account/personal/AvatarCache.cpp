/*
 * Static helpers for header pictures. copyPath maps a reply's relative address to a file in the
 * documents "badge" folder. keep fetches an address on a background thread and writes it to such a
 * path. fetch does the same fetch, decodes the bytes, and hands the picture back on the main
 * thread only while its context object still exists.
 */
#include "account/personal/AvatarCache.h"

#include "core/net/PathMethod.h"
#include "platform/services/BlockingFetch.h"
#include "platform/services/Dispatch.h"
#include "platform/services/ImageRecoder.h"
#include "platform/services/Paths.h"

#include <QFileInfo>
#include <QPointer>

// For "img/head-42.png" the name is "42.png" and the path ends in "badge/42.png"; with no "-" at
// all, lastIndexOf gives -1, so the whole text is used.
QString AvatarCache::copyPath(const QString& args1) {
    const QString name =
        PathMethod::safeFileName(args1.mid(args1.lastIndexOf(QLatin1Char('-')) + 1));
    // A null name from safeFileName means no path, and keep then writes nothing.
    if (name.isNull())
        return {};
    return Paths::documentsFile(QStringLiteral("badge")) + QLatin1Char('/') + name;
}

void AvatarCache::keep(const QUrl& address, const QString& path) {
    // keep never creates the folder: a null path or a missing folder means no fetch at all.
    if (path.isNull() || !QFileInfo(QFileInfo(path).path()).isDir())
        return;
    Dispatch::background([address, path] {
        const BlockingFetch::Result fetched = BlockingFetch::get(address);
        // A failed fetch writes nothing, so an earlier copy at path stays.
        if (fetched.ok)
            ImageRecoder::write(fetched.data, path, ImageRecoder::formatForName(path));
    });
}

void AvatarCache::fetch(const QUrl& address, QObject* context,
                        std::function<void(const QImage&)> fetched) {
    // The guard is checked only on the main thread; the background fetch runs even if context goes
    // away first.
    const QPointer<QObject> guard(context);
    Dispatch::background([guard, address, fetched = std::move(fetched)] {
        const BlockingFetch::Result got = BlockingFetch::get(address);
        const QImage image = got.ok ? QImage::fromData(got.data) : QImage();
        // If the fetch fails or the bytes do not decode to a picture, the callback is never
        // called.
        if (image.isNull())
            return;
        Dispatch::main([guard, image, fetched] {
            if (guard)
                fetched(image);
        });
    });
}

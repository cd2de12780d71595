#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

// Where the personal centre's header picture comes from besides the web-image loader: the
// member's copy in the "badge" folder, written once it was fetched, and the guest's platform
// picture. Fetches run off the main thread.
class AvatarCache {
public:
    // The copy's path for the reply's relative address ("args1"): the "badge" folder and the
    // text after the last "-"; null when that name may not be written.
    static QString copyPath(const QString& args1);
    // Fetches address and writes it to path, when path's folder exists.
    static void keep(const QUrl& address, const QString& path);
    // Fetches a picture and hands it over on the main thread, unless context is gone by then or
    // nothing came that is a picture.
    static void fetch(const QUrl& address, QObject* context,
                      std::function<void(const QImage&)> fetched);
};

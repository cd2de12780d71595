/*
 * Maps news ids to keys in one settings group, and picture addresses to files in the documents
 * folder.
 */
#include "core/store/OfflineImages.h"

#include "core/net/PathMethod.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"

#include <QSet>

namespace {
const QString kGroup = QStringLiteral("offlineImages/");
} // namespace

namespace OfflineImages {
QString settingsKey(const QString& newsid) {
    // An empty id gives a null key, which keepListsOf skips; "123" gives "offlineImages/123".
    if (newsid.isEmpty())
        return {};
    return kGroup + newsid;
}

void keepListsOf(const QStringList& newsids) {
    QSet<QString> kept;
    for (const QString& id : newsids)
        if (const QString key = settingsKey(id); !key.isNull())
            kept.insert(key);
    UserDefaults& defaults = UserDefaults::standard();
    for (const QString& key : defaults.keys())
        if (key.startsWith(kGroup) && !kept.contains(key))
            defaults.remove(key);
}

QString localPath(const QString& address) {
    // With no "/", lastIndexOf returns -1 and the whole address is the name: "a/b/c.jpg" gives
    // "c.jpg", and "c.jpg" stays "c.jpg".
    const QString name =
        PathMethod::safeFileName(address.mid(address.lastIndexOf(QLatin1Char('/')) + 1));
    if (name.isNull())
        return {};
    return Paths::documentsFile(name);
}
} // namespace OfflineImages

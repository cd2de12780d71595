#include "core/store/OfflineImages.h"

#include "core/net/PathMethod.h"
#include "platform/services/Paths.h"

namespace OfflineImages {
QString settingsKey(const QString& newsid) {
    if (newsid.isEmpty())
        return {};
    return QStringLiteral("offlineImages/") + newsid;
}

QString localPath(const QString& address) {
    const QString name =
        PathMethod::safeFileName(address.mid(address.lastIndexOf(QLatin1Char('/')) + 1));
    if (name.isNull())
        return {};
    return Paths::documentsFile(name);
}
} // namespace OfflineImages

#pragma once

#include <QString>

// Where the offline download leaves a news item's pictures, and where the detail page finds
// them.
namespace OfflineImages {
// The settings key of the item's picture address list. The ids come from replies, so the lists
// live in a group of their own and no id can name another setting.
QString settingsKey(const QString& newsid);
// Removes the picture lists of every news id but these.
void keepListsOf(const QStringList& newsids);
// The documents-folder file of a picture address: named by the text after its last "/".
// A null string when that name may not be written there.
QString localPath(const QString& address);
} // namespace OfflineImages

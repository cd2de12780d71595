/*
 * Keeps received push message texts in a property-list file, one {"msg": text} record each. Every
 * operation rereads the file through readThePlist and writes the whole list back with
 * PropertyList::write, so no list is held between calls. initDataThePlist must create the file
 * first, because addOneMessage refuses to add when the file does not exist.
 */
#include "core/store/DataMessageManager.h"

#include "core/store/StoreValue.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/PropertyList.h"

#include <QFile>
#include <QVariantMap>

namespace {
QVariantMap record(const QString& text) {
    return {{QStringLiteral("msg"), text}};
}
} // namespace

DataMessageManager& DataMessageManager::sharedInstance() {
    static DataMessageManager manager;
    return manager;
}

QString DataMessageManager::filePath() {
    return Paths::documentsFile(QStringLiteral("Themessage.plist"));
}

QString DataMessageManager::messageText(const QVariant& alert) {
    // Maps and hashes give their "body"; any other value goes to StoreValue::text as it stands.
    if (alert.typeId() == QMetaType::QVariantMap || alert.typeId() == QMetaType::QVariantHash)
        return StoreValue::text(alert.toMap().value(QStringLiteral("body")));
    return StoreValue::text(alert);
}

bool DataMessageManager::initDataThePlist(const QVariant& alert) {
    const QString path = filePath();
    if (QFile::exists(path)) {
        qCDebug(lcDiag).noquote() << QStringLiteral("文件已存在");
        // The existing records are only logged, masked; this alert is not added to them.
        qCDebug(lcDiag) << Log::masked(readThePlist().value_or(QVariantList()));
        return false;
    }
    const QString text = messageText(alert);
    if (text.isNull())
        return false;
    return PropertyList::write(path, QVariantList{record(text)});
}

bool DataMessageManager::addOneMessage(const QVariant& alert) {
    const QString text = messageText(alert);
    if (text.isNull())
        return false;
    const QString path = filePath();
    if (!QFile::exists(path))
        return false;
    std::optional<QVariantList> records = readThePlist();
    if (!records) {
        // An unreadable file is moved aside first; if that fails nothing is written, so the old
        // file is never overwritten.
        if (!setAside())
            return false;
        records = QVariantList();
    }
    records->append(record(text));
    return PropertyList::write(path, *records);
}

bool DataMessageManager::deleteOneMessageforIndexes(qsizetype index) {
    std::optional<QVariantList> records = readThePlist();
    // A missing or unreadable store fails as well, with nothing written.
    if (!records || index < 0 || index >= records->size())
        return false;
    records->removeAt(index);
    return PropertyList::write(filePath(), *records);
}

std::optional<QVariantList> DataMessageManager::readThePlist() const {
    const QString path = filePath();
    if (!QFile::exists(path))
        return std::nullopt;
    QString error;
    const QVariant root = PropertyList::read(path, &error);
    // A file that parses but whose root is not an array counts as unreadable too.
    if (root.typeId() != QMetaType::QVariantList) {
        qCWarning(lcDiag).noquote()
            << "push message store unreadable:"
            << (error.isEmpty() ? QStringLiteral("root is not a list") : error);
        return std::nullopt;
    }
    return root.toList();
}

bool DataMessageManager::setAside() {
    return Paths::setAside(filePath(), QStringLiteral("push message store"));
}

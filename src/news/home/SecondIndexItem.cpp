#include "news/home/SecondIndexItem.h"

#include "core/net/Reply.h"
#include "platform/services/Log.h"

void SecondIndexItem::setValuesForKeysWithDictionary(const QVariantMap& dictionary) {
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        const QString& key = it.key();
        QString* field = key == QLatin1String("aid")     ? &aid
                         : key == QLatin1String("aName") ? &aName
                         : key == QLatin1String("bid")   ? &bid
                         : key == QLatin1String("bName") ? &bName
                                                         : nullptr;
        if (field)
            *field = Reply::text(it.value());
        else
            qCDebug(lcDiag).noquote() << QStringLiteral("%1没找到").arg(key);
    }
}

#include "platform/services/Log.h"

#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcDiag, "lanfeng.diag", QtWarningMsg)

namespace Log {
bool isSecretField(const QString& name) {
    // The ID-card characters travel as "password"; the gesture passcode is "handPwd".
    static const QRegularExpression secret(
        QStringLiteral("token|passw|passcode|pwd|secret|idcard|id_card"),
        QRegularExpression::CaseInsensitiveOption);
    return secret.match(name).hasMatch();
}

// A map or hash with every secret field's value hidden, the rest masked in turn.
template <typename Fields> QVariant maskedFields(Fields out) {
    for (auto it = out.begin(); it != out.end(); ++it)
        it.value() = isSecretField(it.key()) ? QVariant(QStringLiteral("***")) : masked(it.value());
    return out;
}

QVariant masked(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return maskedFields(value.toMap());
    case QMetaType::QVariantHash:
        return maskedFields(value.toHash());
    case QMetaType::QVariantList: {
        QVariantList out = value.toList();
        for (QVariant& item : out)
            item = masked(item);
        return out;
    }
    default:
        return value;
    }
}
} // namespace Log

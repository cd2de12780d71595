#include "platform/services/Log.h"

#include "platform/services/Config.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>

Q_LOGGING_CATEGORY(lcDiag, "lanfeng.diag", QtWarningMsg)

namespace Log {
bool isSecretField(const QString& name) {
    // The ID-card characters travel as "password"; the gesture passcode is "handPwd".
    static const QRegularExpression secret(
        QStringLiteral("token|passw|passcode|pwd|secret|idcard|id_card"),
        QRegularExpression::CaseInsensitiveOption);
    // Names that say nothing of a secret, such as the weather service's key "ak", are listed in
    // the configuration.
    return secret.match(name).hasMatch() || Config::instance()
                                                .value(QStringLiteral("log/secretFields"))
                                                .toStringList()
                                                .contains(name, Qt::CaseInsensitive);
}

QString maskedText(const QString& text) {
    QStringList secrets = Config::instance().secretValues();
    // The longest first, so that a secret holding another is masked whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString out = text;
    for (const QString& secret : secrets)
        out.replace(secret, QStringLiteral("***"));
    return out;
}

QString maskedAddress(const QString& address) {
    const qsizetype query = address.indexOf(QLatin1Char('?'));
    if (query < 0)
        return maskedText(address);
    qsizetype end = address.indexOf(QLatin1Char('#'), query);
    if (end < 0)
        end = address.size();
    QStringList items = address.mid(query + 1, end - query - 1).split(QLatin1Char('&'));
    for (QString& item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(item.left(eq).replace('+', ' ').toUtf8());
        if (eq >= 0 && isSecretField(name))
            item = item.left(eq + 1) + QStringLiteral("***");
    }
    return maskedText(address.left(query + 1) + items.join(QLatin1Char('&')) + address.mid(end));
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
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                       text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
                   ? QVariant(maskedAddress(text))
                   : QVariant(maskedText(text));
    }
    default:
        return value;
    }
}
} // namespace Log

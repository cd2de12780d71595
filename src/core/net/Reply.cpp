/*
 * Reads statuses and values out of a JSON reply held as a QVariant. The private helpers make a
 * whole number from an integer, an integral double or integer text, and look up a key only inside
 * an object. status(), outcome() and the typed readers are all built on these helpers. A wrong
 * type or a missing key therefore gives nullopt, Unreadable, an empty value or 0 instead of an
 * error.
 */
#include "core/net/Reply.h"

#include <QLocale>
#include <cmath>

namespace {
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<qint64> wholeNumber(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // JSON numbers arrive as doubles: 3.0 gives 3, while 2.5, NaN or anything beyond 2^53
        // gives nullopt, because past 2^53 a double no longer holds every integer exactly.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
            return std::nullopt;
        return qint64(d);
    }
    if (isNumber(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // The text is trimmed first, so " 12 " reads as 12; "12abc" and "1.5" fail and give
        // nullopt.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

QVariant member(const QVariant& object, const QString& key) {
    if (object.typeId() != QMetaType::QVariantMap)
        return {};
    return object.toMap().value(key);
}
} // namespace

namespace Reply {
std::optional<int> status(const QVariant& reply, const QString& key) {
    if (reply.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = reply.toMap();
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return std::nullopt;
    const auto n = wholeNumber(*it);
    // A number outside the int range counts as no status at all, so outcome() reports Unreadable
    // instead of a truncated code.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

Outcome outcome(const QVariant& reply, const QString& key) {
    const auto s = status(reply, key);
    if (!s)
        return Outcome::Unreadable;
    // Any status other than 0 is a refusal, negative ones included: "-1" gives Refused.
    return *s == 0 ? Outcome::Accepted : Outcome::Refused;
}

bool refusedWith(const QVariant& reply, int code) {
    // A code of 0 never matches, so an accepted reply never counts as a refusal; an unreadable
    // reply gives nullopt, which compares unequal to every code.
    return code != 0 && status(reply) == code;
}

bool isSuccess(const QVariant& reply, const QString& key) {
    return outcome(reply, key) == Outcome::Accepted;
}

QString message(const QVariant& reply) {
    return text(reply, QStringLiteral("msg"));
}

QString text(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        // Empty text stays apart from unset.
        const QString s = value.toString();
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    if (value.typeId() == QMetaType::QByteArray) {
        const QString s = QString::fromUtf8(value.toByteArray());
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isNumber(value)) {
        if (const auto n = wholeNumber(value))
            return QString::number(*n);
        if (value.typeId() == QMetaType::ULongLong)
            return QString::number(value.toULongLong());
        // Reached for a fractional or very large double, written in its shortest form: 1.5 gives
        // "1.5" and 1e20 gives "1e+20".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

QString text(const QVariant& object, const QString& key) {
    return text(member(object, key));
}

QVariantMap object(const QVariant& object, const QString& key) {
    const QVariant v = member(object, key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QVariantList array(const QVariant& object, const QString& key) {
    const QVariant v = member(object, key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

int integer(const QVariant& object, const QString& key) {
    const auto n = wholeNumber(member(object, key));
    // A value outside the int range reads as 0, the same as a missing key; for example 3000000000
    // gives 0.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return 0;
    return int(*n);
}
} // namespace Reply

#include "core/store/StoreValue.h"

#include <QLocale>
#include <cmath>

namespace StoreValue {
QString text(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString s = value.toString();
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    case QMetaType::QByteArray: {
        const QString s = QString::fromUtf8(value.toByteArray());
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // JSON gives every number as a double: whole ones print without a fraction.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return {};
    }
}
} // namespace StoreValue

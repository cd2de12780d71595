/*
 * Drives every NewsModel operation from one table built from NEWSMODEL_FIELDS. The table pairs
 * each field name with a pointer to its QString member, so archiving, key filling, lookup and
 * comparison all walk the same list in archive order. Name lookup uses a hash built once from that
 * table.
 */
#include "core/store/NewsModel.h"

#include "core/store/StoreValue.h"
#include "platform/services/KeyedArchive.h"

#include <QHash>

const QList<NewsModel::Field>& NewsModel::fields() {
#define NEWSMODEL_ENTRY(name, setter) Field{QStringLiteral(#name), &NewsModel::m_##name},
    static const QList<Field> table{NEWSMODEL_FIELDS(NEWSMODEL_ENTRY)};
#undef NEWSMODEL_ENTRY
    return table;
}

const QStringList& NewsModel::fieldNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const Field& f : fields())
            out << f.name;
        return out;
    }();
    return names;
}

QString* NewsModel::field(const QString& key) {
    static const QHash<QString, QString NewsModel::*> byName = [] {
        QHash<QString, QString NewsModel::*> out;
        for (const Field& f : fields())
            out.insert(f.name, f.member);
        return out;
    }();
    const auto it = byName.constFind(key);
    // The pointer-to-member is applied to this object, so the returned pointer writes straight
    // into its field.
    return it == byName.constEnd() ? nullptr : &(this->*(it.value()));
}

NewsModel::NewsModel(const KeyedCoder& coder) {
    for (const Field& f : fields())
        this->*(f.member) = StoreValue::text(coder.decodeObject(f.name));
}

void NewsModel::setValuesForKeysWithDictionary(const QVariantMap& dictionary) {
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
        setValue(it.value(), it.key());
}

void NewsModel::setValue(const QVariant& value, const QString& key) {
    QString* target = field(key);
    // No field is named "id", so a reply's "id" always lands in newsid; "newsid" itself also maps
    // there.
    if (!target && key == QLatin1String("id"))
        target = &m_newsid;
    if (target)
        *target = StoreValue::text(value);
}

QString NewsModel::value(const QString& key) const {
    // The const_cast only reuses the lookup; the field is read, never written.
    const QString* source = const_cast<NewsModel*>(this)->field(key);
    return source ? *source : QString();
}

void NewsModel::encodeWithCoder(KeyedCoder& coder) const {
    for (const Field& f : fields()) {
        const QString& v = this->*(f.member);
        if (!v.isNull())
            coder.encodeObject(v, f.name);
    }
}

bool NewsModel::operator==(const NewsModel& other) const {
    for (const Field& f : fields()) {
        const QString& a = this->*(f.member);
        const QString& b = other.*(f.member);
        // QString compares a null string equal to an empty one, so null-ness is checked
        // separately.
        if (a.isNull() != b.isNull() || a != b)
            return false;
    }
    return true;
}

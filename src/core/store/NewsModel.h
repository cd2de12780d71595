#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class KeyedCoder;

// field, setter; in the order of the archive form.
#define NEWSMODEL_FIELDS(X)                                                                        \
    X(aName, setAName)                                                                             \
    X(aid, setAid)                                                                                 \
    X(appreciation, setAppreciation)                                                               \
    X(args1, setArgs1)                                                                             \
    X(args2, setArgs2)                                                                             \
    X(args3, setArgs3)                                                                             \
    X(args4, setArgs4)                                                                             \
    X(args5, setArgs5)                                                                             \
    X(author, setAuthor)                                                                           \
    X(bName, setBName)                                                                             \
    X(bid, setBid)                                                                                 \
    X(clickOnThe, setClickOnThe)                                                                   \
    X(collection, setCollection)                                                                   \
    X(comment, setComment)                                                                         \
    X(drafts, setDrafts)                                                                           \
    X(newsid, setNewsid)                                                                           \
    X(jurisdiction, setJurisdiction)                                                               \
    X(pager, setPager)                                                                             \
    X(platform, setPlatform)                                                                       \
    X(releaseTime, setReleaseTime)                                                                 \
    X(theNewsContent, setTheNewsContent)                                                           \
    X(title, setTitle)                                                                             \
    X(toShare, setToShare)                                                                         \
    X(updateTime, setUpdateTime)                                                                   \
    X(url, setUrl)                                                                                 \
    X(pageTotal, setPageTotal)                                                                     \
    X(pageNum, setPageNum)

// One news item of a list reply: text fields, each unset (a null QString) until filled.
// A plain value: copies are independent records.
class NewsModel {
public:
    NewsModel() = default;
    // Reads the archive form; a missing key leaves its field unset.
    explicit NewsModel(const KeyedCoder& coder);

    // Every field by its name, in archive order.
    static const QStringList& fieldNames();

    // Fills the fields from a reply item by key. "id" fills newsid; keys without a field are
    // ignored. Numbers become their text; null, lists and maps unset the field.
    void setValuesForKeysWithDictionary(const QVariantMap& dictionary);
    void setValue(const QVariant& value, const QString& key);
    QString value(const QString& key) const; // null for a key without a field

    // Writes each set field under its name; unset fields write nothing, empty text stays "".
    void encodeWithCoder(KeyedCoder& coder) const;

#define NEWSMODEL_ACCESSORS(field, setter)                                                         \
    const QString& field() const {                                                                 \
        return m_##field;                                                                          \
    }                                                                                              \
    void setter(const QString& value) {                                                            \
        m_##field = value;                                                                         \
    }
    NEWSMODEL_FIELDS(NEWSMODEL_ACCESSORS)
#undef NEWSMODEL_ACCESSORS

    // Equal when every field holds the same text, an unset field differing from an empty one.
    bool operator==(const NewsModel& other) const;

private:
    struct Field {
        QString name;
        QString NewsModel::*member;
    };
    static const QList<Field>& fields();
    QString* field(const QString& key);

#define NEWSMODEL_MEMBER(field, setter) QString m_##field;
    NEWSMODEL_FIELDS(NEWSMODEL_MEMBER)
#undef NEWSMODEL_MEMBER
};

Q_DECLARE_METATYPE(NewsModel)

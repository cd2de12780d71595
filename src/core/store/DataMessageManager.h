#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

// The stored push messages: the documents file "Themessage.plist", an XML property list whose
// root is an array of {"msg": text}, oldest first. Holds nothing itself: every call reads or
// writes the file whole (atomically). Main thread.
class DataMessageManager {
public:
    static DataMessageManager& sharedInstance();

    static QString filePath();
    // The text an alert is stored as: text as it stands, a number as its text, a dictionary's
    // "body". Null when the alert gives no text (nothing is stored then).
    static QString messageText(const QVariant& alert);

    // Creates the store holding this one message when the file does not exist yet.
    bool initDataThePlist(const QVariant& alert);
    // Appends one message to the store. A store file that cannot be read as a list of messages
    // is kept aside as "Themessage.plist.damaged" (or "...damaged-N") and a new store starts
    // with this message, so that neither the old file nor new messages are lost.
    bool addOneMessage(const QVariant& alert);
    // Removes the record at index; an index past the end changes nothing.
    bool deleteOneMessageforIndexes(qsizetype index);
    // The records, or nothing when there is no readable store.
    std::optional<QVariantList> readThePlist() const;

private:
    DataMessageManager() = default;
    static bool setAside();
};

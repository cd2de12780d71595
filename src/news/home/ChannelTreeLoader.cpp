#include "news/home/ChannelTreeLoader.h"

#include "core/net/Reply.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/WaitVC.h"
#include "platform/services/Log.h"
#include "platform/services/UserDefaults.h"

#include <optional>

namespace {
// A dictionary of a reply's "data" list; anything else is not one.
bool isDictionary(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantMap;
}

// A reply's "data" as a list; nullopt when it is anything else (missing, a text, an object).
std::optional<QVariantList> dataList(const QVariant& reply) {
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return data.toList();
}

// A first-level channel the chain can ask about: one with an id.
bool isFirstLevelChannel(const QVariant& entry) {
    return isDictionary(entry) && !Reply::text(entry, QStringLiteral("aid")).isEmpty();
}

// A second-level channel the bar can show and ask for: one with an id and a name.
bool isSecondLevelChannel(const QVariant& entry) {
    return isDictionary(entry) && !Reply::text(entry, QStringLiteral("bid")).isEmpty() &&
           !Reply::text(entry, QStringLiteral("bName")).isEmpty();
}
} // namespace

ChannelTreeLoader::ChannelTreeLoader(int maxChannels, Post post, Ready ready, Failed failed)
    : m_maxChannels(maxChannels), m_post(std::move(post)), m_ready(std::move(ready)),
      m_failed(std::move(failed)) {}

void ChannelTreeLoader::reset(const SecondIndexItem& recommended) {
    m_totalArray.clear();
    m_firstAndSecondArray.clear();
    m_firstIndexArray.clear();
    m_myUserArray.clear();
    m_runLoop = 0;
    m_secondeIndexArray = {recommended};
}

void ChannelTreeLoader::getFirstIndexData() {
    m_busy = true;
    m_post(
        QStringLiteral("newsClassification/newsOne_app.do"), {}, {.hashValue = 1, .showHUD = true},
        [this](const QVariant& reply) { firstIndexReply(reply); }, [this] { fail(); });
}

void ChannelTreeLoader::fail() {
    m_busy = false;
    m_totalArray.clear();
    m_firstAndSecondArray.clear();
    m_firstIndexArray.clear();
    m_myUserArray.clear();
    m_runLoop = 0;
    if (m_failed)
        m_failed();
}

void ChannelTreeLoader::firstIndexReply(const QVariant& reply) {
    m_busy = false;
    if (Reply::outcome(reply) != Reply::Outcome::Accepted) {
        // The message after what the failure builds, whose requests would close it at once.
        fail();
        ReplyToast::show(reply, {});
        return;
    }
    for (const QVariant& entry : dataList(reply).value_or(QVariantList())) {
        // The drawer's four fixed sections follow the first-level ones in its fixed tables.
        if (m_firstIndexArray.size() >= m_maxChannels - 4)
            break;
        if (isFirstLevelChannel(entry))
            m_firstIndexArray.append(entry);
    }
    if (m_firstIndexArray.isEmpty()) {
        // An accepted reply without one usable channel is no tree: as a failed request, so
        // that the stored channels stay and a later pull-down asks again.
        qCDebug(lcDiag) << "channel tree: no first-level channel in the reply";
        fail();
        return;
    }
    getSecondIndexDataWithArr(m_firstIndexArray);
}

void ChannelTreeLoader::getSecondIndexDataWithArr(const QVariantList& firstIndex) {
    if (!QXBaseViewController::getNetStatus()) {
        qCDebug(lcDiag).noquote() << QStringLiteral("没有网络");
        return;
    }
    if (m_runLoop < 0 || m_runLoop >= firstIndex.size())
        return;
    const QVariant entry = firstIndex.at(m_runLoop);
    const QVariantMap params{
        {QStringLiteral("aid"), Reply::text(entry, QStringLiteral("aid"))},
        {QStringLiteral("aName"), Reply::text(entry, QStringLiteral("aName"))}};
    m_busy = true;
    m_post(
        QStringLiteral("newsClassification/newsTwo_app.do"), params,
        {.hashValue = 2, .showHUD = true},
        [this, firstIndex](const QVariant& reply) { secondIndexReply(reply, firstIndex); },
        [this] { fail(); });
}

void ChannelTreeLoader::secondIndexReply(const QVariant& reply, const QVariantList& firstIndex) {
    m_busy = false;
    if (Reply::outcome(reply) != Reply::Outcome::Accepted) {
        // The message after what the failure builds, whose requests would close it at once.
        fail();
        ReplyToast::show(reply, {});
        return;
    }
    const std::optional<QVariantList> entries = dataList(reply);
    if (!entries) {
        // No list at all: the tree cannot be complete; the stored channels stay.
        qCDebug(lcDiag) << "channel tree: no second-level list in the reply";
        fail();
        return;
    }
    for (const QVariant& entry : *entries) {
        if (!isSecondLevelChannel(entry) || m_secondeIndexArray.size() >= m_maxChannels)
            continue;
        SecondIndexItem item;
        item.setValuesForKeysWithDictionary(entry.toMap());
        m_myUserArray.append(entry);
        m_titilArray.append(item.bName);
        m_secondeIndexArray.append(item);
        m_firstAndSecondArray.append(item);
    }
    qCDebug(lcDiag) << m_titilArray;
    m_totalArray.append(m_firstAndSecondArray);
    m_firstAndSecondArray.clear();
    ++m_runLoop;
    if (m_runLoop >= firstIndex.size()) {
        if (m_myUserArray.isEmpty()) {
            // Not one usable channel in the whole tree: it replaces nothing stored.
            qCDebug(lcDiag) << "channel tree: no usable second-level channel";
            fail();
            return;
        }
        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(Keys::AllSecond, m_titilArray);
        defaults.synchronize();
        defaults.set(Keys::MyUser, m_myUserArray);
        defaults.synchronize();
        m_ready(m_secondeIndexArray);
    } else {
        getSecondIndexDataWithArr(firstIndex);
    }
}

void ChannelTreeLoader::adopt(const ChannelTreeLoader& other) {
    m_firstIndexArray = other.m_firstIndexArray;
    m_secondeIndexArray = other.m_secondeIndexArray;
    m_totalArray = other.m_totalArray;
    m_titilArray = other.m_titilArray;
    m_myUserArray = other.m_myUserArray;
    m_firstAndSecondArray.clear();
    m_runLoop = other.m_runLoop;
}

void ChannelTreeLoader::retry(const SecondIndexItem& recommended, std::function<void()> adopted) {
    if (m_next && m_next->busy())
        return;
    m_next = std::make_unique<ChannelTreeLoader>(
        m_maxChannels, m_post, [this, adopted = std::move(adopted)](const QList<SecondIndexItem>&) {
            adopt(*m_next);
            adopted();
        });
    m_next->reset(recommended);
    m_next->titles() = {recommended.bName};
    m_next->getFirstIndexData();
}

void ChannelTreeLoader::restoreStored(const QString& recommendedName) {
    m_secondeIndexArray.clear();
    SecondIndexItem offline;
    offline.aid = offline.aName = offline.bid = QStringLiteral("");
    offline.bName = recommendedName;
    m_secondeIndexArray.append(offline);
    for (const QVariant& entry : UserDefaults::standard().list(Keys::MyUser)) {
        if (m_secondeIndexArray.size() >= m_maxChannels)
            break;
        SecondIndexItem item;
        item.bid = Reply::text(entry, QStringLiteral("bid"));
        item.bName = Reply::text(entry, QStringLiteral("bName"));
        item.aid = Reply::text(entry, QStringLiteral("aid"));
        item.aName = Reply::text(entry, QStringLiteral("aName"));
        m_secondeIndexArray.append(item);
    }
}

/*
 * Opens the news detail from a view controller in one of three ways. A carousel opening pushes at
 * once and counts nothing; pushAfterCount waits for the click count and pushes with its counts;
 * any other opening pushes at once and passes the counts to the detail when they arrive.
 * countClick sends the count request and turns its reply into optional Counts. A static list of
 * openers that are waiting refuses further opens from them until their count is answered, fails,
 * or they are destroyed.
 */
#include "news/detail/DetailOpener.h"

#include "core/net/FormFields.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/NewsModel.h"
#include "news/detail/WebLoadViewController.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Log.h"

#include <QPointer>
#include <optional>

namespace {

// The comment and click counts as text, read from the reply's "data" object.
struct Counts {
    QString comment;
    QString clicks;
};

// Openers waiting for a count before they push: a second tap meanwhile opens nothing more.
QList<QPointer<ViewController>>& counting() {
    // QPointers turn null when their opener is destroyed, and open prunes those entries before
    // each check.
    static QList<QPointer<ViewController>> openers;
    return openers;
}

// Has the server count a click on newsid. answered hears the counts of a successful reply, or
// nothing of a refused or unreadable one; a reply that never comes, or comes after from is
// gone, calls nothing. lost hears a transport failure.
void countClick(ViewController* from, const QString& newsid,
                std::function<void(const std::optional<Counts>&)> answered,
                std::function<void()> lost = {}) {
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("newsClassification/newClickNum_app.do")),
        fieldsUntilAbsent({{"id", newsid}}),
        QXNetworkItem::Options{.delegate = from, .hashValue = 1},
        [answered = std::move(answered)](const QVariant& reply) {
            // The reply is logged only in masked form.
            qCDebug(lcDiag).noquote()
                << QStringLiteral("NEWSCLICKNUM returnData :") << Log::masked(reply);
            // Any outcome other than Accepted reaches answered as nullopt.
            if (Reply::outcome(reply) != Reply::Outcome::Accepted) {
                answered(std::nullopt);
                return;
            }
            const QVariantMap data = Reply::object(reply, QStringLiteral("data"));
            // The click count is read from the "clickOnThe" field.
            answered(Counts{Reply::text(data, QStringLiteral("comment")),
                            Reply::text(data, QStringLiteral("clickOnThe"))});
        },
        [lost = std::move(lost)](const QXNetworkError&) {
            // lost defaults to an empty function, so it is checked before the call.
            if (lost)
                lost();
        });
    QXNetworkItem::setLastRequest(item);
    item->start();
}

WebLoadViewController* makeDetail(const NewsModel& model, const DetailOpener::Options& options) {
    auto* detail = new WebLoadViewController;
    detail->setIsFromCyc(options.fromCarousel);
    detail->setModel(model);
    // The comment-count callback is passed only when the caller gave one.
    if (options.commentCount)
        detail->setDiscussBlock(options.commentCount);
    return detail;
}

} // namespace

namespace DetailOpener {

bool open(ViewController* from, const NewsModel& model, Options options) {
    // A null opener, or one on no navigation stack, opens nothing.
    NavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav)
        return false;
    // A second tap while the first detail slides in, or while its count is on its way.
    counting().removeAll(nullptr);
    // An opener that is covered by a pushed screen, or is still waiting for a count, refuses the
    // open.
    if (from->isCovered() || counting().contains(from))
        return false;
    if (options.fromCarousel) {
        // The carousel's detail is pushed without a click count.
        nav->pushViewController(makeDetail(model, options), true);
        return true;
    }
    if (options.pushAfterCount) {
        const QPointer<ViewController> opener(from);
        // The entry is removed when the count is answered or when transport fails; if no reply
        // ever comes, it stays until the opener is destroyed.
        counting().append(opener);
        countClick(
            from, model.newsid(),
            [opener, model, options](const std::optional<Counts>& counts) {
                counting().removeAll(opener);
                // A refused or unreadable reply still pushes the detail, with the model's own
                // counts; only a transport failure pushes nothing.
                NewsModel shown = model;
                if (counts) {
                    shown.setClickOnThe(counts->clicks);
                    shown.setComment(counts->comment);
                    if (options.counted)
                        options.counted(counts->comment, counts->clicks);
                }
                // If the opener was destroyed or left its stack while waiting, nothing is pushed.
                if (NavigationController* nav = opener ? opener->navigationController() : nullptr)
                    nav->pushViewController(makeDetail(shown, options), true);
            },
            [opener] { counting().removeAll(opener); });
        return true;
    }
    // The default path pushes first and counts afterwards, moving counted into the reply handler.
    WebLoadViewController* detail = makeDetail(model, options);
    nav->pushViewController(detail, true);
    const QPointer<WebLoadViewController> shown(detail);
    countClick(from, model.newsid(),
               [shown, counted = std::move(options.counted)](const std::optional<Counts>& counts) {
                   if (!counts)
                       return;
                   if (counted)
                       counted(counts->comment, counts->clicks);
                   // The detail may have been popped before the reply came; the opener still
                   // receives the counts.
                   if (shown)
                       shown->numberPlus(counts->comment, counts->clicks);
               });
    return true;
}

} // namespace DetailOpener

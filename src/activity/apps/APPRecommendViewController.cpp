/*
 * Loads the recommended applications and lays them out as cards in a scroll area. The list request
 * starts in viewDidLoad. Its reply goes to listReplied, which checks the outcome, builds one
 * APPModel per entry of the data array, sizes the scroll area with contentHeightForCount and calls
 * initView to build the cards. Each card's two buttons carry the tags 100 plus index and 200 plus
 * index, from which the click handlers find the model again.
 */
#include "activity/apps/APPRecommendViewController.h"

#include "activity/apps/APPDetailViewController.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/UIFactory.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Tags.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>

namespace {
const QString kListAction = QStringLiteral("appManager/list_app.do");
// A reply that cannot be read has no message of its own.
const QString kUnreadable = QStringLiteral("请求失败!");
constexpr quint64 kListHash = 1;
} // namespace

APPRecommendViewController::APPRecommendViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

double APPRecommendViewController::contentHeightForCount(qsizetype count) {
    // Two cards share a row, so the row count is count / 2 rounded up. For example, 5 apps give 2
    // + 1 = 3 rows and 3 * 180 + 20 = 560 points, while zero apps give only the 20-point margin.
    return double(count / 2 + count % 2) * 180 + 20;
}

void APPRecommendViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("APP推荐"));
    createBackButton();
    // Any earlier list is dropped so the reply's entries are not appended to old models.
    m_modelArray.clear();
    // The callbacks hold a guarded pointer, so a reply that arrives after the screen is destroyed
    // does nothing.
    QPointer<APPRecommendViewController> self(this);
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(kListAction), QVariantMap(),
        QXNetworkItem::Options{.delegate = this,
                               .hashValue = kListHash,
                               .showHUD = true,
                               .writeCache = false,
                               .readCache = false},
        [self](const QVariant& reply) {
            if (self)
                self->listReplied(reply);
        },
        [self](const QXNetworkError& error) {
            if (self)
                WaitVC::showWaitViewWithMessage(error.localizedDescription);
        });
    QXNetworkItem::setLastRequest(item);
    item->start();
}

void APPRecommendViewController::listReplied(const QVariant& reply) {
    qCDebug(lcDiag) << "APP returnData :" << Log::masked(reply);
    // Stops unless the reply is accepted; the options choose what the toast shows for an
    // unreadable or a refused reply.
    if (!ReplyToast::accepted(
            reply, {.unreadable = kUnreadable, .refused = ReplyToast::Refusal::MessageEvenEmpty}))
        return;
    // The list is asked for once; a second content area is never made.
    if (bgScroll())
        return;
    // Each entry becomes a model. An entry that is not a map converts to an empty map, which gives
    // a model whose fields are all empty.
    for (const QVariant& entry : Reply::array(reply, QStringLiteral("data")))
        m_modelArray.append(APPModel(entry.toMap()));
    const double height = contentHeightForCount(m_modelArray.size());
    qCDebug(lcDiag) << "height =" << height;
    createBgScrollViewWithHeight(height);
    initView();
}

void APPRecommendViewController::initView() {
    ScrollView* scroll = bgScroll();
    if (!scroll)
        return;
    // The first model's id stands for the whole list: an empty list, or a first entry without an
    // id, shows the no-data notice and builds no cards.
    if (m_modelArray.isEmpty() || m_modelArray.first().id.isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("无推荐数据"));
        return;
    }
    const QPixmap placeholder = Bundle::image(QStringLiteral("l-33"));
    for (int i = 0; i < m_modelArray.size(); ++i) {
        const APPModel& model = m_modelArray.at(i);
        // The column is i % 2 and the row is i / 2. The card at index 3 sits at x = 153 + 13 =
        // 166, y = 180 + 20 = 200, in a 140 by 160 frame.
        ImageView* card = UIFactory::createImageViewWithFrame(
            QRectF((i % 2) * 153 + 13, (i / 2) * 180 + 20, 140, 160),
            QStringLiteral("圆角矩形-APP"));
        card->setObjectName(QStringLiteral("appCard%1").arg(i));
        card->setParent(scroll->contentView());

        ImageView* icon = UIFactory::createImageViewWithFrame(QRectF(25, 5, 90, 90), QString());
        icon->setObjectName(QStringLiteral("appIcon"));
        icon->setParent(card);
        // Without a picture path the placeholder stays.
        const QUrl photo =
            model.photo.isEmpty() ? QUrl() : QUrl(ServerAddress::resourceUrl(model.photo));
        WebImageLoader::sharedInstance().setImage(icon, photo, placeholder);

        QLabel* name = UIFactory::createLabelWithFrame(QRectF(0, 100, 140, 20), model.name,
                                                       Qt::black, Fonts::system(16), 1);
        name->setObjectName(QStringLiteral("appName"));
        name->setParent(card);

        Button* details = UIFactory::createButtonWithFrame(QRectF(5, 125, 60, 25), QString(),
                                                           QStringLiteral("详情"), this, nullptr);
        details->setObjectName(QStringLiteral("detailBtn%1").arg(i));
        // The tag carries the index; detailBtnClick subtracts kDetailTag to get it back.
        Tags::setTag(details, kDetailTag + i);
        details->setParent(card);
        // The lambda captures the button so the handler can read its tag, and the connection ends
        // with this screen.
        connect(details, &QAbstractButton::clicked, this,
                [this, details] { detailBtnClick(details); });

        Button* load = UIFactory::createButtonWithFrame(QRectF(75, 125, 60, 25), QString(),
                                                        QStringLiteral("下载"), this, nullptr);
        load->setObjectName(QStringLiteral("loadBtn%1").arg(i));
        Tags::setTag(load, kLoadTag + i);
        load->setParent(card);
        connect(load, &QAbstractButton::clicked, this, [this, load] { loadBtnClick(load); });

        card->show();
        for (QWidget* part : {static_cast<QWidget*>(icon), static_cast<QWidget*>(name),
                              static_cast<QWidget*>(details), static_cast<QWidget*>(load)})
            part->show();
    }
}

void APPRecommendViewController::detailBtnClick(QAbstractButton* button) {
    const int index = Tags::tag(button) - kDetailTag;
    NavigationController* nav = navigationController();
    // Ignores a tap when there is no navigation controller, when isCovered() is true, or when the
    // tag maps outside the list.
    if (!nav || isCovered() || index < 0 || index >= m_modelArray.size())
        return;
    // The detail screen stores its own copy of the model through setModel and is pushed with
    // animation.
    auto* detail = new APPDetailViewController;
    detail->setModel(m_modelArray.at(index));
    nav->pushViewController(detail, true);
}

void APPRecommendViewController::loadBtnClick(QAbstractButton* button) {
    const int index = Tags::tag(button) - kLoadTag;
    if (index < 0 || index >= m_modelArray.size())
        return;
    const APPModel& model = m_modelArray.at(index);
    qCDebug(lcDiag) << "model.id :" << model.id;
    // Only web addresses leave the application.
    SystemBrowser::open(QUrl(model.address, QUrl::StrictMode));
}

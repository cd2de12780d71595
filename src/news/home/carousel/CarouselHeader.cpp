#include "news/home/carousel/CarouselHeader.h"

#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "news/detail/DetailOpener.h"
#include "news/home/carousel/CycleScrollView.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/PageControl.h"
#include "platform/views/TableView.h"

#include <QLabel>
#include <QUrl>

using ViewCommon::frame;
using ViewCommon::screenW;

namespace {
// Sends action as options say, with the screen as delegate; a transport failure says nothing.
void post(ViewController* screen, const QString& action, const QVariantMap& params,
          QXNetworkItem::Options options, QXNetworkItem::SuccessBlock success,
          std::function<void()> lost = {}) {
    options.delegate = screen;
    auto item = std::make_shared<QXNetworkItem>(ServerAddress::actionUrl(action), params, options,
                                                std::move(success),
                                                [lost = std::move(lost)](const QXNetworkError&) {
                                                    if (lost)
                                                        lost();
                                                });
    QXNetworkItem::setLastRequest(item);
    item->start();
}
} // namespace

CarouselHeader::CarouselHeader(ViewController* screen, std::function<QList<TableView*>()> tables)
    : QObject(screen), m_screen(screen), m_tables(std::move(tables)) {}

CarouselHeader::~CarouselHeader() {
    // The pages not in a slot have no parent.
    for (const QPointer<QWidget>& view : m_imageViewArray)
        if (view && !view->parentWidget())
            delete view.data();
}

QList<QWidget*> CarouselHeader::imageViewArray() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& view : m_imageViewArray)
        out << view.data();
    return out;
}

void CarouselHeader::getISHAveImage() {
    const int serial = ++m_serial;
    QPointer<CarouselHeader> self(this);
    post(m_screen, QStringLiteral("lunBoImages/lunBoImages_app.do"), {},
         {.hashValue = 100000, .showHUD = true}, [self, serial](const QVariant& reply) {
             if (self)
                 self->carouselReply(reply, serial);
         });
}

void CarouselHeader::setHeader(QWidget* view) {
    if (!m_tables)
        return;
    for (TableView* table : m_tables())
        if (table)
            table->setTableHeaderView(view);
}

bool CarouselHeader::isShown() const {
    if (!m_headView || !m_tables)
        return false;
    for (TableView* table : m_tables())
        if (table && table->tableHeaderView() == m_headView)
            return true;
    return false;
}

void CarouselHeader::colourCaption(QLabel* caption) {
    // The caption lies on the table's own background: black at night.
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText,
               QXBaseViewController::isNight() ? QColor(Qt::white) : QColor(Qt::black));
    caption->setPalette(p);
}

void CarouselHeader::changeNightMode() {
    for (const QPointer<QWidget>& page : m_imageViewArray)
        if (page)
            for (QLabel* caption : page->findChildren<QLabel*>(QStringLiteral("carouselTitle")))
                colourCaption(caption);
    if (m_cycView)
        m_cycView->reloadPages();
}

QWidget* CarouselHeader::makePage(int k) {
    const double w = screenW();
    // Tall enough for the line under the caption.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("carouselPage%1").arg(k));
    page->setGeometry(frame(0, 0, w, 204));
    auto* image = new ImageView(page);
    image->setObjectName(QStringLiteral("carouselImage"));
    image->setGeometry(frame(0, 0, w, 180));
    WebImageLoader::sharedInstance().setImage(image, QUrl(m_cycImageArray.at(k)),
                                              Bundle::image(QStringLiteral("l-33")));
    auto* caption = new Label(m_cycTitleArray.at(k), page);
    caption->setObjectName(QStringLiteral("carouselTitle"));
    caption->setGeometry(frame(10, 180, w - 10, 24));
    caption->setFont(Fonts::system(15));
    colourCaption(caption);
    auto* line = new QWidget(page);
    line->setGeometry(frame(0, 203, w, 1));
    line->setAutoFillBackground(true);
    QPalette lp = line->palette();
    lp.setColor(QPalette::Window, QColor(213, 212, 216));
    line->setPalette(lp);
    return page;
}

void CarouselHeader::carouselReply(const QVariant& reply, int serial) {
    // A reply to an earlier load comes too late to count.
    if (serial != m_serial)
        return;
    // An error page or a body that is not JSON: as a transport failure. Either answer shows
    // its message.
    const Reply::Outcome outcome = ReplyToast::show(reply, {.acceptedMessage = true});
    if (outcome == Reply::Outcome::Unreadable)
        return;
    if (outcome == Reply::Outcome::Refused) {
        // A refusal on a later page of the list keeps the pictures shown.
        if (isShown())
            return;
        auto* empty = new QWidget;
        empty->setGeometry(0, 0, 0, 0);
        setHeader(empty);
        return;
    }
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QVariantList)
        return;

    const QString base = ServerAddress::serverBase();
    QStringList newsIds;
    m_cycImageArray.clear();
    m_cycTitleArray.clear();
    for (const QVariant& entry : data.toList()) {
        m_cycImageArray << base + Reply::text(entry, QStringLiteral("imgUrl"));
        m_cycTitleArray << Reply::text(entry, QStringLiteral("args_3"));
        newsIds << Reply::text(entry, QStringLiteral("args_2"));
    }
    const QList<QPointer<QWidget>> old = m_imageViewArray;
    m_imageViewArray.clear();
    for (int k = 0; k < m_cycImageArray.size(); ++k)
        m_imageViewArray << makePage(k);

    const double w = screenW();
    if (!m_headView) {
        m_headView = new QWidget;
        m_headView->setObjectName(QStringLiteral("headView"));
        m_headView->setGeometry(frame(0, 0, w, 205));
        m_cycView = new CycleScrollView(frame(0, 0, w, 205), 5.0, m_headView);
        m_cycView->setObjectName(QStringLiteral("cycView"));
        m_page = new PageControl(m_headView);
        m_page->setObjectName(QStringLiteral("page"));
    }
    // The dots' frame ends 20 points from the right; more dots than it holds widen it leftwards,
    // and it never leaves the screen.
    const int pages = int(m_imageViewArray.size());
    const double dotsWidth =
        std::min(double(PageControl::sizeForNumberOfPages(pages).width()), 300.0);
    const double pageWidth = std::max(80.0, dotsWidth);
    m_page->setGeometry(frame(300 - pageWidth, 170, pageWidth, 10));
    m_page->setNumberOfPages(pages);
    m_page->setCurrentPageIndicatorTintColor(Qt::red);
    m_page->setPageIndicatorTintColor(Qt::white);

    QPointer<CarouselHeader> self(this);
    m_cycView->setFetchContentViewAtIndex([self](int index) -> QWidget* {
        if (!self || index < 0 || index >= self->m_imageViewArray.size())
            return nullptr;
        return self->m_imageViewArray.at(index);
    });
    const int count = int(m_imageViewArray.size());
    m_cycView->setTotalPagesCount([count] { return count; });
    m_page->setCurrentPage(m_cycView->currentPageIndex());
    m_cycView->setCurrPageBlock([self](int index) {
        if (self && self->m_page)
            self->m_page->setCurrentPage(index);
    });
    m_cycView->setTapActionBlock([self, newsIds](int k) {
        if (self)
            self->tapAction(k, newsIds);
    });
    // The earlier pages have left their slots.
    for (const QPointer<QWidget>& view : old)
        if (view)
            view->deleteLater();
    m_cycView->show();
    m_page->show();
    m_page->raise();
    setHeader(m_headView);
}

void CarouselHeader::tapAction(int k, const QStringList& newsIds) {
    qCDebug(lcDiag).noquote() << QStringLiteral("当前是第几个%1").arg(k);
    const QString id = k >= 0 && k < newsIds.size() ? newsIds.at(k) : QString();
    if (id.isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("暂无新闻"));
        return;
    }
    // A second tap while the item is on its way asks for nothing more.
    if (m_detailPending)
        return;
    m_detailPending = true;
    QPointer<CarouselHeader> self(this);
    post(
        m_screen, QStringLiteral("newsClassification/getNewDetail_app.do"),
        {{QStringLiteral("id"), id}}, {.hashValue = 1, .showHUD = true},
        [self](const QVariant& reply) {
            if (self)
                self->detailReply(reply);
        },
        [self] {
            if (self)
                self->m_detailPending = false;
        });
}

void CarouselHeader::detailReply(const QVariant& reply) {
    m_detailPending = false;
    if (Reply::outcome(reply) != Reply::Outcome::Accepted || !m_screen)
        return;
    NewsModel model;
    model.setValuesForKeysWithDictionary(Reply::object(reply, QStringLiteral("data")));
    // An accepted reply without a news item has nothing to show: say so rather than open an
    // empty page.
    if (model.newsid().isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("暂无新闻"));
        return;
    }
    DetailOpener::open(m_screen, model, {.fromCarousel = true});
}

/*
 * Loads the region titles on each appearance, then builds a rounded bar naming the chosen region,
 * an arrow and a text label, and asks for the first region's text. Tapping the bar flips
 * m_isPushed, builds the region table if needed and animates the arrow's turn and the table's
 * height together; a finished close deletes the table. Picking a row renames the bar, closes the
 * list and asks for that region's text. Each content request takes a new m_contentRequest number,
 * and a reply whose number is no longer current is dropped; showContent sizes the label and
 * lengthens the page to fit.
 */
#include "activity/limit/LimitViewController.h"

#include "activity/limit/LimitArrowView.h"
#include "activity/limit/LimitRegionBar.h"
#include "activity/limit/LimitRegionCell.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/Screens.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/views/Fonts.h"
#include "platform/views/WrappingLabel.h"

#include <QDate>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QtMath>
#include <cmath>

using ViewCommon::screenH;
using ViewCommon::screenW;

namespace {
const QString kTitlesAction = QStringLiteral("limitLine/getLimitLineTitle_app.do");
const QString kContentAction = QStringLiteral("limitLine/limitLineNum_app.do");
// A content reply that cannot be read has no message of its own.
const QString kUnreadable = QStringLiteral("请求失败!");
constexpr int kAnimationMs = 200;
constexpr quint64 kTitlesHash = 10000;
constexpr quint64 kContentHash = 1;

// The frame has zero height and the bar's x and width, and it starts 5 points above the bar's
// bottom edge, so the open list grows down from under the bar.
QRect closedListFrame() {
    return QRectF(10, 40, screenW() - 20, 0).toRect();
}

// The page's height before any text: the screen's, less the bars.
double pageHeight(bool ios7) {
    return ios7 ? screenH() - 44 : screenH() - 64;
}
} // namespace

LimitViewController::LimitViewController(QWidget* parent) : QXBaseViewController(parent) {}

// Stopping the animation keeps it from driving the arrow and the table, and clearing the table's
// callbacks keeps the table from reaching this controller once this body returns.
LimitViewController::~LimitViewController() {
    if (m_listAnimation)
        m_listAnimation->stop();
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void LimitViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("限行信息"));
    createBackButton();
    createRightButtonWithImage(QStringLiteral("P3-1-1答题成功-1_03"), [this] { rightBtnClick(); });
    changeBgColorWithView(createBgScrollViewWithHeight(pageHeight(isIOS7OrLater())));
    m_sectionArray.clear();
}

void LimitViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    getLimetMessage();
}

void LimitViewController::rightBtnClick() {
    Screens::push(this, isSignedIn() ? Screens::Personal : Screens::SignIn);
}

void LimitViewController::getLimetMessage() {
    QPointer<LimitViewController> self(this);
    // Replacing m_netWorkItem keeps only the newest request held here; the QPointer drops a reply
    // that arrives after the screen is gone.
    m_netWorkItem = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(kTitlesAction), QVariantMap(),
        QXNetworkItem::Options{.delegate = this, .hashValue = kTitlesHash, .showHUD = true},
        [self](const QVariant& reply) {
            if (self)
                self->titlesReplied(reply);
        },
        // The screen keeps what it shows.
        [](const QXNetworkError&) {});
    m_netWorkItem->start();
}

void LimitViewController::titlesReplied(const QVariant& reply) {
    // Not an answer at all: as when the request failed.
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    // Data that is not a list keeps the earlier titles, but the view is still rebuilt and the
    // first region is asked for again.
    if (data.typeId() == QMetaType::QVariantList) {
        m_sectionArray.clear();
        for (const QVariant& entry : data.toList())
            m_sectionArray << Reply::text(entry, QStringLiteral("title"));
    }
    initView();
    if (m_tableView)
        m_tableView->reloadData();
}

void LimitViewController::initView() {
    ScrollView* scroll = bgScroll();
    if (!scroll)
        return;
    QWidget* content = scroll->contentView();
    const double w = screenW();
    const bool night = isNight();
    // A later title reply builds the bar and the text afresh.
    if (m_regionBar)
        delete m_regionBar.data();
    if (m_infoLabel)
        delete m_infoLabel.data();

    auto* bar = new LimitRegionBar(content);
    bar->setObjectName(QStringLiteral("regionBar"));
    bar->setGeometry(QRectF(10, 5, w - 20, 40).toRect());
    bar->setText(QStringLiteral("  "));
    bar->setFill(night ? nightGrey() : QColor(Qt::white));
    connect(bar, &LimitRegionBar::tapped, this, [this] { tapHandle(); });
    m_regionBar = bar;

    // Up to the arrow, so that a long name's "…" is not drawn under it.
    m_selectedLb = UIFactory::createLabelWithFrame(
        QRectF(10, 0, w - 60, 40), m_sectionArray.value(0), Qt::black, Fonts::system(16), 0);
    m_selectedLb->setObjectName(QStringLiteral("selectedLb"));
    m_selectedLb->setParent(bar);
    // Mouse-transparent children let every tap on the bar reach its tap recognizer.
    m_selectedLb->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* arrow = new LimitArrowView(bar);
    arrow->setObjectName(QStringLiteral("pullDownIV"));
    arrow->setGeometry(QRectF(w - 50, 10, 20, 20).toRect());
    arrow->setPixmap(Bundle::image(QStringLiteral("限行信息")));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An open list stays open through a rebuild, so the new arrow starts turned to match it.
    arrow->setRotation(m_isPushed ? M_PI : 0);
    m_pullDownIV = arrow;
    bar->show();

    m_infoLabel = new WrappingLabel(content);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setGeometry(QRect());
    m_infoLabel->setFont(Fonts::system(17));
    m_infoLabel->show();

    // The table is raised again because the new bar and label were added above it.
    if (m_tableView)
        m_tableView->raise();
    if (!m_sectionArray.isEmpty())
        getLimitInfoWithIndex(0);
}

void LimitViewController::getLimitInfoWithIndex(int index) {
    // The label is cleared first, so a bad index, an empty reply or a refusal leaves none of the
    // text of the region shown before.
    if (m_infoLabel)
        m_infoLabel->clear();
    if (index < 0 || index >= m_sectionArray.size())
        return;
    // Two quick picks take numbers n + 1 and n + 2; the reply for n + 1 then fails the check in
    // its callbacks and is ignored, so its text never overwrites the newer region's.
    const quint64 request = ++m_contentRequest;
    const QVariantMap fields{
        {QStringLiteral("title"), m_sectionArray.at(index)},
        {QStringLiteral("todayTime"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}};
    QPointer<LimitViewController> self(this);
    // A reply for a region the user has since left is dropped.
    m_netWorkItem = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(kContentAction), fields,
        QXNetworkItem::Options{.delegate = this,
                               .hashValue = kContentHash,
                               .showHUD = false,
                               .writeCache = false,
                               .readCache = false},
        [self, request](const QVariant& reply) {
            if (self && self->m_contentRequest == request)
                self->contentReplied(reply);
        },
        [self, request](const QXNetworkError& error) {
            if (self && self->m_contentRequest == request)
                WaitVC::showWaitViewWithMessage(error.localizedDescription);
        });
    m_netWorkItem->start();
}

void LimitViewController::contentReplied(const QVariant& reply) {
    qCDebug(lcDiag) << "limit returnData :" << Log::masked(reply);
    if (reply.typeId() != QMetaType::QVariantMap) {
        WaitVC::showWaitViewWithMessage(kUnreadable);
        return;
    }
    // This action fails only on status 1.
    if (Reply::refusedWith(reply, 1)) {
        ReplyToast::show(reply, {.refused = ReplyToast::Refusal::MessageEvenEmpty});
        return;
    }
    // Only the first entry's content is shown; with no entries the label stays as the request
    // cleared it.
    const QVariantList data = Reply::array(reply, QStringLiteral("data"));
    if (data.isEmpty())
        return;
    showContent(Reply::text(data.first(), QStringLiteral("content")));
}

void LimitViewController::showContent(const QString& content) {
    if (!m_infoLabel || !bgScroll())
        return;
    const double w = screenW();
    const double h = heightForString(content, 18, float(w - 40));
    m_infoLabel->setParent(bgScroll()->contentView());
    // The label sits 50 points down, under the bar, with a 20 point margin on each side.
    m_infoLabel->setGeometry(QRectF(20, 50, w - 40, h).toRect());
    m_infoLabel->setText(content);
    // Measured in 18, the text is drawn in 17: the frame ends at the last line drawn, so that
    // the page, which ends 10 points below that line, holds the whole label.
    m_infoLabel->resize(m_infoLabel->width(),
                        int(std::ceil(std::min(h, m_infoLabel->linesHeight()))));
    m_infoLabel->show();
    // A text longer than the page makes the page longer, down to 10 points below its last line.
    const double needed = bgScrollHeightShowing(50 + m_infoLabel->height() + 10);
    bgScroll()->setContentSize(QSizeF(w, std::max(pageHeight(isIOS7OrLater()), needed)).toSize());
    if (m_tableView)
        m_tableView->raise();
}

void LimitViewController::tapHandle() {
    ScrollView* scroll = bgScroll();
    if (!scroll)
        return;
    if (!m_isPushed) {
        m_isPushed = true;
        // The table is built on the first open after each close, since a finished close deletes
        // it; it starts at the closed frame and grows from there.
        if (!m_tableView) {
            auto* table = new TableView(scroll->contentView());
            table->setObjectName(QStringLiteral("regionList"));
            table->setGeometry(closedListFrame());
            table->setDelegate(this);
            table->setDataSource(this);
            table->reloadData();
            table->show();
            m_tableView = table;
        }
        m_tableView->raise();
        animateList(true);
    } else {
        m_isPushed = false;
        animateList(false);
    }
}

void LimitViewController::animateList(bool open) {
    // Stopping an unfinished animation keeps its finished signal from firing, so a close cut short
    // by a reopen never drops the table that the reopen needs.
    if (m_listAnimation)
        m_listAnimation->stop();
    auto* group = new QParallelAnimationGroup(this);
    if (m_pullDownIV) {
        // There are no start values, so each animation starts from the arrow's and the table's
        // current state, and a reversed toggle turns back from where the last one stopped.
        auto* turn = new QPropertyAnimation(m_pullDownIV, "rotation", group);
        turn->setDuration(kAnimationMs);
        turn->setEndValue(open ? M_PI : 0.0);
        group->addAnimation(turn);
    }
    if (m_tableView) {
        QRect target = closedListFrame();
        if (open)
            target.setHeight(int(openListHeight()));
        auto* grow = new QPropertyAnimation(m_tableView, "geometry", group);
        grow->setDuration(kAnimationMs);
        grow->setEndValue(target);
        group->addAnimation(grow);
    }
    if (!open) {
        // Only a close deletes the table, and only once the rows have shrunk out of sight.
        connect(group, &QAbstractAnimation::finished, this, [this] { dropTable(); });
    }
    m_listAnimation = group;
    ActivityMonitor::track(group);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

double LimitViewController::openListHeight() const {
    // For example, 12 regions want 528 points; if the room below the list's top is 500, the list
    // is 500 tall and scrolls.
    const double rows = double(m_sectionArray.size()) * kRowHeight;
    ScrollView* scroll = bgScroll();
    if (!scroll)
        return rows;
    // A longer list ends at the screen's bottom edge and scrolls, so that its last row can be
    // reached. The screen's view starts below the status bar and reaches as far below the
    // screen.
    const double room =
        screenH() - ViewCommon::top(bgImage()) - ViewCommon::top(scroll) - closedListFrame().top();
    return std::max(0.0, std::min(rows, room));
}

void LimitViewController::dropTable() {
    if (!m_tableView)
        return;
    // Callbacks are cleared and deletion is deferred because this runs from the animation's
    // finished signal; the null pointer makes the next tap build a new table.
    m_tableView->hide();
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
    m_tableView->deleteLater();
    m_tableView = nullptr;
}

int LimitViewController::numberOfRowsInSection(TableView*, int) {
    return int(m_sectionArray.size());
}

TableViewCell* LimitViewController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    // A new cell is made on every call, taking the night colour in force at that moment; value()
    // gives an empty title for a row past the end.
    return new LimitRegionCell(m_sectionArray.value(indexPath.row), isNight());
}

qreal LimitViewController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

void LimitViewController::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    // The list already closing: the second tap of a double tap, on the rows going away.
    if (!m_isPushed || indexPath.row < 0 || indexPath.row >= m_sectionArray.size())
        return;
    if (m_selectedLb)
        m_selectedLb->setText(m_sectionArray.at(indexPath.row));
    tapHandle();
    getLimitInfoWithIndex(indexPath.row);
}

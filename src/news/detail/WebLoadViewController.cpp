#include "news/detail/WebLoadViewController.h"

#include "core/NotificationNames.h"
#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/JsonHandler.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/CommentContent.h"
#include "core/store/OfflineImages.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/AttributedLabel.h"
#include "core/ui/Screens.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "news/cells/MsgTableViewCell.h"
#include "news/comments/CommentRecord.h"
#include "news/detail/CommentComposer.h"
#include "news/detail/DetailBody.h"
#include "news/detail/DetailComments.h"
#include "news/detail/DetailFooter.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Analytics.h"
#include "platform/services/Bundle.h"
#include "platform/services/Dispatch.h"
#include "platform/services/FormClient.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Keyboard.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Tags.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRectF>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {
constexpr int kBarHeight = 64;
constexpr int kKeyboardShowMs = 250;
constexpr int kKeyboardHideMs = 150;

using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;

// Request fields in their fixed order, ending at the first absent value.
QVariantMap fieldsUntilAbsent(std::initializer_list<std::pair<const char*, QString>> fields) {
    QVariantMap map;
    for (const auto& [key, value] : fields) {
        if (value.isNull())
            break;
        map.insert(QLatin1String(key), value);
    }
    return map;
}

QVariantMap newsAttributes(const NewsModel& model) {
    return {{QStringLiteral("新闻ID"), model.newsid()}, {QStringLiteral("标题"), model.title()}};
}

// A message taken from a reply; a reply without one shows no empty box.
void toast(const QString& message) {
    if (!message.isEmpty())
        WaitVC::showWaitViewWithMessage(message);
}

} // namespace

WebLoadViewController::WebLoadViewController(QWidget* parent)
    : QXBaseViewController(parent), m_formClient(new FormClient(this)),
      m_comments(
          new DetailComments(this, {.ding = [this](int row) { btnDingClick(row); },
                                    .reply = [this](const QVariantMap& record) { replyTo(record); },
                                    .more = [this] { NavRightBtnclick(); }})) {}

WebLoadViewController::~WebLoadViewController() {
    // The web view and the table call back into this object while they close.
    if (m_webview)
        m_webview->setDelegate(nullptr);
    if (m_PLTableView) {
        m_PLTableView->setDataSource(nullptr);
        m_PLTableView->setDelegate(nullptr);
    }
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString WebLoadViewController::placeholder() {
    return QStringLiteral("说点什么......");
}

void WebLoadViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    m_goodNum = QStringLiteral("");
    m_comments->clear();
    m_discussNum = m_model.comment().toInt();

    isSaveNow();

    createTitle(m_isFromCyc ? QStringLiteral("岚峰汽车报") : m_model.bName());
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功-2_03"),
                              [this] { leftNavItemClick(); });

    m_scroll = new ScrollView(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setGeometry(frame(0, kBarHeight, screenW(), screenH() - kBarHeight));
    m_scroll->show();

    loadWebView();

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, Keyboard::WillShowNotification,
                       [this](const QVariantMap& info) { keyboardWillShow(info); });
    center.addObserver(this, Keyboard::WillHideNotification,
                       [this](const QVariantMap& info) { keyboardWillHide(info); });
}

void WebLoadViewController::loadWebView() {
    m_webview = new WebView(m_scroll->contentView());
    m_webview->setObjectName(QStringLiteral("webview"));
    m_webview->setGeometry(frame(0, 0, screenW(), 0));
    m_webview->setDelegate(this);
    m_webview->setOpaque(false);
    m_webview->setScrollEnabled(false);
    m_webview->show();
    requestUrl();
}

void WebLoadViewController::requestUrl() {
    // Online the body's pictures come from the web, which a page of the documents folder may
    // not reach; offline they are files of that folder.
    if (getNetStatus())
        m_webview->loadWebHTMLString(DetailBody::html(m_model, true));
    else
        m_webview->loadHTMLString(DetailBody::html(m_model, false));
}

bool WebLoadViewController::shouldStartLoad(const QUrl& url, WebView::NavigationType type) {
    if (type != WebView::NavigationType::LinkClicked)
        return true;
    SystemBrowser::open(url);
    return false;
}

void WebLoadViewController::didFinishLoad(bool ok) {
    if (!ok)
        return;
    runPageScripts();
    sizeWebView();
}

void WebLoadViewController::runPageScripts() {
    for (const QString& script :
         DetailBody::styleScripts(UserDefaults::standard().string(Keys::Font), isNight()))
        m_webview->stringByEvaluatingJavaScript(script);
}

void WebLoadViewController::sizeWebView() {
    const QRect current = m_webview->geometry();
    m_webview->setGeometry(current.x(), current.y(), current.width(), 1);
    m_webview->contentHeight([this](int height) {
        m_webview->setGeometry(frame(0, 0, screenW(), height));
        m_webview->setScrollEnabled(false);
        placeFooter();
    });
}

double WebLoadViewController::webViewBottom() const {
    return ViewCommon::bottom(m_webview);
}

void WebLoadViewController::placeFooter() {
    const double footHeight = ViewCommon::height(m_footView);
    if (m_footView)
        m_footView->setGeometry(frame(0, webViewBottom(), screenW(), footHeight));
    m_scroll->setContentSize(
        QSizeF(screenW(), ViewCommon::height(m_webview) + footHeight).toSize());
}

void WebLoadViewController::isSaveNow() {
    const QVariantMap fields = fieldsUntilAbsent(
        {{"newsid", m_model.newsid()}, {"userid", UserDefaults::standard().string(Keys::Id)}});
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fields, QStringLiteral("favore/getFavoreNews_app.do"),
        [this](const QVariant& reply) {
            if (reply.typeId() == QMetaType::QVariantMap) {
                m_isSave = Reply::isSuccess(reply);
                const QVariant data = reply.toMap().value(QStringLiteral("data"));
                if (data.typeId() == QMetaType::QVariantMap) {
                    m_goodNum = Reply::text(data, QStringLiteral("appreciation"));
                    if (m_labelzan)
                        m_labelzan->setText(m_goodNum);
                }
            }
            loadFootViewInScroll();
        },
        [this](const QXNetworkError&) {
            m_isSave = false;
            loadFootViewInScroll();
        },
        this);
}

void WebLoadViewController::loadFootViewInScroll() {
    const double W = screenW();
    if (m_footView) {
        // The old footer goes as a whole; a handler of one of its controls may still be running.
        m_footView->hide();
        m_footView->deleteLater();
    }
    if (m_PLTableView) {
        m_PLTableView->setDataSource(nullptr);
        m_PLTableView->setDelegate(nullptr);
    }

    m_stringinfo = QStringLiteral("评论数:%1  点击量:%2")
                       .arg(m_discussNum)
                       .arg(m_model.clickOnThe().isNull() ? QString() : m_model.clickOnThe());
    DetailFooter::Setup setup;
    setup.width = W;
    setup.night = isNight();
    setup.counts = m_stringinfo;
    setup.goodNum = m_goodNum;
    setup.saved = m_isSave;
    setup.shared = m_model.toShare() == QStringLiteral("1");
    setup.placeholder = placeholder();
    setup.onZan = [this] { clickZan(); };
    setup.onSave = [this] { collectionRequest(); };
    setup.onShare = [this] { myShare(); };
    setup.onSubmit = [this] { submitBtnClick(); };
    setup.dataSource = m_comments;
    setup.delegate = m_comments;
    auto* foot = new DetailFooter(setup);
    m_theNewsInfo = foot->newsInfo();
    m_labelzan = foot->zanLabel();
    m_saveBtn = foot->saveButton();
    m_shareBtn = foot->shareButton();
    m_PLTableView = foot->table();
    m_composer.setTextView(foot->textView());
    m_headview = foot->head();
    m_bgView = foot->box();
    requestComments();

    foot->setGeometry(frame(0, webViewBottom(), W, foot->height()));
    m_scroll->setContentSize(QSizeF(W, ViewCommon::height(m_webview) + foot->height()).toSize());
    foot->setParent(m_scroll->contentView());
    m_footView = foot;
    foot->show();
}

void WebLoadViewController::requestComments() {
    const QPointer<TableView> table = m_PLTableView;
    m_formClient->post(
        QUrl(ServerAddress::actionUrl(QStringLiteral("newsfeedback/feedback_applist.do"))),
        fieldsUntilAbsent({{"newsId", m_model.newsid()}}), FormClient::Raw, this,
        [this, table](const FormReply& answer) {
            // A footer built again since then has asked for its own list.
            if (!table || table != m_PLTableView)
                return;
            QString text = QString::fromUtf8(answer.data);
            text.remove(QLatin1Char('\r'));
            text.remove(QLatin1Char('\n'));
            const QVariant reply = answer.ok ? JsonHandler::JSONValue(text) : QVariant();
            if (!reply.isValid()) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("加载失败"));
                return;
            }
            if (Reply::isSuccess(reply))
                showComments(Reply::array(reply, QStringLiteral("data")));
        });
}

void WebLoadViewController::showComments(const QVariantList& records) {
    const double tableHeight = m_comments->setRecords(records);
    const double W = screenW();
    m_PLTableView->setGeometry(frame(0, ViewCommon::bottom(m_headview), W, tableHeight));
    m_PLTableView->reloadData();
    m_bgView->move(0, int(ViewCommon::bottom(m_PLTableView)));
    const double footHeight = ViewCommon::height(m_headview) + ViewCommon::height(m_bgView) +
                              ViewCommon::height(m_PLTableView);
    m_footView->setGeometry(frame(0, webViewBottom(), W, footHeight));
    m_scroll->setContentSize(QSizeF(W, ViewCommon::height(m_webview) + footHeight).toSize());
}

void WebLoadViewController::NavRightBtnclick() {
    ViewController* list =
        Screens::make(Screens::CommentList, {{QStringLiteral("newsId"), m_model.newsid()},
                                             {QStringLiteral("title"), m_model.title()}});
    NavigationController* nav = navigationController();
    if (!list || !nav) {
        delete list;
        return;
    }
    // Each comment saved there raises the counts here.
    if (list->metaObject()->indexOfSignal("commentSaved()") >= 0)
        connect(list, SIGNAL(commentSaved()), this, SLOT(chengeNub()));
    nav->pushViewController(list, true);
}

void WebLoadViewController::numberPlus(const QString& comment, const QString& clicks) {
    m_model.setClickOnThe(clicks);
    if (m_theNewsInfo)
        m_theNewsInfo->setText(QStringLiteral("评论数:%1  点击量:%2").arg(comment, clicks));
}

bool WebLoadViewController::signedIn() {
    if (isSignedIn())
        return true;
    Screens::push(this, Screens::SignIn);
    return false;
}

void WebLoadViewController::clickZan() {
    if (!signedIn())
        return;
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent(
            {{"id", m_model.newsid()}, {"userid", UserDefaults::standard().string(Keys::Id)}}),
        QStringLiteral("newsClassification/getNewZan_app.do"),
        [this](const QVariant& reply) {
            if (Reply::isSuccess(reply)) {
                m_goodNum = QStringLiteral("赞:%1").arg(Reply::text(
                    Reply::object(reply, QStringLiteral("data")), QStringLiteral("appreciation")));
                if (m_labelzan)
                    m_labelzan->setText(m_goodNum);
                Analytics::event(QStringLiteral("Zan_Action"),
                                 {{QStringLiteral("newsid"), m_model.newsid()},
                                  {QStringLiteral("newsTitle"), m_model.title()}});
                WaitVC::showWaitViewWithMessage(QStringLiteral("点赞成功"));
            } else if (Reply::status(reply)) {
                toast(Reply::message(reply));
            } else {
                WaitVC::showWaitViewWithMessage(QStringLiteral("点赞失败"));
            }
        },
        [](const QXNetworkError&) { WaitVC::showWaitViewWithMessage(QStringLiteral("点赞失败")); },
        this);
}

void WebLoadViewController::collectionRequest() {
    if (!signedIn())
        return;
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent(
            {{"id", m_model.newsid()}, {"userid", UserDefaults::standard().string(Keys::Id)}}),
        QStringLiteral("newsClassification/getLike_app.do"),
        [this](const QVariant& reply) {
            if (!Reply::status(reply)) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("网络问题，请稍后再试！"));
                return;
            }
            m_isSave = Reply::isSuccess(reply);
            if (m_isSave)
                Analytics::event(QStringLiteral("Save_Action"), newsAttributes(m_model));
            toast(Reply::text(reply, QStringLiteral("data")));
            const QString image = m_isSave ? QStringLiteral("收藏a1") : QStringLiteral("收藏a");
            if (m_saveBtn) {
                m_saveBtn->setBackgroundImage(Bundle::image(image));
                m_saveBtn->setProperty("imageName", image);
            }
        },
        [](const QXNetworkError&) {
            WaitVC::showWaitViewWithMessage(QStringLiteral("网络问题，请稍后再试！"));
        },
        this);
}

void WebLoadViewController::myShare() {
    if (!signedIn())
        return;
    if (m_model.toShare() != QStringLiteral("1")) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("无法分享"));
        return;
    }
    RequestInfoFromUrl::sharedInstance().onMultiShareButtonClicked(QString(),
                                                                   QVariant::fromValue(m_model));
    Analytics::event(QStringLiteral("News_Share"), newsAttributes(m_model));
}

void WebLoadViewController::btnDingClick(int row) {
    const QVariantList& records = m_comments->records();
    if (!signedIn() || row < 0 || row >= records.size())
        return;
    const CommentRecord comment(records.at(row));
    const QPointer<TableView> table = m_PLTableView;
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        {{QStringLiteral("id"), comment.id},
         {QStringLiteral("jobNumber"), UserDefaults::standard().string(Keys::JobNumber)}},
        QStringLiteral("newsfeedback/getDing_app.do"),
        [table, row, comment](const QVariant& reply) {
            if (reply.typeId() != QMetaType::QVariantMap)
                return;
            toast(Reply::message(reply));
            if (!Reply::isSuccess(reply) || !table)
                return;
            if (auto* cell =
                    qobject_cast<MsgTableViewCell*>(table->cellForRowAtIndexPath({0, row})))
                cell->btnDingLabel()->setText(QString::number(comment.dingCount.toInt() + 1));
        },
        {}, this);
}

void WebLoadViewController::replyTo(const QVariantMap& record) {
    m_composer.replyTo(CommentRecord(record));
}

void WebLoadViewController::textViewDidBeginEditing() {
    m_composer.beginEditing(placeholder());
}

bool WebLoadViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == m_composer.textView())
        textViewDidBeginEditing();
    return QXBaseViewController::eventFilter(watched, event);
}

void WebLoadViewController::submitBtnClick() {
    if (!signedIn() || !m_composer.textView())
        return;
    const std::optional<CommentComposer::Draft> draft = m_composer.take(placeholder());
    if (!draft)
        return;
    const QString jobNumber = UserDefaults::standard().string(Keys::JobNumber);
    const QString nickname = UserDefaults::standard().string(Keys::Nickname);
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"jobNumber", jobNumber},
                           {"userName", nickname},
                           {"content", draft->content},
                           {"newsId", m_model.newsid()},
                           {"bhfJobNumber", draft->bhfJobNumber},
                           {"args5", QStringLiteral("2")}}),
        QStringLiteral("newsfeedback/getNewsMessageSave_app.do"),
        [this](const QVariant& reply) {
            if (Reply::isSuccess(reply)) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("评论成功"));
                Analytics::event(QStringLiteral("Discuss_Action"), newsAttributes(m_model));
                chengeNub();
                loadFootViewInScroll();
                RequestInfoFromUrl::sharedInstance().onMessageHeader(m_model.title(),
                                                                     QStringLiteral("3"));
            } else if (Reply::status(reply)) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("评论失败请稍后再试"));
            } else {
                WaitVC::showWaitViewWithMessage(QStringLiteral("网络不好,评论失败"));
            }
        },
        [](const QXNetworkError&) {
            WaitVC::showWaitViewWithMessage(QStringLiteral("网络不好,评论失败"));
        },
        this);
    m_composer.finish();
}

void WebLoadViewController::chengeNub() {
    const int n = m_model.comment().toInt() + 1;
    m_model.setComment(QString::number(n));
    if (!m_isFromCyc && m_discussBlock)
        m_discussBlock(n);
    m_discussNum = n;
}

void WebLoadViewController::keyboardWillShow(const QVariantMap& userInfo) {
    const int K = int(userInfo.value(Keyboard::FrameEndKey).toRectF().height());
    // The phone animates nothing here; the footer jumps once the keyboard is up.
    Dispatch::after(kKeyboardShowMs, this, [this, K] {
        if (!m_footView)
            return;
        const double S = ViewCommon::height(m_scroll);
        const double h = ViewCommon::height(m_webview);
        const double F = ViewCommon::height(m_footView);
        double y = 0;
        if (S - h - F - K > 0)
            y = webViewBottom();
        else if (m_scroll->contentSize().height() <= screenH() - kBarHeight)
            y = S - K - F;
        else
            y = webViewBottom() - K;
        m_footView->setGeometry(frame(0, y, screenW(), F));
    });
}

void WebLoadViewController::keyboardWillHide(const QVariantMap&) {
    if (m_footView) {
        auto* anim = new QPropertyAnimation(m_footView, "geometry", m_footView);
        anim->setDuration(kKeyboardHideMs);
        anim->setEndValue(frame(0, webViewBottom(), screenW(), ViewCommon::height(m_footView)));
        ActivityMonitor::track(anim);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (QPlainTextEdit* text = m_composer.textView(); text && text->toPlainText().isEmpty())
        text->setPlainText(placeholder());
}

void WebLoadViewController::touchesEnded(QPoint pos) {
    // A touch in the text view itself places the cursor; it does not close the keyboard.
    QPlainTextEdit* text = m_composer.textView();
    if (text && !text->rect().contains(text->mapFrom(this, pos)))
        text->clearFocus();
}

void WebLoadViewController::addNotification() {
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, Notifications::WindowDidBecomeVisible,
                       [this](const QVariantMap&) { beginFullScreen(); });
    center.addObserver(this, Notifications::WindowDidBecomeHidden,
                       [this](const QVariantMap&) { endFullScreen(); });
}

// The application delegate reads the rotation flag from the application object.
void WebLoadViewController::beginFullScreen() {
    qApp->setProperty("allowRotation", true);
}

void WebLoadViewController::endFullScreen() {
    qApp->setProperty("allowRotation", false);
}

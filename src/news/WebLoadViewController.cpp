/*
 * Shows one news article and the footer under it. The article's HTML loads into a web view that
 * does not scroll, placed inside a scroll view so that page and footer scroll together. The footer
 * holds the counts, the like, favourite and share buttons, a comment table and a comment box.
 * viewDidLoad starts two things that finish on their own: a server query for the saved state and
 * like count, whose reply builds the footer, and the page load, whose sizing moves the footer
 * under the page. Keyboard notifications lift the footer above the keyboard and bring it back
 * down. Full-screen notifications set a rotation flag on the application object.
 */
#include "news/WebLoadViewController.h"

#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/OfflineImages.h"
#include "core/ui/ViewCommon.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Fonts.h"
#include "platform/Keyboard.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollView.h"
#include "platform/SystemBrowser.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRectF>
#include <QTextDocument>
#include <cmath>

namespace {
// Height of the top bar. The scroll view starts below it, and the keyboard logic compares the
// content height with the screen height minus this.
constexpr int kBarHeight = 64;
constexpr int kHeadHeight = 30;
// Height of the comment box; it is part of the footer's height.
constexpr int kBoxHeight = 80;
// Delay before the footer jumps up when the keyboard shows, and duration of its slide back down
// when the keyboard hides.
constexpr int kKeyboardShowMs = 250;
constexpr int kKeyboardHideMs = 150;

// Screen size is read on each call, not cached.
double screenW() {
    return Device::screenSize().width();
}
double screenH() {
    return Device::screenSize().height();
}

// Builds a rectangle from fractional values, rounded to whole pixels by QRectF::toRect.
QRect frame(double x, double y, double w, double h) {
    return QRectF(x, y, w, h).toRect();
}

// palette() gives a copy, so the changed palette has to be set back on the widget.
void setColour(QWidget* view, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = view->palette();
    p.setColor(role, colour);
    view->setPalette(p);
}

// Without autoFillBackground the Window brush is not painted.
void fill(QWidget* view, const QBrush& brush) {
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setBrush(QPalette::Window, brush);
    view->setPalette(p);
}

// Every footer label uses the 12-point system font. The info label's width is measured with that
// same font, so the two must stay in step.
QLabel* label(QWidget* parent, const QRect& rect, const QString& text, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(rect);
    l->setFont(Fonts::system(12));
    setColour(l, QPalette::WindowText, Qt::black);
    return l;
}

// User default holding the chosen article text size. Empty or "小" gives 80%, "中" gives 100%, "大"
// gives 150%, and any other value runs no size script.
const QString kFontKey = QStringLiteral("font");

// Builds a script that sets webkitTextSizeAdjust on the page body to the given percentage.
QString textSizeScript(const QString& size) {
    return QStringLiteral("document.getElementsByTagName('body')[0].style.webkitTextSizeAdjust= "
                          "'%1'")
        .arg(size);
}
} // namespace

WebLoadViewController::WebLoadViewController(QWidget* parent) : QXBaseViewController(parent) {}

WebLoadViewController::~WebLoadViewController() {
    // The web view and the table call back into this object while they close.
    if (m_webview)
        m_webview->setDelegate(nullptr);
    if (m_PLTableView) {
        m_PLTableView->setDataSource(nullptr);
        m_PLTableView->setDelegate(nullptr);
    }
    // The observer lambdas capture this, so they must be removed before the object goes away.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Also put back into the comment box when the keyboard hides with the box empty.
QString WebLoadViewController::placeholder() {
    return QStringLiteral("说点什么......");
}

void WebLoadViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    m_goodNum = QStringLiteral("");
    m_dataArray.clear();
    // The model gives the comment count as text; toInt yields 0 if it is not a number.
    m_discussNum = m_model.comment().toInt();

    // Started before the page loads. Both its success and failure paths build the footer, so the
    // footer appears whatever the reply.
    isSaveNow();

    // A fixed title is used when m_isFromCyc is set; otherwise the title is the model's bName.
    createTitle(m_isFromCyc ? QStringLiteral("岚峰汽车报") : m_model.bName());
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功-2_03"),
                              [this] { leftNavItemClick(); });

    m_scroll = new ScrollView(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setGeometry(frame(0, kBarHeight, screenW(), screenH() - kBarHeight));
    m_scroll->show();

    loadWebView();

    // Both observers capture this; the destructor removes them.
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, Keyboard::WillShowNotification,
                       [this](const QVariantMap& info) { keyboardWillShow(info); });
    center.addObserver(this, Keyboard::WillHideNotification,
                       [this](const QVariantMap& info) { keyboardWillHide(info); });
}

void WebLoadViewController::loadWebView() {
    // The web view starts at zero height with scrolling off, so the outer scroll view moves page
    // and footer as one.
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
    // Online, the stored content is loaded as it is; offline, image addresses are first swapped
    // for cached local files.
    const QString html = getNetStatus() ? m_model.theNewsContent() : offlineHtml();
    m_webview->loadHTMLString(html);
}

QString WebLoadViewController::offlineHtml() const {
    QString html = m_model.theNewsContent();
    const QString key = OfflineImages::settingsKey(m_model.newsid());
    // With no key, or nothing stored under it, the HTML is returned unchanged.
    if (key.isNull() || !UserDefaults::standard().contains(key))
        return html;
    for (const QVariant& entry : UserDefaults::standard().list(key)) {
        // Entries that are not strings, empty addresses and addresses with no local path are
        // skipped. Every occurrence of each remaining address is replaced by a file URL.
        if (entry.typeId() != QMetaType::QString)
            continue;
        const QString address = entry.toString();
        const QString path = OfflineImages::localPath(address);
        if (address.isEmpty() || path.isNull())
            continue;
        html.replace(address, QUrl::fromLocalFile(path).toString());
    }
    return html;
}

// Only clicked links are sent to the system browser and cancelled. Other navigation, including
// loadHTMLString itself, goes ahead.
bool WebLoadViewController::shouldStartLoad(const QUrl& url, WebView::NavigationType type) {
    if (type != WebView::NavigationType::LinkClicked)
        return true;
    SystemBrowser::open(url);
    return false;
}

void WebLoadViewController::didFinishLoad(bool ok) {
    // After a failed load no scripts run and the page keeps zero height, so the footer stays at
    // the top of the scroll view.
    if (!ok)
        return;
    runPageScripts();
    sizeWebView();
}

// These scripts act on the loaded page, so they run after each successful load.
void WebLoadViewController::runPageScripts() {
    const QString font = UserDefaults::standard().string(kFontKey);
    if (font.isEmpty() || font == QStringLiteral("小"))
        m_webview->stringByEvaluatingJavaScript(textSizeScript(QStringLiteral("80%")));
    else if (font == QStringLiteral("中"))
        m_webview->stringByEvaluatingJavaScript(textSizeScript(QStringLiteral("100%")));
    else if (font == QStringLiteral("大"))
        m_webview->stringByEvaluatingJavaScript(textSizeScript(QStringLiteral("150%")));

    m_webview->stringByEvaluatingJavaScript(QStringLiteral(
        "document.getElementsByName('viewport')[0].content='width=self.view.frame.size.width, "
        "initial-scale=1.0, minimum-scale=1.0, maximum-scale=1.0, user-scalable=no'"));

    // Night mode uses white text on black; day mode uses black text on white.
    const bool night = isNight();
    m_webview->stringByEvaluatingJavaScript(
        QStringLiteral("document.getElementsByTagName('body')[0].style.webkitTextFillColor= '%1'")
            .arg(night ? QStringLiteral("white") : QStringLiteral("black")));
    m_webview->stringByEvaluatingJavaScript(
        QStringLiteral("document.getElementsByTagName('body')[0].style.background='%1'")
            .arg(night ? QStringLiteral("black") : QStringLiteral("white")));
}

// The web view is cut to one pixel high before it is measured. The height arrives in a callback;
// only then is the page marked loaded and the footer moved under it.
void WebLoadViewController::sizeWebView() {
    const QRect current = m_webview->geometry();
    m_webview->setGeometry(current.x(), current.y(), current.width(), 1);
    m_webview->contentHeight([this](int height) {
        m_webview->setGeometry(frame(0, 0, screenW(), height));
        m_webview->setScrollEnabled(false);
        m_pageLoaded = true;
        placeFooter();
    });
}

double WebLoadViewController::webViewBottom() const {
    return ViewCommon::bottom(m_webview);
}

// Content size is page height plus footer height. For example, a 1200 px page with a 110 px footer
// gives a content height of 1310.
void WebLoadViewController::placeFooter() {
    const double footHeight = ViewCommon::height(m_footView);
    if (m_footView)
        m_footView->setGeometry(frame(0, webViewBottom(), screenW(), footHeight));
    m_scroll->setContentSize(
        QSizeF(screenW(), ViewCommon::height(m_webview) + footHeight).toSize());
}

void WebLoadViewController::isSaveNow() {
    // Sends the news id, plus the user id when one is stored.
    QVariantMap fields{{QStringLiteral("newsid"), m_model.newsid()}};
    const QString userId = UserDefaults::standard().string(QStringLiteral("id"));
    if (!userId.isNull())
        fields.insert(QStringLiteral("userid"), userId);
    auto item = std::make_shared<QXNetworkItem>(
        QXNetworkItem::kTypeFormPost,
        ServerAddress::actionUrl(QStringLiteral("favore/getFavoreNews_app.do")), fields, this, 0,
        true,
        [this](const QVariant& reply) {
            // A reply that is not a map leaves m_isSave and the like count as they were, but the
            // footer is still built.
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
        });
    QXNetworkItem::setLastRequest(item);
    item->start();
}

// Called again on each reply, so it rebuilds the whole footer each time.
void WebLoadViewController::loadFootViewInScroll() {
    const double W = screenW();
    const bool night = isNight();
    if (m_footView) {
        // The old footer goes as a whole; a handler of one of its controls may still be running.
        m_footView->hide();
        m_footView->deleteLater();
    }
    // The old table is cut loose so it cannot call back while its deletion is pending.
    if (m_PLTableView) {
        m_PLTableView->setDataSource(nullptr);
        m_PLTableView->setDelegate(nullptr);
    }

    auto* foot = new QWidget;
    foot->setObjectName(QStringLiteral("footView"));

    // Header bar: counts, like, favourite and share.
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("headview"));
    head->setGeometry(frame(0, 0, W, kHeadHeight));
    if (night)
        fill(head, Qt::black);
    else
        fill(head, QBrush(Bundle::image(QStringLiteral("图层-11"))));

    // The text is measured with the label's font and right-aligned 10 px from the screen edge. For
    // example, W=375 and a width of 150 put the label at x=215.
    m_stringinfo = QStringLiteral("评论数:%1  点击量:%2")
                       .arg(m_discussNum)
                       .arg(m_model.clickOnThe().isNull() ? QString() : m_model.clickOnThe());
    const QFontMetricsF metrics(Fonts::system(12));
    const double infoWidth = std::ceil(
        metrics.boundingRect(QRectF(0, 0, 2000, 20), Qt::TextWrapAnywhere, m_stringinfo).width());
    m_theNewsInfo =
        label(head, frame(W - infoWidth - 10, 0, infoWidth, 20), m_stringinfo, "theNewsInfo");
    const double infoLeft = ViewCommon::left(m_theNewsInfo);

    // The other controls are placed from the info label's left edge. With infoLeft 215, the like
    // count sits at 185, the like button at 165, favourite at 120 and share at 95.
    m_labelzan = label(head, frame(infoLeft - 30, 0, 40, 20), m_goodNum, "labelzan");

    auto* zan = new Button(head);
    zan->setObjectName(QStringLiteral("zanBtn"));
    zan->setGeometry(frame(ViewCommon::left(m_labelzan) - 20, 0, 20, 20));
    zan->setImage(Bundle::image(QStringLiteral("点赞b")));
    // Swaps the like image while the button is held down and swaps it back on release.
    connect(zan, &QAbstractButton::pressed, zan,
            [zan] { zan->setImage(Bundle::image(QStringLiteral("点赞c"))); });
    connect(zan, &QAbstractButton::released, zan,
            [zan] { zan->setImage(Bundle::image(QStringLiteral("点赞b"))); });

    auto* save = new Button(head);
    save->setObjectName(QStringLiteral("saveBtn"));
    save->setGeometry(frame(infoLeft - 95, 3, 15, 15));
    save->setBackgroundImage(
        Bundle::image(m_isSave ? QStringLiteral("收藏a1") : QStringLiteral("收藏a")));
    // Records the name of the favourite image currently shown.
    save->setProperty("imageName", m_isSave ? QStringLiteral("收藏a1") : QStringLiteral("收藏a"));
    m_saveBtn = save;
    label(head, frame(ViewCommon::right(save) + 5, 0, 50, 20), QStringLiteral("收藏"),
          "saveCaption");

    auto* share = new Button(head);
    share->setObjectName(QStringLiteral("shareBtn"));
    share->setGeometry(frame(ViewCommon::left(save) - 25, 3, 15, 15));
    share->setBackgroundImage(Bundle::image(QStringLiteral("分享a")));
    // Share is shown only when the model's toShare is "1".
    share->setVisible(m_model.toShare() == QStringLiteral("1"));
    m_shareBtn = share;

    // Comment table; the short comment list gives it its height.
    auto* table = new TableView;
    table->setObjectName(QStringLiteral("PLTableView"));
    // Starts at zero height just under the 30 px head; it takes its height from the comment list.
    table->setGeometry(frame(0, ViewCommon::bottom(head), W, 0));
    table->setScrollEnabled(false);
    table->setDataSource(this);
    table->setDelegate(this);
    m_PLTableView = table;

    // Comment box.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("bgView"));
    // The comment box sits under the table, so with an empty table it starts at y=30.
    box->setGeometry(frame(0, ViewCommon::bottom(table), W, kBoxHeight));
    auto* text = new QPlainTextEdit(box);
    text->setObjectName(QStringLiteral("textView"));
    text->setGeometry(frame(10, 0, W - 20, 30));
    text->setPlainText(placeholder());
    text->setFont(Fonts::system(15));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->document()->setDocumentMargin(0); // the text sits high in its box
    text->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid black; "
                                       "border-radius: 3px; }"));
    m_textView = text;
    auto* submit = new QPushButton(QStringLiteral("提交评论"), box);
    submit->setObjectName(QStringLiteral("submitBtn"));
    submit->setGeometry(frame(25, ViewCommon::bottom(text) + 10, W - 50, 30));
    submit->setFont(Fonts::system(16));
    submit->setFlat(true);
    submit->setStyleSheet(QStringLiteral("QPushButton { color: white; background: red; "
                                         "border: none; border-radius: 5px; }"));

    // With an empty table this is 30 + 80 + 0 = 110.
    const double footHeight =
        ViewCommon::height(head) + ViewCommon::height(box) + ViewCommon::height(table);
    // Placed at the page bottom as known now. If the page is not sized yet that is 0, and
    // placeFooter moves the footer later.
    foot->setGeometry(frame(0, webViewBottom(), W, footHeight));
    fill(foot, night ? nightGrey() : QColor(Qt::white));
    // Qt hides a widget when its parent changes, which is why the loop at the end shows each one.
    box->setParent(foot);
    head->setParent(foot);
    table->setParent(foot);
    auto* line = new QWidget(foot);
    line->setObjectName(QStringLiteral("separator"));
    // A one-pixel separator on the table's top edge, inset 10 px on each side.
    line->setGeometry(frame(10, ViewCommon::top(table), W - 20, 1));
    fill(line, QColor(Qt::lightGray));
    m_headview = head;
    m_bgView = box;

    m_scroll->setContentSize(QSizeF(W, ViewCommon::height(m_webview) + footHeight).toSize());
    foot->setParent(m_scroll->contentView());
    m_footView = foot;
    for (QWidget* w : {box, head, static_cast<QWidget*>(table), line, foot})
        w->show();
}

// The comment table always has zero rows, so it keeps zero height.
int WebLoadViewController::numberOfRowsInSection(TableView*, int) {
    return 0;
}

TableViewCell* WebLoadViewController::cellForRowAtIndexPath(TableView* tableView,
                                                            const IndexPath&) {
    // A cell is reused when the table has one free; otherwise a new one is made with the same
    // identifier.
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("cellName"));
    return cell ? cell : new TableViewCell(QStringLiteral("cellName"));
}

qreal WebLoadViewController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return 30;
}

void WebLoadViewController::keyboardWillShow(const QVariantMap& userInfo) {
    // Keyboard height, taken from its end frame.
    const int K = int(userInfo.value(Keyboard::FrameEndKey).toRectF().height());
    // The phone animates nothing here; the footer jumps once the keyboard is up.
    Dispatch::after(kKeyboardShowMs, this, [this, K] {
        // The footer may have been rebuilt or removed before the delay runs out.
        if (!m_footView)
            return;
        const double S = ViewCommon::height(m_scroll);
        const double h = ViewCommon::height(m_webview);
        const double F = ViewCommon::height(m_footView);
        double y = 0;
        // Three cases. With room for footer and keyboard under the page, the footer stays put. If
        // the content fits the visible area, the footer rests on the keyboard. Otherwise it rises
        // by K from the page bottom. For example, S=603, h=300, F=110 and K=258 gives -65, and
        // content of 410 ≤ 603, so y = 603 - 258 - 110 = 235.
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
        // The animation is a child of the footer, so it goes if the footer does; DeleteWhenStopped
        // frees it when it ends.
        auto* anim = new QPropertyAnimation(m_footView, "geometry", m_footView);
        anim->setDuration(kKeyboardHideMs);
        anim->setEndValue(frame(0, webViewBottom(), screenW(), ViewCommon::height(m_footView)));
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // An empty box gets the placeholder back.
    if (m_textView && m_textView->toPlainText().isEmpty())
        m_textView->setPlainText(placeholder());
}

void WebLoadViewController::touchesEnded(QPoint pos) {
    // A touch in the text view itself places the cursor; it does not close the keyboard.
    if (m_textView && !m_textView->rect().contains(m_textView->mapFrom(this, pos)))
        m_textView->clearFocus();
}

void WebLoadViewController::addNotification() {
    auto& center = NotificationCenter::defaultCenter();
    // Both observers capture this and are removed in the destructor.
    center.addObserver(this, QStringLiteral("UIWindowDidBecomeVisibleNotification"),
                       [this](const QVariantMap&) { beginFullScreen(); });
    center.addObserver(this, QStringLiteral("UIWindowDidBecomeHiddenNotification"),
                       [this](const QVariantMap&) { endFullScreen(); });
}

// The application delegate reads the rotation flag from the application object.
void WebLoadViewController::beginFullScreen() {
    // Set while a full-screen window is visible and cleared when it hides.
    qApp->setProperty("allowRotation", true);
}

void WebLoadViewController::endFullScreen() {
    qApp->setProperty("allowRotation", false);
}

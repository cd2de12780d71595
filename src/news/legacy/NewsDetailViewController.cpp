/*
 * A news body shown in a web view, with a comment bar pinned under it. Focus on the bar's text
 * view slides the bar up; losing focus slides it back. The reply button only clears focus and
 * text. A loading overlay covers the page from the start of the load until it finishes, and a
 * successful load greys the page background by script.
 */
#include "news/legacy/NewsDetailViewController.h"

#include "platform/screens/AppEvents.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/views/Fonts.h"

#include <QEvent>
#include <QMovie>
#include <QPropertyAnimation>
#include <QTextDocument>
#include <QTextEdit>

NewsDetailViewController::NewsDetailViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

void NewsDetailViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功-2_03"), [this] {
        if (NavigationController* nav = navigationController())
            nav->popViewController(true);
    });
    // The title comes from the model, so the model must be set before the view loads.
    createTitle(model.bName());
    initWebView();
}

void NewsDetailViewController::initWebView() {
    const QSizeF screen = Device::screenSize();
    const int w = int(screen.width());
    const int h = int(screen.height());
    m_webView = new WebView(bgImage());
    // The web view leaves 44 at the top and 40 (kBarHeight) at the bottom. On a 568-high screen it
    // spans 44..527, and the bar starts at 528 and ends at 568.
    m_webView->setGeometry(0, 44, w, h - 84);
    m_webView->setOpaque(false);
    m_webView->setDelegate(this);
    m_webView->show();

    QString body = model.theNewsContent();
    const QString local = Bundle::path(QStringLiteral("椭圆-1-副本"), QStringLiteral("svg"));
    // The address is replaced only when the bundle has the file. The model is then given the
    // changed body as well.
    if (!local.isEmpty())
        body.replace(kSamplePicture, QStringLiteral("qrc") + local);
    model.setTheNewsContent(body);
    m_loadedHtml = body;
    m_webView->loadHTMLString(body);

    m_bgView = new QWidget(bgImage());
    m_bgView->setGeometry(0, m_webView->geometry().bottom() + 1, w, kBarHeight);
    m_bgView->setAutoFillBackground(true);
    QPalette palette = m_bgView->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_bgView->setPalette(palette);
    auto* field = new ImageView(m_bgView);
    field->setGeometry(5, 5, w - 50, 30);
    field->setPixmap(Bundle::image(QStringLiteral("圆角矩形-3")));
    m_textView = new QTextEdit(m_bgView);
    m_textView->setObjectName(QStringLiteral("commentText"));
    m_textView->setGeometry(10, 10, w - 60, 20);
    m_textView->setPlaceholderText(QStringLiteral("说点什么......"));
    m_textView->setFont(Fonts::system(15));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->document()->setDocumentMargin(
        0); // the text sits at the top, as with an inset of -5
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setAttribute(Qt::WA_TranslucentBackground);
    // Focus changes on the text view drive the bar's movement through eventFilter.
    m_textView->installEventFilter(this);
    m_submit = new Button(m_bgView);
    m_submit->setGeometry(w - 45, 10, 40, 20);
    m_submit->setText(QStringLiteral("回复"));
    m_submit->setTitleColor(Qt::red);
    m_submit->setFont(Fonts::system(16));
    connect(m_submit, &Button::clicked, this, &NewsDetailViewController::submitBtnClick);
    m_bgView->show();
}

bool NewsDetailViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_textView && event->type() == QEvent::FocusIn)
        textViewDidBeginEditing();
    else if (watched == m_textView && event->type() == QEvent::FocusOut)
        textViewDidEndEditing();
    return QXBaseViewController::eventFilter(watched, event);
}

void NewsDetailViewController::moveBar(int y) {
    auto* a = new QPropertyAnimation(m_bgView, "geometry", m_bgView);
    a->setDuration(kAnimationMs);
    // Only the end value is set, so the animation starts from wherever the bar is now, even
    // mid-animation. The animation is deleted with the bar or when it stops.
    a->setEndValue(QRect(0, y, m_bgView->width(), kBarHeight));
    ActivityMonitor::track(a);
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void NewsDetailViewController::textViewDidBeginEditing() {
    // On a 568-high screen the bar rises to y = 568 − 40 − 216 = 312.
    moveBar(int(Device::screenSize().height()) - kBarHeight - 216);
}

void NewsDetailViewController::textViewDidEndEditing() {
    // This returns the bar to its first position, 528 on a 568-high screen.
    moveBar(int(Device::screenSize().height()) - kBarHeight);
}

void NewsDetailViewController::submitBtnClick() {
    // Dropping focus first moves the bar down; the text is then discarded without being sent.
    m_textView->clearFocus();
    m_textView->clear();
}

void NewsDetailViewController::dismissKeyBoard() {
    m_textView->clearFocus();
}

void NewsDetailViewController::touchesBegan(QPoint pos) {
    // A touch in the comment bar is the text view's own or the reply button's.
    if (m_bgView && m_bgView->rect().contains(m_bgView->mapFrom(this, pos)))
        return;
    dismissKeyBoard();
}

void NewsDetailViewController::didStartLoad() {
    // A second start while the overlay is up adds nothing.
    if (m_loadingImageView)
        return;
    const QSizeF screen = Device::screenSize();
    const QString name = Device::displayModeSize() == QSize(640, 1136)
                             ? QStringLiteral("加载-1-1008")
                             : QStringLiteral("加载-1-832");
    auto* view = new QLabel(bgImage());
    view->setGeometry(0, 44, int(screen.width()), int(screen.height()) - 44);
    view->setAlignment(Qt::AlignCenter);
    view->setAutoFillBackground(true);
    const QString path = Bundle::path(name, QStringLiteral("gif"));
    // Without the file, the overlay is a plain filled label that still hides the page.
    if (!path.isEmpty()) {
        auto* movie = new QMovie(path, {}, view);
        view->setMovie(movie);
        movie->start();
    }
    view->show();
    m_loadingImageView = view;
}

void NewsDetailViewController::didFinishLoad(bool ok) {
    // The overlay goes on success and on failure alike; the QPointer makes this a no-op if it is
    // already gone.
    delete m_loadingImageView.data();
    if (!ok) {
        qCDebug(lcDiag) << "news detail: the body did not load";
        return;
    }
    m_webView->stringByEvaluatingJavaScript(
        QStringLiteral("document.getElementsByTagName('body')[0].style.background='gray'"));
}

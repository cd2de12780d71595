#include "account/settings/UpdateController.h"
#include "activity/center/ActivityXQViewController.h"
#include "activity/draw/SweepstakesViewController.h"
#include "app/AppScreens.h"
#include "core/store/NewsModel.h"
#include "news/detail/WebLoadViewController.h"
#include "news/favorites/FavoriteDetailViewController.h"
#include "platform/WebView.h"
#include "platform/services/NetworkStatus.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/ScrollView.h"
#include "support/FingerReach.h"
#include "support/Phone.h"
#include "support/ScreenFixture.h"
#include "support/StyledPage.h"
#include "support/WebPage.h"
#include "support/WindowShot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
constexpr int kWait = 30000; // a page loads in well under a second; sanitizers slow it down

QJsonObject accepted(const QJsonObject& data) {
    return {{"body", QString::fromUtf8(QJsonDocument(QJsonObject{{"status", 0}, {"data", data}})
                                           .toJson(QJsonDocument::Compact))}};
}

// Every screen that makes a web view, by the class named after its source file; the unused
// screens of news/legacy open nowhere.
QSet<QString> screensWithAWebView() {
    QSet<QString> found;
    QDirIterator it(LF_SOURCE_DIR, {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/legacy/") || path.contains("/platform/"))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(file.readAll()).contains(QRegularExpression("new WebView\\s*\\(")))
            found.insert(QFileInfo(path).completeBaseName());
    }
    return found;
}
} // namespace

// Every kind of page that shows the server's HTML, by day and by night, loaded as its screen
// loads it (no base address, the server's, offline reading, an address of the server): the
// lines a style keeps unbroken wrap within the width, every text stands out from what is behind
// it, a frame's text included, at night no element keeps a background of its own, no fixed box
// covers the text and nothing is cut at the page's edge.
class TestServerPages : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    // Opens the screen of a page kind with html as its server's HTML; its web view.
    using Opener = std::function<WebView*(ScreenFixture&, const QString& html)>;
    struct Kind {
        QString screen; // the class
        QString name;
        Opener open;
        bool nightGround = true; // false: its ground stays white at night too
    };

    static WebView* shown(ScreenFixture& f, ViewController* screen) {
        f.push(screen);
        WebView* web = nullptr;
        return QTest::qWaitFor([&] { return (web = screen->findChild<WebView*>()) != nullptr; },
                               kWait)
                   ? web
                   : nullptr;
    }

    static WebView* detail(ScreenFixture& f, const QString& html) {
        NewsModel model;
        model.setNewsid("2");
        model.setBName("集团要闻");
        model.setTheNewsContent(html);
        auto* screen = new WebLoadViewController;
        screen->setModel(model);
        return shown(f, screen);
    }

    static QList<Kind> kinds() {
        return {
            {"WebLoadViewController", "detail", detail},
            {"WebLoadViewController", "detail offline",
             [](ScreenFixture& f, const QString& html) {
                 NetworkStatus::instance().setOverride(false);
                 return detail(f, html);
             }},
            {"FavoriteDetailViewController", "kept page",
             [](ScreenFixture& f, const QString& html) {
                 // Loaded with the server's base address.
                 f.server->script("favore/getFavoreMessage_app.do",
                                  accepted({{"theNewsContent", html}, {"url", "/news/2.html"}}));
                 auto* screen = new FavoriteDetailViewController;
                 screen->setNewsId("2");
                 return shown(f, screen);
             }},
            {"ActivityXQViewController", "activity page",
             [](ScreenFixture& f, const QString& html) {
                 f.server->script(
                     "activity/getActityContent_app.do",
                     accepted({{"activity_name", "春季活动"}, {"activity_content", html}}));
                 auto* screen = new ActivityXQViewController;
                 screen->setActivityId("1");
                 return shown(f, screen);
             }},
            {"SweepstakesViewController", "prize description",
             [](ScreenFixture& f, const QString& html) {
                 auto* screen = new SweepstakesViewController;
                 screen->draw.name = "刮刮乐";
                 screen->draw.is_show = "2";
                 screen->draw.nextString = html;
                 QPointer<SweepstakesViewController> weak(screen);
                 screen->turntableBlock = [weak] { weak->theHangAwardSweepstakes("活动抽奖"); };
                 return shown(f, screen);
             },
             false},
            {"UpdateController", "version page",
             [](ScreenFixture& f, const QString& html) {
                 // A page of the server's, opened by its address.
                 f.server->script({{"path", "/dravenholt/pages/version.html"},
                                   {"body", html},
                                   {"content_type", "text/html; charset=utf-8"}});
                 auto* screen = new UpdateController;
                 screen->setUpdotaUrl(f.server->base() + "/pages/version.html");
                 return shown(f, screen);
             },
             false},
        };
    }

private slots:
    void initTestCase() {
        AppScreens::defineAll();
        QVERIFY2(WebView::engineAvailable(), "web engine module");
    }
    void init() { f = std::make_unique<ScreenFixture>(); }
    void cleanup() {
        NetworkStatus::instance().setOverride(std::nullopt);
        SystemBrowser::setHandler({});
        f.reset();
    }

    // A screen that shows a web page and has no case here fails.
    void everyPageKindHasACase() {
        QSet<QString> covered;
        for (const Kind& kind : kinds())
            covered.insert(kind.screen);
        const QSet<QString> found = screensWithAWebView();
        QVERIFY(!found.isEmpty());
        QCOMPARE(found - covered, QSet<QString>());
    }

    void pageKeepsTheRules_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("night");
        const QList<Kind> all = kinds();
        for (int k = 0; k < all.size(); ++k)
            for (bool night : {false, true})
                QTest::addRow("%s, %s", qPrintable(all[k].name), night ? "night" : "day")
                    << k << night;
    }
    void pageKeepsTheRules() {
        QFETCH(int, kind);
        QFETCH(bool, night);
        UserDefaults::standard().set("dayOrNight", night);
        const bool dark = night && kinds()[kind].nightGround;
        QVERIFY(f->showStack());
        WebView* web = kinds()[kind].open(*f, StyledPage::html());
        QVERIFY(web);
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("为宽屏写的段落"), kWait);
        QString faults;
        QTRY_VERIFY2_WITH_TIMEOUT((faults = StyledPage::faults(web, dark, kWait)).isEmpty(),
                                  qPrintable(faults), kWait);
        // The editor's white-on-black box as it is drawn: its text stands out from what is
        // behind it, at night the screen's own dark ground.
        const QRect text = StyledPage::boxText(web, 0, kWait);
        QVERIFY(text.height() >= 20);
        int ground = -1, ink = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                std::tie(ground, ink) = StyledPage::groundAndInk(windowShot(web), text);
                return ink >= 40 && (!dark || ground <= 128);
            }(),
            qPrintable(QString("ground %1, %2 of ink").arg(ground).arg(ink)), kWait);
        f->shoot(QString("server-page-%1-%2").arg(kind).arg(night ? "night" : "day"));
    }

    // A body past what the engine takes as a page's text, pasted from a word processor, shows
    // whole in every kind of page: its first and last lines.
    void longPasteShowsWhole_data() {
        QTest::addColumn<int>("kind");
        const QList<Kind> all = kinds();
        for (int k = 0; k < all.size(); ++k)
            QTest::addRow("%s", qPrintable(all[k].name)) << k;
    }
    void longPasteShowsWhole() {
        QFETCH(int, kind);
        QVERIFY(f->showStack());
        WebView* web = kinds()[kind].open(*f, StyledPage::longPaste());
        QVERIFY(web);
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().startsWith(StyledPage::kFirstLine) &&
                                     web->visibleText().endsWith(StyledPage::kLastLine),
                                 kWait);
        QTRY_VERIFY_WITH_TIMEOUT(StyledPage::drawsText(web, "#first", kWait), kWait);
        f->shoot(QString("server-page-%1-long").arg(kind));
    }

    // Every kind of page, loaded with text three screens longer than the screen (links among
    // its lines): finger swipes alone bring its last line on the screen, whether the page
    // scrolls itself or the screen scrolls it, and on the way nothing is selected, opened, shown
    // or sent.
    void swipesBringTheLastLineOnScreen_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("night");
        const QList<Kind> all = kinds();
        for (int k = 0; k < all.size(); ++k)
            for (int width : {320, 375})
                for (bool night : {false, true})
                    QTest::addRow("%s, %d, %s", qPrintable(all[k].name), width,
                                  night ? "night" : "day")
                        << k << width << night;
    }
    void swipesBringTheLastLineOnScreen() {
        QFETCH(int, kind);
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QList<QUrl> opened;
        SystemBrowser::setHandler([&](const QUrl& url) { opened << url; });
        QVERIFY(f->showStack());
        const int screens = 4 * Phone::heightFor(width);
        QString html = FingerReach::tallPage(screens);
        html.replace(QRegularExpression("<div>(第\\d*0行)"),
                     "<div><a href='https://example.com/news.html'>\\1</a>");
        WebView* web = kinds()[kind].open(*f, html);
        QVERIFY(web);
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("末行到了"), kWait);
        QVERIFY(f->settle());
        QWidget* window = f->window.get();
        QWidget* surface = WebPage::surface(web);
        QVERIFY(surface);

        // Where the last line stands in the window, and whether the window shows it there.
        const auto lastLine = [&] {
            const QRect box = WebPage::elementBox(web, "#last", kWait);
            return box.isEmpty() ? QRect() : QRect(web->mapTo(window, box.topLeft()), box.size());
        };
        const auto shown = [&](const QRect& line) {
            QWidget* atLine = window->childAt(line.center());
            return !line.isEmpty() && window->rect().contains(line) && atLine &&
                   (atLine == web || web->isAncestorOf(atLine));
        };
        // The page has caught up with its scroll view, and every scroll view is at rest.
        const auto atRest = [&] {
            return f->settle() &&
                   QTest::qWaitFor(
                       [&] {
                           return WebPage::eval(web, "String(Math.round(window.scrollY))", kWait) ==
                                  QString::number(web->scrollView()->contentOffset().y());
                       },
                       kWait);
        };
        QVERIFY(!shown(lastLine()));
        const ScreenFixture::Watch watch = f->watch();
        const bool reached = FingerReach::swipeUntil(
            surface, Qt::Vertical, [&] { return shown(lastLine()); }, atRest, 60);
        const QRect line = lastLine();
        QWidget* atLine = window->childAt(line.center());
        QVERIFY2(reached, qPrintable(QString("last line at %1,%2 %3x%4 under %5; page at %6 of %7")
                                         .arg(line.x())
                                         .arg(line.y())
                                         .arg(line.width())
                                         .arg(line.height())
                                         .arg(atLine ? atLine->metaObject()->className() : "none")
                                         .arg(web->scrollView()->contentOffset().y())
                                         .arg(web->scrollView()->maximumContentOffset().y())));
        int ground = -1, ink = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                std::tie(ground, ink) = StyledPage::groundAndInk(windowShot(web), lastLine());
                return ink >= 40;
            }(),
            qPrintable(QString("ground %1, %2 of ink").arg(ground).arg(ink)), kWait);
        f->shoot(QString("page-end-%1-%2").arg(kinds()[kind].name).arg(night ? "night" : "day"));
        const QStringList happened = watch.happened();
        QVERIFY2(happened.isEmpty(), qPrintable(happened.join("; ")));
        QCOMPARE(opened, QList<QUrl>());
        QCOMPARE(WebPage::eval(web, "window.getSelection().toString()", kWait), QString());
        QCOMPARE(
            WebPage::eval(web, "String(innerWidth - document.documentElement.clientWidth)", kWait),
            QString("0"));
    }
};

QTEST_MAIN(TestServerPages)
#include "tst_server_pages.moc"

#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/NewsModel.h"
#include "core/store/OfflineImages.h"
#include "news/detail/WebLoadViewController.h"
#include "platform/WebView.h"
#include "platform/screens/Device.h"
#include "platform/services/Config.h"
#include "platform/services/NetworkStatus.h"
#include "platform/services/Paths.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/ScrollView.h"
#include "support/DetailPage.h"
#include "support/Files.h"
#include "support/Gestures.h"
#include "support/Markup.h"
#include "support/NewsScreens.h"
#include "support/Phone.h"
#include "support/ScreenFixture.h"
#include "support/StyledPage.h"
#include "support/WebPage.h"
#include "support/WindowShot.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QtTest>
#include <memory>

namespace {
constexpr int kWait = 30000; // a page loads in well under a second; sanitizers slow it down

// The news of a list page the server sends, as the home list receives it: the one with this id,
// or the first when id is empty.
NewsModel listItem(const QString& action, const QVariantMap& fields, const QString& id = {}) {
    NewsModel model;
    bool done = false;
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(action), fields, QXNetworkItem::Options{},
        [&](const QVariant& reply) {
            for (const QVariant& record : Reply::array(reply, "data"))
                if (id.isEmpty() || record.toMap().value("id").toString() == id) {
                    model.setValuesForKeysWithDictionary(record.toMap());
                    break;
                }
            done = true;
        },
        [&](const QXNetworkError&) { done = true; });
    item->start();
    if (!QTest::qWaitFor([&] { return done; }, kWait))
        return {};
    return model;
}

// The first news of a channel list.
NewsModel firstListItem() {
    return listItem("newsClassification/newsList_app.do", {{"bid", "101"}, {"pageNum", "1"}});
}

// One item of the sample's recommended list's first page.
NewsModel recommendedItem(const QString& id) {
    return listItem("newsClassification/newsRecommend_app.do", {{"pageNum", "1"}}, id);
}

NewsModel bodyOnly(const QString& html) {
    NewsModel model;
    model.setNewsid("2"); // a news item without comments
    model.setBName("集团要闻");
    model.setComment("3");
    model.setClickOnThe("120");
    model.setTheNewsContent(html);
    return model;
}

// The rows of an image that hold a pixel darker than mid-grey: the drawn text's extent.
std::pair<int, int> darkRows(const QImage& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

// How many distinct colours a part of an image holds; a picture has many, a blank box few.
int colours(const QImage& image, const QRect& part) {
    QSet<QRgb> seen;
    for (int y = part.top(); y <= part.bottom(); y += 2)
        for (int x = part.left(); x <= part.right(); x += 2)
            if (image.rect().contains(x, y))
                seen.insert(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

class TestDetailPage : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    // Pushes a detail screen for model and waits until its body is sized and its footer placed;
    // whole: once the page has loaded, its pictures included, and been sized again.
    WebLoadViewController* open(const NewsModel& model, bool fromCyc = false, bool whole = true) {
        return openDetail(
            f->nav, model, fromCyc, true,
            [&](WebLoadViewController* screen) {
                auto* web = screen->findChild<WebView*>("webview");
                auto* foot = screen->findChild<QWidget*>("footView");
                auto* scroll = screen->findChild<ScrollView*>("scroll");
                return web && foot && scroll && web->height() > 1 &&
                       foot->y() == web->geometry().bottom() + 1 &&
                       scroll->contentSize().height() == web->height() + foot->height() &&
                       f->nav->topViewController() == screen &&
                       (!whole || (eval(web, "document.readyState") == "complete" &&
                                   eval(web, "String(Math.ceil(document.documentElement."
                                             "getBoundingClientRect().height))") ==
                                       QString::number(web->height())));
            },
            kWait);
    }

    static WebView* webOf(WebLoadViewController* screen) {
        return screen->findChild<WebView*>("webview");
    }
    static QWidget* footOf(WebLoadViewController* screen) {
        return screen->findChild<QWidget*>("footView");
    }

    static QString eval(WebView* view, const QString& script) {
        return WebPage::eval(view, script, kWait);
    }

private slots:
    void initTestCase() {
        defineNewsScreens();
        QVERIFY2(WebView::engineAvailable(), "web engine module");
        Keyboard::install();
    }

    void init() {
        f = std::make_unique<ScreenFixture>();
        QVERIFY(f->showStack());
    }
    void cleanup() {
        SystemBrowser::setHandler({});
        NetworkStatus::instance().setOverride(std::nullopt);
        f.reset();
    }

    void showsListItemWithFooterAndGoesBack() {
        UserDefaults::standard().set("id", "77");
        const NewsModel model = firstListItem();
        QVERIFY(!model.newsid().isEmpty());
        QVERIFY(model.theNewsContent().contains(model.title().toHtmlEscaped()));
        WebLoadViewController* screen = open(model);
        QVERIFY(screen);

        WebView* web = webOf(screen);
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().startsWith(model.title()), kWait);
        QCOMPARE(screen->findChild<QLabel*>("titleLB")->text(), model.bName());
        QCOMPARE(web->geometry(), QRect(0, 0, 320, web->height()));
        QVERIFY(!web->scrollEnabled());
        QVERIFY(!web->isOpaque());
        QVERIFY(!web->javaScriptEnabled());
        QCOMPARE(screen->findChild<ScrollView*>("scroll")->geometry(), QRect(0, 64, 320, 504));

        // The footer: counts at the right edge, built by the favourite-state reply.
        QLabel* info = screen->theNewsInfo();
        QVERIFY(info);
        QCOMPARE(info->text(),
                 QString("评论数:%1  点击量:%2").arg(model.comment(), model.clickOnThe()));
        QCOMPARE(info->geometry().right() + 1, 310);
        QCOMPARE(footOf(screen)->width(), 320);
        const QJsonArray sent = f->server->requests("favore/getFavoreNews_app.do");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first()["fields"].toObject(),
                 QJsonObject({{"newsid", model.newsid()}, {"userid", "77"}}));

        // Back pops the screen.
        QTest::mouseClick(screen->findChild<QWidget*>("leftBtn"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f->nav->viewControllers().size(), 1, kWait);
    }

    void scriptsFollowSettings_data() {
        QTest::addColumn<QVariant>("font");
        QTest::addColumn<bool>("night");
        QTest::addColumn<bool>("fromCyc");
        QTest::addColumn<QString>("bName");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("title");
        QTest::newRow("absent, day, carousel") << QVariant() << false << true << "集团要闻"
                                               << "80%"
                                               << "岚峰汽车报";
        QTest::newRow("empty, night, empty channel") << QVariant("") << true << false << ""
                                                     << "80%"
                                                     << "";
        QTest::newRow("中") << QVariant("中") << false << false << "集团要闻"
                            << "100%"
                            << "集团要闻";
        QTest::newRow("大") << QVariant("大") << true << false << "集团要闻"
                            << "150%"
                            << "集团要闻";
        QTest::newRow("other value") << QVariant("特大") << false << false << "集团要闻"
                                     << ""
                                     << "集团要闻";
    }
    void scriptsFollowSettings() {
        QFETCH(QVariant, font);
        QFETCH(bool, night);
        QFETCH(bool, fromCyc);
        QFETCH(QString, bName);
        QFETCH(QString, size);
        QFETCH(QString, title);
        UserDefaults::standard().set("font", font);
        UserDefaults::standard().set("dayOrNight", night);
        NewsModel model = bodyOnly("<html><head><meta name='viewport' content='width=100'>"
                                   "</head><body><p>正文</p></body></html>");
        model.setBName(bName);
        WebLoadViewController* screen = open(model, fromCyc);
        QVERIFY(screen);
        QCOMPARE(screen->findChild<QLabel*>("titleLB")->text(), title);

        WebView* web = webOf(screen);
        QCOMPARE(eval(web, "document.body.style.webkitTextSizeAdjust || ''"), size);
        // The size the engine honours follows the same choice.
        QCOMPARE(eval(web, "document.body.style.fontSize || ''"), size);
        QCOMPARE(eval(web, "document.getElementsByName('viewport')[0].content"),
                 QString("width=self.view.frame.size.width, initial-scale=1.0, "
                         "minimum-scale=1.0, maximum-scale=1.0, user-scalable=no"));
        QCOMPARE(eval(web, "getComputedStyle(document.body).webkitTextFillColor"),
                 night ? QString("rgb(255, 255, 255)") : QString("rgb(0, 0, 0)"));
        QCOMPARE(eval(web, "getComputedStyle(document.body).backgroundColor"),
                 night ? QString("rgb(0, 0, 0)") : QString("rgb(255, 255, 255)"));
    }

    // The channel name in the title and a count that look like markup show as they stand.
    void markupShowsAsItStands() {
        NewsModel model = bodyOnly("<p>正文</p>");
        model.setBName(Markup::kText);
        model.setClickOnThe(Markup::kText);
        WebLoadViewController* screen = open(model);
        QVERIFY(screen);
        QVERIFY(Markup::showsAsItStands(screen->titleLB()));
        auto* counts = screen->findChild<QLabel*>("theNewsInfo");
        QVERIFY(counts);
        QTRY_VERIFY(Markup::showsAsItStands(counts));
    }

    // Offline, the pictures that the offline download listed under the item show from the
    // documents folder, at every place the body names them.
    void offlinePicturesShowFromDocuments() {
        NetworkStatus::instance().setOverride(false);
        const QString remote = "http://127.0.0.1:9/upload/news/";
        QVERIFY(writePng(Paths::documentsFile("body1.png"), QSize(41, 23), Qt::blue));
        QVERIFY(writePng(Paths::documentsFile("other.png"), QSize(41, 23), Qt::blue));
        NewsModel model = bodyOnly(QString("<p>离线</p><img id='a' src='%1body1.png'>"
                                           "<p>中间</p><img id='b' src='%1body1.png'>"
                                           "<img id='c' src='%1other.png'>")
                                       .arg(remote));
        // Addresses that name no safe file, or that the body lacks, change nothing.
        UserDefaults::standard().set(OfflineImages::settingsKey(model.newsid()),
                                     QVariantList{remote + "body1.png", remote + "absent.png",
                                                  remote, "", 5, "http://127.0.0.1:9/news.db"});
        // A list under the bare id is no offline list.
        UserDefaults::standard().set(model.newsid(), QVariantList{remote + "other.png"});

        WebLoadViewController* screen = open(model);
        QVERIFY(screen);
        WebView* web = webOf(screen);
        const QString file = QUrl::fromLocalFile(Paths::documentsFile("body1.png")).toString();
        for (const char* id : {"a", "b"}) {
            QCOMPARE(eval(web, QString("document.getElementById('%1').src").arg(id)), file);
            QCOMPARE(
                eval(web, QString("String(document.getElementById('%1').naturalWidth)").arg(id)),
                QString("41"));
        }
        QCOMPARE(eval(web, "document.getElementById('c').src"), remote + "other.png");
        QCOMPARE(eval(web, "String(document.getElementById('c').naturalWidth)"), QString("0"));
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("中间"), kWait);
    }

    void linkTapGoesToSystemBrowser() {
        QList<QUrl> opened;
        SystemBrowser::setHandler([&](const QUrl& url) { opened << url; });
        const QUrl link("https://example.com/news/1.html");
        WebLoadViewController* screen =
            open(bodyOnly(QString("<body style='margin:0'><p>正文</p><a id='a' href='%1' "
                                  "style='display:block;height:40px'>链接</a></body>")
                              .arg(link.toString())));
        QVERIFY(screen);
        WebView* web = webOf(screen);
        QTRY_COMPARE_WITH_TIMEOUT(web->visibleText(), QString("正文\n\n链接"), kWait);

        const QString before = eval(web, "location.href");
        QVERIFY(WebPage::clickElement(web, "a", kWait));
        QTRY_COMPARE_WITH_TIMEOUT(opened, QList<QUrl>{link}, kWait);

        // The tap was refused as it was asked: nothing navigated inside the page.
        QCOMPARE(eval(web, "location.href"), before);
        QCOMPARE(eval(web, "document.body.innerText"), QString("正文\n\n链接"));
    }

    // The footer and the keyboard: it stays when there is room, rests on the keyboard on a
    // short page, and moves up by the keyboard's height on a long one; closing puts it back.
    void footerFollowsKeyboard_data() {
        QTest::addColumn<int>("bodyHeight");
        QTest::addColumn<int>("kind");
        QTest::newRow("room to spare") << 40 << 0;
        QTest::newRow("short page") << 250 << 1;
        QTest::newRow("long page") << 1000 << 2;
    }
    void footerFollowsKeyboard() {
        QFETCH(int, bodyHeight);
        QFETCH(int, kind);
        WebLoadViewController* screen =
            open(bodyOnly(QString("<body style='margin:0'><div style='height:%1px'></div></body>")
                              .arg(bodyHeight)));
        QVERIFY(screen);
        QWidget* foot = footOf(screen);
        const int h = webOf(screen)->height();
        QCOMPARE(h, bodyHeight);
        const int F = foot->height();
        const int S = 504;
        const int K = int(Device::keyboardHeight());
        const int expected[] = {h, S - K - F, h - K};
        QCOMPARE(S - h - F - K > 0, kind == 0);
        QCOMPARE(h + F <= 504, kind != 2);

        auto* text = screen->findChild<QPlainTextEdit*>("textView");
        QCOMPARE(text->toPlainText(), WebLoadViewController::placeholder());
        text->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(foot->y(), expected[kind], kWait);
        if (kind != 0)
            QVERIFY(expected[kind] != h);

        // A touch elsewhere on the screen closes the keyboard; an empty box gets its
        // placeholder back.
        text->clear();
        QTest::mouseClick(screen->findChild<QWidget*>("headview"), Qt::LeftButton, {},
                          QPoint(2, 2));
        QTRY_VERIFY_WITH_TIMEOUT(!text->hasFocus(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(foot->y(), h, kWait);
        QCOMPARE(text->toPlainText(), WebLoadViewController::placeholder());
    }

    // A swipe over the detail only scrolls it, on both phones by day and by night. Over the
    // body's text it selects nothing: no selection colour shows on the page. Begun on the comment
    // box it brings no keyboard: the box keeps its placeholder and the window shows the footer
    // right below the body's end, with no band between.
    void swipesOnlyScroll_data() { Phone::addWidthsByDayAndNight(); }
    void swipesOnlyScroll() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QVERIFY(f->showStack());
        WebLoadViewController* screen = open(bodyOnly(
            QString("<p>岚峰汽车报今日要闻，集团新车发布会在总部举行。</p>").repeated(30)));
        QVERIFY(screen);
        QWidget* window = f->window.get();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        WebView* web = webOf(screen);
        QWidget* foot = footOf(screen);
        auto* scroll = screen->findChild<ScrollView*>("scroll");
        auto* text = screen->findChild<QPlainTextEdit*>("textView");
        // The page's text as the window shows it: how many of its points are ink, and how many
        // are tinted as a selection would be.
        const auto inkAndTint = [&] {
            const QRect page = frameInWindow(web).intersected(frameInWindow(scroll));
            const QImage shot = windowShot(web);
            int ink = 0, tinted = 0;
            for (int y = page.top(); y <= page.bottom(); ++y)
                for (int x = page.left(); x <= page.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    ink += night ? qGray(c.rgb()) > 128 : qGray(c.rgb()) < 128;
                    tinted += c.blue() - c.red() > 60;
                }
            return std::pair{ink, tinted};
        };
        QTRY_VERIFY_WITH_TIMEOUT(inkAndTint().first > 500, kWait);
        f->shoot(QString("detail-before-swipes-%1").arg(night ? "night" : "day"));

        const QPoint middle = scroll->rect().center();
        swipe(scroll, middle + QPoint(5, 100), middle - QPoint(0, 100));
        QVERIFY(f->settle());
        QVERIFY(scroll->contentOffset().y() > 0);
        QCOMPARE(eval(web, "window.getSelection().toString()"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(inkAndTint().first > 500, kWait);
        QCOMPARE(inkAndTint().second, 0);

        scroll->scrollRectToVisible(
            QRect(text->mapTo(scroll->contentView(), QPoint()), text->size()), false);
        QVERIFY(f->settle());
        const QPoint box = text->rect().center();
        swipe(text, box, box - QPoint(0, 120));
        QVERIFY(f->settle());
        QVERIFY(!text->hasFocus());
        QCOMPARE(text->toPlainText(), WebLoadViewController::placeholder());
        const QRect below(web->mapTo(window, QPoint(0, web->height())), foot->size());
        const QRect seen = below.intersected(window->rect());
        QVERIFY(seen.height() > 40);
        QCOMPARE(windowShot(foot).copy(seen),
                 foot->grab().toImage().copy(seen.translated(-below.topLeft())));
        f->shoot(QString("detail-after-swipes-%1").arg(night ? "night" : "day"));
    }

    // Online, the body's pictures come from the server and show; the web view takes the body's
    // whole height, so that its last paragraph stands above the footer.
    void onlinePicturesLoadAndBodyFits_data() { Phone::addWidths(); }
    void onlinePicturesLoadAndBodyFits() {
        QFETCH(int, width);
        Phone::setWidth(width);
        QVERIFY(f->showStack()); // a window of that width
        const QString picture = f->server->base() + "/upload/launch/launch1.png";
        WebLoadViewController* screen =
            open(bodyOnly(QString("<p>第一段</p><img id='a' src='%1' width='100%'><p>中间</p>"
                                  "<img id='b' src='%1?2' width='50%'><p id='last'>最后一段</p>")
                              .arg(picture)));
        QVERIFY(screen);
        QVERIFY(!f->server->requests(QUrl(picture).path()).isEmpty());

        WebView* web = webOf(screen);
        QCOMPARE(web->width(), width);
        const int lastBottom =
            eval(web, "String(Math.ceil(document.getElementById('last').getBoundingClientRect()"
                      ".bottom))")
                .toInt();
        QVERIFY(lastBottom > width); // the first picture alone is taller than wide
        QVERIFY2(lastBottom <= footOf(screen)->y(),
                 qPrintable(QString("last paragraph to %1, footer at %2")
                                .arg(lastBottom)
                                .arg(footOf(screen)->y())));

        // The picture is drawn: its box holds the server's picture, not an empty frame.
        const QRect box = QRect(
            0,
            eval(web, "String(document.getElementById('a').getBoundingClientRect().top)").toInt(),
            width, 100);
        QTRY_VERIFY_WITH_TIMEOUT(colours(web->grab().toImage(), box.adjusted(8, 8, -8, 0)) > 8,
                                 kWait);
    }

    // "大" draws the body's text taller than "小", in a paragraph and in a table alike.
    void fontSettingSizesTheDrawnText_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("paragraph")
            << "<body style='margin:4px'><p style='margin:0'>岚峰</p></body>";
        QTest::newRow("table") << "<body style='margin:4px'><table cellspacing='0' "
                                  "cellpadding='0'><tr><td>岚峰</td></tr></table></body>";
    }
    void fontSettingSizesTheDrawnText() {
        QFETCH(QString, body);
        QMap<QString, int> heights;
        for (const QString& font : {QString("小"), QString("大")}) {
            UserDefaults::standard().set("font", font);
            WebLoadViewController* screen = open(bodyOnly(body));
            QVERIFY(screen);
            QTRY_VERIFY_WITH_TIMEOUT(webOf(screen)->visibleText().contains("岚峰"), kWait);
            // The drawn height once it no longer changes between frames.
            int last = -1, same = 0;
            const auto settled = [&] {
                const auto [top, bottom] = darkRows(webOf(screen)->grab().toImage());
                const int height = top < 0 ? -1 : bottom - top + 1;
                same = height > 0 && height == last ? same + 1 : 0;
                last = height;
                return same >= 3;
            };
            QTRY_VERIFY_WITH_TIMEOUT(settled(), kWait);
            heights[font] = last;
            f->nav->popViewController(false);
        }
        QVERIFY2(heights["大"] > heights["小"] * 3 / 2,
                 qPrintable(QString("小 %1 px, 大 %2 px").arg(heights["小"]).arg(heights["大"])));
    }

    // A picture and a table written for a desktop fit the page, online and offline alike: the
    // picture whole, its right end on screen, and the table's last column inside the page.
    void widePictureAndTableFitThePage_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("offline");
        QTest::newRow("320 online") << 320 << false;
        QTest::newRow("375 online") << 375 << false;
        QTest::newRow("320 offline") << 320 << true;
    }
    void widePictureAndTableFitThePage() {
        QFETCH(int, width);
        QFETCH(bool, offline);
        Phone::setWidth(width);
        QVERIFY(f->showStack());
        // Blue, with a green right end that a cut picture would not show.
        QImage picture(3000, 1000, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 2400; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(0, 200, 0));
        const QString address = f->server->base() + "/upload/news/desktop.png";
        QVERIFY(QDir().mkpath(f->server->dataDir() + "/files/upload/news"));
        QVERIFY(picture.save(f->server->dataDir() + "/files/upload/news/desktop.png"));
        QVERIFY(picture.save(Paths::documentsFile("desktop.png")));
        QString cells;
        for (int k = 1; k <= 5; ++k)
            cells += QString("<td%1>第%2列数据</td>").arg(k == 5 ? " id='last'" : "").arg(k);
        NewsModel model = bodyOnly(QString("<p>正文</p><img id='w' src='%1'>"
                                           "<table width='1000' border='1'><tr>%2</tr></table>")
                                       .arg(address, cells));
        if (offline) {
            NetworkStatus::instance().setOverride(false);
            UserDefaults::standard().set(OfflineImages::settingsKey(model.newsid()),
                                         QVariantList{address});
        }
        WebLoadViewController* screen = open(model);
        QVERIFY(screen);
        WebView* web = webOf(screen);
        const QRect box = WebPage::elementBox(web, "#w", kWait);
        QVERIFY2(box.left() >= 0 && box.right() < width && box.width() > width / 2,
                 qPrintable(QString("%1..%2").arg(box.left()).arg(box.right())));
        QTRY_VERIFY_WITH_TIMEOUT(WebPage::pictureShown(web, "#w", picture, kWait) >= 0.9, kWait);
        const QRect last = WebPage::elementBox(web, "#last", kWait);
        QVERIFY2(last.left() > 0 && last.right() < width,
                 qPrintable(QString("%1..%2").arg(last.left()).arg(last.right())));
    }

    // The text size setting reaches text with its own size too: inline sizes, <font size>,
    // table cells; online and offline alike.
    void textSizeReachesOwnSizes_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("offline");
        QTest::newRow("小") << "小" << 0.8 << false;
        QTest::newRow("中") << "中" << 1.0 << false;
        QTest::newRow("大") << "大" << 1.5 << false;
        QTest::newRow("大 offline") << "大" << 1.5 << true;
    }
    void textSizeReachesOwnSizes() {
        QFETCH(QString, font);
        QFETCH(double, ratio);
        QFETCH(bool, offline);
        UserDefaults::standard().set("font", font);
        if (offline)
            NetworkStatus::instance().setOverride(false);
        WebLoadViewController* screen = open(
            bodyOnly("<p id='plain'>正文</p><p style='font-size:16px'><span id='inline' "
                     "style='font-size:20px;line-height:30px'>行内字号</span></p><font id='font' "
                     "size='7'>大字</font><table><tr><td id='cell'>表格</td></tr></table>"));
        QVERIFY(screen);
        WebView* web = webOf(screen);
        const struct {
            const char* id;
            double size;
        } texts[] = {{"plain", 16}, {"inline", 20}, {"font", 48}, {"cell", 16}};
        for (const auto& text : texts)
            QCOMPARE(eval(web, QString("getComputedStyle(document.getElementById('%1')).fontSize")
                                   .arg(text.id)),
                     QString("%1px").arg(text.size * ratio));
        QCOMPARE(eval(web, "getComputedStyle(document.getElementById('inline')).lineHeight"),
                 QString("%1px").arg(30 * ratio));
    }

    // At night a block pasted with its own light background shows its text on the page's
    // black, and a list's bullets show as its numbers do.
    void nightLeavesNoLightBehindText() {
        UserDefaults::standard().set("dayOrNight", true);
        UserDefaults::standard().set("font", "大");
        WebLoadViewController* screen = open(
            bodyOnly("<p id='pasted' style='background:#ffffff;color:#333333'>粘贴的白底段落</p>"
                     "<table bgcolor='#ffffff'><tr><td id='cell' style='background-color:#eeeeee'>"
                     "浅色表格</td></tr></table><ul><li id='item'>要点</li></ul>"));
        QVERIFY(screen);
        WebView* web = webOf(screen);
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("要点"), kWait);
        const QPoint origin = frameInWindow(web).topLeft();
        for (const char* id : {"pasted", "cell"}) {
            const QRect box =
                WebPage::elementBox(web, QString("#%1").arg(id), kWait).translated(origin);
            // Readable: light text on a dark ground.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    const QImage shot = windowShot(web);
                    int light = 0;
                    for (int y = box.top(); y <= box.bottom(); ++y)
                        for (int x = box.left(); x <= box.right(); ++x)
                            light += qGray(shot.pixel(x, y)) > 160;
                    return qGray(shot.pixel(box.topLeft())) < 60 && light > 20;
                }(),
                kWait);
        }
        // The bullet stands left of the item's box, on the page's black.
        const QRect item = WebPage::elementBox(web, "#item", kWait).translated(origin);
        const QRect bullet(item.left() - 24, item.top(), 24, item.height());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QImage shot = windowShot(web);
                for (int y = bullet.top(); y <= bullet.bottom(); ++y)
                    for (int x = bullet.left(); x <= bullet.right(); ++x)
                        if (qGray(shot.pixel(x, y)) > 160)
                            return true;
                return false;
            }(),
            kWait);
    }

    // The sample's body written on a desktop, as a user sees it on each phone, by day and by
    // night, small and large: the picture's right end, the table's last column and the end of
    // the preformatted line on screen; at night the pasted white paragraph is not white.
    void sampleDesktopBodyReadsOnEveryPhone_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("night");
        QTest::addColumn<QString>("font");
        for (int width : {320, 375})
            for (bool night : {false, true})
                for (const QString font : {"小", "大"})
                    QTest::addRow("%d %s %s", width, night ? "night" : "day", qPrintable(font))
                        << width << night << font;
    }
    void sampleDesktopBodyReadsOnEveryPhone() {
        QFETCH(int, width);
        QFETCH(bool, night);
        QFETCH(QString, font);
        Phone::use(width, night);
        UserDefaults::standard().set("font", font);
        QVERIFY(f->showStack());
        const NewsModel model = recommendedItem("16");
        QVERIFY(model.theNewsContent().contains("desktop.png"));
        WebLoadViewController* screen = open(model);
        QVERIFY(screen);
        WebView* web = webOf(screen);
        for (const char* selector : {"img", "tr:last-child td:last-child", "pre"}) {
            const QRect box = WebPage::elementBox(web, selector, kWait);
            QVERIFY2(
                box.width() > 0 && box.left() >= 0 && box.right() < width,
                qPrintable(QString("%1: %2..%3").arg(selector).arg(box.left()).arg(box.right())));
        }
        QCOMPARE(eval(web, "String(document.documentElement.scrollWidth)"), QString::number(width));
        QCOMPARE(eval(web, "getComputedStyle(document.querySelector('p[style*=background]'))"
                           ".backgroundColor"),
                 night ? QString("rgba(0, 0, 0, 0)") : QString("rgb(255, 255, 255)"));
        const QString name = QString("desktop-body-%1-%2")
                                 .arg(night ? "night" : "day", font == "大" ? "large" : "small");
        f->shoot(name);
        // Further down: the table, the list and the preformatted line.
        screen->findChild<ScrollView*>("scroll")->setContentOffset(
            QPoint(0, WebPage::elementBox(web, "table", kWait).top()));
        f->shoot(name + "-lower");
    }

    // A body pasted from a word processor, past what the engine takes as a page's text, shows
    // whole: its first line at the top, its last line drawn at the end with the footer right
    // below it, so that the item can still be liked, kept and commented on.
    void longPasteShowsToItsFooter_data() { Phone::addWidthsByDayAndNight(); }
    void longPasteShowsToItsFooter() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QVERIFY(f->showStack());
        WebLoadViewController* screen = open(bodyOnly(StyledPage::longPaste()));
        QVERIFY(screen);
        WebView* web = webOf(screen);
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().startsWith(StyledPage::kFirstLine) &&
                                     web->visibleText().endsWith(StyledPage::kLastLine),
                                 kWait);
        QTRY_VERIFY_WITH_TIMEOUT(StyledPage::drawsText(web, "#first", kWait), kWait);
        const QString name = QString("long-paste-%1-%2").arg(width).arg(night ? "night" : "day");
        f->shoot(name);
        const QRect last = WebPage::elementBox(web, "#last", kWait);
        QVERIFY2(
            last.height() > 0 && last.bottom() < web->height(),
            qPrintable(
                QString("%1..%2 of %3").arg(last.top()).arg(last.bottom()).arg(web->height())));
        QWidget* foot = footOf(screen);
        QVERIFY(foot->isVisible());
        auto* scroll = screen->findChild<ScrollView*>("scroll");
        scroll->setContentOffset(QPoint(0, scroll->contentSize().height() - scroll->height()));
        // At the end: the last line drawn, and the footer whole on screen.
        QTRY_VERIFY_WITH_TIMEOUT(frameInWindow(scroll).contains(frameInWindow(foot)), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(StyledPage::drawsText(web, "#last", kWait), kWait);
        f->shoot(name + "-end");
    }

    // A box the page fixes to the screen's bottom flows with the text: it covers nothing of the
    // last paragraph, at either width, by day and by night, in the large text size.
    void fixedBoxLeavesTheLastLineReadable_data() { Phone::addWidthsByDayAndNight(); }
    void fixedBoxLeavesTheLastLineReadable() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        UserDefaults::standard().set("font", "大");
        QVERIFY(f->showStack());
        WebLoadViewController* screen = open(
            bodyOnly(QString("<p>正文的段落。</p>").repeated(6) +
                     "<p id='last'>最后一段的文字</p><div style='position:fixed;bottom:0;left:0;"
                     "right:0;padding:10px;background:#ffeecc'>固定在底部的框</div>"));
        QVERIFY(screen);
        WebView* web = webOf(screen);
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("固定在底部的框"), kWait);
        QCOMPARE(eval(web, "(function(){var r=document.getElementById('last')"
                           ".getBoundingClientRect();var e=document.elementFromPoint("
                           "r.left+r.width/2,r.top+r.height/2);"
                           "return e&&e.closest('#last')?'shown':'covered';})()"),
                 QString("shown"));
        auto* scroll = screen->findChild<ScrollView*>("scroll");
        scroll->setContentOffset(
            QPoint(0, qMax(0, scroll->contentSize().height() - scroll->height())));
        f->shoot(QString("fixed-box-%1-%2").arg(width).arg(night ? "night" : "day"));
    }

    // Text inside a frame of the body reads as the body's does: light on the page's black at
    // night, dark by day.
    void frameReadsByDayAndNight_data() { Phone::addWidthsByDayAndNight(); }
    void frameReadsByDayAndNight() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QVERIFY(f->showStack());
        WebLoadViewController* screen =
            open(bodyOnly("<p>正文</p><iframe id='fr' width='600' height='120' srcdoc=\"<p id='f0' "
                          "style='font:bold 24px sans-serif'>框里的文字</p>\"></iframe>"));
        QVERIFY(screen);
        WebView* web = webOf(screen);
        // The text's box in the window, through the frame's place in the page.
        QStringList box;
        QTRY_COMPARE_WITH_TIMEOUT(
            (box = eval(web, "(function(){var fr=document.getElementById('fr'),"
                             "t=fr.contentDocument&&fr.contentDocument.getElementById('f0');"
                             "if(!t)return '';var a=fr.getBoundingClientRect(),"
                             "b=t.getBoundingClientRect();return [a.left+fr.clientLeft+b.left,"
                             "a.top+fr.clientTop+b.top,Math.min(b.width,120),b.height]"
                             ".map(Math.round).join(',');})()")
                       .split(','))
                .size(),
            4, kWait);
        const QRect text = QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt())
                               .translated(frameInWindow(web).topLeft());
        QVERIFY(text.height() >= 20);
        int ground = -1, ink = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                std::tie(ground, ink) = StyledPage::groundAndInk(windowShot(web), text);
                return ink >= 40 && (night ? ground <= 128 : ground > 128);
            }(),
            qPrintable(QString("ground %1, %2 of ink").arg(ground).arg(ink)), kWait);
        f->shoot(QString("frame-%1-%2").arg(width).arg(night ? "night" : "day"));
    }

    // An SVG picture drawn for a desktop fits the page as a picture does: whole, its right end
    // on screen, in its proportions.
    void wideSvgFitsThePage_data() { Phone::addWidthsByDayAndNight(); }
    void wideSvgFitsThePage() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QVERIFY(f->showStack());
        // Blue, with a green right half that a cut picture would not show.
        QImage picture(900, 300, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 255));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 450; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(0, 200, 0));
        WebLoadViewController* screen =
            open(bodyOnly("<p>正文</p><svg id='sv' width='900' height='300'><rect width='450' "
                          "height='300' fill='#0000ff'/><rect x='450' width='450' height='300' "
                          "fill='#00c800'/></svg><p>图后的文字</p>"));
        QVERIFY(screen);
        WebView* web = webOf(screen);
        const QRect box = WebPage::elementBox(web, "#sv", kWait);
        QVERIFY2(box.left() >= 0 && box.right() < width &&
                     qAbs(box.height() - box.width() / 3) <= 2,
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(box.left())
                                .arg(box.top())
                                .arg(box.width())
                                .arg(box.height())));
        QTRY_VERIFY_WITH_TIMEOUT(WebPage::pictureShown(web, "#sv", picture, kWait) >= 0.9, kWait);
        f->shoot(QString("svg-%1-%2").arg(width).arg(night ? "night" : "day"));
    }

    // A body of 100 pictures by full address: from the first frame the footer is drawn in, it
    // stands right below the body's laid-out text, never at the top over an empty body; the
    // text shows once laid out, while pictures are still on their way.
    void footerBelowTheBodyFromItsFirstFrame() {
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(QDir().mkpath(f->server->dataDir() + "/files/upload/news"));
        QVERIFY(picture.save(f->server->dataDir() + "/files/upload/news/many.png"));
        QString body = "<p id='text'>先到的正文</p>";
        for (int k = 0; k < 100; ++k)
            body +=
                QString("<img src='%1/upload/news/many.png?n=%2'>").arg(f->server->base()).arg(k);
        // Every frame the detail is drawn in, as it is drawn: where the footer stands, when it
        // shows, and how tall the body is then.
        struct Frames : QObject {
            QList<QPair<int, int>> drawn; // footer's top, body's height
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() != QEvent::Paint || !watched->isWidgetType())
                    return false;
                QWidget* window = static_cast<QWidget*>(watched)->window();
                auto* foot = window->findChild<QWidget*>("footView");
                auto* web = window->findChild<WebView*>("webview");
                if (foot && web && foot->isVisible())
                    drawn << qMakePair(foot->y(), web->height());
                return false;
            }
        } frames;
        qApp->installEventFilter(&frames);
        WebLoadViewController* screen = open(bodyOnly(body), false, false);
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!frames.drawn.isEmpty(), kWait);
        qApp->removeEventFilter(&frames);
        WebView* web = webOf(screen);
        const int textBottom =
            eval(web, "String(Math.ceil(document.getElementById('text').getBoundingClientRect()"
                      ".bottom))")
                .toInt();
        QVERIFY(textBottom > 0);
        for (const auto& [top, height] : frames.drawn)
            QVERIFY2(height >= textBottom && top == height,
                     qPrintable(QString("footer drawn at %1 below a body %2 high (text to %3)")
                                    .arg(top)
                                    .arg(height)
                                    .arg(textBottom)));
    }

    // A picture that comes late hides nothing: the text shows, with the footer under it, while
    // the picture is on its way; when it comes the page grows and the footer follows.
    void textShowsBeforeALatePicture() {
        QImage picture(200, 300, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(picture.save(&buffer, "PNG"));
        const QString path = "/dravenholt/upload/news/late.png";
        f->server->script({{"path", path},
                           {"body_base64", QString::fromLatin1(png.toBase64())},
                           {"content_type", "image/png"},
                           {"delay_ms", 5000}});
        WebLoadViewController* screen = open(
            bodyOnly(QString("<body style='margin:0'><p id='text' style='margin:0'>先到的正文</p>"
                             "<img id='late' src='%1'></body>")
                         .arg(QUrl(f->server->base()).resolved(QUrl(path)).toString())),
            false, false);
        QVERIFY(screen);
        WebView* web = webOf(screen);
        QCOMPARE(eval(web, "String(document.getElementById('late').complete)"), QString("false"));
        const int textBottom =
            eval(web, "String(Math.ceil(document.getElementById('text').getBoundingClientRect()"
                      ".bottom))")
                .toInt();
        QVERIFY(textBottom > 0);
        QVERIFY(web->height() >= textBottom);
        QVERIFY(web->height() < 300);
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("先到的正文"), kWait);

        QTRY_VERIFY_WITH_TIMEOUT(web->height() >= textBottom + 300, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(footOf(screen)->y(), web->geometry().bottom() + 1, kWait);
    }

    // Whatever text the server gives for the counts, like, favourite and share stay whole on a
    // 320-point screen, left of the counts; a text too long for the bar ends with "…".
    void countsLeaveTheButtonsOnScreen_data() {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<bool>("elided");
        QTest::newRow("numbers") << "3"
                                 << "120" << false;
        QTest::newRow("words") << "很多" << QString("一万多次，统计中").repeated(4) << true;
    }
    void countsLeaveTheButtonsOnScreen() {
        QFETCH(QString, comment);
        QFETCH(QString, clicks);
        QFETCH(bool, elided);
        Config::instance().set("device/screenWidth", 320);
        QVERIFY(f->showStack());
        NewsModel model = bodyOnly("<p>正文</p>");
        model.setComment(comment);
        model.setClickOnThe(clicks);
        model.setToShare("1");
        WebLoadViewController* screen = open(model);
        QVERIFY(screen);
        auto* counts = qobject_cast<Label*>(footOf(screen)->findChild<QLabel*>("theNewsInfo"));
        QVERIFY(counts);
        const QRect countsFrame = frameInWindow(counts);
        QVERIFY2(
            countsFrame.left() >= 0 && countsFrame.right() < 320,
            qPrintable(QString("counts %1..%2").arg(countsFrame.left()).arg(countsFrame.right())));
        for (const char* name : {"zanBtn", "saveBtn", "shareBtn"}) {
            auto* button = footOf(screen)->findChild<QWidget*>(name);
            QVERIFY2(button && button->isVisible(), name);
            const QRect frame = frameInWindow(button);
            QVERIFY2(
                frame.left() >= 0 && frame.right() < countsFrame.left(),
                qPrintable(QString("%1 %2..%3").arg(name).arg(frame.left()).arg(frame.right())));
        }
        const QString shown = counts->shownText();
        QVERIFY(shown.startsWith("评论数:"));
        if (elided)
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        else
            QCOMPARE(shown, counts->text());
    }

    // Counts that arrive after the footer was built (the click count's reply) take the width
    // they need: the whole click count shows, the buttons move left of it.
    void laterCountsAreMeasuredAgain_data() { Phone::addWidths(); }
    void laterCountsAreMeasuredAgain() {
        QFETCH(int, width);
        Phone::setWidth(width);
        QVERIFY(f->showStack());
        NewsModel model = bodyOnly("<p>正文</p>");
        model.setComment("0");
        model.setClickOnThe("0");
        model.setToShare("1");
        WebLoadViewController* screen = open(model);
        QVERIFY(screen);
        screen->numberPlus("1024", "1234567");
        auto* counts = qobject_cast<Label*>(footOf(screen)->findChild<QLabel*>("theNewsInfo"));
        QVERIFY(counts);
        QCOMPARE(counts->text(), QString("评论数:1024  点击量:1234567"));
        QCOMPARE(counts->shownText(), counts->text());
        const QRect countsFrame = frameInWindow(counts);
        QVERIFY(countsFrame.right() < width);
        for (const char* name : {"zanBtn", "saveBtn", "shareBtn"}) {
            const QRect frame = frameInWindow(footOf(screen)->findChild<QWidget*>(name));
            QVERIFY2(frame.left() >= 0 && frame.right() < countsFrame.left(), name);
        }
        f->shoot("detail-counts");
    }
};

QTEST_MAIN(TestDetailPage)
#include "tst_detail_page.moc"

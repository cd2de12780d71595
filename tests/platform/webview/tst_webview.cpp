#include "platform/WebView.h"
#include "platform/services/Paths.h"
#include "platform/views/ScrollView.h"
#include "support/Files.h"
#include "support/FingerReach.h"
#include "support/Gestures.h"
#include "support/StyledPage.h"
#include "support/TestServer.h"
#include "support/ViewHost.h"
#include "support/WebPage.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {
constexpr int kWait = 30000; // a page loads in well under a second; sanitizers slow it down

using Nav = WebView::NavigationType;

struct Recorder : WebView::Delegate {
    QList<QPair<QUrl, Nav>> asked;
    int started = 0;
    QList<bool> finished;
    std::function<bool(const QUrl&, Nav)> decide;

    bool shouldStartLoad(const QUrl& url, Nav type) override {
        asked.append({url, type});
        return decide ? decide(url, type) : true;
    }
    void didStartLoad() override { ++started; }
    void didLayOut() override {
        ++laidOut;
        laidOutBeforeFinish += finished.isEmpty();
    }
    void didFinishLoad(bool ok) override { finished.append(ok); }
    int laidOut = 0;
    int laidOutBeforeFinish = 0;
    QList<Nav> typesFor(const QUrl& url) const {
        QList<Nav> types;
        for (const auto& a : asked)
            if (a.first == url)
                types << a.second;
        return types;
    }
};

QString fileUrl(const QString& path) {
    return QUrl::fromLocalFile(path).toString();
}

// How a page is loaded: as a page of the web with no base address or with a server's, or as a
// page of offline reading.
enum class Load { NoBase, ServerBase, Offline };
} // namespace
Q_DECLARE_METATYPE(Load)
namespace {} // namespace

class TestWebView : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewHost> window;
    WebView* view = nullptr;
    Recorder recorder;

    // Loads html into a shown view, as a page of the web or of offline reading, and waits for
    // it to finish.
    bool load(const QString& html, bool offline = false) {
        const int before = recorder.finished.size();
        if (offline)
            view->loadOfflineHTMLString(html);
        else
            view->loadHTMLString(html);
        return QTest::qWaitFor([&] { return recorder.finished.size() > before; }, kWait) &&
               recorder.finished.last();
    }

    // Loads html as a page of the kind given (a server's page with this base) and waits for it
    // to finish; whether it loaded.
    bool loadAs(Load kind, const QString& html,
                const QUrl& serverBase = QUrl("http://127.0.0.1:9/news/page.html")) {
        if (kind == Load::Offline)
            return load(html, true);
        const int before = recorder.finished.size();
        view->loadHTMLString(html, kind == Load::ServerBase ? serverBase : QUrl());
        return QTest::qWaitFor([&] { return recorder.finished.size() > before; }, kWait) &&
               recorder.finished.last();
    }

    QString eval(const QString& script) { return WebPage::eval(view, script, kWait); }

    // The page's scroll position has caught up with where its scroll view stands.
    bool pageFollows() {
        return QTest::qWaitFor(
            [&] {
                return eval("String(Math.round(window.scrollY))") ==
                       QString::number(view->scrollView()->contentOffset().y());
            },
            kWait);
    }
    int pageEnd() {
        return eval("String(document.scrollingElement.scrollHeight - innerHeight)").toInt();
    }
    // A text field below the view, holding the focus.
    QLineEdit* focusedField() {
        auto* field = new QLineEdit(window.get());
        field->setGeometry(10, 520, 300, 30);
        field->show();
        window->activateWindow();
        field->setFocus();
        return QTest::qWaitFor([&] { return field->hasFocus(); }, kWait) ? field : nullptr;
    }
    bool lastLineInView() {
        const QRect box = WebPage::elementBox(view, "#last", kWait);
        return !box.isEmpty() && view->rect().contains(box);
    }
    // The last line shows as ink on the window's screenshot.
    bool lastLineInked() {
        const QRect box = WebPage::elementBox(view, "#last", kWait);
        const QRect shown =
            QRect(view->mapTo(window.get(), box.topLeft()), box.size())
                .intersected(QRect(view->mapTo(window.get(), QPoint()), view->size()));
        return !shown.isEmpty() &&
               StyledPage::groundAndInk(window->grab().toImage(), shown).second >= 40;
    }
    bool clickElement(const QString& id) { return WebPage::clickElement(view, id, kWait); }

private slots:
    void initTestCase() { QVERIFY2(WebView::engineAvailable(), "web engine module"); }

    void init() {
        recorder = Recorder();
        window = std::make_unique<ViewHost>();
        view = new WebView(window.get());
        view->setGeometry(0, 0, 320, 400);
        view->setDelegate(&recorder);
        QVERIFY(window->showExposed());
    }
    void cleanup() { window.reset(); }

    void loadsHtmlAndShowsItsText() {
        QVERIFY(load("<html><body><h1>岚峰</h1><p>第一段</p></body></html>"));
        QCOMPARE(recorder.started, 1);
        QCOMPARE(recorder.finished, QList<bool>{true});
        QCOMPARE(recorder.asked.size(), 1);
        QVERIFY(recorder.asked.first().second != Nav::LinkClicked);
        QTRY_COMPARE_WITH_TIMEOUT(view->visibleText(), QString("岚峰\n\n第一段"), kWait);
        QCOMPARE(view->property("automationText").toString(), view->visibleText());

        // A second load replaces the text.
        QVERIFY(load("<p>second</p>"));
        QTRY_COMPARE_WITH_TIMEOUT(view->property("automationText").toString(), QString("second"),
                                  kWait);
    }

    void userLinkTapIsReportedAndRefused_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("same window") << "";
        QTest::newRow("new window") << "target='_blank'";
    }
    void userLinkTapIsReportedAndRefused() {
        QFETCH(QString, target);
        const QUrl link("https://example.com/news/1.html");
        recorder.decide = [](const QUrl&, Nav type) { return type != Nav::LinkClicked; };
        QVERIFY(load(QString("<p>body</p><a id='a' %1 href='%2' style='display:block;"
                             "height:40px'>link</a>")
                         .arg(target, link.toString())));
        QVERIFY(clickElement("a"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.typesFor(link), QList<Nav>{Nav::LinkClicked}, kWait);

        // The refused navigation is neither started nor finished, and the page stays.
        QCOMPARE(recorder.started, 1);
        QCOMPARE(recorder.finished, QList<bool>{true});
        QCOMPARE(eval("document.body.innerText"), QString("body\n\nlink"));
    }

    void scriptNavigationIsNotALinkTap_data() {
        QTest::addColumn<QString>("script");
        QTest::newRow("location.href") << "location.href = '%1'";
        QTest::newRow("scripted click") << "document.getElementById('a').click()";
    }
    void scriptNavigationIsNotALinkTap() {
        QFETCH(QString, script);
        const QString second = Paths::documentsFile("second.html");
        QFile f(second);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<p>second page</p>");
        f.close();
        const QUrl secondUrl = QUrl::fromLocalFile(second);
        QVERIFY(load(QString("<a id='a' href='%1'>link</a>").arg(secondUrl.toString()), true));

        view->stringByEvaluatingJavaScript(script.replace("%1", secondUrl.toString()));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.finished.size(), 2, kWait);
        QCOMPARE(recorder.typesFor(secondUrl), QList<Nav>{Nav::Other});
        QCOMPARE(recorder.finished.last(), true);
        QTRY_COMPARE_WITH_TIMEOUT(view->visibleText(), QString("second page"), kWait);
    }

    // Offline pictures are files of the documents folder, shown in a page of offline reading.
    void filePicturesShowFromDocumentsOnly_data() {
        QTest::addColumn<bool>("inDocuments");
        QTest::addColumn<bool>("pageScripts");
        QTest::addColumn<int>("width");
        QTest::newRow("documents folder") << true << false << 37;
        QTest::newRow("outside documents") << false << false << 0;
        QTest::newRow("page scripts on") << true << true << 0;
    }
    void filePicturesShowFromDocumentsOnly() {
        QFETCH(bool, inDocuments);
        QFETCH(bool, pageScripts);
        QFETCH(int, width);
        const QString path = inDocuments ? Paths::documentsFile("offline_1.png")
                                         : window->dataDir() + "/outside.png";
        QVERIFY(writePng(path, QSize(37, 21), Qt::red));
        view->setJavaScriptEnabled(pageScripts);
        QVERIFY(load(QString("<img id='i' src='%1'>").arg(fileUrl(path)), true));
        QCOMPARE(eval("String(document.getElementById('i').naturalWidth)"), QString::number(width));
    }

    // A page from text shows pictures by their full web address, as a server's HTML names them;
    // only a page of offline reading shows the documents folder's files, and it reaches no
    // server.
    void picturesByKindOfPage_data() {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("fromServer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("web page, server picture") << false << true << true;
        QTest::newRow("web page, documents file") << false << false << false;
        QTest::newRow("offline page, documents file") << true << false << true;
        QTest::newRow("offline page, server picture") << true << true << false;
    }
    void picturesByKindOfPage() {
        QFETCH(bool, offline);
        QFETCH(bool, fromServer);
        QFETCH(bool, shown);
        TestServer server;
        const QString path = "/upload/webview/picture.png";
        QVERIFY(QDir().mkpath(server.dataDir() + "/files/upload/webview"));
        QVERIFY(writePng(server.dataDir() + "/files" + path, QSize(37, 21), Qt::red));
        QVERIFY(writePng(Paths::documentsFile("offline_1.png"), QSize(37, 21), Qt::red));
        const QString src =
            fromServer ? server.base() + path : fileUrl(Paths::documentsFile("offline_1.png"));
        QVERIFY(load(QString("<img id='i' src='%1'>").arg(src), offline));
        QCOMPARE(eval("String(document.getElementById('i').naturalWidth)"),
                 QString::number(shown ? 37 : 0));
        // The load has finished, the picture's fetch with it.
        QCOMPARE(!server.requests(QUrl(server.base() + path).path()).isEmpty(),
                 fromServer && shown);
    }

    // A page's relative addresses follow its base: the server's for a page of the web, the
    // documents folder for a page of offline reading.
    void relativeAddressesFollowTheBase_data() {
        QTest::addColumn<Load>("load");
        QTest::newRow("server base") << Load::ServerBase;
        QTest::newRow("offline") << Load::Offline;
    }
    void relativeAddressesFollowTheBase() {
        QFETCH(Load, load);
        TestServer server;
        QVERIFY(QDir().mkpath(server.dataDir() + "/files/upload/webview"));
        QVERIFY(
            writePng(server.dataDir() + "/files/upload/webview/near.png", QSize(37, 21), Qt::red));
        QVERIFY(writePng(Paths::documentsFile("near.png"), QSize(37, 21), Qt::red));
        QVERIFY(loadAs(load, "<img id='i' src='near.png'>",
                       QUrl(server.base() + "/upload/webview/page.html")));
        QCOMPARE(eval("String(document.getElementById('i').naturalWidth)"), QString("37"));
        QCOMPARE(
            !server.requests(QUrl(server.base() + "/upload/webview/near.png").path()).isEmpty(),
            load == Load::ServerBase);
    }

    // A body past what the engine takes as a page's text, as a word processor's paste makes it,
    // loads whole however the page is loaded: its first and last lines show.
    void longPasteLoadsWhole_data() {
        QTest::addColumn<Load>("load");
        QTest::newRow("no base") << Load::NoBase;
        QTest::newRow("server base") << Load::ServerBase;
        QTest::newRow("offline") << Load::Offline;
    }
    void longPasteLoadsWhole() {
        QFETCH(Load, load);
        QVERIFY(loadAs(load, StyledPage::longPaste()));
        QTRY_VERIFY_WITH_TIMEOUT(view->visibleText().startsWith(StyledPage::kFirstLine) &&
                                     view->visibleText().endsWith(StyledPage::kLastLine),
                                 kWait);
        QVERIFY(WebPage::elementBox(view, "#last", kWait).height() > 0);
    }

    void pageScriptsOffWhileOwnScriptsRun_data() {
        QTest::addColumn<bool>("pageScripts");
        QTest::addColumn<QString>("text");
        QTest::newRow("off (default)") << false << "static";
        QTest::newRow("on") << true << "from script";
    }
    void pageScriptsOffWhileOwnScriptsRun() {
        QFETCH(bool, pageScripts);
        QFETCH(QString, text);
        if (pageScripts)
            view->setJavaScriptEnabled(true);
        QCOMPARE(view->javaScriptEnabled(), pageScripts);
        QVERIFY(load("<p id='p'>static</p>"
                     "<script>document.getElementById('p').textContent = 'from script';</script>"));
        QCOMPARE(eval("document.getElementById('p').textContent"), text);

        // The application's own scripts change the page either way.
        eval("document.getElementsByTagName('body')[0].style.background='black'");
        QCOMPARE(eval("getComputedStyle(document.body).backgroundColor"), QString("rgb(0, 0, 0)"));
    }

    // Whatever a page written for a wider screen holds, nothing runs past the view's right edge
    // and the element's end can be read; pictures keep their proportions, a narrow one its size.
    void everyElementFitsTheWidth_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("width");    // the element's own width when it fits as it is, else 0
        QTest::addColumn<double>("ratio"); // its height to its width when kept, else 0
        const QString wide = "<img id='e' src='{base}/upload/webview/wide.png'>";
        QTest::newRow("wide picture") << wide << 0 << 1 / 3.0;
        QTest::newRow("wide picture, sized inline")
            << "<img id='e' style='width:3000px;height:1000px' "
               "src='{base}/upload/webview/wide.png'>"
            << 0 << 1 / 3.0;
        QTest::newRow("wide picture, sized by attributes")
            << "<p><img id='e' width='3000' height='1000' src='{base}/upload/webview/wide.png'>"
            << 0 << 1 / 3.0;
        QTest::newRow("narrow picture")
            << "<img id='e' src='{base}/upload/webview/narrow.png'>" << 100 << 0.5;
        const QString cell = "<td>第%1列的内容较长需要换行</td>";
        QString cells;
        for (int k = 1; k <= 5; ++k)
            cells += cell.arg(k);
        QTest::newRow("wide table")
            << "<table id='e' width='1000' border='1'><tr>" + cells + "</tr></table>" << 0 << 0.0;
        QTest::newRow("preformatted line")
            << "<pre id='e'>" + QString("0123456789").repeated(20) + "</pre>" << 0 << 0.0;
        QTest::newRow("cell that must not wrap")
            << "<table><tr><td id='e' nowrap>" + QString("长文本 ").repeated(60) +
                   "</td></tr></table>"
            << 0 << 0.0;
        QTest::newRow("long word")
            << "<p id='e'>" + QString("x").repeated(300) + "</p>" << 0 << 0.0;
        QTest::newRow("fixed-width block")
            << "<div id='e' style='width:1000px'>固定宽度的段落</div>" << 0 << 0.0;
        QTest::newRow("block with a minimum width")
            << "<div id='e' style='min-width:1000px'>最小宽度</div>" << 0 << 0.0;
        QTest::newRow("fixed-width body")
            << "<body style='width:1000px'><p id='e'>" + QString("正文").repeated(80) + "</p>" << 0
            << 0.0;
        QTest::newRow("frame") << "<iframe id='e' width='640' height='360'></iframe>" << 0 << 0.0;
        QTest::newRow("video") << "<video id='e' width='640' height='360' controls></video>" << 0
                               << 0.0;
        QTest::newRow("standards mode")
            << "<!DOCTYPE html><html><body><div id='e' style='width:1000px'>宽</div>" << 0 << 0.0;
        QTest::newRow("wide SVG picture")
            << "<svg id='e' width='900' height='300'><rect width='900' height='300' "
               "fill='red'/></svg>"
            << 0 << 1 / 3.0;
        QTest::newRow("wide SVG picture with a view box")
            << "<svg id='e' width='900' height='300' viewBox='0 0 90 30'><rect width='90' "
               "height='30' fill='red'/></svg>"
            << 0 << 1 / 3.0;
        QTest::newRow("box placed past the width")
            << "<p>正文</p><div id='e' style='position:absolute;left:600px;width:200px'>页外的框"
               "</div>"
            << 0 << 0.0;
    }
    void everyElementFitsTheWidth() {
        QFETCH(QString, html);
        QFETCH(int, width);
        QFETCH(double, ratio);
        TestServer server;
        QVERIFY(QDir().mkpath(server.dataDir() + "/files/upload/webview"));
        QVERIFY(writePng(server.dataDir() + "/files/upload/webview/wide.png", QSize(3000, 1000),
                         Qt::red));
        QVERIFY(writePng(server.dataDir() + "/files/upload/webview/narrow.png", QSize(100, 50),
                         Qt::red));
        QVERIFY(load(html.replace("{base}", server.base())));
        // Nothing of the page lies beyond the view's right edge, so nothing is out of reach.
        QCOMPARE(eval("String(document.documentElement.scrollWidth)"), QString("320"));
        const QRect box = WebPage::elementBox(view, "#e", kWait);
        QVERIFY2(box.width() > 0 && box.left() >= 0 && box.right() < 320,
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(box.left())
                                .arg(box.top())
                                .arg(box.width())
                                .arg(box.height())));
        // Its content does not run out of its own box either.
        QCOMPARE(eval("(function(){var e=document.getElementById('e');"
                      "return String(e.scrollWidth<=e.clientWidth+1||e.clientWidth==0);})()"),
                 QString("true"));
        if (width > 0)
            QCOMPARE(box.width(), width);
        if (ratio > 0)
            QVERIFY2(qAbs(box.height() - box.width() * ratio) <= 1,
                     qPrintable(QString("%1x%2").arg(box.width()).arg(box.height())));
    }

    // A page's text is reported laid out before a late picture arrives, and again when it does,
    // so that a view sized to its content can show the text at once and grow with the picture.
    void laidOutBeforeALatePicture() {
        TestServer server;
        QImage picture(200, 300, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(picture.save(&buffer, "PNG"));
        const QString path = "/dravenholt/upload/webview/late.png";
        server.script({{"path", path},
                       {"body_base64", QString::fromLatin1(png.toBase64())},
                       {"content_type", "image/png"},
                       {"delay_ms", 5000}});
        view->resize(320, 0);
        view->loadHTMLString(
            QString("<body style='margin:0'><p style='margin:0;font:20px/20px sans-serif'>正文</p>"
                    "<img src='%1'></body>")
                .arg(QUrl(server.base()).resolved(QUrl(path)).toString()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.laidOutBeforeFinish > 0, kWait);
        int early = -1;
        view->sizeToContent([&] { early = view->height(); });
        QTRY_VERIFY_WITH_TIMEOUT(early >= 0, kWait);
        QCOMPARE(early, 20);
        QVERIFY(recorder.finished.isEmpty());
        QCOMPARE(view->visibleText(), QString("正文"));

        const int before = recorder.laidOut;
        QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, QList<bool>{true}, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.laidOut > before, kWait); // the picture's arrival
        int late = -1;
        view->sizeToContent([&] { late = view->height(); });
        QTRY_VERIFY_WITH_TIMEOUT(late >= 0, kWait);
        QVERIFY2(late >= 20 + 300, qPrintable(QString::number(late)));
    }

    // A hundred pictures by full address on one page: every one the server delivers shows.
    // The engine works on the application's thread; the wait keeps it running as the
    // application's event loop does (a wait that sleeps between checks slows it forty-fold).
    void everyPictureOfAFullPageShows() {
        TestServer server;
        QVERIFY(QDir().mkpath(server.dataDir() + "/files/upload/webview"));
        QVERIFY(writePng(server.dataDir() + "/files/upload/webview/many.png", QSize(160, 90),
                         Qt::darkGreen));
        QString html = "<p>正文</p>";
        for (int k = 0; k < 100; ++k)
            html +=
                QString("<img src='%1/upload/webview/many.png?n=%2'>").arg(server.base()).arg(k);
        view->loadHTMLString(html);
        QDeadlineTimer guard(4 * kWait);
        while (recorder.finished.isEmpty() && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCOMPARE(recorder.finished, QList<bool>{true});
        QCOMPARE(server.requests().size(), 100);
        QCOMPARE(eval("String(Array.prototype.filter.call(document.images,"
                      "function(i){return i.complete&&i.naturalWidth===160;}).length)"),
                 QString("100"));
    }

    // As the detail page sizes its body: at one point high, or at any height, the page measures
    // its own content, not the view.
    void contentHeightIsTheBodysFullHeight_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<int>("height");
        const QString block = "<div style='height:1234px'></div>";
        const QString shortBody = "<body style='margin:0'><div style='height:50px'></div>";
        QTest::newRow("no margin") << "<body style='margin:0'>" + block << 1 << 1234;
        QTest::newRow("default margins") << "<body>" + block << 1 << 1250;
        QTest::newRow("short body") << shortBody << 1 << 50;
        QTest::newRow("short body, taller view") << shortBody << 600 << 50;
        QTest::newRow("standards mode")
            << "<!DOCTYPE html><html><body style='margin:0'>" + block << 1 << 1234;
        QTest::newRow("body of full height, taller view")
            << "<html style='height:100%'><body style='height:100%;margin:0'><p "
               "style='margin:0;height:30px'>x</p>"
            << 600 << 30;
    }
    void contentHeightIsTheBodysFullHeight() {
        QFETCH(QString, html);
        QFETCH(int, viewHeight);
        QFETCH(int, height);
        view->resize(320, 600);
        QVERIFY(load(html));
        view->resize(320, viewHeight);
        int measured = -1;
        view->contentHeight([&](int h) { measured = h; });
        QTRY_COMPARE_WITH_TIMEOUT(measured, height, kWait);
    }

    void contentHeightFollowsTheWidth() {
        // 200 words in 20px lines: half the width wraps them into about twice the lines.
        const QString html = "<body style='margin:0'><p style='margin:0;font:20px/20px "
                             "sans-serif'>" +
                             QString("word ").repeated(200) + "</p>";
        view->resize(320, 1);
        QVERIFY(load(html));
        int wide = -1;
        view->contentHeight([&](int h) { wide = h; });
        QTRY_VERIFY_WITH_TIMEOUT(wide >= 0, kWait);
        view->resize(160, 1);
        int narrow = -1;
        view->contentHeight([&](int h) { narrow = h; });
        QTRY_VERIFY_WITH_TIMEOUT(narrow >= 0, kWait);
        QVERIFY2(wide > 100 && narrow > wide * 3 / 2,
                 qPrintable(QString("%1 %2").arg(wide).arg(narrow)));
    }

    // However the page was loaded and whatever way its style chose, by day and by night: every
    // line a style keeps unbroken wraps within the width, every text stands out from what is
    // behind it, and at night nothing keeps a background of its own.
    void pageRulesWhateverTheLoad_data() {
        QTest::addColumn<Load>("load");
        QTest::addColumn<WebView::Colours>("colours");
        const std::pair<const char*, Load> loads[] = {{"no base", Load::NoBase},
                                                      {"server base", Load::ServerBase},
                                                      {"offline", Load::Offline}};
        for (const auto& [name, load] : loads) {
            QTest::addRow("%s, day", name) << load << WebView::Colours::Day;
            QTest::addRow("%s, night", name) << load << WebView::Colours::Night;
        }
    }
    void pageRulesWhateverTheLoad() {
        QFETCH(Load, load);
        QFETCH(WebView::Colours, colours);
        const bool night = colours == WebView::Colours::Night;
        window->resize(320, 1100);
        view->resize(320, 1100);
        view->setColours(colours);
        QVERIFY(loadAs(load,
                       StyledPage::html(QString("background:%1").arg(night ? "black" : "white"))));

        for (int k = 0; k < StyledPage::unbrokenLines().size(); ++k) {
            // The line's text ends inside the view, so the whole of it can be read.
            const QString right =
                eval(QString("(function(){var r=document.createRange();"
                             "r.selectNodeContents(document.getElementById('ws%1'));"
                             "return String(Math.ceil(r.getBoundingClientRect().right));})()")
                         .arg(k));
            QVERIFY2(
                right.toInt() > 0 && right.toInt() <= 320,
                qPrintable(QString("%1: ends at %2").arg(StyledPage::unbrokenLines()[k], right)));
        }
        QCOMPARE(StyledPage::faults(view, night, kWait), QString());
        // Nor does anything else run past the page's width.
        QCOMPARE(eval("String(document.documentElement.scrollWidth<="
                      "document.documentElement.clientWidth)"),
                 QString("true"));

        for (int k = 0; k < StyledPage::colouredBoxes().size(); ++k) {
            const QRect text = StyledPage::boxText(view, k, kWait);
            QVERIFY(text.height() >= 40);
            int ground = -1, ink = 0;
            const auto readable = [&] {
                std::tie(ground, ink) = StyledPage::groundAndInk(window->grab().toImage(), text);
                return ink >= 40 && (!night || ground < 40);
            };
            QTRY_VERIFY2_WITH_TIMEOUT(readable(),
                                      qPrintable(QString("%1: ground %2, %3 of ink")
                                                     .arg(StyledPage::colouredBoxes()[k])
                                                     .arg(ground)
                                                     .arg(ink)),
                                      kWait);
        }
        // An author's colour that stands out from its own background stays.
        if (!night)
            QCOMPARE(eval("getComputedStyle(document.getElementById('c7')).webkitTextFillColor"),
                     QString("rgb(255, 0, 0)"));
    }

    void wheelScrollsTheHolderWhenScrollingIsOff() {
        auto* area = new QScrollArea(window.get());
        area->setGeometry(0, 0, 320, 300);
        auto* content = new QWidget;
        content->resize(320, 2000);
        view->setParent(content);
        view->setGeometry(0, 0, 320, 2000);
        view->setScrollEnabled(false);
        area->setWidget(content);
        area->show();
        view->show();
        QVERIFY(load("<div style='height:2000px'>tall</div>"));
        QTRY_VERIFY_WITH_TIMEOUT(WebPage::surface(view) && WebPage::surface(view)->isVisible(),
                                 kWait);
        QCOMPARE(eval("String(window.innerWidth - document.documentElement.clientWidth)"),
                 QString("0")); // no scroll bar
        QWidget* target = WebPage::surface(view);
        const QPointF pos(100, 100);
        QWheelEvent wheel(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QVERIFY(area->verticalScrollBar()->value() > 0);
    }

    // A page longer than its view scrolls under a finger as a scroll view's content does, to
    // its last line and no further, selecting nothing and focusing nothing on the way, with no
    // desktop scroll bar; a page of the view's height (the activity's description) and a page
    // of a screen alike.
    void swipesBringTheLastLineOnScreen_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("a description's 170") << 170;
        QTest::newRow("a screen's 400") << 400;
    }
    void swipesBringTheLastLineOnScreen() {
        QFETCH(int, height);
        view->setGeometry(0, 0, 320, height);
        view->setColours(WebView::Colours::Day);
        QVERIFY(load(FingerReach::tallPage(4 * height)));
        QTRY_VERIFY_WITH_TIMEOUT(WebPage::surface(view) && WebPage::surface(view)->isVisible(),
                                 kWait);
        QVERIFY(!lastLineInView());
        QWidget* surface = WebPage::surface(view);
        // A field below the page has the focus (its keyboard is up); the swipes leave it there.
        QLineEdit* field = focusedField();
        QVERIFY(field);
        QVERIFY(FingerReach::swipeUntil(
            surface, Qt::Vertical, [&] { return lastLineInView(); },
            [&] { return pageFollows(); }));
        QTRY_VERIFY_WITH_TIMEOUT(lastLineInked(), kWait);
        QCOMPARE(eval("window.getSelection().toString()"), QString());
        QVERIFY(field->hasFocus());
        QCOMPARE(eval("String(window.innerWidth - document.documentElement.clientWidth)"),
                 QString("0"));

        // At its end the page stops, whichever way the finger goes on.
        FingerReach::swipeOnce(surface, Qt::Vertical);
        FingerReach::swipeOnce(surface, Qt::Vertical);
        QVERIFY(pageFollows());
        QCOMPARE(view->scrollView()->contentOffset().y(), pageEnd());
        for (int i = 0; i < 8; ++i)
            FingerReach::swipeOnce(surface, Qt::Vertical, false);
        QVERIFY(pageFollows());
        QCOMPARE(view->scrollView()->contentOffset().y(), 0);
    }

    // A swipe moves the page as far as a scroll view's content: the finger's whole way.
    void aSwipeMovesThePageAsFarAsAScrollView() {
        QVERIFY(load(FingerReach::tallPage(1600)));
        QTRY_VERIFY_WITH_TIMEOUT(WebPage::surface(view) && WebPage::surface(view)->isVisible(),
                                 kWait);
        // The page has told its scroll view how tall it is: before that a finger finds no room.
        QTRY_VERIFY_WITH_TIMEOUT(view->scrollView()->maximumContentOffset().y() >= 110, kWait);
        auto* plain = new ScrollView(window.get());
        plain->setGeometry(0, 400, 320, 168);
        plain->setContentSize(QSize(320, 1600));
        plain->show();
        swipe(WebPage::surface(view), QPoint(160, 300), QPoint(160, 190));
        swipe(plain, QPoint(160, 140), QPoint(160, 30));
        QVERIFY(pageFollows());
        QCOMPARE(plain->contentOffset().y(), 110);
        QCOMPARE(view->scrollView()->contentOffset().y(), 110);
        QCOMPARE(eval("String(Math.round(window.scrollY))"), QString("110"));
    }

    // A swipe that begins on a link scrolls the page and opens nothing; a tap still does.
    void swipeFromALinkOpensNothing() {
        const QUrl link("https://example.com/news/1.html");
        recorder.decide = [](const QUrl&, Nav type) { return type != Nav::LinkClicked; };
        QString html = "<body style='margin:0'>";
        for (int i = 0; i < 30; ++i)
            html += QString("<a href='%1' style='display:block;height:60px'>链接%2</a>")
                        .arg(link.toString())
                        .arg(i);
        QVERIFY(load(html));
        QTRY_VERIFY_WITH_TIMEOUT(WebPage::surface(view) && WebPage::surface(view)->isVisible(),
                                 kWait);
        // The page counts the presses on its links and the lifts it has handled, so that the
        // test knows the page saw the swipe begin and end.
        eval("document.addEventListener('mousedown',function(e){if(e.target.closest('a'))"
             "window.lfPresses=(window.lfPresses||0)+1;},true);"
             "document.addEventListener('mouseup',function(){"
             "window.lfLifts=(window.lfLifts||0)+1;},true);''");
        QLineEdit* field = focusedField();
        QVERIFY(field);
        swipe(WebPage::surface(view), QPoint(160, 330), QPoint(160, 90));
        QTRY_COMPARE_WITH_TIMEOUT(eval("String(window.lfLifts||0)"), QString("1"), kWait);
        QCOMPARE(eval("String(window.lfPresses||0)"), QString("1"));
        QVERIFY(pageFollows());
        QVERIFY(view->scrollView()->contentOffset().y() > 0);
        QCOMPARE(recorder.typesFor(link), QList<Nav>());
        QVERIFY(field->hasFocus());

        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          view->mapTo(window.get(), QPoint(160, 200)));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.typesFor(link), QList<Nav>{Nav::LinkClicked}, kWait);
    }

    // A page inside a scroll view that moves the same way: the page scrolls first, and once it
    // stands at its end the holder takes the next swipe.
    void innerPageScrollsFirstThenItsHolder() {
        auto* outer = new ScrollView(window.get());
        outer->setGeometry(0, 0, 320, 568);
        outer->setContentSize(QSize(320, 1500));
        view->setParent(outer->contentView());
        view->setGeometry(0, 100, 320, 300);
        outer->show();
        view->show();
        QVERIFY(load(FingerReach::tallPage(1200)));
        QTRY_VERIFY_WITH_TIMEOUT(WebPage::surface(view) && WebPage::surface(view)->isVisible(),
                                 kWait);
        QWidget* surface = WebPage::surface(view);
        const int end = pageEnd();
        QVERIFY(end > 600);
        QVERIFY(FingerReach::swipeUntil(
            surface, Qt::Vertical, [&] { return view->scrollView()->contentOffset().y() == end; },
            [&] { return pageFollows(); }));
        QCOMPARE(outer->contentOffset().y(), 0);
        swipe(surface, QPoint(160, 250), QPoint(160, 150));
        QVERIFY(pageFollows());
        QCOMPARE(view->scrollView()->contentOffset().y(), end);
        QCOMPARE(outer->contentOffset().y(), 100);
    }

    // A finger's swipe over a page's text selects none of it, on a page of the web and of
    // offline reading alike: the page holds no selection and the screen shows no selection
    // colour.
    void swipeSelectsNoText_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("web page") << false;
        QTest::newRow("offline page") << true;
    }
    void swipeSelectsNoText() {
        QFETCH(bool, offline);
        QVERIFY(load("<body style='margin:0;font-size:20px;color:black;background:white'>" +
                         QString("<p>岚峰汽车报今日要闻，集团新车发布。</p>").repeated(12) +
                         "</body>",
                     offline));
        QTRY_VERIFY_WITH_TIMEOUT(WebPage::surface(view) && WebPage::surface(view)->isVisible(),
                                 kWait);
        // The page counts the lifts it has handled, so that the test knows the swipe is over.
        eval("document.addEventListener('mouseup',function(){"
             "window.lfLifts=(window.lfLifts||0)+1;},true);''");
        swipe(WebPage::surface(view), QPoint(20, 300), QPoint(60, 40));
        QTRY_COMPARE_WITH_TIMEOUT(eval("String(window.lfLifts||0)"), QString("1"), kWait);
        QCOMPARE(eval("window.getSelection().toString()"), QString());
        const QImage shot = window->grab().toImage();
        int tinted = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                tinted += c.blue() - c.red() > 60;
            }
        QCOMPARE(tinted, 0);
    }

    void transparentPageShowsWhatIsBehind_data() {
        QTest::addColumn<bool>("opaque");
        QTest::addColumn<QColor>("color");
        QTest::newRow("opaque") << true << QColor(Qt::white);
        QTest::newRow("not opaque") << false << QColor(Qt::red);
    }
    void transparentPageShowsWhatIsBehind() {
        QFETCH(bool, opaque);
        QFETCH(QColor, color);
        window->setStyleSheet("background: red");
        view->setOpaque(opaque);
        QVERIFY(load("<body style='margin:0'><div style='height:100px;background:blue'></div>"));
        // The page's own blue block shows in both; below it, the page's background.
        QTRY_COMPARE_WITH_TIMEOUT(window->grab().toImage().pixelColor(10, 10), QColor(Qt::blue),
                                  kWait);
        QCOMPARE(window->grab().toImage().pixelColor(200, 300), color);
    }

    void goneViewCallsNothing() {
        bool called = false;
        view->loadHTMLString("<p>x</p>");
        view->stringByEvaluatingJavaScript("1+1", [&](const QString&) { called = true; });
        delete view;
        view = nullptr;
        QTest::qWait(300);
        QVERIFY(!called);
        QVERIFY(recorder.finished.isEmpty());
    }
};

QTEST_MAIN(TestWebView)
#include "tst_webview.moc"

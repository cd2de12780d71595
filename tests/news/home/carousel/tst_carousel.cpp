/*
 * Tests the home screen's picture carousel on its own, without the rest of the home screen.
 * `start` builds a bare screen with one table and gives the carousel a callback returning that
 * table, where it places its header view. `load` asks for the pictures and waits only for the
 * request, so each test waits for the outcome it expects. Replies are scripted to check page dots,
 * broken, empty and out-of-order replies, and what a tap on a picture opens, which is a detail
 * request followed by a push.
 */
#include "core/net/QXNetworkItem.h"
#include "news/detail/WebLoadViewController.h"
#include "news/home/carousel/CarouselHeader.h"
#include "platform/services/Config.h"
#include "platform/services/RepeatingTimer.h"
#include "platform/views/PageControl.h"
#include "platform/views/TableView.h"
#include "support/NewsScreens.h"
#include "support/Phone.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

namespace {
// Request paths for the carousel pictures and for the detail of a tapped picture's news item.
const QString kCarousel = QStringLiteral("lunBoImages/lunBoImages_app.do");
const QString kDetail = QStringLiteral("newsClassification/getNewDetail_app.do");

// Builds an accepted reply with one picture per id, all sharing one image path, with the id as
// `args_2` and "标题" plus the id as `args_3`.
QString pictures(const QStringList& ids) {
    QJsonArray data;
    for (const QString& id : ids)
        data.append(QJsonObject{
            {"imgUrl", "/upload/lunbo/lunbo1.png"}, {"args_2", id}, {"args_3", "标题" + id}});
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"status", "0"}, {"msg", "加载成功"}, {"data", data}}).toJson());
}
} // namespace

class TestCarousel : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // Guarded pointers, so a screen or table already destroyed reads as null.
    QPointer<ViewController> home;
    QPointer<TableView> table;
    CarouselHeader* carousel = nullptr;

    // Must be called before `load`, since it creates the carousel.
    void start(int width = 320) {
        Config::instance().set("device/screenWidth", width);
        home = new ViewController;
        QVERIFY(f->showStack(home));
        table = new TableView(home);
        // The table sits 94 points down and is 474 points tall, at the chosen width.
        table->setGeometry(0, 94, width, 474);
        table->show();
        // The callback is asked at call time, so it returns the table as it is then.
        carousel = new CarouselHeader(home, [this] { return QList<TableView*>{table.data()}; });
    }
    void load() {
        // Counting earlier requests lets `load` be called again and still wait for its own
        // request.
        const qsizetype before = f->server->requests(kCarousel).size();
        carousel->getISHAveImage();
        QTRY_COMPARE(f->server->requests(kCarousel).size(), before + 1);
    }
    // Waits until the most recent network request is done, for replies whose effect cannot be
    // waited for directly.
    void settle() { QTRY_VERIFY(!QXNetworkItem::lastRequest()->isRunning()); }

private slots:
    void initTestCase() { defineNewsScreens(); }
    void init() { f = std::make_unique<ScreenFixture>(); }
    void cleanup() { f.reset(); }

    void samplePicturesMakePagesAndDots_data() { Phone::addWidths(); }
    // The sample reply gives three pictures.
    void samplePicturesMakePagesAndDots() {
        QFETCH(int, width);
        start(width);
        load();
        QTRY_VERIFY(table->tableHeaderView() == carousel->headView());
        QTRY_VERIFY(f->toasts().contains("加载成功"));
        QCOMPARE(carousel->imageViewArray().size(), 3);
        QCOMPARE(carousel->page()->numberOfPages(), 3);
        QCOMPARE(carousel->page()->currentPage(), 0);
        // The dots keep the same frame at every width this test runs.
        QCOMPARE(carousel->page()->geometry(), QRect(220, 170, 80, 10));
        // The header is as wide as the screen and 205 points tall.
        QCOMPARE(carousel->headView()->geometry().size(), QSize(width, 205));
        // A picture's path is joined to the server's base address.
        QCOMPARE(carousel->cycImageArray().first(), f->server->base() + "/upload/lunbo/lunbo1.png");
        auto* caption = carousel->imageViewArray().first()->findChild<QLabel*>("carouselTitle");
        QCOMPARE(caption->text(), QString("岚峰新车型全国上市"));
    }

    // However many pictures come, every page dot lies inside the dots' frame and the frame on
    // the screen; the few pictures of a usual reply keep the frame as it was.
    void everyDotShows_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        // Six rows: widths 320 and 375, each with 5, 8 and 40 pictures.
        for (int width : {320, 375})
            for (int count : {5, 8, 40})
                QTest::addRow("%d pictures, %d", count, width) << width << count;
    }
    void everyDotShows() {
        QFETCH(int, width);
        QFETCH(int, count);
        QStringList ids;
        for (int i = 1; i <= count; ++i)
            ids << QString::number(i);
        f->server->script({{"path", kCarousel}, {"body", pictures(ids)}});
        start(width);
        load();
        QTRY_VERIFY(carousel->page() && carousel->page()->numberOfPages() == count);
        PageControl* dots = carousel->page();
        // Up to five pictures keep the usual dots frame; beyond that only its fit is checked.
        if (count <= 5)
            QCOMPARE(dots->geometry(), QRect(220, 170, 80, 10));
        // The frame stays inside the 205-point-tall header at this width.
        QVERIFY(QRect(0, 0, width, 205).contains(dots->geometry()));
        for (int i = 0; i < count; ++i)
            QVERIFY2(QRectF(dots->rect()).contains(dots->dotRect(i)),
                     qPrintable(QString::number(i)));
        // Dots never lie over each other.
        QVERIFY(dots->dotRect(1).left() >= dots->dotRect(0).right());
        f->shoot(QString("carousel-%1").arg(count));
    }

    void refusedReplyLeavesAnEmptyHeader() {
        start();
        // With a refusal before any pictures, the table gets a header of height 0 rather than the
        // carousel's.
        f->server->script({{"path", kCarousel}, {"body", R"({"status":"1","msg":"暂无轮播"})"}});
        load();
        QTRY_VERIFY(f->toasts().contains("暂无轮播"));
        QVERIFY(table->tableHeaderView());
        QVERIFY(table->tableHeaderView() != carousel->headView());
        QCOMPARE(table->tableHeaderView()->height(), 0);
    }

    // The header shown stays through refusals (a later page of the list), error pages, bodies
    // that are not JSON and wrong types; an empty list empties the carousel and stops its timer.
    void brokenRepliesKeepTheHeaderAndEmptyStopsTheTimer() {
        start();
        load();
        QTRY_COMPARE(carousel->imageViewArray().size(), 3);
        // Each broken reply with its HTTP status: a refusal, a 502 error page, text that is not
        // JSON, and `data` as an object instead of a list.
        const struct {
            QString body;
            int http;
        } broken[] = {{R"({"status":"1","msg":"暂无轮播"})", 200},
                      {"<html>502</html>", 502},
                      {"not json", 200},
                      {R"({"status":"0","data":{}})", 200}};
        for (const auto& b : broken) {
            f->server->script({{"path", kCarousel}, {"body", b.body}, {"http_status", b.http}});
            load();
            // These replies change nothing that can be waited on, so the request is waited out
            // before checking.
            settle();
            QCOMPARE(carousel->imageViewArray().size(), 3);
            QCOMPARE(table->tableHeaderView(), carousel->headView());
        }
        // An accepted empty list is not treated as broken: the carousel empties but keeps its
        // 205-point header.
        f->server->script({{"path", kCarousel}, {"body", pictures({})}});
        load();
        QTRY_COMPARE(carousel->imageViewArray().size(), 0);
        QCOMPARE(table->tableHeaderView(), carousel->headView());
        QCOMPARE(carousel->headView()->height(), 205);
        QVERIFY(!carousel->cycView()->animationTimer()->isScheduled());
    }

    // Two quick loads: the earlier reply, arriving last, changes nothing.
    void theLaterLoadWins() {
        start();
        // Scripts answer requests in their order of arrival: the second is scripted once the
        // first has reached the server, so two connections cannot swap them.
        const auto before = f->server->requests(kCarousel).size();
        f->server->script(
            {{"path", kCarousel}, {"delay_ms", 500}, {"body", pictures({"1", "2", "3"})}});
        carousel->getISHAveImage();
        QTRY_COMPARE(f->server->requests(kCarousel).size(), before + 1);
        f->server->script({{"path", kCarousel}, {"body", pictures({"2"})}});
        carousel->getISHAveImage();
        // The later reply, with one picture, is shown first.
        QTRY_COMPARE(carousel->imageViewArray().size(), 1);
        QVERIFY(f->settle()); // the earlier reply too
        QCOMPARE(carousel->imageViewArray().size(), 1);
        // The one remaining title is the later reply's.
        QCOMPARE(carousel->cycTitleArray(), QStringList{"标题2"});
    }

    void tapOpensTheItemOrSaysThereIsNone() {
        start();
        load();
        QTRY_COMPARE(carousel->imageViewArray().size(), 3);
        // The third sample picture has no news item.
        carousel->cycView()->scrollView()->setContentOffset(QPoint(0, 0));
        QCOMPARE(carousel->cycView()->currentPageIndex(), 2);
        QCOMPARE(carousel->page()->currentPage(), 2);
        carousel->cycView()->contentViewTapAction();
        // The picture without an item gives a message and sends no detail request.
        QTRY_VERIFY(f->toasts().contains("暂无新闻"));
        QCOMPARE(f->server->requests(kDetail).size(), 0);

        // At width 320 this offset gives the picture whose item has news id "1", asked for by that
        // id and opened with it.
        carousel->cycView()->scrollView()->setContentOffset(QPoint(640, 0));
        carousel->cycView()->contentViewTapAction();
        QTRY_COMPARE(f->nav->viewControllers().size(), 2);
        auto* detail = qobject_cast<WebLoadViewController*>(f->nav->viewControllers().last());
        QVERIFY(detail);
        QVERIFY(detail->isFromCyc());
        QCOMPARE(detail->model().newsid(), QString("1"));
        QCOMPARE(f->fields(kDetail)["id"].toString(), QString("1"));
    }

    // A second tap while the item is on its way asks and opens once; a lost answer holds the
    // next tap up in nothing.
    void doubleTapOpensOnce() {
        start();
        load();
        QTRY_COMPARE(carousel->imageViewArray().size(), 3);
        QJsonObject dropped = Replies::dropped();
        dropped.insert("path", kDetail);
        // The detail request is dropped; a try and its retry are expected.
        f->server->script(dropped);
        carousel->cycView()->contentViewTapAction();
        QTRY_COMPARE(f->server->requests(kDetail).size(), 2); // the try and its retry
        QVERIFY(f->settle());

        // After the lost answers, two quick taps still send one new request, the third, and push
        // one page.
        carousel->cycView()->contentViewTapAction();
        carousel->cycView()->contentViewTapAction();
        QVERIFY(f->settle());
        QCOMPARE(f->server->requests(kDetail).size(), 3);
        QCOMPARE(f->nav->viewControllers().size(), 2);
        QVERIFY(qobject_cast<WebLoadViewController*>(f->nav->topViewController()));
    }

    void refusedDetailOpensNothing() {
        start();
        load();
        QTRY_COMPARE(carousel->imageViewArray().size(), 3);
        f->server->script({{"path", kDetail}, {"body", R"({"status":"1","msg":"新闻不存在"})"}});
        carousel->cycView()->contentViewTapAction();
        QTRY_COMPARE(f->server->requests(kDetail).size(), 1);
        QVERIFY(f->settle());
        // A refused detail pushes nothing; only the home screen stays.
        QCOMPARE(f->nav->viewControllers().size(), 1);
    }

    void acceptedDetailWithoutNewsOpensNothing_data() {
        QTest::addColumn<QString>("body");
        // Each body is accepted but carries no item with an id: no data, null, text, a list, an
        // empty object, or an object without an id.
        QTest::newRow("no data") << R"({"status":"0","msg":""})";
        QTest::newRow("null") << R"({"status":"0","data":null})";
        QTest::newRow("text") << R"({"status":"0","data":"新闻"})";
        QTest::newRow("list") << R"({"status":0,"data":[{"id":"1","title":"标题"}]})";
        QTest::newRow("empty") << R"({"status":"0","data":{}})";
        QTest::newRow("no id") << R"({"status":"0","data":{"title":"标题","bName":"集团要闻"}})";
    }
    // An accepted reply that carries no news item opens no empty page, and says why.
    void acceptedDetailWithoutNewsOpensNothing() {
        QFETCH(QString, body);
        start();
        load();
        QTRY_COMPARE(carousel->imageViewArray().size(), 3);
        f->server->script({{"path", kDetail}, {"body", body}});
        carousel->cycView()->contentViewTapAction();
        QTRY_VERIFY(f->toasts().contains("暂无新闻"));
        QCOMPARE(f->server->requests(kDetail).size(), 1);
        // Waited out before checking, so a push after the toast would still be seen.
        settle();
        QCOMPARE(f->nav->viewControllers().size(), 1);
    }
};

QTEST_MAIN(TestCarousel)
#include "tst_carousel.moc"

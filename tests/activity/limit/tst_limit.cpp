#include "activity/limit/LimitRegionCell.h"
#include "activity/limit/LimitViewController.h"
#include "core/net/Timeouts.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Config.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/WrappingLabel.h"
#include "support/Gestures.h"
#include "support/ListEnd.h"
#include "support/Markup.h"
#include "support/OneLine.h"
#include "support/Phone.h"
#include "support/RequestLog.h"
#include "support/ScreenFixture.h"
#include "support/StandIns.h"
#include "support/Tap.h"
#include "support/Toasts.h"
#include "support/TransportFaults.h"
#include "support/WholeText.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
class Personal : public QXBaseViewController {};

const QString kTitles = "limitLine/getLimitLineTitle_app.do";
const QString kContent = "limitLine/limitLineNum_app.do";

QString today() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}
QJsonObject reply(const QString& path, const QString& body, int delayMs = 0) {
    return {{"path", path}, {"body", body}, {"delay_ms", delayMs}};
}
QJsonObject titlesReply(const QStringList& titles) {
    QJsonArray data;
    for (const QString& t : titles)
        data.append(QJsonObject{{"title", t}});
    return reply(kTitles,
                 QString::fromUtf8(QJsonDocument(QJsonObject{{"status", "0"}, {"data", data}})
                                       .toJson(QJsonDocument::Compact)));
}
// Three of the sample regions, so that the server answers their texts.
QJsonObject threeTitles() {
    return reply(
        kTitles,
        R"({"status":"0","data":[{"title":"北京市"},{"title":"天津市"},{"title":"杭州市"}]})");
}
} // namespace

class TestLimit : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<Toasts::ToastRecorder> toasts;
    QPointer<LimitViewController> limit;

    void open() {
        limit = new LimitViewController;
        f->push(limit);
        QTRY_VERIFY(limit->appearance() == ViewController::Appearance::Appeared);
    }
    void settle() { QVERIFY(f->settle()); }

    // The page opened on a region whose text the server sends, shown and settled.
    void showText(const QString& text) {
        const QJsonObject content{{"status", "0"},
                                  {"data", QJsonArray{QJsonObject{{"content", text}}}}};
        f->server->script(threeTitles());
        f->server->script(reply(kContent, QString::fromUtf8(QJsonDocument(content).toJson())));
        open();
        QTRY_COMPARE(shown(), text);
        settle();
    }
    QString shown() { return limit->infoLabel() ? limit->infoLabel()->text() : QString("<none>"); }
    LimitRegionCell* row(int i) {
        return dynamic_cast<LimitRegionCell*>(limit->tableView()->cellForRowAtIndexPath({0, i}));
    }
    // The toasts that told the user something since the test began (or since recording was
    // begun again), faded ones too.
    QStringList messages() const { return toasts->messages(); }
    QColor pixel(QWidget* view, QPoint at) { return view->grab().toImage().pixelColor(at); }

private slots:
    void initTestCase() {
        StandIns::defineAll();
        Screens::define(Screens::Personal, [](const QVariantMap&) { return new Personal; });
    }
    void init() {
        f = std::make_unique<ScreenFixture>();
        QVERIFY(f->showStack(new QXBaseViewController));
        toasts = std::make_unique<Toasts::ToastRecorder>();
    }
    void cleanup() {
        Timeouts::setScaleForTesting(1);
        toasts.reset();
        f.reset();
    }

    // The first region is shown and asked for at once; the list opens 3 x 44 high; the second
    // row closes it, shows its title and that region's text for today.
    void chooseRegion() {
        f->server->script(threeTitles());
        open();
        QTRY_VERIFY(shown().contains("北京市") || shown().contains(today()));
        QCOMPARE(limit->selectedLb()->text(), QString("北京市"));
        QJsonArray sent = f->server->requests(kContent);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(RequestLog::fields(sent)["title"].toString(), QString("北京市"));
        QCOMPARE(RequestLog::fields(sent)["todayTime"].toString(), today());
        QVERIFY(shown().startsWith(today()));
        QCOMPARE(limit->infoLabel()->geometry().topLeft(), QPoint(20, 50));

        tapOn(limit->regionBar());
        QVERIFY(limit->isPushed());
        QTRY_COMPARE(limit->tableView()->height(), 132);
        QCOMPARE(limit->tableView()->geometry().topLeft(), QPoint(10, 40));
        QTRY_COMPARE(limit->pullDownIV()->rotation(), M_PI);
        tapOn(row(1));
        QTRY_VERIFY(!limit->tableView());
        QVERIFY(!limit->isPushed());
        QCOMPARE(limit->pullDownIV()->rotation(), 0.0);
        QCOMPARE(limit->selectedLb()->text(), QString("天津市"));
        QTRY_COMPARE(f->server->requests(kContent).size(), 2);
        sent = f->server->requests(kContent);
        QCOMPARE(RequestLog::fields(sent)["title"].toString(), QString("天津市"));
        QCOMPARE(RequestLog::fields(sent)["todayTime"].toString(), today());
        QTRY_VERIFY(shown().startsWith(today()) && shown() != QString());
        settle();
        QVERIFY(messages().isEmpty());
    }

    // Every content reply: only status 1 is refused; an unreadable or missing reply is a
    // failure; the text stays empty unless a content arrived.
    void contentReplies_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toast");
        QTest::newRow("status 1") << reply(kContent, R"({"status":"1","msg":"暂无数据"})") << ""
                                  << "暂无数据";
        QTest::newRow("status 1 number") << reply(kContent, R"({"status":1,"msg":"没有"})") << ""
                                         << "没有";
        QTest::newRow("status 0") << reply(kContent,
                                           R"({"status":"0","data":[{"content":"单号"}]})")
                                  << "单号"
                                  << "";
        QTest::newRow("no status")
            << reply(kContent, R"({"data":[{"content":"双号"},{"content":"x"}]})") << "双号"
            << "";
        QTest::newRow("status 2") << reply(kContent,
                                           R"({"status":"2","data":[{"content":"尾号"}]})")
                                  << "尾号"
                                  << "";
        QTest::newRow("number content")
            << reply(kContent, R"({"status":0,"data":[{"content":16}]})") << "16"
            << "";
        QTest::newRow("empty data") << reply(kContent, R"({"status":"0","data":[]})") << ""
                                    << "";
        QTest::newRow("data object")
            << reply(kContent, R"({"status":"0","data":{"content":"a"}})") << ""
            << "";
        QTest::newRow("entry not object") << reply(kContent, R"({"status":"0","data":["a"]})") << ""
                                          << "";
        QTest::newRow("error page") << QJsonObject{{"path", kContent},
                                                   {"http_status", 500},
                                                   {"body", "<html>Internal error</html>"}}
                                    << ""
                                    << "请求失败!";
        QTest::newRow("not json") << reply(kContent, "status=0") << ""
                                  << "请求失败!";
        QTest::newRow("closed") << QJsonObject{{"path", kContent}, {"close", true}, {"times", 2}}
                                << ""
                                << "*";
    }
    void contentReplies() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, text);
        QFETCH(QString, toast);
        f->server->script(script);
        open();
        QTRY_VERIFY(!f->server->requests(kContent).isEmpty());
        settle();
        QCOMPARE(shown(), text);
        QCOMPARE(limit->selectedLb()->text(), QString("北京市"));
        const QStringList said = messages();
        if (toast == "*")
            QVERIFY2(said.size() == 1 && !said.first().isEmpty(), qPrintable(said.join("|")));
        else if (toast.isEmpty())
            QVERIFY(said.isEmpty());
        else
            QCOMPARE(said, QStringList{toast});
        // The screen stays usable: the list still opens with every region.
        tapOn(limit->regionBar());
        settle();
        QCOMPARE(limit->tableView()->numberOfRowsInSection(0), 50);
        QVERIFY(limit->tableView()->height() > 5 * 44);
    }

    // Title replies: an array replaces the regions; anything else keeps them; a broken reply
    // leaves everything shown as it was.
    void titleReplies_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QStringList>("regions");
        QTest::addColumn<bool>("asksAgain");
        QTest::newRow("two") << reply(kTitles,
                                      R"({"data":[{"title":"杭州市"},{"title":"成都市"}]})")
                             << QStringList{"杭州市", "成都市"} << true;
        QTest::newRow("refused") << reply(kTitles, R"({"status":"1","msg":"维护中"})")
                                 << QStringList{"北京市", "天津市", "杭州市"} << true;
        QTest::newRow("empty") << reply(kTitles, R"({"status":"0","data":[]})") << QStringList{}
                               << false;
        QTest::newRow("error page")
            << QJsonObject{{"path", kTitles}, {"http_status", 502}, {"body", "<html>bad</html>"}}
            << QStringList{"北京市", "天津市", "杭州市"} << false;
        QTest::newRow("closed") << QJsonObject{{"path", kTitles}, {"close", true}, {"times", 2}}
                                << QStringList{"北京市", "天津市", "杭州市"} << false;
    }
    void titleReplies() {
        QFETCH(QJsonObject, script);
        QFETCH(QStringList, regions);
        QFETCH(bool, asksAgain);
        f->server->script(threeTitles());
        open();
        QTRY_VERIFY(shown().startsWith(today()));
        const QString first = shown();
        // Back from another screen: the regions are fetched again.
        toasts = std::make_unique<Toasts::ToastRecorder>();
        f->nav->pushViewController(new Personal, false);
        f->server->script(script);
        f->nav->popViewController(false);
        QTRY_VERIFY(f->server->requests(kTitles).size() >= 2);
        settle();
        QCOMPARE(limit->sectionArray(), regions);
        QCOMPARE(limit->selectedLb()->text(), regions.value(0));
        QCOMPARE(f->server->requests(kContent).size(), asksAgain ? 2 : 1);
        if (regions.isEmpty())
            QCOMPARE(shown(), QString());
        else if (!asksAgain)
            QCOMPARE(shown(), first);
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
    }

    // A failed content request's toast is the transport failure's Chinese text, as it is.
    void transportFailureToasts_data() { TransportFaults::addRows(false); }
    void transportFailureToasts() {
        QFETCH(QString, fault);
        QFETCH(QString, toast);
        TransportFaults::script(*f->server, kContent, fault);
        open();
        QTRY_VERIFY(!f->server->requests(kContent).isEmpty());
        settle();
        Timeouts::setScaleForTesting(1);
        QCOMPARE(messages(), QStringList{toast});
    }

    // A late reply for a region the user has left does not overwrite the chosen region's text.
    void lateReplyOfEarlierRegion() {
        f->server->script(threeTitles());
        f->server->script(reply(kContent, R"({"status":"0","data":[{"content":"旧地区"}]})", 1500));
        open();
        QTRY_COMPARE(f->server->requests(kContent).size(), 1);
        tapOn(limit->regionBar());
        QTRY_COMPARE(limit->tableView()->height(), 132);
        tapOn(row(2));
        QTRY_VERIFY(shown().contains("杭州"));
        QTRY_VERIFY_WITH_TIMEOUT(ActivityMonitor::requests() == 0, 10000);
        settle();
        QVERIFY(shown().contains("杭州"));
        QCOMPARE(limit->selectedLb()->text(), QString("杭州市"));
    }

    // Two quick taps open and close the list; none remains afterwards. A reply after the
    // screen has gone does nothing.
    void quickTapsAndLeaving() {
        f->server->script(threeTitles());
        open();
        QTRY_VERIFY(shown().startsWith(today()));
        tapOn(limit->regionBar());
        tapOn(limit->regionBar());
        settle();
        QVERIFY(!limit->tableView());
        QVERIFY(!limit->isPushed());
        QCOMPARE(limit->findChildren<TableView*>().size(), 0);
        QCOMPARE(limit->pullDownIV()->rotation(), 0.0);

        f->server->script(reply(kTitles, R"({"data":[{"title":"北京市"}]})", 500));
        f->nav->pushViewController(new Personal, false);
        f->nav->popViewController(false);
        f->nav->popViewController(false);
        QTRY_VERIFY(!limit);
        QTRY_VERIFY_WITH_TIMEOUT(ActivityMonitor::requests() == 0, 10000);
        QCOMPARE(f->nav->viewControllers().size(), 1);
    }

    // A region's name and text that look like markup show as they stand in the bar, the list
    // and the text.
    void markupShowsAsItStands() {
        f->server->script(titlesReply({Markup::kText, "天津市"}));
        const QJsonObject content{{"status", "0"},
                                  {"data", QJsonArray{QJsonObject{{"content", Markup::kText}}}}};
        f->server->script(reply(kContent, QString::fromUtf8(QJsonDocument(content).toJson())));
        open();
        QTRY_VERIFY(Markup::showsAsItStands(limit->selectedLb()));
        QTRY_VERIFY(Markup::showsAsItStands(limit->infoLabel()));
        tapOn(limit->regionBar());
        QTRY_COMPARE(limit->tableView()->height(), 88);
        QTRY_VERIFY(row(0));
        QVERIFY(Markup::showsAsItStands(row(0)->findChild<QWidget*>("regionTitle")));
    }

    // A region's name too long for the bar and the list ends with "…" in both.
    void longRegionNamesEndWithAnEllipsis() {
        const QString name = QString("新疆维吾尔自治区").repeated(4);
        f->server->script(titlesReply({name, "天津市"}));
        open();
        QTRY_VERIFY(limit->selectedLb() && limit->selectedLb()->text() == name);
        QVERIFY2(oneLineFault(limit->selectedLb()).isEmpty(),
                 qPrintable(oneLineFault(limit->selectedLb())));
        QVERIFY(!frameInWindow(limit->selectedLb()).intersects(frameInWindow(limit->pullDownIV())));
        tapOn(limit->regionBar());
        QTRY_COMPARE(limit->tableView()->height(), 88);
        QTRY_VERIFY(row(0));
        auto* title = row(0)->findChild<QLabel*>("regionTitle");
        QCOMPARE(title->text(), name);
        QVERIFY2(oneLineFault(title).isEmpty(), qPrintable(oneLineFault(title)));
    }

    // A restriction text longer than the screen: dragged up as far as a finger goes, the page
    // shows the text's last line within the screen.
    void longTextShowsItsEnd_data() { Phone::addWidths(); }
    void longTextShowsItsEnd() {
        QFETCH(int, width);
        Phone::setWidth(width);
        QVERIFY(f->showStack(new QXBaseViewController));
        const QString text =
            QString("单双号限行，尾号为单数的机动车单日通行。").repeated(60) + "\n末行";
        showText(text);
        if (QTest::currentTestFailed())
            return;
        ScrollView* scroll = limit->bgScroll();
        for (int i = 0; i < 8; ++i) {
            slowDrag(scroll, QPoint(width / 2, scroll->height() - 5), QPoint(width / 2, 5));
            QTRY_COMPARE(ActivityMonitor::animations(), 0);
        }
        auto* info = qobject_cast<WrappingLabel*>(limit->infoLabel());
        QVERIFY(info);
        QVERIFY2(wholeTextFault(info).isEmpty(), qPrintable(wholeTextFault(info)));
        // It stops 10 points below the last line, not further.
        const int lastLine = frameInWindow(info).top() + int(std::ceil(info->linesHeight()));
        const QRect visible = frameInWindow(scroll).intersected(f->window->rect());
        QVERIFY2(lastLine <= visible.bottom() && visible.bottom() - lastLine <= 12,
                 qPrintable(QString("the text ends at %1, the screen shows down to %2")
                                .arg(lastLine)
                                .arg(visible.bottom())));
    }

    // A rule of megabytes: the label keeps the text as it came and lays out its start, a page
    // that scrolls to an end with "…".
    void megabyteRuleIsLaidOutCut_data() { Phone::addWidthsByDayAndNight(); }
    void megabyteRuleIsLaidOutCut() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QVERIFY(f->showStack(new QXBaseViewController));
        QString text;
        while (text.size() < 3 * 1024 * 1024)
            text += "单双号限行，尾号为单数的机动车单日通行。";
        showText(text);
        if (QTest::currentTestFailed())
            return;
        auto* info = qobject_cast<WrappingLabel*>(limit->infoLabel());
        QVERIFY(info && info->height() >= info->linesHeight());
        // A few hundred screens at most, not a million lines.
        QVERIFY(info->lineCount() < 1000);
        f->shoot(QString("limit-3MB-%1").arg(night ? "night" : "day"));
    }

    // The right button: the sign-in for a guest, the personal centre for a member.
    void rightButton_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("guest") << false;
        QTest::newRow("member") << true;
    }
    void rightButton() {
        QFETCH(bool, signedIn);
        if (signedIn)
            UserDefaults::standard().set(Keys::JobNumber, "jz1001");
        open();
        settle();
        tapOn(limit->rightBtn());
        QTRY_COMPARE(f->nav->viewControllers().size(), 3);
        ViewController* top = f->nav->topViewController();
        if (signedIn)
            QVERIFY(dynamic_cast<Personal*>(top));
        else
            QCOMPARE(StandIns::nameOf(top), Screens::SignIn);
    }

    // The sample's fifty regions: the list opens down to the screen's bottom edge, not past it,
    // and dragged up as far as a finger goes it shows its last region whole on the screen.
    void regionListReachesItsLastRow_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("320") << QSize(320, 568);
        QTest::newRow("375") << QSize(375, 667);
    }
    void regionListReachesItsLastRow() {
        QFETCH(QSize, screen);
        Config::instance().set("device/screenWidth", screen.width());
        Config::instance().set("device/screenHeight", screen.height());
        QVERIFY(f->showStack(new QXBaseViewController));
        open();
        QTRY_VERIFY(shown().startsWith(today()));
        const int regions = int(limit->sectionArray().size());
        QVERIFY2(regions * LimitViewController::kRowHeight > screen.height(),
                 qPrintable(QString::number(regions)));
        tapOn(limit->regionBar());
        settle();
        TableView* list = limit->tableView();
        QCOMPARE(frameInWindow(list).bottom(), f->window->height() - 1);
        const QRect last = lastRowAfterDragging(list, 8);
        QVERIFY(!last.isEmpty());
        QVERIFY2(last.top() >= frameInWindow(list).top() && last.bottom() < f->window->height(),
                 qPrintable(QString("last row %1..%2").arg(last.top()).arg(last.bottom())));
        QCOMPARE(row(regions - 1)->title(), limit->sectionArray().last());
    }

    // Night: grey bar, rows and background; day: white bar and rows on a clear background.
    void dayAndNight_data() {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void dayAndNight() {
        QFETCH(bool, night);
        UserDefaults::standard().set(Keys::DayOrNight, night);
        f->server->script(threeTitles());
        open();
        QTRY_VERIFY(shown().startsWith(today()));
        const QColor grey = QXBaseViewController::nightGrey();
        const QColor bar = night ? grey : QColor(Qt::white);
        QCOMPARE(limit->regionBar()->fill(), bar);
        tapOn(limit->regionBar());
        QTRY_COMPARE(limit->tableView()->height(), 132);
        QCOMPARE(pixel(row(0), {3, 3}).rgb(), bar.rgb());
        // Below the text, the scroll view's own background (clear by day: the screen's grey).
        ScrollView* scroll = limit->bgScroll();
        const QPoint below = scroll->mapTo(f->window.get(), QPoint(5, 400));
        const QColor back = night ? grey : QXBaseViewController::contentGrey();
        QCOMPARE(
            f->window->grab().toImage().pixelColor(below * f->window->devicePixelRatio()).rgb(),
            back.rgb());
    }
};

QTEST_MAIN(TestLimit)
#include "tst_limit.moc"

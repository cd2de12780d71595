#include "app/AppScreens.h"
#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "support/Phone.h"
#include "support/ScreenFixture.h"
#include "support/ScreenTexts.h"
#include "support/Tap.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

// Every screen of the screen directory, as the application opens it against the local news
// server's sample data with its sample member signed in, at both phone widths, by day and by
// night: each text it shows is whole and stands out from what is drawn behind it.
namespace {

constexpr int kWait = 30000;

// The entries of the screen directory taking arguments, as its header declares them: each
// "Entry<...>& name()" and each "defineName(...)" besides the plain "define".
QStringList typedEntries() {
    QFile header(QStringLiteral(LF_SOURCE_DIR "/src/core/ui/Screens.h"));
    if (!header.open(QIODevice::ReadOnly))
        return {QStringLiteral("(src/core/ui/Screens.h unreadable)")};
    const QString code = QString::fromUtf8(header.readAll());
    QStringList out;
    static const QRegularExpression entry(QStringLiteral(R"(Entry<[^;]*>&\s+(\w+)\(\);)"));
    for (const auto& m : entry.globalMatch(code))
        out << m.captured(1);
    static const QRegularExpression opener(QStringLiteral(R"(void\s+define(\w+)\()"));
    for (const auto& m : opener.globalMatch(code)) {
        QString name = m.captured(1);
        name[0] = name[0].toLower();
        out << name;
    }
    return out;
}

ViewController* pushed(const ScreenFixture& f, ViewController* screen) {
    if (!screen)
        return nullptr;
    f.push(screen);
    return QTest::qWaitFor([&] { return f.settled(screen); }, kWait) ? screen : nullptr;
}

// News 4 of the sample data, as the recommended list carries it: a title of several lines.
NewsModel longNews() {
    NewsModel news;
    news.setNewsid(QStringLiteral("4"));
    news.setBName(QStringLiteral("集团要闻"));
    news.setTitle(
        QStringLiteral("集团要闻：岚峰汽车与多家合作伙伴在华东区域经销商大会上共同发布新一"
                       "代智能混动平台及全系车型升级计划，并宣布售后服务体系全面优化"));
    news.setComment(QStringLiteral("5"));
    news.setClickOnThe(QStringLiteral("321"));
    news.setToShare(QStringLiteral("1"));
    news.setUrl(QStringLiteral("/news/page.html?id=4"));
    return news;
}

// How the screens opened with arguments are opened here, as their callers open them; every
// other entry opens by its name.
const QHash<QString, std::function<ViewController*(const ScreenFixture&)>>& typedCases() {
    static const QHash<QString, std::function<ViewController*(const ScreenFixture&)>> cases{
        {"commentList",
         [](const ScreenFixture& f) {
             NewsModel news;
             news.setNewsid(QStringLiteral("13")); // five comments, one a reply
             news.setTitle(QStringLiteral("岚峰工厂开放日圆满结束"));
             return pushed(f, Screens::commentList().make(news, {}));
         }},
        {"ownProfile",
         [](const ScreenFixture& f) { return pushed(f, Screens::ownProfile().make(false, {})); }},
        {"headImage",
         [](const ScreenFixture& f) {
             QImage avatar(120, 120, QImage::Format_RGB32);
             avatar.fill(QColor(200, 120, 60));
             return pushed(f, Screens::headImage().make(avatar, nullptr));
         }},
        {"systemMessage",
         [](const ScreenFixture& f) {
             return pushed(f, Screens::systemMessage().make(
                                  QStringLiteral("关于岚峰汽车报客户端升级及服务器维护的通知"),
                                  QStringLiteral("尊敬的用户：为提供更好的服务，服务器将于本周六"
                                                 "凌晨零点至六点进行维护，期间新闻与消息中心暂停"
                                                 "使用，给您带来不便，敬请谅解。"),
                                  QStringLiteral("2024-11-05 10:30:00")));
         }},
        {"weatherReport",
         [](const ScreenFixture& f) { return pushed(f, Screens::weatherReport().make({})); }},
        {"openDetail",
         [](const ScreenFixture& f) -> ViewController* {
             ViewController* from = f.nav->topViewController();
             if (!Screens::openDetail(from, longNews()))
                 return nullptr;
             ViewController* detail = nullptr;
             const bool shown = QTest::qWaitFor(
                 [&] {
                     detail = f.nav->topViewController();
                     return detail != from && f.settled(detail);
                 },
                 kWait);
             return shown ? detail : nullptr;
         }},
    };
    return cases;
}

// What a screen shows only after a tap, looked at in turn after the screen itself: the child
// of the screen tapped, and the child shown over the dimmed screen (the screen when none is).
struct Look {
    const char* tap;
    const char* shows;
};
const QHash<QString, QList<Look>>& furtherLooks() {
    static const QHash<QString, QList<Look>> looks{
        {Screens::Home, {{"leftBtn", "leftView"}}},          // the drawer
        {Screens::Settings, {{"settingRow0", "fontTable"}}}, // the text size choice
        {Screens::MessageCenter, {{"tab2", ""}, {"tab3", ""}, {"tab4", ""}}}, // the other tabs
    };
    return looks;
}

// Texts the design's own colours leave faint, measured here and left for the design to settle:
// a view (its class and name, or its text), when it is faint, and why. Each stands out by less
// than 3 from what lies behind it; a cut text or any other faint one still fails.
struct Faint {
    const char* view;
    enum { Day, Night, Both } when;
};
const QList<Faint> kFaint{
    // The drawer's orange temperature (255, 127, 0) on its light picture and the night grey:
    // 2.3 and 1.6.
    {"Label temperatureLb ", Faint::Both},
    // White on the bright weather picture: 2.3 to 3.
    {"Label todayTemperature ", Faint::Both},
    {"Label uvIndex ", Faint::Both},
};

QStringList withoutKnownFaint(const QStringList& faults, bool night) {
    QStringList out;
    for (const QString& fault : faults) {
        bool known = false;
        for (const Faint& faint : kFaint)
            known = known || (fault.startsWith(QString::fromUtf8(faint.view)) &&
                              fault.contains(QStringLiteral(" stands out by ")) &&
                              (faint.when == Faint::Both || (faint.when == Faint::Night) == night));
        if (!known)
            out << fault;
    }
    return out;
}

} // namespace

class TestScreenTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    QSet<QString> codeTexts;

private slots:
    void initTestCase() {
        AppScreens::defineAll();
        codeTexts = ScreenTexts::codeTexts(QStringLiteral(LF_SOURCE_DIR "/src"));
        QVERIFY(codeTexts.contains(QStringLiteral("字体大小")));
    }
    void init() {
        f = std::make_unique<ScreenFixture>();
        ScreenFixture::signIn(
            {.jobNumber = "jz1001", .level = "2", .id = "1", .nickname = "立明", .name = "陈立明"});
    }
    void cleanup() { f.reset(); }

    // Rows from the directory itself, so that a new screen cannot go unlooked at.
    void everyTextWholeAndReadable_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("night");
        QStringList entries = Screens::names() + typedEntries();
        entries.removeDuplicates();
        for (const QString& entry : entries)
            for (int width : {320, 375})
                for (bool night : {false, true})
                    QTest::addRow("%s %d %s", qPrintable(entry), width, night ? "night" : "day")
                        << entry << width << night;
    }
    void everyTextWholeAndReadable() {
        QFETCH(QString, entry);
        QFETCH(int, width);
        QFETCH(bool, night);
        const auto typed = typedCases().constFind(entry);
        if (typed == typedCases().constEnd() && !Screens::has(entry))
            QFAIL(qPrintable(QStringLiteral("the entry %1 has no case here").arg(entry)));
        Phone::use(width, night);
        QVERIFY(f->showStack(new QXBaseViewController)); // a window of that width
        ViewController* screen = typed != typedCases().constEnd()
                                     ? (*typed)(*f)
                                     : f->open<ViewController>(entry, {}, kWait);
        QVERIFY2(screen, "the screen did not open");
        QVERIFY(f->settle());
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().isEmpty(), kWait);
        const QString shot = QStringLiteral("%1-%2").arg(entry, night ? "night" : "day");
        f->shoot(shot);
        QStringList faults = withoutKnownFaint(ScreenTexts::faults(screen, codeTexts), night);
        for (const Look& look : furtherLooks().value(entry)) {
            const QString tapped = QString::fromLatin1(look.tap);
            auto* target = screen->findChild<QWidget*>(tapped);
            QVERIFY2(target && target->isVisible(), qPrintable(tapped));
            tapOn(target);
            QVERIFY(f->settle());
            QTRY_VERIFY_WITH_TIMEOUT(f->toasts().isEmpty(), kWait);
            f->shoot(shot + "-" + tapped);
            QWidget* shown = *look.shows ? screen->findChild<QWidget*>(look.shows) : screen;
            QVERIFY2(shown && shown->isVisible(), look.shows);
            for (const QString& fault :
                 withoutKnownFaint(ScreenTexts::faults(shown, codeTexts), night))
                faults << QStringLiteral("after %1: %2").arg(tapped, fault);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

QTEST_MAIN(TestScreenTexts)
#include "tst_screen_texts.moc"

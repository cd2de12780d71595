#include "app/AppScreens.h"
#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "platform/views/ScrollView.h"
#include "support/Contrast.h"
#include "support/Http.h"
#include "support/Phone.h"
#include "support/ScreenEntries.h"
#include "support/ScreenFixture.h"
#include "support/ScreenTexts.h"
#include "support/Tap.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

// Every screen of the screen directory, as the application opens it against the local news
// server with its sample member signed in, in the application's own font: with the sample's
// texts at both phone widths, by day and by night, and with the server's texts in each length a
// user meets. Each text it shows is drawn, whole, and stands out from what is drawn behind it.
namespace {

constexpr int kWait = 30000;

// What a screen shows only after a tap or a scroll, looked at in turn after the screen itself:
// the child of the screen tapped (or scrolled to the top of its scroll view), and the child
// shown over the dimmed screen (the screen when none is).
struct Look {
    const char* tap;
    const char* shows;
    bool scroll = false;
};
const QHash<QString, QList<Look>>& furtherLooks() {
    static const QHash<QString, QList<Look>> looks{
        {"openDetail", {{"footView", "", true}}},            // the comments under the page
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

// Scrolls the scroll view view lies in until view's top is at its top, or as far as it goes.
void scrollToTop(QWidget* view) {
    for (QWidget* up = view->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<ScrollView*>(up)) {
            const int top = view->mapTo(scroll->contentView(), QPoint(0, 0)).y();
            scroll->setContentOffset(QPoint(0, std::min(top, scroll->maximumContentOffset().y())));
            return;
        }
}

// A reply the server gave a screen: the request's full path and the reply's body, with the
// addresses of the server that gave it.
struct Sample {
    QString path;
    QByteArray body;
    QString base;
};

// The replies of the sample's that the screens' requests so far were given, in order: each
// request sent again with the same fields (its reply is the same), as long as it answers JSON.
QList<Sample> samplesFrom(const TestServer& server) {
    QList<Sample> out;
    const QString host = server.base().left(server.base().indexOf(QLatin1Char('/'), 7));
    Http http;
    for (const QJsonValue& value : server.requests()) {
        const QJsonObject request = value.toObject();
        if (request.value("method").toString() != QLatin1String("POST") ||
            !request.value("files").toArray().isEmpty())
            continue;
        FormFields fields;
        const QJsonObject form = request.value("fields").toObject();
        for (auto it = form.begin(); it != form.end(); ++it)
            fields << qMakePair(it.key(), it.value().toString());
        const QString path = request.value("path").toString();
        const HttpReply reply = http.form(host + path, fields);
        if (reply.status == 200 && !QJsonDocument::fromJson(reply.body).isNull())
            out << Sample{path, reply.body, server.base()};
    }
    return out;
}

// The samples of each entry, kept from the first look at it with the sample's texts.
QHash<QString, QList<Sample>>& samples() {
    static QHash<QString, QList<Sample>> kept;
    return kept;
}

} // namespace

Q_DECLARE_METATYPE(ScreenTexts::Length)

class TestScreenTexts : public QObject {
    Q_OBJECT
    const AppFont font;
    std::unique_ptr<ScreenFixture> f;
    QSet<QString> codeTexts;

    // Opens entry at width, by day or by night, looks at it and at what its taps show, and
    // gives every fault of their texts; shot names the screenshots.
    QStringList looksAt(const QString& entry, int width, bool night, const QString& shot) {
        const auto& typedCases = ScreenEntries::typedOpenings();
        const auto typed = typedCases.constFind(entry);
        if (typed == typedCases.constEnd() && !Screens::has(entry))
            return {QStringLiteral("the entry %1 has no case here").arg(entry)};
        Phone::use(width, night);
        if (!f->showStack(new QXBaseViewController)) // a window of that width
            return {QStringLiteral("no window")};
        ViewController* screen = ScreenEntries::open(*f, entry);
        if (!screen)
            return {QStringLiteral("the screen did not open")};
        const auto quiet = [this] {
            return f->settle() && QTest::qWaitFor([this] { return f->toasts().isEmpty(); }, kWait);
        };
        if (!quiet())
            return {QStringLiteral("the screen did not settle")};
        f->shoot(shot);
        QStringList faults = withoutKnownFaint(ScreenTexts::faults(screen, codeTexts), night);
        for (const Look& look : furtherLooks().value(entry)) {
            const QString tapped = QString::fromLatin1(look.tap);
            // The page's comments show once its body has loaded.
            QWidget* target = nullptr;
            if (!QTest::qWaitFor(
                    [&] {
                        target = screen->findChild<QWidget*>(tapped);
                        return target && target->isVisible();
                    },
                    kWait))
                return faults << QStringLiteral("no %1 to tap").arg(tapped);
            if (look.scroll)
                scrollToTop(target);
            else
                tapOn(target);
            if (!quiet())
                return faults << QStringLiteral("after %1: no settling").arg(tapped);
            f->shoot(shot + "-" + tapped);
            QWidget* shown = *look.shows ? screen->findChild<QWidget*>(look.shows) : screen;
            if (!shown || !shown->isVisible())
                return faults << QStringLiteral("after %1: %2 not shown").arg(tapped, look.shows);
            for (const QString& fault :
                 withoutKnownFaint(ScreenTexts::faults(shown, codeTexts), night))
                faults << QStringLiteral("after %1: %2").arg(tapped, fault);
        }
        return faults;
    }

    // The replies entry's screen and its further looks are given with the sample's texts, from
    // their first look here, or from a look made now in a world of its own.
    QList<Sample> samplesOf(const QString& entry) {
        if (!samples().contains(entry)) {
            looksAt(entry, 320, false, entry + "-sample");
            samples().insert(entry, samplesFrom(*f->server));
            cleanup();
            init();
        }
        return samples().value(entry);
    }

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
        const QStringList entries =
            ScreenEntries::all(QStringLiteral(LF_SOURCE_DIR "/src/core/ui/Screens.h"));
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
        const QStringList faults = looksAt(
            entry, width, night, QStringLiteral("%1-%2").arg(entry, night ? "night" : "day"));
        if (width == 320 && !night && !samples().contains(entry))
            samples().insert(entry, samplesFrom(*f->server));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // Each screen with the server's texts in every length at one width by day, and the shortest
    // and a screenful at the other width by night: the texts of the sample's replies, whatever
    // their own length, replaced by one of that length.
    void everyTextAtEveryLength_data() {
        using ScreenTexts::Length;
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Length>("length");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("night");
        const QStringList entries =
            ScreenEntries::all(QStringLiteral(LF_SOURCE_DIR "/src/core/ui/Screens.h"));
        const QList<Length> all{Length::OneCharacter, Length::OneLine, Length::TwoLines,
                                Length::Screenful, Length::Megabyte};
        for (const QString& entry : entries) {
            for (Length length : all)
                QTest::addRow("%s %s 320 day", qPrintable(entry), ScreenTexts::nameOf(length))
                    << entry << length << 320 << false;
            for (Length length : {Length::OneCharacter, Length::Screenful})
                QTest::addRow("%s %s 375 night", qPrintable(entry), ScreenTexts::nameOf(length))
                    << entry << length << 375 << true;
        }
    }
    void everyTextAtEveryLength() {
        QFETCH(QString, entry);
        QFETCH(ScreenTexts::Length, length);
        QFETCH(int, width);
        QFETCH(bool, night);
        const QList<Sample> sample = samplesOf(entry);
        // The replies of the sample's, their texts of that length and their addresses this
        // server's; a path asked more than once answers in the same order, its last answer
        // thereafter.
        bool texts = false;
        QHash<QString, QByteArray> last;
        for (const Sample& reply : sample) {
            QByteArray body = ScreenTexts::withTexts(reply.body, length);
            texts = texts || body != reply.body;
            body.replace(reply.base.toUtf8(), f->server->base().toUtf8());
            f->server->script({{"path", reply.path}, {"body", QString::fromUtf8(body)}});
            last.insert(reply.path, body);
        }
        if (!texts)
            QSKIP("no text of the server's on this screen");
        for (auto it = last.begin(); it != last.end(); ++it)
            f->server->script(
                {{"path", it.key()}, {"body", QString::fromUtf8(*it)}, {"times", 1000}});
        const QString shot = QStringLiteral("%1-%2-%3")
                                 .arg(entry,
                                      QString::fromLatin1(ScreenTexts::nameOf(length))
                                          .replace(QLatin1Char(' '), QLatin1Char('-')),
                                      night ? "night" : "day");
        const QStringList faults = looksAt(entry, width, night, shot);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

QTEST_MAIN(TestScreenTexts)
#include "tst_screen_texts.moc"

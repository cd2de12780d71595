#include "account/messages/MessageCenterViewController.h"
#include "account/personal/PersonalViewController.h"
#include "activity/center/ActivityCenterViewController.h"
#include "app/AppScreens.h"
#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "news/detail/WebLoadViewController.h"
#include "news/favorites/MyFavoriteViewController.h"
#include "news/home/QXBaseSortViewController.h"
#include "news/home/QXSectionHeaderButton.h"
#include "platform/WebView.h"
#include "platform/services/NotificationCenter.h"
#include "platform/views/Keyboard.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "platform/views/Tags.h"
#include "support/DrawnInk.h"
#include "support/FingerReach.h"
#include "support/Gestures.h"
#include "support/ScreenFixture.h"
#include "support/Slides.h"
#include "support/Tap.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

namespace {
// The news detail is opened with its item, not by name.
const QString kDetail = QStringLiteral("news detail");

// The innermost scroll view holding w that the finger can move up or down.
ScrollView* verticalScrollOf(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* sv = qobject_cast<ScrollView*>(p))
            if (sv->isScrollEnabled() &&
                (sv->maximumContentOffset().y() > sv->minimumContentOffset().y() ||
                 sv->alwaysBounceVertical()))
                return sv;
    return nullptr;
}

// The part of w the window shows, in window coordinates.
QRect shownPart(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint()), w->size()).intersected(w->window()->rect());
}

// The way a finger moves a scroll view: across when only its width holds more than it shows;
// nothing when neither does (it holds what it shows, and does not give way under a finger).
std::optional<Qt::Orientation> wayOf(const ScrollView* sv) {
    const bool across = sv->maximumContentOffset().x() > sv->minimumContentOffset().x();
    const bool down = sv->maximumContentOffset().y() > sv->minimumContentOffset().y() ||
                      (sv->alwaysBounceVertical() && sv->bounces());
    if (!sv->isScrollEnabled() || (!across && !down))
        return std::nullopt;
    return across && !down ? Qt::Horizontal : Qt::Vertical;
}

// The carousel's scroller has no end: its pages come round again.
bool endless(const ScrollView* sv) {
    return sv->parentWidget() && sv->parentWidget()->inherits("CycleScrollView");
}

// Makes the content of sv three of its frames longer along o, with a last line at its far end
// (in a table, its footer), and gives that line.
QLabel* lengthen(ScrollView* sv, Qt::Orientation o, const ViewController* screen) {
    const QSize frame = sv->size();
    const int high = std::min(40, frame.height()); // a channel bar is 30 points high
    auto* line = new QLabel(QStringLiteral("末行到了"));
    QFont font = line->font();
    font.setPixelSize(high - 12);
    font.setBold(true);
    line->setFont(font);
    line->setAlignment(Qt::AlignCenter);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    line->setPalette(p);
    if (o == Qt::Vertical) {
        const int far = 3 * frame.height();
        if (auto* table = qobject_cast<TableView*>(sv)) {
            auto* footer = new QWidget;
            footer->resize(frame.width(), far + high);
            line->setParent(footer);
            line->setGeometry(0, far, frame.width(), high);
            table->setTableFooterView(footer);
        } else {
            const int bottom = std::max(sv->contentSize().height(), frame.height()) + far;
            int length = bottom;
            // The screen's own scroll view runs past the screen's bottom edge; its screens give
            // their content the height that shows its bottom, as this does.
            auto* base = qobject_cast<const QXBaseViewController*>(screen);
            if (base && base->bgScroll() == sv)
                length = int(base->bgScrollHeightShowing(bottom));
            line->setParent(sv->contentView());
            line->setGeometry(0, bottom - high, frame.width(), high);
            sv->setContentSize(QSize(sv->contentSize().width(), length));
        }
    } else {
        const int length = std::max(sv->contentSize().width(), frame.width()) + 3 * frame.width();
        line->setParent(sv->contentView());
        line->setGeometry(length - frame.width(), (frame.height() - high) / 2, frame.width(), high);
        sv->setContentSize(QSize(length, sv->contentSize().height()));
    }
    line->show();
    return line;
}
} // namespace

// The screen directory as the application fills it: a name opens its subsystem's own screen, and
// one subsystem's screen opens another's through it.
class TestScreenDirectory : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    QWidget* window() const { return f->window.get(); }

    // The screen of that name (or the news detail) pushed for a signed-in member, shown in place
    // with everything it asked for arrived, its window active; nullptr when it does not show.
    ViewController* openSignedIn(const QString& name) {
        ScreenFixture::signIn({.jobNumber = "jz1001", .level = "2", .id = "1", .nickname = "立明"});
        ViewController* screen = nullptr;
        if (name == kDetail) {
            NewsModel model;
            model.setNewsid("2");
            model.setBName("集团要闻");
            model.setTheNewsContent(QString("<p>正文</p>").repeated(60));
            if (!Screens::openDetail(f->nav->topViewController(), model) ||
                !QTest::qWaitFor(
                    [&] {
                        return f->nav->viewControllers().size() == 2 &&
                               f->settled(screen = f->nav->topViewController());
                    },
                    30000))
                return nullptr;
        } else {
            screen = f->open<ViewController>(name);
        }
        window()->activateWindow();
        if (!screen || !f->settle() || !QTest::qWaitForWindowActive(window()))
            return nullptr;
        return screen;
    }

private slots:
    void initTestCase() {
        AppScreens::defineAll();
        Keyboard::install();
    }
    void init() {
        f = std::make_unique<ScreenFixture>();
        QVERIFY(f->showStack());
    }
    void cleanup() { f.reset(); }

    void everyNameMakesItsScreen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("screen");
        const QList<std::pair<QString, QString>> rows{
            {Screens::Home, "QXBaseSortViewController"},
            {Screens::SignIn, "LoginViewController"},
            {Screens::Gesture, "JXViewController"},
            {Screens::Personal, "PersonalViewController"},
            {Screens::Search, "SearchViewController"},
            {Screens::Favorites, "MyFavoriteViewController"},
            {Screens::MessageCenter, "MessageCenterViewController"},
            {Screens::Settings, "SettingViewController"},
            {Screens::ActivityCenter, "ActivityCenterViewController"},
            {Screens::Limit, "LimitViewController"},
            {Screens::AppRecommend, "APPRecommendViewController"},
            {Screens::SetPassword, "SetPasswardViewController"},
            {Screens::Feedback, "FeedbackViewController"}};
        for (const auto& [name, screen] : rows)
            QTest::newRow(qPrintable(name)) << name << screen;
    }
    void everyNameMakesItsScreen() {
        QFETCH(QString, name);
        QFETCH(QString, screen);
        std::unique_ptr<ViewController> made(Screens::make(name));
        QVERIFY(made);
        QCOMPARE(made->metaObject()->className(), screen);
    }

    // Three taps 100 ms apart on an entry: the first opens its screen, the others land while it
    // slides in, over its first rows (loaded by then), and open nothing more.
    void quickTapsOpenOneScreen_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("nextRequest");
        QTest::newRow("drawer, 活动中心") << "drawer"
                                          << "ActivityCenterViewController"
                                          << "activity/getActityContent_app.do";
        QTest::newRow("personal centre, 收藏夹") << "personal"
                                                 << "MyFavoriteViewController"
                                                 << "favore/getFavoreMessage_app.do";
    }
    void quickTapsOpenOneScreen() {
        QFETCH(QString, entry);
        QFETCH(QString, opens);
        QFETCH(QString, nextRequest);
        ScreenFixture::signIn({.jobNumber = "jz1001", .level = "2", .id = "1"});
        QPoint at;
        if (entry == "drawer") {
            auto* home = new QXBaseSortViewController;
            QVERIFY(f->showStack(home));
            QVERIFY(f->settle());
            tapOn(home->leftBtn());
            QVERIFY(f->settle());
            QXSectionHeaderButton* activities = nullptr;
            for (auto* h : home->leftTableView()->findChildren<QXSectionHeaderButton*>())
                if (h->isVisible() && h->textLabel()->text() == "活动中心")
                    activities = h;
            QVERIFY(activities);
            at = activities->mapTo(f->window.get(), activities->rect().center());
        } else {
            auto* personal = f->open<PersonalViewController>(Screens::Personal);
            QVERIFY(personal);
            QVERIFY(f->settle());
            TableView* table = personal->table();
            const QRect row = table->rectForRowAtIndexPath({0, 2});
            at = table->mapTo(f->window.get(), row.center() - table->contentOffset());
        }
        const qsizetype depth = f->nav->viewControllers().size();

        tapAt(f->window.get(), at);
        for (int ms : {100, 200}) {
            const QPointer<QAbstractAnimation> slide = holdSlideAt(f->nav, ms);
            QVERIFY(slide);
            QVERIFY(f->settle()); // the list under the finger has arrived
            tapAt(f->window.get(), at);
            if (slide) // a wrong tap may have ended it
                slide->resume();
        }
        QVERIFY(f->settle());
        QCOMPARE(f->nav->viewControllers().size(), depth + 1);
        QCOMPARE(f->nav->topViewController()->metaObject()->className(), opens);
        QCOMPARE(f->seen(nextRequest), 0);
    }

    // A touch that becomes a drag is the scroll view's, whatever it begins on, and only a tap
    // focuses a text input: on every screen of the directory and on the news detail, a swipe
    // from each text input shown moves the scroll view under it (if any), focuses nothing and
    // brings no keyboard, so nothing that follows the keyboard moves; a tap then focuses it.
    // Inputs off the screen (a bar waiting below it) are left out.
    void textInputsTakeFocusOnlyOnATap_data() {
        QTest::addColumn<QString>("name");
        const QStringList names = Screens::names() << kDetail;
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void textInputsTakeFocusOnlyOnATap() {
        QFETCH(QString, name);
        ViewController* screen = openSignedIn(name);
        QVERIFY(screen);

        int keyboardNotices = 0;
        QObject listener;
        NotificationCenter::defaultCenter().addObserver(
            &listener, Keyboard::WillShowNotification,
            [&](const QVariantMap&) { ++keyboardNotices; });
        QList<QPointer<QWidget>> inputs;
        for (QWidget* w : screen->findChildren<QWidget*>())
            if (Keyboard::isTextInput(w) && w->isVisibleTo(window()))
                inputs << w;
        for (const QPointer<QWidget>& input : std::as_const(inputs)) {
            QVERIFY(input);
            const QString which = input->metaObject()->className() + (" " + input->objectName());
            ScrollView* scroll = verticalScrollOf(input);
            int up = -80;
            if (scroll) {
                scroll->scrollRectToVisible(
                    QRect(input->mapTo(scroll->contentView(), QPoint()), input->size()), false);
                QVERIFY(f->settle());
                if (scroll->contentOffset().y() >= scroll->maximumContentOffset().y())
                    up = 80; // the finger pulls the content down
            }
            const QPoint centre = input->mapTo(window(), input->rect().center());
            if (!window()->rect().contains(centre))
                continue; // not on screen (a reply bar waiting below it)
            std::optional<QSignalSpy> moved;
            if (scroll)
                moved.emplace(scroll, &ScrollView::didScroll);
            const QPoint at = input->rect().center();
            swipe(input, at, at + QPoint(0, up));
            QVERIFY(f->settle());
            QVERIFY2(!input->hasFocus(), qPrintable(which));
            QVERIFY2(keyboardNotices == 0, qPrintable(which));
            if (moved)
                QVERIFY2(moved->count() > 0, qPrintable(which + ": nothing scrolled"));

            tapOn(input);
            QVERIFY2(input->hasFocus(), qPrintable(which + ": a tap did not focus it"));
            QCOMPARE(keyboardNotices, 1);
            input->clearFocus();
            QVERIFY(f->settle());
            keyboardNotices = 0;
        }
    }

    // A swipe that begins on a row (a card, a cell with buttons, the carousel above a list) is
    // the list's: on every screen of the directory and on the news detail, from the middle of
    // the first row shown of each list, it selects no row and opens, shows or sends nothing.
    void swipeFromARowOpensNothing_data() { textInputsTakeFocusOnlyOnATap_data(); }
    void swipeFromARowOpensNothing() {
        QFETCH(QString, name);
        ViewController* screen = openSignedIn(name);
        QVERIFY(screen);
        QList<QPointer<TableView>> tables;
        for (TableView* t : screen->findChildren<TableView*>())
            if (t->isVisibleTo(window()) && !t->visibleCells().isEmpty())
                tables << t;
        for (const QPointer<TableView>& table : std::as_const(tables)) {
            QVERIFY(table);
            const QRect shown = QRect(table->mapTo(window(), QPoint()), table->size())
                                    .intersected(window()->rect());
            TableViewCell* cell = nullptr;
            for (TableViewCell* c : table->visibleCells())
                if (!cell && shown.contains(c->mapTo(window(), c->rect().center())))
                    cell = c;
            if (!cell)
                continue; // the list lies off the screen
            const QString which = table->objectName() + " " + cell->metaObject()->className();
            const ScreenFixture::Watch watch = f->watch();
            const QPoint at = cell->rect().center();
            swipe(cell, at, at - QPoint(0, 30));
            const QStringList happened = watch.happened();
            QVERIFY2(happened.isEmpty(), qPrintable(which + ": " + happened.join("; ")));
            QVERIFY2(!table || !table->indexPathForSelectedRow(), qPrintable(which));
        }
    }

    // Every scroll view of every screen of the directory and of the news detail, its content
    // three frames longer than it shows: finger swipes alone bring the content's last line on
    // the screen (its ink shows there), and on the way no row is selected, no screen opens and
    // no input takes focus. A page's own scroll view is the page suite's.
    void swipesReachTheEndOfEveryScrollView_data() { textInputsTakeFocusOnlyOnATap_data(); }
    void swipesReachTheEndOfEveryScrollView() {
        QFETCH(QString, name);
        ViewController* screen = openSignedIn(name);
        QVERIFY(screen);
        const qsizetype depth = f->nav->viewControllers().size();
        // Inner ones first, each put back where it was after: an outer one that moved on would
        // take the inner ones off the screen.
        QList<QPointer<ScrollView>> views;
        for (ScrollView* sv : screen->findChildren<ScrollView*>())
            if (sv->isVisibleTo(window()) && wayOf(sv) && !shownPart(sv).isEmpty() &&
                !qobject_cast<WebView*>(sv->parentWidget()) && !endless(sv))
                views.prepend(sv);
        for (const QPointer<ScrollView>& sv : std::as_const(views)) {
            QVERIFY(sv);
            const Qt::Orientation o = *wayOf(sv);
            const QString which = QString("%1 %2 %3")
                                      .arg(sv->metaObject()->className(), sv->objectName(),
                                           o == Qt::Vertical ? "down" : "across");
            const QPoint start = sv->contentOffset();
            const QPointer<QLabel> line = lengthen(sv, o, screen);
            const auto reached = [&] {
                return line && shownPart(sv).contains(shownPart(line)) &&
                       shownPart(line).size() == line->size() && DrawnInk::of(line).pixels > 100;
            };
            QVERIFY(f->settle());
            QVERIFY2(!reached(), qPrintable(which));
            const bool reachedIt = FingerReach::swipeUntil(
                sv, o, reached, [&] { return f->settle(); }, 200);
            QVERIFY2(reachedIt, qPrintable(QString("%1 stopped at %2,%3 of %4,%5")
                                               .arg(which)
                                               .arg(sv->contentOffset().x())
                                               .arg(sv->contentOffset().y())
                                               .arg(sv->maximumContentOffset().x())
                                               .arg(sv->maximumContentOffset().y())));
            QVERIFY2(f->nav->viewControllers().size() == depth, qPrintable(which));
            for (TableView* t : screen->findChildren<TableView*>())
                QVERIFY2(!t->indexPathForSelectedRow(), qPrintable(which));
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(!focus || !Keyboard::isTextInput(focus), qPrintable(which));
            sv->setContentOffset(start);
        }
    }

    // A comment message's news link, from the account subsystem, opens the news detail, whose
    // click count arrives in the detail's own record.
    void messageNewsLinkOpensTheNewsDetail() {
        ScreenFixture::signIn({.jobNumber = "jz1001", .level = "2", .nickname = "立明"});
        f->server->script(
            "favore/getFavoreMessage_app.do",
            {{"body", R"({"status":"0","data":{"id":"12","title":"岚峰新车","bName":"集团要闻",)"
                      R"("theNewsContent":"<p>正文</p>","comment":"3","clickOnThe":"9"}})"}});
        f->server->script("newsClassification/newClickNum_app.do",
                          {{"body", R"({"status":"0","data":{"clickOnThe":"42","comment":"3"}})"}});
        auto* centre = f->open<MessageCenterViewController>(Screens::MessageCenter);
        QVERIFY(centre);
        QVERIFY(f->settle());
        int row = -1;
        const QVariantList comments = centre->list(MessageTab::Comments);
        for (int r = 0; r < comments.size() && row < 0; ++r)
            if (comments.at(r).toMap().value("args5") == "2")
                row = r;
        QVERIFY(row >= 0);
        centre->openNews(row);
        QTRY_VERIFY_WITH_TIMEOUT(f->top<WebLoadViewController>(), 30000);
        QCOMPARE(f->top<WebLoadViewController>()->model().newsid(), "12");
        QTRY_COMPARE_WITH_TIMEOUT(f->top<WebLoadViewController>()->model().clickOnThe(), "42",
                                  30000);
    }
};

QTEST_MAIN(TestScreenDirectory)
#include "tst_screen_directory.moc"

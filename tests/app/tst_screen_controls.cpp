#include "activity/center/ActivityCenterViewController.h"
#include "activity/center/ActivityXQViewController.h"
#include "activity/draw/SweepstakesViewController.h"
#include "activity/quiz/AnswerQuestionViewController.h"
#include "app/AppScreens.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/automation/AutomationTree.h"
#include "platform/screens/DimmingLayer.h"
#include "platform/services/SystemBrowser.h"
#include "platform/views/Button.h"
#include "platform/views/Keyboard.h"
#include "platform/views/RefreshFooter.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "support/Gestures.h"
#include "support/ScreenEntries.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

// Every control a finger can act on, found by walking each screen's widget tree, on every
// screen of the screen directory (and the pages reached from the activity list) in each state
// that shows more of them: a swipe that begins on it clicks, opens, selects, focuses and sends
// nothing; a tap still acts; a double tap acts once.
namespace {

constexpr int kWait = ScreenEntries::kWait;

// Pages the directory does not name, reached from one of its screens as a user gets there.
const QString kActivityPage = QStringLiteral("activity page");
const QString kQuiz = QStringLiteral("quiz");
const QString kWheel = QStringLiteral("draw wheel");
const QString kCard = QStringLiteral("draw card");

// A state of a screen reached from its first showing: a tap on the child of that name, or
// text typed into it.
struct Step {
    const char* child;
    const char* typed = nullptr;
};
struct Look {
    const char* name;
    QList<Step> steps;
};
// The states that show controls the first showing does not and that a tap on a control of the
// screen reaches; the load-more and the keyboard states are found on every screen that has them.
const QHash<QString, QList<Look>>& furtherLooks() {
    static const QHash<QString, QList<Look>> looks{
        {Screens::Home, {{"drawer", {{"leftBtn"}}}}},
        {Screens::Settings, {{"text size", {{"settingRow0"}}}}},
        {Screens::MessageCenter,
         {{"tab 2", {{"tab2"}}}, {"tab 3", {{"tab3"}}}, {"tab 4", {{"tab4"}}}}},
        {Screens::Favorites, {{"filter", {{"filterBar"}}}}},
        {Screens::Limit, {{"filter", {{"regionBar"}}}}},
        {Screens::Search, {{"results", {{"searchTF", "岚峰"}, {"searchBtn"}}}}},
        {kQuiz, {{"answered", {{"option1"}}}}},
        {kWheel, {{"drawn", {{"beginButton"}}}}},
    };
    return looks;
}

// What any touch on its screen closes once the touch ends, a swipe too: the draw's result.
bool closedByAnyTouch(const QString& key) {
    return key.contains(QLatin1String("ShowUIVIEW drawResultPopup"));
}

// Of what happened, the screens pushed and presented and the requests sent.
QStringList sendings(const QStringList& happened) {
    QStringList out;
    for (const QString& h : happened)
        if (h.startsWith(QLatin1String("request ")) || h.startsWith(QLatin1String("pushed ")) ||
            h.startsWith(QLatin1String("presented ")))
            out << h;
    return out;
}

// Controls whose gesture is a drag: a finger draws on them.
bool dragIsItsGesture(const QWidget* w) {
    return w->inherits("GestureLockView") || w->inherits("StrokeMaskView");
}

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty()
               ? QString::fromLatin1(w->metaObject()->className())
               : QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName());
}

// Controls whose tap shows nothing a test can see from the outside, and why.
struct Quiet {
    const char* control; // how its key begins
    const char* why;
};
const QList<Quiet> kQuiet{
    {"Button tab1 <", "the message centre's first tab, shown already"},
    {"Button cancelButton < ImageView bgImage < HeadImageSettingViewController",
     "shows the picture it was opened with again: the same one while none was picked"},
    {"Button theHuLvBtn < JXViewController",
     "stores the choice and dismisses the lock, presented in the application; pushed here"},
    // Here the draw stands second in the stack, where the application has the activity list.
    {"Button leftBtn < ImageView bgImage < SweepstakesViewController",
     "back to the stack's second screen, the draw itself here"},
    // The page inside a web view: a tap on its text (not on a link) opens and selects nothing,
    // and the page takes no focus a user sees.
    {"QQuickWidget <", "a web page's text"},
};

bool quiet(const QString& key) {
    for (const Quiet& q : kQuiet)
        if (key.startsWith(QLatin1String(q.control)))
            return true;
    return false;
}

bool scrolls(const ScrollView* sv, Qt::Orientation o) {
    if (!sv->isScrollEnabled() || !sv->isEnabled())
        return false;
    const QPoint min = sv->minimumContentOffset();
    const QPoint max = sv->maximumContentOffset();
    return o == Qt::Horizontal ? max.x() > min.x()
                               : max.y() > min.y() || (sv->alwaysBounceVertical() && sv->bounces());
}

// Every alert and sheet shown while it lives, however briefly: one that only flashes counts.
class LayerRecorder : public QObject {
public:
    LayerRecorder() { qApp->installEventFilter(this); }
    ~LayerRecorder() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<DimmingLayer*>(watched))
            shown << QStringLiteral("%1 shown").arg(watched->metaObject()->className());
        return false;
    }
};

// What a finger finds on the screen: a widget that acts on a tap (its taker) and the window
// point that reaches it.
struct Control {
    QPointer<QWidget> widget; // the row for a table's row, else the taker itself
    QPointer<QWidget> taker;
    QString key; // the same in every new copy of the screen
    QPoint at;
};

// A point of w's part in sight where a tap reaches taker; none when there is none.
std::optional<QPoint> reachingPoint(QWidget* window, QWidget* w, QWidget* taker) {
    const QPoint centre = AutomationTree::tapPoint(w, window);
    if (window->rect().contains(centre) && AutomationTree::tapTaker(window, centre) == taker)
        return centre;
    const QRect frame = QRect(w->mapTo(window, QPoint()), w->size())
                            .intersected(window->rect())
                            .adjusted(2, 2, -2, -2);
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) {
            const QPoint p(frame.left() + frame.width() * i / 8,
                           frame.top() + frame.height() * j / 8);
            if (AutomationTree::tapTaker(window, p) == taker)
                return p;
        }
    return std::nullopt;
}

// Whether w lies outside the part of a scroll view holding it that is in sight.
bool scrolledOutOfSight(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* sv = qobject_cast<ScrollView*>(p))
            if (!QRect(QPoint(), sv->size())
                     .contains(QRect(w->mapTo(sv, QPoint()), w->size()).center()))
                return true;
    return false;
}

// Scrolls every scroll view holding w, innermost first, until w is in sight.
void bringIntoSight(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* sv = qobject_cast<ScrollView*>(p); sv && sv->contentView()->isAncestorOf(w))
            sv->scrollRectToVisible(QRect(w->mapTo(sv->contentView(), QPoint()), w->size()), false);
}

// The chain of classes and names from w up to the window; a row's number is left out, so that
// every row of one kind has one key.
QString keyOf(const QWidget* w, bool* inRow) {
    QStringList chain;
    *inRow = false;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        *inRow = *inRow || qobject_cast<const TableViewCell*>(p);
        chain << nameOf(p);
    }
    return chain.join(QStringLiteral(" < "));
}

// Every control shown in the window, in the order of the tree; of the rows of one kind (and
// what they hold) only the first one in sight.
QList<Control> controlsIn(QWidget* window) {
    QList<Control> out;
    QSet<QString> rowKeys;
    QHash<QString, int> seen;
    const auto add = [&](QWidget* w, QWidget* taker) {
        if (dragIsItsGesture(taker))
            return;
        bool inRow = false;
        QString key = keyOf(w, &inRow);
        if (inRow && rowKeys.contains(key))
            return;
        std::optional<QPoint> at = reachingPoint(window, w, taker);
        // A control a finger reaches once a scroll view has brought it into sight.
        if (!at && !scrolledOutOfSight(w))
            return; // covered
        if (inRow && !at)
            return; // the first row in sight stands for its kind
        if (inRow)
            rowKeys.insert(key);
        else
            key += QStringLiteral(" #%1").arg(seen[key]++);
        out << Control{w, taker, key, at.value_or(QPoint(-1, -1))};
    };
    const QList<QWidget*> takers = AutomationTree::findAll(window, [](QWidget* w) {
        return AutomationTree::takesTaps(w) ||
               (qobject_cast<QLabel*>(w) &&
                (static_cast<QLabel*>(w)->textInteractionFlags() & Qt::LinksAccessibleByMouse));
    });
    for (QWidget* taker : takers) {
        if (auto* table = qobject_cast<TableView*>(taker)) {
            for (TableViewCell* cell : table->visibleCells())
                add(cell, table);
            continue;
        }
        add(taker, taker);
    }
    return out;
}

// What a user would notice of the screen beside what the fixture's watch sees: the stack, what
// is presented, the focus and the keyboard, each button's and row's selection, the alerts and
// sheets, the widgets shown.
struct Scene {
    QList<QPointer<ViewController>> stack;
    QPointer<ViewController> visible;
    QPointer<QWidget> focus;
    bool keyboard = false;
    QHash<QWidget*, QString> states;
    QSet<QWidget*> layers;
    // Each widget shown, by its key, with the text it shows: the same after a scroll view has
    // moved away and back, whichever rows it built.
    QStringList shown;
    QSet<QWidget*> widgets;
};

Scene sceneOf(const ScreenFixture& f, bool afterSwipe = false) {
    Scene s;
    if (f.nav)
        for (ViewController* vc : f.nav->viewControllers())
            s.stack << vc;
    s.visible = f.window->visibleViewController();
    s.focus = QApplication::focusWidget();
    s.keyboard = Keyboard::isVisible();
    for (QWidget* w : f.window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        s.widgets.insert(w);
        bool inRow = false;
        const QString key = keyOf(w, &inRow);
        // Toasts come and fade on their own; the watch records each.
        if (key.contains(QLatin1String("HudView")) || (afterSwipe && closedByAnyTouch(key)))
            continue;
        // Editing ended by a touch may give an input its placeholder back.
        if (afterSwipe && Keyboard::isTextInput(w)) {
            s.shown << key;
            continue;
        }
        const std::optional<QString> text = AutomationTree::text(w);
        QString seen = key + (text ? QStringLiteral(" \"%1\"").arg(*text) : QString());
        // Where it lies too (a panel slid in), but not after a swipe, which leaves rows built
        // elsewhere once the lists are back.
        if (!afterSwipe) {
            const QRect r(w->mapTo(f.window.get(), QPoint()), w->size());
            seen += QStringLiteral(" @%1,%2").arg(r.x()).arg(r.y());
        }
        s.shown << seen;
        if (auto* layer = qobject_cast<DimmingLayer*>(w))
            s.layers.insert(layer);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QString state = b->isChecked() ? QStringLiteral("checked") : QString();
            if (auto* button = qobject_cast<Button*>(w); button && button->isSelected())
                state += QStringLiteral(" selected");
            if (!state.isEmpty())
                s.states.insert(w, state);
        }
        if (auto* table = qobject_cast<TableView*>(w))
            if (const auto row = table->indexPathForSelectedRow())
                s.states.insert(w, QStringLiteral("row %1.%2").arg(row->section).arg(row->row));
    }
    s.shown.sort();
    return s;
}

// How now differs from before. After a swipe, the focus given up and the keyboard gone down
// are the screen's own answer to any touch (it ends editing).
QStringList changes(const Scene& before, const Scene& now, bool afterSwipe) {
    QStringList out;
    if (now.stack != before.stack)
        out << QStringLiteral("the stack changed");
    if (now.visible != before.visible && now.visible)
        out << QStringLiteral("%1 shows").arg(now.visible->metaObject()->className());
    // After a tap, a button's taking the focus is no act: a phone's buttons take none.
    if (now.focus != before.focus &&
        (afterSwipe ? bool(now.focus) : !now.focus || Keyboard::isTextInput(now.focus)))
        out << QStringLiteral("focus went to %1")
                   .arg(now.focus ? nameOf(now.focus) : QStringLiteral("nothing"));
    if (now.keyboard != before.keyboard && (now.keyboard || !afterSwipe))
        out << (now.keyboard ? QStringLiteral("the keyboard came up")
                             : QStringLiteral("the keyboard went down"));
    for (auto it = now.states.begin(); it != now.states.end(); ++it)
        if (before.states.value(it.key()) != it.value())
            out << QStringLiteral("%1 became %2").arg(nameOf(it.key()), it.value());
    for (auto it = before.states.begin(); it != before.states.end(); ++it)
        if (!now.states.contains(it.key()) && now.widgets.contains(it.key()))
            out << QStringLiteral("%1 is no longer %2").arg(nameOf(it.key()), it.value());
    for (QWidget* layer : now.layers)
        if (!before.layers.contains(layer))
            out << QStringLiteral("%1 shows").arg(nameOf(layer));
    if (now.shown != before.shown) {
        QStringList came = now.shown, went = before.shown;
        for (const QString& w : before.shown)
            came.removeOne(w);
        for (const QString& w : now.shown)
            went.removeOne(w);
        out << QStringLiteral("shows %1 more, %2 fewer (%3)")
                   .arg(came.size())
                   .arg(went.size())
                   .arg((came.isEmpty() ? went : came).first().left(160));
    }
    return out;
}

} // namespace

class TestScreenControls : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    QList<QUrl> browsed;

    using Offsets = QList<std::pair<QPointer<ScrollView>, QPoint>>;

    QWidget* window() const { return f->window.get(); }

    // A new world with entry's screen shown and settled; nullptr when it does not show.
    ViewController* openAnew(const QString& entry) {
        f.reset();
        f = std::make_unique<ScreenFixture>();
        ScreenFixture::signIn(
            {.jobNumber = "jz1001", .level = "2", .id = "1", .nickname = "立明", .name = "陈立明"});
        if (!f->showStack(new QXBaseViewController))
            return nullptr;
        ViewController* screen = nullptr;
        if (entry == kActivityPage || entry == kQuiz) {
            screen = reachActivityPage(entry);
        } else if (entry == kWheel || entry == kCard) {
            screen = openDraw(entry == kWheel);
        } else {
            screen = ScreenEntries::open(*f, entry);
        }
        window()->activateWindow();
        if (!screen || !f->settle() || !QTest::qWaitForWindowActive(window()))
            return nullptr;
        return screen;
    }

    // The activity list's first row tapped; from its page the answer button to the quiz; the
    // draw as a passed quiz opens it.
    ViewController* reachActivityPage(const QString& entry) {
        auto* list = f->open<ActivityCenterViewController>(Screens::ActivityCenter, {}, kWait);
        if (!list || !f->settle() || list->mtableview()->visibleCells().isEmpty())
            return nullptr;
        tapOn(list->mtableview()->visibleCells().first());
        ActivityXQViewController* page = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (page = f->top<ActivityXQViewController>()) && f->settled(page); },
                kWait) ||
            !f->settle())
            return nullptr;
        if (entry == kActivityPage)
            return page;
        tapOn(page->findChild<QWidget*>(QStringLiteral("answerButton")));
        AnswerQuestionViewController* quiz = nullptr;
        return QTest::qWaitFor(
                   [&] {
                       return (quiz = f->top<AnswerQuestionViewController>()) && f->settled(quiz);
                   },
                   kWait)
                   ? quiz
                   : nullptr;
    }

    // The draw of the sample activity as a passed quiz opens it: a wheel or a scratch card.
    ViewController* openDraw(bool wheel) {
        auto* draw = new SweepstakesViewController;
        draw->draw.name = QStringLiteral("岚峰春季大转盘");
        draw->draw.is_show = QStringLiteral("1");
        draw->draw.isAllowToShare = QStringLiteral("1");
        draw->draw.args_5 = QStringLiteral("/upload/activity/wheel.png");
        QPointer<SweepstakesViewController> weak(draw);
        draw->turntableBlock = [weak, wheel] {
            if (weak && wheel)
                weak->theTurntableSweepstakes(QStringLiteral("活动抽奖"));
            else if (weak)
                weak->theHangAwardSweepstakes(QStringLiteral("刮刮乐"));
        };
        return ScreenEntries::pushed(*f, draw);
    }

    // From a new showing of entry, the state named look: its steps taken, or the list loaded
    // further, or the keyboard up. False when the screen has no such state.
    bool reach(ViewController* screen, const QString& entry, const QString& look) {
        if (look == QLatin1String("shown"))
            return true;
        if (look == QLatin1String("more"))
            return loadMore(screen);
        if (look == QLatin1String("keyboard")) {
            for (QWidget* w : screen->findChildren<QWidget*>())
                if (Keyboard::isTextInput(w) && w->isVisible() &&
                    window()->rect().contains(w->mapTo(window(), w->rect().center()))) {
                    tapOn(w);
                    return f->settle() && Keyboard::isVisible();
                }
            return false;
        }
        for (const Look& l : furtherLooks().value(entry)) {
            if (look != QLatin1String(l.name))
                continue;
            for (const Step& step : l.steps) {
                auto* child = window()->findChild<QWidget*>(QString::fromLatin1(step.child));
                if (!child || !child->isVisible())
                    return false;
                tapOn(child);
                if (step.typed) {
                    // As an input method hands over its text.
                    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                                    QString::fromUtf8(step.typed));
                    QApplication::sendEvent(child, &typed);
                }
                if (!f->settle())
                    return false;
            }
            return true;
        }
        return false;
    }

    // The first list shown with a load-more footer, dragged to its end and pulled past it;
    // true once a next page was asked for.
    bool loadMore(ViewController* screen) {
        for (TableView* table : screen->findChildren<TableView*>()) {
            if (!table->isVisible() || table->visibleCells().isEmpty())
                continue;
            bool more = false;
            for (RefreshFooter* footer : table->findChildren<RefreshFooter*>())
                more = more || !footer->isHidden();
            if (!more)
                continue;
            const qsizetype before = f->server->requests().size();
            const int x = table->width() / 2;
            for (int i = 0; i < 12 && f->server->requests().size() == before; ++i) {
                slowDrag(table, QPoint(x, table->height() - 5), QPoint(x, 5));
                if (!f->settle())
                    return false;
            }
            return f->server->requests().size() > before;
        }
        return false;
    }

    // A finger put on the control and moved past a tap's reach: along an axis no scroll view
    // holding it moves in when there is one (the control then has the whole drag), else as a
    // list is scrolled; staying on the control when it is large enough.
    void swipeFrom(const Control& c) {
        bool free[2] = {true, true};
        for (QWidget* p = c.widget; p; p = p->parentWidget())
            if (auto* sv = qobject_cast<ScrollView*>(p)) {
                free[0] = free[0] && !scrolls(sv, Qt::Horizontal);
                free[1] = free[1] && !scrolls(sv, Qt::Vertical);
            }
        const QRect frame(c.widget->mapTo(window(), QPoint()), c.widget->size());
        const bool horizontal = free[0] && (!free[1] || frame.width() >= frame.height());
        const int reach = 3 * QApplication::startDragDistance();
        QPoint move = horizontal ? QPoint(reach, 0) : QPoint(0, -reach);
        // Towards the control's farther side, so that the finger lifts on it where it can.
        if (horizontal && c.at.x() - frame.left() > frame.right() - c.at.x())
            move = -move;
        if (!horizontal && frame.bottom() - c.at.y() > c.at.y() - frame.top())
            move = -move;
        if (!window()->rect().contains(c.at + move))
            move = -move;
        // As Gestures' swipe, resting a little past the time a fling needs before lifting.
        QWindow* glass = window()->windowHandle();
        QTest::mousePress(glass, Qt::LeftButton, {}, c.at);
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(glass, c.at + move * i / 6, 16);
        QTest::mouseRelease(glass, Qt::LeftButton, {}, c.at + move, 150);
    }

    // The state of the screen and of the scroll views under it, as it was before a step, back:
    // screens taken off, alerts closed, the focus and the offsets restored. False when more
    // changed than that.
    bool putBack(const QPointer<ViewController>& screen, const Scene& before,
                 const Offsets& offsets, bool afterSwipe) {
        if (!screen)
            return false;
        bool changed = false;
        if (f->nav && f->nav->viewControllers().contains(screen) &&
            f->nav->topViewController() != screen) {
            f->nav->popToViewController(screen, false);
            changed = true;
        }
        if (ViewController* shown = screen->presentedViewController()) {
            shown->dismissViewController(false);
            changed = true;
        }
        for (DimmingLayer* layer : window()->findChildren<DimmingLayer*>())
            if (layer->isVisible() && !before.layers.contains(layer)) {
                layer->closeLayer();
                changed = true;
            }
        if (QApplication::focusWidget() != before.focus) {
            if (before.focus)
                before.focus->setFocus();
            else if (QWidget* focus = QApplication::focusWidget())
                focus->clearFocus();
            changed = true;
        }
        for (const auto& [sv, offset] : offsets)
            if (sv)
                sv->setContentOffset(offset, false);
        if (changed && !f->settle())
            return false;
        return changes(before, sceneOf(*f, afterSwipe), false).isEmpty();
    }

    static Offsets offsetsOf(ViewController* screen) {
        Offsets out;
        for (ScrollView* sv : screen->findChildren<ScrollView*>())
            out.append({sv, sv->contentOffset()});
        return out;
    }

private slots:
    void initTestCase() {
        AppScreens::defineAll();
        Keyboard::install();
        SystemBrowser::setHandler([this](const QUrl& url) { browsed << url; });
    }
    void cleanupTestCase() { SystemBrowser::setHandler({}); }
    void cleanup() {
        f.reset();
        browsed.clear();
    }

    void everyControlTakesTapsNotDrags_data() {
        QTest::addColumn<QString>("entry");
        QStringList entries =
            ScreenEntries::all(QStringLiteral(LF_SOURCE_DIR "/src/core/ui/Screens.h"));
        entries << kActivityPage << kQuiz << kWheel << kCard;
        for (const QString& entry : entries)
            QTest::newRow(qPrintable(entry)) << entry;
    }
    void everyControlTakesTapsNotDrags() {
        QFETCH(QString, entry);
        QStringList looks{"shown", "more", "keyboard"};
        for (const Look& l : furtherLooks().value(entry))
            looks << QString::fromLatin1(l.name);
        QStringList faults;
        QSet<QString> shownFirst;
        for (const QString& look : std::as_const(looks)) {
            QElapsedTimer clock;
            clock.start();
            int anew = 0;
            QPointer<ViewController> screen = openAnew(entry);
            QVERIFY2(screen, "the screen did not open");
            if (!reach(screen, entry, look)) {
                QVERIFY2(look == "more" || look == "keyboard",
                         qPrintable(look + ": the state was not reached"));
                continue;
            }
            // Past the first showing, the controls a state shows anew; with the keyboard up,
            // every control, as a touch then also decides where the focus goes.
            QStringList keys;
            for (const Control& c : controlsIn(window()))
                if (look == QLatin1String("shown") || look == QLatin1String("keyboard") ||
                    !shownFirst.contains(c.key))
                    keys << c.key;
            if (look == QLatin1String("shown"))
                shownFirst = QSet<QString>(keys.begin(), keys.end());
            // The control of that key as the screen shows it now; in a new showing of the state
            // when the screen has gone.
            const auto current = [&](const QString& key) -> std::optional<Control> {
                for (int attempt = 0; attempt < 2; ++attempt) {
                    if (attempt > 0) {
                        ++anew;
                        if (!(screen = openAnew(entry)) || !reach(screen, entry, look))
                            return std::nullopt;
                    }
                    if (!screen)
                        continue;
                    for (Control now : controlsIn(window())) {
                        if (now.key != key)
                            continue;
                        if (!window()->rect().contains(now.at)) {
                            bringIntoSight(now.widget);
                            const std::optional<QPoint> at =
                                reachingPoint(window(), now.widget, now.taker);
                            if (!at)
                                return std::nullopt;
                            now.at = *at;
                        }
                        return now;
                    }
                }
                return std::nullopt;
            };
            // A swipe from each, a tap, a double tap; after each the screen is put back as it
            // was, or shown anew. Of controls of one kind (rows, or names numbered alike) only
            // the first is tapped.
            QSet<QString> tappedKinds;
            for (const QString& key : std::as_const(keys)) {
                const QString kind = QString(key).remove(QRegularExpression("\\d+"));
                const bool tap = !tappedKinds.contains(kind);
                tappedKinds.insert(kind);
                // What a tap pushes, presents and sends: a double tap does no more.
                QStringList sent;
                for (const char* act : {"a swipe", "a tap", "a double tap"}) {
                    const QString how = QString::fromLatin1(act);
                    if ((how == QLatin1String("a tap") && !tap) ||
                        (how == QLatin1String("a double tap") && sent.isEmpty()))
                        break;
                    const std::optional<Control> c = current(key);
                    if (!c)
                        break; // gone with an earlier tap's effect, or out of a finger's reach
                    const QString where = QStringLiteral("%1: %2: %3").arg(look, key, how);
                    const bool swiped = how == QLatin1String("a swipe");
                    const Scene before = sceneOf(*f, swiped);
                    const Offsets offsets = offsetsOf(screen);
                    const qsizetype browsedBefore = browsed.size();
                    const ScreenFixture::Watch watch = f->watch();
                    const LayerRecorder layers;
                    if (how == QLatin1String("a swipe"))
                        swipeFrom(*c);
                    else if (how == QLatin1String("a tap"))
                        tapAt(window(), c->at);
                    else
                        QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, c->at);
                    QStringList happened = watch.happened() + layers.shown;
                    if (how == QLatin1String("a swipe")) {
                        // What the swipe showed, with the lists back where they were.
                        for (const auto& [sv, offset] : offsets)
                            if (sv)
                                sv->setContentOffset(offset, false);
                    }
                    happened << changes(before, sceneOf(*f, swiped), swiped);
                    if (browsed.size() > browsedBefore)
                        happened << QStringLiteral("the browser opened");
                    if (how == QLatin1String("a swipe") && !happened.isEmpty())
                        faults << where + ": " + happened.join("; ");
                    if (how == QLatin1String("a tap")) {
                        const bool focused =
                            c->taker && Keyboard::isTextInput(c->taker) && c->taker->hasFocus();
                        if (happened.isEmpty() && !focused && !quiet(c->key))
                            faults << where + QStringLiteral(": nothing to be seen");
                        sent = sendings(happened);
                    }
                    if (how == QLatin1String("a double tap")) {
                        QStringList more = sendings(happened);
                        for (const QString& once : std::as_const(sent))
                            more.removeOne(once);
                        if (!more.isEmpty())
                            faults
                                << where + QStringLiteral(": more than a tap: ") + more.join("; ");
                    }
                    if (!putBack(screen, before, offsets, swiped))
                        screen = nullptr; // shown anew for the next step
                }
            }
            qInfo("%s: %d controls in %lld ms, shown anew %d times", qPrintable(look),
                  int(keys.size()), clock.elapsed(), anew);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

QTEST_MAIN(TestScreenControls)
#include "tst_screen_controls.moc"

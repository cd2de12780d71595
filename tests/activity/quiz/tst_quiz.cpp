/*
 * Tests the quiz screen and its results screen against the fixture's scripted server. Each case
 * signs a member in and opens the quiz with an activity id and draw fields. It answers by tapping
 * option rows and the next button, then checks the requests sent, the layout in points, what the
 * results screen shows and where its buttons lead. `init` makes a fresh fixture for every case,
 * and `cleanup` drops it. Helpers that must return a value run their QTRY checks inside lambdas. A
 * failed check there marks the case failed and returns from the lambda, not from the helper.
 */
#include "activity/draw/SweepstakesViewController.h"
#include "activity/quiz/AnswerQuestionViewController.h"
#include "activity/quiz/AnswerResultsViewController.h"
#include "activity/quiz/QuestionView.h"
#include "activity/quiz/SelectedButton.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Config.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Tags.h"
#include "platform/views/WrappingLabel.h"
#include "support/DrawnInk.h"
#include "support/Gestures.h"
#include "support/Markup.h"
#include "support/Phone.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"
#include "support/Toasts.h"
#include "support/WholeText.h"
#include "support/WindowShot.h"

#include <QLabel>
#include <QtTest>
#include <memory>

class TestQuiz : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // The path the answers are sent to; `seen` counts its requests and `fields` reads what the
    // last one carried.
    const QString answers = "activity/getSubjectok_app.do";

    // The draw fields set here are what the results screen and the draw screen are later checked
    // to pass on. `isShow` defaults to "1", the wheel row of `resultButtonsLeadOn`.
    AnswerQuestionViewController* openQuiz(const QString& aid, const QString& isShow = "1") {
        auto* quiz = new AnswerQuestionViewController;
        quiz->activityname = aid;
        quiz->draw.name = "岚峰春季大转盘";
        quiz->draw.is_show = isShow;
        quiz->draw.args_5 = "/upload/activity/wheel.png";
        quiz->draw.isAllowToShare = "1";
        quiz->draw.shareUrl = f->server->base() + "/upload/activity/spring.png";
        quiz->draw.nextString = "<p>一等奖</p>";
        f->push(quiz);
        // QTRY_VERIFY ends its function with a bare `return` on failure, which cannot compile in a
        // function returning a pointer. The lambda holds it, and on failure `quiz` is still
        // returned.
        [&] { QTRY_VERIFY(f->settled(quiz)); }();
        return quiz;
    }

    static QString nextImage(AnswerQuestionViewController* quiz) {
        // The button's image name is the only thing shown that tells "下一题activity" (another
        // question follows) from "提交" (submit).
        return quiz->nextBtn()->property("imageName").toString();
    }

    void pick(AnswerQuestionViewController* quiz, QChar letter) {
        // Option rows are named `option0` to `option3`, so 'A' finds `option0` and 'D' finds
        // `option3`.
        tapOn(quiz->questview()->findChild<QWidget*>(
            QString("option%1").arg(letter.unicode() - 'A')));
        // A pick is what enables the button, so waiting here keeps the following tap from landing
        // on a disabled button.
        [&] { QTRY_VERIFY(quiz->nextBtn()->isEnabled()); }();
    }

    // Picks each letter and taps the button after it.
    void answer(AnswerQuestionViewController* quiz, const QString& letters) {
        // One letter per question in order, so "BAD" answers three questions and the last tap
        // submits.
        for (QChar c : letters) {
            pick(quiz, c);
            tapOn(quiz->nextBtn());
        }
    }

    AnswerResultsViewController* result() {
        AnswerResultsViewController* r = nullptr;
        // `r` is assigned inside the polled condition, so it holds the results screen once that
        // screen is on top and settled.
        [&] { QTRY_VERIFY((r = f->top<AnswerResultsViewController>()) && f->settled(r)); }();
        return r;
    }

    static bool shown(QWidget* screen, const char* name) {
        auto* w = screen->findChild<QWidget*>(name);
        // A child that does not exist counts the same as a hidden one.
        return w && w->isVisible();
    }

private slots:
    void init() {
        f = std::make_unique<ScreenFixture>();
        ScreenFixture::signIn({.jobNumber = "jz1001", .level = "2"});
        QVERIFY(f->showStack(new QXBaseViewController));
    }
    void cleanup() { f.reset(); }

    // A question and its answers that look like markup show as they stand.
    void markupShowsAsItStands() {
        // The scripted server serves this value in place of the stored question name.
        f->server->setColumn("activity_subject", "subject_name", Markup::kText);
        f->server->setColumn("activity_subject", "subject_answer_b", Markup::kText);
        AnswerQuestionViewController* quiz = openQuiz("A2015001");
        QTRY_VERIFY(quiz->nextBtn());
        QuestionView* question = quiz->questview();
        QTRY_VERIFY(Markup::showsAsItStands(question->titleName()));
        QVERIFY(Markup::showsAsItStands(
            Tags::viewWithTag(question, QuestionView::kOptionLabelTag + 1)));
    }

    // An option of a sentence and more shows its whole text: its row as tall as its lines, the
    // rows below and the button moved down, its tick in the row right of the text. A short
    // option keeps the usual row. Dragged to its end, the page shows the last option whole.
    void longOptionsShowWhole_data() { Phone::addWidths(); }
    // Option A is one line and options B to D each need more than one, which checks both sizes of
    // row in one page.
    void longOptionsShowWhole() {
        QFETCH(int, width);
        Phone::setWidth(width);
        QVERIFY(f->showStack(new QXBaseViewController));
        f->server->setColumn("activity_subject", "subject_answer_a", "1950年");
        f->server->setColumn("activity_subject", "subject_answer_b",
                             "岚峰汽车于一九五零年在东海之滨创立，至今已有七十多年的历史");
        f->server->setColumn("activity_subject", "subject_answer_c",
                             QString("Lanfeng ").repeated(40));
        f->server->setColumn("activity_subject", "subject_answer_d",
                             QString("一九五零年 ").repeated(60) + "终");
        AnswerQuestionViewController* quiz = openQuiz("A2015002");
        QTRY_VERIFY(quiz->nextBtn());
        QuestionView* question = quiz->questview();
        const auto inQuiz = [&](QWidget* w) {
            // Rects in the next button's parent give the title, the rows and the button one shared
            // frame, so their vertical order can be compared.
            return QRect(w->mapTo(quiz->nextBtn()->parentWidget(), QPoint()), w->size());
        };
        QRect above = inQuiz(question->titleName());
        for (int i = 0; i < 4; ++i) {
            auto* label = qobject_cast<WrappingLabel*>(
                Tags::viewWithTag(question, QuestionView::kOptionLabelTag + i));
            QVERIFY(label);
            auto* row = qobject_cast<SelectedButton*>(label->parentWidget());
            const QString at = QString("option %1").arg(i);
            QVERIFY2(label->height() >= label->linesHeight(), qPrintable(at));
            QCOMPARE(label->lineCount() > 1, i > 0);
            QVERIFY2(row->rect().contains(label->geometry()), qPrintable(at));
            const QRect tick = row->imageRectForContentRect(row->rect());
            QVERIFY2(row->rect().contains(tick), qPrintable(at));
            // Label text and tick never overlap: the label ends before the tick begins.
            QVERIFY2(label->geometry().right() < tick.left(), qPrintable(at));
            // `above` starts as the title's rect, so the first row must clear the question and
            // each later row must clear the row before it.
            QVERIFY2(inQuiz(row).top() > above.bottom(), qPrintable(at));
            above = inQuiz(row);
            if (i == 0) {
                // The short first option keeps the usual layout. At width 320 the row is 0,170
                // 320x40 and the label is 30,0 255x35, ending at x 284. The tick is 290,10 15x15,
                // right of the label and inside the row.
                QCOMPARE(inQuiz(row), QRect(0, 170, width, 40));
                QCOMPARE(label->geometry(), QRect(30, 0, width - 65, 35));
                QCOMPARE(tick, QRect(width - 30, 10, 15, 15));
            }
        }
        QVERIFY(inQuiz(quiz->nextBtn()).top() > above.bottom());
        auto* scroll = quiz->findChild<ScrollView*>("quizScroll");
        QVERIFY(scroll->contentSize().height() > inQuiz(quiz->nextBtn()).bottom());
        // Each drag runs from near the bottom to near the top. The next drag waits until scroll
        // animations stop, so three drags reach the end.
        for (int i = 0; i < 3; ++i) {
            slowDrag(scroll, QPoint(width / 2, scroll->height() - 5), QPoint(width / 2, 5));
            QTRY_COMPARE(ActivityMonitor::animations(), 0);
        }
        QWidget* last = question->findChild<QWidget*>("option3");
        QVERIFY(frameInWindow(scroll).contains(frameInWindow(last)));
        f->shoot("quiz-long-options");
    }

    // A question too long for the usual room shows whole: its lines all fit its label, the
    // options and the button follow below it, and the page scrolls as far as the button.
    void longQuestionShowsWhole_data() { Phone::addWidths(); }
    void longQuestionShowsWhole() {
        QFETCH(int, width);
        Phone::setWidth(width);
        QVERIFY(f->showStack(new QXBaseViewController));
        f->server->setColumn("activity_subject", "subject_name",
                             QString("岚峰汽车创立于哪一年？").repeated(50), "id = 1");
        AnswerQuestionViewController* quiz = openQuiz("A2015001");
        QTRY_VERIFY(quiz->nextBtn());
        QuestionView* question = quiz->questview();
        auto* title = qobject_cast<WrappingLabel*>(question->titleName());
        QVERIFY(title);
        QVERIFY(title->lineCount() > 5);
        // An empty fault string means every line of the title fits inside its label.
        QVERIFY2(wholeTextFault(title).isEmpty(), qPrintable(wholeTextFault(title)));
        const auto inQuiz = [&](QWidget* w) {
            return QRect(w->mapTo(quiz->nextBtn()->parentWidget(), QPoint()), w->size());
        };
        QWidget* previous = title;
        for (int i = 0; i < 4; ++i) {
            QWidget* row = question->findChild<QWidget*>(QString("option%1").arg(i));
            QVERIFY(inQuiz(row).top() > inQuiz(previous).bottom());
            previous = row;
        }
        QVERIFY(inQuiz(quiz->nextBtn()).top() > inQuiz(previous).bottom());
        auto* scroll = quiz->findChild<ScrollView*>("quizScroll");
        QVERIFY(scroll->contentSize().height() > inQuiz(quiz->nextBtn()).bottom());
        // Dragged up to its end, the page shows the last option and the button.
        for (int i = 0; i < 3; ++i) {
            slowDrag(scroll, QPoint(width / 2, scroll->height() - 5), QPoint(width / 2, 5));
            QTRY_COMPARE(ActivityMonitor::animations(), 0);
        }
        QVERIFY(f->window->rect().contains(frameInWindow(quiz->nextBtn())));
        // The next question, a short one, takes the usual room again and shows from the
        // page's top.
        pick(quiz, 'D');
        tapOn(quiz->nextBtn());
        QTRY_COMPARE(question->titleName()->text(), "岚峰汽车总部位于哪座城市？");
        // The short question is back at the page top: 90 points below the scroll view's top, 80
        // high, with the button at 430 as on a fresh screen.
        QCOMPARE(frameInWindow(title).top() - frameInWindow(scroll).top(), 90);
        QCOMPARE(title->height(), 80);
        QCOMPARE(inQuiz(quiz->nextBtn()).top(), 430);
    }

    // `picks` are the letters tapped and `exactnessOk` the letters the request carries as correct.
    // `passed` is how the server judges them. A2015001 has three questions and A2015002 has one.
    void answersGoToTheServerWhichJudges_data() {
        QTest::addColumn<QString>("aid");
        QTest::addColumn<QString>("picks");
        QTest::addColumn<QString>("exactnessOk");
        QTest::addColumn<bool>("passed");
        QTest::newRow("three right") << "A2015001"
                                     << "BAD"
                                     << "B,A,D" << true;
        QTest::newRow("three, one wrong") << "A2015001"
                                          << "BAC"
                                          << "B,A,D" << false;
        QTest::newRow("one right") << "A2015002"
                                   << "C"
                                   << "C" << true;
        QTest::newRow("one wrong") << "A2015002"
                                   << "A"
                                   << "C" << false;
    }
    void answersGoToTheServerWhichJudges() {
        QFETCH(QString, aid);
        QFETCH(QString, picks);
        QFETCH(QString, exactnessOk);
        QFETCH(bool, passed);
        AnswerQuestionViewController* quiz = openQuiz(aid);
        QTRY_VERIFY(quiz->nextBtn());
        // Loading the questions sends only the activity id.
        QCOMPARE(f->fields("activity/getSubject_app.do"), QJsonObject({{"aid", aid}}));
        QCOMPARE(quiz->nextBtn()->geometry(), QRect(20, 430, 281, 37));
        QVERIFY(!quiz->nextBtn()->isEnabled());
        // A one-question quiz offers submit from the start.
        QCOMPARE(nextImage(quiz), picks.size() == 1 ? "提交" : "下一题activity");
        if (picks.size() == 3) {
            answer(quiz, picks.left(2));
            QCOMPARE(nextImage(quiz), "提交");
            QCOMPARE(quiz->questview()->titleName()->text(), "以下哪款是岚峰的新能源车型？");
            QVERIFY(!quiz->nextBtn()->isEnabled());
            // The third question starts with nothing picked and the button disabled again.
            QVERIFY(!quiz->questview()->btnSelected()->isSelected());
            answer(quiz, picks.right(1));
        } else {
            answer(quiz, picks);
        }
        AnswerResultsViewController* r = result();
        QCOMPARE(f->seen(answers), 1);
        QStringList letters;
        for (QChar c : picks)
            letters << c;
        // The request carries the picks joined by commas beside the correct letters, so "BAC" goes
        // as "B,A,C" against "B,A,D". The server, not the screen, decides the outcome.
        QCOMPARE(f->fields(answers),
                 QJsonObject({{"exactness", letters.join(',')}, {"exactnessOk", exactnessOk}}));
        QCOMPARE(shown(r, "drawButton"), passed);
        QCOMPARE(shown(r, "newsButton"), !passed);
        QCOMPARE(r->findChild<QWidget*>("resultPicture")->property("imageName").toString(),
                 passed ? "答题成功" : "答题失败");
        // Only a pass hands the draw's name to the results screen.
        QCOMPARE(r->draw.name, passed ? "岚峰春季大转盘" : QString());
        QCOMPARE(r->findChild<QLabel*>("titleLB")->text(), "答题结果");

        // Back returns to the quiz as it was left; further taps send nothing.
        tapOn(r->leftBtn());
        QTRY_VERIFY(f->settled(quiz));
        pick(quiz, 'A');
        // The watch records whatever happens from here, and an empty record shows the tap sent no
        // request and pushed no screen.
        const ScreenFixture::Watch watch = f->watch();
        tapOn(quiz->nextBtn());
        QCOMPARE(watch.happened(), QStringList());
        QCOMPARE(f->seen(answers), 1);
    }

    void answersNotDeliveredMayBeSentAgain_data() {
        QTest::addColumn<QJsonObject>("script");
        // Each row is a way the answers can fail to arrive: a dropped connection, an error page or
        // a body that is not JSON.
        QTest::newRow("closed") << Replies::dropped();
        QTest::newRow("error page") << QJsonObject{{"http_status", 500}, {"body", "<h1>500</h1>"}};
        QTest::newRow("not JSON") << QJsonObject{{"body", "ok"}};
    }
    void answersNotDeliveredMayBeSentAgain() {
        QFETCH(QJsonObject, script);
        f->server->script(answers, script);
        AnswerQuestionViewController* quiz = openQuiz("A2015002");
        QTRY_VERIFY(quiz->nextBtn());
        answer(quiz, "C");
        // After the failure the quiz stays on top with its button enabled, so the same answers can
        // be sent again.
        QTRY_VERIFY(quiz->nextBtn()->isEnabled());
        QCOMPARE(f->top<AnswerQuestionViewController>(), quiz);
        const int sent = f->seen(answers);
        tapOn(quiz->nextBtn());
        result();
        // The second tap sends exactly one more request, with the same fields.
        QCOMPARE(f->seen(answers), sent + 1);
        QCOMPARE(f->fields(answers), QJsonObject({{"exactness", "C"}, {"exactnessOk", "C"}}));
    }

    void otherStatusPushesAResultWithoutLayout() {
        // A status other than the pass and fail cases still pushes the results screen, which
        // builds no draw or news button but keeps its back button.
        f->server->script(answers, {{"body", R"({"status":2,"msg":"稍后"})"}});
        AnswerQuestionViewController* quiz = openQuiz("A2015002");
        QTRY_VERIFY(quiz->nextBtn());
        answer(quiz, "C");
        AnswerResultsViewController* r = result();
        QVERIFY(!r->findChild<QWidget*>("drawButton"));
        QVERIFY(!r->findChild<QWidget*>("newsButton"));
        QVERIFY(r->leftBtn()->isVisible());
    }

    // Records missing keys or of the wrong kind: empty labels, picks still work.
    void incompleteQuestionsStillWork() {
        // The first record has only a question name and the second is the number 7, so neither has
        // option texts or a correct answer.
        f->server->script("activity/getSubject_app.do",
                          {{"body", R"({"status":0,"data":[{"subject_name":"只有题目"},7]})"}});
        AnswerQuestionViewController* quiz = openQuiz("A2015001");
        QTRY_VERIFY(quiz->nextBtn());
        auto* optionA = qobject_cast<QLabel*>(
            Tags::viewWithTag(quiz->questview(), QuestionView::kOptionLabelTag));
        QCOMPARE(optionA->text(), QString());
        answer(quiz, "AB");
        result();
        // With both correct answers missing, `exactnessOk` is two empty strings joined: ",".
        QCOMPARE(f->fields(answers), QJsonObject({{"exactness", "A,B"}, {"exactnessOk", ","}}));
    }

    void questionFaultsLeaveTheScreenEmpty_data() {
        QTest::addColumn<QJsonObject>("script");
        // `built` says whether the question widgets are created. Refusals and broken replies
        // create none. Status 0 without questions creates an empty, disabled screen.
        QTest::addColumn<bool>("built");
        QTest::newRow("refused") << QJsonObject{{"body", R"({"status":1,"msg":"x"})"}} << false;
        QTest::newRow("not JSON") << QJsonObject{{"body", "<html/>"}} << false;
        QTest::newRow("late and closed")
            << QJsonObject{{"close", true}, {"times", 2}, {"delay_ms", 300}} << false;
        QTest::newRow("no data") << QJsonObject{{"body", R"({"status":0})"}} << true;
        QTest::newRow("empty data") << QJsonObject{{"body", R"({"status":0,"data":[]})"}} << true;
    }
    void questionFaultsLeaveTheScreenEmpty() {
        QFETCH(QJsonObject, script);
        QFETCH(bool, built);
        f->server->script("activity/getSubject_app.do", script);
        // The recorder collects toasts only while it exists, so this case checks that none of
        // these faults shows a toast.
        const Toasts::ToastRecorder toasts;
        AnswerQuestionViewController* quiz = openQuiz("A2015001");
        QTRY_VERIFY(f->seen("activity/getSubject_app.do") >= 1);
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages(), QStringList());
        QCOMPARE(quiz->nextBtn() != nullptr, built);
        if (built) {
            QVERIFY(!quiz->nextBtn()->isEnabled());
            QCOMPARE(quiz->questview()->titleName()->text(), QString());
        }
        // Either way the back button still pops the quiz, leaving just the root.
        tapOn(quiz->leftBtn());
        QTRY_COMPARE(f->nav->viewControllers().size(), 1);
    }

    void resultButtonsLeadOn_data() {
        QTest::addColumn<QString>("isShow");
        // `block` is whether the draw screen gets a turntable block. Rows "1" and "2" do, and any
        // other or missing value does not.
        QTest::addColumn<bool>("block");
        QTest::newRow("wheel") << "1" << true;
        QTest::newRow("scratch card") << "2" << true;
        QTest::newRow("other") << "3" << false;
        QTest::newRow("missing") << QString() << false;
    }
    void resultButtonsLeadOn() {
        QFETCH(QString, isShow);
        QFETCH(bool, block);
        AnswerQuestionViewController* quiz = openQuiz("A2015002", isShow);
        QTRY_VERIFY(quiz->nextBtn());
        answer(quiz, "C");
        AnswerResultsViewController* r = result();
        tapOn(r->findChild<QWidget*>("drawButton"));
        SweepstakesViewController* sweep = nullptr;
        QTRY_VERIFY((sweep = f->top<SweepstakesViewController>()));
        QCOMPARE(bool(sweep->turntableBlock), block);
        // The wheel image is passed only for "1" and the prize text only for "2"; the share flag
        // is passed every time.
        QCOMPARE(sweep->draw.args_5, isShow == "1" ? "/upload/activity/wheel.png" : QString());
        QCOMPARE(sweep->draw.nextString, isShow == "2" ? "<p>一等奖</p>" : QString());
        QCOMPARE(sweep->draw.isAllowToShare, "1");
    }

    // A quick double tap on "去抽奖" opens one draw, which asks for one prize.
    void doubleTapOpensOneDraw() {
        AnswerQuestionViewController* quiz = openQuiz("A2015002", "2");
        QTRY_VERIFY(quiz->nextBtn());
        answer(quiz, "C");
        AnswerResultsViewController* r = result();
        tapOn(r->findChild<QWidget*>("drawButton"));
        tapOn(r->findChild<QWidget*>("drawButton"));
        QTRY_VERIFY(f->top<SweepstakesViewController>());
        QVERIFY(f->settle());
        // Root, quiz, results and one draw screen make four; a second draw screen would make five.
        QCOMPARE(f->nav->viewControllers().size(), 4);
        QCOMPARE(f->seen("prize/getDraw.do"), 1);
    }

    // A failed quiz reads by day and at night: the result picture's text against the screen,
    // the back-to-news button's face against the screen and its text against the face,
    // measured on the screenshot.
    void failedResultReads_data() {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("width");
        QTest::newRow("day 320") << false << 320;
        QTest::newRow("night 320") << true << 320;
        QTest::newRow("night 375") << true << 375;
    }
    void failedResultReads() {
        QFETCH(bool, night);
        QFETCH(int, width);
        Phone::use(width, night);
        QVERIFY(f->showStack(new QXBaseViewController));
        AnswerQuestionViewController* quiz = openQuiz("A2015002");
        QTRY_VERIFY(quiz->nextBtn());
        answer(quiz, "A");
        AnswerResultsViewController* r = result();
        // Waiting for toasts to clear keeps them out of the grabbed pixels.
        QTRY_VERIFY(f->shownToasts().isEmpty());

        const DrawnInk::Trace text = DrawnInk::of(r->findChild<QWidget*>("resultPicture"));
        // The result picture's drawn text must stand out at least 4.5:1 against what lies behind
        // it.
        QVERIFY2(text.contrast >= 4.5, qPrintable(QString("result text %1:1").arg(text.contrast)));

        // The button's face is the colour most of its pixels have; its text the pixels that
        // stand out most from the face.
        QWidget* button = r->findChild<QWidget*>("newsButton");
        const QImage shot = DrawnInk::grabWindow(f->window.get());
        const QRect frame(button->mapTo(f->window.get(), QPoint()), button->size());
        QHash<QRgb, int> counts;
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                ++counts[shot.pixel(x, y)];
        // `max_element` over a QHash compares the counts, and `key()` gives the colour that fills
        // most pixels. On a tie, the first in the hash's order wins.
        const QColor face(std::max_element(counts.cbegin(), counts.cend()).key());
        // Four pixels left of the button at its vertical centre is taken as the screen behind it.
        // By day that screen must be light (lightness 200 or more).
        const QColor screen(shot.pixel(frame.left() - 4, frame.center().y()));
        QCOMPARE(screen.lightness() < 200, night);
        const double edge = DrawnInk::contrast(face, screen);
        QVERIFY2(edge >= 3, qPrintable(QString("button face %1:1").arg(edge)));
        // Starting at 1, the lowest possible ratio, the loop keeps the best contrast of any colour
        // in the button against its face, taken as the text.
        double label = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            label = std::max(label, DrawnInk::contrast(QColor(it.key()), face));
        QVERIFY2(label >= 4.5, qPrintable(QString("button text %1:1").arg(label)));
    }

    void newsButtonReturnsHome() {
        AnswerQuestionViewController* quiz = openQuiz("A2015002");
        QTRY_VERIFY(quiz->nextBtn());
        answer(quiz, "A");
        AnswerResultsViewController* r = result();
        tapOn(r->findChild<QWidget*>("newsButton"));
        // The news button pops everything down to the root.
        QTRY_COMPARE(f->nav->viewControllers().size(), 1);
    }
};

QTEST_MAIN(TestQuiz)
#include "tst_quiz.moc"

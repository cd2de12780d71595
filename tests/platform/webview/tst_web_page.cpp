// The tests' own reading of a web page (tests/support/WebPage.h).
#include "platform/WebView.h"
#include "support/ViewHost.h"
#include "support/WebPage.h"

#include <QtTest>
#include <memory>

namespace {
constexpr int kWait = 30000; // a page loads in well under a second; sanitizers slow it down

struct Loads : WebView::Delegate {
    int finished = 0;
    void didFinishLoad(bool) override { ++finished; }
};
} // namespace

class TestWebPage : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewHost> window;
    WebView* view = nullptr;
    Loads loads;

private slots:
    void initTestCase() { QVERIFY2(WebView::engineAvailable(), "web engine module"); }
    void init() {
        loads = Loads();
        window = std::make_unique<ViewHost>();
        view = new WebView(window.get());
        view->setGeometry(0, 0, 320, 400);
        view->setDelegate(&loads);
        QVERIFY(window->showExposed());
        view->loadHTMLString("<p>page</p>");
        QTRY_COMPARE_WITH_TIMEOUT(loads.finished, 1, kWait);
    }
    void cleanup() { window.reset(); }

    // A script that answers after the wait has given up: the answer goes nowhere, and the next
    // script's answer is its own.
    void lateAnswerIsHarmless() {
        const QString slow = "(function(){var t=Date.now();while(Date.now()-t<1000);"
                             "return 'late';})()";
        QCOMPARE(WebPage::eval(view, slow, 50), QString("<no result>"));
        // The engine answers in order: by the time this one answers, the late one has.
        QCOMPARE(WebPage::eval(view, "'next'", kWait), QString("next"));
        QCOMPARE(WebPage::eval(view, "document.body.textContent", kWait), QString("page"));
    }
};

QTEST_MAIN(TestWebPage)
#include "tst_web_page.moc"

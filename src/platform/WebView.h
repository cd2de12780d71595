#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class ScrollView;
class WebViewEngine;

// A web view for HTML text. The browser engine is a module loaded on the first WebView, so that
// start-up does not pay for it. Page scripts are off unless turned on; the application's own
// scripts (stringByEvaluatingJavaScript) run in a world of their own and work either way.
// Every element of a page fits the view's width (pictures keep their proportions, long lines
// wrap, whatever style keeps them unbroken), since a page written for a wider screen would
// otherwise be cut at the view's edge. However a page is loaded, the same rules apply.
// A page taller than the view scrolls as a scroll view moves its content, by the application's
// touch rules: the view's own scroll view takes the drag and the page follows its offset.
// The visible text of the page is kept in the property "automationText" for the automation
// tree.
class WebView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString automationText READ visibleText NOTIFY visibleTextChanged)
public:
    enum class NavigationType {
        LinkClicked = 0, // the user's own tap on a link; a script's navigation is Other
        FormSubmitted,
        BackForward,
        Reload,
        FormResubmitted,
        Other
    };
    Q_ENUM(NavigationType)

    // The colours a page's text is drawn in.
    enum class Colours {
        Page,  // the page's own
        Day,   // black text; an element with a background of its own keeps a readable text
               // colour: its own where it stands out from that background, else one that does
        Night, // white text, and no element keeps a background of its own however it is set
    };
    Q_ENUM(Colours)

    class Delegate {
    public:
        virtual ~Delegate() = default;
        // Asked for every main-frame load, the view's own loadHTMLString included.
        virtual bool shouldStartLoad(const QUrl& url, NavigationType type) {
            Q_UNUSED(url);
            Q_UNUSED(type);
            return true;
        }
        virtual void didStartLoad() {}
        // The page's text is laid out, before its pictures have arrived; called again as each
        // picture arrives or fails, so that a view sized to its content can grow with it.
        virtual void didLayOut() {}
        // Not called for a load the delegate refused.
        virtual void didFinishLoad(bool ok) { Q_UNUSED(ok); }
    };

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Whether the engine module could be loaded; without it pages fail to load.
    static bool engineAvailable();
    // Whether url is where the view serves a page it loads from text (loadHTMLString,
    // loadOfflineHTMLString), as its delegate is asked about it.
    static bool isPageFromText(const QUrl& url);

    void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    Delegate* delegate() const { return m_delegate; }

    // A page of the web: no base address of ours (or baseUrl when it is an http or https
    // address), so that its pictures by full address load; it may show no file at all.
    void loadHTMLString(const QString& html, const QUrl& baseUrl = {});
    // A page of offline reading: it counts as a file of the documents folder, so that the
    // offline pictures there show, and the engine gives it no http access. Files outside the
    // documents folder never load, and none at all while page scripts are on.
    void loadOfflineHTMLString(const QString& html);
    // The result as text ("" for none); done is not called once the view is gone.
    void stringByEvaluatingJavaScript(const QString& script,
                                      std::function<void(const QString&)> done = {});
    // The height the page needs at the view's current width, in points.
    void contentHeight(std::function<void(int)> done);
    // Takes the height the page needs at the view's width, so that a scroll view holding the view
    // moves the whole page; done follows once it has it (not once the view is gone). The page
    // shows on as it is measured.
    void sizeToContent(std::function<void()> done = {});

    void setJavaScriptEnabled(bool enabled);
    bool javaScriptEnabled() const { return m_javaScript; }
    // Off: neither a finger nor the wheel scrolls the page; they move what holds the view.
    void setScrollEnabled(bool enabled);
    bool scrollEnabled() const { return m_scrollEnabled; }
    // Not opaque: the page's background is transparent.
    void setOpaque(bool opaque);
    bool isOpaque() const { return m_opaque; }
    // Applied to every page as its text is laid out and as its pictures arrive, before the
    // delegate hears of it.
    void setColours(Colours colours);
    Colours colours() const { return m_colours; }

    // What scrolls the page: its content is the page, its offset the page's scroll position.
    ScrollView* scrollView() const { return m_scroll; }

    // What the page shows as text, as of its last layout or finished load.
    QString visibleText() const { return m_visibleText; }

signals:
    void visibleTextChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool engineOrFail();
    void finished(bool ok);
    void laidOut();
    void applyPageRules();
    void readVisibleText();
    void measure(std::function<void(int)> done, int attempt);
    void scrollPage();
    void pageScrolled(QSizeF contents, QPointF position);

    ScrollView* m_scroll;
    bool m_pageScrolling = false; // a scroll of the page is under way
    bool m_scrollAgain = false;   // and the offset moved on since
    bool m_following = false;     // the offset follows the page's own position
    WebViewEngine* m_engine = nullptr;
    QPointer<QWidget> m_engineWidget;
    Delegate* m_delegate = nullptr;
    bool m_javaScript = false;
    bool m_scrollEnabled = true;
    bool m_opaque = true;
    Colours m_colours = Colours::Page;
    bool m_laidOutPending = false;
    QElapsedTimer m_lastLaidOut;
    bool m_closing = false;
    QString m_visibleText;
};

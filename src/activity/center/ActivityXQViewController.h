#pragma once

#include "activity/ActivityCenterRootViewController.h"
#include "activity/ActivityDraw.h"

#include <QPointer>
#include <QVariantMap>

#include "platform/WebView.h"
#include "platform/views/ImageView.h"
#include <QLabel>

// The page of one activity: its picture, name and description, and "去答题", which checks
// that the member may take part and opens the quiz.
class ActivityXQViewController : public ActivityCenterRootViewController,
                                 private WebView::Delegate {
    Q_OBJECT
public:
    explicit ActivityXQViewController(QWidget* parent = nullptr);

    QString activityId() const { return m_activityId; }
    void setActivityId(const QString& id) { m_activityId = id; }

    QVariantMap diction() const { return m_diction; }
    QString toShareUrlString() const { return m_draw.shareUrl; }
    QString nextString() const { return m_draw.nextString; }

    void requestInfo();
    void btnclick();

protected:
    void viewDidLoad() override;

private:
    // The description's links: a tap on a web address opens the system browser; nothing else
    // leaves or replaces the page.
    bool shouldStartLoad(const QUrl& url, WebView::NavigationType type) override;

    void initUIview();
    void fill(const QVariantMap& data);
    void requestInfoActivityCounts();
    QVariantMap visitFields() const;
    static void getActivityNum(const QVariantMap& fields);
    void pushQuiz();

    QString m_activityId;
    QVariantMap m_diction;
    QPointer<ImageView> m_imagev;
    QPointer<QLabel> m_titleLabel;
    QPointer<WebView> m_web;
    QString m_questionName;
    QString m_activityCount;
    bool m_checking = false; // a participation check is on its way
    ActivityDraw m_draw;
};

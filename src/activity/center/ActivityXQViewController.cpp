/*
 * Shows one activity's page and starts its quiz. On load it asks for the activity's content by id
 * and builds the picture, title, description web view and answer button. The reply, through fill,
 * sets the picture, title and HTML, and keeps in m_draw the fields that the quiz and the later
 * draw screens need. The answer button runs an eligibility check, and the visit count is sent only
 * once that check has answered or failed. An accepted check pushes the quiz with the activity's
 * aid and draw settings, and m_checking allows one check at a time.
 */
#include "activity/center/ActivityXQViewController.h"

#include "activity/quiz/AnswerQuestionViewController.h"
#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/FormFields.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/UIFactory.h"
#include "platform/WebView.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"

#include <QLabel>

ActivityXQViewController::ActivityXQViewController(QWidget* parent)
    : ActivityCenterRootViewController(parent) {}

void ActivityXQViewController::viewDidLoad() {
    ActivityCenterRootViewController::viewDidLoad();
    createTitle(QStringLiteral("活动描述"));
    requestInfo();
    initUIview();
}

void ActivityXQViewController::initUIview() {
    const double w = Device::screenSize().width();
    auto* spacer = new ImageView(this);
    spacer->setGeometry(QRectF(0, 64, w, 2).toRect());
    spacer->show();

    m_imagev = new ImageView(this);
    m_imagev->setObjectName(QStringLiteral("activityPicture"));
    // The parts stack down from the 64-point bar: a 2-point spacer, the 170-point picture from 66,
    // the 30-point title from 236, the 170-point description from 266, and the button at 436.
    m_imagev->setGeometry(QRectF(0, 66, w, 170).toRect());
    m_imagev->setPixmap(Bundle::image(QStringLiteral("l-33")));
    m_imagev->show();

    m_titleLabel = UIFactory::createLabelWithFrame(QRectF(10, 236, w - 20, 30), QString(),
                                                   Qt::black, Fonts::system(18), 0);
    m_titleLabel->setObjectName(QStringLiteral("activityTitle"));
    m_titleLabel->setParent(this);
    m_titleLabel->show();

    m_web = new WebView(this);
    m_web->setObjectName(QStringLiteral("activityContent"));
    // Server HTML needs no script here.
    m_web->setJavaScriptEnabled(false);
    m_web->setDelegate(this);
    m_web->setGeometry(QRectF(0, 266, w, 170).toRect());
    m_web->setOpaque(false);
    // Its text stands on the screen's ground: the night grey at night.
    m_web->setColours(isNight() ? WebView::Colours::Night : WebView::Colours::Day);
    changeBgColorWithView(m_web);
    m_web->show();

    createRoundedButton(
        QRectF((w - 237) / 2, 436, 237, 31), QStringLiteral("去答题"),
        QStringLiteral("answerButton"), [this] { btnclick(); }, this);
}

bool ActivityXQViewController::shouldStartLoad(const QUrl& url, WebView::NavigationType type) {
    // The view's own load of the description.
    if (type != WebView::NavigationType::LinkClicked && WebView::isPageFromText(url))
        return true;
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // A clicked http or https link goes to the system browser and stays out of this view. Any
    // other navigation, or a link the browser could not open, is refused and logged.
    if (type == WebView::NavigationType::LinkClicked && web && SystemBrowser::open(url))
        return false;
    // The query may carry a token: it stays out of the log.
    qCDebug(lcDiag).noquote() << "activity page: refused"
                              << url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment |
                                              QUrl::RemoveUserInfo)
                                     .toDisplayString()
                                     .left(200);
    return false;
}

void ActivityXQViewController::requestInfo() {
    QPointer<ActivityXQViewController> self(this);
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        {{QStringLiteral("id"), m_activityId}}, QStringLiteral("activity/getActityContent_app.do"),
        [self](const QVariant& reply) {
            // A reply that is not accepted leaves the page as built, with the placeholder picture
            // and empty text.
            if (self && Reply::outcome(reply) == Reply::Outcome::Accepted)
                self->fill(Reply::object(reply, QStringLiteral("data")));
        },
        {}, this);
}

void ActivityXQViewController::fill(const QVariantMap& data) {
    // The whole data map is kept as it came.
    m_diction = data;
    // The picture's full address is kept as the draw's share picture and is also loaded into the
    // header picture.
    m_draw.shareUrl = ServerAddress::resourceUrl(Reply::text(data, QStringLiteral("images")));
    if (m_imagev)
        WebImageLoader::sharedInstance().setImage(m_imagev, QUrl(m_draw.shareUrl),
                                                  Bundle::image(QStringLiteral("l-33")));
    if (m_web)
        m_web->loadHTMLString(Reply::text(data, QStringLiteral("activity_content")));
    m_draw.nextString = Reply::text(data, QStringLiteral("args_1"));
    m_draw.name = Reply::text(data, QStringLiteral("activity_name"));
    m_draw.isAllowToShare = Reply::text(data, QStringLiteral("activity_share"));
    if (m_titleLabel)
        m_titleLabel->setText(m_draw.name);
    // The aid goes with the check, the visit count and the quiz screen.
    m_questionName = Reply::text(data, QStringLiteral("aid"));
    m_activityCount = Reply::text(data, QStringLiteral("partake_by_count"));
    m_draw.is_show = Reply::text(data, QStringLiteral("is_show"));
    m_draw.prize_name = Reply::text(data, QStringLiteral("prize_name"));
    m_draw.args_3 = Reply::text(data, QStringLiteral("args_3"));
    m_draw.args_4 = Reply::text(data, QStringLiteral("args_4"));
    m_draw.args_5 = Reply::text(data, QStringLiteral("args_5"));
}

void ActivityXQViewController::btnclick() {
    requestInfoActivityCounts();
}

// The visit count leaves only once the check has answered (or failed): sent together, it could
// reach the server first and use up a one-visit activity before the check is read.
void ActivityXQViewController::requestInfoActivityCounts() {
    // A tap while a check is on its way is the same tap again: one check, one quiz.
    if (m_checking)
        return;
    // Set before sending and cleared in both callbacks, but only while the page still exists.
    m_checking = true;
    const QVariantMap fields =
        fieldsUntilAbsent({{"memberNo", UserDefaults::standard().string(Keys::JobNumber)},
                           {"aid", m_questionName},
                           {"activityCount", m_activityCount}});
    // Taken at tap time, so the visit sent later names the same activity and member as the check.
    const QVariantMap visit = visitFields();
    QPointer<ActivityXQViewController> self(this);
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fields, QStringLiteral("visit/getActivity_cheacked_count.do"),
        // A check answered after the page is gone counts no visit and shows nothing.
        [self, visit](const QVariant& reply) {
            if (!self)
                return;
            // The visit count goes out before the outcome is read, so it is sent whether the check
            // accepts or refuses.
            getActivityNum(visit);
            // Cleared before the quiz is pushed, so coming back from the quiz lets a new tap check
            // again.
            self->m_checking = false;
            // No reply to read: as a failed connection, nothing.
            if (ReplyToast::accepted(reply, {.refused = ReplyToast::Refusal::MessageEvenEmpty}))
                self->pushQuiz();
        },
        [self, visit](const QXNetworkError&) {
            if (!self)
                return;
            // A failed check still counts the visit but pushes no quiz.
            getActivityNum(visit);
            self->m_checking = false;
        });
}

QVariantMap ActivityXQViewController::visitFields() const {
    return fieldsUntilAbsent(
        {{"aid", m_questionName}, {"memberNo", UserDefaults::standard().string(Keys::JobNumber)}});
}

void ActivityXQViewController::getActivityNum(const QVariantMap& fields) {
    // The count's reply is only logged and no failure handler is given, so its outcome changes
    // nothing on screen.
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fields, QStringLiteral("visit/updateVisitCount.do"),
        [](const QVariant&) { qCDebug(lcDiag) << "visit count sent"; }, {});
}

// When the page has no navigation controller the quiz is never shown, so it is deleted instead of
// being left unowned.
void ActivityXQViewController::pushQuiz() {
    auto* quiz = new AnswerQuestionViewController;
    quiz->activityname = m_questionName;
    quiz->draw = m_draw;
    if (NavigationController* nav = navigationController())
        nav->pushViewController(quiz, true);
    else
        delete quiz;
}

/*
 * Starts the application and answers its platform events. didFinishLaunchingWithOptions registers
 * screens, outside services and push, builds the window with a shared progress bar and label,
 * shows a launch screen and asks the server for a launch image. The reply, or its failure, leads
 * to launch, which installs the navigation stack with either the main screen or the guide. The
 * constructor wires push and URL signals to the handlers below and records this object as the
 * global delegate. Push registration runs in steps: settings, then remote registration, then the
 * token is sent to the server and stored locally.
 */
#include "app/AppDelegate.h"

#include "app/AppScreens.h"
#include "core/store/SettingsKeys.h"

#include "app/APNSHandler.h"
#include "app/LaunchViewController.h"
#include "app/LunBoTuViewController.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/DataMessageManager.h"
#include "core/ui/ProgressWidgets.h"
#include "news/home/QXBaseSortViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/services/Analytics.h"
#include "platform/services/Bundle.h"
#include "platform/services/Config.h"
#include "platform/services/Dispatch.h"
#include "platform/services/FormClient.h"
#include "platform/services/Log.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/SocialClient.h"
#include "platform/services/SyncFetch.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WeiboClient.h"
#include "platform/views/AlertView.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"

#include <QFont>
#include <QLabel>

namespace {
// Set by the constructor and cleared by the destructor only if it still points to that object, so
// appDelegate() is null outside a delegate's lifetime.
AppDelegate* g_delegate = nullptr;

const PushService::Types kPushTypes = PushService::Badge | PushService::Sound | PushService::Alert;
} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent), m_formClient(new FormClient(this)) {
    g_delegate = this;
    PushService& push = PushService::instance();
    connect(&push, &PushService::userNotificationSettingsRegistered, this,
            &AppDelegate::didRegisterUserNotificationSettings);
    connect(&push, &PushService::registeredForRemoteNotifications, this,
            &AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken);
    connect(&push, &PushService::failedToRegisterForRemoteNotifications, this,
            &AppDelegate::didFailToRegisterForRemoteNotificationsWithError);
    connect(&push, &PushService::remoteNotificationReceived, this,
            &AppDelegate::didReceiveRemoteNotification);
    connect(&AppEvents::instance(), &AppEvents::openUrl, this, &AppDelegate::handleOpenURL);
}

AppDelegate::~AppDelegate() {
    // The provider is cleared first because its lambda captures this, and the widgets it hands out
    // are owned by this object.
    ProgressWidgets::setProvider({});
    if (g_delegate == this)
        g_delegate = nullptr;
}

AppDelegate* AppDelegate::appDelegate() {
    return g_delegate;
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap& options) {
    Q_UNUSED(options)
    AppScreens::defineAll();
    registerServices();
    registerForPush();
    buildWindow();

    m_launchVC = new LaunchViewController;
    // The launch screen takes m_launchImage as it stands now. launchImageReplied sets its image
    // view again once the reply arrives.
    m_launchVC->launchImage = m_launchImage;
    m_window->setRootViewController(m_launchVC);

    requestLaunchImage();
    return true;
}

void AppDelegate::registerServices() {
    const Config& config = Config::instance();
    WeiboClient::enableDebugMode(true);
    WeiboClient::registerApp(config.string(QStringLiteral("sinaweibo/appKey")));

    Analytics::setLogEnabled(true);
    Analytics::setCrashReportEnabled(true);
    Analytics::start(config.string(QStringLiteral("analytics/appKey")), 0);
    Analytics::updateOnlineConfig();
    NotificationCenter::defaultCenter().addObserver(
        this, Analytics::onlineConfigFinishedNotification(), [](const QVariantMap& userInfo) {
            qCDebug(lcDiag).noquote()
                << QStringLiteral("在线 还是结束的通知 =") << Log::masked(userInfo);
        });

    SocialClient& social = SocialClient::sharedInstance();
    const QList<SocialPlatform> platforms = {SocialPlatform::SinaWeibo, SocialPlatform::WeChat,
                                             SocialPlatform::QQ};
    social.registerApp(config.string(QStringLiteral("share/appKey")), platforms);
    for (SocialPlatform platform : platforms)
        social.configurePlatform(platform, SocialClient::settingsFromConfig(platform));
}

void AppDelegate::registerForPush() {
    // 8.0 and its point releases read as 8.0 and take the older call.
    if (Device::systemVersion() > 8.0)
        PushService::instance().registerUserNotificationSettings(kPushTypes);
    else
        PushService::instance().registerForRemoteNotificationTypes(kPushTypes);
}

void AppDelegate::buildWindow() {
    const QSizeF screen = Device::screenSize();
    m_window = std::make_unique<Window>();
    m_window->setWindowTitle(QStringLiteral("岚峰汽车报"));
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_window->show();

    // The bar's frame includes its drawing offset of 1 right and 3 down.
    const int y = screen.height() < 568 ? 470 : 430;
    m_progressView = std::make_unique<ProgressBar>();
    m_progressView->setGeometry(150 + 1, y + 3, 100, 20);
    m_progressView->setProgressImage(Bundle::image(QStringLiteral("redProgress")));
    m_progressView->setTrackImage(Bundle::image(QStringLiteral("grayProgress")));
    m_progressView->hide();

    m_prectLabel = std::make_unique<Label>();
    // The label sits to the right of the bar, which spans x 151 to 251.
    m_prectLabel->setGeometry(255, y, 40, 20);
    m_prectLabel->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = m_prectLabel->font();
    font.setPixelSize(12);
    m_prectLabel->setFont(font);
    m_prectLabel->hide();
    // Other code reaches the bar and label only through this provider, which hands out plain
    // pointers to widgets owned here.
    ProgressWidgets::setProvider([this] {
        return ProgressWidgets::Widgets{m_progressView.get(), m_prectLabel.get()};
    });
}

void AppDelegate::requestLaunchImage() {
    // The launch screen waits for the reply no longer than its own time: a later reply is
    // abandoned and start-up goes on as after a failed request.
    m_formClient->post(
        QUrl(ServerAddress::actionUrl(QStringLiteral("lunBoImages/geturl_app.do"))), {},
        FormClient::Json, this, [this](const FormReply& reply) { launchImageReplied(reply); },
        m_launchReplyWaitMs);
}

void AppDelegate::launchImageReplied(const FormReply& reply) {
    // A failed or abandoned request goes straight to launch and skips the display delay.
    if (!reply.ok) {
        qCDebug(lcDiag).noquote() << QStringLiteral("启动页失败：%1").arg(reply.error);
        launch();
        return;
    }
    if (Reply::outcome(reply.json) != Reply::Outcome::Accepted) {
        launch();
        return;
    }
    const QString path =
        Reply::text(Reply::object(reply.json, QStringLiteral("data")), QStringLiteral("imgUrl"));
    if (!path.isEmpty()) {
        // SyncFetch returns the reply directly, so this waits for up to kLaunchImageTimeoutMs. A
        // failed fetch or data that does not decode leaves m_launchImage unchanged.
        const FormReply image =
            SyncFetch::post(QUrl(ServerAddress::resourceUrl(path)), kLaunchImageTimeoutMs);
        QPixmap picture;
        if (image.ok && !image.data.isEmpty() && picture.loadFromData(image.data))
            m_launchImage = picture;
    }
    // The image is set only if the launch controller still exists. Even without a new image,
    // launch waits m_launchDelayMs, so the launch screen stays up that long.
    if (m_launchVC)
        m_launchVC->imageView()->setPixmap(m_launchImage);
    Dispatch::after(m_launchDelayMs, this, [this] { launch(); });
}

void AppDelegate::launch() {
    ViewController* root = nullptr;
    // Once the guide flag is set the main screen becomes the root; until then
    // LunBoTuViewController does.
    if (UserDefaults::standard().boolean(Keys::FirstGuideShow))
        root = new QXBaseSortViewController;
    else
        root = new LunBoTuViewController;
    auto* stack = new NavigationController(root);
    // The stack's own bar is hidden; the screens shown here draw their bars with createNaVBar.
    stack->setNavigationBarHidden(true);
    m_window->setRootViewController(stack);
}

void AppDelegate::didRegisterUserNotificationSettings(PushService::Types types) {
    Q_UNUSED(types)
    PushService::instance().registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) {
    // The server gets the same cleaned token text that APNSHandler stores, together with phonetype
    // "1".
    const QVariantMap params{{QStringLiteral("deviceToken"), APNSHandler::deviceTokenText(token)},
                             {QStringLiteral("phonetype"), QStringLiteral("1")}};
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("device/deviceToken_app.do")), params,
        QXNetworkItem::Options{.delegate = this, .hashValue = 10, .showHUD = true},
        [](const QVariant& reply) {
            qCDebug(lcDiag).noquote()
                << (Reply::outcome(reply) == Reply::Outcome::Accepted ? QStringLiteral("保存成功")
                                                                      : QStringLiteral("保存失败"));
        },
        [](const QXNetworkError&) { qCDebug(lcDiag).noquote() << QStringLiteral("保存失败"); });
    QXNetworkItem::setLastRequest(item);
    item->start();
    // The token is stored locally whatever the upload's outcome.
    APNSHandler::registerDeviceToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString& error) {
    qCDebug(lcDiag).noquote() << QStringLiteral("frontia application:%1").arg(error);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& payload) {
    // The alert is shown only while the app is active. In every state the badge is cleared and the
    // payload is stored.
    if (AppEvents::instance().state() == AppEvents::State::Active) {
        const QString text = DataMessageManager::messageText(
            Reply::object(payload, QStringLiteral("aps")).value(QStringLiteral("alert")));
        // A push without text has nothing to tell.
        if (!text.isNull())
            AlertView::showAlert(QStringLiteral("岚峰汽车报"), text, {QStringLiteral("好的")}, {},
                                 m_window.get());
    }
    PushService::instance().setApplicationIconBadgeNumber(0);
    APNSHandler::shareInstance().handleWithRemoteNotification(payload);
}

int AppDelegate::supportedInterfaceOrientationsForWindow() const {
    // Landscape-left only while m_allowRotation is set, portrait otherwise.
    return m_allowRotation ? kOrientationLandscapeLeft : kOrientationPortrait;
}

// The Sina Weibo sign-in that returns through the application: the opened URL, the
// authorisation response, the profile, the platform sign-in and a new home stack.
#include "app/AppDelegate.h"

#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/MemberKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/Screens.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/services/Log.h"

#include <QPointer>
#include <QRandomGenerator>

bool AppDelegate::handleOpenURL(const QUrl& url) {
    // WeChat and QQ addresses go the same way; the Weibo library answers false for them.
    return WeiboClient::handleOpenURL(url, this);
}

// The source application and annotation play no part; the answer is whatever handleOpenURL gives
// for the URL alone.
bool AppDelegate::openURL(const QUrl& url, const QString& sourceApplication,
                          const QVariant& annotation) {
    Q_UNUSED(sourceApplication)
    Q_UNUSED(annotation)
    return handleOpenURL(url);
}

QString AppDelegate::authorizeWithWeibo() {
    // Four 32-bit words from the system generator make the state, each written as eight
    // zero-padded hex digits, so the state always has 32 characters; the word 0x1a, for example,
    // becomes "0000001a".
    quint32 words[4];
    QRandomGenerator::system()->generate(std::begin(words), std::end(words));
    QString state;
    for (quint32 w : words)
        state += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    // Stored before the request is sent, so the response can be matched in
    // didReceiveWeiboResponse; a second call replaces it, and after that only the newest
    // authorisation's response matches.
    m_weiboState = state;
    WeiboClient::sendAuthorizeRequest(state);
    return state;
}

void AppDelegate::didReceiveWeiboResponse(const WeiboAuthorizeResponse& response) {
    // A URL anyone could open: only the answer to the authorisation started here counts, once.
    if (m_weiboState.isEmpty() || response.state != m_weiboState) {
        qCDebug(lcDiag) << "ignoring a Sina Weibo response to no authorisation of ours";
        return;
    }
    // Cleared before the status is read, so a refused or failed answer also ends this
    // authorisation, and a repeated response with the same state is then ignored.
    m_weiboState.clear();
    if (response.statusCode != WeiboAuthorizeResponse::Success) {
        qCDebug(lcDiag) << "Sina Weibo authorisation not given, status" << response.statusCode;
        return;
    }
    qCDebug(lcDiag).noquote() << "Sina Weibo authorisation for user" << response.userID;

    // The profile arrives later, and the guard stops the callback from reaching a delegate
    // destroyed meanwhile; the user ID and token are captured by value because response is gone by
    // then.
    QPointer<AppDelegate> self(this);
    WeiboClient::requestForUserProfile(response.userID, response.accessToken, this,
                                       [self, uid = response.userID, token = response.accessToken](
                                           const WeiboUser& user, const QString&) {
                                           if (self)
                                               self->weiboProfileArrived(uid, token, user);
                                       });
}

void AppDelegate::weiboProfileArrived(const QString& userID, const QString& accessToken,
                                      const WeiboUser& user) {
    qCDebug(lcDiag) << "Sina Weibo profile:" << Log::masked(user.raw);
    // The profile's location is split into province and city; these, with the mapped gender, fill
    // the record that storePlatformUser turns into the form fields of the platform sign-in.
    const auto [province, city] = MemberKeys::weiboLocation(user.location);
    MemberKeys::PlatformUser platformUser;
    platformUser.uid = userID;
    platformUser.nickname = user.name;
    platformUser.gender = MemberKeys::weiboGender(user.gender);
    platformUser.figureURL = user.profileImageUrl;
    platformUser.province = province;
    platformUser.city = city;
    const QVariantMap fields = MemberKeys::storePlatformUser(platformUser, accessToken);

    QPointer<AppDelegate> self(this);
    // showHUD puts up the waiting indicator; the error path needs no delegate, so it captures
    // nothing and shows the sign-in failure message even if the delegate is gone.
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::platformSignInUrl(), fields, QXNetworkItem::Options{.showHUD = true},
        [self](const QVariant& reply) {
            if (self)
                self->platformSignInReplied(reply);
        },
        [](const QXNetworkError&) {
            WaitVC::showWaitViewWithMessage(QStringLiteral("登陆失败，请重试"));
        });
    QXNetworkItem::setLastRequest(item);
    item->start();
}

void AppDelegate::platformSignInReplied(const QVariant& reply) {
    qCDebug(lcDiag) << "returnData:" << Log::masked(reply);
    // No reply to read is a failure like a lost connection; a refusal says nothing.
    if (!ReplyToast::accepted(reply,
                              {.unreadable = QStringLiteral("登陆失败，请重试"),
                               .refused = ReplyToast::Refusal::Silent},
                              QStringLiteral("state")))
        return;
    // An accepted reply without the member signs nobody in.
    if (!MemberKeys::storePlatformMember(Reply::object(reply, QStringLiteral("data")))) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("登陆失败，请重试"));
        return;
    }

    // A new home stack is presented over the root only when the window, its root and the home
    // screen all exist; either way launch() then rebuilds the window's root and the success
    // message shows.
    ViewController* root = m_window ? m_window->rootViewController() : nullptr;
    if (ViewController* home = root ? Screens::make(Screens::Home) : nullptr) {
        auto* stack = new NavigationController(home);
        stack->setNavigationBarHidden(true);
        root->presentAsRoot(stack, true);
    }
    launch();
    WaitVC::showWaitViewWithMessage(QStringLiteral("登陆成功！"));
}

/*
 * Loads the signed-in member's profile from the server, shows full name, job number and nickname
 * as rows, and sends an edited nickname back. initView starts the profile request; keepProfile
 * writes a reply with a member record to the cache file, and profileReplied checks the reply and
 * builds the rows once. updateBtnClick sends the nickname, and an accepted change goes through
 * keepNickname, which drops the cached profile, tells the caller and stores the nickname. Both
 * requests take the member id from memberFields, and profileCachePath derives the cache file from
 * the profile URL and those fields.
 */
#include "account/profile/MyOwnInfoViewController.h"

#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/net/StringCommon.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/UIFactory.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Fonts.h"
#include "platform/views/Tags.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSaveFile>

namespace {
// Action paths that ServerAddress::actionUrl turns into full request URLs.
const QString kProfileAction = QStringLiteral("mem/getMember_app.do");
const QString kChangeAction = QStringLiteral("mem/editMember_app.do");
// A reply that cannot be read has no message of its own.
const QString kUnreadable = QStringLiteral("请求失败!");

// One profile row: the text shown on the left and the key of its value in the reply's "data"
// object.
struct Row {
    const char* label;
    const char* key;
};
// Row i gets tag kNameTag + i, so the nickname at index 2 gets 100 + 2 = 102, which is
// kNicknameTag.
const Row kRows[] = {{"真实姓名：", "name"}, {"工号：", "jobNumber"}, {"昵称：", "nickname"}};

// The failure handler of both requests: it shows the transport error's own description.
void showTransportError(const QXNetworkError& error) {
    WaitVC::showWaitViewWithMessage(error.localizedDescription);
}

// A member record, kept as the profile's reply cache; without one there is nothing to keep.
void keepProfile(const QVariant& reply, const QString& cachePath) {
    if (Reply::text(Reply::object(reply, QStringLiteral("data")), QStringLiteral("name")).isNull())
        return;
    // QSaveFile writes to a temporary file, so the old cache stays in place unless commit runs.
    QSaveFile cache(cachePath);
    // The whole reply is stored, not only its "data" object.
    const QByteArray json = QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact);
    // The commit runs only when the claim, the open and a full-length write all succeed; otherwise
    // the QSaveFile is discarded when it goes out of scope.
    if (Paths::claim(cachePath) && cache.open(QIODevice::WriteOnly) &&
        cache.write(json) == json.size())
        cache.commit();
}

// An accepted change, whether or not the screen is still there: the cached profile holds the old
// nickname, so it goes and the next opening asks the server; the personal centre hears of it and
// the stored nickname follows.
void keepNickname(const QString& nickname, const QString& cachePath,
                  const MyOwnInfoViewController::InfoUpdated& told) {
    // Removing the file makes the next profile request find no cached reply.
    QFile::remove(cachePath);
    // The callback may be empty when no caller set one.
    if (told)
        told(nickname);
    UserDefaults::standard().set(Keys::Nickname, nickname);
    UserDefaults::standard().synchronize();
}
} // namespace

MyOwnInfoViewController::MyOwnInfoViewController(QWidget* parent) : QXBaseViewController(parent) {}

void MyOwnInfoViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("编辑个人信息"));
    createBackButton();
    initView();
}

QVariantMap MyOwnInfoViewController::memberFields() const {
    // The field list ends at the first absent value.
    QVariantMap fields;
    // Without a stored id the map is empty, and updateBtnClick then adds no nickname either.
    const QString id = UserDefaults::standard().string(Keys::Id);
    if (!id.isNull())
        fields.insert(QStringLiteral("id"), id);
    return fields;
}

// initView and updateBtnClick both use this path, so keepProfile and keepNickname work on the same
// file while the stored id stays the same.
QString MyOwnInfoViewController::profileCachePath() const {
    return StringCommon::pathWithfileName(
        QXNetworkItem::cacheKey(ServerAddress::actionUrl(kProfileAction), memberFields()));
}

void MyOwnInfoViewController::initView() {
    changeBgImageColor();
    const QString url = ServerAddress::actionUrl(kProfileAction);
    const QVariantMap fields = memberFields();
    const QString cachePath = profileCachePath();
    // The reply may arrive after the screen is gone; the guarded pointer is null then and the
    // reply is ignored.
    QPointer<MyOwnInfoViewController> self(this);
    // The cache is written here, for a successful reply only.
    auto item = std::make_shared<QXNetworkItem>(
        url, fields,
        QXNetworkItem::Options{
            .delegate = this,
            .hashValue = 1,
            .showHUD = true,
            .writeCache = false,
            .readCache = !m_isPersonalInfoUpdated,
            .stored = [cachePath](const QVariant& reply) { keepProfile(reply, cachePath); }},
        [self](const QVariant& reply) {
            if (self)
                self->profileReplied(reply);
        },
        showTransportError);
    // The item is registered and only then started.
    QXNetworkItem::setLastRequest(item);
    item->start();
}

// Receives the profile reply only while the screen still exists.
void MyOwnInfoViewController::profileReplied(const QVariant& reply) {
    qCDebug(lcDiag) << "personal info returnData :" << Log::masked(reply);
    // ReplyToast decides whether the reply was accepted and shows its own message when it was not;
    // an unreadable reply shows kUnreadable.
    if (!ReplyToast::accepted(
            reply, {.unreadable = kUnreadable, .refused = ReplyToast::Refusal::MessageEvenEmpty}))
        return;
    // Without a member record there is nothing to show, keep or change: empty fields would send
    // an empty nickname.
    const QVariantMap data = Reply::object(reply, QStringLiteral("data"));
    if (Reply::text(data, QStringLiteral("name")).isNull()) {
        WaitVC::showWaitViewWithMessage(kUnreadable);
        return;
    }
    buildRows(data);
}

// Builds the three rows and the update button from the reply's data object.
void MyOwnInfoViewController::buildRows(const QVariantMap& data) {
    // A later call builds nothing, so the rows and the button exist once.
    if (m_rowsBuilt)
        return;
    m_rowsBuilt = true;
    const QSizeF screen = Device::screenSize();
    const bool ios7 = isIOS7OrLater();
    // Rows start 20 points lower on iOS 7 or later; there the rows sit at y 79, 129 and 179.
    const double y0 = ios7 ? 79 : 59;
    for (int i = 0; i < 3; ++i) {
        const double y = y0 + 50 * i;
        QLabel* label = UIFactory::createLabelWithFrame(
            QRectF(20, y, 140, 20), QString::fromUtf8(kRows[i].label),
            isNight() ? Qt::white : Qt::black, Fonts::system(18), 0);
        label->setParent(bgImage());
        label->show();

        auto* line = new QWidget(bgImage());
        // The separator lies 34 points below the row's top, across the screen width less 5.
        line->setGeometry(QRectF(0, y + 34, screen.width() - 5, 1).toRect());
        setBackground(line, QColor(Qt::lightGray));
        line->show();

        QLineEdit* text = UIFactory::createTextFieldWithFrame(
            QRectF(160, y, 140, 20), UIFactory::BorderStyle::None, QString(), false);
        text->setParent(bgImage());
        text->setObjectName(QStringLiteral("profileField%1").arg(i));
        Tags::setTag(text, kNameTag + i);
        text->setFont(Fonts::system(18));
        // The row's value is read from data by the row's key; a missing key leaves the field
        // empty.
        text->setText(Reply::text(data, QString::fromUtf8(kRows[i].key)));
        text->setCursorPosition(0);
        // Only the nickname row (index 2) can be edited; the other two take no focus.
        const bool editable = i == 2;
        text->setReadOnly(!editable);
        text->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
        QPalette p = text->palette();
        // Dark grey is the night background's own grey: the read-only values turn white at
        // night, as their labels do.
        const QColor readOnly = isNight() ? QColor(Qt::white) : QColor(Qt::darkGray);
        p.setColor(QPalette::Text, editable ? QColor(Qt::black) : readOnly);
        p.setColor(QPalette::Base, Qt::transparent);
        text->setPalette(p);
        // Return only ends editing; sending waits for the update button.
        if (editable)
            connect(text, &QLineEdit::returnPressed, text, [text] { text->clearFocus(); });
        text->show();
    }
    // Without iOS 7 the bottom is 20 points higher; the 40-point button sits 100 points above it.
    const double bottom = ios7 ? screen.height() : screen.height() - 20;
    createRoundedButton(QRectF(20, bottom - 100, screen.width() - 40, 40), QStringLiteral("更新"),
                        QStringLiteral("updateButton"), [this] { updateBtnClick(); });
}

// Returns null before the rows are built or when the tagged view is not a line edit.
QLineEdit* MyOwnInfoViewController::field(int tag) const {
    return qobject_cast<QLineEdit*>(Tags::viewWithTag(bgImage(), tag));
}

// Sends the nickname field's text as the member's new nickname.
void MyOwnInfoViewController::updateBtnClick() {
    QLineEdit* nicknameField = field(kNicknameTag);
    // A second tap while the change is on its way sends nothing more.
    if (!nicknameField || (m_changeItem && m_changeItem->isRunning()))
        return;
    const QString nickname = nicknameField->text();
    QVariantMap fields = memberFields();
    // Without a member id nothing is added, and the request goes out with empty fields.
    if (fields.contains(QStringLiteral("id")))
        fields.insert(QStringLiteral("nickname"), nickname);
    qCDebug(lcDiag) << "param :$" << Log::masked(fields);
    QPointer<MyOwnInfoViewController> self(this);
    // The stored hook holds its own copies of the nickname, the cache path and the callback, so an
    // accepted change is kept even after the screen is gone.
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(kChangeAction), fields,
        QXNetworkItem::Options{
            .delegate = this,
            .hashValue = 1,
            .showHUD = true,
            .stored = [nickname, cachePath = profileCachePath(), told = m_infoUpdated](
                          const QVariant&) { keepNickname(nickname, cachePath, told); }},
        [self](const QVariant& reply) {
            if (self)
                self->changeReplied(reply);
        },
        showTransportError);
    QXNetworkItem::setLastRequest(item);
    // Kept so that a second tap can see the change is still running.
    m_changeItem = item;
    item->start();
}

// Shows the server's message for the change, also when it was accepted.
void MyOwnInfoViewController::changeReplied(const QVariant& reply) {
    ReplyToast::show(reply, {.unreadable = kUnreadable, .acceptedMessage = true});
}

// Ends nickname editing and hides the keyboard; a touch on the screen does the same.
void MyOwnInfoViewController::tfDown() {
    if (QLineEdit* f = field(kNicknameTag))
        f->clearFocus();
}

void MyOwnInfoViewController::touchesBegan(QPoint) {
    tfDown();
}

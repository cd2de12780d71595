/*
 * Lets the user pick a new avatar from the album or the camera, preview it in a round view over a
 * matching backdrop, and upload it. Cancel restores the picture the screen opened with. Finish
 * posts the preview as form data; on an accepted reply, keepUploaded writes a copy into the
 * documents' badge folder and hands the picture to the delegate, even after the screen has closed.
 * The toast and the pop back only happen while the screen still exists. The delegate is stored
 * both as a raw pointer and as a QObject, so the reply can reach it later through
 * DelegateRef::get.
 */
#include "account/profile/HeadImageSettingViewController.h"

#include "core/net/PathMethod.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/UIFactory.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Dispatch.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImagePicker.h"
#include "platform/views/Tags.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QPainterPath>
#include <QSaveFile>

namespace {
const QString kBadgeFolder = QStringLiteral("badge");
constexpr int kCameraAlertMs = 1000;

QPixmap pixmapOf(const QImage& image) {
    return QPixmap::fromImage(image);
}
} // namespace

HeadImageSettingViewController::HeadImageSettingViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

void HeadImageSettingViewController::setDelegate(HeadImageDelegate* delegate) {
    m_delegate.raw = delegate;
    // A delegate that is also a QObject is kept as one as well, and isObject records which case
    // holds; a null delegate leaves both pointers null.
    m_delegate.object = dynamic_cast<QObject*>(delegate);
    m_delegate.isObject = m_delegate.object != nullptr;
}

HeadImageDelegate* HeadImageSettingViewController::delegate() const {
    return m_delegate.get();
}

void HeadImageSettingViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("设置头像"));
    createBackButton();
    initView();
}

void HeadImageSettingViewController::initView() {
    const double w = Device::screenSize().width();
    // These are the personal centre's header sizes: 230 on the 640×1136 display mode and 190
    // otherwise, giving an avatar 100 or 60 across.
    const double h = Device::displayModeSize() == QSize(640, 1136) ? 230 : 190;
    const double d = h - 130;
    // The preview starts as the picture handed in, so finishing without picking uploads that
    // picture unchanged.
    m_preview = m_headImage;

    m_bgIv = new ImageView(bgImage());
    m_bgIv->setObjectName(QStringLiteral("bgIv"));
    m_bgIv->setGeometry(QRectF(0, 44, w, h).toRect());
    setBackground(m_bgIv, QColor(Qt::lightGray));
    m_bgIv->show();

    m_headImageView = new ImageView(m_bgIv);
    m_headImageView->setObjectName(QStringLiteral("headImageView"));
    m_headImageView->setGeometry(QRectF((w - d) / 2, 64, d, d).toRect());
    m_headImageView->setMask(QRegion(m_headImageView->rect(), QRegion::Ellipse));
    m_headImageView->show();
    showPreview(m_headImage);

    static const char* const icons[] = {"相册", "形状-2"};
    static const char* const texts[] = {"从本地选择", "拍照"};
    static const char* const titles[] = {"取消", "完成"};
    static const char* const backgrounds[] = {"圆角矩形-7", "圆角矩形-1"};
    // Builds two groups of controls: the source buttons, stacked 40 apart under the header and
    // tagged kAlbumTag and kAlbumTag+1; and the cancel and finish buttons side by side, tagged
    // kCancelTag and kCancelTag+1. The click handlers tell the buttons apart by tag.
    for (int i = 0; i < 2; ++i) {
        Button* source = UIFactory::createButtonWithFrame(QRectF(100, h + 100 + 40 * i, 120, 40),
                                                          QString(), QString(), this, nullptr);
        source->setParent(bgImage());
        Tags::setTag(source, kAlbumTag + i);
        source->setObjectName(i == 0 ? QStringLiteral("albumButton")
                                     : QStringLiteral("cameraButton"));
        connect(source, &QAbstractButton::clicked, this,
                [this, source] { takePhotoBtnClick(source); });
        ImageView* icon =
            UIFactory::createImageViewWithFrame(QRectF(5, 10, 20, 20), QString::fromUtf8(icons[i]));
        icon->setParent(source);
        // The icon and the label pass clicks through to the button beneath them.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->show();
        QLabel* label = UIFactory::createLabelWithFrame(
            QRectF(30, 10, 90, 20), QString::fromUtf8(texts[i]), titleRed(), Fonts::system(17), 0);
        label->setParent(source);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->show();
        source->show();

        Button* action = UIFactory::createButtonWithFrame(
            QRectF(20 + 150 * i, h + 204, 130, 40), QString::fromUtf8(titles[i]),
            QString::fromUtf8(backgrounds[i]), this, nullptr);
        action->setParent(bgImage());
        Tags::setTag(action, kCancelTag + i);
        action->setObjectName(i == 0 ? QStringLiteral("cancelButton")
                                     : QStringLiteral("finishButton"));
        action->setTitleColor(i == 0 ? QColor(Qt::red) : QColor(Qt::white));
        QPainterPath corners;
        corners.addRoundedRect(QRectF(0, 0, 130, 40), 5, 5);
        // The mask rounds the button's corners with a 5-point radius.
        action->setMask(QRegion(corners.toFillPolygon().toPolygon()));
        connect(action, &QAbstractButton::clicked, this,
                [this, action] { cancelOrFinish(action); });
        action->show();
    }
}

void HeadImageSettingViewController::showPreview(const QImage& image) {
    m_preview = image;
    if (m_headImageView)
        m_headImageView->setPixmap(pixmapOf(image));
    if (m_bgIv)
        m_bgIv->setPixmap(pixmapOf(image));
}

void HeadImageSettingViewController::takePhotoBtnClick(QAbstractButton* sender) {
    // Any tag other than kAlbumTag means the camera.
    const ImagePicker::SourceType source = Tags::tag(sender) == kAlbumTag
                                               ? ImagePicker::SourceType::PhotoLibrary
                                               : ImagePicker::SourceType::Camera;
    if (!ImagePicker::isSourceTypeAvailable(source)) {
        // The alert only flashes.
        QPointer<AlertView> alert =
            AlertView::showAlert(QString(), QStringLiteral("相机不可用!"), {}, {}, window());
        // The alert is dismissed after one second; the QPointer skips the dismissal if the alert
        // was already closed.
        Dispatch::after(kCameraAlertMs, alert, [alert] {
            if (alert)
                alert->dismiss();
        });
        return;
    }
    // The picker's callback can arrive after the screen has closed; a cancelled or null pick
    // changes nothing.
    QPointer<HeadImageSettingViewController> self(this);
    ImagePicker::present(
        this, source, this,
        [self](const std::optional<QImage>& picked) {
            if (self && picked && !picked->isNull())
                self->imagePickerDidFinishPicking(*picked);
        },
        [](const QString& message) { WaitVC::showWaitViewWithMessage(message); });
}

void HeadImageSettingViewController::imagePickerDidFinishPicking(const QImage& originalImage) {
    showPreview(originalImage);
}

void HeadImageSettingViewController::cancelOrFinish(QAbstractButton* sender) {
    if (Tags::tag(sender) == kCancelTag) {
        // Cancel only restores the opening picture; it neither uploads nor leaves the screen.
        showPreview(m_headImage);
        return;
    }
    // A second tap while the picture is on its way would upload it twice.
    if (m_uploading)
        return;
    m_uploading = true;
    WaitVC::showWaitViewWithMessage(QStringLiteral("正在上传..."));
    QVariantMap fields;
    const QString id = UserDefaults::standard().string(Keys::Id);
    // Without a stored id, the form carries only the file.
    if (!id.isNull())
        fields.insert(QStringLiteral("id"), id);
    // The preview is encoded at the moment of the tap, and the same picture is captured for
    // keepUploaded, so picking again during the upload changes neither what is sent nor what is
    // kept.
    const FormDataFile file{QStringLiteral("file"), QStringLiteral("img.jpg"),
                            QStringLiteral("image/jpeg"), uploadBytes(m_preview)};
    QPointer<HeadImageSettingViewController> self(this);
    // The application, not the screen, hears the answer: an accepted upload keeps its copy and
    // tells the delegate even after the user has left; only what the screen shows needs it.
    FormDataRequest::post(
        QUrl(ServerAddress::actionUrl(QStringLiteral("mem/getSave_app.do"))), fields, {file},
        QCoreApplication::instance(),
        [self, picture = m_preview, delegate = m_delegate](const FormDataReply& reply) {
            if (reply.ok)
                keepUploaded(QXNetworkItem::parseReply(reply.data), picture, delegate);
            if (!self)
                return;
            // The guard clears after success and failure alike, so the finish button works again
            // either way.
            self->m_uploading = false;
            if (reply.ok)
                self->headPortraitSuccess(reply.data);
            else
                self->headPortraitFail(reply.error);
        });
}

void HeadImageSettingViewController::keepUploaded(const QVariant& reply, const QImage& picture,
                                                  const DelegateRef& delegate) {
    // Only an accepted reply stores anything; refused or unreadable replies leave the old copy and
    // the delegate untouched.
    if (Reply::outcome(reply) != Reply::Outcome::Accepted)
        return;
    // A reply without a usable path leaves the earlier copy where it is.
    const QString name = copyFileName(Reply::text(reply, QStringLiteral("data")));
    if (!name.isNull())
        writeCopy(picture, name);
    if (HeadImageDelegate* d = delegate.get())
        d->changeHeadImage(picture);
}

QByteArray HeadImageSettingViewController::uploadBytes(const QImage& image) {
    QByteArray bytes;
    {
        // The braces close the first buffer before the bytes are tested or written again.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // PNG is tried first, and JPEG at quality 50 only if PNG produced no bytes; a null image
        // gives an empty array.
        if (!image.isNull())
            image.save(&buffer, "PNG");
    }
    if (bytes.isEmpty() && !image.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 50);
    }
    return bytes;
}

QString HeadImageSettingViewController::copyFileName(const QString& path) {
    if (path.isEmpty())
        return {};
    // The copy's name is the last '-'-separated part of the returned path: "up/m-12-face.jpg"
    // gives "face.jpg" before safeFileName; a path without '-' is passed on whole.
    return PathMethod::safeFileName(path.section(QLatin1Char('-'), -1));
}

bool HeadImageSettingViewController::writeCopy(const QImage& picture, const QString& fileName) {
    // The badge folder is removed and created again, so only the latest copy remains; any failure
    // returns false with nothing written.
    const QString folder = Paths::documentsFile(kBadgeFolder);
    // A link in the folder's place is set aside, not emptied.
    if (!Paths::removeFolder(folder) || !Paths::claimFolder(folder))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves no partial picture.
    QSaveFile file(folder + QLatin1Char('/') + fileName);
    if (!Paths::claim(file.fileName()) || !file.open(QIODevice::WriteOnly))
        return false;
    const QString lower = fileName.toLower();
    // Names ending in jpg or jpeg, in any case, are saved as JPEG at full quality; any other name
    // is saved as PNG with default compression.
    const bool jpeg = lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("jpeg"));
    if (!picture.save(&file, jpeg ? "JPEG" : "PNG", jpeg ? 100 : -1))
        return false;
    return file.commit();
}

void HeadImageSettingViewController::headPortraitSuccess(const QByteArray& body) {
    const QVariant reply = QXNetworkItem::parseReply(body);
    qCDebug(lcDiag) << "-----------Success" << Log::masked(reply);
    // No envelope to read (an error page, not JSON) is a failed upload.
    const Reply::Outcome outcome = ReplyToast::show(reply, {.acceptedMessage = true});
    // An unreadable reply counts as a failed upload and gets the failure message; a refused reply
    // shows only ReplyToast's message, and the screen stays open.
    if (outcome == Reply::Outcome::Unreadable) {
        headPortraitFail(QString());
        return;
    }
    if (outcome != Reply::Outcome::Accepted)
        return;
    // The uploaded picture becomes the one a later cancel would restore, before the screen is
    // popped.
    m_headImage = m_preview;
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void HeadImageSettingViewController::headPortraitFail(const QString&) {
    WaitVC::showWaitViewWithMessage(QStringLiteral("头像上传失败"));
}

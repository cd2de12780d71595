#pragma once

#include "core/ui/HeadImageDelegate.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/services/FormDataRequest.h"

#include <QImage>
#include <QPointer>

class QAbstractButton;

// Replaces the member's avatar: a picture from the album (or the camera, where there is one)
// is previewed in a circle and uploaded; on success a copy goes to the documents folder's
// "badge" folder, the delegate hears of it and the screen closes.
class HeadImageSettingViewController : public QXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kAlbumTag = 100;
    static constexpr int kCameraTag = 101;
    static constexpr int kCancelTag = 200;
    static constexpr int kFinishTag = 201;

    explicit HeadImageSettingViewController(QWidget* parent = nullptr);

    QImage headImage() const { return m_headImage; }
    void setHeadImage(const QImage& image) { m_headImage = image; }
    // Not owned; a delegate that is also a QObject is forgotten once destroyed.
    void setDelegate(HeadImageDelegate* delegate);
    HeadImageDelegate* delegate() const;

    ImageView* bgIv() const { return m_bgIv; }
    ImageView* headImageView() const { return m_headImageView; }
    // The picture the preview shows (the one "完成" uploads).
    QImage previewImage() const { return m_preview; }

    void initView();
    void takePhotoBtnClick(QAbstractButton* sender);
    void cancelOrFinish(QAbstractButton* sender);
    void imagePickerDidFinishPicking(const QImage& originalImage);
    void headPortraitSuccess(const QByteArray& body);
    void headPortraitFail(const QString& error);

    // The upload's bytes: PNG, or JPEG at quality 0.5 when PNG gives nothing.
    static QByteArray uploadBytes(const QImage& image);
    // The avatar copy's file name for a reply's path: the text after its last "-", when it is
    // safe to write; null otherwise.
    static QString copyFileName(const QString& path);

protected:
    void viewDidLoad() override;

private:
    // The delegate, forgotten once destroyed when it is a QObject.
    struct DelegateRef {
        HeadImageDelegate* raw = nullptr;
        QPointer<QObject> object;
        bool isObject = false;
        HeadImageDelegate* get() const { return isObject && !object ? nullptr : raw; }
    };

    void showPreview(const QImage& image);
    // What an accepted upload leaves behind, whether or not the screen is still there: the
    // copy in "badge" and the delegate told.
    static void keepUploaded(const QVariant& reply, const QImage& picture,
                             const DelegateRef& delegate);
    static bool writeCopy(const QImage& picture, const QString& fileName);

    QImage m_headImage;
    QImage m_preview;
    DelegateRef m_delegate;
    QPointer<ImageView> m_bgIv;
    QPointer<ImageView> m_headImageView;
    bool m_uploading = false;
};

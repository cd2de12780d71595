/*
 * Runs a full-screen picture picker. viewDidLoad builds a title bar, a path line, a list and a
 * name field, then shows the first folder through openFolder. The list reads a QFileSystemModel
 * through AlbumModel, which supplies folder icons and cached thumbnails. Row taps and the typed
 * name both go through open(). It either goes into a folder via openFolder or reads the picture
 * and hands it to finish(). finish() and the destructor share m_answered so the picked callback
 * runs once: with an image, or with nothing on cancel or destruction.
 */
#include "platform/views/AlbumViewController.h"

#include "platform/screens/Device.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Label.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardPaths>

namespace {
constexpr int kStatusBarHeight = 20; // the phone's status bar stays above the album
// These heights stack the screen from the top: status 20 + bar 44 + path 24 puts the list's top at
// 88, and the name field bar takes the bottom 52; the row height goes into the list's style sheet.
constexpr int kBarHeight = 44;
constexpr int kIconSize = 32;
constexpr int kPathHeight = 24;
constexpr int kFieldBarHeight = 52;
constexpr int kRowHeight = 44;

// Builds one wildcard per format the image reader can decode, e.g. "png" becomes "*.png", so the
// file model lists only files whose extension some reader plugin reports.
QStringList imagePatterns() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return patterns;
}

// The album's rows with their pictures: a folder drawn as one, a picture as its thumbnail.
// Pictures are read here, on the main thread, as the rows come into view.
class AlbumModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the decoration role is changed; text and other roles come straight from the file model.
    // A file's thumbnail is read on first request and scaled to fit 32×32 keeping its aspect, so a
    // 400×300 picture reads as 32×24. It is kept in m_thumbnails by path, so later paints of the
    // row do not read the file again.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DecorationRole)
            return QIdentityProxyModel::data(index, role);
        // The cast relies on viewDidLoad having set a QFileSystemModel as this proxy's source.
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex source = mapToSource(index);
        if (files->isDir(source))
            return folderIcon();
        const QString path = files->filePath(source);
        if (auto it = m_thumbnails.constFind(path); it != m_thumbnails.constEnd())
            return *it;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // When the reader cannot tell the size before decoding, no scaled size is set and the
        // picture is read at full size; a file that fails to read still caches a null pixmap, so
        // it is not read again.
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio));
        const QPixmap thumbnail = QPixmap::fromImage(reader.read());
        m_thumbnails.insert(path, thumbnail);
        return thumbnail;
    }

private:
    static QPixmap folderIcon() {
        // Drawn once on first use and shared by every folder row: a small tab over a larger
        // rounded body.
        static const QPixmap icon = [] {
            QPixmap pixmap(kIconSize, kIconSize);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(90, 160, 230));
            painter.drawRoundedRect(QRectF(2, 6, 14, 6), 2, 2);
            painter.drawRoundedRect(QRectF(2, 9, 28, 19), 3, 3);
            return pixmap;
        }();
        return icon;
    }

    // Mutable because data() is const; entries are never removed, so a file changed on disk keeps
    // its first thumbnail while this model lives.
    mutable QHash<QString, QPixmap> m_thumbnails;
};

// A palette's window colour is painted only when auto-fill is on, which plain child widgets leave
// off.
void paint(QWidget* view, const QColor& colour) {
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, colour);
    view->setPalette(p);
}

// Bar buttons never take keyboard focus from a click.
Button* barButton(QWidget* parent, const QRect& frame, const QString& title, const char* name) {
    auto* button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(frame);
    button->setText(title);
    button->setFont(Fonts::system(16));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

AlbumViewController::AlbumViewController(const QString& folder, Picked picked, Tell teller)
    : m_folder(folder), m_picked(std::move(picked)), m_tell(std::move(teller)) {
    setObjectName(QStringLiteral("imagePicker"));
}

// A controller torn down without a pick or a cancel still answers, with nothing, so the caller's
// callback is not left waiting.
AlbumViewController::~AlbumViewController() {
    if (!m_answered && m_picked)
        m_picked(std::nullopt);
}

// Falls back to home when the platform gives no pictures location or the one it gives is not an
// existing folder.
QString AlbumViewController::startFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

void AlbumViewController::viewDidLoad() {
    const QSizeF screen = Device::screenSize();
    const int W = qRound(screen.width());
    const int H = qRound(screen.height());
    paint(this, Qt::white);

    auto* bar = new QWidget(this);
    bar->setGeometry(0, kStatusBarHeight, W, kBarHeight);
    paint(bar, QColor(247, 247, 247));
    auto* title = new Label(QStringLiteral("相册"), bar);
    title->setObjectName(QStringLiteral("albumTitle"));
    // The title leaves 70 points on each side for the 64-wide buttons placed at x 4 and at W - 68.
    title->setGeometry(70, 0, W - 140, kBarHeight);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Fonts::boldSystem(17));
    QPalette ink = title->palette();
    ink.setColor(QPalette::WindowText, Qt::black);
    title->setPalette(ink);
    Button* cancelButton =
        barButton(bar, QRect(4, 0, 64, kBarHeight), QStringLiteral("取消"), "albumCancel");
    connect(cancelButton, &QAbstractButton::clicked, this, [this] { cancel(); });
    m_up = barButton(bar, QRect(W - 68, 0, 64, kBarHeight), QStringLiteral("上一级"), "albumUp");
    // Opens the parent of the shown folder: from /a/b the up button opens /a.
    connect(m_up, &QAbstractButton::clicked, this,
            [this] { openFolder(QFileInfo(m_folder).dir().absolutePath()); });

    m_path = new Label(this);
    m_path->setObjectName(QStringLiteral("albumPath"));
    m_path->setGeometry(8, kStatusBarHeight + kBarHeight, W - 16, kPathHeight);
    m_path->setFont(Fonts::system(12));
    QPalette grey = m_path->palette();
    grey.setColor(QPalette::WindowText, QColor(90, 90, 90));
    m_path->setPalette(grey);

    m_model = new QFileSystemModel(this);
    // AllDirs keeps every folder listed whatever its name, so the name filters below narrow only
    // the files; NoDotAndDotDot hides the . and .. entries.
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_model->setNameFilters(imagePatterns());
    // Files that fail the name filters are hidden rather than shown greyed out.
    m_model->setNameFilterDisables(false);
    m_rows = new AlbumModel(this);
    m_rows->setSourceModel(m_model);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("albumList"));
    const int top = kStatusBarHeight + kBarHeight + kPathHeight;
    // The list fills from the path line down to the name field: on a 667-high screen it starts at
    // 88 and is 667 - 88 - 52 = 527 tall.
    m_list->setGeometry(0, top, W, H - top - kFieldBarHeight);
    m_list->setModel(m_rows);
    // With no selection, a click goes straight to itemTapped instead of marking a row.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFont(Fonts::system(16));
    m_list->setIconSize(QSize(kIconSize, kIconSize));
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setStyleSheet(QStringLiteral("QListView { background: white; color: black; }"
                                         "QListView::item { height: %1px; padding-left: 8px; "
                                         "border-bottom: 1px solid #e0e0e0; }")
                              .arg(kRowHeight));
    connect(m_list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { itemTapped(index); });

    auto* fieldBar = new QWidget(this);
    fieldBar->setGeometry(0, H - kFieldBarHeight, W, kFieldBarHeight);
    paint(fieldBar, QColor(247, 247, 247));
    m_name = new QLineEdit(fieldBar);
    m_name->setObjectName(QStringLiteral("albumName"));
    m_name->setGeometry(8, 8, W - 88, kFieldBarHeight - 16);
    m_name->setPlaceholderText(QStringLiteral("文件名"));
    m_name->setFont(Fonts::system(15));
    m_name->setContextMenuPolicy(Qt::NoContextMenu);
    m_name->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; color: black; border: 1px solid #c8c8c8; }"));
    connect(m_name, &QLineEdit::returnPressed, this, [this] { open(m_name->text()); });
    Button* openButton = barButton(fieldBar, QRect(W - 76, 8, 68, kFieldBarHeight - 16),
                                   QStringLiteral("打开"), "albumOpen");
    connect(openButton, &QAbstractButton::clicked, this, [this] { open(m_name->text()); });

    // m_folder is emptied before the first openFolder so that, if that folder cannot be read, no
    // folder stays recorded while the list has no root.
    const QString first = m_folder;
    m_folder.clear();
    openFolder(first);
}

// Callable before viewDidLoad: the QPointer checks skip widgets not built yet, and then only
// m_folder is set.
void AlbumViewController::openFolder(const QString& path) {
    const QFileInfo info(path);
    // Both the entry's own permission and the directory listing must be readable; on failure
    // m_folder, the list and the path line keep the folder shown before.
    if (!info.isDir() || !info.isReadable() || !QDir(path).isReadable()) {
        tell(QStringLiteral("无法打开文件夹"));
        return;
    }
    m_folder = info.absoluteFilePath();
    if (m_model && m_rows && m_list)
        m_list->setRootIndex(m_rows->mapFromSource(m_model->setRootPath(m_folder)));
    if (m_path)
        m_path->setText(
            m_path->fontMetrics().elidedText(m_folder, Qt::ElideMiddle, m_path->width()));
    if (m_up)
        m_up->setEnabled(!QDir(m_folder).isRoot());
}

// Every way of picking comes through here: the name field, the open button, and row taps, which
// pass the row's absolute path.
void AlbumViewController::open(const QString& name) {
    const QString typed = name.trimmed();
    if (typed.isEmpty()) {
        tell(QStringLiteral("请选择一张图片"));
        return;
    }
    // A relative name is looked up in the shown folder; an absolute one is used as it stands.
    const QFileInfo info(QDir(m_folder), typed);
    if (!info.exists()) {
        tell(QStringLiteral("找不到“%1”").arg(typed));
        return;
    }
    if (info.isDir()) {
        openFolder(info.absoluteFilePath());
        // The field is cleared only when the folder really opened, so a name for an unreadable
        // folder stays in place for editing.
        if (m_name && m_folder == info.absoluteFilePath())
            m_name->clear();
        return;
    }
    // The picture is read whole with its orientation metadata applied; a file that exists but does
    // not decode is told, and the album stays open.
    QImageReader reader(info.absoluteFilePath());
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        tell(QStringLiteral("“%1”不是可以打开的图片").arg(info.fileName()));
        return;
    }
    finish(image);
}

void AlbumViewController::tell(const QString& message) const {
    if (m_tell)
        m_tell(message);
}

void AlbumViewController::cancel() {
    finish(std::nullopt);
}

void AlbumViewController::itemTapped(const QModelIndex& index) {
    // Invalid indexes, and clicks arriving before the models exist, are dropped.
    if (!m_model || !m_rows || !index.isValid())
        return;
    open(m_model->filePath(m_rows->mapToSource(index)));
}

// m_answered is set before the callback runs, so a cancel or a destruction set off from inside it
// does not answer a second time; the controller then dismisses itself with animation.
void AlbumViewController::finish(const std::optional<QImage>& image) {
    if (m_answered)
        return;
    m_answered = true;
    if (m_picked)
        m_picked(image);
    dismissViewController(true);
}

void AlbumViewController::keyPressEvent(QKeyEvent* event) {
    // Escape, and the Back key where the platform sends it, cancel like the cancel button; other
    // keys go to the base class.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        cancel();
        return;
    }
    ViewController::keyPressEvent(event);
}

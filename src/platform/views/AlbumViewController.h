#pragma once

#include "platform/screens/ViewController.h"

#include <QImage>
#include <QPointer>
#include <functional>
#include <optional>

class Button;
class QAbstractProxyModel;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;

// The photo album as the phone shows it: a screen over the whole window listing the pictures and
// folders of one folder. A folder opens on a tap, a picture is picked on a tap; a name typed into
// the field opens with Return or "打开". What cannot be opened is told (a toast), and the album
// stays until a picture is picked or "取消" is tapped; then it dismisses itself.
class AlbumViewController : public ViewController {
    Q_OBJECT
public:
    using Picked = std::function<void(const std::optional<QImage>& image)>;
    using Tell = std::function<void(const QString& message)>;

    // picked runs once: with the picture, or with nothing when cancelled or taken down.
    AlbumViewController(const QString& folder, Picked picked, Tell teller);
    ~AlbumViewController() override;

    // The folder shown first: the user's pictures folder, or home when there is none.
    static QString startFolder();

    QString folder() const { return m_folder; }
    // Shows a folder; one that cannot be read is told and the shown one stays.
    void openFolder(const QString& path);
    // What a name (relative to the folder shown, or absolute) names: a folder is shown, a
    // picture is picked, anything else is told.
    void open(const QString& name);
    void cancel();

protected:
    void viewDidLoad() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void itemTapped(const QModelIndex& index);
    void finish(const std::optional<QImage>& image);
    void tell(const QString& message) const;

    QString m_folder;
    Picked m_picked;
    Tell m_tell;
    bool m_answered = false;
    QPointer<QLabel> m_path;
    QPointer<QListView> m_list;
    QPointer<QFileSystemModel> m_model;
    QPointer<QAbstractProxyModel> m_rows;
    QPointer<QLineEdit> m_name;
    QPointer<Button> m_up;
};

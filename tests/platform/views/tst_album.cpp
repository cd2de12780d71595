/*
 * Drives the photo album that ImagePicker::present shows over a window: which folder it opens,
 * that it covers the window opaquely with Chinese text, how it reports names it cannot open, and
 * how taps open folders and pick pictures. init gives each test its own temporary home through
 * HOME and XDG_CONFIG_HOME, a window whose root screen is painted red, and a fresh context for the
 * answers; cleanup destroys these in turn, the context first. present() waits until the album has
 * finished sliding into place, and each answer the album gives, a picture or none, lands in
 * answers.
 */
#include "platform/screens/ViewController.h" // Window.h needs it complete
#include "platform/screens/Window.h"
#include "platform/views/AlbumViewController.h"
#include "platform/views/HudView.h"
#include "platform/views/ImagePicker.h"
#include "support/Tap.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

namespace {
// A screen painted red all over: red showing through the album is the screen beneath.
class Beneath : public ViewController {
protected:
    void viewDidLoad() override {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::red);
        setPalette(p);
    }
};

// Loose thresholds, so red that is slightly blended still counts.
bool isRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
} // namespace

class TestAlbum : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Temporary home directory; Pictures is made inside it when a test wants one.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<Window> window;
    QPointer<Beneath> beneath;
    // One element per answer from the picker; an empty optional is what cancelling gives.
    QList<std::optional<QImage>> answers;
    // The answers' context: an album taken down with its window answers too, never into the
    // next test.
    std::unique_ptr<QObject> context;

    AlbumViewController* album() const { return window->findChild<AlbumViewController*>(); }
    // The album, shown in place over the window once its slide is over.
    AlbumViewController* present() {
        // beneath is the presenting screen; the album is then looked up as a child of the window.
        ImagePicker::present(beneath, ImagePicker::SourceType::PhotoLibrary, context.get(),
                             [this](const std::optional<QImage>& image) { answers << image; });
        AlbumViewController* shown = nullptr;
        // Polls for up to ten seconds until the album exists, is visible, sits at the window's
        // origin and has its list; on timeout the caller gets nullptr and its QVERIFY fails.
        const bool settled = QTest::qWaitFor(
            [&] {
                shown = album();
                return shown && shown->isVisible() && shown->pos() == QPoint() &&
                       shown->findChild<QListView*>();
            },
            10000);
        return settled ? shown : nullptr;
    }
    // The texts of the window's boxes.
    QStringList toasts() const {
        QStringList out;
        // Only the window's direct HudView children are read.
        for (HudView* hud : window->findChildren<HudView*>(Qt::FindDirectChildrenOnly))
            out << hud->detailsLabelText();
        return out;
    }
    QString picturesDir() const { return home->filePath("Pictures"); }
    void typeAndReturn(AlbumViewController* shown, const QString& text) {
        auto* field = shown->findChild<QLineEdit*>("albumName");
        // Focus is reached by tapping, as a user would, and awaited before typing.
        tapOn(field);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        // The album's starting folder and any saved settings then lie inside the temporary
        // directory.
        qputenv("HOME", home->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home->filePath(".config").toUtf8());
        answers.clear();
        context = std::make_unique<QObject>();
        window = std::make_unique<Window>();
        // The window takes beneath as its root, so the QPointer only tracks it and goes null when
        // the window is destroyed.
        beneath = new Beneath;
        window->setRootViewController(beneath);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        context.reset();
        window.reset();
        home.reset();
        env.reset();
    }

    // The album opens the pictures folder, or home when there is none.
    void opensPicturesOrHome_data() {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("pictures folder") << true;
        QTest::newRow("no pictures folder") << false;
    }
    void opensPicturesOrHome() {
        QFETCH(bool, pictures);
        if (pictures)
            QVERIFY(QDir().mkpath(picturesDir()));
        AlbumViewController* shown = present();
        QVERIFY(shown);
        const QString expected = pictures ? picturesDir() : home->path();
        // Canonical paths keep symlinks in the temporary path from breaking the comparison.
        QCOMPARE(QDir(shown->folder()).canonicalPath(), QDir(expected).canonicalPath());
    }

    // Over the whole window, opaque, and in Chinese.
    void coversTheWindowInChinese() {
        AlbumViewController* shown = present();
        QVERIFY(shown);
        // Exactly the window's rectangle.
        QCOMPARE(shown->geometry(), window->rect());
        const QImage grab = window->grab().toImage();
        // Any red pixel in the grab is the screen beneath showing through.
        int red = 0;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                red += isRed(grab.pixel(x, y));
        QCOMPARE(red, 0);
        QStringList texts;
        for (QAbstractButton* b : shown->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                texts << b->text();
        for (QLabel* l : shown->findChildren<QLabel*>())
            if (l->isVisible() && l->objectName() != "albumPath" && !l->text().isEmpty())
                texts << l->text();
        texts << shown->findChild<QLineEdit*>("albumName")->placeholderText();
        // Five visible texts are expected: buttons and labels with text, leaving out albumPath,
        // plus the name field's placeholder.
        QCOMPARE(texts.size(), 5);
        // Any Latin letter counts as text left untranslated.
        static const QRegularExpression latin("[A-Za-z]");
        for (const QString& text : texts)
            QVERIFY2(!text.contains(latin), qPrintable(text));
    }

    // A name that cannot be opened is told inside the window; no second window, and the
    // album still answers: another name, then "取消".
    void unopenableNamesAreToldInside_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toast");
        QTest::newRow("missing") << "nothere.png"
                                 << "找不到“nothere.png”";
        QTest::newRow("not a picture") << "broken.png"
                                       << "“broken.png”不是可以打开的图片";
    }
    void unopenableNamesAreToldInside() {
        QFETCH(QString, name);
        QFETCH(QString, toast);
        // broken.png exists but holds plain text, so it is found yet does not load as a picture;
        // nothere.png does not exist at all.
        QVERIFY(QDir().mkpath(picturesDir()));
        QFile broken(picturesDir() + "/broken.png");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        AlbumViewController* shown = present();
        QVERIFY(shown);
        typeAndReturn(shown, name);
        QTRY_VERIFY2(toasts().contains(toast), qPrintable(toasts().join('|')));
        // Only the main window may be visible at top level, with no modal widget and no dialog
        // inside it.
        QWidgetList visible;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                visible << w;
        QCOMPARE(visible, QWidgetList{window.get()});
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(window->findChildren<QDialog*>().isEmpty());
        // A failed name does not end the album, so nothing has been answered yet.
        QVERIFY(answers.isEmpty());
        // Cancel answers once with an empty optional, the album goes, and beneath is the visible
        // screen again.
        tapOn(shown->findChild<QAbstractButton*>("albumCancel"));
        QTRY_VERIFY(!album());
        QCOMPARE(answers.size(), 1);
        QVERIFY(!answers.first());
        QTRY_COMPARE(window->visibleViewController(), beneath.data());
    }

    // A tap on a folder opens it; a tap on a picture picks it and the album goes.
    void tapsOpenFoldersAndPickPictures() {
        // A 2026 folder holding an 8x6 green PNG.
        QVERIFY(QDir().mkpath(picturesDir() + "/2026"));
        QImage green(8, 6, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(picturesDir() + "/2026/car.png"));
        AlbumViewController* shown = present();
        QVERIFY(shown);
        auto* list = shown->findChild<QListView*>();
        QAbstractItemModel* model = list->model();
        // Finds a row by its display text under the list's current root, or an invalid index while
        // the model is still filling, which the QTRY checks below wait out.
        const auto rowNamed = [&](const QString& name) {
            const QModelIndex root = list->rootIndex();
            for (int r = 0; r < model->rowCount(root); ++r)
                if (model->index(r, 0, root).data().toString() == name)
                    return model->index(r, 0, root);
            return QModelIndex();
        };
        // The row is scrolled into view and its centre mapped from the viewport to window
        // coordinates, so the tap goes through the window like a touch.
        const auto tapRow = [&](const QModelIndex& index) {
            list->scrollTo(index);
            const QRect rect = list->visualRect(index);
            tapAt(window.get(), list->viewport()->mapTo(window.get(), rect.center()));
        };
        QTRY_VERIFY(rowNamed("2026").isValid());
        tapRow(rowNamed("2026"));
        // Opening a folder makes it the album's folder, as an absolute path.
        QTRY_COMPARE(shown->folder(), QFileInfo(picturesDir() + "/2026").absoluteFilePath());
        QTRY_VERIFY(rowNamed("car.png").isValid());
        tapRow(rowNamed("car.png"));
        // Picking answers once with the file's image, checked by its first pixel, and the album
        // then goes.
        QTRY_COMPARE(answers.size(), 1);
        QVERIFY(answers.first());
        QCOMPARE(answers.first()->pixelColor(0, 0), QColor(Qt::green));
        QTRY_VERIFY(!album());
    }
};

QTEST_MAIN(TestAlbum)
#include "tst_album.moc"

/*
 * Tests a scratch card view by pressing, moving and releasing the mouse on its image layer. Each
 * case builds a 218x32 card at (88,20) inside a 320x100 host and places a red 200x32 picture under
 * it. The card's completion appends what it is passed to `heard`. Cases then compare `heard`, the
 * open state, the layer mask, the stroke path and grabbed pixels. `init` runs before each case,
 * and `cleanup` deletes the host, which takes the card with it as its child.
 */
#include "activity/draw/VTScratchCardView.h"
#include "platform/views/StrokeMaskView.h"
#include "support/Gestures.h"

#include <QtTest>

using Stroke = QList<QPoint>;

class TestScratchCard : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> host;
    // The card is a child of `host`, so `host.reset()` in cleanup deletes it and this pointer then
    // dangles until the next `init`.
    VTScratchCardView* card = nullptr;
    // Every value the completion received in this case, in order. It is cleared in `init` so that
    // no case sees another's calls.
    QVariantList heard;

    // One finger: down at the first point, through the others, up at the last.
    void stroke(const Stroke& points) {
        // Events go to the image layer, not to the card, so stroke points are in the layer's
        // coordinates.
        QWidget* layer = card->imageLayer();
        // A one-point stroke is a tap: `mid(1)` is empty, so there is no move and press and
        // release share the point. An empty stroke must not be passed.
        QTest::mousePress(layer, Qt::LeftButton, {}, points.first());
        for (const QPoint& p : points.mid(1))
            QTest::mouseMove(layer, p);
        QTest::mouseRelease(layer, Qt::LeftButton, {}, points.last());
    }

    // The point is in the card's own coordinates, read from a fresh rendering of the card.
    QColor pixel(QPoint at) { return card->grab().toImage().pixelColor(at); }

private slots:
    void init() {
        host = std::make_unique<QWidget>();
        host->resize(320, 100);
        card = new VTScratchCardView(QRect(88, 20, 218, 32), host.get());
        card->userInfo = QStringLiteral("done");
        heard.clear();
        card->completion = [this](const QVariant& v) { heard << v; };
        QPixmap picture(200, 32);
        picture.fill(Qt::red);
        card->setImage(picture);
        host->show();
        // Strokes and grabs only behave once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }
    void cleanup() { host.reset(); }

    void strokesDecideWhatIsHeard_data() {
        QTest::addColumn<QList<Stroke>>("strokes");
        QTest::addColumn<QVariantList>("expected");
        QTest::addColumn<bool>("open");
        // A tap and a 60-point stroke (50→110) are heard by no one. A 70-point stroke (50→120) and
        // a 16-point drop are each heard once, yet the card stays closed.
        QTest::newRow("a tap") << QList<Stroke>{{{50, 16}}} << QVariantList{} << false;
        QTest::newRow("short stroke")
            << QList<Stroke>{{{50, 16}, {110, 16}}} << QVariantList{} << false;
        QTest::newRow("70 pt across")
            << QList<Stroke>{{{50, 16}, {120, 16}}} << QVariantList{"open"} << false;
        QTest::newRow("16 pt down")
            << QList<Stroke>{{{50, 4}, {50, 20}}} << QVariantList{"open"} << false;
        // The box of all strokes reaches past every probe point only with the second stroke.
        QTest::newRow("covering") << QList<Stroke>{{{30, 5}, {190, 5}}, {{100, 2}, {100, 30}}}
                                  << QVariantList{"open", "open", "done"} << true;
    }
    void strokesDecideWhatIsHeard() {
        QFETCH(QList<Stroke>, strokes);
        QFETCH(QVariantList, expected);
        QFETCH(bool, open);
        for (const Stroke& s : strokes)
            stroke(s);
        QCOMPARE(heard, expected);
        QCOMPARE(card->isOpen(), open);
        // The layer is masked exactly while the card is closed.
        QCOMPARE(card->imageLayer()->isMasked(), !open);
    }

    void anOpenCardIgnoresTouches() {
        stroke({{30, 5}, {190, 5}});
        stroke({{100, 2}, {100, 30}});
        QVERIFY(card->isOpen());
        // The path is kept by value, so a later comparison sees any segment a further stroke would
        // add.
        const QPainterPath before = card->path();
        heard.clear();
        stroke({{10, 10}, {200, 28}});
        QVERIFY(heard.isEmpty());
        QCOMPARE(card->path(), before);
    }

    void strokesUncoverOnlyTheirBand() {
        // Before any stroke, the cover colour is what shows.
        QCOMPARE(pixel({60, 16}), QColor(Qt::darkGray));
        stroke({{20, 16}, {100, 16}});
        QCOMPARE(pixel({60, 16}), QColor(Qt::red));
        // Twelve points above the stroke the cover stays, so a stroke uncovers only a band around
        // itself.
        QCOMPARE(pixel({60, 4}), QColor(Qt::darkGray));
        // A picture set later shows through the strokes already drawn.
        QPixmap blue(218, 32);
        blue.fill(Qt::blue);
        card->setImage(blue);
        QCOMPARE(pixel({60, 16}), QColor(Qt::blue));
    }

    void opensWithoutACompletion() {
        // With no completion set, the card still opens from the two covering strokes.
        card->completion = nullptr;
        stroke({{30, 5}, {190, 5}});
        stroke({{100, 2}, {100, 30}});
        QVERIFY(card->isOpen());
        card->reset();
        QVERIFY(!card->isOpen());
        QVERIFY(card->path().isEmpty());
    }
};

QTEST_MAIN(TestScratchCard)
#include "tst_scratch_card.moc"

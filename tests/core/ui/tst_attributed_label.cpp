/*
 * Checks AttributedLabel, a widget that draws its text with colour, font and style applied over
 * ranges counted in UTF-16 units. The range setters are expected to check location and length
 * against the text, return whether the range was kept, and record each accepted non-empty range in
 * attString()->formats. Other tests render the label to an image and count pixels to see where
 * colour lands, measure heightForWidth against the font's line spacing, and check the shortened
 * text shown when the frame is too low. Fonts come from one named family at pixel sizes, so the
 * test's own measurements match what the label draws.
 */
#include "core/ui/AttributedLabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QtTest>
#include <climits>

namespace {
// A pixel size does not depend on screen DPI, which the height and width comparisons below rely
// on.
QFont pixelFont(int size, bool bold = false) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

// A loose test for red, since antialiased edges blend the colour with the background.
bool isRed(QRgb c) {
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}
} // namespace

class TestAttributedLabel : public QObject {
    Q_OBJECT

private slots:
    // The application default, so labels without a font of their own measure at 14 px.
    void initTestCase() { QApplication::setFont(pixelFont(14)); }

    void ranges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("whole") << "abc" << 0 << 3 << true;
        QTest::newRow("tail") << "abc" << 1 << 2 << true;
        // The range would end at 2 + 2 = 4, one past the 3-unit text.
        QTest::newRow("past end") << "abc" << 2 << 2 << false;
        QTest::newRow("location at length") << "abc" << 3 << 0 << false;
        QTest::newRow("negative location") << "abc" << -1 << 1 << false;
        QTest::newRow("negative length") << "abc" << 1 << -1 << false;
        QTest::newRow("negative length from 0") << "abc" << 0 << -3 << false;
        QTest::newRow("empty range inside") << "abc" << 1 << 0 << true;
        // 1 + INT_MAX overflows int, so the end cannot be checked by plain addition without
        // wrapping to a negative value.
        QTest::newRow("sum overflows") << "abc" << 1 << INT_MAX << false;
        QTest::newRow("empty text, empty range") << "" << 0 << 0 << true;
        QTest::newRow("empty text, one unit") << "" << 0 << 1 << false;
        QTest::newRow("empty text, location 1") << "" << 1 << 0 << false;
        // "a😀b" is four UTF-16 units: the emoji is a surrogate pair.
        QTest::newRow("emoji as two units") << "a😀b" << 1 << 2 << true;
        QTest::newRow("emoji text whole") << "a😀b" << 0 << 4 << true;
        QTest::newRow("after emoji") << "a😀b" << 3 << 1 << true;
        // This ends at unit 2 + 3 = 5, past the four units, though it would fit if the emoji
        // counted as one character.
        QTest::newRow("emoji counted once is short") << "a😀b" << 2 << 3 << false;
        QTest::newRow("past emoji text") << "a😀b" << 4 << 0 << false;
        // Starts inside the surrogate pair and is still accepted.
        QTest::newRow("half a pair") << "a😀b" << 2 << 1 << true;
        QTest::newRow("chinese") << "岚峰汽车报" << 2 << 3 << true;
        QTest::newRow("chinese past end") << "岚峰汽车报" << 3 << 3 << false;
    }

    // The three range operations share one check; a refused range leaves the text's formats
    // as they were, an accepted non-empty one adds exactly its range.
    void ranges() {
        QFETCH(QString, text);
        QFETCH(int, location);
        QFETCH(int, length);
        QFETCH(bool, accepted);
        AttributedLabel label;
        label.resize(200, 40);
        label.setText(text);
        QCOMPARE(label.setColor(Qt::red, location, length), accepted);
        QCOMPARE(label.setFont(pixelFont(20), location, length), accepted);
        QCOMPARE(label.setStyle(1, location, length), accepted);
        QVERIFY(label.attString());
        const auto& formats = label.attString()->formats;
        // Three setters each add one format when accepted, and an empty range adds none.
        QCOMPARE(formats.size(), accepted && length > 0 ? 3 : 0);
        for (const auto& f : formats) {
            QCOMPARE(f.start, location);
            QCOMPARE(f.length, length);
        }
        QCOMPARE(label.attString()->string, text);
        // Drawing whatever was accepted must not fail, split surrogate pairs included.
        const QImage image = label.grab().toImage();
        QVERIFY(!image.isNull());
    }

    // setText drops every format even when the text is unchanged; a null text leaves no attributed
    // string, refuses any range and has height 0.
    void settingTextDropsRanges() {
        AttributedLabel label;
        label.setText(QStringLiteral("abc"));
        QVERIFY(label.setColor(Qt::red, 0, 3));
        QVERIFY(label.setFont(pixelFont(20), 1, 1));
        QCOMPARE(label.attString()->formats.size(), 2);
        label.setText(QStringLiteral("abc"));
        QVERIFY(label.attString()->formats.isEmpty());
        label.setText(QString());
        QVERIFY(!label.attString());
        QVERIFY(!label.setColor(Qt::red, 0, 0));
        QCOMPARE(label.heightForWidth(100), 0);
    }

    // The automationText property follows both setText and setAttString.
    void automationTextFollowsText() {
        AttributedLabel label;
        label.setText(QStringLiteral("回复ξξξ||张三:"));
        QCOMPARE(label.property("automationText").toString(), QStringLiteral("回复ξξξ||张三:"));
        label.setAttString(AttributedLabel::AttributedString{QStringLiteral("别的"), {}});
        QCOMPARE(label.property("automationText").toString(), QStringLiteral("别的"));
    }

    // Only the coloured range is drawn in that colour; the rest keeps the widget's colour.
    void colourShowsOnItsRangeOnly() {
        AttributedLabel label;
        label.setFont(pixelFont(24, true));
        label.resize(300, 40);
        const QString text = QStringLiteral("国国国国国国");
        label.setText(text);
        QVERIFY(label.setColor(Qt::red, 0, 3));
        const QImage image = label.grab().toImage();
        // split is the x where the fourth character starts. Red must appear left of it and never
        // right of it, and dark pixels more than 2 px past it show the uncoloured part is drawn in
        // the widget's own colour.
        const qreal split = QFontMetricsF(pixelFont(24, true)).horizontalAdvance(text.left(3));
        int redLeft = 0, redRight = 0, darkRight = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (isRed(c))
                    (x < split ? redLeft : redRight)++;
                else if (x > split + 2 && qGray(c) < 80)
                    ++darkRight;
            }
        }
        QVERIFY(redLeft > 50);
        QCOMPARE(redRight, 0);
        QVERIFY(darkRight > 50);
    }

    // A font set over the whole text shows at its own size, not at the widget's.
    void fontRangeSetsTheSize() {
        // ranged starts at 40 px like big, but a 14 px range over the whole text must make its
        // height and width match small.
        AttributedLabel big, small, ranged;
        big.setFont(pixelFont(40));
        small.setFont(pixelFont(14));
        ranged.setFont(pixelFont(40));
        for (auto* l : {&big, &small, &ranged})
            l->setText(QStringLiteral("abc"));
        QVERIFY(ranged.setFont(pixelFont(14), 0, 3));
        QCOMPARE(ranged.heightForWidth(1000), small.heightForWidth(1000));
        QVERIFY(big.heightForWidth(1000) > small.heightForWidth(1000));
        QCOMPARE(ranged.sizeHint().width(), small.sizeHint().width());
    }

    void wrappedChineseHeight_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        // The width holds seven characters, so eight need two lines and thirty need ceil(30 / 7) =
        // 5; a CR LF pair counts as one break.
        QTest::newRow("one char") << QString(1, QChar(0x4E2D)) << 1;
        QTest::newRow("a full line") << QString(7, QChar(0x4E2D)) << 1;
        QTest::newRow("one over") << QString(8, QChar(0x4E2D)) << 2;
        QTest::newRow("thirty") << QString(30, QChar(0x4E2D)) << 5;
        QTest::newRow("line break") << QStringLiteral("中中\n中中") << 2;
        QTest::newRow("crlf") << QStringLiteral("中中\r\n中中") << 2;
    }

    // Seven 14-point characters fit the width; the height is whole lines of the font, each line
    // rounded up to a whole point.
    void wrappedChineseHeight() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        const QFont font = pixelFont(14);
        const QFontMetricsF fm(font);
        // Seven advances rounded up plus one pixel, so rounding never pushes the seventh character
        // onto the next line.
        const int width = int(std::ceil(fm.horizontalAdvance(QChar(0x4E2D)) * 7)) + 1;
        AttributedLabel label;
        label.setFont(pixelFont(30)); // hidden under the range font
        label.setText(text);
        QVERIFY(label.setFont(font, 0, int(text.size())));
        const int height = label.heightForWidth(width);
        // Each line counts as the rounded-up spacing: a spacing of 19.3 px, for example, would
        // give 20 px per line and 100 px for five lines.
        QVERIFY2(height == lines * std::ceil(fm.lineSpacing()),
                 qPrintable(QStringLiteral("height %1, expected %2 lines of %3")
                                .arg(height)
                                .arg(lines)
                                .arg(fm.lineSpacing())));
    }

    // A label lower than its text's lines still draws: its first line whatever its height (a
    // frame made for a font of lower lines cuts this one's foot by a fraction), and where lines
    // are dropped the last one shown ends in "…".
    void lowerFrameStillDraws_data() {
        QTest::addColumn<QString>("text");
        // The label's height is lines times the rounded line spacing minus cut; with 20 px lines,
        // two lines cut by 10 leave 30 px, room for one and a half.
        QTest::addColumn<int>("lines"); // the label's height, in whole lines of the font
        QTest::addColumn<int>("cut");   // and the points it lacks of them
        QTest::addColumn<QString>("shown");
        const QString one = QStringLiteral("服务越来越好了");
        QTest::newRow("one line, a point short") << one << 1 << 1 << one;
        QTest::newRow("one line, half its height") << one << 1 << 10 << one;
        QTest::newRow("two lines, the second a point short")
            << one + "\n" + one << 2 << 1 << one + "\n" + one;
        QTest::newRow("two lines, room for one and a half")
            << one + "\n" + one << 2 << 10 << one + QChar(0x2026);
    }
    void lowerFrameStillDraws() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(int, cut);
        QFETCH(QString, shown);
        const QFont font = pixelFont(14, true);
        const int line = int(std::ceil(QFontMetricsF(font).lineSpacing()));
        QWidget window;
        window.resize(300, 100);
        QPalette white = window.palette();
        white.setColor(QPalette::Window, Qt::white);
        window.setPalette(white);
        window.setAutoFillBackground(true);
        auto* label = new AttributedLabel(&window);
        label->setText(text);
        QVERIFY(label->setFont(font, 0, int(text.size())));
        label->setGeometry(0, 0, 280, lines * line - cut);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(label->shownText(), shown);
        // Ink on each line shown.
        const QImage image = window.grab().toImage();
        // One band per shown line, each one line tall and clipped to the label's height so the
        // last may be shorter, must hold at least one pixel that is not white.
        for (int i = 0; i < int(shown.count(QLatin1Char('\n'))) + 1; ++i) {
            int ink = 0;
            for (int y = i * line; y < std::min((i + 1) * line, label->height()); ++y)
                for (int x = 0; x < label->width(); ++x)
                    ink += image.pixel(x, y) != qRgb(255, 255, 255);
            QVERIFY2(ink > 0, qPrintable(QStringLiteral("line %1 draws nothing").arg(i + 1)));
        }
    }
};

QTEST_MAIN(TestAttributedLabel)
#include "tst_attributed_label.moc"

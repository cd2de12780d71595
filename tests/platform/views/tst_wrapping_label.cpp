#include "platform/views/Fonts.h"
#include "platform/views/WrappingLabel.h"
#include "support/DrawnInk.h"
#include "support/ViewHost.h"

#include <QtTest>
#include <cmath>
#include <memory>

namespace {
using Breaks = WrappingLabel::Breaks;

// A long introduction as servers send it: Chinese with Latin words, model codes and a tag.
QString longText() {
    QString text;
    while (text.size() < 2000)
        text += QStringLiteral("经销商动态与活动中心，车型 LF-X7 Pro 2024 款 <b>上市</b> & 试驾；");
    return text.left(2000);
}
const QString kRun = QStringLiteral("LF7A2B3C4D5E6F7G8H9J0K1L2M3N4P5Q6R7S8T9U");
} // namespace

class TestWrappingLabel : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewHost> window;

private slots:
    void init() {
        window = std::make_unique<ViewHost>(QSize(375, 2600));
        window->setAutoFillBackground(true);
        QPalette p = window->palette();
        p.setColor(QPalette::Window, Qt::white);
        window->setPalette(p);
    }
    void cleanup() { window.reset(); }

    // A text cut to a height: whole when its lines fit; else its own start, as many lines of it
    // as fit and no fewer, ending in "…", a character of two units never halved; its first line
    // when not a line fits, so that a view given it still shows the text's start.
    void fitHeightKeepsTheLinesThatFit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Breaks>("breaks");
        QTest::addColumn<int>("height");
        QTest::newRow("fits") << "岚峰汽车新闻" << Breaks::AnyCharacter << 100;
        QTest::newRow("2,000 characters") << longText() << Breaks::AnyCharacter << 200;
        QTest::newRow("at words") << longText() << Breaks::Words << 200;
        QTest::newRow("a megabyte") << longText().repeated(512) << Breaks::AnyCharacter << 568;
        QTest::newRow("line breaks")
            << QString("第一段\n").repeated(40) << Breaks::AnyCharacter << 200;
        QTest::newRow("two-unit characters")
            << QString::fromUtf8("\xF0\xA0\x80\x80").repeated(400) << Breaks::AnyCharacter << 200;
        QTest::newRow("no line fits") << longText() << Breaks::AnyCharacter << 5;
    }
    void fitHeightKeepsTheLinesThatFit() {
        QFETCH(QString, text);
        QFETCH(Breaks, breaks);
        QFETCH(int, height);
        const QFont font = Fonts::system(17);
        const int width = 300;
        const QString fit = WrappingLabel::fitHeight(text, font, width, height, breaks);
        const qreal lines = WrappingLabel::textHeight(fit, font, width, breaks);
        if (WrappingLabel::textHeight(text, font, width, breaks) <= height) {
            QCOMPARE(fit, text);
            return;
        }
        const qreal line = WrappingLabel::textHeight("岚", font, width, breaks);
        if (line > height) {
            QVERIFY2(fit.endsWith(QChar(0x2026)) && text.startsWith(fit.chopped(1)) &&
                         fit.size() > 1,
                     qPrintable(fit));
            QCOMPARE(lines, line); // one line
            return;
        }
        QVERIFY(fit.endsWith(QChar(0x2026)));
        const QString head = fit.chopped(1);
        QVERIFY(text.startsWith(head));
        QVERIFY(head.isEmpty() || !head.back().isHighSurrogate());
        QVERIFY2(lines <= height, qPrintable(QString::number(lines)));
        // No room for another line.
        QVERIFY2(head.isEmpty() || lines + line > height, qPrintable(QString::number(lines)));
    }

    // A label given the height its measure gives shows every line of its text: the last line
    // (a short one after a line break) is drawn at the frame's bottom, a word or code too long
    // for a line breaks inside the label, and nothing is cut at the right edge.
    void measuredFrameShowsTheLastLine_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<Breaks>("breaks");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fontSize");
        for (int screen : {320, 375}) {
            const QByteArray w = " " + QByteArray::number(screen);
            QTest::newRow("2,000 characters, any character" + w)
                << longText() << Breaks::AnyCharacter << screen - 10 << 15;
            QTest::newRow("Latin-digit run, any character" + w)
                << kRun << Breaks::AnyCharacter << screen - 100 << 15;
            QTest::newRow("2,000 characters, at words" + w)
                << longText() << Breaks::Words << screen - 16 << 15;
            QTest::newRow("Latin-digit run, at words" + w)
                << "型号 " + kRun << Breaks::Words << screen - 16 << 15;
            QTest::newRow("typed line breaks" + w)
                << "一\r\n二\r三\n四" << Breaks::AnyCharacter << screen - 10 << 16;
        }
    }
    void measuredFrameShowsTheLastLine() {
        QFETCH(QString, body);
        QFETCH(Breaks, breaks);
        QFETCH(int, width);
        QFETCH(int, fontSize);
        const QString text = body + "\n完";
        const QFont font = Fonts::system(fontSize);
        const qreal h = WrappingLabel::textHeight(text, font, width, breaks);
        const qreal bodyHeight = WrappingLabel::textHeight(body, font, width, breaks);
        QCOMPARE(h, std::ceil(h)); // whole pixels: a frame holds exactly what was measured
        auto* label = new WrappingLabel(window.get(), breaks);
        label->setFont(font);
        label->setText(text);
        label->setGeometry(0, 0, width, int(h));
        QVERIFY(window->showExposed());
        QCOMPARE(label->linesHeight(), h);
        QCOMPARE(label->heightForWidth(width), int(h));
        QVERIFY(label->lineCount() >= 3);

        // The last line holds only "完": a short stroke of ink at the left of the bottom band.
        const DrawnInk::Trace last =
            DrawnInk::of(label, QRect(0, int(bodyHeight), width, int(h - bodyHeight)));
        QVERIFY2(last.pixels > 0, "the last line is not drawn");
        QVERIFY2(last.bounds.right() < 2 * fontSize,
                 qPrintable(QString::number(last.bounds.right())));
        // The lines above reach down to it, and none is cut at the right edge.
        QVERIFY(DrawnInk::of(label, QRect(0, int(bodyHeight) - fontSize, width, fontSize)).pixels >
                0);
        QCOMPARE(DrawnInk::of(label, QRect(width - 1, 0, 1, int(h))).pixels, 0);
    }

    // Texts that look like markup are drawn as they stand: the tags take room on the line.
    void drawsPlainText() {
        auto* tagged = new WrappingLabel(window.get());
        auto* plain = new WrappingLabel(window.get());
        for (auto [label, text] : {std::pair{tagged, QStringLiteral("<b>粗</b>&amp;")},
                                   std::pair{plain, QStringLiteral("粗&")}}) {
            label->setFont(Fonts::system(15));
            label->setText(text);
            label->setGeometry(0, label == tagged ? 0 : 40, 300, 30);
        }
        QVERIFY(window->showExposed());
        QVERIFY(DrawnInk::of(tagged).bounds.width() > 3 * DrawnInk::of(plain).bounds.width());
    }
};

QTEST_MAIN(TestWrappingLabel)
#include "tst_wrapping_label.moc"

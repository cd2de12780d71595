/*
 * Checks the comment row cell, MsgTableViewCell, filled from a CommentRecord: the content label's
 * text and colour ranges for replies, where the controls sit under the label, the row height that
 * heightWithContent predicts, the ellipsis on comments taller than the screen, replacing the
 * content label, the reply callback, malformed records and when an avatar is fetched. Every cell
 * is built the way filledCell builds it: a fresh AttributedLabel handed over first, then
 * setContent, then layoutContent at kWidth. init gives each test a fresh TestEnv and an empty
 * image cache. cleanup waits until no request is running, so a test must not leave a fetch
 * outstanding.
 */
#include "core/store/CommentContent.h"
#include "core/ui/AttributedLabel.h"
#include "news/cells/CommentCell.h"
#include "news/cells/CommentRecord.h"
#include "news/cells/MessageTableViewCell.h"
#include "news/cells/MsgTableViewCell.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/Device.h"
#include "platform/services/Bundle.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Tags.h"
#include "support/DrawnInk.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"
#include "support/WholeText.h"

#include <QDir>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {
// Content width handed to layoutContent and heightWithContent, 260; rowHeightByContent expects the
// label to end up exactly this wide, starting at x 50.
constexpr double kWidth = 320 - 60;

// Only the content, job number and photo vary. The other fields are fixed values the tests compare
// with, such as the nickname 王五, the time and the up-vote count 12.
CommentRecord record(const QString& content, const QString& jobNumber = "dealer01",
                     const QString& photo = QString()) {
    return CommentRecord(QVariantMap{{"id", "9"},
                                     {"jobNumber", jobNumber},
                                     {"nickname", "王五"},
                                     {"photo", photo},
                                     {"content", content},
                                     {"time", "2015-03-02 10:20"},
                                     {"dingCount", "12"}});
}

// A cell as the owners use it: a new content label, filled, laid out by the cell.
std::unique_ptr<MsgTableViewCell> filledCell(const CommentRecord& r) {
    auto cell = std::make_unique<MsgTableViewCell>("cellName");
    auto* label = new AttributedLabel;
    label->setFont(Fonts::system(14));
    // The label goes in before setContent so that setContent fills it. setContent without a label
    // still fills the other views, as newContentLabelReplacesTheOld shows.
    cell->setMessageContent(label);
    cell->setContent(r);
    // Laid out in the bold font, not the regular font set on the label above; filledFromARecord
    // expects one bold range over the whole text.
    cell->layoutContent(r.content, kWidth, Fonts::boldSystem(14));
    return cell;
}

// The colour a character is drawn in: the last colour range over it, or none (the label's own).
QColor colourAt(const AttributedLabel* label, int index) {
    // Stays invalid when no range sets a foreground, which the tests read as the label's own
    // colour.
    QColor colour;
    // Ranges are walked in order and each matching one overwrites the colour, so where ranges
    // overlap the later one wins.
    for (const QTextLayout::FormatRange& f : label->attString()->formats) {
        if (index >= f.start && index < f.start + f.length &&
            f.format.hasProperty(QTextFormat::ForegroundBrush))
            colour = f.format.foreground().color();
    }
    return colour;
}

QColor centreOf(const QLabel* view) {
    // The centre pixel of the label's pixmap, or an invalid colour when the label has no pixmap.
    const QImage image = view->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}
} // namespace

class TestCommentCells : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Every height and ink check below is measured with this application font.
    void initTestCase() { QApplication::setFont(QFont("Noto Sans CJK SC")); }
    void init() {
        env = std::make_unique<TestEnv>();
        WebImageLoader::sharedInstance().clearMemory();
    }
    void cleanup() {
        // Waits for image requests still in flight, then runs pending deleteLater calls, so
        // nothing outlives the TestEnv dropped after it.
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.reset();
    }

    void filledFromARecord_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("nameFrom"); // -1: no coloured name
        QTest::addColumn<int>("quoteFrom");
        // Rows trace the separator rule. In the reply row the three-ξ separators drop out, leaving
        // 同意 uncoloured, ||张三: blue from index 2 and the quote 写得好 grey from index 7. Two
        // separators typed inside a text split it the same way, while three leave four parts that
        // are shown as typed, with no colours.
        QTest::newRow("plain") << "写得好"
                               << "写得好" << -1 << -1;
        QTest::newRow("reply") << "同意ξξξ||张三:ξξξ写得好"
                               << "同意||张三:写得好" << 2 << 7;
        QTest::newRow("typed separator twice") << "aξξξbξξξc"
                                               << "abc" << 1 << 2;
        QTest::newRow("typed separator three times") << "aξξξbξξξcξξξd"
                                                     << "aξξξbξξξcξξξd" << -1 << -1;
    }
    void filledFromARecord() {
        QFETCH(QString, content);
        QFETCH(QString, shown);
        QFETCH(int, nameFrom);
        QFETCH(int, quoteFrom);
        const auto cell = filledCell(record(content));
        QCOMPARE(cell->titleLabel()->text(), QString("王五"));
        QCOMPARE(cell->messageTime()->text(), QString("2015-03-02 10:20"));
        QCOMPARE(cell->btnDingLabel()->text(), QString("12"));
        const AttributedLabel* label = cell->messageContent();
        QCOMPARE(label->text(), shown);
        QVERIFY(!colourAt(label, 0).isValid()); // the reply text in the label's own colour
        // Index i is grey from quoteFrom on, else blue from nameFrom on, else uncoloured; -1
        // switches a range off. In the reply row that makes 0 to 1 uncoloured, 2 to 6 blue and 7
        // onwards grey.
        for (int i = 0; i < shown.size(); ++i) {
            QColor expected;
            if (quoteFrom >= 0 && i >= quoteFrom)
                expected = CommentContent::quoteColour();
            else if (nameFrom >= 0 && i >= nameFrom)
                expected = QColor(53, 145, 250);
            QCOMPARE(colourAt(label, i), expected);
        }
        // The whole text in the bold system font.
        const auto& formats = label->attString()->formats;
        // Some range must start at 0 and span the whole shown text with a bold font; other ranges
        // may overlap it.
        QVERIFY(std::any_of(formats.begin(), formats.end(), [&](const auto& f) {
            return f.start == 0 && f.length == shown.size() && f.format.font().bold();
        }));
    }

    void controlsSitBelowTheContent() {
        // Twelve repeats wrap to several lines, which puts the label's bottom below 50.
        const auto cell = filledCell(record(QString("很长的评论内容").repeated(12)));
        // QRect::bottom is inclusive, so the first row under the label is bottom() + 1.
        const int bottom = cell->messageContent()->geometry().bottom() + 1;
        QVERIFY(bottom > 50);
        // The up-vote button, its count and the reply button are placed from the cell's right
        // edge, 25, 40 and 40 wide, and the time from x 50. All are 20 tall and start right under
        // the label.
        QCOMPARE(cell->btnDing()->geometry(), QRect(cell->width() - 108, bottom, 25, 20));
        QCOMPARE(cell->btnDingLabel()->geometry(), QRect(cell->width() - 83, bottom, 40, 20));
        QCOMPARE(cell->back()->geometry(), QRect(cell->width() - 58, bottom, 40, 20));
        QCOMPARE(cell->messageTime()->geometry(), QRect(50, bottom, 150, 20));
        // The label is tall enough for what it draws, and the row for the label and controls.
        const QString content = cell->messageContent()->text();
        QVERIFY2(wholeTextFault(cell->messageContent()).isEmpty(),
                 qPrintable(wholeTextFault(cell->messageContent())));
        // The predicted row must reach at least 20 below the label, the controls' height.
        QVERIFY(MsgTableViewCell::heightWithContent(content, kWidth) >= bottom + 20);
    }

    // A long comment's label (most of a screen) is as tall as the lines it draws: the comment's
    // last line (a short one after a line break) at its bottom, no blank band below it.
    void longCommentLabelIsAsTallAsItsLines() {
        // Repeating one sentence and cutting it at 300 characters gives a label most of a screen
        // tall; the appended line break leaves 完 alone on the last line.
        QString body;
        while (body.size() < 300)
            body += "回复楼上：LF-X7 Pro 的油耗实测 6.8L/100km，比官方数据略高，";
        body.truncate(300);
        const auto cell = filledCell(record(body + "\n完"));
        AttributedLabel* label = cell->messageContent();
        // The label's height equals what it needs for its width, so no blank band sits under the
        // text.
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
        cell->resize(320, int(MsgTableViewCell::heightWithContent(body + "\n完", kWidth)));
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
        // The strip traced is one line spacing of the drawing font, rounded up, at the label's
        // bottom.
        const int line = int(std::ceil(QFontMetricsF(Fonts::boldSystem(14)).lineSpacing()));
        const DrawnInk::Trace last =
            DrawnInk::of(label, QRect(0, label->height() - line, label->width(), line));
        QVERIFY2(last.pixels > 0, "the last line is not drawn");
        // Narrower than 30 pixels, so the ink there is 完 alone and not a wrapped line of the body.
        QVERIFY(last.bounds.width() < 30); // "完" alone
    }

    // A comment taller than the screen leaves its row within the screen's height and shows the
    // lines that fit, the last one ending with "…", instead of a line cut through at the bottom.
    void commentPastTheLimitEndsWithAnEllipsis_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("4,000 characters") << 4000;
        // Both sizes are far past what a screen can show; the larger one checks the same result on
        // a text of 3,145,728 characters.
        QTest::newRow("3 MB") << 3 * 1024 * 1024;
    }
    void commentPastTheLimitEndsWithAnEllipsis() {
        QFETCH(int, size);
        QString body;
        while (body.size() < size)
            body += "回复楼上：LF-X7 Pro 的油耗实测 6.8L/100km，比官方数据略高，";
        body.truncate(size);
        const auto cell = filledCell(record(body));
        AttributedLabel* label = cell->messageContent();
        // The label keeps the whole body as its text; what it draws is shownText.
        QCOMPARE(label->text(), body);
        const int screen = int(Device::screenSize().height());
        QVERIFY2(MsgTableViewCell::heightWithContent(body, kWidth) <= screen,
                 qPrintable(QString::number(MsgTableViewCell::heightWithContent(body, kWidth))));
        // The row fits within the screen height, yet the label still fills all but 100 pixels of
        // it.
        QVERIFY(label->height() > screen - 100);
        const QString shown = label->shownText();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown.right(20)));
        // The drawn text is a prefix of the body followed by the ellipsis character U+2026.
        QVERIFY(body.startsWith(shown.chopped(1)));
        // What is drawn fits the label, down to its last line.
        AttributedLabel measure;
        measure.setFont(Fonts::boldSystem(14));
        measure.setText(shown);
        QVERIFY(measure.heightForWidth(label->width()) <= label->height());
        QVERIFY(measure.heightForWidth(label->width()) > label->height() - 2 * 21);
    }

    void newContentLabelReplacesTheOld() {
        MsgTableViewCell cell;
        // A default-constructed cell has no content label until one is set.
        QCOMPARE(cell.messageContent(), nullptr);
        cell.setContent(record("无标签")); // no content label yet: the rest still fills
        QCOMPARE(cell.titleLabel()->text(), QString("王五"));
        cell.layoutBelowContent();
        // Without a label, layoutBelowContent puts the controls at the top, y 0.
        QCOMPARE(cell.back()->y(), 0);
        auto* first = new AttributedLabel;
        cell.setMessageContent(first);
        QPointer<AttributedLabel> gone = first;
        auto* second = new AttributedLabel;
        // Setting a second label deletes the first at once, with no turn of the event loop, and
        // leaves only the new label in the content view.
        cell.setMessageContent(second);
        QVERIFY(gone.isNull());
        QCOMPARE(cell.contentView()->findChildren<AttributedLabel*>().size(), 1);
        QCOMPARE(cell.messageContent(), second);
    }

    void replyButtonCallsTheBlockWithItsTag_data() {
        QTest::addColumn<int>("tag");
        QTest::newRow("first row") << 100;
        QTest::newRow("sixth row") << 105;
    }
    void replyButtonCallsTheBlockWithItsTag() {
        QFETCH(int, tag);
        auto cell = filledCell(record("评论"));
        cell->resize(320, 76);
        cell->show();
        Tags::setTag(cell->back(), tag);
        QTest::mouseClick(cell->back(), Qt::LeftButton); // no block yet: nothing happens
        QList<QPair<int, int>> calls;
        // The block is called with -1 and the button's tag, so the tag tells which row was
        // answered.
        cell->theBackBlock([&](int type, int index) { calls.append({type, index}); });
        QTest::mouseClick(cell->back(), Qt::LeftButton);
        QCOMPARE(calls, (QList<QPair<int, int>>{{-1, tag}}));
        QTest::mouseClick(cell->btnDing(), Qt::LeftButton); // the owners wire the up-vote
        QCOMPARE(calls.size(), 1);

        // The plain MessageTableViewCell calls the same block for a back button given to it with
        // setBack.
        MessageTableViewCell other;
        auto* back = new Button(&other);
        Tags::setTag(back, tag);
        other.setBack(back);
        other.theBackBlock([&](int type, int index) { calls.append({type, index}); });
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(calls.last(), qMakePair(-1, tag));
    }

    void rowHeightByContent_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("lines");
        // Expected line counts; even the empty row is one line tall.
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("one line") << "写得好" << 1;
        QTest::newRow("one line reply") << "同意ξξξ||张三:ξξξ好" << 1;
        QTest::newRow("wrapped") << QString("这是一条很长的评论").repeated(6) << 3;
        QTest::newRow("wrapped latin") << QString("word ").repeated(60) << 3;
    }
    // The row holds what it shows: the name, the content label, tall enough for its whole
    // lines in the font it is drawn in (a line of the phone's font was 20 points; this one sets
    // taller lines), and the controls below it. The content's ink shows, one line or many.
    void rowHeightByContent() {
        QFETCH(QString, content);
        QFETCH(int, lines);
        // The row height is predicted before any cell exists, and the cell is then resized to it.
        const double got = MsgTableViewCell::heightWithContent(content, kWidth);
        const auto cell = filledCell(record(content));
        cell->resize(320, int(got));
        const QRect label = cell->messageContent()->geometry();
        const QRect name = cell->titleLabel()->geometry();
        const int controlsBottom = cell->btnDing()->geometry().bottom() + 1;
        // A line here is the bold font's height, and the label's one-line height is the larger of
        // this height rounded up and 20.
        const double line = QFontMetricsF(Fonts::boldSystem(14)).height();
        const int wholeLine = int(std::ceil(line));
        const int needed = cell->messageContent()->heightForWidth(label.width());
        QVERIFY2(name.height() >= std::ceil(QFontMetricsF(cell->titleLabel()->font()).height()),
                 qPrintable(QString::number(name.height())));
        // Everything in the row besides the label: 10 above the name, the name itself, the
        // controls and 6 below them. For a one-line row the prediction is exactly the label plus
        // this.
        const int chrome = 10 + name.height() + cell->btnDing()->height() + 6;
        if (lines == 1) {
            // One line takes max(20, ceil of the line height), so a font shorter than 20 still
            // gets the 20-pixel line.
            QCOMPARE(label.height(), std::max(20, wholeLine));
            QCOMPARE(got, double(label.height() + chrome));
            QVERIFY2(needed < 2 * line, qPrintable(QString::number(needed))); // one line
        } else {
            QVERIFY(got > std::max(20, wholeLine) + chrome);
            QVERIFY(label.height() >= lines * line);
            // The detail measures its table with a larger font: taller, never shorter.
            QVERIFY(MsgTableViewCell::heightWithContent(content, kWidth, 16) > got);
        }
        QVERIFY2(wholeTextFault(cell->messageContent()).isEmpty(),
                 qPrintable(wholeTextFault(cell->messageContent())));
        // Under the name, as wide as asked, and the row just the label plus its chrome.
        QCOMPARE(label.topLeft(), QPoint(50, name.bottom() + 1));
        QCOMPARE(label.width(), int(kWidth));
        QCOMPARE(label.height(), qRound(got) - chrome);
        QVERIFY(cell->rect().contains(label));
        QCOMPARE(cell->btnDing()->y(), label.bottom() + 1);
        QVERIFY2(controlsBottom <= got, qPrintable(QString("%1 %2").arg(controlsBottom).arg(got)));
        // An empty label draws no ink, so the pixel checks stop here.
        if (content.isEmpty())
            return;
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
        const DrawnInk::Trace ink = DrawnInk::of(cell->messageContent());
        QVERIFY2(ink.pixels > 0, "the content draws nothing");
        // Ink taller than half a line shows that glyphs were drawn, not a stray mark.
        QVERIFY2(ink.bounds.height() > line / 2, qPrintable(QString::number(ink.bounds.height())));
    }

    // Each row gives the expected name and up-vote text. Wrong kinds and non-objects give empty
    // text, numbers become their digits, and markup is kept as text.
    void badRecordsDoNotCrash_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ding");
        QTest::newRow("empty object") << QByteArray("{}") << ""
                                      << "";
        QTest::newRow("wrong kinds") << QByteArray(R"({"nickname":{"a":1},"content":[1,2],
            "time":null,"dingCount":[],"photo":7,"jobNumber":false})")
                                     << ""
                                     << "";
        QTest::newRow("numbers") << QByteArray(R"({"nickname":5,"content":3,"dingCount":4})") << "5"
                                 << "4";
        // The image tag points at a port on the local machine; the label must show it as text and
        // start no request.
        QTest::newRow("markup stays text")
            << QByteArray(R"({"nickname":"<b>x</b><img src='http://127.0.0.1:1/x'>"})")
            << "<b>x</b><img src='http://127.0.0.1:1/x'>"
            << "";
        QTest::newRow("not an object") << QByteArray("[1,2,3]") << ""
                                       << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << ""
                                  << "";
    }
    void badRecordsDoNotCrash() {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(QString, ding);
        // Parse errors are ignored here, so the record may be given a list or whatever a failed
        // parse yields.
        const CommentRecord r(QJsonDocument::fromJson(json).toVariant());
        const auto cell = filledCell(r);
        QCOMPARE(cell->titleLabel()->text(), name);
        // Plain text format keeps the markup row's tags as characters instead of rendering them.
        QCOMPARE(cell->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(cell->btnDingLabel()->text(), ding);
        // The row of one line.
        QCOMPARE(MsgTableViewCell::heightWithContent(r.content, kWidth),
                 MsgTableViewCell::heightWithContent(QStringLiteral("好"), kWidth));
        // None of these records started an avatar or image fetch.
        QCOMPARE(ActivityMonitor::requests(), 0);

        MessageTableViewCell other;
        other.setContent(r); // no views given: nothing to fill
        other.setTitle(new QLabel(&other));
        // A plain QLabel serves as the content label for this cell type.
        other.setMessageContent(new QLabel(&other));
        other.setContent(r);
        QCOMPARE(other.title()->text(), name);
        CommentCell legacy;
        // The legacy cell has its name, comment and time labels from construction on.
        QVERIFY(legacy.nameLabel() && legacy.commentLabel() && legacy.timeLabel());
    }

    void avatarOnlyFromWebAddresses_data() {
        QTest::addColumn<QString>("jobNumber");
        QTest::addColumn<QString>("photo"); // "{base}" and "{file}" are filled in
        QTest::addColumn<bool>("fetched");
        // Staff job numbers, in either letter case, get a path fetched from the server, while a
        // dealer needs a full web address. Empty job numbers, local files, ftp and script
        // addresses, and an empty photo fetch nothing.
        QTest::newRow("staff, upper case") << "JZ1001"
                                           << "/avatar.png" << true;
        QTest::newRow("staff, lower case") << "jz1001"
                                           << "/avatar.png" << true;
        QTest::newRow("dealer, full address") << "dealer01"
                                              << "{base}/avatar.png" << true;
        QTest::newRow("dealer, path only") << "dealer01"
                                           << "/avatar.png" << false;
        QTest::newRow("empty job number, path") << ""
                                                << "/avatar.png" << false;
        QTest::newRow("local file") << "dealer01"
                                    << "{file}" << false;
        QTest::newRow("ftp") << "dealer01"
                             << "ftp://127.0.0.1/avatar.png" << false;
        QTest::newRow("script") << "dealer01"
                                << "javascript:alert(1)" << false;
        QTest::newRow("staff, no photo") << "jz1001"
                                         << "" << false;
    }
    void avatarOnlyFromWebAddresses() {
        QFETCH(QString, jobNumber);
        QFETCH(QString, photo);
        QFETCH(bool, fetched);
        TestServer server;
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The server serves the red image under files/, and a second copy is saved as a local file
        // for the file row.
        QVERIFY(QDir().mkpath(server.dataDir() + "/files"));
        QVERIFY(red.save(server.dataDir() + "/files/avatar.png"));
        QVERIFY(red.save(env->dataDir() + "/local.png"));
        photo.replace("{base}", server.base());
        photo.replace("{file}", QUrl::fromLocalFile(env->dataDir() + "/local.png").toString());

        const auto cell = filledCell(record("评论", jobNumber, photo));
        // Right after filling, the icon shows the bundled default head picture, compared at its
        // centre 40, 40.
        const QColor placeholder = centreOf(cell->icon());
        QCOMPARE(placeholder, Bundle::image("defaultHeadPic").toImage().pixelColor(40, 40));
        if (fetched) {
            // Waits until the fetched red image replaces the placeholder. Both the staff path and
            // the dealer's full address reach the server as a single request for
            // /dravenholt/avatar.png.
            QTRY_COMPARE(centreOf(cell->icon()), QColor(Qt::red));
            QCOMPARE(server.requests("/dravenholt/avatar.png").size(), 1);
        } else {
            // Neither the client nor the server saw a request, and the placeholder stays.
            QCOMPARE(ActivityMonitor::requests(), 0);
            QCOMPARE(centreOf(cell->icon()), placeholder);
            QCOMPARE(server.requests().size(), 0);
        }
    }
};

QTEST_MAIN(TestCommentCells)
#include "tst_comment_cells.moc"

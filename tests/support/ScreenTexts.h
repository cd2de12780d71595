#pragma once

#include "core/ui/AttributedLabel.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TextCut.h"
#include "platform/views/WrappingLabel.h"
#include "support/DrawnInk.h"
#include "support/WindowShot.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Every text a screen shows, as the user sees it: whole (or cut where its view cuts on purpose)
// and standing out from what is drawn behind it. One look at a screen checks all of its texts:
// each kind of view that shows text is measured as it draws itself, and the ink of all of them
// comes from two screenshots of the window, with the texts and without.
namespace ScreenTexts {

// The text view shows, empty when it shows none (a picture, an empty label, a field's typed
// text, which scrolls inside it).
inline QString textOf(const QWidget* view) {
    if (const auto* label = qobject_cast<const QLabel*>(view))
        return label->text();
    if (const auto* attributed = qobject_cast<const AttributedLabel*>(view))
        return attributed->attString() ? attributed->attString()->string : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(view))
        return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(view))
        return field->text().isEmpty() ? field->placeholderText() : QString();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(view))
        return box->toPlainText().isEmpty() ? box->placeholderText() : QString();
    return {};
}

// The height of a whole line of font, by the font's own metrics, in whole points.
inline int lineHeight(const QFont& font) {
    return int(std::ceil(QFontMetricsF(font).height()));
}

// Where a one-line text drawn in room with alignment lies: its advance, in a line box of the
// font's whole height.
inline QRect lineBox(const QFont& font, const QString& line, const QRect& room,
                     Qt::Alignment alignment) {
    return QStyle::alignedRect(Qt::LeftToRight, alignment,
                               QSize(QFontMetrics(font).horizontalAdvance(line), lineHeight(font)),
                               room);
}

// Whether view draws its text on one line of its own drawing, and that line.
inline bool oneLine(const QWidget* view, QString* line = nullptr) {
    if (const auto* one = qobject_cast<const Label*>(view);
        one && !one->wordWrap() && one->textFormat() != Qt::RichText) {
        if (line)
            *line = one->shownText();
        return true;
    }
    if (const auto* button = qobject_cast<const Button*>(view);
        button && !view->inherits("SelectedButton")) {
        if (line)
            *line = button->shownTitle();
        return true;
    }
    return false;
}

// Where a view's text is drawn, in its own coordinates: a one-line label's or button's line (a
// view wider or taller than what holds it cuts nothing while its line lies inside), else its
// frame.
inline QRect textRect(const QWidget* view) {
    if (const auto* one = qobject_cast<const Label*>(view); one && oneLine(view)) {
        const int m = one->margin();
        return lineBox(one->font(), one->shownText(), one->contentsRect().adjusted(m, m, -m, -m),
                       one->alignment())
            .intersected(view->rect());
    }
    if (const auto* button = qobject_cast<const Button*>(view); button && oneLine(view))
        return lineBox(button->font(), button->shownTitle(), button->rect(),
                       button->titleAlignment())
            .intersected(view->rect());
    return view->rect();
}

// How many rows of pixels line's glyphs cover in font, drawn with nothing in their way.
inline int inkRows(const QFont& font, const QString& line) {
    const QFontMetrics fm(font);
    QImage image(fm.horizontalAdvance(line) + 8, 3 * fm.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(4, fm.height() + fm.ascent(), line);
    }
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

inline QRect textFrame(const QWidget* view) {
    return textRect(view).translated(frameInWindow(view).topLeft());
}

// Where view lies as the user sees it: shown whole, scrolled partly out of sight, out of sight
// altogether, or its text cut by a view that holds it without scrolling.
enum class Sight { Whole, PartlyScrolled, Hidden, CutByHolder };
inline Sight sightOf(const QWidget* view, QString* holder = nullptr) {
    const QWidget* window = view->window();
    const QRect frame = frameInWindow(view);
    const auto roomOf = [window](const QWidget* up) {
        return up == window ? window->rect() : frameInWindow(up);
    };
    for (const QWidget* up = view->parentWidget(); up; up = up->parentWidget())
        if (!roomOf(up).intersects(frame))
            return Sight::Hidden;
    // Covered by a view stacked above it.
    if (const_cast<QWidget*>(view)->visibleRegion().isEmpty())
        return Sight::Hidden;
    const QRect text = textFrame(view);
    // Past a scroll view, what holds it scrolls with it: the user scrolls the text into sight.
    bool scrolls = false;
    for (const QWidget* up = view->parentWidget(); up; up = up->parentWidget()) {
        scrolls = scrolls || qobject_cast<const ScrollView*>(up);
        if (roomOf(up).contains(text))
            continue;
        if (scrolls || up == window)
            return Sight::PartlyScrolled;
        if (holder)
            *holder = QStringLiteral("%1 %2").arg(up->metaObject()->className(), up->objectName());
        return Sight::CutByHolder;
    }
    return Sight::Whole;
}

// The visible views under root showing a text, in sight at least in part.
inline QList<QWidget*> textViews(QWidget* root) {
    QList<QWidget*> out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* view : all)
        if (view->isVisible() && !textOf(view).trimmed().isEmpty() &&
            sightOf(view) != Sight::Hidden)
            out << view;
    return out;
}

inline QString quoted(const QString& text) {
    QString shown = text.left(20);
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QStringLiteral("\"%1%2\"").arg(shown, text.size() > 20 ? QStringLiteral("…") : "");
}

inline QString named(const QWidget* view) {
    return QStringLiteral("%1%2 %3").arg(
        QString::fromLatin1(view->metaObject()->className()),
        view->objectName().isEmpty() ? QString() : QLatin1Char(' ') + view->objectName(),
        quoted(textOf(view)));
}

// The first line of a text and "…" when more lines follow, as a one-line view shows it.
inline QString firstLine(const QString& text, bool linesAsSpaces) {
    QString head = TextCut::cut(text, TextCut::kFewLines);
    if (linesAsSpaces) {
        for (QChar& c : head)
            if (c == u'\n' || c == u'\r')
                c = u' ';
        return head;
    }
    const qsizetype lineBreak = head.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return lineBreak < 0 ? head : head.left(lineBreak) + QChar(0x2026);
}

// The texts the application's code itself holds: every string literal of the sources under
// folder. A screen shows these whole; a text from elsewhere (the server, the user) may be cut
// with "…" where a one-line view ends, as a phone draws a long title.
inline QSet<QString> codeTexts(const QString& folder) {
    QSet<QString> texts;
    // "…": any character but a quote, a backslash or a line end, or an escaped one.
    static const QRegularExpression literal(QString::fromLatin1("\"((?:[^\"\\\\\n]|\\\\.)*)\""));
    QDirIterator files(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const auto& m : literal.globalMatch(QString::fromUtf8(file.readAll())))
            if (!m.captured(1).trimmed().isEmpty())
                texts.insert(m.captured(1));
    }
    return texts;
}

// True when shown is the start of line and "…".
inline bool endsCut(const QString& shown, const QString& line) {
    return shown.endsWith(QChar(0x2026)) && line.startsWith(shown.chopped(1));
}

// What keeps view from showing its whole text, as its own drawing lays the text out; empty
// when nothing does. A view cuts on purpose a text longer than any phone shows (TextCut), on one
// line the lines after the first, and a text not of codeTexts at a one-line view's end.
inline QString cutFault(QWidget* view, const QSet<QString>& codeTexts) {
    const QString text = textOf(view);
    const QFontMetrics fm = view->fontMetrics();
    const auto tooShort = [&](int needed, int has) {
        return QStringLiteral("%1 needs %2 points of height, has %3")
            .arg(named(view))
            .arg(needed)
            .arg(has);
    };
    const auto draws = [&](const QString& shown) {
        return QStringLiteral("%1 draws %2 of %3 wide in %4")
            .arg(named(view), quoted(shown))
            .arg(fm.horizontalAdvance(text))
            .arg(view->width());
    };
    QString holder;
    if (sightOf(view, &holder) == Sight::CutByHolder)
        return QStringLiteral("%1 reaches past %2, which cuts it").arg(named(view), holder);

    if (auto* attributed = qobject_cast<AttributedLabel*>(view)) {
        const int needed = attributed->heightForWidth(view->width());
        if (needed <= view->height())
            return {};
        // Cut for want of room: a text of the server's, its last line shown ending in "…", each
        // line shown whole in the frame.
        const QString shown = attributed->shownText();
        if (shown == TextCut::cut(text, TextCut::kLong))
            return tooShort(needed, view->height());
        if (codeTexts.contains(text) || !endsCut(shown, text))
            return draws(shown);
        AttributedLabel lines;
        lines.setFont(view->font());
        AttributedLabel::AttributedString cut = *attributed->attString();
        cut.string = shown;
        lines.setAttString(cut);
        const int shownNeeds = lines.heightForWidth(view->width());
        return shownNeeds > view->height() ? tooShort(shownNeeds, view->height()) : QString();
    }
    if (qobject_cast<WrappingLabel*>(view) ||
        (qobject_cast<QLabel*>(view) && static_cast<QLabel*>(view)->wordWrap())) {
        const int needed = view->heightForWidth(view->width());
        return needed > view->height() ? tooShort(needed, view->height()) : QString();
    }
    // A line of one: its frame holds the font's whole line.
    if (oneLine(view) && textRect(view).height() < lineHeight(view->font()))
        return tooShort(lineHeight(view->font()), textRect(view).height());
    if (auto* one = qobject_cast<Label*>(view)) {
        if (one->textFormat() == Qt::RichText ||
            (one->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            const QSize needed = one->QLabel::sizeHint();
            if (needed.height() > view->height())
                return tooShort(needed.height(), view->height());
            return needed.width() > view->width() ? draws(text) : QString();
        }
        const QString line = firstLine(text, false);
        if (one->shownText() != line &&
            (codeTexts.contains(text) || !endsCut(one->shownText(), line)))
            return draws(one->shownText());
        return {};
    }
    if (auto* label = qobject_cast<QLabel*>(view)) {
        const QSize needed = label->sizeHint();
        if (needed.height() > view->height())
            return tooShort(needed.height(), view->height());
        return needed.width() > view->width() ? draws(text) : QString();
    }
    // A button that draws its title itself (a quiz option) is not measured as a Button.
    if (auto* button = qobject_cast<Button*>(view); button && !view->inherits("SelectedButton")) {
        const QString line = firstLine(text, true);
        if (button->shownTitle() != line &&
            (codeTexts.contains(text) || !endsCut(button->shownTitle(), line)))
            return draws(button->shownTitle());
        return {};
    }
    if (qobject_cast<QPushButton*>(view)) {
        const QRect room = view->contentsRect();
        if (fm.horizontalAdvance(text) > room.width())
            return draws(text);
        return fm.height() > room.height() ? tooShort(fm.height(), room.height()) : QString();
    }
    if (auto* field = qobject_cast<QLineEdit*>(view)) {
        const QRect room = field->contentsRect() - field->textMargins();
        // A field keeps a margin of 2 on each side of its text.
        return fm.horizontalAdvance(text) > room.width() - 4 ? draws(text) : QString();
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(view)) {
        const QRect room = box->viewport()->rect().adjusted(4, 4, -4, -4);
        const QRect lines = fm.boundingRect(room, Qt::TextWordWrap, text);
        return lines.height() > room.height() ? tooShort(lines.height(), room.height()) : QString();
    }
    return QStringLiteral("%1 shows a text in a way this check cannot measure").arg(named(view));
}

// Takes view's text away (empty: true) or gives it back (false), leaving all else it draws.
class TextHider {
public:
    explicit TextHider(QWidget* view) : m_view(view) {
        if (auto* attributed = qobject_cast<AttributedLabel*>(view)) {
            const auto kept = attributed->attString();
            const QString text = attributed->text();
            attributed->setText(QString());
            m_restore = [attributed, kept, text] {
                attributed->setText(text);
                attributed->setAttString(kept);
            };
        } else if (auto* label = qobject_cast<QLabel*>(view)) {
            const QString text = label->text();
            label->setText(QString());
            m_restore = [label, text] { label->setText(text); };
        } else if (auto* button = qobject_cast<QAbstractButton*>(view)) {
            const QString text = button->text();
            button->setText(QString());
            m_restore = [button, text] { button->setText(text); };
        } else if (auto* field = qobject_cast<QLineEdit*>(view)) {
            const QString text = field->placeholderText();
            field->setPlaceholderText(QString());
            m_restore = [field, text] { field->setPlaceholderText(text); };
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(view)) {
            const QString text = box->placeholderText();
            box->setPlaceholderText(QString());
            m_restore = [box, text] { box->setPlaceholderText(text); };
        }
    }
    ~TextHider() {
        if (m_restore && m_view)
            m_restore();
    }
    TextHider(const TextHider&) = delete;
    TextHider& operator=(const TextHider&) = delete;

private:
    QPointer<QWidget> m_view;
    std::function<void()> m_restore;
};

// How far the ink of each view's text stands out from what its view draws behind it, measured
// in screenshots with and without the texts; views are taken in turns none of which overlap,
// so that no text's ink counts for another.
inline QList<DrawnInk::Trace> inkOf(const QList<QWidget*>& views) {
    QList<DrawnInk::Trace> traces(views.size());
    if (views.isEmpty())
        return traces;
    QWidget* window = views.first()->window();
    const QImage with = DrawnInk::grabWindow(window);
    QList<int> left;
    for (int i = 0; i < views.size(); ++i)
        left << i;
    while (!left.isEmpty()) {
        QList<int> turn, later;
        QList<QRect> taken;
        for (int i : left) {
            const QRect frame = frameInWindow(views.at(i));
            bool overlaps = false;
            for (const QRect& r : taken)
                overlaps = overlaps || r.intersects(frame);
            (overlaps ? later : turn) << i;
            if (!overlaps)
                taken << frame;
        }
        QImage without;
        {
            std::vector<std::unique_ptr<TextHider>> hidden;
            for (int i : turn)
                hidden.push_back(std::make_unique<TextHider>(views.at(i)));
            without = DrawnInk::grabWindow(window);
        }
        for (int i : turn)
            traces[i] = DrawnInk::traceBetween(with, without,
                                               frameInWindow(views.at(i)).intersected(with.rect()));
        left = later;
    }
    return traces;
}

// Every fault of the texts under root as the user sees them now: a text cut, or one whose ink
// stands out from what lies behind it by less than floor, lighter or darker, by day and by night
// alike (the night colours draw dark texts on a mid grey). A view scrolled partly out of sight
// is not measured. Wait for the toasts to go first: one over a text would hide it.
inline QStringList faults(QWidget* root, const QSet<QString>& codeTexts, double floor = 3) {
    const QList<QWidget*> views = textViews(root);
    if (views.isEmpty())
        return {QStringLiteral("no text shown")};
    QStringList out;
    QList<QWidget*> whole;
    for (QWidget* view : views)
        if (sightOf(view) != Sight::PartlyScrolled) {
            whole << view;
            if (const QString fault = cutFault(view, codeTexts); !fault.isEmpty())
                out << fault;
        }
    const QList<DrawnInk::Trace> traces = inkOf(whole);
    // A line's ink shows all its rows: one row less is rounding, more is a cut top or foot.
    for (int i = 0; i < whole.size(); ++i) {
        QString line;
        if (!oneLine(whole.at(i), &line))
            continue;
        const int rows = inkRows(whole.at(i)->font(), line);
        if (traces.at(i).bounds.height() < rows - 1)
            out << QStringLiteral("%1 shows %2 of its %3 rows of ink")
                       .arg(named(whole.at(i)))
                       .arg(traces.at(i).bounds.height())
                       .arg(rows);
    }
    for (int i = 0; i < whole.size(); ++i) {
        const double seen = traces.at(i).contrast;
        if (traces.at(i).pixels == 0)
            out << QStringLiteral("%1 draws no ink in its frame").arg(named(whole.at(i)));
        else if (seen < floor)
            out << QStringLiteral("%1 stands out by %2 from what lies behind it")
                       .arg(named(whole.at(i)))
                       .arg(seen, 0, 'f', 2);
    }
    return out;
}

// The lengths of text a user meets from a server, each as a server sends it.
enum class Length { OneCharacter, OneLine, TwoLines, Screenful, Megabyte };

inline const char* nameOf(Length length) {
    switch (length) {
    case Length::OneCharacter:
        return "one character";
    case Length::OneLine:
        return "one line";
    case Length::TwoLines:
        return "two lines";
    case Length::Screenful:
        return "a screenful";
    case Length::Megabyte:
        return "a megabyte";
    }
    return "";
}

// A text of length: one line is short enough for the narrowest view that shows a line of the
// server's; two lines are two such lines with a line break between them, two lines in any view
// that wraps; a screenful fills a phone's screen, Latin words and a model code among the
// Chinese; a megabyte is that repeated to a mebibyte of UTF-8.
inline QString serverText(Length length) {
    static const QString line = QStringLiteral("服务越来越好了");
    static const QString screenful = [] {
        QString text;
        while (text.size() < 1200)
            text += QStringLiteral(
                "经销商动态：LF-X7 Pro 2024 款上市试驾，型号 LF7152ABCDEFGH1234567890X "
                "油耗实测 6.8L/100km，售后服务体系全面优化。");
        return text;
    }();
    switch (length) {
    case Length::OneCharacter:
        return QStringLiteral("岚");
    case Length::OneLine:
        return line;
    case Length::TwoLines:
        return line + QLatin1Char('\n') + QStringLiteral("点赞支持");
    case Length::Screenful:
        return screenful;
    case Length::Megabyte: {
        static const QString megabyte = [] {
            QString text;
            while (text.toUtf8().size() < (1 << 20))
                text += screenful.repeated(64);
            return text;
        }();
        return megabyte;
    }
    }
    return {};
}

// Whether a reply's string is a text a person reads: it holds a Chinese character and is not an
// address or markup (ids, counts, times, addresses and pages stay as the sample has them, so that
// the screen still finds what it looks for).
inline bool readText(const QString& value) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return value.contains(han) && !value.contains(QLatin1Char('<')) &&
           !value.contains(QStringLiteral("://")) && !value.startsWith(QLatin1Char('/'));
}

// value with each text a person reads replaced by text. A comment's reply format keeps its
// separators: each of its parts is replaced on its own, its "||" and ":" kept.
inline QString replacedText(const QString& value, const QString& text) {
    static const QString separator = QStringLiteral("ξξξ");
    if (!readText(value))
        return value;
    if (!value.contains(separator))
        return text;
    QStringList parts = value.split(separator);
    for (QString& part : parts) {
        if (!readText(part))
            continue;
        const bool quoted =
            part.startsWith(QStringLiteral("||")) && part.endsWith(QLatin1Char(':'));
        part = quoted ? QStringLiteral("||%1:").arg(text) : text;
    }
    return parts.join(separator);
}

// A JSON reply of the sample's with the texts a person reads of the given length. A megabyte
// goes into one text, the longest of the sample's first record (the first of every list), where
// a server puts a long text, and a screenful into the others: the reply stays near a megabyte.
inline QByteArray withTexts(const QByteArray& reply, Length length) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return reply;
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    // Visits every string, in order, telling whether it lies in the first record.
    const auto visit = [](const QJsonValue& value, const auto& onString) {
        std::function<QJsonValue(const QJsonValue&, bool)> walk = [&](const QJsonValue& v,
                                                                      bool first) -> QJsonValue {
            if (v.isString())
                return onString(v.toString(), first);
            if (v.isArray()) {
                QJsonArray out;
                const QJsonArray in = v.toArray();
                for (qsizetype i = 0; i < in.size(); ++i)
                    out.append(walk(in.at(i), first && i == 0));
                return out;
            }
            if (v.isObject()) {
                QJsonObject out = v.toObject();
                for (auto it = out.begin(); it != out.end(); ++it)
                    *it = walk(*it, first);
                return out;
            }
            return v;
        };
        return walk(value, true);
    };
    int longest = -1, index = 0;
    qsizetype most = -1;
    visit(root, [&](const QString& v, bool first) -> QJsonValue {
        if (first && readText(v) && v.size() > most) {
            most = v.size();
            longest = index;
        }
        ++index;
        return v;
    });
    const QString text = serverText(length);
    const QString others = length == Length::Megabyte ? serverText(Length::Screenful) : text;
    index = 0;
    const QJsonValue out = visit(root, [&](const QString& v, bool) -> QJsonValue {
        return replacedText(v, index++ == longest ? text : others);
    });
    return out.isObject() ? QJsonDocument(out.toObject()).toJson(QJsonDocument::Compact)
                          : QJsonDocument(out.toArray()).toJson(QJsonDocument::Compact);
}

} // namespace ScreenTexts

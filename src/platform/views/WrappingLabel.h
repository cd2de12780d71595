#pragma once

#include <QLabel>
#include <QTextLayout>
#include <QTextOption>
#include <memory>

// A label of any number of lines that draws its text as plain text, never as markup, broken
// into lines by the same layout that measures it: a frame sized by textHeight() holds every line
// the label draws, down to the last. Lines start at the top; a vertical centre alignment centres
// the block of lines in a taller frame.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    // Where a line may end: after any character, or after a word with a word wider than a line
    // broken inside itself.
    enum class Breaks { AnyCharacter, Words };

    explicit WrappingLabel(QWidget* parent = nullptr, Breaks breaks = Breaks::AnyCharacter);

    Breaks breaks() const { return m_breaks; }

    // The height of text in font, broken into lines of width as this label draws it.
    static qreal textHeight(const QString& text, const QFont& font, qreal width, Breaks breaks);

    // The one line layout of measure and drawing. layout holds its text (put through
    // layoutText()), font and formats; lines of width (no wrapping when width < 0) are stacked
    // from 0 on whole pixels with their leading. Returns the height of the lines.
    static qreal layOutLines(QTextLayout& layout, qreal width, QTextOption::WrapMode mode,
                             Qt::Alignment horizontal = Qt::AlignLeft);
    // The text when its lines fit in height at width; else its start that fills the lines that
    // fit, ending in "…" (the first line shows whatever the height). Only the lines that fit
    // are laid out: a view given a text of any length shows what it has room for.
    static QString fitHeight(const QString& text, const QFont& font, qreal width, qreal height,
                             Breaks breaks);
    // A text in a frame of its own whose height comes from a measure: measured in measureFont
    // at measureWidth while those lines fit in room, the text whole and that height; else cut
    // to room in font at width, the label's own, ending in "…", and the height of its lines, so
    // that they fill the frame with no blank band. The height is never more than room.
    struct Fitted {
        QString text;
        qreal height = 0;
    };
    static Fitted fitRoom(const QString& text, const QFont& measureFont, qreal measureWidth,
                          const QFont& font, qreal width, qreal room, Breaks breaks);
    // Whether a frame of height shows line, one of the lines layOutLines() stacked: the frame
    // holds it down to half its descent (glyphs seldom reach lower). A view shows its first
    // line whatever its height, so that a view holding a text never draws nothing.
    static bool holds(const QTextLine& line, qreal height);
    // How many of layout's lines a frame of height shows: those it holds, and the first.
    static int shownLines(const QTextLayout& layout, qreal height);
    // The text as measured and drawn: "\n", "\r\n" and "\r" as line breaks the layout keeps,
    // indexes unchanged; a text longer than TextCut::kLong is cut there and ends in "…".
    static QString layoutText(const QString& text);

    // How many lines the text takes at the label's width, and their height.
    int lineCount() const;
    qreal linesHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The label's text laid out at width, kept until the text, font, alignment or width
    // changes: a long text is not laid out again on every paint of a scroll.
    const QTextLayout& laidOut(qreal width, qreal* height) const;
    QRect textRect() const;

    Breaks m_breaks;
    struct Cache {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        qreal width = -2;
        qreal height = 0;
        std::unique_ptr<QTextLayout> layout;
    };
    mutable Cache m_cache;
};

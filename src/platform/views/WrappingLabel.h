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
    // fit, ending in "…" (nothing when not one line fits). Only the lines that fit are laid
    // out: a view given a text of any length shows what it has room for.
    static QString fitHeight(const QString& text, const QFont& font, qreal width, qreal height,
                             Breaks breaks);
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

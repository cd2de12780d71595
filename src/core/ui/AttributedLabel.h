#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <optional>

class QColor;
class QFont;

// A label that shows one text with colours, fonts and an underline on chosen ranges. Ranges
// count UTF-16 units, as QString indexes do. The label wraps its text at its own width, from its
// top-left corner; characters without a colour or font range take the widget's own.
class AttributedLabel : public QWidget {
    Q_OBJECT

public:
    // The text and the formats added to it, in the order added (a later format wins where two
    // set the same property).
    struct AttributedString {
        QString string;
        QList<QTextLayout::FormatRange> formats;
    };

    explicit AttributedLabel(QWidget* parent = nullptr);

    // Sets the text and drops every range added before; a null text leaves no attributed text.
    void setText(const QString& text);
    QString text() const { return m_text; }

    // Each adds its attribute over (location, length) and returns true, or changes nothing and
    // returns false when the range does not lie inside the text (negative location or length,
    // location past the last character, end past the text).
    bool setColor(const QColor& color, int location, int length);
    bool setFont(const QFont& font, int location, int length);
    // Underline style: 0 none; any other value a single underline (thick and double included).
    bool setStyle(int style, int location, int length);
    using QWidget::setFont;

    const std::optional<AttributedString>& attString() const { return m_attString; }
    void setAttString(const std::optional<AttributedString>& attString);

    // What the label draws: the text, or, when its lines are taller than the label, the lines
    // it shows (WrappingLabel::shownLines: the first one at least) with the last one ending in
    // "…".
    QString shownText() const;

    bool hasHeightForWidth() const override { return true; }
    // Height of the text wrapped at width, whole lines with their leading.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool addFormat(const QTextCharFormat& format, int location, int length);
    // Lays the text out wrapped at width (no wrapping when width < 0); returns its height.
    qreal layOut(QTextLayout& layout, qreal width) const;
    // How many of the layout's lines the label's height shows.
    int fittingLines(const QTextLayout& layout) const;
    // Line index of layout, cut to end in "…" within the label's width, laid out in tail.
    void layOutTail(QTextLayout& tail, const QTextLayout& layout, int index) const;
    void textChanged();

    QString m_text;
    std::optional<AttributedString> m_attString;
};

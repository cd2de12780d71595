#pragma once

#include <QLabel>

// A label of one line, as the phone draws it: a text wider than the label ends with "…" at the
// label's right edge instead of being cut inside a character; a text of several lines shows its
// first line and "…". text() stays the whole text; a label that wraps words or holds rich text
// draws as QLabel does. A text longer than a few lines can show is laid out only as far as
// TextCut::kFewLines and ends in "…" there.
// Its text is plain: a server's or a user's text that looks like markup shows as it stands.
// Only a caller that escapes what it puts in may set Qt::RichText.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const QString& text, QWidget* parent = nullptr);

    // What the label draws: the text, or its start and "…" when it does not fit on one line
    // (a word-wrapped label: when it is longer than it lays out).
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A plain text longer than the label lays out: measured and drawn here, cut.
    bool isCut() const;
};

#pragma once

#include <QLabel>

// A label of one line, as the phone draws it: a text wider than the label ends with "…" at the
// label's right edge instead of being cut inside a character; a text of several lines shows its
// first line and "…". text() stays the whole text; a label that wraps words or holds rich text
// draws as QLabel does.
// Its text is plain: a server's or a user's text that looks like markup shows as it stands.
// Only a caller that escapes what it puts in may set Qt::RichText.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const QString& text, QWidget* parent = nullptr);

    // What the label draws: the text, or its start and "…" when it does not fit on one line.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

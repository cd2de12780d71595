/*
 * Covers its whole parent with a transparent view that paints a dark translucent rounded box in
 * the middle, holding a spinner, a one-line main label and a wrapped detail label, and fades the
 * whole view in and out through an opacity effect. Every setter and every resize goes through
 * layoutContent, which measures the parts that show, trims the detail text to the height left
 * over, sizes and centres the box and stacks the parts down its middle. showAnimated and
 * hideAnimated fade through fadeTo and stopFade, which share m_fade, so a new fade first stops the
 * one before it. The parent's resizes reach the view through an event filter.
 */
#include "platform/views/HudView.h"

#include "platform/screens/AppEvents.h"
#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/Label.h"
#include "platform/views/WrappingLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

namespace {
// Lays the text out in lines no wider than width, breaking between words where it can and
// anywhere in a word that does not fit, so that no part of a long message is lost.
QSizeF layoutWrapped(QTextLayout& layout, const QString& text, const QFont& font, qreal width) {
    // QTextLayout breaks lines at QChar::LineSeparator, so each newline becomes one to keep the
    // message's own line breaks.
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(lines);
    layout.setFont(font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    // Each line gets the full width and is stacked under the one before; the result's width is the
    // widest line's natural width rather than the given width, so a short message gives a narrow
    // box.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

// The part of text that fits in width x height as layoutWrapped lays it out: all of it when it
// fits, else the lines the height shows (the first at least), the last one cut to end in "…".
QString fittedText(const QString& text, const QFont& font, int width, int height) {
    const QFontMetricsF metrics(font);
    // An empty text gives an empty string, which layoutContent takes as no detail label at all.
    if (text.isEmpty())
        return {};
    // Each character that shows takes at least a pixel of a line, so no more than this many can
    // fit: a message of megabytes is laid out no further than a screenful.
    const qsizetype lines = qsizetype(height / metrics.height()) + 1;
    const qsizetype most = lines * (qMax(width, 1) + 1);
    const QString head = text.left(most);
    QTextLayout layout;
    layoutWrapped(layout, head, font, width);
    const int fit = WrappingLabel::shownLines(layout, height);
    // The text comes back whole only when every laid-out line shows and the head cut nothing off.
    if (fit == layout.lineCount() && head.size() == text.size())
        return text;
    const QTextLine last = layout.lineAt(fit - 1);
    const QString ellipsis(QChar(0x2026));
    // The last line that shows is rebuilt: trailing spaces and a lone high surrogate go first,
    // then characters come off its end until the line and "…" fit the width.
    QString end = head.mid(last.textStart(), last.textLength());
    const auto chopOne = [&end] {
        // A trailing low surrogate is removed with its high half, so no half character is left
        // behind.
        end.chop(end.size() > 1 && end.back().isLowSurrogate() ? 2 : 1);
    };
    while (!end.isEmpty() && (end.back().isSpace() || end.back().isHighSurrogate()))
        chopOne();
    while (!end.isEmpty() && metrics.horizontalAdvance(end + ellipsis) > width)
        chopOne();
    // The lines above the last one are kept as head has them.
    return head.left(last.textStart()) + end + ellipsis;
}

// The detail label: as many lines as the text needs, wrapped anywhere when a word is too long.
class DetailsLabel : public Label {
public:
    using Label::Label;

    // Sizes are rounded up so the label is never a fraction of a pixel too small for its laid-out
    // lines.
    QSize sizeFor(int maxWidth) const {
        QTextLayout layout;
        const QSizeF size = layoutWrapped(layout, text(), font(), maxWidth);
        return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QTextLayout layout;
        // The text is laid out again at the label's real width and centred vertically; the offset
        // is clamped at 0, so a block taller than the label starts at its top and the clip cuts
        // off the rest.
        const QSizeF size = layoutWrapped(layout, text(), font(), width());
        QPainter p(this);
        p.setClipRect(rect());
        p.setPen(palette().color(foregroundRole()));
        layout.draw(&p, QPointF(0, qMax<qreal>(0, (height() - size.height()) / 2)));
    }
};

QLabel* makeLabel(QLabel* label, int pointSize) {
    QFont f = label->font();
    f.setBold(true);
    // The size is passed to setPixelSize, so it counts pixels.
    f.setPixelSize(pointSize);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    // Labels let clicks through to whatever lies under the box.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

HudView::HudView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    // The spinner animates from the start; layoutContent decides whether it shows.
    auto* spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, this);
    spinner->startAnimating();
    m_indicator = spinner;
    m_label = makeLabel(new Label(this), 16);
    m_details = makeLabel(new DetailsLabel(this), 12);
    m_effect = new QGraphicsOpacityEffect(this);
    // Opacity starts at 0, so the first animated show fades in from nothing.
    m_effect->setOpacity(0.0);
    setGraphicsEffect(m_effect);
    if (parent) {
        setGeometry(parent->rect());
        // The filter lets the view follow its parent's later resizes.
        parent->installEventFilter(this);
    }
    // The base hide is used, so no hidden() is emitted while the view is being built.
    QWidget::hide();
    layoutContent();
}

HudView::~HudView() {
    // A running fade is stopped and disconnected, so its finished handler can no longer reach this
    // view.
    stopFade();
}

void HudView::setMode(Mode mode) {
    m_mode = mode;
    layoutContent();
}

void HudView::setLabelText(const QString& text) {
    m_label->setText(text);
    layoutContent();
}

QString HudView::labelText() const {
    return m_label->text();
}

void HudView::setDetailsLabelText(const QString& text) {
    // Only the whole text is stored here; the label itself gets just the part that fits, set in
    // layoutContent.
    m_detailsText = text;
    layoutContent();
}

QString HudView::detailsLabelText() const {
    return m_detailsText;
}

void HudView::setMinSize(const QSizeF& size) {
    m_minSize = size;
    layoutContent();
}

void HudView::layoutContent() {
    // The content keeps one margin inside the box and one outside it on each side: a width of 320
    // leaves 320 - 80 = 240.
    const int maxWidth = qMax(0, width() - 4 * kMargin);
    const bool spinning = m_mode == Mode::Indeterminate;
    m_indicator->setVisible(spinning);
    const QSize indicatorSize = spinning ? m_indicator->size() : QSize(0, 0);

    QSize labelSize(0, 0);
    if (!m_label->text().isEmpty()) {
        // The main label is one line wide at most maxWidth; Label itself elides what does not fit.
        labelSize = m_label->fontMetrics().size(Qt::TextSingleLine, m_label->text());
        labelSize.setWidth(qMin(labelSize.width(), maxWidth));
    }
    m_label->setVisible(!labelSize.isEmpty());

    int used = indicatorSize.height() + labelSize.height();
    // The padding goes between spinner and label only when both show.
    if (!labelSize.isEmpty() && spinning)
        used += kPadding;
    QSize detailSize(0, 0);
    // The height left for details after the margins, one padding and the parts above: a height of
    // 480 with 60 used leaves 480 - 80 - 4 - 60 = 336.
    const int maxHeight = qMax(0, height() - 4 * kMargin - kPadding - used);
    // The text is fitted before it is measured, so sizeFor measures the cut text and the box never
    // grows past what fits.
    m_details->setText(fittedText(m_detailsText, m_details->font(), maxWidth, maxHeight));
    if (!m_details->text().isEmpty()) {
        const QSize bound = static_cast<DetailsLabel*>(m_details)->sizeFor(maxWidth);
        detailSize = QSize(qMin(bound.width(), maxWidth), qMin(bound.height(), maxHeight));
    }
    m_details->setVisible(!detailSize.isEmpty());
    // Details get a padding above them only when something shows above them.
    if (!detailSize.isEmpty() && used > 0)
        used += kPadding;

    const int contentWidth =
        qMax(indicatorSize.width(), qMax(labelSize.width(), detailSize.width()));
    const int contentHeight = used + detailSize.height();
    QSize box(contentWidth + 2 * kMargin, contentHeight + 2 * kMargin);
    // m_minSize can make the box bigger than its content, never smaller.
    box = box.expandedTo(m_minSize.toSize());
    m_box = QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box);

    // The content is centred vertically in a box that may be taller than it; place centres each
    // part across the box and moves down by its height plus a padding.
    int y = m_box.top() + (m_box.height() - contentHeight) / 2;
    auto place = [&](QWidget* w, const QSize& s) {
        w->setGeometry(m_box.left() + (m_box.width() - s.width()) / 2, y, s.width(), s.height());
        y += s.height() + kPadding;
    };
    if (spinning)
        place(m_indicator, indicatorSize);
    if (!labelSize.isEmpty())
        place(m_label, labelSize);
    if (!detailSize.isEmpty())
        place(m_details, detailSize);
    update();
}

void HudView::showAnimated(bool animated) {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // Geometry and layout are refreshed first, because the parent may have changed while the view
    // was hidden.
    layoutContent();
    QWidget::show();
    raise();
    if (animated) {
        fadeTo(1.0, false);
    } else {
        // Without animation, any fade is stopped, including a fade-out that would hide the view
        // again, and opacity jumps to full.
        stopFade();
        m_effect->setOpacity(1.0);
    }
}

void HudView::hideAnimated(bool animated) {
    // An invisible view, or no animation, hides at once and still emits hidden().
    if (animated && isVisible()) {
        fadeTo(0.0, true);
        return;
    }
    stopFade();
    m_effect->setOpacity(0.0);
    QWidget::hide();
    emit hidden();
}

void HudView::hideAnimated(bool animated, int afterMs) {
    // A timer of the box's own: a toast's life is no delayed call that the idle checks wait for.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // Each call starts its own single-shot timer, owned by the view; the timer deletes itself once
    // it has fired.
    connect(timer, &QTimer::timeout, this, [this, timer, animated] {
        timer->deleteLater();
        hideAnimated(animated);
    });
    timer->start(afterMs);
}

void HudView::fadeTo(double opacity, bool thenHidden) {
    // The new fade starts from the current opacity, so a fade-out cut short by a show turns back
    // from where it stopped.
    stopFade();
    auto* fade = new QPropertyAnimation(m_effect, "opacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(m_effect->opacity());
    fade->setEndValue(opacity);
    m_fade = fade;
    ActivityMonitor::track(fade);
    connect(fade, &QPropertyAnimation::finished, this, [this, fade, thenHidden] {
        // m_fade is cleared only if it still points to this fade, since a later fade may already
        // have replaced it.
        if (m_fade == fade)
            m_fade = nullptr;
        fade->deleteLater();
        // Only a fade-out hides the view and emits hidden(), after the fade has finished.
        if (thenHidden) {
            QWidget::hide();
            emit hidden();
        }
    });
    fade->start();
}

void HudView::stopFade() {
    if (QPropertyAnimation* fade = m_fade) {
        m_fade = nullptr;
        // The animation is disconnected from this view first, so its handler, and the hide it may
        // do, never runs for a fade that has been replaced; it is deleted later rather than at
        // once.
        fade->disconnect(this);
        fade->stop();
        fade->deleteLater();
    }
}

void HudView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(m_box), kCornerRadius, kCornerRadius);
    // Only the box is painted; kBoxOpacity of 0.8 gives an alpha of 204, and the rest of the view
    // draws no background.
    p.fillPath(path, QColor(0, 0, 0, int(255 * kBoxOpacity)));
}

void HudView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

bool HudView::eventFilter(QObject* watched, QEvent* event) {
    // Resizing to the parent's rect triggers resizeEvent, which lays the content out again; the
    // event then passes on to the parent.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

/*
 * Paints a grey or pictured track over the whole widget, then a blue or pictured fill over a left
 * part as wide as the progress; each setter stores its value and asks for a repaint.
 */
#include "platform/views/ProgressBar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void ProgressBar::setProgress(float progress) {
    const float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    // An unchanged value skips the repaint.
    if (p == m_progress)
        return;
    m_progress = p;
    update();
}

void ProgressBar::setProgressImage(const QPixmap& image) {
    m_progressImage = image;
    update();
}

void ProgressBar::setTrackImage(const QPixmap& image) {
    m_trackImage = image;
    update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_trackImage.isNull())
        p.fillRect(rect(), QColor(0xb4, 0xb4, 0xb4));
    else
        p.drawPixmap(rect(), m_trackImage);
    // Rounded: at 200 px wide and progress 0.333 the fill is 67 px; a width that rounds to 0
    // leaves only the track.
    const int done = int(std::lround(width() * double(m_progress)));
    if (done <= 0)
        return;
    const QRect fill(0, 0, done, height());
    if (m_progressImage.isNull())
        p.fillRect(fill, QColor(0x00, 0x7a, 0xff));
    else
        p.drawPixmap(fill, m_progressImage);
}

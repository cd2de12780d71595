/*
 * Draws the sample data's pictures and writes them into a data folder. paint renders a gradient
 * sky, a sun, hills, a road and a rounded block. Its colours and positions come only from the seed
 * and the size, so equal inputs give equal PNG bytes. draw skips files that already exist, and
 * otherwise takes the encoded bytes from a process-wide cache keyed by size and seed. That way,
 * many data folders made in one process paint each picture only once, and the cache's mutex lets
 * threads share it.
 */
#include "devserver/SamplePictures.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <mutex>

namespace SamplePictures {

namespace {

QByteArray paint(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    // Steps the hue 47 degrees per seed, wrapping at 360: seed 3 gives 141 and seed 8 gives 16.
    const int hue = (seed * 47) % 360;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 90, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 160, 200));
    p.fillRect(image.rect(), sky);

    const qreal w = size.width();
    const qreal h = size.height();
    // A sun, hills and a road: enough to tell pictures apart.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((hue + 180) % 360, 200, 255));
    // seed % 3 picks a sun radius of 0.12, 0.16 or 0.20 of the height. With h = 200 and seed 4, 4
    // % 3 = 1 gives 0.16 × 200 = 32.
    const qreal r = h * (0.12 + 0.04 * (seed % 3));
    // The sun's centre moves across in steps of 0.15 of the width, from 0.2 (seed % 5 = 0) to 0.8
    // (seed % 5 = 4), always at 0.3 of the height.
    p.drawEllipse(QPointF(w * (0.2 + 0.15 * (seed % 5)), h * 0.3), r, r);

    QPainterPath hills;
    hills.moveTo(0, h);
    hills.lineTo(0, h * 0.65);
    // The first control point's height varies with seed % 4, between 0.40 and 0.55 of the height,
    // so hill shapes differ in a cycle of four.
    hills.cubicTo(w * 0.3, h * (0.4 + 0.05 * (seed % 4)), w * 0.6, h * 0.85, w, h * 0.55);
    hills.lineTo(w, h);
    hills.closeSubpath();
    p.setBrush(QColor::fromHsv((hue + 90) % 360, 150, 150));
    p.drawPath(hills);

    p.setBrush(QColor(60, 60, 70));
    QPolygonF road;
    road << QPointF(w * 0.45, h * 0.7) << QPointF(w * 0.55, h * 0.7) << QPointF(w * 0.8, h)
         << QPointF(w * 0.2, h);
    p.drawPolygon(road);

    p.setBrush(QColor::fromHsv(hue, 230, 220));
    p.drawRoundedRect(QRectF(w * 0.42, h * 0.78, w * 0.16, h * 0.1), 4, 4);
    // The painter must end before the image is encoded, or the last drawing may not be in the
    // saved pixels.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

bool draw(const QString& filesDir, const QString& relPath, QSize size, int seed) {
    const QString path = filesDir + relPath;
    // Any file already at the path counts as drawn; its contents are not checked or replaced.
    if (QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Tests make many data folders in one process: draw each picture once.
    static std::mutex mutex;
    static QHash<QString, QByteArray> drawn;
    // Size and seed alone decide the picture, so they make the key: 640×360 with seed 7 gives
    // "640x360/7".
    const QString key = QStringLiteral("%1x%2/%3").arg(size.width()).arg(size.height()).arg(seed);
    QByteArray png;
    {
        std::lock_guard lock(mutex);
        png = drawn.value(key);
    }
    // The lock is not held while painting, so other threads are not blocked. Two threads that miss
    // on the same key both paint, and the second insert overwrites the first with identical bytes.
    if (png.isEmpty()) {
        png = paint(size, seed);
        std::lock_guard lock(mutex);
        drawn.insert(key, png);
    }
    QFile file(path);
    // False if encoding produced no bytes, the file could not be opened, or fewer bytes were
    // written than encoded.
    return !png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

} // namespace SamplePictures

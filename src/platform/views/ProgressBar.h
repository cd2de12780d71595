#pragma once

#include <QPixmap>
#include <QWidget>

// A progress bar drawn from two pictures: the track stretched over the whole bar and the
// progress picture stretched over the done part. Created hidden, like the bars the
// application keeps until a download starts.
class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    float progress() const { return m_progress; }
    // Clamped to 0..1; anything that is not a number counts as 0.
    void setProgress(float progress);

    void setProgressImage(const QPixmap& image);
    void setTrackImage(const QPixmap& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_progress = 0;
    QPixmap m_progressImage;
    QPixmap m_trackImage;
};

#pragma once

#include <QPointer>
#include <QWidget>

// The offline download's progress bar and percent label on the personal centre. They belong to
// the application: placed on the screen with the download's current fraction while this lives,
// taken off again before the screen goes, so that they outlive it.
class OfflineProgress {
public:
    explicit OfflineProgress(QWidget* screen);
    ~OfflineProgress();
    OfflineProgress(const OfflineProgress&) = delete;
    OfflineProgress& operator=(const OfflineProgress&) = delete;

private:
    QPointer<QWidget> m_screen;
};

#pragma once

#include <QAbstractAnimation>
#include <QObject>
#include <QParallelAnimationGroup>

// The screens' slide playing under owner (a navigation stack), paused ms after its start, so that
// a test taps where a finger finds the screens at that moment and may wait for replies meanwhile;
// nullptr when no slide plays. The test resumes it. A paused slide counts as no animation.
inline QAbstractAnimation* holdSlideAt(QObject* owner, int ms) {
    for (QAbstractAnimation* slide : owner->findChildren<QParallelAnimationGroup*>()) {
        if (slide->state() == QAbstractAnimation::Stopped)
            continue;
        slide->pause();
        slide->setCurrentTime(ms);
        return slide;
    }
    return nullptr;
}

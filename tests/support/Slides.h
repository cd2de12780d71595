#pragma once

#include <QAbstractAnimation>
#include <QObject>
#include <QParallelAnimationGroup>

// A slide of the screens under owner (a navigation stack) plays, or is held. A screen comes to
// its place a little before its slide ends, and taps reach no screen until then.
inline bool sliding(const QObject* owner) {
    for (const QAbstractAnimation* slide : owner->findChildren<QParallelAnimationGroup*>())
        if (slide->state() != QAbstractAnimation::Stopped)
            return true;
    return false;
}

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

#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QParallelAnimationGroup;

// The short slide that moves screens in and out. Counted as a running animation while it plays,
// so that scripts can wait for the screen to settle. Without animation it ends at once.
class ScreenTransition : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 300;

    struct Move {
        QPointer<QWidget> widget;
        QPoint from;
        QPoint to;
    };

    explicit ScreenTransition(QObject* parent = nullptr);
    ~ScreenTransition() override;

    // Ends a slide still playing (see finish), then starts this one; done runs when it is over.
    void start(const QList<Move>& moves, bool animated, std::function<void()> done);
    // Puts every widget of the playing slide at its end and runs its done now.
    void finish();
    bool isRunning() const { return m_group != nullptr; }

private:
    void complete();

    QParallelAnimationGroup* m_group = nullptr;
    QList<Move> m_moves;
    std::function<void()> m_done;
};

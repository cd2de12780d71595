#pragma once

#include "core/ui/WaitVC.h"
#include "platform/views/HudView.h"
#include "platform/views/Tags.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

// The wait toasts (WaitVC's boxes) a window shows: its direct children that carry the toast tag.
namespace Toasts {

inline QList<HudView*> all(QWidget* window) {
    QList<HudView*> out;
    for (HudView* hud : window->findChildren<HudView*>(Qt::FindDirectChildrenOnly))
        if (Tags::tag(hud) == WaitVC::kHudTag)
            out << hud;
    return out;
}

// Their texts, oldest first; visibleOnly leaves out the ones fading away hidden.
inline QStringList texts(QWidget* window, bool visibleOnly = false) {
    QStringList out;
    for (HudView* hud : all(window))
        if (!visibleOnly || hud->isVisible())
            out << hud->detailsLabelText();
    return out;
}

// How many say a request is loading.
inline int loading(QWidget* window) {
    return int(texts(window).count(QStringLiteral("加载中..")));
}

// Records the text of every wait toast a window shows from its making on, at the moment it
// appears: a check that no toast was shown then sees one that has faded already.
class ToastRecorder : public QObject {
public:
    ToastRecorder() { qApp->installEventFilter(this); }
    ~ToastRecorder() override { qApp->removeEventFilter(this); }
    ToastRecorder(const ToastRecorder&) = delete;
    ToastRecorder& operator=(const ToastRecorder&) = delete;

    // Every toast shown, oldest first.
    QStringList texts() const { return m_texts; }
    // Those that tell the user something: without the one a request shows while it runs.
    QStringList messages() const {
        QStringList out = m_texts;
        out.removeAll(QStringLiteral("加载中.."));
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* hud = qobject_cast<HudView*>(watched);
                hud && hud->parentWidget() == hud->window() && Tags::tag(hud) == WaitVC::kHudTag)
                m_texts << (hud->detailsLabelText().isEmpty() ? hud->labelText()
                                                              : hud->detailsLabelText());
        return false;
    }

private:
    QStringList m_texts;
};

} // namespace Toasts

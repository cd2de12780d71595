#include "platform/views/ImagePicker.h"

#include "platform/services/Dispatch.h"
#include "platform/views/AlbumViewController.h"
#include "platform/views/HudView.h"

#include <QPointer>

namespace {
constexpr int kToastMs = 1500;

ImagePicker::Script& script() {
    static ImagePicker::Script s;
    return s;
}

ViewController* screenOf(QWidget* view) {
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* screen = qobject_cast<ViewController*>(w))
            return screen;
    return nullptr;
}

// A short box in the middle of the window, for a caller that shows no toasts of its own.
void ownToast(const QPointer<QWidget>& window, const QString& message) {
    if (!window)
        return;
    auto* hud = new HudView(window);
    hud->setAttribute(Qt::WA_TransparentForMouseEvents);
    hud->setMode(HudView::Mode::Text);
    hud->setDetailsLabelText(message);
    hud->showAnimated(true);
    QObject::connect(hud, &HudView::hidden, hud, &QObject::deleteLater);
    hud->hideAnimated(true, kToastMs);
}
} // namespace

namespace ImagePicker {

bool isSourceTypeAvailable(SourceType source) {
    return source == SourceType::PhotoLibrary;
}

void setScript(Script s) {
    script() = std::move(s);
}

void present(QWidget* host, SourceType source, QObject* context, Done done, Tell tell) {
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    // Always after the caller has returned, and only while the context lives.
    auto finish = [guard, hasContext, done](const std::optional<QImage>& image) {
        Dispatch::main([guard, hasContext, done, image] {
            if ((hasContext && !guard) || !done)
                return;
            done(image);
        });
    };
    if (script()) {
        script()(source, finish);
        return;
    }
    ViewController* screen = host ? screenOf(host) : nullptr;
    if (!isSourceTypeAvailable(source) || !screen) {
        finish(std::nullopt);
        return;
    }
    if (!tell) {
        const QPointer<QWidget> window(screen->window());
        tell = [window](const QString& message) { ownToast(window, message); };
    }
    // A screen of the window, as the phone's album covers the one that opened it.
    screen->presentViewController(
        new AlbumViewController(AlbumViewController::startFolder(), finish, std::move(tell)), true);
}

} // namespace ImagePicker

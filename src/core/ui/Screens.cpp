/*
 * Keeps the screen directory in function-local statics, made on first use, so screens can be
 * defined at start whatever order static objects in other files are built in. Named factories live
 * in a hash with the detail opener beside them, and each typed entry is a static of its own. The
 * push helpers check for a stack and a factory before anything is made. pushOnto owns the screen
 * it is given.
 */
#include "core/ui/Screens.h"

#include "platform/screens/NavigationController.h"
#include "platform/screens/ViewController.h"
#include "platform/screens/Window.h"

#include <QHash>

namespace {

struct Directory {
    QHash<QString, Screens::Factory> factories;
    Screens::DetailOpening openDetail;
};

Directory& directory() {
    static Directory d;
    return d;
}

} // namespace

namespace Screens {

bool hasStack(ViewController* from) {
    return from && from->navigationController();
}

bool pushOnto(ViewController* from, ViewController* screen) {
    NavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav) {
        // The screen was handed over, so without a stack it is deleted here rather than left
        // without an owner.
        delete screen;
        return false;
    }
    nav->pushViewController(screen, true);
    return true;
}

Entry<const NewsModel&, std::function<void()>>& commentList() {
    static Entry<const NewsModel&, std::function<void()>> entry;
    return entry;
}

Entry<bool, std::function<void(const QString&)>>& ownProfile() {
    static Entry<bool, std::function<void(const QString&)>> entry;
    return entry;
}

Entry<const QImage&, HeadImageDelegate*>& headImage() {
    static Entry<const QImage&, HeadImageDelegate*> entry;
    return entry;
}

Entry<const QString&, const QString&, const QString&>& systemMessage() {
    static Entry<const QString&, const QString&, const QString&> entry;
    return entry;
}

Entry<const QVariant&>& weatherReport() {
    static Entry<const QVariant&> entry;
    return entry;
}

void presentOverRoot(const QString& name) {
    Window* window = Window::current();
    ViewController* root = window ? window->rootViewController() : nullptr;
    // Nothing is made when there is no root to present over.
    ViewController* screen = root ? make(name) : nullptr;
    if (!screen)
        return;
    auto* stack = new NavigationController(screen);
    stack->setNavigationBarHidden(true);
    root->presentViewController(stack, true);
}

void defineOpenDetail(DetailOpening opening) {
    directory().openDetail = std::move(opening);
}

bool openDetail(ViewController* from, const NewsModel& model) {
    // False when no opener is defined.
    return directory().openDetail && directory().openDetail(from, model);
}

void define(const QString& name, Factory factory) {
    // A later define under the same name replaces the earlier factory.
    directory().factories.insert(name, std::move(factory));
}

bool has(const QString& name) {
    const auto it = directory().factories.constFind(name);
    // An empty factory counts as undefined here, in names and in make.
    return it != directory().factories.constEnd() && *it;
}

QStringList names() {
    QStringList out;
    for (auto it = directory().factories.cbegin(); it != directory().factories.cend(); ++it)
        if (*it)
            out << it.key();
    out.sort();
    return out;
}

ViewController* make(const QString& name, const QVariantMap& args) {
    const auto it = directory().factories.constFind(name);
    if (it == directory().factories.constEnd() || !*it)
        return nullptr;
    return (*it)(args);
}

bool push(ViewController* from, const QString& name, const QVariantMap& args) {
    // Checked before make, so no screen is built only to be thrown away.
    if (!hasStack(from) || !has(name))
        return false;
    ViewController* vc = make(name, args);
    return vc && pushOnto(from, vc);
}

} // namespace Screens

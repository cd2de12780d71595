#include "core/ui/Screens.h"

#include "platform/screens/NavigationController.h"
#include "platform/screens/ViewController.h"

#include <QHash>

namespace {

struct Directory {
    QHash<QString, Screens::Factory> factories;
    Screens::DetailFactory detail;
};

Directory& directory() {
    static Directory d;
    return d;
}

} // namespace

namespace Screens {

void define(const QString& name, Factory factory) {
    directory().factories.insert(name, std::move(factory));
}

void defineDetail(DetailFactory factory) {
    directory().detail = std::move(factory);
}

bool has(const QString& name) {
    const auto it = directory().factories.constFind(name);
    return it != directory().factories.constEnd() && *it;
}

ViewController* make(const QString& name, const QVariantMap& args) {
    const auto it = directory().factories.constFind(name);
    if (it == directory().factories.constEnd() || !*it)
        return nullptr;
    return (*it)(args);
}

bool push(ViewController* from, const QString& name, const QVariantMap& args) {
    NavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav || !has(name))
        return false;
    ViewController* vc = make(name, args);
    if (!vc)
        return false;
    nav->pushViewController(vc, true);
    return true;
}

ViewController* detail(const NewsModel& model) {
    return directory().detail ? directory().detail(model) : nullptr;
}

} // namespace Screens

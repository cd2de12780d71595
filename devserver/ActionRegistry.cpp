/*
 * Route table: add() prefixes the API base, addPath() keeps a full path as given, and find()
 * matches the exact path or returns null.
 */
#include "devserver/Action.h"

void ActionRegistry::add(const QString& moduleAction, Action action) {
    // A later add for the same path replaces the earlier action.
    m_actions.insert(fullPath(moduleAction), std::move(action));
}

void ActionRegistry::addPath(const QString& path, Action action) {
    m_actions.insert(path, std::move(action));
}

const Action* ActionRegistry::find(const QString& path) const {
    const auto it = m_actions.constFind(path);
    return it == m_actions.constEnd() ? nullptr : &it.value();
}

QString ActionRegistry::fullPath(const QString& actionOrPath) {
    if (actionOrPath.startsWith(QLatin1Char('/')))
        return actionOrPath;
    return QLatin1String(apiPath) + actionOrPath;
}

/*
 * Collects the server's action modules into one table. Each entry pairs a name with two functions:
 * one that prepares the module against the ServerContext and returns success, and one that adds
 * its actions to an ActionRegistry. The declarations below stand in for headers, and the table
 * keeps the order written here, "core" first.
 */
#include "devserver/Action.h"

// Each module lives in its own Actions*.cpp; a new one adds its line here.
bool setupCoreActions(ServerContext&);
// These declarations are bound at link time only, so a signature that differs from the definition
// in its module's file fails the link rather than the compile.
void registerCoreActions(ActionRegistry&);
bool setupNewsActions(ServerContext&);
void registerNewsActions(ActionRegistry&);
bool setupAccountActions(ServerContext&);
void registerAccountActions(ActionRegistry&);
bool setupDetailActions(ServerContext&);
void registerDetailActions(ActionRegistry&);
bool setupActivityActions(ServerContext&);
void registerActivityActions(ActionRegistry&);
bool setupPersonalActions(ServerContext&);
void registerPersonalActions(ActionRegistry&);
bool setupFavoritesActions(ServerContext&);
void registerFavoritesActions(ActionRegistry&);
bool setupMessageActions(ServerContext&);
void registerMessageActions(ActionRegistry&);
bool setupProfileActions(ServerContext&);
void registerProfileActions(ActionRegistry&);
bool setupWeatherActions(ServerContext&);
void registerWeatherActions(ActionRegistry&);
bool setupCarouselActions(ServerContext&);
void registerCarouselActions(ActionRegistry&);
bool setupLimitActions(ServerContext&);
void registerLimitActions(ActionRegistry&);
bool setupWeiboActions(ServerContext&);
void registerWeiboActions(ActionRegistry&);

// Built once, on the first call; C++ makes that first initialisation thread-safe. Every later call
// returns a reference to the same vector, so callers may keep it for the life of the process.
const std::vector<ActionModule>& actionModules() {
    static const std::vector<ActionModule> modules{
        {"core", setupCoreActions, registerCoreActions},
        {"news", setupNewsActions, registerNewsActions},
        {"account", setupAccountActions, registerAccountActions},
        {"detail", setupDetailActions, registerDetailActions},
        {"activity", setupActivityActions, registerActivityActions},
        {"personal", setupPersonalActions, registerPersonalActions},
        {"favorites", setupFavoritesActions, registerFavoritesActions},
        {"messages", setupMessageActions, registerMessageActions},
        {"profile", setupProfileActions, registerProfileActions},
        {"weather", setupWeatherActions, registerWeatherActions},
        {"carousel", setupCarouselActions, registerCarouselActions},
        {"limit", setupLimitActions, registerLimitActions},
        {"weibo", setupWeiboActions, registerWeiboActions},
    };
    return modules;
}

#include "devserver/Action.h"

// Each module lives in its own Actions*.cpp; a new one adds its line here.
bool setupCoreActions(ServerContext&);
void registerCoreActions(ActionRegistry&);

const std::vector<ActionModule>& actionModules() {
    static const std::vector<ActionModule> modules{
        {"core", setupCoreActions, registerCoreActions},
    };
    return modules;
}

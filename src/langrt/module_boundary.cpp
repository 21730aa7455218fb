// The saved context of the module run in progress.
#include "langrt/module_boundary.h"

namespace {
ModuleRunContext* activeRun = nullptr;
}

ModuleRunContext* activeModuleRun() {
    return activeRun;
}

void setActiveModuleRun(ModuleRunContext* context) {
    activeRun = context;
}

void escapeToModuleRun(const char* message) {
    ModuleRunContext* run = activeRun;
    ZK_ASSERT(run != nullptr && "escapeToModuleRun needs an active module run");
    run->message = message;
    siglongjmp(run->resume, 1);
}

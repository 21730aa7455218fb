// The saved context of the module run in progress, and the translation of C++ exceptions other than
// zkEx into runtime errors at the boundary of every command.
#include "langrt/module_boundary.h"

#include <new>
#include <stdexcept>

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

void raiseForeignException() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        runtimeError("Out of memory");
    } catch (const std::length_error&) {
        runtimeError("Out of memory");
    } catch (...) {
        runtimeError("Unknown runtime exception");
    }
}

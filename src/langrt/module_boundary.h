// Leaving module-image code on a runtime error. Image code has no unwind tables, so zkEx must not
// be thrown through its frames: every routine that image code can call is registered through an
// entry thunk that catches zkEx and jumps back to the run's saved context instead. Image frames
// hold no destructors, so skipping them loses nothing.
#pragma once

#include <csetjmp>

#include "langrt/error.h"

struct ModuleRunContext {
    sigjmp_buf resume;              // saved by the run around the module call
    const char* message = nullptr;  // the zkEx message carried across the jump
};

// The context of the module call in progress, or null when no image code is running (code built
// into the executable throws and catches zkEx normally).
ModuleRunContext* activeModuleRun();
void setActiveModuleRun(ModuleRunContext* context);

// Jumps back to the run with the message of a caught zkEx. Only valid while a module run is active.
[[noreturn]] void escapeToModuleRun(const char* message);

// Raises the runtime error for the C++ exception being handled that is not a zkEx: "Out of memory"
// for a failed allocation (std::bad_alloc, or a size no container can hold), "Unknown runtime
// exception" for anything else. Only valid inside a catch block.
[[noreturn]] void raiseForeignException();

// The entry thunk for a registered routine F: calls F, turns any other C++ exception escaping it
// into a runtime error (no exception ever reaches std::terminate or image frames), and turns a
// zkEx into a jump back to the run when image code is running. The jump happens after the catch
// block has ended, so the exception object is destroyed normally. Callers in the executable (the
// C++ API, tests) get the zkEx thrown to them.
template <auto F, typename Sig = decltype(F)>
struct ModuleEntry;

template <auto F, typename R, typename... Args>
struct ModuleEntry<F, R (*)(Args...)> {
    static R call(Args... args) {
        const char* message = nullptr;
        try {
            try {
                return F(args...);
            } catch (const zkEx&) {
                throw;
            } catch (...) {
                raiseForeignException();
            }
        } catch (const zkEx& ex) {
            if (!activeModuleRun()) {
                throw;
            }
            message = ex.message;
        }
        escapeToModuleRun(message);
    }
};

// The address to register for a routine: its entry thunk.
#define ZK_ENTRY(fn) reinterpret_cast<void*>(&ModuleEntry<&fn>::call)

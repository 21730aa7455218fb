// Hardware faults during a run become runtime errors. A fault on the main thread while the module's
// main code runs (SIGSEGV, SIGBUS, SIGILL, SIGFPE; stack overflow is caught on an alternate signal
// stack) jumps back to the run with its text; the run then reports it and tears down in order.
// Faults elsewhere go to the handler that was installed before.
#pragma once

#include <csignal>

#include "startup/runtime_entry.h"

// The runtime error text for a fault: "Memory access violation", "Illegal instruction",
// "Integer divide by zero", "Stack overflow!" or "Unknown runtime exception".
const char* faultText(int signal, int code, bool nearStackPointer);

class FaultTranslator {
public:
    // Installs the handlers and the alternate stack, keeping the previous ones.
    void install();
    // Puts the previous handlers and stack back.
    void remove();

private:
    struct sigaction previous_[4] = {};
    stack_t previousStack_ = {};
    bool installed_ = false;
    bool altStackSet_ = false;
};

struct GuardedCall {
    enum Kind { RETURNED, ESCAPED, FAULT };
    Kind kind;
    const char* message;  // ESCAPED: the zkEx message (already reported); FAULT: the fault text
};

// Calls entry with the fault context set (and, for image code, the module-run context that lets a
// runtime error inside a registered routine leave the image). A zkEx thrown by code built into the
// executable passes through as an exception.
GuardedCall callModuleGuarded(ModuleEntryFn entry, bool imageCode);

// Translating hardware faults into runtime errors, and the guarded call of the module's main code.
#include "startup/fault_translation.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <cstdint>
#include <cstdlib>

#include "langrt/module_boundary.h"

namespace {

// A signal's index here is also its slot in previousActions and previous_.
constexpr int SIGNALS[4] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
// The jump value that marks a fault; sigsetjmp in callModuleGuarded reports any other nonzero
// value as ESCAPED.
constexpr int FAULT_JUMP = 2;
constexpr size_t ALT_STACK_SIZE = 256 * 1024;  // room for the handler under sanitizers too
// A fault address within 64 KB of the stack pointer, on either side, counts as a stack overflow:
// with sp at 0x10000, any address from 0 to 0x20000 qualifies.
constexpr uintptr_t STACK_SLACK = 64 * 1024;

// Set only while callModuleGuarded runs entry; null makes the handler treat every fault as not
// belonging to a run.
ModuleRunContext* faultContext = nullptr;
pthread_t runThread;
// A file-scope copy of the previous actions, because the handler cannot reach the FaultTranslator
// that saved them.
struct sigaction previousActions[4];

int signalSlot(int sig) {
    for (int i = 0; i < 4; ++i) {
        if (SIGNALS[i] == sig) {
            return i;
        }
    }
    return -1;
}

void onFault(int sig, siginfo_t* info, void* context) {
    if (faultContext != nullptr && pthread_equal(pthread_self(), runThread)) {
        const auto* uc = static_cast<const ucontext_t*>(context);
        const auto sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
        const auto addr = reinterpret_cast<uintptr_t>(info->si_addr);
        const bool nearStack = addr + STACK_SLACK >= sp && addr <= sp + STACK_SLACK;
        faultContext->message = faultText(sig, info->si_code, nearStack);
        // sigsetjmp was called with a nonzero mask argument, so this jump also restores the signal
        // mask and the fault signal is unblocked again.
        siglongjmp(faultContext->resume, FAULT_JUMP);
    }
    // Not a fault of the run: let the previous handler have it when the instruction runs again.
    const int slot = signalSlot(sig);
    if (slot >= 0) {
        // Puts the previous action back for good; returning then re-runs the faulting instruction,
        // which faults again under that action.
        sigaction(sig, &previousActions[slot], nullptr);
    }
    // A signal sent by a process does not repeat on return, so it is raised again for the previous
    // action to see.
    if (info->si_code <= 0) {  // sent by a process, not raised by an instruction
        raise(sig);
    }
}

}  // namespace

const char* faultText(int signal, int code, bool nearStackPointer) {
    switch (signal) {
        case SIGSEGV:
            return nearStackPointer ? "Stack overflow!" : "Memory access violation";
        case SIGBUS:
            return "Memory access violation";
        case SIGILL:
            return "Illegal instruction";
        case SIGFPE:
            // Only integer division by zero gets its own text; every other SIGFPE code is reported
            // as unknown.
            return code == FPE_INTDIV ? "Integer divide by zero" : "Unknown runtime exception";
        default:
            return "Unknown runtime exception";
    }
}

void FaultTranslator::install() {
    // The alternate stack is mapped once and reused by every later install; if mapping fails, the
    // handlers are installed without it.
    static void* altStack = nullptr;
    if (altStack == nullptr) {
        altStack = mmap(nullptr, ALT_STACK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (altStack == MAP_FAILED) {
            altStack = nullptr;
        }
    }
    altStackSet_ = false;
    if (altStack != nullptr) {
        stack_t st{};
        st.ss_sp = altStack;
        st.ss_size = ALT_STACK_SIZE;
        // Only a successful sigaltstack sets altStackSet_, and only then does remove put the
        // previous stack back.
        altStackSet_ = sigaltstack(&st, &previousStack_) == 0;
    }
    runThread = pthread_self();
    struct sigaction sa {};
    sa.sa_sigaction = onFault;
    // SA_ONSTACK runs the handler on the alternate stack, so it still has room when the fault is
    // an overflow of the normal stack.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 4; ++i) {
        sigaction(SIGNALS[i], &sa, &previous_[i]);
        previousActions[i] = previous_[i];
    }
    installed_ = true;
}

void FaultTranslator::remove() {
    // Calling remove without a prior install does nothing.
    if (!installed_) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        sigaction(SIGNALS[i], &previous_[i], nullptr);
    }
    if (altStackSet_) {
        previousStack_.ss_flags &= SS_DISABLE;
        sigaltstack(&previousStack_, nullptr);
    }
    installed_ = false;
}

GuardedCall callModuleGuarded(ModuleEntryFn entry, bool imageCode) {
    ModuleRunContext context;
    // The outer contexts are saved so that nested guarded calls give them back on every way out:
    // jump, exception or return.
    ModuleRunContext* const previousRun = activeModuleRun();
    ModuleRunContext* const previousFault = faultContext;
    // Returns 0 on the first pass; after a siglongjmp to context.resume it returns the jump value,
    // and context.message holds the text set before the jump.
    const int jumped = sigsetjmp(context.resume, 1);
    if (jumped != 0) {
        setActiveModuleRun(previousRun);
        faultContext = previousFault;
        return {jumped == FAULT_JUMP ? GuardedCall::FAULT : GuardedCall::ESCAPED, context.message};
    }
    if (imageCode) {
        setActiveModuleRun(&context);
    }
    faultContext = &context;
    try {
        entry();
    } catch (...) {
        setActiveModuleRun(previousRun);
        faultContext = previousFault;
        throw;
    }
    setActiveModuleRun(previousRun);
    faultContext = previousFault;
    return {GuardedCall::RETURNED, nullptr};
}

// Raising runtime errors and the two built-in debuggers.
#include "langrt/error.h"

#include <cstdio>
#include <cstdlib>

#include "host/host.h"
#include "langrt/debugger.h"

bool debugMode = false;

void runtimeError(const char* message) {
    if (message != nullptr && gxHost::current() != nullptr) {
        gxHost::current()->reportError(message);
    }
    throw zkEx{message};
}

void endSilently() {
    throw zkEx{nullptr};
}

void zkAssertFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: internal error: %s\n", file, line, what);
    std::abort();
}

void DefaultDebugger::onMessage(const char* text, bool serious) {
    if (serious) {
        gxHost::showMessageBox("Error!", text);
    }
}

void StderrDebugger::onLog(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}

void StderrDebugger::onMessage(const char* text, bool serious) {
    std::fprintf(stderr, "%s%s\n", serious ? "Runtime error: " : "Message: ", text);
    std::fflush(stderr);
}

// The two built-in debuggers: the default one shows runtime errors in a message box, the stderr one
// writes log lines and messages to stderr.
#include "host/debugger.h"

#include <cstdio>

#include "host/host.h"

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

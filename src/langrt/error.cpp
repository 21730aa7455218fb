// Raising runtime errors: through the host's report (when there is a host), then as zkEx.
#include "langrt/error.h"

#include <cstdio>
#include <cstdlib>

#include "host/host.h"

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

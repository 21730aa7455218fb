// Reset and release of the language runtime's state.
#include "langrt/langrt_state.h"

#include "langrt/string.h"

void langrtReset() {
    zkStrPoolReset();
}

void langrtRelease() {
    zkStrReleaseAll();
}

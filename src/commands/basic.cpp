// The basic command group. Placeholder: create and destroy manage the language runtime's state;
// registers nothing yet.
#include "commands/command_group.h"
#include "langrt/langrt_state.h"

bool basicCreate() {
    langrtReset();
    return true;
}

void basicDestroy() {
    langrtRelease();
}

void basicLink(RegisterSymbolFn) {}

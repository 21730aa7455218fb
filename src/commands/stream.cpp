// The stream command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool streamCreate() {
    return true;
}

void streamDestroy() {}

void streamLink(RegisterSymbolFn) {}

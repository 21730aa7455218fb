// The math command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool mathCreate() {
    return true;
}

void mathDestroy() {}

void mathLink(RegisterSymbolFn) {}

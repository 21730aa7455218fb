// The sockets command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool socketsCreate() {
    return true;
}

void socketsDestroy() {}

void socketsLink(RegisterSymbolFn) {}

// The multiplay command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool multiplayCreate() {
    return true;
}

void multiplayDestroy() {}

void multiplayLink(RegisterSymbolFn) {}

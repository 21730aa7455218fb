// The graphics command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool graphicsCreate() {
    return true;
}

void graphicsDestroy() {}

void graphicsLink(RegisterSymbolFn) {}

// The input command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool inputCreate() {
    return true;
}

void inputDestroy() {}

void inputLink(RegisterSymbolFn) {}

// The bank command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool bankCreate() {
    return true;
}

void bankDestroy() {}

void bankLink(RegisterSymbolFn) {}

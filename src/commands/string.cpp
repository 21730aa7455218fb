// The string command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool stringCreate() {
    return true;
}

void stringDestroy() {}

void stringLink(RegisterSymbolFn) {}

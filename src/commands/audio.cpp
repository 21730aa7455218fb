// The audio command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool audioCreate() {
    return true;
}

void audioDestroy() {}

void audioLink(RegisterSymbolFn) {}

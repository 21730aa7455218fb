// The filesystem command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool filesystemCreate() {
    return true;
}

void filesystemDestroy() {}

void filesystemLink(RegisterSymbolFn) {}

// The userlibs command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool userlibsCreate() {
    return true;
}

void userlibsDestroy() {}

void userlibsLink(RegisterSymbolFn) {}

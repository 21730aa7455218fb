// The zarnik3d command group. Placeholder: registers nothing yet.
#include "commands/command_group.h"

bool zarnik3dCreate() {
    return true;
}

void zarnik3dDestroy() {}

void zarnik3dLink(RegisterSymbolFn) {}

// The basic command group. Placeholder: create resets the string pool; registers nothing yet.
#include "commands/command_group.h"
#include "langrt/string.h"

bool basicCreate() {
    zkStrPoolReset();
    return true;
}

void basicDestroy() {
    zkStrReleaseAll();
}

void basicLink(RegisterSymbolFn) {}

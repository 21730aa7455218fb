// The langrt group: language-support routines and type-code data objects. Placeholder.
#include "commands/command_group.h"

void langrtLink(RegisterSymbolFn) {}

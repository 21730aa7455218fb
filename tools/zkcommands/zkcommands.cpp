// zkcommands: prints the runtime's command table as it is registered, one registration per line in
// registration order: the group's name, a tab, and the registered name exactly.
#include <cstdio>

#include "commands/command_group.h"

namespace {

const char* currentGroup = "";

void printRegistration(const char* name, void*) { std::printf("%s\t%s\n", currentGroup, name); }

}  // namespace

int main() {
    const LibraryGroup* groups = libraryGroups();
    for (int i = 0; i < libraryGroupCount(); ++i) {
        currentGroup = groups[i].name;
        groups[i].link(printRegistration);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

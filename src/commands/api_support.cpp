// The registered-name lookup behind the generated C++ API.
#include "commands/api_support.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "commands/command_group.h"
#include "langrt/error.h"

namespace {

using AddressTable = std::unordered_map<std::string, void*>;

// The link callbacks are plain function pointers, so the lambda cannot capture anything. It
// reaches the table being filled through the static pointer, which is set only while the groups
// are linking.
AddressTable collectAddresses() {
    static AddressTable* filling = nullptr;
    AddressTable table;
    filling = &table;
    const LibraryGroup* groups = libraryGroups();
    for (int i = 0; i < libraryGroupCount(); ++i) {
        groups[i].link([](const char* name, void* address) { filling->emplace(name, address); });
    }
    filling = nullptr;
    return table;
}

}  // namespace

void* apiCommandAddress(const char* registeredName) {
    // The table is a function-local static, so it is built by the first call and every later
    // lookup reuses it. A miss is printed to stderr before the assert reports it.
    static const AddressTable table = collectAddresses();
    const auto it = table.find(registeredName);
    if (it == table.end()) {
        std::fprintf(stderr, "not registered: %s\n", registeredName);
    }
    ZK_ASSERT(it != table.end() && "the C++ API names a command the table does not register: rerun zkapigen");
    return it->second;
}

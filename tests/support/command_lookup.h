// One lookup of every group's registered entries by signature, for tests and benchmark programs
// alike (no test framework needed): entries are called exactly as linked code would call them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "commands/command_group.h"

// Every group's registrations, by signature (the first group to register a signature keeps it).
inline const std::map<std::string, void*>& commandTable() {
    static std::map<std::string, void*>* filling = nullptr;
    static const std::map<std::string, void*> table = [] {
        std::map<std::string, void*> entries;
        filling = &entries;
        for (int g = 0; g < libraryGroupCount(); ++g) {
            libraryGroups()[g].link([](const char* name, void* address) { filling->emplace(name, address); });
        }
        filling = nullptr;
        return entries;
    }();
    return table;
}

// The registered entry of a signature; null if no group registers it.
inline void* commandAddress(const std::string& signature) {
    const auto& table = commandTable();
    const auto it = table.find(signature);
    return it == table.end() ? nullptr : it->second;
}

// The registered entry of a signature as a function of type Fn; a signature no group registers
// ends the program with its name (a benchmark cannot measure a missing command).
template <typename Fn>
Fn* commandEntry(const char* signature) {
    void* address = commandAddress(signature);
    if (address == nullptr) {
        std::fprintf(stderr, "not registered: %s\n", signature);
        std::abort();
    }
    return reinterpret_cast<Fn*>(address);
}

// Calls the entry of a signature with these arguments.
template <typename R, typename... A>
R callCommand(const char* signature, A... args) {
    return commandEntry<R(A...)>(signature)(args...);
}

// The command table as tests see it: a group's registrations (to check names and order) and the
// registered entries, called exactly as linked code would call them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command_group.h"
#include "langrt/string.h"

using Registrations = std::vector<std::pair<std::string, void*>>;

inline Registrations& collectedRegistrations() {
    static Registrations entries;
    return entries;
}

inline Registrations collectRegistrations(void (*link)(RegisterSymbolFn)) {
    collectedRegistrations().clear();
    link([](const char* name, void* address) { collectedRegistrations().emplace_back(name, address); });
    return collectedRegistrations();
}

inline std::vector<std::string> registeredNames(void (*link)(RegisterSymbolFn)) {
    std::vector<std::string> names;
    for (const auto& [name, address] : collectRegistrations(link)) {
        names.push_back(name);
    }
    return names;
}

// The registered entry of a signature, as a function of type F; null if it is not registered.
template <typename F>
F registeredEntry(void (*link)(RegisterSymbolFn), const std::string& signature) {
    for (const auto& [name, address] : collectRegistrations(link)) {
        if (name == signature) {
            return reinterpret_cast<F>(address);
        }
    }
    ADD_FAILURE() << "not registered: " << signature;
    return nullptr;
}

// The registered entry of a signature in any group; fails the test when no group registers it.
template <typename Fn>
Fn* command(const char* signature) {
    static std::map<std::string, void*> table;
    if (table.empty()) {
        for (int g = 0; g < libraryGroupCount(); ++g) {
            for (const auto& [name, address] : collectRegistrations(libraryGroups()[g].link)) {
                table.emplace(name, address);
            }
        }
    }
    const auto it = table.find(signature);
    EXPECT_NE(it, table.end()) << "not registered: " << signature;
    return it == table.end() ? nullptr : reinterpret_cast<Fn*>(it->second);
}

// A new string argument, and the text of a string result (released).
inline zkString* S(std::string_view text) {
    return zkStrMake(text);
}

inline std::string T(zkString* result) {
    return zkStrTake(result);
}

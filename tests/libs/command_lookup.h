// Collects a group's registrations so tests can check names and order and call the registered
// entries exactly as linked code would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/command_group.h"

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

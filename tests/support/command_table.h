// The command table as tests see it: a group's registrations (to check names and order) and the
// registered entries, called exactly as linked code would call them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command_group.h"
#include "langrt/string.h"
#include "support/command_lookup.h"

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

// The names the command table (tests/data/commands.tsv) lists for a group, in its order.
inline std::vector<std::string> tableNames(const std::string& group) {
    std::ifstream tsv(std::string(ZK_SOURCE_DIR) + "/tests/data/commands.tsv");
    std::vector<std::string> names;
    const std::string prefix = group + "\t";
    for (std::string line; std::getline(tsv, line);) {
        if (line.rfind(prefix, 0) == 0) {
            names.push_back(line.substr(prefix.size()));
        }
    }
    return names;
}

// Success when every name stands in table, each once and in the table's order.
inline ::testing::AssertionResult inTableOrder(const std::vector<std::string>& names,
                                               const std::vector<std::string>& table) {
    size_t at = 0;
    for (const std::string& name : names) {
        while (at < table.size() && table[at] != name) {
            ++at;
        }
        if (at == table.size()) {
            return ::testing::AssertionFailure() << name << " is out of order or not in the table";
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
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
    void* address = commandAddress(signature);
    EXPECT_NE(address, nullptr) << "not registered: " << signature;
    return reinterpret_cast<Fn*>(address);
}

// A new string argument, and the text of a string result (released).
inline zkString* S(std::string_view text) {
    return zkStrMake(text);
}

inline std::string T(zkString* result) {
    return zkStrTake(result);
}

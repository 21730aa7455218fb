// The input group registers its 41 commands in the command table's order and spelling, each with a handler.
#include <gtest/gtest.h>

#include "support/command_table.h"

TEST(InputRegistration, NamesInOrder) {
    std::vector<std::string> names;
    for (const auto& [name, address] : collectRegistrations(inputLink)) {
        EXPECT_NE(address, nullptr) << name;
        names.push_back(name);
    }
    const std::vector<std::string> table = tableNames("input");
    EXPECT_EQ(table.size(), 41u);
    EXPECT_EQ(names, table);
}

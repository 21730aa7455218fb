// The graphics group registers exactly the names of the command table, in its order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands/command_group.h"

TEST(GraphicsRegistration, NamesAndOrderFollowTheCommandTable) {
    std::ifstream tsv(std::string(ZK_SOURCE_DIR) + "/tests/data/commands.tsv");
    std::vector<std::string> expected;
    std::string line;
    while (std::getline(tsv, line)) {
        if (line.rfind("graphics\t", 0) == 0) {
            expected.push_back(line.substr(9));
        }
    }
    static std::vector<std::string> names;
    names.clear();
    graphicsLink([](const char* name, void*) { names.emplace_back(name); });
    EXPECT_EQ(expected.size(), 109u);
    EXPECT_EQ(names, expected);
}

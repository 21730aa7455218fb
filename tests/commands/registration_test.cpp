// Every group registers exactly the names the command table lists for it, in the table's order and
// spelling, each with an entry; the groups come in the table's order and cover all 591 lines.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands/command_group.h"
#include "support/command_table.h"

TEST(GroupRegistration, EveryGroupRegistersExactlyItsTableLines) {
    std::vector<std::string> tableGroups;
    std::ifstream tsv(std::string(ZK_SOURCE_DIR) + "/tests/data/commands.tsv");
    for (std::string line; std::getline(tsv, line);) {
        const std::string group = line.substr(0, line.find('\t'));
        if (tableGroups.empty() || tableGroups.back() != group) {
            tableGroups.push_back(group);
        }
    }
    std::vector<std::string> groups;
    size_t total = 0;
    for (int g = 0; g < libraryGroupCount(); ++g) {
        const LibraryGroup& group = libraryGroups()[g];
        SCOPED_TRACE(group.name);
        groups.push_back(group.name);
        std::vector<std::string> names;
        for (const auto& [name, address] : collectRegistrations(group.link)) {
            EXPECT_NE(address, nullptr) << name;
            names.push_back(name);
        }
        EXPECT_EQ(names, tableNames(group.name));
        total += names.size();
    }
    EXPECT_EQ(groups, tableGroups);
    EXPECT_EQ(total, 591u);
}

// The zarnik3d group registers its names in the order and spelling of the command table: every
// registered name appears there, in the same order (the group grows as its parts arrive).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "commands/command_group.h"

TEST(Zarnik3dRegistration, NamesFollowTheCommandTableInOrder) {
    std::ifstream tsv(std::string(ZK_SOURCE_DIR) + "/tests/data/commands.tsv");
    std::vector<std::string> table;
    std::string line;
    while (std::getline(tsv, line)) {
        if (line.rfind("zarnik3d\t", 0) == 0) {
            table.push_back(line.substr(9));
        }
    }
    ASSERT_EQ(table.size(), 234u);
    static std::vector<std::string> names;
    names.clear();
    zarnik3dLink([](const char* name, void*) { names.emplace_back(name); });
    size_t at = 0;
    for (const std::string& n : names) {
        while (at < table.size() && table[at] != n) {
            ++at;
        }
        ASSERT_LT(at, table.size()) << n << " is out of order or not in the table";
        ++at;
    }
    // The device settings open the group; the listener and emitters follow the world update.
    const std::vector<std::string> first(names.begin(), names.begin() + 8);
    EXPECT_EQ(first, std::vector<std::string>(table.begin(), table.begin() + 8));
    const auto listener = std::find(names.begin(), names.end(), "%CreateListener%parent#rolloff_factor=1#doppler_scale=1#distance_scale=1");
    ASSERT_NE(listener, names.end());
    EXPECT_EQ(*(listener - 1), "CaptureWorld");
    EXPECT_EQ(*(listener + 1), "%EmitSound%sound%entity");
}

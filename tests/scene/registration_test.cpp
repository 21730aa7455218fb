// The zarnik3d group registers its names in the order and spelling of the command table: every
// registered name appears there, in the same order (the group grows as its parts arrive).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/command_group.h"
#include "support/command_table.h"

TEST(Zarnik3dRegistration, NamesFollowTheCommandTableInOrder) {
    const std::vector<std::string> table = tableNames("zarnik3d");
    ASSERT_EQ(table.size(), 234u);
    const std::vector<std::string> names = registeredNames(zarnik3dLink);
    ASSERT_TRUE(inTableOrder(names, table));
    // The device settings open the group; the listener and emitters follow the world update.
    const std::vector<std::string> first(names.begin(), names.begin() + 8);
    EXPECT_EQ(first, std::vector<std::string>(table.begin(), table.begin() + 8));
    const auto listener = std::find(names.begin(), names.end(), "%CreateListener%parent#rolloff_factor=1#doppler_scale=1#distance_scale=1");
    ASSERT_NE(listener, names.end());
    EXPECT_EQ(*(listener - 1), "CaptureWorld");
    EXPECT_EQ(*(listener + 1), "%EmitSound%sound%entity");
}

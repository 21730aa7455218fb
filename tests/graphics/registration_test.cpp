// The graphics group registers exactly the names of the command table, in its order.
#include <gtest/gtest.h>

#include "support/command_table.h"

TEST(GraphicsRegistration, NamesAndOrderFollowTheCommandTable) {
    const std::vector<std::string> expected = tableNames("graphics");
    EXPECT_EQ(expected.size(), 109u);
    EXPECT_EQ(registeredNames(graphicsLink), expected);
}

#include <gtest/gtest.h>

#include "langrt/string.h"

TEST(StringPool, ThousandLiveStringsReleasedLeaveCounterAndTwoBlocks) {
    zkStrPoolReset();
    const int before = zkStrActiveCount();
    std::vector<zkString*> live;
    for (int i = 0; i < 1000; ++i) {
        live.push_back(zkStrMakeInt(i));
    }
    EXPECT_EQ(zkStrActiveCount(), before + 1000);
    for (zkString* s : live) {
        zkStrFree(s);
    }
    EXPECT_EQ(zkStrActiveCount(), before);
    EXPECT_EQ(zkStrPoolCapacity(), 1024);
}

/*
 * Checks the string pool's bookkeeping: the active count follows each string made and freed, and
 * capacity grows in blocks that stay after their strings are freed or released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
    // 1000 strings need 1024 slots, and freeing the strings returns their slots to the pool
    // without shrinking it.
    EXPECT_EQ(zkStrPoolCapacity(), 1024);
}

TEST(StringPool, ReleaseAllFreesEveryStringInUseAndTheObjectsAreReused) {
    zkStrPoolReset();
    const int capacity = zkStrPoolCapacity();
    for (int i = 0; i < 600; ++i) {
        zkStrMake("held by a variable at program end");
    }
    // Releases strings that no caller gave back, making their slots free for the next 600.
    zkStrReleaseAll();
    EXPECT_EQ(zkStrActiveCount(), 0);
    for (int i = 0; i < 600; ++i) {
        zkStrMake("again");
    }
    zkStrReleaseAll();
    // The second 600 reuse slots and add no block, so capacity ends at least at 1024.
    EXPECT_EQ(zkStrPoolCapacity(), std::max(capacity, 1024));
}

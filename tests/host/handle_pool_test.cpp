/*
 * HandlePool hands out handles that find only live entries. A taken handle fails even after its
 * slot is reused, and zero, negative, neighbouring or far-out values never match. Taking a dead
 * handle gives 0, and clear() empties the pool.
 */
#include <gtest/gtest.h>

#include "host/handle_pool.h"

TEST(HandlePool, StaleWrongAndForgedHandlesFailLookup) {
    HandlePool<int> pool;
    const int a = pool.add(7);
    const int b = pool.add(8);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    ASSERT_NE(pool.find(a), nullptr);
    EXPECT_EQ(*pool.find(a), 7);
    EXPECT_EQ(pool.take(a), 7);
    const int c = pool.add(9);   // reuses a's slot with a new generation
    EXPECT_NE(c, a);
    for (const int bad : {a, 0, -1, 12345678, b + 1, 0x7FFFFFFF}) {
        EXPECT_EQ(pool.find(bad), nullptr) << bad;
    }
    EXPECT_EQ(pool.take(a), 0);
    EXPECT_EQ(pool.size(), 2);
    pool.clear();
    EXPECT_EQ(pool.find(b), nullptr);
    EXPECT_EQ(pool.find(c), nullptr);
    EXPECT_EQ(pool.size(), 0);
}

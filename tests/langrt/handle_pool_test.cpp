/*
 * Tests HandlePool, which maps positive int handles to objects: add returns a handle, get looks it
 * up, take removes and returns the object, and forEach visits what is live. require returns a
 * reference or raises the kind's "does not exist" message or a given one. Handles carry the pool's
 * kind and a slot generation, so handles from another pool, freed slots or forged numbers find
 * nothing. The two-parameter pools hold raw pointers to stack objects, while the Shape pool is
 * given unique_ptrs.
 */
#include "langrt/handle_pool.h"

#include <gtest/gtest.h>

#include <set>

#include "support/host_fixture.h"

namespace {
// A plain payload kept by pointer. The pool only stores the address.
struct Thing {
    int value;
};

struct Shape {
    // The virtual destructor makes Shape polymorphic, so require<Circle> can check the stored
    // object's real type.
    virtual ~Shape() = default;
};
struct Circle : Shape {};
struct Square : Shape {};
}  // namespace

TEST(HandlePool, HandlesArePositiveAndFindTheirObjects) {
    HandlePool<Thing, Thing*> pool(HANDLE_ENTITY);
    Thing a{1}, b{2};
    const int ha = pool.add(&a), hb = pool.add(&b);
    EXPECT_GT(ha, 0);
    EXPECT_GT(hb, 0);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(pool.get(ha), &a);
    EXPECT_EQ(pool.get(hb), &b);
    EXPECT_EQ(pool.size(), 2);
}

TEST(HandlePool, StaleHandleFailsAfterSlotReuse) {
    HandlePool<Thing, Thing*> pool(HANDLE_ENTITY);
    Thing a{1}, b{2};
    const int ha = pool.add(&a);
    EXPECT_EQ(pool.take(ha), &a);
    // A second take of the same handle finds nothing.
    EXPECT_EQ(pool.take(ha), nullptr);
    const int hb = pool.add(&b);  // takes the same slot with the next generation
    EXPECT_NE(hb, ha);
    EXPECT_EQ(pool.get(ha), nullptr);
    EXPECT_EQ(pool.get(hb), &b);
}

TEST(HandlePool, ForgedAndForeignHandlesFindNothing) {
    HandlePool<Thing, Thing*> entities(HANDLE_ENTITY);
    HandlePool<Thing, Thing*> brushes(HANDLE_BRUSH);
    Thing a{1};
    const int h = entities.add(&a);
    EXPECT_EQ(brushes.get(h), nullptr);
    // Small numbers, neighbours of h, h with bit 18 flipped and h with the top bit set all miss.
    // Afterwards h still finds its object.
    for (int forged : {0, 1, -1, 12345, 0x7fffffff, h + 1, h ^ (1 << 18), static_cast<int>(0x80000000u | h)}) {
        EXPECT_EQ(entities.get(forged), nullptr) << forged;
        EXPECT_EQ(entities.take(forged), nullptr) << forged;
    }
    EXPECT_EQ(entities.get(h), &a);
}

// One slot freed and taken again over and over never hands out a handle it gave before, even past
// the generation range: used-up slots are retired while fresh ones remain.
TEST(HandlePool, ChurnNeverRepeatsAHandle) {
    HandlePool<Thing, Thing*> pool(HANDLE_TEXTURE);
    Thing t{0};
    std::set<int> seen;
    // Three times the generation count of add/take pairs on a single slot: the set catches any
    // handle that comes back.
    for (uint32_t n = 0; n < 3 * HandlePool<Thing, Thing*>::GENERATIONS; ++n) {
        const int h = pool.add(&t);
        EXPECT_TRUE(seen.insert(h).second) << "repeated handle after " << n << " reuses";
        pool.take(h);
    }
}

TEST(HandlePool, ForEachVisitsLiveHandles) {
    HandlePool<Thing, Thing*> pool(HANDLE_SURFACE);
    Thing a{1}, b{2}, c{3};
    const int ha = pool.add(&a), hb = pool.add(&b), hc = pool.add(&c);
    pool.take(hb);
    std::vector<int> handles;
    pool.forEach([&](int h, Thing*) { handles.push_back(h); });
    // The freed middle handle is skipped, and the others come in the order they were added.
    EXPECT_EQ(handles, (std::vector<int>{ha, hc}));
}

TEST(HandlePool, RequireFindsTheObjectOrRaisesTheKindsMessage) {
    HandlePool<Thing, Thing*> brushes(HANDLE_BRUSH);
    HandlePool<Thing, Thing*> textures(HANDLE_TEXTURE);
    Thing a{1}, b{2};
    const int live = brushes.add(&a);
    const int stale = brushes.add(&b);
    brushes.take(stale);
    const int foreign = textures.add(&b);
    EXPECT_EQ(&brushes.require(live), &a);
    // 0, -1, a freed handle, a handle from another pool and a neighbour of a live handle all
    // raise, with the kind's message or with the one passed in.
    for (const int handle : {0, -1, stale, foreign, live + 1}) {
        EXPECT_RUNTIME_ERROR(brushes.require(handle), "Brush does not exist");
        EXPECT_RUNTIME_ERROR(brushes.require(handle, "Parent entity does not exist"), "Parent entity does not exist");
    }
}

TEST(HandlePool, RequireOfADerivedKindOrThroughAFilter) {
    HandlePool<Shape> shapes(HANDLE_STREAM);
    const int circle = shapes.add(std::make_unique<Circle>());
    const int square = shapes.add(std::make_unique<Square>());
    EXPECT_NE(dynamic_cast<Circle*>(&shapes.require<Circle>(circle, "Circle does not exist")), nullptr);
    // A live handle whose object is not a Circle raises the given message.
    EXPECT_RUNTIME_ERROR(shapes.require<Circle>(square, "Circle does not exist"), "Circle does not exist");
    EXPECT_RUNTIME_ERROR(shapes.require<Circle>(0), "Stream does not exist");
    Shape* accepted = shapes.get(square);
    // Passing nullptr keeps the kind's message, and the filter decides which live objects count.
    EXPECT_EQ(&shapes.require(square, nullptr, [&](Shape* s) { return s == accepted; }), accepted);
    EXPECT_RUNTIME_ERROR(shapes.require(circle, nullptr, [&](Shape* s) { return s == accepted; }),
                         "Stream does not exist");
}

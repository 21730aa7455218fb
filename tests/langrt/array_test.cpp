/*
 * Tests the runtime's array, vector, DATA and numeric helper routines by calling them directly.
 * ArrayDesc builds the descriptor that compiled code would pass: the header plus one dimension
 * word per index. _zkDimArray turns each highest index into running products of element counts and
 * allocates zeroed data, or raises for impossible sizes. Undimensioning releases the strings and
 * object references that the slots hold. DATA tables are tag/value word pairs ended by a zero tag:
 * _zkRestore sets the read position, and each read converts the next entry. The last test runs
 * under HostFixture to see a raised error reach the debugger.
 */
#include "langrt/array.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "langrt/langrt_state.h"
#include "langrt/string.h"
#include "support/host_fixture.h"

namespace {

// An array descriptor as compiled code lays it out, for n dimensions.
struct ArrayDesc {
    ArrayDesc(uint32_t elemType, std::initializer_list<int> highest)
        : storage(new uint64_t[2 + (highest.size() + 1) / 2]()) {
        a()->elemType = elemType;
        a()->dimCount = static_cast<uint32_t>(highest.size());
        setHighest(highest);
    }
    ~ArrayDesc() { _zkUndimArray(a()); }
    zkArray* a() { return reinterpret_cast<zkArray*>(storage.get()); }
    // Writes the highest indices, which _zkDimArray later overwrites with running products.
    void setHighest(std::initializer_list<int> highest) {
        uint32_t k = 0;
        for (int h : highest) {
            a()->dims()[k++] = static_cast<uint32_t>(h);
        }
    }
    std::unique_ptr<uint64_t[]> storage;
};

uint32_t textAddress(const char* text) {
    // Data tables hold 32-bit text addresses: the runtime's own static data lies below 4 GB.
    const auto address = reinterpret_cast<uintptr_t>(text);
    // A truncated address above 4 GB would point somewhere else, so the test flags it.
    EXPECT_LT(address, uintptr_t{1} << 32);
    return static_cast<uint32_t>(address);
}

}  // namespace

TEST(Arrays, DimensioningStoresRunningProducts) {
    ArrayDesc one(ZK_TYPE_INT, {3});
    _zkDimArray(one.a());
    // A highest index of 3 means 4 elements, at indices 0 to 3.
    EXPECT_EQ(one.a()->dims()[0], 4u);
    ASSERT_NE(one.a()->data, nullptr);
    EXPECT_EQ(one.a()->data[3].i, 0);

    ArrayDesc two(ZK_TYPE_FLOAT, {1, 100});
    _zkDimArray(two.a());
    EXPECT_EQ(two.a()->dims()[0], 2u);
    // The second product is 2 * (100 + 1) = 202. Element (i, j) sits at i + j * 2, so (1, 5) is
    // slot 11 and 201 is the last slot.
    EXPECT_EQ(two.a()->dims()[1], 202u);
    two.a()->data[1 + 5 * 2].f = 1.5f;  // element (1, 5)
    EXPECT_EQ(two.a()->data[11].f, 1.5f);
    EXPECT_EQ(two.a()->data[201].f, 0.0f);
}

TEST(Arrays, RedimensioningAStringArrayReleasesItsStrings) {
    const int before = zkStrActiveCount();
    ArrayDesc arr(ZK_TYPE_STRING, {4});
    _zkDimArray(arr.a());
    for (int i = 0; i < 5; i += 2) {
        _zkStrStore(&arr.a()->data[i].s, zkStrMake("element"));
    }
    // Strings were stored in slots 0, 2 and 4, hence 3 more active strings.
    EXPECT_EQ(zkStrActiveCount(), before + 3);
    _zkUndimArray(arr.a());
    EXPECT_EQ(arr.a()->data, nullptr);
    arr.setHighest({9});
    _zkDimArray(arr.a());
    // Redimensioning to 10 slots leaves the three earlier strings released and the new slots
    // empty.
    EXPECT_EQ(zkStrActiveCount(), before);
    EXPECT_EQ(arr.a()->dims()[0], 10u);
    _zkUndimArray(arr.a());
    _zkUndimArray(arr.a());  // nothing to release
}

TEST(Arrays, UndimDropsObjectReferences) {
    langrtReset();
    {
        ZkObjTypeDef t{&_zkIntType};
        zkObject* o = _zkObjNew(t.get());
        ArrayDesc arr(ZK_TYPE_CUSTOM, {1});
        _zkDimArray(arr.a());
        _zkObjStore(&arr.a()->data[0].o, o);
        _zkObjStore(&arr.a()->data[1].o, o);
        // Both array slots still refer to the deleted object, so it stays unreleased until the
        // undimension drops them.
        _zkObjDelete(o);
        EXPECT_EQ(zkObjUnreleasedCount(), 1);
        _zkUndimArray(arr.a());
        EXPECT_EQ(zkObjUnreleasedCount(), 0);
    }
    langrtRelease();
}

TEST(Arrays, ImpossibleDimensionsRaiseInsteadOfAllocating) {
    ArrayDesc negative(ZK_TYPE_INT, {-5});
    // A negative highest index other than -1 raises and allocates nothing.
    EXPECT_RUNTIME_ERROR(_zkDimArray(negative.a()), "Array index out of bounds");
    EXPECT_EQ(negative.a()->data, nullptr);
    ArrayDesc huge(ZK_TYPE_INT, {100000, 100000});
    // 100001 * 100001 elements is about 10^10, which is too large to allocate.
    EXPECT_RUNTIME_ERROR(_zkDimArray(huge.a()), "Out of memory");
    ArrayDesc empty(ZK_TYPE_INT, {-1});
    _zkDimArray(empty.a());
    // A highest index of -1 gives 0 elements without an error.
    EXPECT_EQ(empty.a()->dims()[0], 0u);
}

TEST(Vectors, AllocZeroFillsAndFreeReleasesElements) {
    // A vector type holding 4 string elements.
    static const zkVecType strings{{ZK_TYPE_VECTOR}, 4, &_zkStrType};
    const int before = zkStrActiveCount();
    zkSlot* v = _zkVecAlloc(&strings);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].s, nullptr);
    }
    _zkStrStore(&v[3].s, zkStrMake("last"));
    _zkVecFree(v, &strings);
    EXPECT_EQ(zkStrActiveCount(), before);
    // Freeing a null vector does nothing.
    _zkVecFree(nullptr, &strings);
}

TEST(BoundsErrors, RaiseTheirMessages) {
    EXPECT_RUNTIME_ERROR(_zkArrayBoundsEx(), "Array index out of bounds");
    EXPECT_RUNTIME_ERROR(_zkVecBoundsEx(), "Zarnik array index out of bounds");
}

TEST(DataStatements, ConversionsForEveryEntryKind) {
    static const char twelve[] = "12abc";
    static const char word[] = "word";
    const uint32_t table[] = {
        1, static_cast<uint32_t>(-42),            //
        2, std::bit_cast<uint32_t>(2.7f),         //
        2, std::bit_cast<uint32_t>(-2.7f),        //
        4, textAddress(twelve),                   //
        1, 7,                                     //
        2, std::bit_cast<uint32_t>(0.5f),         //
        4, textAddress(twelve),                   //
        1, 9,                                     //
        2, std::bit_cast<uint32_t>(12345678.0f),  //
        4, textAddress(word),                     //
        0, 0,
    };
    _zkRestore(table);
    // Integer reads truncate floats toward zero (2.7 gives 2, -2.7 gives -2) and take the leading
    // number of a text ("12abc" gives 12).
    EXPECT_EQ(_zkReadInt(), -42);
    EXPECT_EQ(_zkReadInt(), 2);
    EXPECT_EQ(_zkReadInt(), -2);
    EXPECT_EQ(_zkReadInt(), 12);
    EXPECT_EQ(_zkReadFloat(), 7.0f);
    EXPECT_EQ(_zkReadFloat(), 0.5f);
    EXPECT_EQ(_zkReadFloat(), 12.0f);
    EXPECT_EQ(zkStrTake(_zkReadStr()), "9");
    // A float read as text uses the float formatting, which keeps six significant digits: 12345678
    // becomes "12345700.0".
    EXPECT_EQ(zkStrTake(_zkReadStr()), "12345700.0");
    EXPECT_EQ(zkStrTake(_zkReadStr()), "word");
}

TEST(DataStatements, ReadingPastTheEndRaisesWithoutMovingAndRestoreRewinds) {
    const uint32_t table[] = {1, 5, 0, 0};
    _zkRestore(table);
    EXPECT_EQ(_zkReadInt(), 5);
    // The failed read leaves the position at the end, so each later read raises the same error
    // until _zkRestore rewinds.
    EXPECT_RUNTIME_ERROR(_zkReadInt(), "Out of data");
    EXPECT_RUNTIME_ERROR(_zkReadFloat(), "Out of data");
    EXPECT_RUNTIME_ERROR(_zkReadStr(), "Out of data");
    _zkRestore(table);
    EXPECT_EQ(_zkReadInt(), 5);
}

TEST(DataStatements, BadTagsAndAMissingRestoreRaise) {
    // Tags other than 0, 1, 2 and 4 are rejected.
    for (const uint32_t tag : {3u, 5u, 0xFFFFFFFFu}) {
        const uint32_t table[] = {tag, 1, 0, 0};
        _zkRestore(table);
        EXPECT_RUNTIME_ERROR(_zkReadInt(), "Bad data type");
    }
    // After the reset, no table is set, which reads as out of data.
    zkDataReset();
    EXPECT_RUNTIME_ERROR(_zkReadInt(), "Out of data");
}

TEST(NumericHelpers, IntegerHelpers) {
    EXPECT_EQ(_zkAbs(-5), 5);
    // The absolute value of INT_MIN wraps back to INT_MIN.
    EXPECT_EQ(_zkAbs(INT_MIN), INT_MIN);
    EXPECT_EQ(_zkSgn(-9), -1);
    EXPECT_EQ(_zkSgn(0), 0);
    EXPECT_EQ(_zkSgn(3), 1);
    // The result takes the dividend's sign: -7 mod 3 = -1 and 7 mod -3 = 1.
    EXPECT_EQ(_zkMod(-7, 3), -1);
    EXPECT_EQ(_zkMod(7, -3), 1);
    EXPECT_EQ(_zkMod(INT_MIN, 1), 0);
    EXPECT_RUNTIME_ERROR(_zkMod(1, 0), "Integer divide by zero");
    // INT_MIN mod -1 raises the generic message instead of trapping.
    EXPECT_RUNTIME_ERROR(_zkMod(INT_MIN, -1), "Unknown runtime exception");
}

TEST(NumericHelpers, FloatHelpers) {
    EXPECT_EQ(_zkFMod(-7.5f, 2.0f), -1.5f);
    EXPECT_EQ(_zkFAbs(-3.0f), 3.0f);
    EXPECT_EQ(_zkFSgn(-0.0f), 0.0f);
    // The sign of -0.0 is a positive zero.
    EXPECT_FALSE(std::signbit(_zkFSgn(-0.0f)));
    EXPECT_EQ(_zkFSgn(-2.0f), -1.0f);
    EXPECT_EQ(_zkFSgn(0.1f), 1.0f);
    EXPECT_EQ(_zkFPow(2.0f, 10.0f), 1024.0f);
    EXPECT_TRUE(std::isnan(_zkFMod(1.0f, 0.0f)));
    // 3e9 is out of int range and converts to INT_MIN.
    EXPECT_EQ(zkTruncToInt(3e9f), INT_MIN);
}

// HostFixture records what reaches the debugger in debugger.messages.
class RaisedErrors : public HostFixture {};

TEST_F(RaisedErrors, ReachTheDebuggerAsSeriousMessages) {
    EXPECT_RUNTIME_ERROR(_zkMod(5, 0), "Integer divide by zero");
    ASSERT_EQ(debugger.messages.size(), 1u);
    EXPECT_EQ(debugger.messages[0].text, "Integer divide by zero");
    EXPECT_TRUE(debugger.messages[0].serious);
}

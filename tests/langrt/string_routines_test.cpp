/*
 * Tests the runtime's string calls that compiled code uses. Many of them take ownership of their
 * string arguments and release them, and zkStrActiveCount before and after shows that no string is
 * lost or leaked. take hands a returned string to zkStrTake, which converts and releases it, as
 * the counts in the variable test show. The last part covers ZkStr and ZkStrArg, the C++ holders
 * that release what they hold at scope end unless it is given away.
 */
#include <gtest/gtest.h>

#include "langrt/string.h"

namespace {

std::string take(zkString* s) {
    return zkStrTake(s);
}

}  // namespace

TEST(StringRoutines, CompareOrdersUnsignedBytesThenLength) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // Results are -1, 0 or 1. Bytes compare as unsigned, so \xC8 sorts after 'z', and a prefix
    // sorts before the longer string.
    const Case cases[] = {
        {"abc", "abd", -1}, {"ab", "abc", -1}, {"b", "abc", 1},   {"", "", 0},
        {"abc", "abc", 0},  {"\xC8", "z", 1},  {"z", "\xC8", -1}, {"", "a", -1},
    };
    const int before = zkStrActiveCount();
    for (const auto& c : cases) {
        EXPECT_EQ(_zkStrCompare(_zkStrConst(c.a), _zkStrConst(c.b)), c.result) << c.a << " vs " << c.b;
    }
    // Compare released both of its argument strings.
    EXPECT_EQ(zkStrActiveCount(), before);
}

TEST(StringRoutines, NumberConversionsReleaseTheirArgument) {
    const int before = zkStrActiveCount();
    // Leading spaces are skipped and digits are read up to the first non-digit, so text with no
    // number gives 0.
    EXPECT_EQ(_zkStrToInt(_zkStrConst(" 42abc")), 42);
    EXPECT_EQ(_zkStrToInt(_zkStrConst("abc")), 0);
    EXPECT_EQ(_zkStrToInt(_zkStrConst("-7")), -7);
    EXPECT_EQ(_zkStrToFloat(_zkStrConst("1e3")), 1000.0f);
    // The conversions released all four of their arguments.
    EXPECT_EQ(zkStrActiveCount(), before);
    // The smallest int is written as -2147483647 - 1 so the literal itself does not overflow, and
    // it converts without loss.
    EXPECT_EQ(take(_zkStrFromInt(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(take(_zkStrFromInt(0)), "0");
    // 12345678 comes out as 12345700.0, rounded here to six significant digits with a decimal part
    // added.
    EXPECT_EQ(take(_zkStrFromFloat(12345678.0f)), "12345700.0");
}

TEST(StringRoutines, VariablesOwnTheirStringAndLoadsCopy) {
    const int before = zkStrActiveCount();
    zkString* var = nullptr;
    // Loading from an unset variable gives an empty string and creates nothing in the variable.
    EXPECT_EQ(take(_zkStrLoad(&var)), "");
    EXPECT_EQ(var, nullptr);

    _zkStrStore(&var, _zkStrConst("one"));
    zkString* copy = _zkStrLoad(&var);
    // A load returns a new copy, and the variable keeps owning its own string.
    EXPECT_NE(copy, var);
    EXPECT_EQ(take(copy), "one");
    _zkStrStore(&var, _zkStrConst("two"));  // releases "one"
    // Only "two" remains, held by var, because take released the copy.
    EXPECT_EQ(zkStrActiveCount(), before + 1);
    EXPECT_EQ(var->text, "two");
    // Release accepts null and does nothing.
    _zkStrRelease(var);
    _zkStrRelease(nullptr);
    EXPECT_EQ(zkStrActiveCount(), before);
}

TEST(StringRoutines, ConcatAppendsToTheFirstAndReleasesTheSecond) {
    const int before = zkStrActiveCount();
    zkString* a = _zkStrConst("foo");
    zkString* r = _zkStrConcat(a, _zkStrConst("bar"));
    // The result is the first argument, grown in place. The second argument was released, so only
    // one string is live.
    EXPECT_EQ(r, a);
    EXPECT_EQ(zkStrActiveCount(), before + 1);
    EXPECT_EQ(take(r), "foobar");
}

TEST(StringRoutines, ConstMakesAFreshStringEachTimeAndKeepsNulBytesOut) {
    static const char literal[] = "lit";
    zkString* a = _zkStrConst(literal);
    zkString* b = _zkStrConst(literal);
    // Each call allocates a new string, even for the same literal.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->text.size(), 3u);
    EXPECT_EQ(a->text.c_str()[3], '\0');
    zkStrFree(a);
    zkStrFree(b);
}

TEST(StringHelpers, ZkStrHoldsAndPassesStringsForCppCallers) {
    const int before = zkStrActiveCount();
    {
        // copy() passes out a fresh copy, so s keeps its own string.
        ZkStr s("hello");
        ZkStr joined(_zkStrConcat(s.copy(), _zkStrConst(" world")));
        EXPECT_EQ(joined.view(), "hello world");
        // give() hands s's string to the call and leaves s empty; compare releases both, and
        // "hello" before "hello world" gives -1.
        EXPECT_EQ(_zkStrCompare(s.give(), joined.copy()), -1);
        EXPECT_TRUE(s.empty());
        ZkStr moved = std::move(joined);
        EXPECT_EQ(moved.str(), "hello world");
    }
    // Everything the holders kept was released at scope end.
    EXPECT_EQ(zkStrActiveCount(), before);
}

TEST(StringHelpers, ArgumentHolderReleasesOrHandsBack) {
    const int before = zkStrActiveCount();
    {
        // ZkStrArg releases its string at scope end when nothing takes it back.
        ZkStrArg a(zkStrMake("x"));
        EXPECT_EQ(a.str(), "x");
    }
    EXPECT_EQ(zkStrActiveCount(), before);
    zkString* s = zkStrMake("abc");
    zkString* back = nullptr;
    {
        ZkStrArg a(s);
        a.text() += "d";
        // give() returns the same string, with the edit made through text(), and stops the holder
        // from releasing it.
        back = a.give();
    }
    EXPECT_EQ(back, s);
    EXPECT_EQ(take(back), "abcd");
    {
        ZkStrArg none(nullptr);
        // Holding null acts as an empty string.
        EXPECT_EQ(none.size(), 0u);
    }
    EXPECT_EQ(zkStrActiveCount(), before);
}

TEST(StringRoutines, ConstCopiesLiteralsOfEveryLength) {
    const std::string source = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (size_t n = 0; n <= 20; ++n) {
        const std::string literal = source.substr(0, n);
        zkString* s = _zkStrConst(literal.c_str());
        EXPECT_EQ(s->text, literal);
        EXPECT_EQ(s->text.c_str()[n], '\0');
        zkStrFree(s);
    }
    // A null literal yields an empty string.
    EXPECT_EQ(zkStrTake(_zkStrConst(nullptr)), "");
}

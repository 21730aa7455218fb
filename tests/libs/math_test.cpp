/*
 * Tests the math group: which commands it registers and in what order, degree-based trigonometry
 * and the other float functions with their NaN and infinity cases, and the seeded random
 * generator, whose states, seed masking and range handling are pinned to exact values. Commands
 * are reached either through the entries registered under their signatures or through the C
 * functions directly. mathCreate puts the generator back to its starting state, so each test that
 * needs a known sequence calls it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "libs/math_commands.h"
#include "support/command_table.h"

namespace {

using FloatFn = float (*)(float);
using Float2Fn = float (*)(float, float);
using Int2Fn = int (*)(int, int);

}  // namespace

TEST(MathGroup, RegistersItsSeventeenCommandsInOrder) {
    const std::vector<std::string> expected = {
        "#Sin#degrees",         "#Cos#degrees",   "#Tan#degrees",    "#ASin#float",  "#ACos#float", "#ATan#float",
        "#ATan2#floata#floatb", "#Sqr#float",     "#Floor#float",    "#Ceil#float",  "#Exp#float",  "#Log#float",
        "#Log10#float",         "#Rnd#from#to=0", "%Rand%from%to=1", "SeedRnd%seed", "%RndSeed",
    };
    // The prefix of each name matches the entry types used below: '#' for float and '%' for int
    // arguments and results. "=0" and "=1" give default argument values.
    EXPECT_EQ(registeredNames(mathLink), expected);
}

TEST(MathGroup, DegreeTrigonometryInSinglePrecision) {
    const auto sin = registeredEntry<FloatFn>(mathLink, "#Sin#degrees");
    const auto cos = registeredEntry<FloatFn>(mathLink, "#Cos#degrees");
    const auto atan2 = registeredEntry<Float2Fn>(mathLink, "#ATan2#floata#floatb");
    EXPECT_FLOAT_EQ(sin(90.0f), 1.0f);
    EXPECT_FLOAT_EQ(cos(0.0f), 1.0f);
    // The first argument is the y part: atan2(1, 0) points straight up, which is 90 degrees.
    EXPECT_FLOAT_EQ(atan2(1.0f, 0.0f), 90.0f);
    EXPECT_FLOAT_EQ(atan2(0.0f, -1.0f), 180.0f);
    EXPECT_FLOAT_EQ(atan2(-1.0f, -1.0f), -135.0f);
    EXPECT_FLOAT_EQ(mathTan(45.0f), 1.0f);
    EXPECT_FLOAT_EQ(mathASin(1.0f), 90.0f);
    EXPECT_FLOAT_EQ(mathACos(0.0f), 90.0f);
    EXPECT_FLOAT_EQ(mathATan(1.0f), 45.0f);
    // Compared exactly, so both constants must be these single-precision values.
    EXPECT_EQ(ZK_DEG_TO_RAD, 0.0174532924f);
    EXPECT_EQ(ZK_RAD_TO_DEG, 57.2957802f);
}

TEST(MathGroup, RootsLogarithmsAndRounding) {
    EXPECT_TRUE(std::isnan(mathASin(2.0f)));
    EXPECT_TRUE(std::isnan(mathSqr(-1.0f)));
    EXPECT_TRUE(std::isnan(mathLog(-1.0f)));
    // A zero argument gives negative infinity, not NaN.
    EXPECT_EQ(mathLog(0.0f), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(mathSqr(16.0f), 4.0f);
    EXPECT_EQ(mathLog10(1000.0f), 3.0f);
    EXPECT_FLOAT_EQ(mathExp(1.0f), 2.71828183f);
    // Floor rounds toward negative infinity, so -1.5 becomes -2, while Ceil gives -1.
    EXPECT_EQ(mathFloor(-1.5f), -2.0f);
    EXPECT_EQ(mathCeil(-1.5f), -1.0f);
    EXPECT_EQ(mathFloor(2.0f), 2.0f);
}

TEST(Random, WorkedSequenceFrom4660) {
    ASSERT_TRUE(mathCreate());
    // 4660 is the state right after mathCreate; each step replaces the state, and the test pins
    // the state and its low 16 bits after two steps.
    EXPECT_EQ(mathRndSeed(), 4660);
    EXPECT_EQ(mathRandomStep(), 0.35565948486328125f);
    EXPECT_EQ(mathRndSeed(), 224942860);
    EXPECT_EQ(224942860 & 0xFFFF, 23308);
    mathRandomStep();
    EXPECT_EQ(mathRndSeed(), 539475828);
    EXPECT_EQ(539475828 & 0xFFFF, 49012);

    // Starts again from 4660, so Rand(1, 6) is drawn from the first step of that sequence.
    mathCreate();
    const auto rand = registeredEntry<Int2Fn>(mathLink, "%Rand%from%to=1");
    EXPECT_EQ(rand(1, 6), 3);
}

TEST(Random, RunsRepeatExactly) {
    std::vector<float> first;
    std::vector<float> second;
    mathCreate();
    for (int i = 0; i < 200; ++i) {
        first.push_back(mathRnd(-5.0f, 5.0f));
    }
    mathCreate();
    for (int i = 0; i < 200; ++i) {
        second.push_back(mathRnd(-5.0f, 5.0f));
    }
    EXPECT_EQ(first, second);
}

TEST(Random, SeedRndMasksAndAvoidsZero) {
    // Zero and INT_MIN both end as 1, and -1 ends as 2147483647. So the seed keeps only its low 31
    // bits, and a zero result becomes 1.
    const std::pair<int, int> cases[] = {{0, 1}, {-2147483647 - 1, 1}, {-1, 2147483647}, {1234, 1234}, {5, 5}};
    const auto seed = registeredEntry<void (*)(int)>(mathLink, "SeedRnd%seed");
    const auto current = registeredEntry<int (*)()>(mathLink, "%RndSeed");
    for (const auto& [given, state] : cases) {
        seed(given);
        EXPECT_EQ(current(), state) << given;
    }
}

TEST(Random, TheLargestSeedDoesNotGetStuck) {
    // Seed -1 gives the largest state, 2147483647; getting more than 10 distinct values in 50
    // draws shows the state still moves.
    mathSeedRnd(-1);
    std::set<int> values;
    for (int i = 0; i < 50; ++i) {
        values.insert(mathRand(1, 1000));
    }
    EXPECT_GT(values.size(), 10u);
}

TEST(Random, RandBoundsInEitherOrderAreIncluded) {
    mathSeedRnd(99);
    std::vector<int> forward;
    for (int i = 0; i < 300; ++i) {
        forward.push_back(mathRand(1, 5));
    }
    mathSeedRnd(99);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int v = mathRand(5, 1);
        // Reversed bounds draw the same values as forward bounds from the same seed.
        EXPECT_EQ(v, forward[static_cast<size_t>(i)]);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(mathRand(3, 3), 3);
    }
    for (int i = 0; i < 200; ++i) {
        // The width of this range does not fit in an int; the loop only checks that nothing traps.
        const int v = mathRand(-2147483647 - 1, 2147483647);
        (void)v;  // the whole range: no overflow
    }
}

TEST(Random, RndDefaultsToTheRangeZeroToX) {
    const auto rnd = registeredEntry<Float2Fn>(mathLink, "#Rnd#from#to=0");
    mathCreate();
    for (int i = 0; i < 200; ++i) {
        // With "to" at its default of 0, every value lies strictly between 0 and 10.
        const float v = rnd(10.0f, 0.0f);
        EXPECT_GT(v, 0.0f);
        EXPECT_LT(v, 10.0f);
    }
}

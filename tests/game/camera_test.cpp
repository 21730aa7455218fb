// Plane maths of the camera area: angles wrapped into 0 ... 360 and turned towards a target by a step,
// the shorter way round unless a direction is forced.
#include "game/camera.h"

#include <gtest/gtest.h>

using namespace game;

TEST(PlaneMaths, WrapAngle) {
    const float cases[][2] = {{-30.0f, 330.0f}, {725.0f, 5.0f}, {0.0f, 0.0f}, {360.0f, 0.0f}, {-720.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(wrapangle(c[0]), c[1]) << c[0];
    }
}

TEST(PlaneMaths, ReachAngle) {
    struct turn {
        float current, target, step;
        int direction;
        float result;
        int turned;
    };
    const turn cases[] = {
        {350.0f, 10.0f, 5.0f, 0, 355.0f, 1},  // the shorter way crosses 0
        {10.0f, 12.0f, 5.0f, 0, 12.0f, 1},    // within a step: lands on the target
        {14.0f, 12.0f, 5.0f, 0, 12.0f, -1},
        {12.0f, 12.0f, 5.0f, 0, 12.0f, 0},
        {100.0f, 50.0f, 5.0f, 0, 95.0f, -1},
        {50.0f, 100.0f, 5.0f, -1, 45.0f, -1},  // forced the long way
        {100.0f, 50.0f, 5.0f, 1, 105.0f, 1},
        {-10.0f, 300.0f, 5.0f, 0, 345.0f, -1},  // the current angle is wrapped first
    };
    for (const turn& c : cases) {
        turneddirection = 99;
        EXPECT_FLOAT_EQ(reachangle(c.current, c.target, c.step, c.direction), c.result)
            << c.current << " to " << c.target;
        EXPECT_EQ(turneddirection, c.turned) << c.current << " to " << c.target;
    }
}

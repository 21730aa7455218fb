// The scene on a real 3D display with the rendering tests' cube drawn full bright, and a comparison
// of back-buffer colours within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "display_scene_fixture.h"

class RenderFixture : public DisplaySceneFixture {
protected:
    // A cube of colour rgb drawn full bright (its colour whatever the lights), at (x, y, z).
    static int flatCube(uint32_t rgb, float x, float y, float z) {
        const int cube = CreateCube();
        EntityColor(cube, static_cast<float>((rgb >> 16) & 255), static_cast<float>((rgb >> 8) & 255),
                    static_cast<float>(rgb & 255));
        EntityFX(cube, 1);
        PositionEntity(cube, x, y, z);
        return cube;
    }
};

// Each of red, green and blue of the pixel within tolerance of the expected colour.
inline ::testing::AssertionResult colourNear(uint32_t got, uint32_t expected, int tolerance = 3) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((got >> shift) & 255), b = static_cast<int>((expected >> shift) & 255);
        if (a - b > tolerance || b - a > tolerance) {
            char text[48];
            std::snprintf(text, sizeof text, "got %06X, expected %06X", got, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

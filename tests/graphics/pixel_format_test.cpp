/*
 * Checks that gxPixelFormat turns ARGB into each layout's stored pixel and back, both through
 * memory (write/read) and by value (toPixel/fromPixel). The two paths must agree case by case. A
 * second test checks the shift tables and fill value that follow from a layout's masks.
 */
#include <gtest/gtest.h>

#include "graphics/pixel_format.h"

namespace {

struct ConversionCase {
    const char* name;
    gxPixelLayout layout;
    uint32_t argb;
    uint32_t stored;     // raw pixel value after a write
    uint32_t readBack;   // ARGB after reading it back
};

// Truncation example for rgb565: 0x80123456 keeps R 0x12>>3=2, G 0x34>>2=13, B 0x56>>3=10, giving
// (2<<11)|(13<<5)|10=0x11AA; reading back shifts up to 0x10, 0x34, 0x50 with alpha 0xFF.
const ConversionCase CASES[] = {
    {"rgb565 white", LAYOUT_RGB565, 0xFFFFFFFF, 0xFFFF, 0xFFF8FCF8},
    {"rgb565 drops low bits", LAYOUT_RGB565, 0x80123456, 0x11AA, 0xFF103450},
    {"xrgb8888 top byte zero", LAYOUT_XRGB8888, 0x12345678, 0x00345678, 0xFF345678},
    {"argb8888 unchanged", LAYOUT_ARGB8888, 0x12345678, 0x12345678, 0x12345678},
    {"xrgb1555", LAYOUT_XRGB1555, 0xFFFFFFFF, 0x7FFF, 0xFFF8F8F8},
    {"argb1555 alpha bit", LAYOUT_ARGB1555, 0x80FF0000, 0xFC00, 0x80F80000},
    {"argb4444", LAYOUT_ARGB4444, 0x7F8899AA, 0x789A, 0x708090A0},
    {"rgb888 three bytes", LAYOUT_RGB888, 0xAA112233, 0x112233, 0xFF112233},
    // Not one of the specialised layouts: runs through the generic converter.
    {"bgr565 generic", {16, 0, 0x001F, 0x07E0, 0xF800}, 0xFFFF0000, 0x001F, 0xFFF80000},
};

}  // namespace

TEST(PixelFormat, WriteAndReadBackQuantiseByTruncation) {
    for (const ConversionCase& c : CASES) {
        SCOPED_TRACE(c.name);
        const gxPixelFormat f(c.layout);
        uint8_t mem[8];
        // Guard bytes: eight bytes hold the widest pixel plus at least one 0xEE byte that must
        // survive the write.
        std::fill(std::begin(mem), std::end(mem), 0xEE);
        f.write(mem, c.argb);
        EXPECT_EQ(gxPixelFormat::loadRaw(mem, f.bytesPerPixel()), c.stored);
        EXPECT_EQ(mem[f.bytesPerPixel()], 0xEE) << "wrote past the pixel";
        EXPECT_EQ(f.read(mem), c.readBack);
        EXPECT_EQ(f.toPixel(c.argb), c.stored);
        EXPECT_EQ(f.fromPixel(c.stored), c.readBack);
    }
}

TEST(PixelFormat, ShiftsAndFillFollowTheMasks) {
    const gxPixelFormat f(LAYOUT_RGB565);
    // Layouts without alpha bits fill 0xFF alpha, matching the opaque read-backs above.
    EXPECT_EQ(f.fill(), 0xFF000000u);
    EXPECT_EQ(f.leftShift[1], 11);
    EXPECT_EQ(f.rightShift[1], 19);   // 16 + 8 - 5
    EXPECT_EQ(f.leftShift[2], 5);
    EXPECT_EQ(f.rightShift[2], 10);   // 8 + 8 - 6
    EXPECT_EQ(f.rightShift[0], 24);   // absent alpha: its base
    EXPECT_EQ(gxPixelFormat(LAYOUT_ARGB8888).fill(), 0u);
}

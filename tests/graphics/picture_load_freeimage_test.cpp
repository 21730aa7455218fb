// Pictures written with FreeImage in each format, loaded back with each canvas flag rule.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "graphics/canvas.h"
#include "graphics/surface.h"

namespace {

std::string tempPath(const char* name) {
    return std::string(ZK_BINARY_DIR) + "/" + name;
}

// A 2 x 2 picture: top row (30, 60, 90) and black, bottom row white and (200, 100, 0); with alpha the
// top-left pixel is 128 and the rest opaque.
std::string writePicture(const char* name, FREE_IMAGE_FORMAT fif, int bpp) {
    FIBITMAP* dib = FreeImage_Allocate(2, 2, bpp);
    const uint32_t top[2] = {0x801E3C5A, 0xFF000000};
    const uint32_t bottom[2] = {0xFFFFFFFF, 0xFFC86400};
    for (int x = 0; x < 2; ++x) {
        for (int row = 0; row < 2; ++row) {
            const uint32_t argb = row == 0 ? top[x] : bottom[x];
            RGBQUAD q{static_cast<BYTE>(argb), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb >> 16),
                      static_cast<BYTE>(argb >> 24)};
            FreeImage_SetPixelColor(dib, static_cast<unsigned>(x), static_cast<unsigned>(1 - row), &q);
        }
    }
    const std::string path = tempPath(name);
    EXPECT_TRUE(FreeImage_Save(fif, dib, path.c_str(), fif == FIF_JPEG ? JPEG_QUALITYSUPERB : 0));
    FreeImage_Unload(dib);
    return path;
}

uint32_t pixel(gxSurface& s, int x, int y) {
    return s.format().read(s.lock() + y * s.pitch() + x * s.format().bytesPerPixel());
}

// Whether a picture file holding exactly these bytes loads (the file is removed again).
bool loadsFromBytes(const char* name, const std::string& bytes) {
    const std::string path = tempPath(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        ADD_FAILURE() << "cannot write " << path;
        return false;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const bool loads = loadSurface(path, 0, nullptr) != nullptr;
    std::remove(path.c_str());
    return loads;
}

}  // namespace

TEST(PictureLoad, AlphaRulesForEachFlagCombination) {
    const std::string bmp = writePicture("load_rules.bmp", FIF_BMP, 24);
    struct Case {
        int flags;
        uint32_t topLeft, topRight;
    } cases[] = {
        {0, 0xFF1E3C5A, 0xFF000000},                                                    // opaque
        {CANVAS_ALPHA | CANVAS_SYSMEM_ARGB, 0x3CFFFFFF, 0x00FFFFFF},                   // alpha = mean, white
        {CANVAS_ALPHA | CANVAS_COLOR | CANVAS_SYSMEM_ARGB, 0x3C1E3C5A, 0x00000000},    // alpha = mean, colour
        {CANVAS_ALPHA | CANVAS_MASKED | CANVAS_SYSMEM_ARGB, 0xFF1E3C5A, 0x00000000},   // black transparent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto s = loadSurface(bmp, c.flags, nullptr);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width(), 2);
        EXPECT_EQ(pixel(*s, 0, 0), c.topLeft) << "upright: the top row comes first";
        EXPECT_EQ(pixel(*s, 1, 0), c.topRight);
    }
    std::remove(bmp.c_str());
}

TEST(PictureLoad, FormatsByContentAndOwnAlpha) {
    const std::string png = writePicture("load_alpha.png", FIF_PNG, 32);
    auto own = loadSurface(png, CANVAS_ALPHA | CANVAS_SYSMEM_ARGB, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(pixel(*own, 0, 0), 0x801E3C5Au) << "the picture's own alpha is kept";
    auto opaque = loadSurface(png, CANVAS_SYSMEM_ARGB, nullptr);
    EXPECT_EQ(pixel(*opaque, 0, 0), 0xFF1E3C5Au);

    // Content decides: a PNG named .jpg still loads.
    const std::string misnamed = tempPath("really_png.jpg");
    std::rename(png.c_str(), misnamed.c_str());
    EXPECT_NE(loadSurface(misnamed, 0, nullptr), nullptr);
    std::remove(misnamed.c_str());

    const std::string jpg = writePicture("load.jpg", FIF_JPEG, 24);
    auto j = loadSurface(jpg, 0, nullptr);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(pixel(*j, 1, 1) >> 24, 0xFFu);
    std::remove(jpg.c_str());

    EXPECT_EQ(loadSurface(tempPath("no_such_picture.png"), 0, nullptr), nullptr);
    const std::string junk = tempPath("junk.xyz");
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_EQ(loadSurface(junk, 0, nullptr), nullptr);
    std::remove(junk.c_str());
}

TEST(PictureLoad, TextureCanvasesStretchToTheAdjustedSize) {
    FIBITMAP* dib = FreeImage_Allocate(100, 60, 24);
    const std::string path = tempPath("texture_100x60.bmp");
    ASSERT_TRUE(FreeImage_Save(FIF_BMP, dib, path.c_str(), 0));
    FreeImage_Unload(dib);
    // Without a device to ask, texture canvases are 256 x 256.
    auto s = loadSurface(path, CANVAS_TEXTURE, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width(), 256);
    EXPECT_EQ(s->height(), 256);
    std::remove(path.c_str());
}

// A TGA header claiming more pixels than its file holds is refused before anything is allocated:
// 8269 x 12074 uncompressed in a 20-byte file (found by the picture fuzzer), 16384 x 16384
// run-length in 20 bytes; the same header with its pixels loads.
TEST(PictureLoad, TargaHeaderLargerThanItsFileIsRefused) {
    const std::string claimed("\0\0\x02\0\0\0\0/* XPM */\x18\0\xff\xff", 20);
    const std::string rle("\0\0\x0a\0\0\0\0\0\0\0\0\0\0\x40\0\x40\x18\0\xff\xff", 20);
    const std::string small = std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x01\0\x18\0", 18) + "abcdef";
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {{"claimed.tga", claimed, false}, {"rle.tga", rle, false}, {"small.tga", small, true},
                 {"short.tga", small.substr(0, 23), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadsFromBytes(c.name, c.bytes), c.loads);
    }
}

// The same for BMP rows stored uncompressed: 12291 x 17153 claimed in a 56-byte file (found by the
// picture fuzzer) is refused, as is a picture missing its last row; one whose last row lacks only its
// padding, and the whole picture, load.
TEST(PictureLoad, BitmapHeaderLargerThanItsFileIsRefused) {
    const auto bitmap = [](int32_t width, int32_t height, const std::string& pixels) {
        std::string b(54, '\0');
        const auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; i++) {
                b[at + i] = static_cast<char>(v >> (8 * i));
            }
        };
        b[0] = 'B', b[1] = 'M';
        put(2, static_cast<uint32_t>(54 + pixels.size()));
        put(10, 54), put(14, 40), put(18, static_cast<uint32_t>(width)), put(22, static_cast<uint32_t>(height));
        b[26] = 1, b[28] = 24;
        return b + pixels;
    };
    const std::string rows = std::string("\xff\0\0\0\xff\0\0\0", 8) + std::string("\0\0\xff\xff\xff\xff\0\0", 8);
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {{"claimed.bmp", bitmap(12291, -17153, std::string(2, '\0')), false},
                 {"whole.bmp", bitmap(2, 2, rows), true},
                 {"unpadded.bmp", bitmap(2, -2, rows.substr(0, 14)), true},
                 {"short.bmp", bitmap(2, 2, rows.substr(0, 10)), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadsFromBytes(c.name, c.bytes), c.loads);
    }
}

/*
 * Tests the surface helpers without a render device. They cover rounding texture sizes to the
 * caps, mipmap levels that are floor averages, texture canvases that rebuild their mip levels only
 * when they are used, decoding of DXT blocks, and loading DDS files. writeDds builds small DDS
 * files in ZK_BINARY_DIR for the loader, and each test removes its file afterwards. The last test
 * checks, through AllocationLimit, that a header promising more data than the file holds is
 * refused before any buffer of the promised size is asked for.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/surface.h"
#include "support/allocation_limit.h"

// Without limits, each side rounds up to a power of two (100 x 60 to 128 x 64). The second field
// keeps 256 x 16 within a ratio of 2, so the height becomes 128. A minimum of 32 raises 8 x 8, and
// a maximum of 64 cuts 300 (rounded to 512) down to 64.
TEST(Surface, TextureSizeAdjustment) {
    struct Case {
        gxTextureCaps caps;
        int w, h, outW, outH;
    } cases[] = {
        {{}, 100, 60, 128, 64},
        {{true}, 100, 60, 128, 128},
        {{false, 2}, 256, 16, 256, 128},
        {{false, 0, 32, 32}, 8, 8, 32, 32},
        {{false, 0, 0, 0, 64, 64}, 300, 20, 64, 32},
        {{}, 64, 1, 64, 1},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        adjustTextureSize(&w, &h, &c.caps);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
    int w = 100, h = 60;
    // With no caps at all, the size is 256 x 256 whatever was asked for.
    adjustTextureSize(&w, &h, nullptr);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
}

TEST(Surface, MipmapsAreFloorAverages) {
    gxSurface top(2, 2, LAYOUT_ARGB8888, SURF_TEXTURE | SURF_MIPMAP);
    top.attachMip(std::make_unique<gxSurface>(1, 1, LAYOUT_ARGB8888, SURF_TEXTURE | SURF_MIPMAP));
    const uint32_t px[4] = {0x03FF0001, 0x00FF0002, 0x00010002, 0x00000002};
    for (int i = 0; i < 4; ++i) {
        // Pixel i goes to row i / 2 and column i % 2, at 4 bytes a pixel; rows are found with
        // pitch(), not by assuming the width.
        gxPixelFormat::storeRaw(top.bits() + (i / 2) * top.pitch() + (i % 2) * 4, 4, px[i]);
    }
    regenerateMipmaps(top);
    // Per component: (3+0+0+0)/4 = 0, (255+255+1+0)/4 = 127, 0, (1+2+2+2)/4 = 1.
    EXPECT_EQ(gxPixelFormat::loadRaw(top.mipLevel()->bits(), 4), 0x007F0001u);

    gxSurface row(2, 1, LAYOUT_ARGB8888, SURF_TEXTURE | SURF_MIPMAP);
    row.attachMip(std::make_unique<gxSurface>(1, 1, LAYOUT_ARGB8888, SURF_TEXTURE | SURF_MIPMAP));
    gxPixelFormat::storeRaw(row.bits(), 4, 0xFF0000FF);
    gxPixelFormat::storeRaw(row.bits() + 4, 4, 0x00FF0002);
    regenerateMipmaps(row);
    // Alpha (255+0)/2 = 127, red (0+255)/2 = 127, green 0, blue (255+2)/2 = 128, which gives
    // 0x7F7F0080.
    EXPECT_EQ(gxPixelFormat::loadRaw(row.mipLevel()->bits(), 4), 0x7F7F0080u);
}

TEST(Surface, TextureCanvasRegeneratesOnlyAfterChanges) {
    auto surface = createSurface(4, 4, CANVAS_TEXTURE | CANVAS_MIPMAP | CANVAS_SYSMEM_ARGB, nullptr);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->mipLevel(), nullptr);
    gxCanvas c(nullptr, std::shared_ptr<gxSurface>(std::move(surface)), CANVAS_TEXTURE | CANVAS_MIPMAP);
    // The 4 x 4 request is widened to 256 x 256 because there are no device caps.
    EXPECT_EQ(c.width(), 256) << "no device: 256 x 256";
    c.setColor(0xFFFFFFFF);
    c.rect(0, 0, 256, 256, true);
    gxSurface* level1 = c.mainSurface()->mipLevel();
    // The white fill reached only the top level; level 1 still holds its initial zero until the
    // surface is asked for to render.
    EXPECT_EQ(gxPixelFormat::loadRaw(level1->bits(), 4) & 0xFFFFFF, 0u) << "not regenerated before use";
    c.surfaceForRendering();
    EXPECT_EQ(gxPixelFormat::loadRaw(level1->bits(), 4) & 0xFFFFFF, 0xFFFFFFu);
}

namespace {

void writeDds(const std::string& path, const char* fourcc, int w, int h, int mips,
              const std::vector<uint8_t>& blocks) {
    std::vector<uint8_t> f(128, 0);
    // Writes v little-endian into the four bytes starting at the offset.
    auto put = [&f](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            f[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    std::memcpy(f.data(), "DDS ", 4);
    put(4, 124);
    // The mip-level flags here and at offset 108 are set only when there is more than one level.
    put(8, mips > 1 ? 0x20000 : 0);
    put(12, static_cast<uint32_t>(h));
    put(16, static_cast<uint32_t>(w));
    put(28, static_cast<uint32_t>(mips));
    put(76, 32);
    put(80, 0x4);
    std::memcpy(f.data() + 84, fourcc, 4);
    put(108, 0x1000 | (mips > 1 ? 0x400008 : 0));
    f.insert(f.end(), blocks.begin(), blocks.end());
    // The header is 128 bytes, the 4-byte signature and a 124-byte header, and the block data
    // follows it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<long>(f.size()));
}

}  // namespace

TEST(Surface, DxtBlocksDecode) {
    uint32_t out[16];
    // DXT1, c0 = red > c1 = blue: indices 0,1,2,3 in the first row.
    const uint8_t dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    decodeDxtBlock(1, dxt1, out);
    EXPECT_EQ(out[0], 0xFFFF0000u);
    EXPECT_EQ(out[1], 0xFF0000FFu);
    // Colours 2 and 3 are the 2:1 and 1:2 mixes of red and blue: 2 × 255 / 3 = 170 and 255 / 3 =
    // 85.
    EXPECT_EQ(out[2], 0xFFAA0055u);
    EXPECT_EQ(out[3], 0xFF5500AAu);
    // Pixel 4 starts the second row, whose index byte is zero, so it takes colour 0.
    EXPECT_EQ(out[4], 0xFFFF0000u);
    // DXT1 with c0 <= c1: index 3 is transparent black.
    const uint8_t dxt1t[8] = {0x1F, 0x00, 0x00, 0xF8, 0xC0, 0, 0, 0};
    decodeDxtBlock(1, dxt1t, out);
    EXPECT_EQ(out[3], 0u);
    // DXT3: explicit 4-bit alpha.
    uint8_t dxt3[16] = {0x0F, 0xF0};
    // Bytes 0 to 7 hold the alpha and bytes 8 to 15 reuse the DXT1 colour block.
    std::memcpy(dxt3 + 8, dxt1, 8);
    decodeDxtBlock(3, dxt3, out);
    EXPECT_EQ(out[0] >> 24, 0xFFu);
    EXPECT_EQ(out[1] >> 24, 0u);
    EXPECT_EQ(out[2] >> 24, 0u);
    EXPECT_EQ(out[3] >> 24, 0xFFu);
    // DXT5: a0 = 255, a1 = 0; codes 0, 1, 2 -> 255, 0, (6*255)/7.
    uint8_t dxt5[16] = {255, 0, 0x88, 0x00};
    std::memcpy(dxt5 + 8, dxt1, 8);
    decodeDxtBlock(5, dxt5, out);
    EXPECT_EQ(out[0] >> 24, 255u);
    EXPECT_EQ(out[1] >> 24, 0u);
    // The existing (6*255)/7 is 1530 / 7 = 218 after integer division.
    EXPECT_EQ(out[2] >> 24, 218u);
}

TEST(Surface, DdsFilesWithMipLevels) {
    const std::string path = std::string(ZK_BINARY_DIR) + "/surface_test.dds";
    const std::vector<uint8_t> red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    std::vector<uint8_t> blocks;
    for (int i = 0; i < 4 + 1 + 1; ++i) {   // 8x8: 4 blocks, 4x4: 1, 2x2: 1 (1x1 missing)
        blocks.insert(blocks.end(), red.begin(), red.end());
    }
    writeDds(path, "DXT1", 8, 8, 3, blocks);
    auto s = loadDdsSurface(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width(), 8);
    // Pixel (7, 7) is the last pixel of the fourth block, so a red, opaque pixel there shows that
    // all four top-level blocks were decoded.
    EXPECT_EQ(gxPixelFormat::loadRaw(s->bits() + 7 * s->pitch() + 7 * 4, 4), 0xFFFF0000u);
    ASSERT_NE(s->mipLevel(), nullptr);
    ASSERT_NE(s->mipLevel()->mipLevel(), nullptr);
    EXPECT_EQ(s->mipLevel()->mipLevel()->width(), 2);
    EXPECT_EQ(s->mipLevel()->mipLevel()->mipLevel(), nullptr);
    EXPECT_NE(loadSurface(path, 0, nullptr), nullptr) << "loadSurface sends .dds to the decoder";

    // Dropping the last byte leaves the 2 x 2 level one byte short, and the whole file is then
    // refused.
    blocks.pop_back();
    writeDds(path, "DXT1", 8, 8, 3, blocks);
    EXPECT_EQ(loadDdsSurface(path), nullptr) << "truncated";
    writeDds(path, "DXT2", 4, 4, 1, std::vector<uint8_t>(16));
    EXPECT_EQ(loadDdsSurface(path), nullptr) << "other kinds";
    std::remove(path.c_str());
}

// A header claiming more blocks than the file holds is rejected before anything of that size is
// allocated: 16384 × 16384 pixels would be a gigabyte.
TEST(Surface, DdsHeaderLargerThanItsFileAllocatesNothing) {
    const std::string path = std::string(ZK_BINARY_DIR) + "/surface_huge.dds";
    const struct {
        int w, h, mips;
        size_t blockBytes;
    } cases[] = {
        {16384, 16384, 1, 8},          // a header and one block
        {512, 512, 10, 128 * 128 * 8},   // the top level only, nine mip levels missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.mips));
        writeDds(path, "DXT1", c.w, c.h, c.mips, std::vector<uint8_t>(c.blockBytes));
        // Requests above 64 MiB are capped, and the check below lets no request reach 64 KiB;
        // decoding the 512 x 512 top level at 4 bytes a pixel would already take 1 MiB.
        const AllocationLimit limit(size_t{1} << 26);
        EXPECT_EQ(loadDdsSurface(path), nullptr);
        EXPECT_LT(limit.largestRequest(), size_t{1} << 16);
    }
    std::remove(path.c_str());
}

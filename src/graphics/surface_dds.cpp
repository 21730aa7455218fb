// ".dds" textures: the DDS header, and DXT1, DXT3 and DXT5 blocks decoded to 32-bit ARGB level by
// level. The decoded chain keeps the file's own mip levels (it is never regenerated).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/surface.h"

namespace {

constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDSCAPS_MIPMAP = 0x400000;
// Largest side a file may claim.
constexpr int MAX_DDS_SIDE = 16384;

// Reads 32 bits stored little-endian.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Packs four characters in file order, for comparison with the pixel format's code field.
uint32_t fourCC(const char* s) {
    return le32(reinterpret_cast<const uint8_t*>(s));
}

// The top bits are repeated into the low bits so full intensity stays full: 31 becomes 248 | 7 =
// 255.
uint32_t expand565(uint16_t c) {
    const uint32_t r = (c >> 11) & 31;
    const uint32_t g = (c >> 5) & 63;
    const uint32_t b = c & 31;
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

// Weighted mix of the RGB bytes only; alpha comes out 0 and callers OR in their own.
uint32_t mix(uint32_t a, uint32_t b, int wa, int wb, int div) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF;
        const uint32_t cb = (b >> shift) & 0xFF;
        out |= ((ca * static_cast<uint32_t>(wa) + cb * static_cast<uint32_t>(wb)) / static_cast<uint32_t>(div))
               << shift;
    }
    return out;
}

// The colour half of a block: four colours (three and transparent black in DXT1's second mode).
void decodeColours(const uint8_t* b, bool allowTransparent, uint32_t out[16]) {
    const uint16_t c0 = static_cast<uint16_t>(b[0] | b[1] << 8);
    const uint16_t c1 = static_cast<uint16_t>(b[2] | b[3] << 8);
    uint32_t palette[4];
    palette[0] = expand565(c0) | 0xFF000000u;
    palette[1] = expand565(c1) | 0xFF000000u;
    // The transparent mode applies only to DXT1, and only when the first endpoint is not above the
    // second; its fourth colour is 0, fully transparent black.
    if (c0 > c1 || !allowTransparent) {
        palette[2] = mix(palette[0], palette[1], 2, 1, 3) | 0xFF000000u;
        palette[3] = mix(palette[0], palette[1], 1, 2, 3) | 0xFF000000u;
    } else {
        palette[2] = mix(palette[0], palette[1], 1, 1, 2) | 0xFF000000u;
        palette[3] = 0;
    }
    // Two bits per pixel, pixel 0 in the lowest bits, four pixels per row.
    const uint32_t indices = le32(b + 4);
    for (int i = 0; i < 16; ++i) {
        out[i] = palette[(indices >> (2 * i)) & 3];
    }
}

}  // namespace

void decodeDxtBlock(int kind, const uint8_t* block, uint32_t out[16]) {
    if (kind == 1) {
        decodeColours(block, true, out);
        return;
    }
    // DXT3 and DXT5 keep their colour half at byte 8 and always use the four-colour mode.
    decodeColours(block + 8, false, out);
    if (kind == 3) {
        for (int i = 0; i < 16; ++i) {
            // Four bits per pixel, low nibble first; multiplying by 17 maps 15 to 255.
            const uint32_t a = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
            out[i] = (out[i] & 0xFFFFFFu) | (a * 17) << 24;
        }
        return;
    }
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint32_t alphas[8] = {a0, a1};
    // With a0 > a1 there are six interpolated steps, for example a0 = 255 and a1 = 0 gives
    // alphas[2] = 1530 / 7 = 218. Otherwise there are four steps, then 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i) {
            alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        }
    } else {
        for (uint32_t i = 1; i < 5; ++i) {
            alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        }
        alphas[6] = 0;
        alphas[7] = 255;
    }
    // Sixteen 3-bit indices fill the 48 bits of bytes 2 to 7.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = (out[i] & 0xFFFFFFu) | alphas[(bits >> (3 * i)) & 7] << 24;
    }
}

std::unique_ptr<gxSurface> loadDdsSurface(const std::string& file) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!f) {
        return nullptr;
    }
    uint8_t header[128];
    // 128 bytes: the four-byte magic and a 124-byte descriptor whose size field must say 124.
    if (std::fread(header, 1, sizeof header, f.get()) != sizeof header || std::memcmp(header, "DDS ", 4) != 0 ||
        le32(header + 4) != 124) {
        return nullptr;
    }
    const uint8_t* desc = header + 4;
    const uint32_t flags = le32(desc + 4);
    const int height = static_cast<int>(le32(desc + 8));
    const int width = static_cast<int>(le32(desc + 12));
    const uint32_t mipCount = le32(desc + 24);
    const uint8_t* pf = desc + 72;
    const uint32_t caps = le32(desc + 104);
    if (!(le32(pf + 4) & DDPF_FOURCC) || width <= 0 || height <= 0 || width > MAX_DDS_SIDE || height > MAX_DDS_SIDE) {
        return nullptr;
    }
    int kind;
    const uint32_t cc = le32(pf + 8);
    if (cc == fourCC("DXT1")) {
        kind = 1;
    } else if (cc == fourCC("DXT3")) {
        kind = 3;
    } else if (cc == fourCC("DXT5")) {
        kind = 5;
    } else {
        return nullptr;
    }
    const int blockBytes = kind == 1 ? 8 : 16;
    int levels = 1;
    // Extra levels are read only when both mip flags are set and the count exceeds 1; more than 32
    // are never read.
    if ((flags & DDSD_MIPMAPCOUNT) && (caps & DDSCAPS_MIPMAP) && mipCount > 1) {
        levels = static_cast<int>(std::min<uint32_t>(mipCount, 32));
    }
    // The blocks every level needs must be in the file before anything is allocated: a header alone
    // may claim 16384 × 16384 pixels.
    uint64_t needed = 0;
    // For example DXT1 at 8 x 4 with three levels needs 16 + 8 + 8 = 32 bytes.
    for (int level = 0, w = width, h = height; level < levels; ++level) {
        needed += static_cast<uint64_t>((w + 3) / 4) * static_cast<uint64_t>((h + 3) / 4) * blockBytes;
        if (w == 1 && h == 1) {
            break;
        }
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    if (std::fseek(f.get(), 0, SEEK_END) != 0) {
        return nullptr;
    }
    const long fileLength = std::ftell(f.get());
    // The whole claimed chain must fit after the header, or nothing is allocated.
    if (fileLength < static_cast<long>(sizeof header) || needed > static_cast<uint64_t>(fileLength) - sizeof header ||
        std::fseek(f.get(), sizeof header, SEEK_SET) != 0) {
        return nullptr;
    }
    uint32_t surfCaps = SURF_TEXTURE | SURF_MANAGED | SURF_COMPRESSED;
    if (levels > 1) {
        surfCaps |= SURF_MIPMAP;
    }

    std::unique_ptr<gxSurface> top;
    gxSurface* parent = nullptr;
    int w = width;
    int h = height;
    std::vector<uint8_t> data;
    for (int level = 0; level < levels; ++level) {
        auto surface = std::make_unique<gxSurface>(w, h, LAYOUT_ARGB8888, surfCaps);
        const int bw = (w + 3) / 4;
        const int bh = (h + 3) / 4;
        data.resize(static_cast<size_t>(bw) * bh * blockBytes);
        if (std::fread(data.data(), 1, data.size(), f.get()) != data.size()) {
            return nullptr;
        }
        uint8_t* bits = surface->bits();
        for (int by = 0; by < bh; ++by) {
            for (int bx = 0; bx < bw; ++bx) {
                uint32_t px[16];
                decodeDxtBlock(kind, data.data() + (static_cast<size_t>(by) * bw + bx) * blockBytes, px);
                for (int i = 0; i < 16; ++i) {
                    const int x = bx * 4 + (i & 3);
                    const int y = by * 4 + (i >> 2);
                    // Blocks cover 4 x 4 pixels, so pixels past a side that is not a multiple of 4
                    // are dropped: a 6-wide level drops columns 6 and 7.
                    if (x < w && y < h) {
                        gxPixelFormat::storeRaw(bits + static_cast<ptrdiff_t>(y) * surface->pitch() + x * 4, 4, px[i]);
                    }
                }
            }
        }
        // The pointer is kept before the move, so the next level attaches to this one.
        gxSurface* raw = surface.get();
        if (parent) {
            parent->attachMip(std::move(surface));
        } else {
            top = std::move(surface);
        }
        parent = raw;
        // Decoding stops at 1 x 1 even when the file claims more levels.
        if (w == 1 && h == 1) {
            break;
        }
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    // A read failure inside the loop returns null, and the levels already built are freed with
    // top.
    return top;
}

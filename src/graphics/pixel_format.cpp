// Pixel format shifts and converters. Each channel converts as ((argb >> right) << left) & mask on the
// way in and ((pixel & mask) >> left) << right on the way out, OR'ed with the fill of absent
// channels; low bits are dropped, never rounded.
#include "graphics/pixel_format.h"

#include <bit>

namespace {

// Bit position of each channel's lowest bit within 32-bit ARGB, indexed alpha, red, green, blue as
// everywhere in this file.
constexpr int CHANNEL_BASE[4] = {24, 16, 8, 0};

// One layout's per-channel mask and shift pair; fill has 0xFF in the byte of every channel whose
// mask is 0, so reading reports absent channels (usually alpha) as full.
struct Shifts {
    uint32_t mask[4];
    int right[4];
    int left[4];
    uint32_t fill;
};

// lead is the mask's trailing zero count and width the run of ones above it, so only the first run
// of set bits counts. Example: RGB565 red 0xF800 gives lead 11, width 5, right 16 + 8 - 5 = 19 and
// left 11, so packing takes ARGB bits 19-23 (the top five red bits) to bits 11-15.
constexpr Shifts computeShifts(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    Shifts s{};
    const uint32_t masks[4] = {a, r, g, b};
    s.fill = 0;
    for (int c = 0; c < 4; ++c) {
        s.mask[c] = masks[c];
        // An absent channel still gets shifts, but pack and unpack skip it because its mask is 0;
        // its byte comes only from fill.
        if (masks[c] == 0) {
            s.left[c] = 0;
            s.right[c] = CHANNEL_BASE[c];
            s.fill |= 0xFFu << CHANNEL_BASE[c];
            continue;
        }
        const int lead = std::countr_zero(masks[c]);
        const int width = std::countr_one(masks[c] >> lead);
        s.left[c] = lead;
        s.right[c] = CHANNEL_BASE[c] + 8 - width;
    }
    return s;
}

// Shifts may be negative in principle (a channel wider than 8 bits); these helpers shift either way.
constexpr uint32_t shr(uint32_t v, int n) {
    // Counts of 32 or more give 0 rather than shifting a 32-bit value that far, which C++ leaves
    // undefined; a negative count shifts the other way.
    return n >= 0 ? (n >= 32 ? 0 : v >> n) : (n <= -32 ? 0 : v << -n);
}
constexpr uint32_t shl(uint32_t v, int n) {
    return shr(v, -n);
}

// Little-endian assembly of 2, 3 or 4 bytes; any other width reads a single byte.
uint32_t loadBytes(const uint8_t* p, int bytes) {
    switch (bytes) {
        case 2:
            return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
        case 3:
            return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
        case 4:
            return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                   static_cast<uint32_t>(p[3]) << 24;
        default:
            return p[0];
    }
}

// Mirror of loadBytes: the low bytes of v, lowest first; any other width writes one byte.
void storeBytes(uint8_t* p, int bytes, uint32_t v) {
    switch (bytes) {
        case 2:
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            break;
        case 3:
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v >> 16);
            break;
        case 4:
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v >> 16);
            p[3] = static_cast<uint8_t>(v >> 24);
            break;
        default:
            p[0] = static_cast<uint8_t>(v);
            break;
    }
}

// Depths other than 16, 24 and 32 are treated as one byte per pixel.
int bytesForDepth(int depth) {
    return depth == 16 ? 2 : depth == 24 ? 3 : depth == 32 ? 4 : 1;
}

// [SECTION] Specialised converters: the shifts are constants of the instantiation.

template <int DEPTH, uint32_t A, uint32_t R, uint32_t G, uint32_t B>
struct Fixed {
    // Computed at compile time, so each instantiation's loops run over constant masks and shifts.
    static constexpr Shifts S = computeShifts(A, R, G, B);
    static constexpr int BYTES = DEPTH / 8;

    // Bits of other channels that the right shift brings down are removed by the mask after the
    // left shift.
    static uint32_t pack(uint32_t argb) {
        uint32_t p = 0;
        for (int c = 0; c < 4; ++c) {
            if (S.mask[c] != 0) {
                p |= shl(shr(argb, S.right[c]), S.left[c]) & S.mask[c];
            }
        }
        return p;
    }
    // Example for RGB565: a red field of 0x1F shifts right 11 to 0x1F, then left 19 to 0xF80000,
    // so full red reads back as 0xF8.
    static uint32_t unpack(uint32_t p) {
        uint32_t argb = S.fill;
        for (int c = 0; c < 4; ++c) {
            if (S.mask[c] != 0) {
                argb |= shl(shr(p & S.mask[c], S.left[c]), S.right[c]);
            }
        }
        return argb;
    }
    static void write(const gxPixelFormat&, uint8_t* px, uint32_t argb) { storeBytes(px, BYTES, pack(argb)); }
    static uint32_t read(const gxPixelFormat&, const uint8_t* px) { return unpack(loadBytes(px, BYTES)); }
};

// 32-bit layouts whose colour masks are the ARGB byte positions store the value nearly unchanged.
void writeXrgb8888(const gxPixelFormat&, uint8_t* px, uint32_t argb) {
    // Alpha is cleared on write and forced to 0xFF on read, as the layout has no alpha mask.
    storeBytes(px, 4, argb & 0x00FFFFFFu);
}
uint32_t readXrgb8888(const gxPixelFormat&, const uint8_t* px) {
    return loadBytes(px, 4) | 0xFF000000u;
}
void writeArgb8888(const gxPixelFormat&, uint8_t* px, uint32_t argb) {
    storeBytes(px, 4, argb);
}
uint32_t readArgb8888(const gxPixelFormat&, const uint8_t* px) {
    return loadBytes(px, 4);
}

// Layouts with no specialised converter use the format's own stored shifts on every pixel.
void writeGeneric(const gxPixelFormat& f, uint8_t* px, uint32_t argb) {
    storeBytes(px, f.bytesPerPixel(), f.toPixel(argb));
}
uint32_t readGeneric(const gxPixelFormat& f, const uint8_t* px) {
    return f.fromPixel(loadBytes(px, f.bytesPerPixel()));
}

}  // namespace

// Converters are picked by exact equality of depth and all four masks; any other combination,
// including a listed one at a different depth, gets the generic pair.
void gxPixelFormat::setLayout(const gxPixelLayout& layout) {
    layout_ = layout;
    bytesPerPixel_ = bytesForDepth(layout.depth);
    const Shifts s = computeShifts(layout.amask, layout.rmask, layout.gmask, layout.bmask);
    for (int c = 0; c < 4; ++c) {
        mask[c] = s.mask[c];
        // Shifts are kept as int8_t; a channel wider than 8 bits makes right negative, which shr
        // and shl handle.
        rightShift[c] = static_cast<int8_t>(s.right[c]);
        leftShift[c] = static_cast<int8_t>(s.left[c]);
    }
    fill_ = s.fill;

    if (layout == LAYOUT_XRGB8888) {
        write_ = writeXrgb8888;
        read_ = readXrgb8888;
    } else if (layout == LAYOUT_ARGB8888) {
        write_ = writeArgb8888;
        read_ = readArgb8888;
    } else if (layout == LAYOUT_RGB565) {
        write_ = Fixed<16, 0, 0xF800, 0x07E0, 0x001F>::write;
        read_ = Fixed<16, 0, 0xF800, 0x07E0, 0x001F>::read;
    } else if (layout == LAYOUT_XRGB1555) {
        write_ = Fixed<16, 0, 0x7C00, 0x03E0, 0x001F>::write;
        read_ = Fixed<16, 0, 0x7C00, 0x03E0, 0x001F>::read;
    } else if (layout == LAYOUT_ARGB1555) {
        write_ = Fixed<16, 0x8000, 0x7C00, 0x03E0, 0x001F>::write;
        read_ = Fixed<16, 0x8000, 0x7C00, 0x03E0, 0x001F>::read;
    } else if (layout == LAYOUT_ARGB4444) {
        write_ = Fixed<16, 0xF000, 0x0F00, 0x00F0, 0x000F>::write;
        read_ = Fixed<16, 0xF000, 0x0F00, 0x00F0, 0x000F>::read;
    } else if (layout == LAYOUT_RGB888) {
        write_ = Fixed<24, 0, 0xFF0000, 0xFF00, 0xFF>::write;
        read_ = Fixed<24, 0, 0xFF0000, 0xFF00, 0xFF>::read;
    } else {
        write_ = writeGeneric;
        read_ = readGeneric;
    }
}

// Same steps as Fixed::pack, but with the shifts stored in this format.
uint32_t gxPixelFormat::toPixel(uint32_t argb) const {
    uint32_t p = 0;
    for (int c = 0; c < 4; ++c) {
        if (mask[c] != 0) {
            p |= shl(shr(argb, rightShift[c]), leftShift[c]) & mask[c];
        }
    }
    return p;
}

uint32_t gxPixelFormat::fromPixel(uint32_t pixel) const {
    uint32_t argb = fill_;
    for (int c = 0; c < 4; ++c) {
        if (mask[c] != 0) {
            argb |= shl(shr(pixel & mask[c], leftShift[c]), rightShift[c]);
        }
    }
    return argb;
}

// Wrappers exposing the file's byte helpers to callers of the class.
uint32_t gxPixelFormat::loadRaw(const uint8_t* p, int bytes) {
    return loadBytes(p, bytes);
}

void gxPixelFormat::storeRaw(uint8_t* p, int bytes, uint32_t value) {
    storeBytes(p, bytes, value);
}

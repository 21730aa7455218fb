// gxPixelFormat: a surface's pixel layout (depth and four channel masks) with the converters between
// 32-bit ARGB and the surface's own pixels. Converters are chosen once per format: common layouts get
// routines specialised at compile time, anything else a generic routine driven by the shifts.
#pragma once

#include <cstdint>

class gxPixelFormat;
using gxPixelWriteFn = void (*)(const gxPixelFormat& fmt, uint8_t* pixel, uint32_t argb);
using gxPixelReadFn = uint32_t (*)(const gxPixelFormat& fmt, const uint8_t* pixel);

// A layout description as surfaces and texture format tables carry it.
struct gxPixelLayout {
    int depth = 32;
    uint32_t amask = 0, rmask = 0xFF0000, gmask = 0xFF00, bmask = 0xFF;
    bool operator==(const gxPixelLayout&) const = default;
};

// The standard layouts.
inline constexpr gxPixelLayout LAYOUT_XRGB8888{32, 0, 0xFF0000, 0xFF00, 0xFF};
inline constexpr gxPixelLayout LAYOUT_ARGB8888{32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF};
inline constexpr gxPixelLayout LAYOUT_RGB888{24, 0, 0xFF0000, 0xFF00, 0xFF};
inline constexpr gxPixelLayout LAYOUT_RGB565{16, 0, 0xF800, 0x07E0, 0x001F};
inline constexpr gxPixelLayout LAYOUT_XRGB1555{16, 0, 0x7C00, 0x03E0, 0x001F};
inline constexpr gxPixelLayout LAYOUT_ARGB1555{16, 0x8000, 0x7C00, 0x03E0, 0x001F};
inline constexpr gxPixelLayout LAYOUT_ARGB4444{16, 0xF000, 0x0F00, 0x00F0, 0x000F};

class gxPixelFormat {
public:
    gxPixelFormat() { setLayout(LAYOUT_XRGB8888); }
    explicit gxPixelFormat(const gxPixelLayout& layout) { setLayout(layout); }

    // Builds the shifts and fill and picks the converters for this layout.
    void setLayout(const gxPixelLayout& layout);
    const gxPixelLayout& layout() const { return layout_; }

    int depth() const { return layout_.depth; }
    int bytesPerPixel() const { return bytesPerPixel_; }
    uint32_t fill() const { return fill_; }
    bool hasAlpha() const { return layout_.amask != 0; }

    // ARGB -> pixel value and back, on values (no memory access).
    uint32_t toPixel(uint32_t argb) const;
    uint32_t fromPixel(uint32_t pixel) const;

    // The specialised memory converters.
    void write(uint8_t* pixel, uint32_t argb) const { write_(*this, pixel, argb); }
    uint32_t read(const uint8_t* pixel) const { return read_(*this, pixel); }
    gxPixelWriteFn writeFn() const { return write_; }
    gxPixelReadFn readFn() const { return read_; }

    // Raw pixel value of the given byte width at an address (little-endian), and its store.
    static uint32_t loadRaw(const uint8_t* p, int bytes);
    static void storeRaw(uint8_t* p, int bytes, uint32_t value);

    uint32_t mask[4] = {};      // alpha, red, green, blue
    int8_t rightShift[4] = {};  // channel base + 8 - width (negative for channels wider than 8 bits)
    int8_t leftShift[4] = {};   // trailing zero bits of the mask

private:
    gxPixelLayout layout_;
    int bytesPerPixel_ = 4;
    uint32_t fill_ = 0xFF000000u;
    gxPixelWriteFn write_ = nullptr;
    gxPixelReadFn read_ = nullptr;
};

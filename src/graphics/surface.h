// gxSurface: a block of pixels in processor memory with its format, the attached mipmap levels and
// cube faces, and an optional sync hook through which a display buffer brings its OpenGL-rendered
// pixels back before the processor touches them. Also the surface services shared by canvases and
// textures: creation, loading, the texture size adjustment, the stretch copy and mipmap regeneration.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/pixel_format.h"

class gxDisplay;
class gxSurface;

// Surface capabilities.
enum : uint32_t {
    SURF_OFFSCREEN = 0x1,     // plain off-screen surface
    SURF_SYSTEMMEMORY = 0x2,  // asked for system memory (all surfaces live there on this platform)
    SURF_TEXTURE = 0x4,       // texture surface
    SURF_MANAGED = 0x8,       // texture managed by the driver (not pinned in video memory)
    SURF_MIPMAP = 0x10,       // has (or is) a level of a mip chain
    SURF_CUBEMAP = 0x20,      // one of six cube faces
    SURF_COMPRESSED = 0x40,   // decoded from a block-compressed file: its levels are never regenerated
    SURF_DISPLAY = 0x80,      // a display's front or back buffer
};

// Brings pixels rendered elsewhere (OpenGL) into the surface's memory before the processor uses it.
class gxSurfaceSync {
public:
    virtual ~gxSurfaceSync() = default;
    virtual void pullToCpu(gxSurface& surface) = 0;
};

class gxSurface {
public:
    // A zero-filled surface that owns its memory.
    gxSurface(int width, int height, const gxPixelLayout& layout, uint32_t caps);
    // A surface over memory owned by someone else (pitch in bytes; may be negative for bottom-up rows).
    gxSurface(int width, int height, const gxPixelLayout& layout, uint8_t* bits, int pitch);

    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    const gxPixelFormat& format() const { return format_; }
    uint32_t caps() const { return caps_; }
    void addCaps(uint32_t caps) { caps_ |= caps; }

    // Memory access: pulls OpenGL-rendered pixels first. Never fails for processor surfaces.
    uint8_t* lock();
    void unlock() {}
    // The memory without any sync (for the sync itself and for whole-surface overwrites).
    uint8_t* bits() { return bits_; }
    const uint8_t* bits() const { return bits_; }

    // Counts changes made by the processor; the display compares it to decide uploads.
    uint32_t cpuSerial() const { return cpuSerial_; }
    void touch() { ++cpuSerial_; }
    void setSync(gxSurfaceSync* sync) { sync_ = sync; }
    gxSurfaceSync* sync() const { return sync_; }

    // The next smaller mip level, or null.
    gxSurface* mipLevel() const { return mip_.get(); }
    void attachMip(std::unique_ptr<gxSurface> level) { mip_ = std::move(level); }
    // Cube face 0-5 (face 2 is this surface), or null for surfaces without faces.
    gxSurface* cubeFace(int face);
    void attachCubeFace(int face, std::unique_ptr<gxSurface> surface);
    // The pixel memory this surface owns, with its mip levels and other cube faces.
    int64_t bytes() const;

    // The GL texture that the 3D device keeps for this surface (0 = none); owned by the device.
    unsigned glTexture = 0;
    uint32_t glUploadedSerial = 0xFFFFFFFFu;

private:
    int width_, height_, pitch_;
    gxPixelFormat format_;
    uint32_t caps_ = 0;
    std::vector<uint8_t> storage_;
    uint8_t* bits_ = nullptr;
    uint32_t cpuSerial_ = 0;
    gxSurfaceSync* sync_ = nullptr;
    std::unique_ptr<gxSurface> mip_;
    std::array<std::unique_ptr<gxSurface>, 6> faces_;
    bool hasFaces_ = false;
};

// [SECTION] Texture formats and device limits (filled by the 3D device layer)

// The texture format sets of a display: [0] the first set, [1] the high-colour set (canvas flag 0x200).
struct gxTextureFormats {
    gxPixelLayout colour = LAYOUT_XRGB8888;
    gxPixelLayout colourAlpha = LAYOUT_ARGB8888;
    gxPixelLayout alpha = LAYOUT_ARGB8888;
    gxPixelLayout masked = LAYOUT_ARGB8888;
};

// What the 3D device says about texture sizes (0 = no limit).
struct gxTextureCaps {
    bool squareOnly = false;
    int maxAspect = 0;
    int minWidth = 0, minHeight = 0;
    int maxWidth = 0, maxHeight = 0;
};

// [SECTION] Surface services

// Creates a surface for a canvas with the given canvas flags (texture, system memory, formats), or
// null. A texture surface gets its mip chain and cube faces as the flags ask.
std::unique_ptr<gxSurface> createSurface(int width, int height, int flags, gxDisplay* display);

// Loads a picture file into a new surface as the canvas flags ask; null on any failure.
std::unique_ptr<gxSurface> loadSurface(const std::string& file, int flags, gxDisplay* display);

// Powers of two, square when the device asks for it, within the device's aspect and size limits;
// 256 x 256 when there is no device to ask.
void adjustTextureSize(int* width, int* height, const gxTextureCaps* caps);

// Nearest-pixel copy of (sx, sy, sw, sh) of src onto (dx, dy, dw, dh) of dst; a negative sh walks the
// source upward from row sy. Pixels convert through ARGB.
void stretchCopy(gxSurface& dst, int dx, int dy, int dw, int dh, gxSurface& src, int sx, int sy, int sw, int sh);

// Rebuilds every smaller level of an RGB texture surface's mip chain from the level above it.
void regenerateMipmaps(gxSurface& surface);

// Reads a ".dds" file (DXT1, DXT3 or DXT5 with its mip levels) into a 32-bit ARGB texture surface
// chain; null when the file is missing, truncated or of another kind.
std::unique_ptr<gxSurface> loadDdsSurface(const std::string& file);

// Decodes one 4 x 4 block of the given DXT kind (1, 3 or 5) into 16 ARGB pixels, row by row.
void decodeDxtBlock(int kind, const uint8_t* block, uint32_t out[16]);

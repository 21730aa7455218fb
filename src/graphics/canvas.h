// gxCanvas: the one drawing surface type (front and back buffers, image frames, glyph sheets,
// textures, movie frames). Adds to a gxSurface the drawing state (origin, viewport, colours, mask,
// handle, font), the lock protocol, the modification count, the collision bit mask and the 2D
// primitives, all computed on the processor pixel by pixel.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"
#include "langrt/handle_pool.h"

class gxDisplay;
class gxTypeface;

// Canvas flags (the low byte and bit 9 are the texture flags of the 3D commands).
enum : int {
    CANVAS_COLOR = 0x1,
    CANVAS_ALPHA = 0x2,
    CANVAS_MASKED = 0x4,
    CANVAS_MIPMAP = 0x8,
    CANVAS_CLAMPU = 0x10,
    CANVAS_CLAMPV = 0x20,
    CANVAS_SPHERE = 0x40,
    CANVAS_CUBEMAP = 0x80,
    CANVAS_VIDMEM = 0x100,
    CANVAS_HICOLOR = 0x200,
    CANVAS_TEXTURE = 0x10000,
    CANVAS_SYSMEM = 0x20000,
    CANVAS_SYSMEM_ARGB = 0x40000,
};

// (left, top, right, bottom), right and bottom exclusive.
struct gxRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // Cuts this rectangle to its overlap with other; false (and unchanged) when either is empty or
    // they do not overlap.
    bool clip(const gxRect& other);
    // The rectangle (x, y, w, h) given in 64 bits, each edge pinned to the range of int. Pinning keeps
    // every edge on the same side of any rectangle inside a surface, so clipping the result is exact.
    static gxRect wide(int64_t x, int64_t y, int64_t w, int64_t h);
};

class gxCanvas {
public:
    // Wraps a surface (shared by a windowed display's front and back buffer). Gets a buffer handle.
    gxCanvas(gxDisplay* display, std::shared_ptr<gxSurface> surface, int flags);
    ~gxCanvas();
    gxCanvas(const gxCanvas&) = delete;
    gxCanvas& operator=(const gxCanvas&) = delete;

    // The 32-bit handle programs see for this canvas (never 0).
    int bufferHandle() const { return bufferHandle_; }
    // The registry of buffer handles (every live canvas).
    static const HandlePool<gxCanvas, gxCanvas*>& handles();

    gxDisplay* display() const { return display_; }
    int width() const { return current_->width(); }
    int height() const { return current_->height(); }
    int depth() const { return format_.depth(); }
    int flags() const { return flags_; }
    const gxPixelFormat& format() const { return format_; }
    // Changes counted so far. Written only on the program thread; the display's repaint timer reads it.
    uint32_t modCount() const { return modCount_.load(std::memory_order_relaxed); }
    void setModCount(uint32_t count) { modCount_.store(count, std::memory_order_relaxed); }

    int cubeMode() const { return cubeMode_; }
    void setCubeMode(int mode) { cubeMode_ = mode; }
    // Selects cube face 0-5 for drawing and locking (regenerates the old face's mipmaps first).
    void setCubeFace(int face);

    // [SECTION] Drawing state
    void setOrigin(int x, int y) { originX_ = x, originY_ = y; }
    void getOrigin(int* x, int* y) const { *x = originX_, *y = originY_; }
    void setHandle(int x, int y) { handleX_ = x, handleY_ = y; }
    void getHandle(int* x, int* y) const { *x = handleX_, *y = handleY_; }
    // Clips the rectangle to the bounds; an empty result makes the viewport (0, 0, 0, 0).
    void setViewport(int x, int y, int w, int h);
    const gxRect& viewport() const { return viewport_; }
    const gxRect& bounds() const { return bounds_; }

    void setColor(uint32_t argb);
    void setClsColor(uint32_t argb);
    void setMask(uint32_t argb);
    uint32_t getColor() const { return format_.fromPixel(colorPixel_); }
    uint32_t getClsColor() const { return format_.fromPixel(clsPixel_); }
    uint32_t getMask() const { return format_.fromPixel(maskPixel_); }
    uint32_t colorArgb() const { return colorArgb_; }
    uint32_t colorPixel() const { return colorPixel_; }
    uint32_t maskPixel() const { return maskPixel_; }
    void setFont(gxTypeface* font) { font_ = font; }
    gxTypeface* font() const { return font_; }

    // [SECTION] Primitives (positions offset by the origin, output clipped to the viewport)
    // Positions and sizes are taken to 64 bits before the origin moves them, so arguments anywhere
    // in the range of int only ever clip.
    void cls();
    void plot(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    void rect(int x, int y, int w, int h, bool solid);
    void oval(int x, int y, int w, int h, bool solid);
    // Copies (sx, sy, w, h) of src to (x, y) less src's handle; not solid skips src's mask colour.
    void blit(int64_t x, int64_t y, gxCanvas* src, int64_t sx, int64_t sy, int w, int h, bool solid);
    // Draws the visible part of the text in the canvas colour with the canvas font (typeface.cpp).
    void text(int64_t x, int64_t y, std::string_view text);

    // [SECTION] Pixel access
    bool lock();  // nests; false when the surface cannot be locked
    void unlock();
    bool locked() const { return lockCount_ > 0; }
    uint8_t* lockBits() const { return lockBits_; }
    int lockPitch() const { return lockPitch_; }
    uint32_t getPixel(int x, int y);
    void setPixel(int x, int y, uint32_t argb);
    // No origin and no viewport; positions outside the canvas read 0 and write nothing. Works
    // unlocked too (locking for the one call).
    uint32_t getPixelFast(int x, int y);
    void setPixelFast(int x, int y, uint32_t argb) {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(bounds_.right) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(bounds_.bottom)) {
            return;
        }
        if (lockCount_ == 0) {
            setPixelFastUnlocked(x, y, argb);
            return;
        }
        format_.write(pixelAddress(x, y), argb);
        modified();
    }
    void copyPixel(int x, int y, gxCanvas* src, int sx, int sy);
    void copyPixelFast(int x, int y, gxCanvas* src, int sx, int sy);

    // Counts a change made by someone else (movies, stretched copies) and updates the bit mask.
    void damage(const gxRect& r);

    // [SECTION] Collision bit mask (rows of (width + 31) / 32 + 1 words, first pixel in bit 31)
    void createBitMask();  // builds the whole mask if there is none yet
    void updateBitMask(const gxRect& r);
    const uint32_t* bitMask() const { return bitMask_.empty() ? nullptr : bitMask_.data(); }
    int bitMaskRowWords() const { return maskRowWords_; }
    // Whether this canvas drawn at (x, y) overlaps other drawn at (ox, oy), handles applied: by
    // bounding rectangles when solid, else by the bit masks (made here on first need).
    bool collide(int x, int y, gxCanvas* other, int ox, int oy, bool solid);
    // Whether this canvas drawn at (x, y) overlaps the rectangle, by bounds or by bit mask.
    bool rectCollide(int x, int y, int rx, int ry, int rw, int rh, bool solid);

    // [SECTION] Suspend support
    void backup();
    void restore();

    // [SECTION] Surfaces
    gxSurface* surface() const { return current_; }
    gxSurface* mainSurface() const { return main_.get(); }
    // The main surface for the 3D device, with its mipmaps brought up to date.
    gxSurface* surfaceForRendering();
    // Counts pixels the 3D device rendered into this canvas (no processor memory was touched).
    void markRendered() { bumpModCount(); }
    // Exchanges the surfaces of two same-sized canvases (full-screen flip).
    static void swapSurfaces(gxCanvas& a, gxCanvas& b);

private:
    void movePixelLocked(int x, int y, gxCanvas* src, int sx, int sy);
    void bumpModCount() { modCount_.store(modCount_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    void modified() {
        bumpModCount();
        current_->touch();
    }
    uint8_t* pixelAddress(int x, int y) const {
        return lockBits_ + static_cast<ptrdiff_t>(y) * lockPitch_ + x * format_.bytesPerPixel();
    }
    void setPixelFastUnlocked(int x, int y, uint32_t argb);
    void fillRect(const gxRect& r, uint32_t pixel);  // r already clipped; caller holds the lock
    void fill(gxRect r, uint32_t pixel);             // clipped to the viewport, locks, counts
    bool lockForOverwrite();
    void regenerateMipmapsIfChanged();

    int flags_;
    int cubeMode_ = 1;
    gxDisplay* display_;
    std::shared_ptr<gxSurface> main_;
    gxSurface* current_;
    std::atomic<uint32_t> modCount_{0};
    std::vector<uint8_t> backup_;
    bool hasBackup_ = false;
    int lockPitch_ = 0;
    int lockCount_ = 0;
    uint32_t lockModCount_ = 0;
    uint8_t* lockBits_ = nullptr;
    uint32_t mipmapModCount_ = 0;
    int maskRowWords_ = 0;
    std::vector<uint32_t> bitMask_;
    gxRect bounds_;
    gxPixelFormat format_;
    gxTypeface* font_ = nullptr;
    gxRect viewport_;
    int originX_ = 0, originY_ = 0;
    int handleX_ = 0, handleY_ = 0;
    uint32_t maskPixel_ = 0;
    uint32_t colorPixel_ = 0;
    uint32_t colorArgb_ = 0xFFFFFFFFu;
    uint32_t clsPixel_ = 0;
    int bufferHandle_ = 0;
};

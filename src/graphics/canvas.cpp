// gxCanvas state, handles, the lock protocol, pixel access, the collision bit mask and the suspend
// twin. The primitives are in canvas_draw.cpp.
#include "graphics/canvas.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "graphics/display.h"
#include "host/host.h"
#include "langrt/handle_pool.h"

namespace {

HandlePool<gxCanvas, gxCanvas*>& canvasHandles() {
    static HandlePool<gxCanvas, gxCanvas*> pool{HANDLE_CANVAS};
    return pool;
}

}  // namespace

bool gxRect::clip(const gxRect& other) {
    if (empty() || other.empty()) {
        return false;
    }
    const gxRect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                   std::min(bottom, other.bottom)};
    if (r.empty()) {
        return false;
    }
    *this = r;
    return true;
}

gxRect gxRect::wide(int64_t x, int64_t y, int64_t w, int64_t h) {
    const auto pin = [](int64_t v) {
        return static_cast<int>(
            std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return {pin(x), pin(y), pin(x + w), pin(y + h)};
}

// [SECTION] Construction

gxCanvas::gxCanvas(gxDisplay* display, std::shared_ptr<gxSurface> surface, int flags)
    : flags_(flags), display_(display), main_(std::move(surface)), current_(main_.get()) {
    if ((flags & CANVAS_CUBEMAP) && main_->cubeFace(1)) {
        current_ = main_->cubeFace(1);
    }
    format_ = current_->format();
    bounds_ = {0, 0, current_->width(), current_->height()};
    maskRowWords_ = (current_->width() + 31) / 32 + 1;
    colorArgb_ = 0xFFFFFFFFu;
    colorPixel_ = format_.toPixel(colorArgb_);
    maskPixel_ = 0;
    clsPixel_ = format_.toPixel(0xFF000000u);
    viewport_ = bounds_;
    font_ = display ? display->defaultFont() : nullptr;
    bufferHandle_ = canvasHandles().add(this);
    if (flags & CANVAS_TEXTURE) {
        regenerateMipmaps(*main_);
        mipmapModCount_ = modCount();
    }
}

gxCanvas::~gxCanvas() {
    canvasHandles().take(bufferHandle_);
}

const HandlePool<gxCanvas, gxCanvas*>& gxCanvas::handles() {
    return canvasHandles();
}

void gxCanvas::setCubeFace(int face) {
    gxSurface* f = main_->cubeFace(face);
    if (!f || f == current_) {
        return;
    }
    regenerateMipmapsIfChanged();
    while (lockCount_ > 0) {
        unlock();
    }
    current_ = f;
}

void gxCanvas::regenerateMipmapsIfChanged() {
    if (mipmapModCount_ == modCount()) {
        return;
    }
    mipmapModCount_ = modCount();
    regenerateMipmaps(*current_);
}

gxSurface* gxCanvas::surfaceForRendering() {
    regenerateMipmapsIfChanged();
    return main_.get();
}

void gxCanvas::swapSurfaces(gxCanvas& a, gxCanvas& b) {
    std::swap(a.main_, b.main_);
    std::swap(a.current_, b.current_);
}

// [SECTION] Drawing state

void gxCanvas::setViewport(int x, int y, int w, int h) {
    gxRect r = gxRect::wide(x, y, w, h);
    if (!r.clip(bounds_)) {
        r = {0, 0, 0, 0};
    }
    viewport_ = r;
}

void gxCanvas::setColor(uint32_t argb) {
    colorArgb_ = argb;
    colorPixel_ = format_.toPixel(argb);
}

void gxCanvas::setClsColor(uint32_t argb) {
    clsPixel_ = format_.toPixel(argb);
}

// A collision mask already made follows the new mask colour at once.
void gxCanvas::setMask(uint32_t argb) {
    const uint32_t pixel = format_.toPixel(argb);
    if (pixel == maskPixel_) {
        return;
    }
    maskPixel_ = pixel;
    updateBitMask(bounds_);
}

// [SECTION] Lock protocol

bool gxCanvas::lock() {
    if (lockCount_++ == 0) {
        uint8_t* bits = current_->lock();
        if (!bits) {
            --lockCount_;
            return false;
        }
        lockBits_ = bits;
        lockPitch_ = current_->pitch();
        lockModCount_ = modCount();
    }
    return true;
}

// Takes the lock for an operation that overwrites every pixel it reads from: pixels rendered by
// OpenGL need not be brought back when the whole surface is about to be replaced.
bool gxCanvas::lockForOverwrite() {
    if (lockCount_ == 0 && current_->sync()) {
        gxSurfaceSync* sync = current_->sync();
        current_->setSync(nullptr);
        const bool ok = lock();
        current_->setSync(sync);
        if (ok) {
            display_->discardRendered(current_);
        }
        return ok;
    }
    return lock();
}

void gxCanvas::unlock() {
    if (lockCount_ == 0) {
        return;
    }
    if (--lockCount_ == 0) {
        if (modCount() != lockModCount_ && !bitMask_.empty()) {
            ++lockCount_;  // the rebuild reads pixels under the lock it already has
            updateBitMask(bounds_);
            --lockCount_;
        }
        current_->unlock();
        lockBits_ = nullptr;
    }
}

// [SECTION] Pixel access

namespace {

// Moves (x, y) by the origin; false when the point falls outside the viewport. Computed wide, so
// coordinates near the ends of int never overflow.
bool placePoint(int& x, int& y, int originX, int originY, const gxRect& v) {
    const int64_t px = int64_t{x} + originX;
    const int64_t py = int64_t{y} + originY;
    if (px < v.left || px >= v.right || py < v.top || py >= v.bottom) {
        return false;
    }
    x = static_cast<int>(px);
    y = static_cast<int>(py);
    return true;
}

}  // namespace

uint32_t gxCanvas::getPixel(int x, int y) {
    if (!placePoint(x, y, originX_, originY_, viewport_)) {
        return format_.fromPixel(maskPixel_);
    }
    if (!lock()) {
        return 0;
    }
    const uint32_t argb = format_.read(pixelAddress(x, y));
    unlock();
    return argb;
}

void gxCanvas::setPixel(int x, int y, uint32_t argb) {
    if (!placePoint(x, y, originX_, originY_, viewport_)) {
        return;
    }
    if (!lock()) {
        return;
    }
    format_.write(pixelAddress(x, y), argb);
    modified();
    unlock();
}

// The fast accessors keep to one unsigned comparison per axis so that coordinates outside the
// canvas never reach memory.
uint32_t gxCanvas::getPixelFast(int x, int y) {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(bounds_.right) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(bounds_.bottom)) {
        return 0;
    }
    if (lockCount_ > 0) {
        return format_.read(pixelAddress(x, y));
    }
    if (!lock()) {
        return 0;
    }
    const uint32_t argb = format_.read(pixelAddress(x, y));
    unlock();
    return argb;
}

void gxCanvas::setPixelFastUnlocked(int x, int y, uint32_t argb) {
    if (!lock()) {
        return;
    }
    format_.write(pixelAddress(x, y), argb);
    modified();
    unlock();
}

namespace {

// Copies one pixel between canvases: raw when the formats agree, through ARGB otherwise (so that a
// wider destination never reads past the source pixel).
void movePixel(uint8_t* dst, const gxPixelFormat& df, const uint8_t* src, const gxPixelFormat& sf) {
    if (df.layout() == sf.layout()) {
        const int bytes = df.bytesPerPixel();
        if (bytes >= 2 && bytes <= 4) {
            std::memcpy(dst, src, static_cast<size_t>(bytes));
        }
        return;
    }
    df.write(dst, sf.read(src));
}

}  // namespace

// Copies one pixel between two canvases at positions already checked, locking both for the copy.
void gxCanvas::movePixelLocked(int x, int y, gxCanvas* src, int sx, int sy) {
    if (!lock()) {
        return;
    }
    if (!src->lock()) {
        unlock();
        return;
    }
    movePixel(pixelAddress(x, y), format_, src->pixelAddress(sx, sy), src->format_);
    modified();
    src->unlock();
    unlock();
}

void gxCanvas::copyPixel(int x, int y, gxCanvas* src, int sx, int sy) {
    if (!placePoint(x, y, originX_, originY_, viewport_) ||
        !placePoint(sx, sy, src->originX_, src->originY_, src->viewport_)) {
        return;
    }
    movePixelLocked(x, y, src, sx, sy);
}

void gxCanvas::copyPixelFast(int x, int y, gxCanvas* src, int sx, int sy) {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(bounds_.right) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(bounds_.bottom) ||
        static_cast<unsigned>(sx) >= static_cast<unsigned>(src->bounds_.right) ||
        static_cast<unsigned>(sy) >= static_cast<unsigned>(src->bounds_.bottom)) {
        return;
    }
    movePixelLocked(x, y, src, sx, sy);
}

void gxCanvas::damage(const gxRect& r) {
    modified();
    updateBitMask(r);
}

// [SECTION] Collision bit mask

void gxCanvas::createBitMask() {
    if (!bitMask_.empty()) {
        return;
    }
    bitMask_.assign(static_cast<size_t>(maskRowWords_) * static_cast<size_t>(height()), 0);
    updateBitMask(bounds_);
}

void gxCanvas::updateBitMask(const gxRect& rect) {
    if (bitMask_.empty()) {
        return;
    }
    gxRect r = rect;
    if (!r.clip(bounds_)) {
        return;
    }
    if (!lock()) {
        return;
    }
    const uint32_t ref = format_.fromPixel(maskPixel_) & 0xFFFFFFu;
    const int bpp = format_.bytesPerPixel();
    const int w = width();
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = pixelAddress(0, y);
        for (int group = r.left / 32; group <= r.right / 32; ++group) {
            uint32_t word = 0;
            for (int i = 0; i < 32; ++i) {
                const int x = group * 32 + i;
                if (x >= w) {
                    break;
                }
                if ((format_.read(row + x * bpp) & 0xFFFFFFu) != ref) {
                    word |= 0x80000000u >> i;
                }
            }
            const size_t index = static_cast<size_t>(y) * maskRowWords_ + group;
            if (group >= maskRowWords_ || index >= bitMask_.size()) {
                if (gxHost* host = gxHost::current()) {
                    host->reportError("gxCanvas::updateBitMask dest out of range");
                }
                continue;
            }
            bitMask_[index] = word;
        }
    }
    unlock();
}

// [SECTION] Suspend support

// Every surface of this platform lives in processor memory, which a focus change never loses: the
// system-memory rule leaves nothing to copy, so a suspended canvas keeps no twin.
void gxCanvas::backup() {
    backup_.clear();
    hasBackup_ = false;
}

void gxCanvas::restore() {
    if ((flags_ & CANVAS_CUBEMAP) || !hasBackup_) {
        return;
    }
    if (uint8_t* bits = current_->lock()) {
        std::memcpy(bits, backup_.data(), std::min(backup_.size(), static_cast<size_t>(current_->pitch()) * height()));
        current_->touch();
        current_->unlock();
    }
    backup_.clear();
    hasBackup_ = false;
}

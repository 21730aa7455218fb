// gxSurface memory and the surface services shared by canvases and textures: creation with the
// canvas flags' formats, the texture size adjustment, the nearest-pixel stretch copy and mipmap
// regeneration with floor averages.
#include "graphics/surface.h"

#include <algorithm>

#include "graphics/canvas.h"
#include "graphics/display.h"

namespace {

// Surfaces larger than this are refused (a program asking for one gets a failed creation, not an
// exhausted process).
constexpr int MAX_SIDE = 32768;
constexpr int64_t MAX_BYTES = int64_t(1) << 30;

// Callers pass 4 bytes a pixel whatever the layout, and the product is taken in 64 bits so it
// cannot wrap: a 32768 x 32768 request passes the side checks but is 4 GB, over MAX_BYTES, so the
// largest square that passes is 16384 x 16384.
bool sizeAcceptable(int width, int height, int bytesPerPixel) {
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
           int64_t(width) * height * bytesPerPixel <= MAX_BYTES;
}

// The bytes of a texture of width x height at 4 bytes a pixel, with every mip level below it when
// mipmapped and six faces for a cube: a cube of 16384 x 16384 is 6 GB, though one face passes.
int64_t textureBytes(int width, int height, bool mipmapped, bool cube) {
    // Each level halves both sides, never below 1, until 1 x 1. For example 4 x 2 mipmapped gives
    // 32 + 8 + 4 = 44 bytes, and 264 for a cube.
    int64_t total = 0;
    for (int64_t w = width, h = height;; w = std::max<int64_t>(1, w / 2), h = std::max<int64_t>(1, h / 2)) {
        total += w * h * 4;
        if (!mipmapped || (w == 1 && h == 1)) {
            break;
        }
    }
    return cube ? total * 6 : total;
}

// Smallest power of two not below v, for example 300 gives 512; the loop stops at 1 << 30 so the
// shift never reaches the sign bit.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) {
        p <<= 1;
    }
    return p;
}

// Builds the mip chain below a texture level down to 1 x 1.
void buildMipChain(gxSurface& top, const gxPixelLayout& layout, uint32_t caps) {
    // Every new level has the same layout and caps as the surface passed in, and hangs off the
    // level above it. For example 8 x 2 gets 4 x 1, 2 x 1 and 1 x 1.
    gxSurface* level = &top;
    while (level->width() > 1 || level->height() > 1) {
        const int w = std::max(1, level->width() / 2);
        const int h = std::max(1, level->height() / 2);
        level->attachMip(std::make_unique<gxSurface>(w, h, layout, caps));
        level = level->mipLevel();
    }
}

}  // namespace

// [SECTION] gxSurface

gxSurface::gxSurface(int width, int height, const gxPixelLayout& layout, uint32_t caps)
    : width_(width), height_(height), format_(layout), caps_(caps) {
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 2 bytes is 6, stored as 8.
    pitch_ = ((width * format_.bytesPerPixel()) + 3) & ~3;
    storage_.assign(static_cast<size_t>(pitch_) * static_cast<size_t>(height), 0);
    bits_ = storage_.data();
}

// Storage stays empty here, so bytes() counts nothing for a wrapper and the memory is never freed
// by it.
gxSurface::gxSurface(int width, int height, const gxPixelLayout& layout, uint8_t* bits, int pitch)
    : width_(width), height_(height), pitch_(pitch), format_(layout), caps_(SURF_SYSTEMMEMORY), bits_(bits) {}

uint8_t* gxSurface::lock() {
    // Rendered pixels are pulled in before the pointer is handed out; bits() skips this.
    if (sync_) {
        sync_->pullToCpu(*this);
    }
    return bits_;
}

gxSurface* gxSurface::cubeFace(int face) {
    if (!hasFaces_ || face < 0 || face > 5) {
        return nullptr;
    }
    // Face 2 is the surface itself, so its slot in faces_ is never filled and stays null.
    return face == 2 ? this : faces_[face].get();
}

int64_t gxSurface::bytes() const {
    // Only owned storage is counted, recursing down the mip chain and into each face with the
    // face's own chain.
    int64_t total = static_cast<int64_t>(storage_.size());
    if (mip_) {
        total += mip_->bytes();
    }
    for (const auto& face : faces_) {
        if (face) {
            total += face->bytes();
        }
    }
    return total;
}

void gxSurface::attachCubeFace(int face, std::unique_ptr<gxSurface> surface) {
    if (face < 0 || face > 5) {
        return;
    }
    // Attaching face 2 only marks the surface as having faces; any surface passed for it is
    // dropped.
    hasFaces_ = true;
    if (face != 2) {
        faces_[face] = std::move(surface);
    }
}

// [SECTION] Creation

std::unique_ptr<gxSurface> createSurface(int width, int height, int flags, gxDisplay* display) {
    // Index 1 is the high-colour set; without a display the default set and an XRGB8888 front
    // layout are used.
    const gxTextureFormats& set =
        display ? display->textureFormats((flags & CANVAS_HICOLOR) ? 1 : 0) : gxTextureFormats{};
    const gxPixelLayout front = display ? display->frontLayout() : LAYOUT_XRGB8888;
    gxPixelLayout layout = front;
    // Masked wins over colour, colour (with or without alpha) over alpha alone; no format flag
    // keeps the front buffer's layout.
    if (flags & CANVAS_MASKED) {
        layout = set.masked;
    } else if (flags & CANVAS_COLOR) {
        layout = (flags & CANVAS_ALPHA) ? set.colourAlpha : set.colour;
    } else if (flags & CANVAS_ALPHA) {
        layout = set.alpha;
    }

    if (flags & CANVAS_TEXTURE) {
        // Without a display the texture is always 256 x 256, whatever size was asked.
        adjustTextureSize(&width, &height, display ? display->textureCaps() : nullptr);
        // Video-memory textures never get mip levels.
        const bool mipmapped = !(flags & CANVAS_VIDMEM) && (flags & CANVAS_MIPMAP);
        // Both checks run on the adjusted size: one on the top level and one on the whole chain
        // with all six faces.
        if (!sizeAcceptable(width, height, 4) ||
            textureBytes(width, height, mipmapped, (flags & CANVAS_CUBEMAP) != 0) > MAX_BYTES) {
            return nullptr;
        }
        uint32_t caps = SURF_TEXTURE;
        if (!(flags & CANVAS_VIDMEM)) {
            caps |= SURF_MANAGED;
        }
        if (mipmapped) {
            caps |= SURF_MIPMAP;
        }
        auto top = std::make_unique<gxSurface>(width, height, layout, caps);
        if (flags & CANVAS_CUBEMAP) {
            for (int face = 0; face < 6; ++face) {
                if (face == 2) {
                    // The top surface stands for face 2; each of the other five faces gets its own
                    // surface and, when mipmapped, its own chain.
                    top->attachCubeFace(2, nullptr);
                    continue;
                }
                auto f = std::make_unique<gxSurface>(width, height, layout, caps | SURF_CUBEMAP);
                if (mipmapped) {
                    buildMipChain(*f, layout, caps | SURF_CUBEMAP);
                }
                top->attachCubeFace(face, std::move(f));
            }
            // The five attached faces got SURF_CUBEMAP in their own caps; the top gets it only
            // now, so its mip chain below is built without it.
            top->addCaps(SURF_CUBEMAP);
        }
        if (mipmapped) {
            buildMipChain(*top, layout, caps);
        }
        return top;
    }

    // Off-screen surfaces keep the size asked, with no power-of-two adjustment.
    uint32_t caps = SURF_OFFSCREEN;
    // The ARGB system-memory flag overrides whatever layout the format flags chose.
    if (flags & CANVAS_SYSMEM_ARGB) {
        layout = LAYOUT_ARGB8888;
        caps |= SURF_SYSTEMMEMORY;
    } else if (flags & CANVAS_SYSMEM) {
        caps |= SURF_SYSTEMMEMORY;
    }
    if (!sizeAcceptable(width, height, 4)) {
        return nullptr;
    }
    return std::make_unique<gxSurface>(width, height, layout, caps);
}

void adjustTextureSize(int* width, int* height, const gxTextureCaps* caps) {
    if (!caps) {
        *width = 256;
        *height = 256;
        return;
    }
    int w = nextPowerOfTwo(std::max(*width, 1));
    int h = nextPowerOfTwo(std::max(*height, 1));
    if (caps->squareOnly) {
        // Square devices get the larger side on both axes.
        w = h = std::max(w, h);
    }
    if (caps->maxAspect > 0) {
        // For example 512 x 32 with maxAspect 8 is a ratio of 16, so the height becomes 512 / 8 =
        // 64.
        if (w > h && w / h > caps->maxAspect) {
            h = w / caps->maxAspect;
        } else if (h > w && h / w > caps->maxAspect) {
            w = h / caps->maxAspect;
        }
    }
    // Minimums are applied before maximums, so a maximum wins when the two conflict.
    if (caps->minWidth > 0 && w < caps->minWidth) {
        w = caps->minWidth;
    }
    if (caps->minHeight > 0 && h < caps->minHeight) {
        h = caps->minHeight;
    }
    if (caps->maxWidth > 0 && w > caps->maxWidth) {
        w = caps->maxWidth;
    }
    if (caps->maxHeight > 0 && h > caps->maxHeight) {
        h = caps->maxHeight;
    }
    *width = w;
    *height = h;
}

// [SECTION] Stretch copy

void stretchCopy(gxSurface& dst, int dx, int dy, int dw, int dh, gxSurface& src, int sx, int sy, int sw, int sh) {
    if (dw <= 0 || dh <= 0) {
        return;
    }
    // Only the rows and columns that land inside dst are visited, so a huge or far-off target
    // rectangle costs no more than dst itself (and no position overflows).
    const int64_t firstRow = std::max<int64_t>(0, -int64_t{dy});
    // Clipping example: dy = -5, dh = 10 on an 8-row target gives rows 5 to 9, which land on
    // target rows 0 to 4.
    const int64_t endRow = std::min<int64_t>(dh, int64_t{dst.height()} - dy);
    const int64_t firstCol = std::max<int64_t>(0, -int64_t{dx});
    const int64_t endCol = std::min<int64_t>(dw, int64_t{dst.width()} - dx);
    if (firstRow >= endRow || firstCol >= endCol) {
        return;
    }
    uint8_t* dbits = dst.lock();
    uint8_t* sbits = src.lock();
    if (!dbits || !sbits) {
        return;
    }
    const gxPixelFormat& df = dst.format();
    const gxPixelFormat& sf = src.format();
    const int dbpp = df.bytesPerPixel();
    const int sbpp = sf.bytesPerPixel();
    for (int64_t r = firstRow; r < endRow; ++r) {
        const int64_t ty = dy + r;
        // The source row scales by integer division. With sy = h - 1 and sh = -h, for h = 4 and dh
        // = 4, rows run 3, 2, 1, 0, turning a bottom-up picture upright.
        const int64_t fy = sy + (r * sh) / dh;
        // Source rows and columns outside src are skipped, leaving those target pixels as they
        // were.
        if (fy < 0 || fy >= src.height()) {
            continue;
        }
        uint8_t* drow = dbits + static_cast<ptrdiff_t>(ty) * dst.pitch();
        const uint8_t* srow = sbits + static_cast<ptrdiff_t>(fy) * src.pitch();
        for (int64_t c = firstCol; c < endCol; ++c) {
            const int64_t tx = dx + c;
            const int64_t fx = sx + (c * sw) / dw;
            if (fx < 0 || fx >= src.width()) {
                continue;
            }
            df.write(drow + tx * dbpp, sf.read(srow + fx * sbpp));
        }
    }
    // Only the target's serial is bumped, so the display re-uploads just what changed.
    dst.touch();
    src.unlock();
    dst.unlock();
}

// [SECTION] Mipmaps

namespace {

// Per-byte floor of the average of four, without carries between bytes: the low two bits are
// summed apart and the upper six bits added already divided. For bytes 3, 3, 3 and 2 this gives 11
// >> 2 = 2.
uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t low =
        (((a & 0x03030303u) + (b & 0x03030303u) + (c & 0x03030303u) + (d & 0x03030303u)) >> 2) & 0x03030303u;
    return low + ((a >> 2) & 0x3F3F3F3Fu) + ((b >> 2) & 0x3F3F3F3Fu) + ((c >> 2) & 0x3F3F3F3Fu) +
           ((d >> 2) & 0x3F3F3F3Fu);
}

// Per-byte floor of the average of two: 3 and 5 give 1 + 2 + 1 = 4, and 3 and 4 give 1 + 2 + 0 =
// 3.
uint32_t average2(uint32_t a, uint32_t b) {
    return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu) + (a & b & 0x01010101u);
}

// Average of ARGB values for formats that are not 32 bits wide (components averaged alike).
uint32_t averageArgb(const uint32_t* v, int n) {
    // Each 8-bit component is summed and divided separately, with no carries between them.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = 0;
        for (int i = 0; i < n; ++i) {
            sum += (v[i] >> shift) & 0xFF;
        }
        out |= (sum / static_cast<uint32_t>(n)) << shift;
    }
    return out;
}

void fillLevel(gxSurface& src, gxSurface& dst) {
    uint8_t* s = src.lock();
    uint8_t* d = dst.lock();
    const gxPixelFormat& f = src.format();
    const int bpp = f.bytesPerPixel();
    // The packed path averages raw 32-bit words byte by byte with no format conversion. It relies
    // on both levels sharing one 4-byte layout, as the levels from buildMipChain do.
    const bool packed = bpp == 4 && dst.format().bytesPerPixel() == 4;
    auto at = [&](int x, int y) -> const uint8_t* {
        // Clamping keeps every read inside the source level.
        x = std::min(x, src.width() - 1);
        y = std::min(y, src.height() - 1);
        return s + static_cast<ptrdiff_t>(y) * src.pitch() + x * bpp;
    };
    for (int y = 0; y < dst.height(); ++y) {
        uint8_t* drow = d + static_cast<ptrdiff_t>(y) * dst.pitch();
        for (int x = 0; x < dst.width(); ++x) {
            const uint8_t* p[4];
            int n;
            // A 2 x 2 box in general; a source one pixel high pairs along x, and one pixel wide
            // pairs along y.
            if (src.width() > 1 && src.height() > 1) {
                p[0] = at(2 * x, 2 * y);
                p[1] = at(2 * x + 1, 2 * y);
                p[2] = at(2 * x, 2 * y + 1);
                p[3] = at(2 * x + 1, 2 * y + 1);
                n = 4;
            } else if (src.height() == 1) {
                p[0] = at(2 * x, 0);
                p[1] = at(2 * x + 1, 0);
                n = 2;
            } else {
                p[0] = at(0, 2 * y);
                p[1] = at(0, 2 * y + 1);
                n = 2;
            }
            uint8_t* out = drow + x * dst.format().bytesPerPixel();
            if (packed) {
                uint32_t v[4];
                for (int i = 0; i < n; ++i) {
                    v[i] = gxPixelFormat::loadRaw(p[i], 4);
                }
                gxPixelFormat::storeRaw(out, 4, n == 4 ? average4(v[0], v[1], v[2], v[3]) : average2(v[0], v[1]));
            } else {
                uint32_t v[4];
                for (int i = 0; i < n; ++i) {
                    v[i] = f.read(p[i]);
                }
                dst.format().write(out, averageArgb(v, n));
            }
        }
    }
    dst.touch();
    dst.unlock();
    src.unlock();
}

}  // namespace

void regenerateMipmaps(gxSurface& surface) {
    // Compressed surfaces keep the levels read from their file; surfaces that are not textures are
    // left alone.
    if (!(surface.caps() & SURF_TEXTURE) || (surface.caps() & SURF_COMPRESSED)) {
        return;
    }
    // The walk goes from the top down, so each level is built from the level just rebuilt above
    // it.
    for (gxSurface* level = &surface; level->mipLevel(); level = level->mipLevel()) {
        fillLevel(*level, *level->mipLevel());
    }
}

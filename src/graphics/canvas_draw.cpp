// The canvas primitives: cls, plot, line (integer clipping and Bresenham), rect, oval (float spans)
// and blit with its colour key. Every position is offset by the origin and clipped to the viewport,
// in 64 bits, so that arguments anywhere in the range of int clip instead of overflowing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "graphics/canvas.h"

// [SECTION] Fills

void gxCanvas::fillRect(const gxRect& r, uint32_t pixel) {
    const int bpp = format_.bytesPerPixel();
    const int w = r.width();
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* p = pixelAddress(r.left, y);
        switch (bpp) {
            case 4: {
                auto* q = reinterpret_cast<uint32_t*>(p);
                std::fill(q, q + w, pixel);
                break;
            }
            case 2: {
                auto* q = reinterpret_cast<uint16_t*>(p);
                std::fill(q, q + w, static_cast<uint16_t>(pixel));
                break;
            }
            default:
                for (int x = 0; x < w; ++x) {
                    gxPixelFormat::storeRaw(p + x * bpp, bpp, pixel);
                }
                break;
        }
    }
}

void gxCanvas::fill(gxRect r, uint32_t pixel) {
    if (!r.clip(viewport_)) {
        return;
    }
    if (!lock()) {
        return;
    }
    fillRect(r, pixel);
    modified();
    updateBitMask(r);
    unlock();
}

void gxCanvas::cls() {
    gxRect r = viewport_;
    if (!r.clip(bounds_)) {
        return;
    }
    const bool whole = r.left == 0 && r.top == 0 && r.right == bounds_.right && r.bottom == bounds_.bottom;
    if (!(whole ? lockForOverwrite() : lock())) {
        return;
    }
    fillRect(r, clsPixel_);
    modified();
    updateBitMask(r);
    unlock();
}

void gxCanvas::plot(int x, int y) {
    fill(gxRect::wide(int64_t{x} + originX_, int64_t{y} + originY_, 1, 1), colorPixel_);
}

// [SECTION] Line

namespace {

enum : int { OUT_LEFT = 1, OUT_RIGHT = 2, OUT_TOP = 4, OUT_BOTTOM = 8 };

int outcode(int64_t x, int64_t y, const gxRect& v) {
    int c = 0;
    if (x < v.left) {
        c |= OUT_LEFT;
    } else if (x > v.right - 1) {
        c |= OUT_RIGHT;
    }
    if (y < v.top) {
        c |= OUT_TOP;
    } else if (y > v.bottom - 1) {
        c |= OUT_BOTTOM;
    }
    return c;
}

// a * b / c rounded toward zero, for |a| <= |c| (the result lies between 0 and b). Exact while the
// product fits in 64 bits, which covers every segment that starts and ends within the range of int
// plus an origin of a few million; beyond that long double loses at most a pixel.
int64_t scaleStep(int64_t a, int64_t b, int64_t c) {
    int64_t product;
    if (!__builtin_mul_overflow(a, b, &product)) {
        return product / c;
    }
    return static_cast<int64_t>(static_cast<long double>(a) * static_cast<long double>(b) /
                                static_cast<long double>(c));
}

// Cohen-Sutherland with integer steps: the outside end point moves onto the border, the first end
// point first. False when nothing of the segment is left; when true, every end point is inside v.
bool clipSegment(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, const gxRect& v) {
    if (v.empty()) {
        return false;
    }
    for (int pass = 0; pass < 8; ++pass) {
        const int c1 = outcode(x1, y1, v);
        const int c2 = outcode(x2, y2, v);
        if ((c1 | c2) == 0) {
            return true;
        }
        if (c1 & c2) {
            return false;
        }
        const int c = c1 ? c1 : c2;
        int64_t& x = c1 ? x1 : x2;
        int64_t& y = c1 ? y1 : y2;
        const int64_t dx = x2 - x1;
        const int64_t dy = y2 - y1;
        if (c & OUT_TOP) {
            x += scaleStep(int64_t{v.top} - y, dx, dy);
            y = v.top;
        } else if (c & OUT_BOTTOM) {
            x += scaleStep(int64_t{v.bottom} - 1 - y, dx, dy);
            y = v.bottom - 1;
        } else if (c & OUT_RIGHT) {
            y += scaleStep(int64_t{v.right} - 1 - x, dy, dx);
            x = v.right - 1;
        } else {
            y += scaleStep(int64_t{v.left} - x, dy, dx);
            x = v.left;
        }
    }
    return outcode(x1, y1, v) == 0 && outcode(x2, y2, v) == 0;
}

}  // namespace

void gxCanvas::line(int fromX, int fromY, int toX, int toY) {
    int64_t wx1 = int64_t{fromX} + originX_;
    int64_t wy1 = int64_t{fromY} + originY_;
    int64_t wx2 = int64_t{toX} + originX_;
    int64_t wy2 = int64_t{toY} + originY_;
    if (!clipSegment(wx1, wy1, wx2, wy2, viewport_)) {
        return;
    }
    // Both ends now lie inside the viewport.
    const int x1 = static_cast<int>(wx1);
    const int y1 = static_cast<int>(wy1);
    const int x2 = static_cast<int>(wx2);
    const int y2 = static_cast<int>(wy2);
    const gxRect& v = viewport_;
    auto inside = [&](int x, int y) { return x >= v.left && x < v.right && y >= v.top && y < v.bottom; };
    if (x1 == x2 && y1 == y2) {
        if (!inside(x1, y1) || !lock()) {
            return;
        }
        format_.write(pixelAddress(x1, y1), colorArgb_);
        modified();
        unlock();
        return;
    }
    if (!lock()) {
        return;
    }
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int x = x1;
    int y = y1;
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i <= dx; ++i) {
            if (inside(x, y)) {
                format_.write(pixelAddress(x, y), colorArgb_);
            }
            x += sx;
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i <= dy; ++i) {
            if (inside(x, y)) {
                format_.write(pixelAddress(x, y), colorArgb_);
            }
            y += sy;
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
    modified();
    unlock();
}

// [SECTION] Rect and oval

void gxCanvas::rect(int left, int top, int w, int h, bool solid) {
    const int64_t x = int64_t{left} + originX_;
    const int64_t y = int64_t{top} + originY_;
    const gxRect r = gxRect::wide(x, y, w, h);
    gxRect test = r;
    if (!test.clip(viewport_)) {
        return;
    }
    if (solid) {
        fill(r, colorPixel_);
        return;
    }
    if (!lock()) {
        return;
    }
    const gxRect edges[4] = {gxRect::wide(x, y, w, 1), gxRect::wide(x, y, 1, h), gxRect::wide(x + w - 1, y, 1, h),
                             gxRect::wide(x, y + h - 1, w, 1)};
    for (gxRect e : edges) {
        if (e.clip(viewport_)) {
            fillRect(e, colorPixel_);
        }
    }
    modified();
    updateBitMask(test);
    unlock();
}

void gxCanvas::oval(int left, int top, int w, int h, bool solid) {
    const int64_t x = int64_t{left} + originX_;
    const int64_t y = int64_t{top} + originY_;
    gxRect box = gxRect::wide(x, y, w, h);
    if (!box.clip(viewport_)) {
        return;
    }
    if (!lock()) {
        return;
    }
    const float cx = static_cast<float>(x) + static_cast<float>(w) / 2.0f + 0.5f;
    const float cy = static_cast<float>(y) + static_cast<float>(h) / 2.0f - 0.5f;
    const float r = static_cast<float>(h) / 2.0f;
    const float k = static_cast<float>(w) / static_cast<float>(h);
    // Every value here stays within a few times the range of int: the centre is a moved int and the
    // half width at most w / 2.
    auto span = [&](int64_t row, int64_t* spanLeft, int64_t* spanRight) {
        const float d = static_cast<float>(row) - cy;
        const float half = std::sqrt(std::max(0.0f, r * r - d * d)) * k;
        *spanLeft = static_cast<int64_t>(std::floor(cx - half));
        *spanRight = static_cast<int64_t>(std::floor(cx + half));
    };
    auto piece = [&](int64_t row, int64_t from, int64_t to) {
        gxRect s = gxRect::wide(from, row, to - from, 1);
        if (s.clip(viewport_)) {
            fillRect(s, colorPixel_);
        }
    };
    // Rows outside the viewport draw nothing, so only the rows of the clipped box are visited.
    if (solid) {
        for (int64_t row = box.top; row < box.bottom; ++row) {
            int64_t spanLeft, spanRight;
            span(row, &spanLeft, &spanRight);
            if (spanLeft < spanRight) {
                piece(row, spanLeft, spanRight);
            }
        }
    } else {
        const auto centreColumn = static_cast<int64_t>(std::floor(cx));
        const auto centreRow = static_cast<int64_t>(std::floor(cy));
        // Walks from the row 'from' to the row 'to'; each row joins its span to the one before it.
        // The walk starts at the first visible row, with the span of the row before it.
        auto walk = [&](int64_t from, int64_t to, int step) {
            const int64_t first = step > 0 ? std::max<int64_t>(from, box.top) : std::min<int64_t>(from, box.bottom - 1);
            const int64_t last = step > 0 ? std::min<int64_t>(to, box.bottom - 1) : std::max<int64_t>(to, box.top);
            int64_t prevLeft = centreColumn;
            int64_t prevRight = centreColumn;
            if (first != from) {
                span(first - step, &prevLeft, &prevRight);
            }
            for (int64_t row = first; step > 0 ? row <= last : row >= last; row += step) {
                int64_t spanLeft, spanRight;
                span(row, &spanLeft, &spanRight);
                piece(row, spanLeft, std::max(prevLeft, spanLeft + 1));
                piece(row, std::min(prevRight, spanRight - 1), spanRight);
                prevLeft = spanLeft;
                prevRight = spanRight;
            }
        };
        walk(y, centreRow, 1);
        if (y + h - 1 > centreRow) {
            walk(y + h - 1, centreRow + 1, -1);
        }
    }
    modified();
    updateBitMask(box);
    unlock();
}

// [SECTION] Blit

void gxCanvas::blit(int64_t x, int64_t y, gxCanvas* src, int64_t sx, int64_t sy, int w, int h, bool solid) {
    x += int64_t{originX_} - src->handleX_;
    y += int64_t{originY_} - src->handleY_;
    gxRect d = gxRect::wide(x, y, w, h);
    if (!d.clip(viewport_)) {
        return;
    }
    sx += d.left - x;
    sy += d.top - y;
    gxRect s = gxRect::wide(sx, sy, d.width(), d.height());
    if (!s.clip(src->bounds_)) {
        return;
    }
    // What the source clip cut from its top left corner moves the destination's by as much (less
    // than the clipped width, as the source rectangle was not empty).
    d.left += static_cast<int>(s.left - sx);
    d.top += static_cast<int>(s.top - sy);
    d.right = d.left + s.width();
    d.bottom = d.top + s.height();
    if (d.empty()) {
        return;
    }
    if (!lock()) {
        return;
    }
    if (!src->lock()) {
        unlock();
        return;
    }
    const gxPixelFormat& sf = src->format_;
    const int sbpp = sf.bytesPerPixel();
    const int dbpp = format_.bytesPerPixel();
    const bool sameFormat = sf.layout() == format_.layout();
    const uint32_t key = src->maskPixel_;

    // A copy within one surface may overlap: take the source rows first.
    std::vector<uint8_t> staged;
    const uint8_t* sbase = src->pixelAddress(s.left, s.top);
    ptrdiff_t spitch = src->lockPitch_;
    if (src->current_ == current_) {
        const size_t rowBytes = static_cast<size_t>(s.width()) * sbpp;
        staged.resize(rowBytes * s.height());
        for (int row = 0; row < s.height(); ++row) {
            std::memcpy(staged.data() + row * rowBytes, sbase + row * spitch, rowBytes);
        }
        sbase = staged.data();
        spitch = static_cast<ptrdiff_t>(rowBytes);
    }
    for (int row = 0; row < d.height(); ++row) {
        const uint8_t* sp = sbase + row * spitch;
        uint8_t* dp = pixelAddress(d.left, d.top + row);
        if (solid && sameFormat) {
            std::memcpy(dp, sp, static_cast<size_t>(d.width()) * dbpp);
            continue;
        }
        if (sameFormat && dbpp == 4) {  // the common masked case: whole 32-bit pixels
            for (int col = 0; col < d.width(); ++col) {
                uint32_t v;
                std::memcpy(&v, sp + col * 4, 4);
                if (v != key) {
                    std::memcpy(dp + col * 4, &v, 4);
                }
            }
            continue;
        }
        for (int col = 0; col < d.width(); ++col, sp += sbpp, dp += dbpp) {
            if (!solid && gxPixelFormat::loadRaw(sp, sbpp) == key) {
                continue;
            }
            if (sameFormat) {
                std::memcpy(dp, sp, static_cast<size_t>(dbpp));
            } else {
                format_.write(dp, sf.read(sp));
            }
        }
    }
    modified();
    src->unlock();
    updateBitMask(d);
    unlock();
}

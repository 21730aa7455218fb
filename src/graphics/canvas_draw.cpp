// The canvas primitives: cls, plot, line (integer clipping and Bresenham), rect, oval (float spans)
// and blit with its colour key. Every position is offset by the origin and clipped to the viewport.
#include <algorithm>
#include <cmath>
#include <cstring>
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
    x += originX_;
    y += originY_;
    if (x < viewport_.left || x >= viewport_.right || y < viewport_.top || y >= viewport_.bottom) {
        return;
    }
    fill({x, y, x + 1, y + 1}, colorPixel_);
}

// [SECTION] Line

namespace {

enum : int { OUT_LEFT = 1, OUT_RIGHT = 2, OUT_TOP = 4, OUT_BOTTOM = 8 };

int outcode(int x, int y, const gxRect& v) {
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

// Cohen-Sutherland with integer steps: the outside end point moves onto the border, the first end
// point first. False when nothing of the segment is left.
bool clipSegment(int& x1, int& y1, int& x2, int& y2, const gxRect& v) {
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
        int& x = c1 ? x1 : x2;
        int& y = c1 ? y1 : y2;
        const int64_t dx = int64_t(x2) - x1;
        const int64_t dy = int64_t(y2) - y1;
        if (c & OUT_TOP) {
            x += static_cast<int>((int64_t(v.top) - y) * dx / dy);
            y = v.top;
        } else if (c & OUT_BOTTOM) {
            x += static_cast<int>((int64_t(v.bottom) - 1 - y) * dx / dy);
            y = v.bottom - 1;
        } else if (c & OUT_RIGHT) {
            y += static_cast<int>((int64_t(v.right) - 1 - x) * dy / dx);
            x = v.right - 1;
        } else {
            y += static_cast<int>((int64_t(v.left) - x) * dy / dx);
            x = v.left;
        }
    }
    return outcode(x1, y1, v) == 0 && outcode(x2, y2, v) == 0;
}

}  // namespace

void gxCanvas::line(int x1, int y1, int x2, int y2) {
    x1 += originX_;
    y1 += originY_;
    x2 += originX_;
    y2 += originY_;
    if (!clipSegment(x1, y1, x2, y2, viewport_)) {
        return;
    }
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

void gxCanvas::rect(int x, int y, int w, int h, bool solid) {
    x += originX_;
    y += originY_;
    gxRect r{x, y, x + w, y + h};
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
    const gxRect edges[4] = {
        {x, y, x + w, y + 1}, {x, y, x + 1, y + h}, {x + w - 1, y, x + w, y + h}, {x, y + h - 1, x + w, y + h}};
    for (gxRect e : edges) {
        if (e.clip(viewport_)) {
            fillRect(e, colorPixel_);
        }
    }
    modified();
    updateBitMask(test);
    unlock();
}

void gxCanvas::oval(int x, int y, int w, int h, bool solid) {
    x += originX_;
    y += originY_;
    gxRect box{x, y, x + w, y + h};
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
    auto span = [&](int row, int* left, int* right) {
        const float d = static_cast<float>(row) - cy;
        const float half = std::sqrt(std::max(0.0f, r * r - d * d)) * k;
        *left = static_cast<int>(std::floor(cx - half));
        *right = static_cast<int>(std::floor(cx + half));
    };
    auto piece = [&](int row, int from, int to) {
        gxRect s{from, row, to, row + 1};
        if (s.clip(viewport_)) {
            fillRect(s, colorPixel_);
        }
    };
    if (solid) {
        for (int row = y; row < y + h; ++row) {
            int left, right;
            span(row, &left, &right);
            if (left < right) {
                piece(row, left, right);
            }
        }
    } else {
        const int centreColumn = static_cast<int>(std::floor(cx));
        const int centreRow = static_cast<int>(std::floor(cy));
        auto walk = [&](int from, int to, int step) {
            int prevLeft = centreColumn;
            int prevRight = centreColumn;
            for (int row = from; row != to + step; row += step) {
                int left, right;
                span(row, &left, &right);
                piece(row, left, std::max(prevLeft, left + 1));
                piece(row, std::min(prevRight, right - 1), right);
                prevLeft = left;
                prevRight = right;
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

void gxCanvas::blit(int x, int y, gxCanvas* src, int sx, int sy, int w, int h, bool solid) {
    x += originX_ - src->handleX_;
    y += originY_ - src->handleY_;
    gxRect d{x, y, x + w, y + h};
    if (!d.clip(viewport_)) {
        return;
    }
    sx += d.left - x;
    sy += d.top - y;
    gxRect s{sx, sy, sx + d.width(), sy + d.height()};
    const gxRect sBefore = s;
    if (!s.clip(src->bounds_)) {
        return;
    }
    d.left += s.left - sBefore.left;
    d.top += s.top - sBefore.top;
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
        if (sameFormat && dbpp == 4) {   // the common masked case: whole 32-bit pixels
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

// transformCanvas: a new canvas holding a source canvas mapped through a 2 x 2 matrix about its
// handle, nearest-pixel or bilinear (single-precision throughout). Used by LoadBuffer and images;
// a result larger than any canvas may be raises "Out of memory".
#include "graphics/canvas_transform.h"

#include <algorithm>
#include <cmath>

#include "graphics/display.h"
#include "langrt/error.h"

namespace {

// The bounds of src mapped by the matrix about (hx, hy), in result pixels; false when the matrix is
// singular. An absurd matrix gives bounds no canvas can have: that is an error, never an int overflow.
bool transformBounds(gxCanvas* src, float a, float b, float c, float d, int hx, int hy, int* minX, int* minY,
                     int64_t* newW, int64_t* newH) {
    const float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) {
        return false;
    }
    const float w = static_cast<float>(src->width());
    const float h = static_cast<float>(src->height());
    const float fhx = static_cast<float>(hx);
    const float fhy = static_cast<float>(hy);
    const float cx[4] = {-fhx, w - fhx, w - fhx, -fhx};
    const float cy[4] = {-fhy, -fhy, h - fhy, h - fhy};
    float loX = 0, hiX = 0, loY = 0, hiY = 0;
    for (int k = 0; k < 4; ++k) {
        const float mx = a * cx[k] + b * cy[k];
        const float my = c * cx[k] + d * cy[k];
        loX = k == 0 ? mx : std::min(loX, mx);
        hiX = k == 0 ? mx : std::max(hiX, mx);
        loY = k == 0 ? my : std::min(loY, my);
        hiY = k == 0 ? my : std::max(hiY, my);
    }
    const auto fitsInt = [](float v) { return v >= -2147483648.0f && v < 2147483648.0f; };
    if (!fitsInt(std::floor(loX)) || !fitsInt(std::floor(loY)) || !fitsInt(std::ceil(hiX)) ||
        !fitsInt(std::ceil(hiY))) {
        runtimeError("Out of memory");
    }
    *minX = static_cast<int>(std::floor(loX));
    *minY = static_cast<int>(std::floor(loY));
    *newW = static_cast<int64_t>(std::ceil(hiX)) - *minX;
    *newH = static_cast<int64_t>(std::ceil(hiY)) - *minY;
    return true;
}

}  // namespace

int64_t transformedPixels(gxCanvas* src, float a, float b, float c, float d, int hx, int hy) {
    int minX, minY;
    int64_t newW, newH;
    if (!transformBounds(src, a, b, c, d, hx, hy, &minX, &minY, &newW, &newH) || newW <= 0 || newH <= 0) {
        return 0;
    }
    // Each side is below 2^32; capped at 2^31 the product stays far inside int64.
    const int64_t side = int64_t{1} << 31;
    return std::min(newW, side) * std::min(newH, side);
}

gxCanvas* transformCanvas(gxCanvas* src, float a, float b, float c, float d, int hx, int hy, bool filter) {
    gxDisplay* display = src->display();
    int minX, minY;
    int64_t newW, newH;
    if (!display || !transformBounds(src, a, b, c, d, hx, hy, &minX, &minY, &newW, &newH)) {
        return nullptr;
    }
    const float det = a * d - b * c;
    const float i0 = d / det, i1 = -b / det, i2 = -c / det, i3 = a / det;
    const float fhx = static_cast<float>(hx);
    const float fhy = static_cast<float>(hy);
    if (newW <= 0 || newH <= 0) {
        return nullptr;
    }
    gxCanvas* dst = newW <= INT32_MAX && newH <= INT32_MAX
                        ? display->createCanvas(static_cast<int>(newW), static_cast<int>(newH), 0)
                        : nullptr;
    if (!dst) {
        runtimeError("Out of memory");  // larger than any canvas may be
    }
    dst->setHandle(-minX, -minY);
    dst->setMask(src->getMask());
    src->lock();
    dst->lock();
    for (int r = 0; r < newH; ++r) {
        for (int q = 0; q < newW; ++q) {
            const float X = static_cast<float>(minX + q) + 0.5f;
            const float Y = static_cast<float>(minY + r) + 0.5f;
            // A near-singular matrix maps result pixels far outside the source (or to NaN); held
            // to a range the conversions to int take, they still fall outside it.
            const auto hold = [](float v) { return v > -1e9f ? std::min(v, 1e9f) : -1e9f; };
            const float sx = hold(i0 * X + i1 * Y + fhx);
            const float sy = hold(i2 * X + i3 * Y + fhy);
            uint32_t colour;
            if (!filter) {
                colour = src->getPixel(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)));
            } else {
                const float u = sx - 0.5f;
                const float v = sy - 0.5f;
                const float fu = std::floor(u);
                const float fv = std::floor(v);
                const int ix = static_cast<int>(fu);
                const int iy = static_cast<int>(fv);
                const float fx = u - fu;
                const float fy = v - fv;
                const uint32_t p00 = src->getPixel(ix, iy);
                const uint32_t p10 = src->getPixel(ix + 1, iy);
                const uint32_t p11 = src->getPixel(ix + 1, iy + 1);
                const uint32_t p01 = src->getPixel(ix, iy + 1);
                const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
                colour = 0;
                for (int shift = 16; shift >= 0; shift -= 8) {
                    auto ch = [shift](uint32_t p) { return static_cast<float>((p >> shift) & 0xFF); };
                    const float value = ch(p11) * w11 + ch(p01) * w01 + ch(p10) * w10 + ch(p00) * w00;
                    colour |= static_cast<uint32_t>(static_cast<int>(value + 0.5f)) << shift;
                }
            }
            dst->setPixelFast(q, r, colour);
        }
    }
    dst->unlock();
    src->unlock();
    return dst;
}

// Shared picture toolkit: colour helpers, the seeded generator, the anti-aliased path rasteriser, blurs,
// resampling and periodic noise used by every picture area of the asset generator.
#include "raster.h"

#include <algorithm>

namespace ag {

// [SECTION] Colour helpers

Color rgb(float r, float g, float b, float a) { return {r, g, b, a}; }

// Reads 0xRRGGBB with red in the top byte. For example, 0xFF8000 gives r 1, g ≈ 0.502 and b 0.
Color hex(uint32_t rgb24, float a) {
    return {static_cast<float>((rgb24 >> 16) & 255) / 255.0f, static_cast<float>((rgb24 >> 8) & 255) / 255.0f,
            static_cast<float>(rgb24 & 255) / 255.0f, a};
}

// A component-wise linear blend that includes alpha. t is not clamped.
Color mix(Color c0, Color c1, float t) {
    return {lerpf(c0.r, c1.r, t), lerpf(c0.g, c1.g, t), lerpf(c0.b, c1.b, t), lerpf(c0.a, c1.a, t)};
}

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// stops must be non-empty and sorted by t. Outside the stops the end colour is held, and two stops
// at the same t jump to the later one. With stops (0, black) and (1, white), t = 0.25 gives 25%
// grey.
Color ramp(const std::vector<RampStop>& stops, float t) {
    if (t <= stops.front().t) {
        return stops.front().c;
    }
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].t) {
            const float span = stops[i].t - stops[i - 1].t;
            return mix(stops[i - 1].c, stops[i].c, span > 0.0f ? (t - stops[i - 1].t) / span : 1.0f);
        }
    }
    return stops.back().c;
}

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// A cubic ease: v at or below e0 gives 0, at or above e1 gives 1, and midway gives 0.5.
float smoothstep(float e0, float e1, float v) {
    const float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// [SECTION] Random numbers

Rng::Rng(uint64_t seed) : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) { next(); }

// A 64-bit linear congruential step. The output comes from the old state, xor-shifted down to 32
// bits and rotated right by the state's top five bits, so the weak low state bits do not show
// directly.
uint32_t Rng::next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// The top 24 bits scaled by 2⁻²⁴ give a value in [0, 1). Every value is exact in float, and 1 is
// never reached.
float Rng::uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

// Inclusive at both ends by modulo, so irange(1, 2) returns 1 or 2. hiInclusive must be at least
// lo.
int Rng::irange(int lo, int hiInclusive) {
    return lo + static_cast<int>(next() % static_cast<uint32_t>(hiInclusive - lo + 1));
}

// Box–Muller transform. u1 is floored at 1e-7 so log never sees zero, which caps the magnitude at
// about 5.68.
float Rng::normal() {
    const float u1 = std::max(uniform(), 1e-7f);
    const float u2 = uniform();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * PI * u2);
}

// A byte-wise xor-then-multiply hash (FNV-1a form). The salt is mixed into the starting value, so
// the same text with different salts gives unrelated seeds.
uint64_t seedOf(const char* text, uint64_t salt) {
    uint64_t h = 1469598103934665603ULL ^ (salt * 0x9E3779B97F4A7C15ULL);
    for (const char* p = text; *p; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= 1099511628211ULL;
    }
    return h;
}

// [SECTION] Mask and image basics

float Mask::sample(float x, float y) const {
    // Pixel centres sit at x + 0.5, so sample(1.0, 0.5) lies halfway between pixels 0 and 1 of row
    // 0. Coordinates outside the mask clamp to the edge pixels.
    const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(w - 1));
    const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(h - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, w - 1);
    const int y1 = std::min(y0 + 1, h - 1);
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    return lerpf(lerpf(at(x0, y0), at(x1, y0), tx), lerpf(at(x0, y1), at(x1, y1), tx), ty);
}

// All three combine operations need o to have the same size. combineMax is a union that never
// exceeds the larger input.
void Mask::combineMax(const Mask& o) {
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] = std::max(v[i], o.v[i]);
    }
}

void Mask::combineMul(const Mask& o) {
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] *= o.v[i];
    }
}

// Removes o's coverage proportionally: a pixel at 0.8 under o = 0.5 becomes 0.4.
void Mask::subtract(const Mask& o) {
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] *= 1.0f - o.v[i];
    }
}

// C++ % keeps the dividend's sign, so −1 % 8 is −1. Adding n maps it to 7.
static int wrapIndex(int i, int n) {
    const int m = i % n;
    return m < 0 ? m + n : m;
}

// Uses the same centre convention as Mask::sample, but floor handles negative coordinates and wrap
// picks tiling instead of edge clamping. Colours are blended as straight alpha.
Color Image::sample(float x, float y, bool wrap) const {
    float fx = x - 0.5f;
    float fy = y - 0.5f;
    int x0 = static_cast<int>(std::floor(fx));
    int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    int x1 = x0 + 1;
    int y1 = y0 + 1;
    if (wrap) {
        x0 = wrapIndex(x0, w);
        x1 = wrapIndex(x1, w);
        y0 = wrapIndex(y0, h);
        y1 = wrapIndex(y1, h);
    } else {
        x0 = std::clamp(x0, 0, w - 1);
        x1 = std::clamp(x1, 0, w - 1);
        y0 = std::clamp(y0, 0, h - 1);
        y1 = std::clamp(y1, 0, h - 1);
    }
    const Color& a = at(x0, y0);
    const Color& b = at(x1, y0);
    const Color& c = at(x0, y1);
    const Color& d = at(x1, y1);
    return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

void Image::fill(Color c) { std::fill(px.begin(), px.end(), c); }

// [SECTION] Paths

Path ellipsePath(Vec2 c, float rx, float ry, int segments) {
    // The automatic segment count is 1.5 per pixel of the larger radius, clamped to 12–256. A
    // radius-20 ellipse gets 30 segments.
    if (segments <= 0) {
        segments = std::clamp(static_cast<int>(std::max(rx, ry) * 1.5f), 12, 256);
    }
    Path p;
    p.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        p.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return p;
}

Path rectPath(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

Path roundRectPath(float x0, float y0, float x1, float y1, float radius) {
    // The radius is capped at half the shorter side. Zero or negative radius falls back to the
    // plain rectangle.
    radius = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    if (radius <= 0.0f) {
        return rectPath(x0, y0, x1, y1);
    }
    Path p;
    const Vec2 centres[4] = {
        {x1 - radius, y0 + radius}, {x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius}};
    // Each corner arc takes radius-many steps, limited to 3–24, and so steps + 1 points. The
    // straight sides come from joining one arc's last point to the next arc's first.
    const int steps = std::clamp(static_cast<int>(radius), 3, 24);
    for (int k = 0; k < 4; ++k) {
        // Corners run top-right, bottom-right, bottom-left, top-left, each arc continuing the
        // previous one's angle, so the outline turns one way throughout.
        const float start = -PI * 0.5f + PI * 0.5f * static_cast<float>(k);
        for (int i = 0; i <= steps; ++i) {
            const float a = start + PI * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
            p.push_back({centres[k].x + radius * std::cos(a), centres[k].y + radius * std::sin(a)});
        }
    }
    return p;
}

// Appends the reflection of the right half walked backwards, closing one symmetric outline. Points
// on the centre line would otherwise appear twice in a row.
Path mirrored(const Path& rightHalf, float cx) {
    Path p = rightHalf;
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it) {
        if (std::fabs(it->x - cx) < 1e-4f) {
            continue;  // points on the centre line are shared
        }
        p.push_back({2.0f * cx - it->x, it->y});
    }
    return p;
}

// Reversing the point order undoes the orientation flip caused by the reflection, so the path
// keeps its winding direction under the NonZero rule.
Path reflectX(const Path& p, float cx) {
    Path r;
    r.reserve(p.size());
    for (auto it = p.rbegin(); it != p.rend(); ++it) {
        r.push_back({2.0f * cx - it->x, it->y});
    }
    return r;
}

Path translated(const Path& p, Vec2 d) {
    Path r = p;
    for (auto& v : r) {
        v = v + d;
    }
    return r;
}

Path rotated(const Path& p, Vec2 centre, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Path r = p;
    for (auto& v : r) {
        const Vec2 d = v - centre;
        v = {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
    }
    return r;
}

Path scaledPath(const Path& p, Vec2 centre, float sx, float sy) {
    Path r = p;
    for (auto& v : r) {
        v = {centre.x + (v.x - centre.x) * sx, centre.y + (v.y - centre.y) * sy};
    }
    return r;
}

// A rectangle of the given width around a→b with flat ends. A zero-length segment gives four
// coincident points that cover nothing.
Path segmentPath(Vec2 a, Vec2 b, float width) {
    const Vec2 d = b - a;
    const float len = std::max(d.length(), 1e-6f);
    const Vec2 n = {-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
    return {a + n, b + n, b - n, a - n};
}

// 2 × points vertices alternate between the outer and inner radius. With rotation 0, the first
// outer tip points up (−y).
Path starPath(Vec2 c, float rOuter, float rInner, int points, float rotation) {
    Path p;
    for (int i = 0; i < points * 2; ++i) {
        const float a = rotation - PI * 0.5f + PI * static_cast<float>(i) / static_cast<float>(points);
        const float r = (i % 2 == 0) ? rOuter : rInner;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

// [SECTION] Rasteriser

Mask coverage(int w, int h, const std::vector<Path>& paths, FillRule rule) {
    Mask m(w, h);
    float minY = 1e30f;
    float maxY = -1e30f;
    for (const auto& p : paths) {
        for (const auto& v : p) {
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
    }
    // Only rows within the paths' vertical extent are scanned, clipped to the mask.
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(maxY)));
    struct Crossing {
        float x;
        int dir;
    };
    std::vector<Crossing> xs;
    std::vector<float> row(static_cast<size_t>(w) + 1);
    // Four sub-scanlines per row give vertical anti-aliasing. Horizontally, each span's exact
    // overlap with every pixel is added.
    constexpr int SUB = 4;
    for (int y = y0; y <= y1; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < SUB; ++s) {
            const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / SUB;
            xs.clear();
            for (const auto& p : paths) {
                const size_t n = p.size();
                for (size_t i = 0; i < n; ++i) {
                    const Vec2 a = p[i];
                    const Vec2 b = p[(i + 1) % n];
                    // Horizontal edges never cross a scanline, and they would divide by zero
                    // below.
                    if (a.y == b.y) {
                        continue;
                    }
                    const bool up = a.y < b.y;
                    const float lo = up ? a.y : b.y;
                    const float hi = up ? b.y : a.y;
                    // The edge range is half-open, [lo, hi), so a vertex shared by two edges is
                    // counted once on a scanline through it.
                    if (sy < lo || sy >= hi) {
                        continue;
                    }
                    xs.push_back({a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y), up ? 1 : -1});
                }
            }
            // Fewer than two crossings cannot bound a span.
            if (xs.size() < 2) {
                continue;
            }
            std::sort(xs.begin(), xs.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            // Walks the spans between sorted crossings. NonZero sums edge directions and EvenOdd
            // counts crossings; a span is filled when the running state means inside.
            int winding = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                winding += (rule == FillRule::NonZero) ? xs[i].dir : 1;
                const bool inside = (rule == FillRule::NonZero) ? winding != 0 : (winding & 1) != 0;
                if (!inside) {
                    continue;
                }
                const float xa = std::max(xs[i].x, 0.0f);
                const float xb = std::min(xs[i + 1].x, static_cast<float>(w));
                if (xb <= xa) {
                    continue;
                }
                any = true;
                const int pa = static_cast<int>(xa);
                const int pb = std::min(static_cast<int>(xb), w - 1);
                for (int px = pa; px <= pb; ++px) {
                    // Fractional overlap: a span from 1.5 to 3.5 adds 0.5 to pixel 1, 1 to pixel 2
                    // and 0.5 to pixel 3, each divided by the four sub-scanlines.
                    const float ov = std::min(xb, static_cast<float>(px + 1)) - std::max(xa, static_cast<float>(px));
                    if (ov > 0.0f) {
                        row[px] += ov / SUB;
                    }
                }
            }
        }
        // Clamped to 1 where sub-scanline contributions stack. Rows with no span keep the values
        // the Mask constructor gave them.
        if (any) {
            for (int x = 0; x < w; ++x) {
                m.at(x, y) = std::min(row[x], 1.0f);
            }
        }
    }
    return m;
}

// Merged by maximum, so filling the same shape twice does not darken its anti-aliased edges.
void fillPath(Mask& m, const Path& p) { m.combineMax(coverage(m.w, m.h, {p})); }

void fillPaths(Mask& m, const std::vector<Path>& paths, FillRule rule) {
    m.combineMax(coverage(m.w, m.h, paths, rule));
}

// Round caps come from the circles at both ends.
void strokeSegment(Mask& m, Vec2 a, Vec2 b, float width) {
    fillPath(m, segmentPath(a, b, width));
    fillPath(m, ellipsePath(a, width * 0.5f, width * 0.5f));
    fillPath(m, ellipsePath(b, width * 0.5f, width * 0.5f));
}

void fillCircle(Mask& m, Vec2 c, float r) { fillPath(m, ellipsePath(c, r, r)); }

void fillRing(Mask& m, Vec2 c, float rOuter, float rInner) {
    // The even-odd rule keeps only the band between the two circles, whichever way each is wound.
    fillPaths(m, {ellipsePath(c, rOuter, rOuter), ellipsePath(c, rInner, rInner)}, FillRule::EvenOdd);
}

// [SECTION] Compositing

void blendOver(Color& dst, Color src) {
    // Straight-alpha "over": the result alpha is sa + da(1 − sa), and the colour is the
    // alpha-weighted average. Half-opaque red over opaque blue gives r 0.5, b 0.5 and a 1. Any
    // source that passes the early return makes oa at least sa, so the division is defined.
    const float sa = clamp01(src.a);
    if (sa <= 0.0f) {
        return;
    }
    const float da = dst.a * (1.0f - sa);
    const float oa = sa + da;
    dst.r = (src.r * sa + dst.r * da) / oa;
    dst.g = (src.g * sa + dst.g * da) / oa;
    dst.b = (src.b * sa + dst.b * da) / oa;
    dst.a = oa;
}

// Additive light: colour adds with no cap, so stacked glows can exceed 1. Alpha becomes the larger
// of the old alpha and the contribution, so light also shows on transparent pictures.
void addLight(Color& dst, Color c, float k) {
    const float f = c.a * k;
    dst.r += c.r * f;
    dst.g += c.g * f;
    dst.b += c.b * f;
    dst.a = std::max(dst.a, clamp01(f));
}

// The mask and the image must share dimensions, since one index walks both.
void paint(Image& img, const Mask& m, Color c) {
    for (size_t i = 0; i < img.px.size(); ++i) {
        if (m.v[i] > 0.0f) {
            blendOver(img.px[i], withAlpha(c, c.a * m.v[i]));
        }
    }
}

// The shader is called only for covered pixels, and its alpha is scaled by coverage before
// blending.
void paintFn(Image& img, const Mask& m, const std::function<Color(int, int)>& shader) {
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const float cov = m.at(x, y);
            if (cov > 0.0f) {
                Color c = shader(x, y);
                c.a *= cov;
                blendOver(img.at(x, y), c);
            }
        }
    }
}

void addGlow(Image& img, Vec2 c, float radius, Color col, float intensity, bool wrap) {
    // The glow reaches three radii from its centre.
    const float reach = radius * 3.0f;
    const int x0 = static_cast<int>(std::floor(c.x - reach));
    const int x1 = static_cast<int>(std::ceil(c.x + reach));
    const int y0 = static_cast<int>(std::floor(c.y - reach));
    const int y1 = static_cast<int>(std::ceil(c.y + reach));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int tx = x;
            int ty = y;
            // With wrap, the glow spills across the edges of a tiling picture; otherwise
            // off-canvas pixels are skipped.
            if (wrap) {
                tx = wrapIndex(x, img.w);
                ty = wrapIndex(y, img.h);
            } else if (x < 0 || y < 0 || x >= img.w || y >= img.h) {
                continue;
            }
            const float dx = (static_cast<float>(x) + 0.5f - c.x) / radius;
            const float dy = (static_cast<float>(y) + 0.5f - c.y) / radius;
            const float d2 = dx * dx + dy * dy;
            if (d2 >= 9.0f) {
                continue;
            }
            // A narrow exp(−2d²) core plus a long 1/(1 + 10d²) halo, tapered by (1 − d²/9) so it
            // reaches zero at three radii. At the centre f = 0.8 + 0.2 = 1.
            const float f = (std::exp(-d2 * 2.0f) * 0.8f + 0.2f / (1.0f + d2 * 10.0f)) * (1.0f - d2 / 9.0f);
            addLight(img.at(tx, ty), col, f * intensity);
        }
    }
}

void drawImage(Image& dst, const Image& src, float x, float y, float scale, float opacity) {
    const Image* s = &src;
    Image tmp;
    // Scaling is done once by resampling. The placement is then rounded to whole pixels, so there
    // is no sub-pixel positioning.
    if (scale != 1.0f) {
        tmp = resized(src, std::max(1, static_cast<int>(std::lround(src.w * scale))),
                      std::max(1, static_cast<int>(std::lround(src.h * scale))));
        s = &tmp;
    }
    const int ox = static_cast<int>(std::lround(x));
    const int oy = static_cast<int>(std::lround(y));
    for (int j = 0; j < s->h; ++j) {
        for (int i = 0; i < s->w; ++i) {
            const int dx = ox + i;
            const int dy = oy + j;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) {
                continue;
            }
            Color c = s->at(i, j);
            c.a *= opacity;
            blendOver(dst.at(dx, dy), c);
        }
    }
}

void drawImageRotated(Image& dst, const Image& src, Vec2 c, float scale, float radians, float opacity) {
    const Image* s = &src;
    Image tmp;
    // Below 0.75 the source is first shrunk by the box-averaging resize, because bilinear sampling
    // alone would skip source pixels and alias. The remaining scale is then 1.
    if (scale < 0.75f) {
        tmp = resized(src, std::max(1, static_cast<int>(std::lround(src.w * scale))),
                      std::max(1, static_cast<int>(std::lround(src.h * scale))));
        s = &tmp;
        scale = 1.0f;
    }
    const float hw = static_cast<float>(s->w) * scale * 0.5f;
    const float hh = static_cast<float>(s->h) * scale * 0.5f;
    // Half the diagonal of the scaled source, plus one pixel, bounds it at any rotation.
    const float reach = std::sqrt(hw * hw + hh * hh) + 1.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    for (int y = std::max(0, static_cast<int>(c.y - reach)); y < std::min(dst.h, static_cast<int>(c.y + reach) + 1);
         ++y) {
        for (int x = std::max(0, static_cast<int>(c.x - reach)); x < std::min(dst.w, static_cast<int>(c.x + reach) + 1);
             ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c.x;
            const float dy = static_cast<float>(y) + 0.5f - c.y;
            // Inverse rotation into the source frame.
            const float sx = (dx * cs + dy * sn) / scale + static_cast<float>(s->w) * 0.5f;
            const float sy = (-dx * sn + dy * cs) / scale + static_cast<float>(s->h) * 0.5f;
            if (sx < 0.0f || sy < 0.0f || sx >= static_cast<float>(s->w) || sy >= static_cast<float>(s->h)) {
                continue;
            }
            Color col = s->sample(sx, sy);
            col.a *= opacity;
            blendOver(dst.at(x, y), col);
        }
    }
}

// The additive counterpart of drawImage, without scaling: each src colour is added, weighted by
// its alpha times k.
void addImage(Image& dst, const Image& src, float x, float y, float k) {
    const int ox = static_cast<int>(std::lround(x));
    const int oy = static_cast<int>(std::lround(y));
    for (int j = 0; j < src.h; ++j) {
        for (int i = 0; i < src.w; ++i) {
            const int dx = ox + i;
            const int dy = oy + j;
            if (dx >= 0 && dy >= 0 && dx < dst.w && dy < dst.h) {
                addLight(dst.at(dx, dy), src.at(i, j), k);
            }
        }
    }
}

// [SECTION] Blur and resampling

static void boxPass(float* data, int n, int stride, int r, bool wrap, std::vector<float>& tmp) {
    // Copies the row or column out first, so the running sum reads original values while results
    // are written in place.
    tmp.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        tmp[i] = data[static_cast<size_t>(i) * stride];
    }
    // A sliding-window mean of width 2r + 1: the sum gains the entering sample and loses the
    // leaving one, so the cost does not depend on r. Edges either clamp or wrap.
    const float inv = 1.0f / static_cast<float>(2 * r + 1);
    auto get = [&](int i) {
        if (wrap) {
            return tmp[wrapIndex(i, n)];
        }
        return tmp[std::clamp(i, 0, n - 1)];
    };
    float sum = 0.0f;
    for (int i = -r; i <= r; ++i) {
        sum += get(i);
    }
    for (int i = 0; i < n; ++i) {
        data[static_cast<size_t>(i) * stride] = sum * inv;
        sum += get(i + r + 1) - get(i - r);
    }
}

static void blurChannel(float* data, int w, int h, int stride, float radius, bool wrap) {
    // Three box passes approximate a Gaussian. Radius 6 gives r = 4 (6/1.7 ≈ 3.5, rounded), a
    // width of 9 and a total variance of 3 × (81 − 1)/12 = 20, about σ 4.5.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7f)));
    std::vector<float> tmp;
    // Each pass blurs every row and then every column.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            boxPass(data + static_cast<size_t>(y) * w * stride, w, stride, r, wrap, tmp);
        }
        for (int x = 0; x < w; ++x) {
            boxPass(data + static_cast<size_t>(x) * stride, h, w * stride, r, wrap, tmp);
        }
    }
}

// Back from premultiplied colour; fully transparent pixels become transparent black.
static void unpremultiply(Image& img) {
    for (auto& c : img.px) {
        if (c.a > 1e-6f) {
            c.r /= c.a;
            c.g /= c.a;
            c.b /= c.a;
        } else {
            c = {};
        }
    }
}

// Radii of 0.5 or less leave the mask untouched.
void blur(Mask& m, float radius, bool wrap) {
    if (radius > 0.5f) {
        blurChannel(m.v.data(), m.w, m.h, 1, radius, wrap);
    }
}

void blur(Image& img, float radius, bool wrap) {
    if (radius <= 0.5f) {
        return;
    }
    // Blur premultiplied so transparent pixels do not bleed their colour.
    for (auto& c : img.px) {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    // Treats Color as four contiguous floats, r, g, b, a, and blurs each one as a channel with
    // stride 4.
    auto* base = reinterpret_cast<float*>(img.px.data());
    for (int ch = 0; ch < 4; ++ch) {
        blurChannel(base + ch, img.w, img.h, 4, radius, wrap);
    }
    unpremultiply(img);
}

// One-dimensional resample of n channels: box average when shrinking, linear when growing.
static void resample1d(const float* src, int srcN, int srcStride, float* dst, int dstN, int dstStride, int ch) {
    // The number of source samples per output sample; above 1 means shrinking.
    const float scale = static_cast<float>(srcN) / static_cast<float>(dstN);
    for (int i = 0; i < dstN; ++i) {
        float acc[4] = {0, 0, 0, 0};
        if (scale > 1.0f) {
            // Shrinking: output i covers the source interval [a, b) and averages it with
            // fractional end weights. For 10 → 4, scale is 2.5, so output 0 takes pixels 0 and 1
            // fully and half of pixel 2, divided by 2.5.
            const float a = static_cast<float>(i) * scale;
            const float b = a + scale;
            float wsum = 0.0f;
            for (int k = static_cast<int>(a); k < std::min(srcN, static_cast<int>(std::ceil(b))); ++k) {
                const float wk = std::min(b, static_cast<float>(k + 1)) - std::max(a, static_cast<float>(k));
                if (wk <= 0.0f) {
                    continue;
                }
                for (int c = 0; c < ch; ++c) {
                    acc[c] += src[static_cast<size_t>(k) * srcStride + c] * wk;
                }
                wsum += wk;
            }
            for (int c = 0; c < ch; ++c) {
                acc[c] /= wsum;
            }
        } else {
            // Growing: the output centre is mapped back to the source, clamped to the ends, and
            // interpolated linearly between its two neighbours.
            const float f =
                std::clamp((static_cast<float>(i) + 0.5f) * scale - 0.5f, 0.0f, static_cast<float>(srcN - 1));
            const int k0 = static_cast<int>(f);
            const int k1 = std::min(k0 + 1, srcN - 1);
            const float t = f - static_cast<float>(k0);
            for (int c = 0; c < ch; ++c) {
                acc[c] = lerpf(src[static_cast<size_t>(k0) * srcStride + c],
                               src[static_cast<size_t>(k1) * srcStride + c], t);
            }
        }
        for (int c = 0; c < ch; ++c) {
            dst[static_cast<size_t>(i) * dstStride + c] = acc[c];
        }
    }
}

Image resized(const Image& src, int w, int h) {
    // Resampling premultiplied colour keeps the colour of transparent pixels out of the edges. The
    // horizontal pass fills a w × src.h intermediate, and the vertical pass produces w × h.
    std::vector<Color> pre = src.px;
    for (auto& c : pre) {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    std::vector<Color> mid(static_cast<size_t>(w) * src.h);
    for (int y = 0; y < src.h; ++y) {
        resample1d(reinterpret_cast<const float*>(pre.data() + static_cast<size_t>(y) * src.w), src.w, 4,
                   reinterpret_cast<float*>(mid.data() + static_cast<size_t>(y) * w), w, 4, 4);
    }
    Image out(w, h);
    for (int x = 0; x < w; ++x) {
        resample1d(reinterpret_cast<const float*>(mid.data() + x), src.h, 4 * w,
                   reinterpret_cast<float*>(out.px.data() + x), h, 4 * w, 4);
    }
    unpremultiply(out);
    return out;
}

// The same two separable passes on one channel, with no premultiplication.
Mask resized(const Mask& src, int w, int h) {
    std::vector<float> mid(static_cast<size_t>(w) * src.h);
    for (int y = 0; y < src.h; ++y) {
        resample1d(src.v.data() + static_cast<size_t>(y) * src.w, src.w, 1, mid.data() + static_cast<size_t>(y) * w, w,
                   1, 1);
    }
    Mask out(w, h);
    for (int x = 0; x < w; ++x) {
        resample1d(mid.data() + x, src.h, w, out.v.data() + x, h, w, 1);
    }
    return out;
}

// Composites over an opaque background and sets alpha to 1. Alpha is clamped first, so
// out-of-range values cannot overshoot.
void flattenOver(Image& img, Color background) {
    for (auto& c : img.px) {
        const float a = clamp01(c.a);
        c = {c.r * a + background.r * (1.0f - a), c.g * a + background.g * (1.0f - a),
             c.b * a + background.b * (1.0f - a), 1.0f};
    }
}

// [SECTION] Noise

static uint32_t hash3(int x, int y, uint32_t seed) {
    // Integer mixing of the lattice coordinates with the seed, so each seed gives an unrelated
    // hash field.
    uint32_t h = seed * 0x27d4eb2dU;
    h ^= static_cast<uint32_t>(x) * 0x85ebca6bU;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xc2b2ae35U;
    h *= 0x9E3779B1U;
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    return h;
}

static float gradDot(int ix, int iy, float dx, float dy, uint32_t seed) {
    const uint32_t h = hash3(ix, iy, seed);
    // The low 10 bits pick one of 1024 evenly spaced gradient directions.
    const float a = static_cast<float>(h & 1023u) * (2.0f * PI / 1024.0f);
    return std::cos(a) * dx + std::sin(a) * dy;
}

// Quintic fade 6t⁵ − 15t⁴ + 10t³. Its first and second derivatives vanish at 0 and 1, so cell
// borders do not show.
static float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float perlin(float x, float y, int periodX, int periodY, uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    // Lattice corners are wrapped by period, so the noise repeats every periodX by periodY units.
    // dx and dy use the unwrapped fraction, so interpolation stays continuous across the seam.
    const int x0 = wrapIndex(ix, periodX);
    const int x1 = wrapIndex(ix + 1, periodX);
    const int y0 = wrapIndex(iy, periodY);
    const int y1 = wrapIndex(iy + 1, periodY);
    const float n00 = gradDot(x0, y0, dx, dy, seed);
    const float n10 = gradDot(x1, y0, dx - 1.0f, dy, seed);
    const float n01 = gradDot(x0, y1, dx, dy - 1.0f, seed);
    const float n11 = gradDot(x1, y1, dx - 1.0f, dy - 1.0f, seed);
    const float u = fade(dx);
    const float v = fade(dy);
    // The 1.41 factor rescales the interpolated gradient values toward the −1 to 1 range.
    return lerpf(lerpf(n00, n10, u), lerpf(n01, n11, u), v) * 1.41f;
}

float fbm(float x, float y, int octaves, int period, uint32_t seed, float gain) {
    float sum = 0.0f;
    float amp = 1.0f;
    float norm = 0.0f;
    int freq = 1;
    for (int o = 0; o < octaves; ++o) {
        // Frequency and period double together per octave, so every octave tiles over the same
        // span. Each octave uses a different seed.
        sum += amp * perlin(x * static_cast<float>(freq), y * static_cast<float>(freq), period * freq, period * freq,
                            seed + static_cast<uint32_t>(o) * 1013u);
        norm += amp;
        amp *= gain;
        freq *= 2;
    }
    // Divides by the sum of amplitudes: three octaves at gain 0.5 divide by 1.75.
    return sum / norm;
}

float ridged(float x, float y, int octaves, int period, uint32_t seed) {
    float sum = 0.0f;
    float amp = 1.0f;
    float norm = 0.0f;
    int freq = 1;
    for (int o = 0; o < octaves; ++o) {
        // 1 − |n| peaks where the noise crosses zero, and squaring sharpens those peaks into
        // ridges.
        const float n = 1.0f - std::fabs(perlin(x * static_cast<float>(freq), y * static_cast<float>(freq),
                                                period * freq, period * freq, seed + static_cast<uint32_t>(o) * 7919u));
        sum += amp * n * n;
        norm += amp;
        amp *= 0.5f;
        freq *= 2;
    }
    return sum / norm;
}

float worley(float x, float y, int period, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    // The starting value of 9 is a squared distance of 3, larger than any distance to a point in
    // the 3 × 3 cells around x, y.
    float best = 9.0f;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const int cx = ix + i;
            const int cy = iy + j;
            // One feature point per cell, at a hashed offset with 16 bits per axis. Cell indices
            // are wrapped by period so the pattern tiles. The result is the distance to the
            // nearest of the nine points.
            const uint32_t h = hash3(wrapIndex(cx, period), wrapIndex(cy, period), seed);
            const float px = static_cast<float>(cx) + static_cast<float>(h & 0xffffu) / 65536.0f;
            const float py = static_cast<float>(cy) + static_cast<float>(h >> 16) / 65536.0f;
            const float d = (px - x) * (px - x) + (py - y) * (py - y);
            best = std::min(best, d);
        }
    }
    return std::sqrt(best);
}

}  // namespace ag

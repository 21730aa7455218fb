// Shared picture toolkit of the asset generator: straight-alpha float RGBA images, coverage masks filled
// from anti-aliased vector paths, tileable gradient noise, blurs, resampling, colour helpers and the seeded
// random generator every area uses. Everything here is deterministic: same inputs, same floats.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace ag {

constexpr float PI = 3.14159265358979f;

// [SECTION] Small value types

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    float length() const { return std::sqrt(x * x + y * y); }
};

// Straight (not premultiplied) colour; channels nominally 0..1, may exceed 1 while composing light.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

Color rgb(float r, float g, float b, float a = 1.0f);
// 0xRRGGBB, opaque.
Color hex(uint32_t rgb24, float a = 1.0f);
Color mix(Color c0, Color c1, float t);
Color scaled(Color c, float k);  // rgb × k, alpha kept
Color withAlpha(Color c, float a);
// Piecewise-linear colour ramp: stops given as (position, colour) sorted by position.
struct RampStop {
    float t;
    Color c;
};
Color ramp(const std::vector<RampStop>& stops, float t);

float clamp01(float v);
float smoothstep(float e0, float e1, float v);
inline float lerpf(float a, float b, float t) { return a + (b - a) * t; }

// Seeded PCG32 generator: the only randomness the generator uses.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint32_t next();
    float uniform();                      // [0, 1)
    float range(float lo, float hi);      // [lo, hi)
    int irange(int lo, int hiInclusive);  // lo..hi
    float normal();                       // mean 0, deviation 1
    bool chance(float p) { return uniform() < p; }

private:
    uint64_t state_;
};

// Stable seed from a text (file name + salt), so each picture has its own stream.
uint64_t seedOf(const char* text, uint64_t salt = 0);

// [SECTION] Masks and images

// Coverage (0..1) per pixel.
class Mask {
public:
    Mask() = default;
    Mask(int w, int h, float v = 0.0f) : w(w), h(h), v(static_cast<size_t>(w) * h, v) {}
    float at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
    float& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    float sample(float x, float y) const;  // bilinear, clamped at the borders
    void combineMax(const Mask& o);
    void combineMul(const Mask& o);
    void subtract(const Mask& o);  // this × (1 − o)

    int w = 0;
    int h = 0;
    std::vector<float> v;
};

class Image {
public:
    Image() = default;
    Image(int w, int h, Color c = {}) : w(w), h(h), px(static_cast<size_t>(w) * h, c) {}
    Color& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const Color& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    Color sample(float x, float y, bool wrap = false) const;  // bilinear in pixel centres
    void fill(Color c);

    int w = 0;
    int h = 0;
    std::vector<Color> px;
};

using Path = std::vector<Vec2>;

// [SECTION] Paths

Path ellipsePath(Vec2 c, float rx, float ry, int segments = 0);
Path rectPath(float x0, float y0, float x1, float y1);
Path roundRectPath(float x0, float y0, float x1, float y1, float radius);
// A half outline listed from the top of the centre line down the right side, mirrored about x = cx into a
// closed outline (the left side is the reflection, walked back up).
Path mirrored(const Path& rightHalf, float cx);
Path reflectX(const Path& p, float cx);
Path translated(const Path& p, Vec2 d);
Path rotated(const Path& p, Vec2 centre, float radians);
Path scaledPath(const Path& p, Vec2 centre, float sx, float sy);
// Thick line from a to b as a polygon (square ends).
Path segmentPath(Vec2 a, Vec2 b, float width);
// Regular star / gear outline with alternating radii.
Path starPath(Vec2 c, float rOuter, float rInner, int points, float rotation = 0.0f);

// [SECTION] Rasterising

enum class FillRule { NonZero, EvenOdd };

// Anti-aliased coverage of the paths (4 sub-scanlines per row, exact horizontal span coverage).
Mask coverage(int w, int h, const std::vector<Path>& paths, FillRule rule = FillRule::NonZero);
// Union of a single path into a mask.
void fillPath(Mask& m, const Path& p);
void fillPaths(Mask& m, const std::vector<Path>& paths, FillRule rule = FillRule::EvenOdd);
void strokeSegment(Mask& m, Vec2 a, Vec2 b, float width);
void fillCircle(Mask& m, Vec2 c, float r);
// Ring between radii (even-odd of two circles).
void fillRing(Mask& m, Vec2 c, float rOuter, float rInner);

// Paints colour c over img through the mask (coverage scales the alpha).
void paint(Image& img, const Mask& m, Color c);
// Paints a per-pixel colour (computed only where the mask covers).
void paintFn(Image& img, const Mask& m, const std::function<Color(int, int)>& shader);
// Alpha-over composite of one pixel.
void blendOver(Color& dst, Color src);
// Adds light: rgb += c.rgb × c.a × k; alpha becomes max.
void addLight(Color& dst, Color c, float k = 1.0f);
// Radial glow (gaussian-like falloff) added into img; wrap makes it tile across the borders.
void addGlow(Image& img, Vec2 c, float radius, Color col, float intensity = 1.0f, bool wrap = false);
// Draws src over dst with its top-left at (x, y), optionally scaled (bilinear).
void drawImage(Image& dst, const Image& src, float x, float y, float scale = 1.0f, float opacity = 1.0f);
// Draws src centred on c, scaled and turned clockwise by radians (screen coordinates, y down).
void drawImageRotated(Image& dst, const Image& src, Vec2 c, float scale, float radians, float opacity = 1.0f);
// Adds src's light (rgb × alpha) into dst at (x, y) (for glows drawn on black).
void addImage(Image& dst, const Image& src, float x, float y, float k = 1.0f);

// [SECTION] Filters and resampling

// Separable box blur repeated 3 times (close to gaussian); wrap for tileable pictures.
void blur(Mask& m, float radius, bool wrap = false);
void blur(Image& img, float radius, bool wrap = false);
// Area-average / bilinear resample to a new size (any ratio, non-uniform allowed).
Image resized(const Image& src, int w, int h);
Mask resized(const Mask& src, int w, int h);
// Composite over an opaque background colour.
void flattenOver(Image& img, Color background);

// [SECTION] Noise

// Gradient noise that repeats every period cells in x and y (result ≈ −1..1).
float perlin(float x, float y, int periodX, int periodY, uint32_t seed);
// Fractal sum of periodic noise; base period in cells, each octave doubles the frequency (stays tileable).
float fbm(float x, float y, int octaves, int period, uint32_t seed, float gain = 0.5f);
// Ridged variant (sharp creases), 0..1.
float ridged(float x, float y, int octaves, int period, uint32_t seed);
// Cellular (Worley) distance to the nearest feature point, periodic, 0..~1.
float worley(float x, float y, int period, uint32_t seed);

}  // namespace ag

// Backdrops: the tileable deep-space skies (nebulae from warped periodic noise, starfields), the mist
// layers, distant planets (lit spheres with surface noise and atmosphere), the debris of the exploded
// planet, and the four full-screen pictures (studio logo, title picture, campaign map, instructions),
// composed at 1280 × 960 and resampled to the 1024 × 1024 tile layout.
#include <algorithm>

#include "pack.h"

namespace ag {

namespace {

float sq(float x) { return x * x; }

// [SECTION] Nebulae and stars

struct NebulaStyle {
    std::vector<RampStop> colours;  // by gas density 0…1
    float amount;                   // overall brightness
    float coverage;                 // density threshold shift (higher = more gas)
    float dust;                     // strength of dark dust lanes
    int period;                     // noise cells across the picture
};

// Gas density and colour at normalised (u, v); periodic in both directions with the style's period.
Color nebulaAt(float u, float v, const NebulaStyle& st, uint32_t seed) {
    // P noise cells across the unit square; each fbm gets a period matching its coordinate scale
    // (P, P × 2, P × 4), so the picture wraps seamlessly.
    const int P = st.period;
    const float x = u * static_cast<float>(P);
    const float y = v * static_cast<float>(P);
    // Domain warp (periodic offsets keep the result tileable).
    const float wx = fbm(x + 5.2f, y + 1.3f, 3, P, seed + 11u);
    const float wy = fbm(x + 1.7f, y + 9.2f, 3, P, seed + 23u);
    // The density noise is read at the point pushed by the two warp fields, which bends the gas
    // into swirls.
    const float n = fbm(x + wx * 1.4f, y + wy * 1.4f, 6, P, seed);
    // Coverage lowers the start of the ramp: coverage 0.55 starts it at n = -0.27 and coverage
    // 0.25 at -0.15, so more of the noise counts as gas.
    float d = smoothstep(-0.05f - 0.4f * st.coverage, 0.8f, n);
    // Coordinates are doubled, so the period doubles to P × 2 to stay tileable; the warp is added
    // crosswise, wy to x and wx to y.
    const float lanes = ridged(x * 2.0f + wy, y * 2.0f + wx, 4, P * 2, seed + 37u);
    // Ridges above 0.6 cut the density, by the full dust factor from 0.95 on: dust 0.5 halves the
    // gas there.
    d *= 1.0f - st.dust * smoothstep(0.6f, 0.95f, lanes);
    // Fine wisps.
    d *= 0.6f + 0.8f * (0.5f + 0.5f * fbm(x * 4.0f + wx, y * 4.0f + wy, 3, P * 4, seed + 71u));
    d = clamp01(d);
    // tint moves where the same density lands on the colour ramp, so equal densities vary in hue
    // across the picture.
    const float tint = 0.5f + 0.5f * fbm(x * 0.7f + 3.3f, y * 0.7f, 2, P, seed + 51u);
    Color c = ramp(st.colours, clamp01(d * (0.9f + 0.5f * tint)));
    // Brightness falls faster than density (power 1.3), so thin gas fades towards black instead of
    // staying a dim ramp colour.
    c = scaled(c, st.amount * std::pow(d, 1.3f));
    c.a = 1.0f;
    return c;
}

// Nebula picture computed at half resolution and upsampled (the gas is smooth).
Image nebula(int w, int h, const NebulaStyle& st, uint32_t seed, bool tile) {
    // A 1024 × 1024 sky is evaluated at 512 × 512, a quarter of the nebulaAt calls.
    const int lw = w / 2;
    const int lh = h / 2;
    Image low(lw, lh);
    const float norm = static_cast<float>(std::max(w, h));
    for (int y = 0; y < lh; ++y) {
        for (int x = 0; x < lw; ++x) {
            // Low-resolution pixel x covers full pixels 2x and 2x + 1, whose shared centre is (x +
            // 0.5) × 2. Tileable pictures divide by their own width so one period spans the
            // picture; others divide by the longer side to keep cells square, so 1280 × 960 gives
            // u 0…1 and v 0…0.75.
            const float u = (static_cast<float>(x) + 0.5f) * 2.0f / (tile ? static_cast<float>(w) : norm);
            const float v = (static_cast<float>(y) + 0.5f) * 2.0f / (tile ? static_cast<float>(h) : norm);
            low.at(x, y) = nebulaAt(u, v, st, seed);
        }
    }
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each full-resolution pixel centre maps to half its coordinate in the low picture;
            // tile makes the lookup wrap at the edges.
            out.at(x, y) =
                low.sample((static_cast<float>(x) + 0.5f) * 0.5f, (static_cast<float>(y) + 0.5f) * 0.5f, tile);
        }
    }
    return out;
}

// Weighted pick: 45 % pale blue-white, 25 % blue, 18 % warm white, 12 % orange.
Color starColour(Rng& r) {
    const float t = r.uniform();
    if (t < 0.45f) {
        return rgb(0.85f, 0.9f, 1.0f);
    }
    if (t < 0.7f) {
        return rgb(0.65f, 0.78f, 1.0f);
    }
    if (t < 0.88f) {
        return rgb(1.0f, 0.93f, 0.78f);
    }
    return rgb(1.0f, 0.75f, 0.6f);
}

// Stars of a power-law brightness; the brightest get soft diffraction spikes.
void addStars(Image& img, int count, uint64_t seed, bool wrap, float brightness = 1.0f) {
    // scale keeps star sizes in proportion to the picture width: 1.25 for the 1280-wide
    // compositions.
    Rng r(seed);
    const float scale = static_cast<float>(img.w) / 1024.0f;
    for (int i = 0; i < count; ++i) {
        const Vec2 p = {r.range(0.0f, static_cast<float>(img.w)), r.range(0.0f, static_cast<float>(img.h))};
        // The 7th power leaves most stars faint: m exceeds 0.7 only when the draw exceeds about
        // 0.95, so roughly 5 % of stars get spikes.
        const float m = std::pow(r.uniform(), 7.0f);
        const Color c = starColour(r);
        const float rad = (0.55f + 1.6f * m) * scale;
        addGlow(img, p, rad, c, (0.35f + 1.8f * m) * brightness, wrap);
        if (m > 0.7f) {
            // Two crossing spikes, horizontal then vertical, each reaching len to both sides in
            // half-pixel steps, with strength falling as (1 − |t|)².
            const float len = (5.0f + 18.0f * m) * scale;
            for (int k = 0; k < 2; ++k) {
                const int steps = static_cast<int>(len * 2.0f);
                for (int sI = -steps; sI <= steps; ++sI) {
                    const float t = static_cast<float>(sI) / static_cast<float>(steps);
                    const float f = (1.0f - std::fabs(t)) * (1.0f - std::fabs(t)) * 0.35f * m * brightness;
                    const Vec2 q = k == 0 ? Vec2{p.x + t * len, p.y} : Vec2{p.x, p.y + t * len};
                    int x = static_cast<int>(std::floor(q.x));
                    int y = static_cast<int>(std::floor(q.y));
                    if (wrap) {
                        // The double modulo maps negative positions into range: x = −3 on a
                        // 1024-wide picture becomes 1021.
                        x = ((x % img.w) + img.w) % img.w;
                        y = ((y % img.h) + img.h) % img.h;
                    } else if (x < 0 || y < 0 || x >= img.w || y >= img.h) {
                        // Without wrap, spike points off the picture are dropped.
                        continue;
                    }
                    addLight(img.at(x, y), c, f);
                }
            }
        }
    }
}

// One tileable sky: output path, nebula look and star count.
struct SkySpec {
    const char* file;
    NebulaStyle style;
    int stars;
};

// Softens a tileable picture by a small separable kernel (1 : 3 : 1, a gaussian of about 0.63 texels).
void soften(Image& img) {
    // line holds an untouched copy of the current row or column, so every output reads original
    // neighbours rather than ones already blurred.
    std::vector<Color> line;
    auto pass = [&](int count, int length, auto at) {
        line.resize(static_cast<size_t>(length));
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < length; ++i) {
                line[static_cast<size_t>(i)] = at(k, i);
            }
            for (int i = 0; i < length; ++i) {
                // Indices wrap, so the first texel blends with the last and the picture stays
                // tileable.
                const Color& a = line[static_cast<size_t>((i + length - 1) % length)];
                const Color& b = line[static_cast<size_t>(i)];
                const Color& c = line[static_cast<size_t>((i + 1) % length)];
                Color& out = at(k, i);
                out.r = 0.2f * a.r + 0.6f * b.r + 0.2f * c.r;
                out.g = 0.2f * a.g + 0.6f * b.g + 0.2f * c.g;
                out.b = 0.2f * a.b + 0.6f * b.b + 0.2f * c.b;
            }
        }
    };
    // Rows first, then columns; the two one-dimensional passes make the 3 × 3 kernel. Alpha is
    // left as it was.
    pass(img.h, img.w, [&](int y, int x) -> Color& { return img.at(x, y); });
    pass(img.w, img.h, [&](int x, int y) -> Color& { return img.at(x, y); });
}

// The sky is shown with about 1.1 to 1.8 texels to a screen pixel (1024 x 768 down to 640 x 480) and the
// game samples it without mip levels, which would cost a full-screen pass of blended two-level sampling:
// so no detail may be finer than the screen can show. Every star is softened to a gaussian of about 0.6
// texels, which is what the mip blend used to give on screen, and bilinear sampling then neither
// sparkles nor loses stars as the camera drifts.
void writeSky(const std::string& root, const SkySpec& sky) {
    // Seeds come from the file name, so each sky is the same on every run; the nebula, stars and
    // glows use seed, seed + 1 and seed + 2 to draw separate random streams.
    const uint64_t seed = seedOf(sky.file);
    Image img = nebula(1024, 1024, sky.style, static_cast<uint32_t>(seed), true);
    addStars(img, sky.stars, seed + 1, true);
    // A few distant galaxies / bright clusters.
    Rng r(seed + 2);
    for (int i = 0; i < 3; ++i) {
        addGlow(img, {r.range(0, 1024), r.range(0, 1024)}, r.range(6, 14), ramp(sky.style.colours, 0.8f), 0.25f, true);
    }
    // Softening after the stars and glows is what spreads each star to about 0.6 texels.
    soften(img);
    savePicture(root, sky.file, img, PicKind::OnBlack);
}

void writeMist(const std::string& root, const char* file, float peak, float coverage, uint32_t seed) {
    // A fixed blue-violet style with period 3 and dust 0.5; only coverage, peak and seed differ
    // between mist layers.
    NebulaStyle st = {{{0.0f, hex(0x101830)}, {0.4f, hex(0x3A4C8C)}, {0.75f, hex(0x7A64C8)}, {1.0f, hex(0xB8C8FF)}},
                      1.0f,
                      coverage,
                      0.5f,
                      3};
    Image img = nebula(512, 512, st, seed, true);
    // Scale so the brightest gas reaches the requested peak.
    float maxV = 1e-4f;
    // The 1e-4 starting floor avoids dividing by zero on a black result. With a brightest channel
    // of 0.8 and a peak of 0.4, every pixel is scaled by 0.5.
    for (const auto& c : img.px) {
        maxV = std::max({maxV, c.r, c.g, c.b});
    }
    for (auto& c : img.px) {
        c = scaled(c, peak / maxV);
    }
    savePicture(root, file, img, PicKind::OnBlack);
}

}  // namespace

// [SECTION] Planets

void drawPlanetDisc(Image& img, Vec2 centre, float radius, PlanetKind kind, uint64_t seed, bool hardEdge) {
    const auto sd = static_cast<uint32_t>(seed);
    // The atmosphere reaches 3.5 % beyond the radius with a hard edge and 12 % otherwise: radius
    // 116 gives an atmosphere of about 120 pixels.
    const float atm = radius * (hardEdge ? 1.035f : 1.12f);
    Color atmo = hex(0x6FB8FF);
    // Atmosphere colour by kind; Earth, Ocean and any other kind keep the default blue.
    switch (kind) {
        case PlanetKind::Lava:
            atmo = hex(0xFF6A2A);
            break;
        case PlanetKind::Desert:
            atmo = hex(0xFFC890);
            break;
        case PlanetKind::GasGiant:
            atmo = hex(0xFFD8A8);
            break;
        case PlanetKind::Ice:
            atmo = hex(0xC8F0FF);
            break;
        case PlanetKind::Rocky:
        case PlanetKind::Moon:
            atmo = hex(0x8890A0);
            break;
        default:
            break;
    }
    // Light from the upper left and towards the viewer (image y grows downwards); the vector's
    // length is close to 1.
    const float lx = -0.62f, ly = -0.5f, lz = 0.6f;
    // Bounding box of the atmosphere plus a two-pixel margin, clipped to the picture.
    const int x0 = std::max(0, static_cast<int>(centre.x - atm - 2));
    const int x1 = std::min(img.w - 1, static_cast<int>(centre.x + atm + 2));
    const int y0 = std::max(0, static_cast<int>(centre.y - atm - 2));
    const int y1 = std::min(img.h - 1, static_cast<int>(centre.y + atm + 2));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // 3×3 supersampling only near the limb and the atmosphere's edge.
            const float dc =
                std::sqrt(sq(static_cast<float>(x) + 0.5f - centre.x) + sq(static_cast<float>(y) + 0.5f - centre.y));
            // Pixels clearly outside the atmosphere are skipped; the 1.5-pixel slack matches the
            // edge test below.
            if (dc > atm + 1.5f) {
                continue;
            }
            // Within 1.5 pixels of the limb or of the atmosphere's outer edge a pixel gets 9
            // samples, elsewhere one.
            const bool edge = std::fabs(dc - radius) < 1.5f || std::fabs(dc - atm) < 1.5f;
            const int ss = edge ? 3 : 1;
            Color acc = {};
            float cov = 0.0f;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    // Sample position in units of the radius: 1 at the limb, atm / radius at the
                    // atmosphere's outer edge.
                    const float px = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / ss - centre.x) / radius;
                    const float py = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / ss - centre.y) / radius;
                    const float d2 = px * px + py * py;
                    const float dAtm = atm / radius;
                    if (d2 > dAtm * dAtm) {
                        continue;
                    }
                    if (d2 > 1.0f) {
                        // Atmosphere beyond the limb, lit side brighter.
                        const float d = std::sqrt(d2);
                        // t runs from 0 at the limb to 1 at the outer edge; soft atmospheres fade
                        // as (1 − t)², starting from 0.9.
                        const float t = (d - 1.0f) / (dAtm - 1.0f);
                        // lit compares the sample's outward direction in the picture plane with
                        // the light's, so the side facing the light glows more.
                        const float lit = clamp01(0.3f + 0.9f * (-(px / d) * lx - (py / d) * ly));
                        const float a = hardEdge ? 1.0f : (1.0f - t) * (1.0f - t) * 0.9f;
                        const Color c = scaled(atmo, (hardEdge ? 0.55f : 1.0f) * (0.2f + lit));
                        // acc's alpha is not used; coverage is summed in cov instead.
                        acc = {acc.r + c.r * a, acc.g + c.g * a, acc.b + c.b * a, 0};
                        cov += a;
                        continue;
                    }
                    // The point on the sphere facing the viewer, so pz ≥ 0 and the longitude stays
                    // within ±π/2.
                    const float pz = std::sqrt(1.0f - d2);
                    const float lon = std::atan2(px, pz);
                    const float lat = std::asin(std::clamp(py, -1.0f, 1.0f));
                    // Maps the visible hemisphere into noise space: su covers 2…6 and sv 0…4.
                    const float su = (lon / PI + 1.0f) * 4.0f;
                    const float sv = (lat / PI + 0.5f) * 4.0f;
                    const float n = fbm(su, sv, 6, 8, sd);
                    Color base;
                    float cloud = 0.0f;
                    switch (kind) {
                        case PlanetKind::Earth:
                        case PlanetKind::Ocean: {
                            // Earth has land above n = 0.08 but Ocean only above 0.32, so Ocean
                            // shows less land.
                            const float landT = kind == PlanetKind::Earth ? 0.08f : 0.32f;
                            if (n > landT) {
                                base = mix(hex(0x3E7A34), hex(0x9A8A5A), smoothstep(landT, landT + 0.35f, n));
                            } else {
                                base = mix(hex(0x0A2A6A), hex(0x1E64B0), smoothstep(-0.5f, landT, n));
                            }
                            // Polar caps: where |py| plus a little noise nears 0.9 the surface
                            // turns white, the noise making the edge ragged.
                            if (std::fabs(py) + 0.08f * n > 0.9f) {
                                base = mix(base, hex(0xE8F0FF), smoothstep(0.9f, 0.94f, std::fabs(py) + 0.08f * n));
                            }
                            // Only Earth and Ocean get clouds; every other kind keeps cloud at 0.
                            cloud = smoothstep(0.05f, 0.45f, fbm(su * 1.5f + 7.0f, sv * 2.5f, 5, 12, sd + 5u));
                            break;
                        }
                        case PlanetKind::Rocky:
                        case PlanetKind::Moon: {
                            // Worley cells give crater-like spots, their distance value
                            // brightening the surface from 75 % up to 125 %.
                            const float cr = worley(su * 2.0f, sv * 2.0f, 16, sd + 3u);
                            base = mix(kind == PlanetKind::Moon ? hex(0x8A8A90) : hex(0x8A6A50),
                                       kind == PlanetKind::Moon ? hex(0xC8C8CC) : hex(0xB89878), 0.5f + 0.5f * n);
                            base = scaled(base, 0.75f + 0.5f * smoothstep(0.05f, 0.35f, cr));
                            break;
                        }
                        case PlanetKind::Ice: {
                            const float cracks = ridged(su * 1.5f, sv * 1.5f, 4, 12, sd + 9u);
                            base = mix(hex(0xB8E4F4), hex(0xF4FCFF), 0.5f + 0.5f * n);
                            base = mix(base, hex(0x4A9AC8), smoothstep(0.85f, 0.98f, cracks));
                            break;
                        }
                        case PlanetKind::GasGiant: {
                            // Bands across sv, nine radians per unit, bent by the noise.
                            const float band = std::sin(sv * 9.0f + n * 2.2f) * 0.5f + 0.5f;
                            base = ramp({{0.0f, hex(0xB4643A)},
                                         {0.35f, hex(0xE8B27A)},
                                         {0.6f, hex(0xF4E2C0)},
                                         {1.0f, hex(0xC87A4A)}},
                                        band);
                            break;
                        }
                        case PlanetKind::Lava: {
                            const float cracks = ridged(su * 1.2f, sv * 1.2f, 4, 8, sd + 13u);
                            base = mix(hex(0x2A1A16), hex(0x4A3028), 0.5f + 0.5f * n);
                            const float hot = smoothstep(0.8f, 0.97f, cracks);
                            base = mix(base, hex(0xFF7A1E), hot);
                            base.a = hot;  // emissive share
                            break;
                        }
                        case PlanetKind::Desert: {
                            const float dunes = std::sin((su + n * 0.8f) * 14.0f) * 0.5f + 0.5f;
                            base = mix(hex(0xC89A5A), hex(0xEAC888), 0.4f * dunes + 0.6f * (0.5f + 0.5f * n));
                            break;
                        }
                    }
                    // Lambert term; lit combines a soft terminator (smoothstep from −0.15) with
                    // the diffuse term and adds 0.04 so the night side is not fully black.
                    const float diff = px * lx + py * ly + pz * lz;
                    const float lit = smoothstep(-0.15f, 0.5f, diff) * (0.3f + 0.7f * std::max(0.0f, diff)) + 0.04f;
                    Color c = scaled(base, lit);
                    if (kind == PlanetKind::Lava) {
                        // Hot cracks keep up to 90 % of their glow whatever the lighting.
                        c = mix(c, hex(0xFF8A2A), base.a * 0.9f);
                    }
                    c = mix(c, scaled(rgb(1, 1, 1), lit * 1.05f), cloud * 0.85f);
                    // Atmosphere haze towards the limb.
                    const float rim = std::pow(1.0f - pz, 2.5f);
                    // rim is 0 at the centre of the disc and 1 at the limb, rising steeply only
                    // near the edge.
                    c = mix(c, scaled(atmo, 0.2f + lit), rim * 0.7f);
                    acc = {acc.r + c.r, acc.g + c.g, acc.b + c.b, 0};
                    cov += 1.0f;
                }
            }
            if (cov <= 0.0f) {
                continue;
            }
            // Colour is the mean of the samples that hit; alpha is their share, so 4 hits out of 9
            // give 0.44.
            Color c = {acc.r / cov, acc.g / cov, acc.b / cov, cov / static_cast<float>(ss * ss)};
            blendOver(img.at(x, y), c);
        }
    }
}

namespace {

// Each planet is 256 × 256 with a 116-pixel disc at the centre, seeded by its file name.
void writePlanet(const std::string& root, int index, PlanetKind kind) {
    const std::string file = "gfx/bkg/planet" + std::to_string(index) + ".bmp";
    Image img(256, 256);
    drawPlanetDisc(img, {128, 128}, 116, kind, seedOf(file.c_str()), true);
    savePicture(root, file, img, PicKind::Masked);
}

// [SECTION] Debris of the exploded planet

// A bevel-lit chunk with an irregular outline; crust chunks show scorched surface and glowing magma seams,
// wreckage shows plating and girders.
void writeDebris(const std::string& root, int index) {
    const std::string file = "gfx/bkg/BkgDebris" + std::to_string(index) + ".bmp";
    const uint64_t seed = seedOf(file.c_str());
    Rng r(seed);
    const int N = 512;
    // Chunks 5 and 6 are hull wreckage; 1 to 4 are crust.
    const bool wreck = index >= 5;
    Path outline;
    const int pts = wreck ? 9 : 14;
    for (int i = 0; i < pts; ++i) {
        // Points go round the circle in order with jitter smaller than half their spacing, so the
        // outline never crosses itself; y is squashed to 0.7 or 0.85 for a flatter chunk.
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(pts) + r.range(-0.15f, 0.15f);
        const float rad = N * (wreck ? r.range(0.22f, 0.46f) : r.range(0.28f, 0.45f));
        outline.push_back({N * 0.5f + rad * std::cos(a), N * 0.5f + rad * std::sin(a) * (wreck ? 0.7f : 0.85f)});
    }
    Mask m(N, N);
    fillPath(m, outline);
    Mask h = m;
    // The blurred mask serves as a height field that rises towards the middle, giving the outline
    // a bevel.
    blur(h, N * 0.05f);
    const auto sd = static_cast<uint32_t>(seed);
    Image img(N, N);
    paintFn(img, m, [&](int x, int y) {
        const float u = static_cast<float>(x) / N;
        const float v = static_cast<float>(y) / N;
        const float n = fbm(u * 4.0f, v * 4.0f, 5, 4, sd);
        // Central differences of that height, clamped at the picture border, give the slope; noise
        // is then added for a rough surface.
        float nx = -(h.at(std::min(x + 1, N - 1), y) - h.at(std::max(x - 1, 0), y)) * N * 0.06f;
        float ny = -(h.at(x, std::min(y + 1, N - 1)) - h.at(x, std::max(y - 1, 0))) * N * 0.06f;
        nx += n * 0.35f;
        ny += fbm(u * 4.0f + 3.0f, v * 4.0f, 4, 4, sd + 1u) * 0.35f;
        const float len = std::sqrt(nx * nx + ny * ny + 1.0f);
        // Diffuse light from the upper left; the normal (nx, ny, 1) is normalised by len.
        const float diff = std::max(0.0f, (-0.5f * nx - 0.6f * ny + 0.62f) / len);
        Color base;
        float glow = 0.0f;
        if (wreck) {
            // Panels 1/10 wide and 1/7 high; a panel's shade is one of five steps 0, 0.2 … 0.8,
            // offset by 3 per row so neighbours differ.
            const float plate = std::fmod(std::floor(u * 10.0f) + std::floor(v * 7.0f) * 3.0f, 5.0f) / 5.0f;
            base = mix(hex(0x6A7280), hex(0x9AA4B4), plate);
            // The first 6 % of each panel in u and v is a seam at 60 % brightness.
            if (std::fmod(u * 10.0f, 1.0f) < 0.06f || std::fmod(v * 7.0f, 1.0f) < 0.06f) {
                base = scaled(base, 0.6f);
            }
            base = mix(base, hex(0x2A2220), smoothstep(0.1f, 0.5f, n) * 0.7f);  // scorch
            glow = smoothstep(0.93f, 0.99f, ridged(u * 3.0f, v * 3.0f, 3, 3, sd + 7u)) * 0.8f;
        } else {
            base = mix(hex(0x5A4A3E), hex(0x8A7460), 0.5f + 0.5f * n);
            // A strip of the old surface (ocean / land) on some chunks.
            if (index % 2 == 1 && fbm(u * 2.0f, v * 2.0f, 3, 2, sd + 3u) > 0.25f) {
                base = mix(hex(0x2A5A8A), hex(0x4A7A3A), smoothstep(0.3f, 0.6f, n + 0.5f));
            }
            glow = smoothstep(0.86f, 0.97f, ridged(u * 2.5f, v * 2.5f, 4, 5, sd + 5u));
        }
        Color c = scaled(base, 0.2f + 0.95f * diff);
        c = mix(c, hex(0xFF7A20), glow);
        c.a = 1.0f;
        return c;
    });
    // Painted at 512 and halved to 256, which smooths the outline.
    savePicture(root, file, resized(img, 256, 256), PicKind::Masked);
}

// [SECTION] Full-screen pictures

constexpr int FW = 1280;
// Full-screen pictures are composed at 1280 × 960, twice the 640 × 480 virtual coordinates used
// below.
constexpr int FH = 960;

void saveFullscreen(const std::string& root, const char* file, const Image& composed) {
    // The 4:3 composition is squeezed into the square layout, and any transparency left is
    // flattened onto black.
    Image out = resized(composed, 1024, 1024);
    flattenOver(out, rgb(0, 0, 0));
    savePicture(root, file, out, PicKind::OnBlack);
}

void spaceBackground(Image& img, const NebulaStyle& st, uint64_t seed, int stars) {
    // A non-tiling nebula, so cells stay square across the 4:3 picture.
    img = nebula(FW, FH, st, static_cast<uint32_t>(seed), false);
    addStars(img, stars, seed + 1, false);
}

void writeStudioLogo(const std::string& root) {
    Image img(FW, FH, rgb(0, 0, 0));
    // Faint radial backdrop.
    for (int y = 0; y < FH; ++y) {
        for (int x = 0; x < FW; ++x) {
            // Falloff exp(−9 d²) centred a little above the middle: at d = 0.33 it is down to
            // about 37 %.
            const float dx = (x - FW * 0.5f) / FW;
            const float dy = (y - FH * 0.45f) / FH;
            const float d = std::sqrt(dx * dx + dy * dy);
            img.at(x, y) = scaled(hex(0x0A1830), std::exp(-d * d * 9.0f));
            img.at(x, y).a = 1.0f;
        }
    }
    addStars(img, 500, seedOf("korvel-stars"), false, 0.5f);
    const Vec2 c = {FW * 0.5f, FH * 0.4f};
    // Emblem: hexagonal ring with a spark.
    Mask ring(FW, FH);
    Path outer;
    Path inner;
    for (int i = 0; i < 6; ++i) {
        // Six vertices from 30° in 60° steps; radii 150 and 122 filled even-odd leave a ring 28
        // pixels thick at the corners.
        const float a = PI / 6.0f + PI / 3.0f * static_cast<float>(i);
        outer.push_back({c.x + 150.0f * std::cos(a), c.y + 150.0f * std::sin(a)});
        inner.push_back({c.x + 122.0f * std::cos(a), c.y + 122.0f * std::sin(a)});
    }
    fillPaths(ring, {outer, inner}, FillRule::EvenOdd);
    Mask halo = ring;
    blur(halo, 22.0f);
    paint(img, halo, withAlpha(hex(0x1E90FF), 0.9f));
    // The gradient runs over the ring's 300-pixel height, pale at the top to blue at the bottom.
    paintFn(img, ring,
            [&](int, int y) { return mix(hex(0xE8FAFF), hex(0x3AA8FF), clamp01((y - (c.y - 150)) / 300.0f)); });
    Mask k(FW, FH);
    // Three quadrilaterals: a vertical bar and two diagonal strokes meeting beside it.
    fillPath(k, {{c.x - 60, c.y - 90}, {c.x - 28, c.y - 90}, {c.x - 28, c.y + 90}, {c.x - 60, c.y + 90}});
    fillPath(k, {{c.x - 24, c.y + 2}, {c.x + 48, c.y - 90}, {c.x + 86, c.y - 90}, {c.x + 6, c.y + 8}});
    fillPath(k, {{c.x - 10, c.y - 6}, {c.x + 20, c.y - 20}, {c.x + 86, c.y + 90}, {c.x + 48, c.y + 90}});
    Mask kh = k;
    // Each glow is painted first and the sharp shape on top of it.
    blur(kh, 14.0f);
    paint(img, kh, withAlpha(hex(0x39E6FF), 0.8f));
    paintFn(img, k, [&](int, int y) { return mix(rgb(1, 1, 1), hex(0x9ADFFF), clamp01((y - (c.y - 90)) / 180.0f)); });
    paintText(img, FontId::SansBold, 64.0f, "KORVEL", FW * 0.5f, FH * 0.76f, Align::Centre, rgb(0.95f, 0.98f, 1.0f),
              withAlpha(hex(0x1E90FF), 0.8f), 10.0f, 0.45f);
    paintText(img, FontId::Condensed, 22.0f, "I N T E R A C T I V E", FW * 0.5f, FH * 0.83f, Align::Centre,
              hex(0x7FC8FF), {}, 0.0f, 0.1f);
    saveFullscreen(root, "gfx/korvellogo.jpg", img);
}

// Metallic title text with a glow.
void paintTitle(Image& img, const std::string& text, float cap, float x, float baseline, float tracking) {
    // The text goes into a mask first so halo and fill share one outline.
    Mask m(img.w, img.h);
    drawText(m, FontId::SansBold, cap, text, x, baseline, Align::Centre, tracking);
    Mask halo = m;
    // The glow scales with the letters: 118-pixel capitals give a blur of about 21 pixels.
    blur(halo, cap * 0.18f);
    paint(img, halo, withAlpha(hex(0x2A8CFF), 0.85f));
    Mask edge = m;
    blur(edge, 2.0f);
    paintFn(img, m, [&](int x2, int y) {
        // t runs from the cap line (0) to the baseline (1); the dark stop just after the pale one
        // at 0.45 makes a sharp bright-to-dark step across the letters.
        const float t = clamp01((static_cast<float>(y) - (baseline - cap)) / cap);
        Color c =
            ramp({{0.0f, hex(0xFFFFFF)}, {0.45f, hex(0xB8D8F4)}, {0.52f, hex(0x5A7A9A)}, {1.0f, hex(0xD8ECFF)}}, t);
        (void)x2;
        return c;
    });
}

void writeMainPicture(const std::string& root) {
    Image img;
    spaceBackground(img,
                    {{{0.0f, hex(0x0A0A30)}, {0.4f, hex(0x3A1A7A)}, {0.7f, hex(0x8A3AB0)}, {1.0f, hex(0xFFB0E0)}},
                     0.9f,
                     0.45f,
                     0.5f,
                     3},
                    seedOf("mainpic"), 1400);
    // Centred below the picture with radius 0.55 × FH, so only the top of the planet shows, its
    // edge reaching up to y 480.
    drawPlanetDisc(img, {FW * 0.2f, FH * 1.05f}, FH * 0.55f, PlanetKind::Ocean, seedOf("mainpic-planet"), false);
    drawPlanetDisc(img, {FW * 0.1f, FH * 0.36f}, 46.0f, PlanetKind::Moon, seedOf("mainpic-moon"), false);
    // The fleet: a cruiser and fighters climbing towards the upper right, enemy fighters far off.
    Image unit;
    // unit is reused; each drawUnit fills it with the next sprite.
    drawUnit("UFBattleCrusier", 512, unit);
    drawImageRotated(img, unit, {FW * 0.63f, FH * 0.6f}, 0.9f, 0.55f);
    drawUnit("player", 256, unit);
    drawImageRotated(img, unit, {FW * 0.38f, FH * 0.52f}, 0.55f, 0.5f);
    drawUnit("UFFighter", 256, unit);
    drawImageRotated(img, unit, {FW * 0.3f, FH * 0.62f}, 0.35f, 0.5f);
    drawImageRotated(img, unit, {FW * 0.45f, FH * 0.66f}, 0.3f, 0.5f);
    drawUnit("VoziroFighter", 256, unit);
    drawImageRotated(img, unit, {FW * 0.86f, FH * 0.42f}, 0.22f, -2.4f);
    drawImageRotated(img, unit, {FW * 0.92f, FH * 0.5f}, 0.18f, -2.4f);
    // Engine trails of the player's ship.
    addGlow(img, {FW * 0.38f - 36.0f, FH * 0.52f + 58.0f}, 10.0f, hex(0x7FD8FF), 1.2f);
    paintTitle(img, "VANTORRA", 118.0f, FW * 0.5f, FH * 0.25f, 0.1f);
    paintTitle(img, "3", 110.0f, FW * 0.5f, FH * 0.42f, 0.0f);
    // Bottom band stays dark for the loading label and bar.
    for (int y = static_cast<int>(FH * 0.86f); y < FH; ++y) {
        // From y 825 the picture fades towards near-black, reaching 90 % darkening at y 864 and
        // keeping it to the bottom.
        const float t = smoothstep(FH * 0.86f, FH * 0.9f, static_cast<float>(y));
        for (int x = 0; x < FW; ++x) {
            img.at(x, y) = mix(img.at(x, y), rgb(0.01f, 0.015f, 0.04f), t * 0.9f);
        }
    }
    saveFullscreen(root, "gfx/mainpic.jpg", img);
}

// Mission marker positions in virtual 640 × 480 coordinates (missions 1–40).
const float MARKERS[40][2] = {{147, 358}, {184, 347}, {221, 344}, {249, 347}, {279, 356}, {319, 361}, {355, 357},
                              {396, 346}, {424, 327}, {446, 308}, {456, 279}, {445, 260}, {409, 243}, {377, 240},
                              {342, 248}, {306, 247}, {284, 233}, {281, 205}, {290, 181}, {270, 170}, {246, 172},
                              {222, 182}, {190, 181}, {159, 172}, {134, 159}, {120, 134}, {126, 107}, {150, 86},
                              {181, 80},  {207, 89},  {236, 97},  {263, 98},  {290, 84},  {323, 61},  {361, 51},
                              {397, 62},  {431, 96},  {453, 142}, {466, 222}, {564, 83}};

// Markers are given in 640 × 480, so every position is doubled for the 1280 × 960 composition.
void writeMapPicture(const std::string& root) {
    Image img;
    spaceBackground(img,
                    {{{0.0f, hex(0x06102A)}, {0.5f, hex(0x123A6A)}, {0.8f, hex(0x2A7A9A)}, {1.0f, hex(0x9AE8FF)}},
                     0.55f,
                     0.4f,
                     0.6f,
                     3},
                    seedOf("mappic"), 900);
    // Navigation grid.
    Mask grid(FW, FH);
    // Lines every 64 pixels, 1.2 pixels wide: 20 columns by 15 rows.
    for (int x = 0; x < FW; x += 64) {
        fillPath(grid, rectPath(static_cast<float>(x), 0, static_cast<float>(x) + 1.2f, FH));
    }
    for (int y = 0; y < FH; y += 64) {
        fillPath(grid, rectPath(0, static_cast<float>(y), FW, static_cast<float>(y) + 1.2f));
    }
    paint(img, grid, withAlpha(hex(0x2A6CC0), 0.18f));
    // Sector labels, faint. The outer marches' label sits in the bottom-left corner, clear of the map
    // menu's "Click on a marker..." line and its panel.
    paintText(img, FontId::Condensed, 16.0f, "OUTER MARCHES", 40, 936, Align::Left, withAlpha(hex(0x6A9ACC), 0.6f), {},
              0, 0.25f);
    paintText(img, FontId::Condensed, 16.0f, "KESSAR REACH", 700, 420, Align::Left, withAlpha(hex(0x6A9ACC), 0.6f), {},
              0, 0.25f);
    paintText(img, FontId::Condensed, 16.0f, "VOZIRO EXPANSE", 300, 110, Align::Left, withAlpha(hex(0xCC6A7A), 0.6f),
              {}, 0, 0.25f);
    // The campaign route through every mission.
    Mask route(FW, FH);
    // i stops at 37, so the route joins indices 0 to 38, missions 1 to 39, in order.
    for (int i = 0; i + 1 < 39; ++i) {
        strokeSegment(route, {MARKERS[i][0] * 2, MARKERS[i][1] * 2}, {MARKERS[i + 1][0] * 2, MARKERS[i + 1][1] * 2},
                      3.0f);
    }
    // Mission 40 lies off the main route, reached by a dashed jump line from mission 36.
    const Vec2 a = {MARKERS[35][0] * 2, MARKERS[35][1] * 2};
    const Vec2 b = {MARKERS[39][0] * 2, MARKERS[39][1] * 2};
    // k = 0, 2 … 10 draws six dashes, each 1/12 of the way long, the first starting at mission 36.
    for (int k = 0; k < 12; k += 2) {
        strokeSegment(route, a + (b - a) * (k / 12.0f), a + (b - a) * ((k + 1) / 12.0f), 2.5f);
    }
    Mask halo = route;
    blur(halo, 6.0f);
    paint(img, halo, withAlpha(hex(0x2AA8FF), 0.7f));
    paint(img, route, withAlpha(hex(0xA8E8FF), 0.9f));
    // Star systems at the markers: a star with an orbit ring; the enemy's space glows red further along.
    auto systemColour = [](int i) { return mix(hex(0x7FD8FF), hex(0xFF7A5A), smoothstep(0.45f, 0.9f, i / 39.0f)); };
    std::vector<Path> orbits;
    for (int i = 0; i < 40; ++i) {
        const Vec2 p = {MARKERS[i][0] * 2, MARKERS[i][1] * 2};
        // Two concentric circles of radius 17 and 15.5, filled even-odd below, leave a ring 1.5
        // pixels wide.
        orbits.push_back(ellipsePath(p, 17.0f, 17.0f));
        orbits.push_back(ellipsePath(p, 15.5f, 15.5f));
        // Missions 1 to 18 (i/39 below 0.45) are cyan; the colour shifts towards red and is fully
        // red from mission 37 (i = 36).
        addGlow(img, p, 5.0f, systemColour(i), 1.6f);
    }
    // All orbit rings in one pass, each coloured like its system.
    const Mask rings = coverage(FW, FH, orbits, FillRule::EvenOdd);
    // Each ring pixel takes the colour of the nearest marker, found by checking all 40.
    paintFn(img, rings, [&](int x, int y) {
        int nearest = 0;
        float best = 1e9f;
        for (int i = 0; i < 40; ++i) {
            const float d = sq(x - MARKERS[i][0] * 2) + sq(y - MARKERS[i][1] * 2);
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        return withAlpha(systemColour(nearest), 0.55f);
    });
    // The archive column of cut-scenes.
    Mask panel(FW, FH);
    // Panel 1140…1260 by 230…730; the frame is the 3-pixel band between it and a rectangle inset
    // by 3.
    fillPath(panel, roundRectPath(1140, 230, 1260, 730, 14));
    paint(img, panel, withAlpha(hex(0x0A1A30), 0.7f));
    Mask frame(FW, FH);
    fillPaths(frame, {roundRectPath(1140, 230, 1260, 730, 14), roundRectPath(1143, 233, 1257, 727, 12)},
              FillRule::EvenOdd);
    paint(img, frame, withAlpha(hex(0x4AB8FF), 0.8f));
    paintText(img, FontId::CondensedBold, 14.0f, "ARCHIVE", 1200, 258, Align::Centre, hex(0x9AD8FF), {}, 0, 0.2f);
    for (int k = 0; k < 6; ++k) {
        // Six lights down the column, 80 pixels apart from y 280 to 680.
        addGlow(img, {1200.0f, 280.0f + 80.0f * k}, 4.0f, hex(0xFFD870), 0.8f);
    }
    saveFullscreen(root, "gfx/mappic.jpg", img);
}

void writeInstructions(const std::string& root) {
    Image img;
    spaceBackground(img, {{{0.0f, hex(0x060A1A)}, {0.5f, hex(0x14305A)}, {1.0f, hex(0x4A8ACC)}}, 0.45f, 0.35f, 0.5f, 3},
                    seedOf("instructions"), 700);
    // Darken the text side (virtual x < 460).
    for (int y = 0; y < FH; ++y) {
        for (int x = 0; x < FW; ++x) {
            // Full 85 % darkening left of x 860, fading out by x 960 (virtual 430 to 480).
            const float t = 1.0f - smoothstep(860.0f, 960.0f, static_cast<float>(x));
            img.at(x, y) = mix(img.at(x, y), rgb(0.01f, 0.015f, 0.035f), t * 0.85f);
        }
    }
    // Art on the right (virtual x 452–634, y 205–440): a framed panel with the ship heading for the aim
    // circle, the mouse buttons and the charge bar. It starts below the third text line, which runs to
    // about virtual x 465.
    Mask frame(FW, FH);
    // The frame is the 3-pixel band between the two rounded rectangles; the inner one is also
    // filled as a translucent backing.
    fillPaths(frame, {roundRectPath(905, 410, 1268, 880, 18), roundRectPath(908, 413, 1265, 877, 16)},
              FillRule::EvenOdd);
    Mask inside(FW, FH);
    fillPath(inside, roundRectPath(908, 413, 1265, 877, 16));
    paint(img, inside, withAlpha(hex(0x081428), 0.55f));
    paint(img, frame, withAlpha(hex(0x39C8FF), 0.6f));
    const Vec2 ship = {1020, 605};
    const Vec2 aim = {1160, 487};
    Mask dash(FW, FH);
    // k = 1, 3 … 11: six dashes, the first starting 1/12 of the way from the ship and the last
    // ending at the aim point.
    for (int k = 1; k < 12; k += 2) {
        strokeSegment(dash, ship + (aim - ship) * (k / 12.0f), ship + (aim - ship) * ((k + 1) / 12.0f), 3.0f);
    }
    paint(img, dash, withAlpha(hex(0xFF3A3A), 0.8f));
    Mask circle(FW, FH);
    // A ring between radii 34 and 40, plus four ticks from 28 to 50 pixels out at 0°, 90°, 180°
    // and 270°.
    fillRing(circle, aim, 40.0f, 34.0f);
    for (int k = 0; k < 4; ++k) {
        const float an = PI * 0.5f * k;
        strokeSegment(circle, aim + Vec2{std::cos(an), std::sin(an)} * 28.0f,
                      aim + Vec2{std::cos(an), std::sin(an)} * 50.0f, 5.0f);
    }
    Mask ch = circle;
    blur(ch, 6.0f);
    paint(img, ch, withAlpha(hex(0x37FF00), 0.6f));
    paint(img, circle, hex(0x8AFF5A));
    paintText(img, FontId::CondensedBold, 17.0f, "AIM", aim.x, aim.y - 62, Align::Centre, hex(0x8AFF5A));
    // Heading measured from straight up, clockwise: the aim is 140 right and 118 up, giving about
    // 0.87 rad. (sin h, −cos h) is then the unit vector towards the aim, so the glow sits 40
    // pixels behind the ship.
    const float heading = std::atan2(aim.x - ship.x, ship.y - aim.y);
    addGlow(img, ship - Vec2{std::sin(heading), -std::cos(heading)} * 40.0f, 12.0f, hex(0x7FD8FF), 1.0f);
    Image unit;
    drawUnit("player", 256, unit);
    drawImageRotated(img, unit, ship, 0.5f, heading);
    // Mouse with the left button lit blue (primary) and the right yellow (secondary).
    const Vec2 m0 = {940, 692};
    Mask body(FW, FH);
    fillPath(body, roundRectPath(m0.x, m0.y, m0.x + 80, m0.y + 124, 36));
    paint(img, body, hex(0x2A3444));
    Mask lb(FW, FH);
    fillPath(lb, roundRectPath(m0.x + 5, m0.y + 5, m0.x + 37, m0.y + 50, 14));
    paint(img, lb, hex(0x3A9AFF));
    Mask rb(FW, FH);
    fillPath(rb, roundRectPath(m0.x + 43, m0.y + 5, m0.x + 75, m0.y + 50, 14));
    paint(img, rb, hex(0xFFD23A));
    paintText(img, FontId::CondensedBold, 16.0f, "LEFT: PRIMARY", 1040, 714, Align::Left, hex(0x7FC8FF));
    paintText(img, FontId::CondensedBold, 16.0f, "RIGHT: SECONDARY", 1040, 744, Align::Left, hex(0xFFE07A));
    // Charge bar, full: secondary fire ready.
    Mask barBack(FW, FH);
    fillPath(barBack, roundRectPath(940, 826, 1235, 848, 6));
    paint(img, barBack, hex(0x1A2230));
    Mask bar(FW, FH);
    fillPath(bar, roundRectPath(943, 829, 1232, 845, 5));
    // Gradient from orange at x 943 to yellow at x 1232, the bar's 289-pixel span.
    paintFn(img, bar, [](int x, int) { return mix(hex(0xC87A1A), hex(0xFFE83A), clamp01((x - 943) / 289.0f)); });
    paintText(img, FontId::CondensedBold, 14.0f, "CHARGE FULL", 1087, 862, Align::Centre, hex(0xFFE07A));
    saveFullscreen(root, "gfx/instructions.jpg", img);
}

}  // namespace

// Adds one job per group of pictures, each named by its first file, although some jobs write
// several files.
void addBackdropJobs(std::vector<Job>& jobs) {
    // Static so the lambdas below can keep references to the specs after this function returns.
    static const SkySpec skies[5] = {
        {"gfx/bkg/bkg1.jpg",
         {{{0.0f, hex(0x050A20)}, {0.5f, hex(0x10306A)}, {0.85f, hex(0x3A7ACC)}, {1.0f, hex(0xA8D8FF)}},
          0.8f,
          0.3f,
          0.5f,
          2},
         2600},
        {"gfx/bkg/bkg2.jpg",
         {{{0.0f, hex(0x0A0420)}, {0.4f, hex(0x3A1270)}, {0.75f, hex(0x9A3AC8)}, {1.0f, hex(0xFFB8F0)}},
          1.6f,
          0.55f,
          0.55f,
          2},
         1800},
        {"gfx/bkg/bkg3.jpg",
         {{{0.0f, hex(0x1A0404)}, {0.4f, hex(0x6A1A0A)}, {0.75f, hex(0xD8601A)}, {1.0f, hex(0xFFE0A0)}},
          1.6f,
          0.55f,
          0.6f,
          2},
         1800},
        {"gfx/bkg/bkg4.jpg",
         {{{0.0f, hex(0x021414)}, {0.4f, hex(0x0A4A4A)}, {0.75f, hex(0x2AA898)}, {1.0f, hex(0xB8FFE8)}},
          1.5f,
          0.55f,
          0.55f,
          2},
         1800},
        {"gfx/bkg/bkg5.jpg",
         {{{0.0f, hex(0x020208)}, {0.6f, hex(0x0A0E20)}, {1.0f, hex(0x2A3450)}}, 0.35f, 0.25f, 0.3f, 2},
         900},
    };
    for (const SkySpec& sky : skies) {
        // The spec is captured by reference; its static storage outlives the job.
        jobs.push_back({sky.file, [&sky](const std::string& root) { writeSky(root, sky); }});
    }
    jobs.push_back({"gfx/korvellogo.jpg", writeStudioLogo});
    jobs.push_back({"gfx/mainpic.jpg", writeMainPicture});
    jobs.push_back({"gfx/mappic.jpg", writeMapPicture});
    jobs.push_back({"gfx/instructions.jpg", writeInstructions});
    // One job writes both mist layers, the second dimmer and thinner (peak 0.22, coverage 0.35).
    jobs.push_back({"gfx/bkg/mist.jpg", [](const std::string& root) {
                        writeMist(root, "gfx/bkg/mist.jpg", 0.4f, 0.55f, 701u);
                        writeMist(root, "gfx/bkg/mist2.jpg", 0.22f, 0.35f, 702u);
                    }});
    jobs.push_back({"gfx/bkg/planet1.bmp", [](const std::string& root) {
                        const PlanetKind kinds[7] = {PlanetKind::Rocky, PlanetKind::Ice,   PlanetKind::GasGiant,
                                                     PlanetKind::Lava,  PlanetKind::Ocean, PlanetKind::Desert,
                                                     PlanetKind::Moon};
                        // Files planet1 to planet7 take the kinds in array order, Rocky first and
                        // Moon last.
                        for (int i = 0; i < 7; ++i) {
                            writePlanet(root, i + 1, kinds[i]);
                        }
                    }});
    jobs.push_back({"gfx/bkg/BkgDebris1.bmp", [](const std::string& root) {
                        // Files BkgDebris1 to BkgDebris6; writeDebris picks crust or wreckage from
                        // the index.
                        for (int i = 1; i <= 6; ++i) {
                            writeDebris(root, i);
                        }
                    }});
}

}  // namespace ag

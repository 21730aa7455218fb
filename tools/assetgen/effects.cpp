// Effects: particle glows, shot sprites and solid projectiles/debris (4 × 4 sheets), the explosion,
// impact, hyperspace and beam-charge animations (frame grids), muzzle flashes, engine flames (10-frame
// loop), the shield halo, the aim cursor and beams, and the 6 × 11 bonus pick-up frames. Additive art is
// drawn as light on black; every sheet cell keeps a clear gutter so filtering never bleeds between cells.
#include <algorithm>

#include "pack.h"

namespace ag {

namespace {

// [SECTION] Sheet rendering

// Calls shade(frame, u, v) for every pixel of every frame, u, v ∈ −1…1 across the cell (v down), and
// fades the result out before the gutter: 2 % of the sheet on every side of each cell.
Image renderSheet(int w, int h, int cols, int rows, int frames,
                  const std::function<Color(int frame, float u, float v)>& shade, bool additive = true) {
    // Cells whose pixels are never visited keep this background: opaque black for additive sheets
    // and a default Color for alpha sheets. Every cell's outer gutter relies on it.
    Image img(w, h, additive ? rgb(0, 0, 0) : Color{});
    const float cw = static_cast<float>(w) / cols;
    const float ch = static_cast<float>(h) / rows;
    // The fade limit in cell units. For a 512-wide, 4-column sheet: cw = 128 and limU = 1 −
    // 10.24/64 = 0.84. The window is 1 for |u| ≤ 0.74, falls to 0 at |u| = 0.84, and the rest of
    // the cell stays background.
    const float limU = 1.0f - (0.02f * w) / (cw * 0.5f);
    // Short rows shrink the usable height. On the 1024-high, 11-row hyperspace sheet, ch ≈ 93.1
    // and limV ≈ 1 − 20.48/46.5 ≈ 0.56, so art must stay within |v| ≈ 0.46 to avoid being cut.
    const float limV = 1.0f - (0.02f * h) / (ch * 0.5f);
    for (int f = 0; f < frames; ++f) {
        // Frames fill the grid row by row: frame f sits in column f % cols and row f / cols. The
        // frame count is expected not to exceed cols × rows.
        const float x0 = cw * static_cast<float>(f % cols);
        const float y0 = ch * static_cast<float>(f / cols);
        // Both bounds use ceil of the cell edges, and neighbouring cells share an edge. Each pixel
        // therefore belongs to exactly one cell even when cw or ch is not a whole number.
        for (int y = static_cast<int>(std::ceil(y0)); y < static_cast<int>(std::ceil(y0 + ch)) && y < h; ++y) {
            for (int x = static_cast<int>(std::ceil(x0)); x < static_cast<int>(std::ceil(x0 + cw)) && x < w; ++x) {
                // Measured from pixel centres, so u runs from just above −1 to just below 1 and
                // never hits the edge exactly.
                const float u = ((static_cast<float>(x) + 0.5f - x0) / cw) * 2.0f - 1.0f;
                const float v = ((static_cast<float>(y) + 0.5f - y0) / ch) * 2.0f - 1.0f;
                // smoothstep is called with its edges reversed (limU before limU − 0.1). This
                // yields 1 near the centre and 0 past the limit. The two axes multiply, so corners
                // fade in both directions.
                const float win =
                    smoothstep(limU, limU - 0.1f, std::fabs(u)) * smoothstep(limV, limV - 0.1f, std::fabs(v));
                // Skipping here means the shade callback is never evaluated in the gutter, and
                // those pixels keep the background.
                if (win <= 0.0f) {
                    continue;
                }
                Color c = shade(f, u, v);
                if (additive) {
                    // For light on black, the window and the shader's own alpha darken the colour
                    // itself. Alpha is then forced opaque, because the sheet carries no
                    // transparency.
                    c = scaled(c, win * clamp01(c.a));
                    c.a = 1.0f;
                } else {
                    // For alpha sheets, the colour stays as shaded and only its alpha is faded
                    // toward the gutter.
                    c.a *= win;
                }
                img.at(x, y) = c;
            }
        }
    }
    return img;
}

float sq(float x) { return x * x; }

// Soft radial glow value at distance d for radius r.
float glowAt(float d, float r) { return std::exp(-sq(d / r) * 2.0f) + 0.25f / (1.0f + sq(d / r) * 6.0f); }

// Scales only the RGB channels and always returns alpha 1. Values above 1 are not clamped here.
Color light(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1.0f}; }

// Channels add without clamping, so stacked layers can exceed 1, which gives over-bright cores.
// The result alpha is always 1.
Color addc(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, 1.0f}; }

// Brightness at (u, v) of a spark streak flying out along angle a, now r from the centre: a soft
// ellipse `width` across and `length` along its flight.
float streakAt(float u, float v, float a, float r, float width, float length) {
    // (sx, sy) is the streak's current centre, r along the flight direction a.
    const float sx = std::cos(a) * r;
    const float sy = std::sin(a) * r;
    // Rotates the offset from the streak centre into flight-aligned axes. A Gaussian in each axis
    // then gives an ellipse oriented along a.
    const float along = (u - sx) * std::cos(a) + (v - sy) * std::sin(a);
    const float across = -(u - sx) * std::sin(a) + (v - sy) * std::cos(a);
    return std::exp(-sq(across / width) - sq(along / length));
}

// A shot bolt: bright elongated core, nose up, left-right symmetric.
Color bolt(float u, float v, Color col, float len, float width) {
    // Normalising u by width and v by len makes d = 1 on an ellipse that is len tall and width
    // wide. The glow is stretched vertically.
    const float du = u / width;
    const float dv = v / len;
    const float d = std::sqrt(du * du + dv * dv);
    const float core = std::exp(-d * d * 6.0f);
    const float halo = std::exp(-d * d * 1.6f) * 0.6f;
    // At the centre, the tint gets 0.6 + 0.8 = 1.4 × col, plus 0.9 white. The core therefore
    // saturates toward white, while the wider halo keeps the colour.
    Color c = addc(light(col, halo + core * 0.8f), light(rgb(1, 1, 1), core * 0.9f));
    return c;
}

// [SECTION] Particle glows (effects.bmp)

Color particle(int k, float u, float v) {
    // k is the sheet frame index, so each of the 16 cells of effects.bmp gets a fixed design.
    // Indices 15 and up fall to the default dot.
    const float d = std::sqrt(u * u + v * v);
    const float a = std::atan2(v, u);
    switch (k) {
        case 0:  // spark
            return addc(light(hex(0xFFD27A), glowAt(d, 0.12f)), light(rgb(1, 1, 1), glowAt(d, 0.05f)));
        case 1: {  // pick-up burst: ring of gold sparkles
            const float ring = std::exp(-sq((d - 0.55f) / 0.08f));
            // cos(8a) gives eight bright lobes around the ring. At a lobe's peak the ring is
            // scaled by 1.5, and in the gaps by 0.5.
            const float rays = 0.5f + 0.5f * std::cos(a * 8.0f);
            return addc(light(hex(0xFFD040), ring * (0.5f + rays)), light(rgb(1, 1, 0.8f), glowAt(d, 0.1f)));
        }
        case 2:  // blue glow
            return light(hex(0x4AA8FF), glowAt(d, 0.35f) * 1.2f);
        case 3: {  // tow burst: cyan double ring
            // Two Gaussian rings at radii 0.6 and 0.4; the inner one is narrower and 0.6 as
            // strong.
            const float ring = std::exp(-sq((d - 0.6f) / 0.06f)) + 0.6f * std::exp(-sq((d - 0.4f) / 0.05f));
            return light(hex(0x5AF0FF), ring * 1.3f + glowAt(d, 0.15f) * 0.5f);
        }
        case 4: {  // impact flash: white star
            // |cos 2a| reaches 1 only at a = 0, π/2, π and 3π/2. Raised to the 20th power, this
            // leaves four thin spikes along the axes, dimmed with distance by exp(−3d).
            const float star = std::pow(std::fabs(std::cos(a * 2.0f)), 20.0f) * std::exp(-d * 3.0f);
            return addc(light(hex(0x9AD8FF), glowAt(d, 0.25f) + star * 1.5f), light(rgb(1, 1, 1), glowAt(d, 0.1f)));
        }
        case 5:
            return light(hex(0xFF8A2A), glowAt(d, 0.35f) * 1.2f);
        case 6:
            return light(hex(0x4AFF6A), glowAt(d, 0.35f) * 1.2f);
        case 7:
            return light(hex(0xFF3A3A), glowAt(d, 0.35f) * 1.2f);
        case 8: {  // star glint
            // Each term is sharp across one axis (rate 30) and long along the other (rate 2.5).
            // Together they form a thin plus-shaped glint.
            const float cross = std::exp(-std::fabs(u) * 30.0f) * std::exp(-std::fabs(v) * 2.5f) +
                                std::exp(-std::fabs(v) * 30.0f) * std::exp(-std::fabs(u) * 2.5f);
            return addc(light(hex(0xCFE8FF), cross), light(rgb(1, 1, 1), glowAt(d, 0.08f)));
        }
        case 9: {  // smoke puff: grey wisps
            const float n = fbm(u * 2.5f + 10.0f, v * 2.5f + 10.0f, 4, 16, 77u);
            // Density reaches zero at d = 0.75 regardless of the noise, and the clamp keeps
            // negative noise from going below 0.
            const float dens = clamp01((1.0f - d / 0.75f) * (0.7f + 0.9f * n));
            return light(hex(0xB8BCC4), dens * 0.75f);
        }
        case 10: {  // shockwave ring
            const float ring = std::exp(-sq((d - 0.62f) / 0.1f));
            return light(hex(0xA8D0FF), ring * 1.1f);
        }
        case 11: {  // streak
            return addc(light(hex(0x8AC8FF), std::exp(-sq(u / 0.06f)) * std::exp(-sq(v / 0.7f))),
                        light(rgb(1, 1, 1), std::exp(-sq(u / 0.025f)) * std::exp(-sq(v / 0.5f))));
        }
        case 12:
            return light(hex(0xB04AFF), glowAt(d, 0.35f) * 1.2f);
        case 13: {  // cluster of yellow sparks
            Color c = {0, 0, 0, 1};
            for (int i = 0; i < 6; ++i) {
                // Six sparks spaced 1.047 rad apart, about a sixth of a turn. Their radii cycle
                // through 0.25, 0.32 and 0.39 with i % 3, which keeps the cluster irregular.
                const float pa = static_cast<float>(i) * 1.047f + 0.3f;
                const float pr = 0.25f + 0.07f * static_cast<float>(i % 3);
                c = addc(c, light(hex(0xFFE070),
                                  glowAt(std::sqrt(sq(u - pr * std::cos(pa)) + sq(v - pr * std::sin(pa))), 0.07f)));
            }
            return addc(c, light(rgb(1, 1, 0.8f), glowAt(d, 0.08f)));
        }
        case 14:  // plasma ball
            return addc(light(hex(0x3A8AFF), glowAt(d, 0.45f)), light(hex(0xCFF4FF), glowAt(d, 0.18f)));
        default:  // soft white dot
            return light(rgb(1, 1, 1), glowAt(d, 0.22f));
    }
}

// [SECTION] Shot sprites (weapons.bmp): nose at the top of the cell

Color shot(int k, float u, float v) {
    // Most shot designs use u only through |u| or symmetric shapes, so each sprite is identical
    // when mirrored left to right.
    const float au = std::fabs(u);
    switch (k) {
        case 0:
            return bolt(u, v, hex(0x3A9AFF), 0.62f, 0.2f);
        case 1:
            return bolt(u, v, hex(0xFF3A2A), 0.62f, 0.2f);
        case 2:
            return bolt(u, v, hex(0xB43AFF), 0.6f, 0.22f);
        case 3: {  // repair pulse: green ring with a plus
            const float d = std::sqrt(u * u + v * v);
            const float plus =
                (au < 0.08f && std::fabs(v) < 0.35f) || (std::fabs(v) < 0.08f && au < 0.35f) ? 1.0f : 0.0f;
            return addc(light(hex(0x3AFF8A), std::exp(-sq((d - 0.5f) / 0.08f)) + glowAt(d, 0.3f) * 0.4f),
                        light(rgb(0.8f, 1, 0.9f), plus));
        }
        case 4:
        case 9: {  // exhaust / trail puff
            const float d = std::sqrt(u * u + v * v);
            // Noise of |u|: shot cells stay left-right symmetric (the camera shows them mirrored).
            const float n = fbm(au * 2.0f + static_cast<float>(k), v * 2.0f, 3, 16, 91u + static_cast<uint32_t>(k));
            // Indices 4 and 9 share the puff shape. k offsets the noise input and seed, so the two
            // puffs differ, and it also picks an orange or grey-blue tint.
            const Color c = k == 4 ? hex(0xFF9A4A) : hex(0x9AB0D0);
            return light(c, clamp01((1.0f - d / 0.7f) * (0.7f + 0.8f * n)) * 0.9f);
        }
        case 5: {  // green plasma blob
            // Scaling v by 0.9 stretches the blob slightly in v.
            const float d = std::sqrt(u * u + sq(v * 0.9f));
            return addc(light(hex(0x4AFF3A), glowAt(d, 0.35f)), light(rgb(0.9f, 1, 0.8f), glowAt(d, 0.12f)));
        }
        case 6:
            return bolt(u, v, hex(0xFFE03A), 0.6f, 0.18f);
        case 7:
            return bolt(u, v, hex(0x3AF0FF), 0.75f, 0.1f);
        case 8:
            return bolt(u, v, hex(0xFF8A1A), 0.55f, 0.24f);
        case 10:
            return bolt(u, v, hex(0xE8F0FF), 0.7f, 0.14f);
        case 11: {  // magenta ring bolt
            const float d = std::sqrt(u * u + v * v);
            return addc(light(hex(0xFF3AE0), std::exp(-sq((d - 0.35f) / 0.08f)) * 1.2f),
                        light(rgb(1, 0.8f, 1), glowAt(d, 0.12f)));
        }
        case 12: {  // star blaster: five-pointed star bolt
            const float d = std::sqrt(u * u + v * v);
            // The arguments are swapped and v is negated on purpose. The angle is then measured
            // from straight up, so a star point faces the nose. cos(5a) is even in a, so the shape
            // is mirrored in u.
            const float a = std::atan2(u, -v);  // 0 at the top, symmetric in u
            // The star radius swings between 0.35 in the notches and 0.6 at the points. The cube
            // sharpens the points.
            const float star = 0.35f + 0.25f * std::pow(0.5f + 0.5f * std::cos(a * 5.0f), 3.0f);
            // Reversed smoothstep edges make a soft edge 0.1 wide, 1 inside the star outline and 0
            // outside it.
            const float inside = smoothstep(star + 0.05f, star - 0.05f, d);
            return addc(light(hex(0xFFD23A), inside + glowAt(d, 0.3f) * 0.5f),
                        light(rgb(1, 1, 0.9f), glowAt(d, 0.12f)));
        }
        case 13: {  // twin blue bolts
            // Two bolts at u = ±0.25, so the pair stays symmetric about the centre line.
            const Color a = bolt(u - 0.25f, v, hex(0x3A9AFF), 0.55f, 0.12f);
            const Color b = bolt(u + 0.25f, v, hex(0x3A9AFF), 0.55f, 0.12f);
            return addc(a, b);
        }
        case 14: {  // orange puff
            const float d = std::sqrt(u * u + v * v);
            return light(hex(0xFF7A2A), glowAt(d, 0.4f));
        }
        default: {
            const float d = std::sqrt(u * u + v * v);
            return light(hex(0xD8E0F0), glowAt(d, 0.35f) * 0.8f);
        }
    }
}

// [SECTION] Solid projectiles and debris (particlesolids.png, alpha-blended)

void drawSolids(const std::string& root) {
    // N is the 512-pixel sheet and C the 128-pixel cell, in a 4 × 4 grid. Each cell is drawn at 2C
    // and then halved.
    const int N = 512;
    const int C = 128;
    Image sheet(N, N);
    for (int k = 0; k < 16; ++k) {
        Image cell(C * 2, C * 2);
        // Maps u, v ∈ −1…1 to pixel positions in the 256-pixel working cell, so shapes can be
        // written in the same units as the additive shaders.
        auto P = [&](float u, float v) { return Vec2{(u + 1.0f) * C, (v + 1.0f) * C}; };
        auto shape = [&](const Path& pts) {
            Mask m(C * 2, C * 2);
            Path pp;
            for (auto q : pts) {
                pp.push_back(P(q.x, q.y));
            }
            fillPath(m, pp);
            return m;
        };
        // Lighting depends on x only, giving a vertical highlight band. With t = x/256: lit is
        // 0.55 for t ≤ 0.05, peaks at 1.15 at t = 0.3, and falls back to 0.55 for t ≥ 0.55. Bodies
        // look lit from the left.
        auto shaded = [&](const Mask& m, Color base) {
            paintFn(cell, m, [&](int x, int) {
                const float t = static_cast<float>(x) / (2.0f * C);
                const float lit = 0.55f + 0.6f * std::sin(PI * std::clamp((t - 0.3f) * 2.0f + 0.5f, 0.0f, 1.0f));
                return scaled(base, lit);
            });
        };
        // Frames 0–3 are missiles and frames 4–15 are debris.
        if (k < 4) {
            // Missiles: fins, body, coloured nose; scaled by kind.
            const float len = k == 2 ? 0.78f : (k == 3 ? 0.5f : 0.66f);
            const float wid = k == 2 ? 0.16f : (k == 3 ? 0.36f : 0.11f);
            const Color body = k == 1 ? hex(0x9A4A3A) : (k == 3 ? hex(0x5A6070) : hex(0xD8DCE4));
            const Color nose = k == 0 ? hex(0xFF3A2A) : (k == 1 ? hex(0xFFB030) : hex(0xFFD040));
            // Fins are painted first so the body painted afterwards covers their roots.
            const Mask fins = shape(mirrored(
                {{0.0f, len * 0.4f}, {wid * 2.2f, len * 0.95f}, {wid * 2.2f, len * 1.05f}, {0.0f, len * 0.95f}}, 0.0f));
            shaded(fins, k == 1 ? hex(0x6A2A2A) : hex(0x6A7488));
            if (k == 3) {
                Mask ball(C * 2, C * 2);
                // Kind 3 has a round body instead of a pointed one: an ellipse wid × C across and
                // 1.2 times that tall.
                fillPath(ball, ellipsePath(P(0, 0), wid * C, wid * C * 1.2f));
                shaded(ball, body);
                Mask band(C * 2, C * 2);
                fillPath(band, rectPath(P(-wid, -0.05f).x, P(0, -0.05f).y, P(wid, 0.05f).x, P(0, 0.05f).y));
                // Multiplying by the ball mask trims the band's ends to the ball's outline.
                band.combineMul(ball);
                paint(cell, band, hex(0xFFD040));
            } else {
                const Mask b = shape(mirrored({{0.0f, -len},
                                               {wid * 0.6f, -len * 0.7f},
                                               {wid, -len * 0.4f},
                                               {wid, len * 0.9f},
                                               {0.0f, len * 0.9f}},
                                              0.0f));
                shaded(b, body);
                Mask tip = shape(mirrored(
                    {{0.0f, -len}, {wid * 0.6f, -len * 0.7f}, {wid * 0.9f, -len * 0.5f}, {0.0f, -len * 0.5f}}, 0.0f));
                // The tip outline is clipped to the body mask, so the nose colour never spills
                // past the body edge.
                tip.combineMul(b);
                shaded(tip, nose);
            }
        } else {
            // Hull fragments: jagged plates, some painted in a faction colour, scorched edges.
            Rng r(seedOf("debris", static_cast<uint64_t>(k)));
            Path pts;
            const int n = r.irange(5, 8);
            for (int i = 0; i < n; ++i) {
                // Vertices go once round the centre with ±0.3 rad jitter and random radii from 0.3
                // to 0.72. This yields a jagged plate that stays inside the cell.
                const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(n) + r.range(-0.3f, 0.3f);
                const float rad = r.range(0.3f, 0.72f);
                // Points are already converted to pixel space by P here, unlike the shape lambda
                // above, so they go straight to fillPath.
                pts.push_back(P(rad * std::cos(a), rad * std::sin(a)));
            }
            Mask m(C * 2, C * 2);
            fillPath(m, pts);
            // Fragments cycle through three paint colours by k % 3.
            const Color paintC = k % 3 == 0 ? hex(0x8E1F26) : (k % 3 == 1 ? hex(0xB8C0CC) : hex(0x5A6478));
            // A blurred copy of the outline supplies a smooth height field. Its gradients act as
            // surface normals, and its low values near the rim mark the edges.
            Mask h = m;
            blur(h, 10.0f);
            // Drawn after the vertices, so each fragment gets its own noise seed from its own
            // generator.
            const auto sd = static_cast<uint32_t>(r.next());
            paintFn(cell, m, [&](int x, int y) {
                // Central differences, with reads clamped to the 256-pixel cell, so edge pixels
                // never index outside the mask.
                const float ny = h.at(x, std::min(y + 1, 2 * C - 1)) - h.at(x, std::max(y - 1, 0));
                const float nx = h.at(std::min(x + 1, 2 * C - 1), y) - h.at(std::max(x - 1, 0), y);
                // Edges where the blurred mask falls off toward +x or +y brighten, and the
                // opposite edges darken. The factor of 6 sets the contrast.
                const float lit = clamp01(0.75f + (-nx - ny) * 6.0f);
                // 1 − h rises toward the rim, so the outline fades toward the dark scorch colour.
                // The noise adds patchy burns inside the plate.
                const float scorch = smoothstep(0.25f, 0.6f, 1.0f - h.at(x, y)) * 0.6f +
                                     0.3f * smoothstep(0.2f, 0.6f, fbm(x / 40.0f, y / 40.0f, 3, 8, sd));
                return scaled(mix(paintC, hex(0x2A2420), scorch), lit);
            });
        }
        // Halving the 256-pixel working cell to 128 smooths the hard polygon edges.
        const Image small = resized(cell, C, C);
        drawImage(sheet, small, static_cast<float>((k % 4) * C), static_cast<float>((k / 4) * C));
    }
    // Clear the gutters (2 % of the sheet around every cell border).
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // With C = 128, columns and rows 0–10 and 117–127 of each cell are cleared: 11 pixels,
            // about 2 % of 512. This matches renderSheet's gutter.
            const int cx = x % C;
            const int cy = y % C;
            if (cx < 11 || cx > C - 12 || cy < 11 || cy > C - 12) {
                sheet.at(x, y) = {};
            }
        }
    }
    savePicture(root, "gfx/particlesolids.png", sheet, PicKind::Alpha);
}

// [SECTION] Explosions and impacts

struct FireStyle {
    // Stops for ramp(). Position 0 is black, so cool, thin regions vanish into the background.
    std::vector<RampStop> heat;  // colour by temperature
    Color smoke;
    // Zero disables the shockwave ring entirely.
    float ring;  // shockwave strength
    // Seeds both noise layers, and seed % 7 rotates the ember pattern.
    uint32_t seed;
};

// One frame of an expanding fireball; t = 0…1 over the animation: a white-hot core billowing out into
// orange flame, cooling to red and leaving smoke, with a brief shock ring and streaking embers.
Color fireball(const FireStyle& st, float t, float u, float v, float reach) {
    // reach scales the whole effect. At reach 0.82, d = 1 lands at 0.82 of the half-cell, inside
    // the 0.74 fade start.
    const float d = std::sqrt(u * u + v * v) / reach;
    // Ease-out growth from 0.28 to 0.92. At t = 0.5: 1 − 0.5^2.5 ≈ 0.823, so R ≈ 0.81.
    const float R = 0.28f + 0.64f * (1.0f - std::pow(1.0f - t, 2.5f));
    const float n = fbm(u * 2.4f + t * 1.1f + 7.0f, v * 2.4f - t * 0.8f + 7.0f, 4, 32, st.seed);
    // Noise warps the normalised distance, and the warp grows with t. The edge gets more ragged as
    // the fireball ages.
    const float dd = d / R + n * (0.3f + 0.3f * t);
    const float dens = clamp01(1.0f - dd * dd);
    const float billow = 0.55f + 0.9f * (0.5f + 0.5f * fbm(u * 5.0f - t, v * 5.0f + t, 3, 32, st.seed + 5u));
    // Heat falls off with distance and with time. The factor 1.3 − 1.15t is 1.3 at t = 0 and about
    // 0.31 at the last sheet frame, t = 0.86.
    const float heat = std::pow(dens, 0.7f) * std::max(0.0f, 1.3f - 1.15f * t) * billow * (1.15f - 0.55f * dd);
    // The same heat both picks the ramp colour and sets brightness, saturating at heat ≈ 0.45.
    // Faint regions are dark as well as red.
    Color c = light(ramp(st.heat, clamp01(heat)), clamp01(heat * 2.2f));
    // Smoke grows with t while the overall factor shrinks: at t = 0 it is 0.08 × dens, and at t =
    // 0.86 it is about 0.29 × dens.
    c = addc(c, light(st.smoke, dens * (0.08f + 0.5f * t) * (1.0f - 0.45f * t)));
    if (st.ring > 0.0f && t < 0.4f) {
        // The ring sits 30 % beyond the fireball radius and fades linearly to nothing at t = 0.4.
        const float ring = std::exp(-sq((d - R * 1.3f) / 0.035f)) * st.ring * (1.0f - t / 0.4f);
        c = addc(c, light(ramp(st.heat, 0.85f), ring));
    }
    if (t < 0.65f) {
        for (int i = 0; i < 8; ++i) {
            // 2.39996 rad is the golden angle, which spreads the eight embers evenly without
            // repeating. seed % 7 gives 2 for fire (1101) and 5 for plasma (2203), so the two
            // styles' embers point differently.
            const float a = static_cast<float>(i) * 2.39996f + static_cast<float>(st.seed % 7u);
            // The fractional part of i × 0.618 gives each ember a different speed between 0.6 and
            // 1.0.
            const float sp = 0.6f + 0.4f * std::fmod(static_cast<float>(i) * 0.618f, 1.0f);
            const float e = streakAt(u, v, a, sp * (0.25f + 1.0f * t) * reach, 0.012f, 0.05f);
            // Embers fade out linearly, reaching zero at t = 0.65.
            c = addc(c, light(ramp(st.heat, 0.9f), e * (1.0f - t / 0.65f) * 1.5f));
        }
    }
    c.a = 1.0f;
    return c;
}

void writeExplosions(const std::string& root) {
    // Both styles share ramp positions. Fire climbs through dark red and orange to cream, and
    // plasma climbs through violet and cyan. Plasma has a stronger ring (1.0 vs 0.6).
    const FireStyle fire = {{{0.0f, hex(0x000000)},
                             {0.25f, hex(0x6A1A08)},
                             {0.5f, hex(0xE0501A)},
                             {0.75f, hex(0xFFB03A)},
                             {1.0f, hex(0xFFF8D8)}},
                            hex(0x6A6058),
                            0.6f,
                            1101u};
    const FireStyle plasma = {{{0.0f, hex(0x000000)},
                               {0.25f, hex(0x2A0A6A)},
                               {0.5f, hex(0x6A3AFF)},
                               {0.75f, hex(0x5AC8FF)},
                               {1.0f, hex(0xF0FCFF)}},
                              hex(0x40485A),
                              1.0f,
                              2203u};
    // t stops at 0.86 on frame 15, so the last frame still holds some smoke and heat.
    savePicture(root, "gfx/explosions.bmp",
                renderSheet(512, 512, 4, 4, 16,
                            [&](int f, float u, float v) { return fireball(fire, f / 15.0f * 0.86f, u, v, 0.82f); }),
                PicKind::OnBlack);
    savePicture(root, "gfx/explosion2.bmp",
                renderSheet(512, 512, 4, 4, 16,
                            [&](int f, float u, float v) { return fireball(plasma, f / 15.0f * 0.86f, u, v, 0.82f); }),
                PicKind::OnBlack);
    // Shield-up impact: blue-white ripple with a hexagonal shimmer.
    savePicture(root, "gfx/explosion3.bmp",
                renderSheet(512, 512, 4, 4, 16,
                            [&](int f, float u, float v) {
                                const float t = f / 15.0f;
                                const float d = std::sqrt(u * u + v * v);
                                // The ring expands fast then slows: radius 0.1 at t = 0 and 0.75
                                // at t = 1. Its width grows from 0.05 to 0.11 as it dims to a
                                // quarter.
                                const float R = 0.1f + 0.65f * std::sqrt(t);
                                const float ring = std::exp(-sq((d - R) / (0.05f + 0.06f * t))) * (1.0f - 0.75f * t);
                                // |cos 3a| gives six lobes around the ring, the hexagonal shimmer.
                                const float hexv = std::fabs(std::cos(std::atan2(v, u) * 3.0f));
                                const float flash = glowAt(d, 0.12f + 0.1f * t) * std::pow(1.0f - t, 2.0f) * 1.5f;
                                // The 0.08 × (1 − t) term adds a faint blue wash over the whole
                                // cell, vanishing on the last frame.
                                Color c = light(hex(0x4AB8FF), ring * (0.8f + 0.4f * hexv) * 1.4f + 0.08f * (1.0f - t));
                                c = addc(c, light(hex(0xE8F8FF), flash));
                                return c;
                            }),
                PicKind::OnBlack);
    // Shield-down impact: small white flash, orange sparks flying out.
    savePicture(root, "gfx/shieldhit.jpg",
                renderSheet(512, 512, 4, 4, 16,
                            [&](int f, float u, float v) {
                                const float t = f / 15.0f;
                                const float d = std::sqrt(u * u + v * v);
                                Color c = light(rgb(1, 1, 0.9f), glowAt(d, 0.1f) * std::pow(1.0f - t, 3.0f) * 1.6f);
                                // A constant 0.04 keeps a dim orange floor in every pixel inside
                                // the cell window.
                                c = addc(c, light(hex(0xFF7A1A), glowAt(d, 0.3f) * (1.0f - t) * 0.5f + 0.04f));
                                for (int i = 0; i < 12; ++i) {
                                    const float a = static_cast<float>(i) * 2.39996f;
                                    // Each spark's speed comes from the fractional part of i ×
                                    // 0.618, between 0.3 and 0.8. Travel grows from 0.1 to 1.0 of
                                    // that over the animation, scaled by 0.8.
                                    const float r =
                                        (0.3f + 0.5f * std::fmod(i * 0.618f, 1.0f)) * (0.1f + 0.9f * t) * 0.8f;
                                    const float e = streakAt(u, v, a, r, 0.02f, 0.07f);
                                    c = addc(c, light(hex(0xFFB040), e * (1.0f - 0.75f * t) * 1.6f));
                                }
                                return c;
                            }),
                PicKind::OnBlack);
}

void writeHyperspace(const std::string& root) {
    // 44 frames fill the 4 × 11 grid exactly; t steps by 1/43.
    Image img = renderSheet(512, 1024, 4, 11, 44, [&](int f, float u, float v) {
        const float t = f / 43.0f;
        const float reach = 0.52f;  // the rows are short: keep the warp inside the vertical gutter
        const float d = std::sqrt(u * u + v * v) / reach;
        const float a = std::atan2(v, u);
        // A Gaussian pulse in time, peaking at t = 0.18. It both widens and brightens the core.
        const float flash = std::exp(-sq((t - 0.18f) / 0.12f));
        const float core = glowAt(d, 0.15f + 0.35f * flash) * (0.3f + 1.6f * flash) * (1.0f - t * 0.7f);
        // Streak length grows from 0.3 to 1.2 by t = 1/3, then stays.
        const float streakLen = 0.3f + 0.9f * std::min(1.0f, t * 3.0f);
        // Noise sampled along the angle gives uneven rays. The sixth power keeps only the
        // strongest as thin streaks.
        const float rays = std::pow(0.5f + 0.5f * perlin(a * 8.0f / PI * 2.0f, 0.5f, 32, 2, 4401u), 6.0f);
        const float streaks = rays * smoothstep(streakLen, 0.0f, d) * (1.0f - 0.8f * t) * 2.0f;
        // The ring reaches d = 1.1 at t = 1 in reach units, about 0.57 of the half-cell. It is
        // nearly faded by then.
        const float R = 0.2f + 0.9f * t;
        const float ring = std::exp(-sq((d - R) / 0.06f)) * (1.0f - 0.8f * t) * 0.9f;
        Color c = light(hex(0x5A8AFF), streaks + ring + 0.05f);
        c = addc(c, light(hex(0xD8F0FF), core));
        return c;
    });
    savePicture(root, "gfx/hyperspace.jpg", img, PicKind::OnBlack);
}

void writeBeamCharge(const std::string& root, const char* file, Color outer, Color inner) {
    // 28 frames in a 4 × 7 grid, so the cells are short. Distances are divided by 0.68 to keep the
    // art inside the taller vertical gutter (limV ≈ 0.72).
    Image img = renderSheet(512, 512, 4, 7, 28, [&](int f, float u, float v) {
        const float t = f / 27.0f;
        const float d = std::sqrt(u * u + v * v) / 0.68f;
        // Both glows grow with t, the inner one quadratically. The charge brightens faster toward
        // the end.
        Color c = light(inner, glowAt(d, 0.06f + 0.14f * t) * (0.3f + 1.5f * t * t));
        c = addc(c, light(outer, glowAt(d, 0.2f + 0.25f * t) * (0.15f + 0.6f * t)));
        // Motes spiralling inwards.
        for (int i = 0; i < 14; ++i) {
            // Each mote completes two inward trips over the animation, offset by i × 0.37 so they
            // are staggered.
            const float phase = std::fmod(static_cast<float>(i) * 0.37f + t * 2.0f, 1.0f);
            const float r = 0.95f * (1.0f - phase);
            const float a = static_cast<float>(i) * 2.39996f + phase * 1.5f;
            const float mx = std::cos(a) * r * 0.68f;
            const float my = std::sin(a) * r * 0.68f;
            const float e = glowAt(std::sqrt(sq(u - mx) + sq(v - my)), 0.03f);
            // sin(π × phase) is zero at both ends of a trip, so motes fade in at the rim and out
            // at the centre without popping. Their colour shifts from outer to inner as they fall.
            c = addc(c, light(mix(outer, inner, phase), e * std::sin(PI * phase) * 1.2f));
        }
        // Contracting ring.
        const float R = 0.9f * (1.0f - std::fmod(t * 3.0f, 1.0f));
        c = addc(c, light(outer, std::exp(-sq((d - R) / 0.04f)) * 0.5f));
        return c;
    });
    savePicture(root, file, img, PicKind::OnBlack);
}

// [SECTION] Flashes, flames, shield, aim

void writeFlash(const std::string& root, const char* file, Color col) {
    // A single 64 × 64 image, not a sheet, so there is no gutter. The fade below reaches zero at d
    // = 1, leaving the edges and corners black.
    Image img(64, 64, rgb(0, 0, 0));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float u = (x + 0.5f) / 32.0f - 1.0f;
            const float v = (y + 0.5f) / 32.0f - 1.0f;
            const float d = std::sqrt(u * u + v * v);
            const float a = std::atan2(v, u);
            // |cos 3a|^8 gives six narrow rays, dimming with distance.
            const float rays = std::pow(std::fabs(std::cos(a * 3.0f)), 8.0f) * std::exp(-d * 2.5f) * 0.6f;
            const float fade = smoothstep(1.0f, 0.8f, d);
            Color c = light(col, (glowAt(d, 0.4f) + rays) * fade);
            c = addc(c, light(rgb(1, 1, 1), glowAt(d, 0.12f) * fade));
            img.at(x, y) = c;
        }
    }
    savePicture(root, file, img, PicKind::OnBlack);
}

// Engine flame frame: nozzle at the bottom edge, tip fading to black at the top; the flicker repeats
// every 10 frames (periodic noise over time).
Image flame(int frame) {
    const int W = 32;
    const int H = 64;
    // Pixels outside the flame are skipped and stay black.
    Image img(W, H, rgb(0, 0, 0));
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float u = (x + 0.5f) / (W * 0.5f) - 1.0f;
            // Flips y so the flame is built upward from the bottom row.
            const float h = 1.0f - (y + 0.5f) / H;  // 0 at the nozzle, 1 at the top
            const float time = static_cast<float>(frame);
            const float n = perlin(h * 4.0f, time * 0.4f, 64, 4, 5501u);
            const float len = 0.78f + 0.14f * perlin(0.5f, time * 0.4f, 4, 4, 5503u);
            // Width tapers from 0.78 at the nozzle to zero at h = len. The 0.6 power keeps it full
            // for most of its height, and noise wobbles the width by ±12 %.
            const float width = 0.78f * std::pow(std::max(0.0f, 1.0f - h / len), 0.6f) * (1.0f + 0.12f * n);
            // The sideways offset grows with h, so the flame sways more toward its tip. The max
            // guards the division when the width reaches zero.
            const float uu = (u + 0.06f * n * h) / std::max(width, 1e-3f);
            if (width <= 0.0f || std::fabs(uu) >= 1.0f) {
                continue;
            }
            // A parabolic profile across the flame, fading out between 30 % and 100 % of the flame
            // length.
            const float body = (1.0f - uu * uu) * smoothstep(len, len * 0.3f, h);
            // The hot core is a narrow Gaussian across. It only exists in the lower 55 % of the
            // flame.
            const float core = std::exp(-sq(uu / 0.35f)) * smoothstep(len * 0.55f, 0.0f, h);
            Color c = light(hex(0x2A6AFF), body * 1.1f);
            c = addc(c, light(hex(0x8AD8FF), body * core * 1.1f));
            c = addc(c, light(rgb(1, 1, 1), core * core * 0.9f));
            img.at(x, y) = c;
        }
    }
    return img;
}

void writeFlames(const std::string& root) {
    for (int f = 0; f < 10; ++f) {
        savePicture(root, "gfx/ships/thruster" + std::to_string(f + 1) + ".jpg", flame(f), PicKind::OnBlack);
    }
    // A second copy of the first flame frame under another file name.
    savePicture(root, "gfx/ships/thrust1.bmp", flame(0), PicKind::OnBlack);
}

void writeAimAndBeams(const std::string& root) {
    // Crosshair: white ring with four ticks and a centre dot (tinted by the game).
    Image cross(64, 64, rgb(0, 0, 0));
    Mask m(64, 64);
    fillRing(m, {32, 32}, 22.0f, 18.5f);
    for (int k = 0; k < 4; ++k) {
        // Ticks at 0°, 90°, 180° and 270°. Each runs from radius 13 to 29, so it crosses the ring
        // and extends past it.
        const float a = PI * 0.5f * k;
        strokeSegment(m, {32 + std::cos(a) * 13.0f, 32 + std::sin(a) * 13.0f},
                      {32 + std::cos(a) * 29.0f, 32 + std::sin(a) * 29.0f}, 3.0f);
    }
    fillCircle(m, {32, 32}, 2.5f);
    paint(cross, m, rgb(1, 1, 1));
    savePicture(root, "gfx/crosshair.bmp", cross, PicKind::OnBlack);
    // A plain 16 × 64 block of solid red; no shading.
    savePicture(root, "gfx/redbar.bmp", Image(16, 64, hex(0xFF2A20)), PicKind::OnBlack);
    // Tow beam: uniform along its length, cyan core fading to black at the sides.
    Image beam(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float u = (x + 0.5f) / 32.0f - 1.0f;
            // Depends only on u, so every row is identical and the image can be stretched along
            // its length. The smoothstep forces the outer glow to zero at the left and right
            // edges.
            beam.at(x, y) = addc(light(hex(0x2AC8FF), std::exp(-sq(u / 0.45f)) * smoothstep(1.0f, 0.85f, std::fabs(u))),
                                 light(rgb(0.85f, 1, 1), std::exp(-sq(u / 0.12f))));
        }
    }
    savePicture(root, "gfx/laserbeam.jpg", beam, PicKind::OnBlack);
    // Shield halo: bright rim, faint interior, hexagonal shimmer, black outside.
    Image shield(128, 128, rgb(0, 0, 0));
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float u = (x + 0.5f) / 64.0f - 1.0f;
            const float v = (y + 0.5f) / 64.0f - 1.0f;
            const float d = std::sqrt(u * u + v * v);
            // Skipped pixels stay black. Together with the fade from 0.93 to 0.97, this keeps the
            // halo inside a circle.
            if (d > 0.97f) {
                continue;
            }
            const float rim = std::exp(-sq((d - 0.86f) / 0.07f));
            // The interior glow rises with the cube of the distance, so the centre stays nearly
            // empty.
            const float inner = 0.12f * std::pow(d / 0.9f, 3.0f);
            // Cosine waves along two directions 60° apart (0.866 ≈ √3⁄2) interfere into a
            // hexagon-like cell pattern. It modulates only the faint interior.
            const float cell = 0.5f + 0.5f * std::cos(u * 18.0f) * std::cos((u * 0.5f + v * 0.866f) * 18.0f);
            const float k = (rim * 1.1f + inner * (0.7f + 0.6f * cell)) * smoothstep(0.97f, 0.93f, d);
            shield.at(x, y) = addc(light(hex(0x6AD8FF), k), light(rgb(1, 1, 1), rim * 0.35f));
        }
    }
    savePicture(root, "gfx/shields.bmp", shield, PicKind::OnBlack);
}

}  // namespace

// [SECTION] Bonus emblems (shared with the HUD icons)

void drawEmblem(Image& img, int kind, Vec2 c, float size, float squash) {
    // Scales each path horizontally by squash around the emblem centre. Emblem shapes narrow like
    // the spinning capsule.
    auto sq2 = [&](const Path& p) { return scaledPath(p, c, squash, 1.0f); };
    // Paints the mask from `top` at the emblem's top edge (half-height h above the centre) to `bottom`.
    auto shade = [&](const Mask& mask, Color top, Color bottom, float h) {
        // A vertical gradient from c.y − h (top colour) to c.y + h (bottom colour), clamped beyond
        // both ends. Each mask pixel takes the blend for its row.
        paintFn(img, mask, [&](int, int y) { return mix(top, bottom, clamp01((y - (c.y - h)) / (2 * h))); });
    };
    Mask m(img.w, img.h);
    // Kinds 1–5 have their own designs; 6 and any other value use the default shield.
    switch (kind) {
        case 1: {  // gold coin with a dollar sign
            fillPath(m, sq2(ellipsePath(c, size * 0.8f, size * 0.8f)));
            shade(m, hex(0xFFE27A), hex(0xC88A1A), size);
            Mask inner(img.w, img.h);
            // The even-odd rule between radii 0.68 and 0.6 leaves a thin light ring inside the
            // coin rim.
            fillPaths(inner,
                      {sq2(ellipsePath(c, size * 0.68f, size * 0.68f)), sq2(ellipsePath(c, size * 0.6f, size * 0.6f))},
                      FillRule::EvenOdd);
            paint(img, inner, hex(0xFFF4C0));
            // The dollar sign is drawn only when the coin is wide enough. Near edge-on it would be
            // too thin to read.
            if (squash > 0.3f) {
                Mask dollar(img.w, img.h);
                drawText(dollar, FontId::SansBold, size * 0.9f, "$", c.x, c.y + size * 0.45f, Align::Centre);
                // The glyph is drawn unsquashed and then resized to squash × width. This matches
                // the horizontal squash the paths get from sq2.
                Mask sd = resized(dollar, std::max(1, static_cast<int>(img.w * squash)), img.h);
                Mask placed(img.w, img.h);
                // The offset puts the glyph's centre back on c.x: a column at c.x maps to c.x ×
                // squash + off = c.x. With c.x = 64 and squash 0.5, the shrunk mask is 64 wide and
                // placed at 32.
                const int off = static_cast<int>(c.x - c.x * squash);
                for (int y = 0; y < img.h; ++y) {
                    for (int x = 0; x < sd.w; ++x) {
                        // Columns that would land outside the image are dropped.
                        if (x + off >= 0 && x + off < img.w) {
                            placed.at(x + off, y) = sd.at(x, y);
                        }
                    }
                }
                paint(img, placed, hex(0x8A5A0A));
            }
            break;
        }
        case 2:
        case 3: {  // green cross (bigger and brighter for the large repair)
            // Kind 3 is larger; for both kinds the arm half-thickness is 0.36 of the arm
            // half-length.
            const float s = kind == 2 ? size * 0.55f : size * 0.8f;
            const float t = s * 0.36f;
            // The two bars overlap at the centre; filling the same mask twice yields one plus
            // shape.
            fillPath(m, sq2(rectPath(c.x - t, c.y - s, c.x + t, c.y + s)));
            fillPath(m, sq2(rectPath(c.x - s, c.y - t, c.x + s, c.y + t)));
            shade(m, kind == 2 ? hex(0x8AFFA8) : hex(0xC8FFD8), hex(0x1AB84A), s);
            break;
        }
        case 4: {  // twin orange bolts
            for (int side = -1; side <= 1; side += 2) {
                const float x = c.x + side * size * 0.32f * squash;
                fillPath(m, sq2(translated({{0, -size * 0.8f},
                                            {size * 0.2f, -size * 0.45f},
                                            {size * 0.12f, size * 0.8f},
                                            {-size * 0.12f, size * 0.8f},
                                            {-size * 0.2f, -size * 0.45f}},
                                           {x, c.y})));
            }
            shade(m, hex(0xFFF0B0), hex(0xFF6A1A), size);
            break;
        }
        case 5: {  // blue speed chevrons
            for (int k = 0; k < 3; ++k) {
                // Three chevrons stacked 0.45 × size apart, starting 0.55 × size above the centre.
                const float y = c.y - size * 0.55f + k * size * 0.45f;
                fillPath(m, sq2({{c.x, y - size * 0.25f},
                                 {c.x + size * 0.7f, y + size * 0.25f},
                                 {c.x + size * 0.7f, y + size * 0.5f},
                                 {c.x, y},
                                 {c.x - size * 0.7f, y + size * 0.5f},
                                 {c.x - size * 0.7f, y + size * 0.25f}}));
            }
            shade(m, hex(0xD0F4FF), hex(0x2A7AFF), size);
            break;
        }
        default: {  // golden shield with a star
            fillPath(m, sq2({{c.x, c.y - size * 0.85f},
                             {c.x + size * 0.7f, c.y - size * 0.55f},
                             {c.x + size * 0.6f, c.y + size * 0.2f},
                             {c.x, c.y + size * 0.85f},
                             {c.x - size * 0.6f, c.y + size * 0.2f},
                             {c.x - size * 0.7f, c.y - size * 0.55f}}));
            shade(m, hex(0xFFF0A0), hex(0xD89A1A), size);
            Mask star(img.w, img.h);
            // A five-pointed star, outer radius 0.42 and inner radius 0.18 of size. It is nudged
            // slightly above centre and squashed like the shield.
            fillPath(star, sq2(starPath({c.x, c.y - size * 0.05f}, size * 0.42f, size * 0.18f, 5)));
            paint(img, star, rgb(1, 1, 0.92f));
            break;
        }
    }
}

namespace {

// Bonus pick-up frame: a capsule spinning about its vertical axis with the kind's emblem, on black.
void writeBonus(const std::string& root, int kind) {
    // Indexed by kind − 1, so kind must be 1–6.
    const Color ringCol[6] = {hex(0xFFC83A), hex(0x3AFF7A), hex(0x7AFFA8), hex(0xFF8A2A), hex(0x3A9AFF), hex(0xFFD84A)};
    for (int f = 0; f < 11; ++f) {
        const int S = 128;
        // Eleven evenly spaced angles cover one full revolution; frame 11 leads back into frame 1.
        const float ang = 2.0f * PI * f / 11.0f;
        // |cos| gives the apparent width of the turning capsule. The 0.12 floor keeps it from
        // collapsing to zero width edge-on.
        const float squash = std::max(0.12f, std::fabs(std::cos(ang)));
        // Pulses twice per revolution, between 0.7 and 1.0.
        const float pulse = 0.85f + 0.15f * std::cos(ang * 2.0f);
        Image img(S, S);
        const Vec2 c = {S * 0.5f, S * 0.5f};
        // Halo (additive glow expressed as alpha over the ring colour).
        for (int y = 0; y < S; ++y) {
            for (int x = 0; x < S; ++x) {
                const float d = std::sqrt(sq(x + 0.5f - c.x) + sq(y + 0.5f - c.y)) / (S * 0.5f);
                // The glow's strength goes into alpha over the ring colour. It fades to zero from
                // 85 % to 100 % of the half-size, so the frame edges stay clear.
                const float a = clamp01(glowAt(d, 0.55f) * 0.55f * pulse) * smoothstep(1.0f, 0.85f, d);
                img.at(x, y) = withAlpha(ringCol[kind - 1], a);
            }
        }
        // Capsule ring, squashed by the spin.
        Mask ring(S, S);
        // The even-odd fill between radii 0.4 and 0.34 leaves only the rim, both radii narrowed by
        // squash.
        fillPaths(ring, {ellipsePath(c, S * 0.4f * squash, S * 0.4f), ellipsePath(c, S * 0.34f * squash, S * 0.34f)},
                  FillRule::EvenOdd);
        paint(img, ring, mix(ringCol[kind - 1], rgb(1, 1, 1), 0.35f));
        Mask disc(S, S);
        fillPath(disc, ellipsePath(c, S * 0.34f * squash, S * 0.34f));
        // A semi-transparent dark fill inside the rim, under the emblem.
        paint(img, disc, withAlpha(scaled(ringCol[kind - 1], 0.35f), 0.6f));
        drawEmblem(img, kind, c, S * 0.26f, squash);
        // Glint sweeping across.
        const float gx = c.x + std::sin(ang) * S * 0.25f;
        addGlow(img, {gx, c.y - S * 0.22f}, S * 0.04f, rgb(1, 1, 1), 0.9f);
        // Drawn at 128 and halved to 64 for the saved frame.
        savePicture(root, "gfx/powerups/bonus" + std::to_string(kind) + "/bonus" + std::to_string(f + 1) + ".png",
                    resized(img, 64, 64), PicKind::AlphaBlack);
    }
}

}  // namespace

void addEffectJobs(std::vector<Job>& jobs) {
    // Each job carries one file name but may write several files. This one writes both effects.bmp
    // and weapons.bmp.
    jobs.push_back(
        {"gfx/effects.bmp", [](const std::string& root) {
             savePicture(root, "gfx/effects.bmp",
                         renderSheet(512, 512, 4, 4, 16, [](int f, float u, float v) { return particle(f, u, v); }),
                         PicKind::OnBlack);
             savePicture(root, "gfx/weapons.bmp",
                         renderSheet(512, 512, 4, 4, 16, [](int f, float u, float v) { return shot(f, u, v); }),
                         PicKind::OnBlack);
         }});
    jobs.push_back({"gfx/particlesolids.png", drawSolids});
    jobs.push_back({"gfx/explosions.bmp", writeExplosions});
    jobs.push_back({"gfx/hyperspace.jpg", writeHyperspace});
    // One job writes both beam-charge sheets, in blue and in orange.
    jobs.push_back({"gfx/beamcharge.jpg", [](const std::string& root) {
                        writeBeamCharge(root, "gfx/beamcharge.jpg", hex(0x2A8AFF), hex(0xD8F8FF));
                        writeBeamCharge(root, "gfx/beamcharge2.jpg", hex(0xFF5A1A), hex(0xFFF0C8));
                    }});
    // This job writes the five flashes, the ten thruster frames plus thrust1.bmp, the crosshair,
    // the red bar, the beam and the shield halo.
    jobs.push_back({"gfx/blueflash.jpg", [](const std::string& root) {
                        writeFlash(root, "gfx/blueflash.jpg", hex(0x3A8AFF));
                        writeFlash(root, "gfx/redflash.jpg", hex(0xFF3A2A));
                        writeFlash(root, "gfx/greenflash.jpg", hex(0x3AFF5A));
                        writeFlash(root, "gfx/yellowflash.jpg", hex(0xFFD83A));
                        writeFlash(root, "gfx/purpleflash.jpg", hex(0xB43AFF));
                        writeFlames(root);
                        writeAimAndBeams(root);
                    }});
    for (int kind = 1; kind <= 6; ++kind) {
        // kind is captured by value, so each job keeps its own kind after the loop ends.
        jobs.push_back({"gfx/powerups/bonus" + std::to_string(kind) + "/bonus1.png",
                        [kind](const std::string& root) { writeBonus(root, kind); }});
    }
}

}  // namespace ag

// Ships and units: every unit picture (38), the four turrets and the carrier hatch, drawn top-down and nose
// up from symmetric hull outlines. Each hull layer gets a bevel (blurred coverage as a height field lit
// from the top left), plating, faction trim, cockpit glass, engine nozzles and hardpoints. United Fleet:
// light grey hulls with blue trim and blue glow; Voziro: crimson and bronze claws with orange/purple glow.
#include <algorithm>
#include <map>

#include "pack.h"

namespace ag {

namespace {

// [SECTION] Faction palettes and the drawing context

struct Palette {
    Color hull;   // main plating
    Color hull2;  // secondary plating / raised decks
    Color dark;   // recesses, engine blocks
    Color trim;   // faction accent stripes
    Color glow;   // engines and lights
    Color glass;  // cockpit
    Color glow2;  // second light colour
};

// Field order follows Palette's declaration, so the seven hex values map in turn to hull, hull2,
// dark, trim, glow, glass and glow2; inserting a field in Palette shifts every colour here and in
// VZ.
const Palette UF = {hex(0xC9CFD8), hex(0x8A97AA), hex(0x3A4352), hex(0x2A6CF0),
                    hex(0x7FD8FF), hex(0x1B4C8C), hex(0xFFFFFF)};
const Palette VZ = {hex(0x8E1F26), hex(0xA8703A), hex(0x3B1418), hex(0xD4A24C),
                    hex(0xFF8A1E), hex(0x6B2A8C), hex(0xC45CFF)};

// Unit drawing in normalised coordinates: u, v in −1…1 across the picture, v = −1 at the top (the nose).
class Ship {
public:
    // The canvas starts as a transparent px×px image. pal is held by reference, so the palette
    // passed in must outlive the Ship; UF and VZ are namespace-level constants, which meets this.
    // rng is seeded once, and every layer() and veins() call draws from it in order.
    Ship(int px, const Palette& pal, uint64_t seed) : img(px, px), px_(px), pal(pal), rng(seed) {}

    // Maps normalised (u, v) in −1…1 to pixel coordinates with (0, 0) at the picture centre; for
    // px = 128, (0, −1) lands at (64, 0) on the top edge and (1, 1) at (128, 128).
    Vec2 P(float u, float v) const {
        return {(u + 1.0f) * 0.5f * static_cast<float>(px_), (v + 1.0f) * 0.5f * static_cast<float>(px_)};
    }
    // At px = 128, S(0.08) = 5.12 pixels; S uses the same half-width factor as P, so S lengths
    // match distances between P points.
    float S(float d) const { return d * 0.5f * static_cast<float>(px_); }  // normalised length → pixels
    Path toPixels(const Path& n) const {
        Path p;
        p.reserve(n.size());
        for (auto v : n) {
            p.push_back(P(v.x, v.y));
        }
        return p;
    }
    // Closed outline from a right half (normalised, top of the centre line first).
    Mask halfShape(const Path& rightHalf) const {
        Mask m(px_, px_);
        fillPath(m, mirrored(toPixels(rightHalf), static_cast<float>(px_) * 0.5f));
        return m;
    }
    // A shape and its mirror image (for parts off the centre line).
    Mask pairShape(const Path& rightPart) const {
        Mask m(px_, px_);
        const Path p = toPixels(rightPart);
        fillPath(m, p);
        fillPath(m, reflectX(p, static_cast<float>(px_) * 0.5f));
        return m;
    }
    Mask shape(const Path& n) const {
        Mask m(px_, px_);
        fillPath(m, toPixels(n));
        return m;
    }
    Mask ellipse(float u, float v, float ru, float rv) const {
        Mask m(px_, px_);
        fillPath(m, ellipsePath(P(u, v), S(ru), S(rv)));
        return m;
    }
    // Built as the max of two separate ellipse masks, so an ellipse at u = 0 gives one ellipse
    // rather than a doubled one.
    Mask ellipsePair(float u, float v, float ru, float rv) const {
        Mask m = ellipse(u, v, ru, rv);
        m.combineMax(ellipse(-u, v, ru, rv));
        return m;
    }
    // Corners are taken as given and not sorted, so passing u1 < u0 or v1 < v0 only reverses the
    // winding of the rectangle.
    Mask rectPair(float u0, float v0, float u1, float v1) const {
        return pairShape({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
    }
    // Centred rectangle from −hw to hw across, v0 to v1 down; used for spines, stripes, decks and
    // engine blocks.
    Mask rectC(float hw, float v0, float v1) const { return shape({{-hw, v0}, {hw, v0}, {hw, v1}, {-hw, v1}}); }

    // Lit, bevelled plating through a mask. panel: plating cell size (normalised), 0 = none.
    void layer(const Mask& m, Color base, float bevelN, float panel = 0.0f, float seamDepth = 0.22f) {
        // The blurred copy h of the coverage serves as a height field: the bevel width is
        // S(bevelN) pixels, and at least 1 pixel so thin parts still get shading. Example at px =
        // 256 with bevelN 0.04: bevel = 5.12 px and relief = 5.63.
        Mask h = m;
        const float bevel = std::max(1.0f, S(bevelN));
        blur(h, bevel);
        const float relief = bevel * 1.1f;
        // One random word per layer salts the panel hash, so two layers with the same panel size
        // still get different panel tints; each call advances the shared rng, so reordering layers
        // changes later layers' patterns.
        const uint32_t salt = rng.next();
        const float cx = static_cast<float>(px_) * 0.5f;
        paintFn(img, m, [&](int x, int y) {
            // Neighbour indices are clamped to the picture, so the central differences at the
            // border fall back to one-sided differences instead of reading outside the mask.
            const int xl = std::max(x - 1, 0);
            const int xr = std::min(x + 1, px_ - 1);
            const int yu = std::max(y - 1, 0);
            const int yd = std::min(y + 1, px_ - 1);
            // The gradient of the blurred coverage is negated into a surface normal: where
            // coverage falls toward the right, nx becomes positive and that edge faces right.
            // relief scales how steep the bevel looks.
            float nx = -(h.at(xr, y) - h.at(xl, y)) * relief;
            float ny = -(h.at(x, yd) - h.at(x, yu)) * relief;
            float nz = 1.0f;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= len;
            ny /= len;
            nz /= len;
            // Light comes from the upper left and above (negative x and y are left and up on
            // screen). On a flat area the normal is (0, 0, 1), so diff = 0.62 and the shade factor
            // k below is 0.28 + 0.9 × 0.62 ≈ 0.84.
            const float lx = -0.48f, ly = -0.62f, lz = 0.62f;
            const float diff = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            // Half vector between the light and the viewer (0, 0, 1).
            const float hx = lx, hy = ly, hz = lz + 1.0f;
            const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            // Blinn-style highlight with exponent 30. On a flat area n·h/|h| = 1.62 / 1.80 ≈ 0.90,
            // and 0.90^30 ≈ 0.04, so flat plating gets almost no glint; only bevel slopes turned
            // toward the half vector light up.
            const float glint = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 30.0f);
            float pat = 1.0f;
            if (panel > 0.0f) {
                // Mirror-symmetric plating: staggered rows of panels with darker seams.
                const float u = std::fabs(static_cast<float>(x) + 0.5f - cx) / (0.5f * static_cast<float>(px_));
                const float v = (static_cast<float>(y) + 0.5f) / (0.5f * static_cast<float>(px_));
                // Rows are 1.4 panels tall, and odd rows are shifted by half a panel so the seams
                // stagger like brickwork.
                const float rowH = panel * 1.4f;
                const int row = static_cast<int>(std::floor(v / rowH));
                const float shift = (row & 1) ? panel * 0.5f : 0.0f;
                const int col = static_cast<int>(std::floor((u + shift) / panel));
                const uint32_t hsh =
                    (static_cast<uint32_t>(row) * 73856093u) ^ (static_cast<uint32_t>(col) * 19349663u) ^ salt;
                // The top 8 bits of the mixed hash give 0…255, so each panel's brightness factor
                // lies between 0.9 and 1.04.
                pat = 0.9f + 0.14f * static_cast<float>((hsh * 2654435761u) >> 24) / 255.0f;
                const float fu = (u + shift) / panel - std::floor((u + shift) / panel);
                const float fv = v / rowH - std::floor(v / rowH);
                // The seam width is 1.2 pixels expressed as a fraction of a cell: at px = 256 with
                // panel = 0.2 a cell is 25.6 px wide, so seamW ≈ 0.047. Horizontal seams use 75 %
                // of that, about 0.9 px.
                const float seamW = 1.2f / (0.5f * static_cast<float>(px_) * panel);
                if (fu < seamW || fv < seamW * 0.75f) {
                    pat *= 1.0f - seamDepth;
                }
            }
            // Output alpha is always 1; paintFn's mask coverage, not this colour, decides how much
            // of the layer shows at edges. Glint adds slightly more blue than red or green.
            const float k = 0.28f + 0.9f * diff;
            return Color{base.r * pat * k + glint * 0.55f, base.g * pat * k + glint * 0.55f,
                         base.b * pat * k + glint * 0.6f, 1.0f};
        });
    }
    // Flat colour through mask ∩ clip (stripes and markings that stay on the hull).
    void decal(Mask m, const Mask& clip, Color c, float shade = 1.0f) {
        m.combineMul(clip);
        paint(img, m, scaled(c, shade));
    }
    void glass(float u, float v, float ru, float rv) {
        const Mask m = ellipse(u, v, ru, rv);
        const Vec2 c = P(u, v);
        const float rx = S(ru);
        const float ry = S(rv);
        paintFn(img, m, [&](int x, int y) {
            // dx and dy are normalised to the ellipse radii, so the edge is at a distance of 1
            // whatever the ellipse's proportions.
            const float dx = (static_cast<float>(x) + 0.5f - c.x) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - c.y) / ry;
            // A gaussian highlight centred at (−0.3, −0.45) in ellipse units sits toward the upper
            // left, matching the light direction used in layer().
            const float hl = std::exp(-((dx + 0.3f) * (dx + 0.3f) + (dy + 0.45f) * (dy + 0.45f)) * 5.0f);
            const float rim = smoothstep(0.6f, 1.0f, std::sqrt(dx * dx + dy * dy));
            // Vertical gradient from 0.55× glass colour at the bottom (dy = 1) to 1.3× at the top
            // (dy = −1); the rim term then darkens the outer 40 % toward the dark palette colour.
            Color g = mix(scaled(pal.glass, 0.55f), scaled(pal.glass, 1.3f), clamp01(0.5f - dy * 0.5f));
            g = mix(g, rgb(0.85f, 0.95f, 1.0f), hl * 0.8f);
            g = mix(g, scaled(pal.dark, 0.8f), rim * 0.6f);
            return g;
        });
    }
    // Engine nozzle seen from above: dark housing with a bright glow core at the rear.
    void nozzle(float u, float v, float r, bool pair = true) {
        // Two passes draw the mirrored pair; a nozzle on the centre line (|u| ≤ 1e-4) or with pair
        // false gets one pass, so it is not painted twice.
        for (int side = 0; side < (pair && std::fabs(u) > 1e-4f ? 2 : 1); ++side) {
            const float uu = side == 0 ? u : -u;
            paint(img, ellipse(uu, v, r * 1.15f, r * 0.8f), scaled(pal.dark, 0.9f));
            const Vec2 c = P(uu, v + r * 0.2f);
            const float rr = S(r);
            // The glow core is shifted 0.2 r toward the stern inside the housing. d is the
            // normalised distance with the vertical radius squashed to 75 %, and the colour goes
            // from white at the centre to full glow at d ≥ 1/1.3 ≈ 0.77.
            paintFn(img, ellipse(uu, v + r * 0.2f, r * 0.8f, r * 0.6f), [&](int x, int y) {
                const float d = std::sqrt(std::pow((static_cast<float>(x) + 0.5f - c.x) / rr, 2.0f) +
                                          std::pow((static_cast<float>(y) + 0.5f - c.y) / (rr * 0.75f), 2.0f));
                return mix(rgb(1.0f, 1.0f, 1.0f), pal.glow, clamp01(d * 1.3f));
            });
        }
    }
    // Plain coverage paint with no clip and no shading, used where a marking may overhang the
    // hull.
    void paint2(const Mask& m, Color c) { paint(img, m, c); }
    // Two discs: the full colour, then a core at 45 % radius blended 70 % toward white, so each
    // light has a hot centre.
    void lightDot(float u, float v, float r, Color c) {
        paint(img, ellipse(u, v, r, r), c);
        paint(img, ellipse(u, v, r * 0.45f, r * 0.45f), mix(c, rgb(1, 1, 1), 0.7f));
    }
    // Three stacked discs: a dark ring, a plate at 70 % radius, and a small bright spot offset
    // up-left toward the light.
    void hardpoint(float u, float v, float r) {
        paint(img, ellipse(u, v, r, r), scaled(pal.dark, 1.2f));
        paint(img, ellipse(u, v, r * 0.7f, r * 0.7f), scaled(pal.hull2, 0.8f));
        paint(img, ellipse(u - r * 0.15f, v - r * 0.15f, r * 0.3f, r * 0.3f), scaled(pal.hull, 1.1f));
    }
    // Glowing vein lines (Voziro) inside a mask, from ridged noise.
    void veins(const Mask& clip, Color c, float scale, float strength) {
        // One rng word per call gives each vein layer its own noise field.
        const uint32_t seed = rng.next();
        const float cx = static_cast<float>(px_) * 0.5f;
        paintFn(img, clip, [&](int x, int y) {
            // The mirrored distance from the centre makes the veins symmetric like the hull, and
            // scale sets how many vein cells cross the picture. The constant offsets move sampling
            // away from the noise origin.
            const float u = std::fabs(static_cast<float>(x) + 0.5f - cx) / static_cast<float>(px_) * scale;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(px_) * scale;
            const float r = ridged(u + 3.1f, v + 1.7f, 2, 64, seed);
            // Only ridge crests above 0.82 show, fading in up to 0.97, so the result is thin
            // lines; the colour also moves up to 40 % toward a warm white where the crests are
            // strongest.
            const float a = smoothstep(0.82f, 0.97f, r) * strength;
            return withAlpha(mix(c, rgb(1.0f, 0.95f, 0.8f), a * 0.4f), a);
        });
    }

    Image img;
    int px_;
    const Palette& pal;
    Rng rng;
};

// [SECTION] Small craft (fighters, bombers, shuttles)

void fighterUF(Ship& s, float wingSpan, float sweep, int variant, Color accent) {
    const Palette& p = s.pal;
    // Wings first (under the fuselage).
    const float tipV = 0.35f + sweep;
    Mask wings = s.halfShape({{0.0f, -0.2f},
                              {0.25f, -0.1f},
                              {wingSpan, tipV - 0.1f},
                              {wingSpan, tipV + 0.12f},
                              {0.55f * wingSpan, tipV + 0.18f},
                              {0.22f, 0.55f},
                              {0.0f, 0.55f}});
    // Variant 1 adds canards near the nose into the same wing mask, so they share the wing's
    // plating and bevel.
    if (variant == 1) {  // forward canards
        wings.combineMax(s.halfShape({{0.0f, -0.55f}, {0.3f, -0.35f}, {0.3f, -0.25f}, {0.0f, -0.3f}}));
    }
    s.layer(wings, p.hull2, 0.06f, 0.22f);
    // Wingtip accent panels are clipped to the wings so their corners cannot stick out past the
    // wing outline.
    s.decal(s.pairShape({{wingSpan - 0.16f, tipV - 0.16f},
                         {wingSpan, tipV - 0.1f},
                         {wingSpan, tipV + 0.12f},
                         {wingSpan - 0.16f, tipV + 0.14f}}),
            wings, accent);
    // A diagonal stripe from the wing root toward the tip, following the wing's sweep through
    // tipV.
    s.decal(s.pairShape({{0.24f, -0.02f}, {0.62f, tipV * 0.6f + 0.02f}, {0.62f, tipV * 0.6f + 0.08f}, {0.24f, 0.06f}}),
            wings, accent, 0.85f);
    // Fuselage.
    const Mask body = s.halfShape(
        {{0.0f, -0.95f}, {0.1f, -0.72f}, {0.17f, -0.3f}, {0.2f, 0.3f}, {0.24f, 0.62f}, {0.2f, 0.82f}, {0.0f, 0.78f}});
    // The fuselage is layered after the wings, so it covers the wing roots; panel 0 leaves it
    // unplated.
    s.layer(body, p.hull, 0.08f, 0.0f);
    s.decal(s.halfShape({{0.0f, -0.62f}, {0.05f, -0.6f}, {0.05f, 0.55f}, {0.0f, 0.55f}}), body, p.trim, 0.9f);
    s.glass(0.0f, -0.38f, 0.09f, 0.2f);
    s.nozzle(0.12f, 0.8f, 0.09f);
    // The wingtip light sits on the starboard tip only, because lightDot draws a single disc.
    s.lightDot(wingSpan - 0.06f, tipV, 0.04f, p.glow);
}

void bomberUF(Ship& s, bool heavy) {
    const Palette& p = s.pal;
    // Heavy bombers get a wider wing and, below, an extra pair of outer pods at u = 0.76.
    const float span = heavy ? 0.92f : 0.82f;
    const Mask wings =
        s.halfShape({{0.0f, -0.35f}, {0.3f, -0.25f}, {span, 0.15f}, {span, 0.42f}, {0.35f, 0.5f}, {0.0f, 0.5f}});
    s.layer(wings, p.hull2, 0.06f, 0.2f);
    // Bomb pods under the wings.
    const Mask pods = s.ellipsePair(0.5f, 0.12f, 0.1f, 0.32f);
    s.layer(pods, p.hull, 0.08f);
    // Small trim discs near the front of each pod, clipped to the pods.
    s.decal(s.ellipsePair(0.5f, -0.12f, 0.06f, 0.06f), pods, p.trim);
    if (heavy) {
        const Mask pods2 = s.ellipsePair(0.76f, 0.2f, 0.07f, 0.22f);
        s.layer(pods2, p.hull, 0.06f);
    }
    const Mask body =
        s.halfShape({{0.0f, -0.9f}, {0.16f, -0.7f}, {0.24f, -0.2f}, {0.26f, 0.5f}, {0.2f, 0.85f}, {0.0f, 0.82f}});
    s.layer(body, p.hull, 0.09f, 0.2f);
    s.decal(s.pairShape({{0.1f, -0.1f}, {0.16f, -0.1f}, {0.16f, 0.6f}, {0.1f, 0.6f}}), body, p.trim);
    s.glass(0.0f, -0.5f, 0.11f, 0.17f);
    s.nozzle(0.1f, 0.85f, 0.09f);
    // The second nozzle pair sits at the rear of the wing pods, in addition to the two main
    // nozzles on the fuselage.
    s.nozzle(0.5f, 0.45f, 0.07f);
}

void shuttleUF(Ship& s) {
    const Palette& p = s.pal;
    const Mask wings = s.halfShape({{0.0f, 0.0f}, {0.7f, 0.3f}, {0.7f, 0.5f}, {0.0f, 0.45f}});
    s.layer(wings, p.hull2, 0.05f, 0.2f);
    // A rounded rectangle drawn whole rather than as a half shape, since it is already symmetric
    // about u = 0.
    const Mask body = s.shape(roundRectPath(-0.32f, -0.8f, 0.32f, 0.78f, 0.28f));
    s.layer(body, p.hull, 0.1f, 0.25f);
    s.decal(s.rectC(0.32f, 0.05f, 0.15f), body, p.trim);
    s.glass(0.0f, -0.52f, 0.2f, 0.14f);
    s.nozzle(0.14f, 0.8f, 0.09f);
    s.lightDot(0.66f, 0.4f, 0.05f, p.glow);
}

void repairUF(Ship& s) {
    const Palette& p = s.pal;
    // Two manipulator arms forward.
    const Mask arms = s.pairShape({{0.3f, -0.85f}, {0.42f, -0.85f}, {0.5f, 0.1f}, {0.3f, 0.1f}});
    s.layer(arms, p.hull2, 0.05f, 0.18f);
    const Mask body = s.halfShape({{0.0f, -0.6f}, {0.3f, -0.5f}, {0.4f, 0.3f}, {0.3f, 0.8f}, {0.0f, 0.8f}});
    s.layer(body, p.hull, 0.1f, 0.22f);
    // Green repair cross.
    Mask cross = s.rectC(0.06f, -0.2f, 0.35f);
    cross.combineMax(s.shape(rectPath(-0.2f, 0.03f, 0.2f, 0.13f)));
    s.decal(cross, body, hex(0x3CE07A));
    // A light at each arm tip; this uses two lightDot calls because lightDot has no paired form.
    s.lightDot(0.36f, -0.86f, 0.06f, hex(0x6CFFA0));
    s.lightDot(-0.36f, -0.86f, 0.06f, hex(0x6CFFA0));
    s.glass(0.0f, -0.42f, 0.14f, 0.09f);
    s.nozzle(0.15f, 0.82f, 0.1f);
}

void twinBoomUF(Ship& s) {
    const Palette& p = s.pal;
    const Mask wing = s.halfShape({{0.0f, -0.1f}, {0.86f, 0.2f}, {0.86f, 0.36f}, {0.0f, 0.3f}});
    s.layer(wing, p.hull2, 0.05f, 0.2f);
    const Mask booms = s.pairShape({{0.38f, -0.8f}, {0.5f, -0.8f}, {0.54f, 0.75f}, {0.34f, 0.75f}});
    s.layer(booms, p.hull, 0.07f);
    s.decal(s.pairShape({{0.41f, -0.8f}, {0.47f, -0.8f}, {0.48f, -0.4f}, {0.4f, -0.4f}}), booms, p.trim);
    const Mask pod = s.halfShape({{0.0f, -0.92f}, {0.14f, -0.6f}, {0.18f, 0.2f}, {0.1f, 0.5f}, {0.0f, 0.5f}});
    s.layer(pod, p.hull, 0.08f);
    s.glass(0.0f, -0.45f, 0.08f, 0.2f);
    s.nozzle(0.44f, 0.78f, 0.08f);
    s.lightDot(0.82f, 0.28f, 0.05f, p.glow);
}

void fighterVZ(Ship& s, int variant) {
    const Palette& p = s.pal;
    // Crescent claw: two prongs sweeping forward around a bulbous core.
    Path claw;
    // Variants 0 and 1 pick their claw outlines; any other value falls through to the long-blade
    // outline.
    if (variant == 0) {
        claw = {{0.0f, 0.2f},   {0.25f, -0.2f}, {0.42f, -0.92f}, {0.58f, -0.4f},
                {0.72f, 0.25f}, {0.55f, 0.7f},  {0.3f, 0.55f},   {0.0f, 0.62f}};
    } else if (variant == 1) {  // advanced: three prongs
        claw = {{0.0f, -0.95f}, {0.12f, -0.5f}, {0.3f, -0.3f},  {0.55f, -0.85f},
                {0.68f, -0.2f}, {0.8f, 0.4f},   {0.45f, 0.75f}, {0.0f, 0.6f}};
    } else {  // elite: long blades
        claw = {{0.0f, -0.98f}, {0.12f, -0.4f}, {0.35f, 0.0f}, {0.92f, 0.55f},
                {0.4f, 0.45f},  {0.22f, 0.85f}, {0.0f, 0.66f}};
    }
    const Mask outer = s.halfShape(claw);
    // Variant 2 swaps the palette hull and glow colours for fixed purple and magenta values; the
    // other variants use the faction palette.
    s.layer(outer, variant == 2 ? hex(0x3A1648) : p.hull, 0.07f, 0.0f);
    s.veins(outer, variant == 2 ? hex(0xFF3CE6) : p.glow, 2.2f, 0.9f);
    const Mask core = s.ellipse(0.0f, 0.05f, 0.26f, 0.36f);
    s.layer(core, variant == 2 ? hex(0x5A1F70) : p.hull2, 0.09f);
    s.glass(0.0f, -0.05f, 0.1f, 0.16f);
    // Two glow marks at the sides of the core, clipped to the core ellipse.
    s.decal(s.ellipsePair(0.2f, 0.25f, 0.05f, 0.12f), core, variant == 2 ? hex(0xFF55F0) : p.glow2);
    // A single nozzle on the centre line, drawn once because pair is false.
    s.nozzle(0.0f, 0.52f, 0.1f, false);
}

void bomberVZ(Ship& s, bool heavy) {
    const Palette& p = s.pal;
    const float span = heavy ? 0.95f : 0.75f;
    // The manta outline is one half shape whose widest point is at u = span; the heavy variant
    // widens it from 0.75 to 0.95.
    const Mask manta = s.halfShape({{0.0f, -0.75f},
                                    {0.2f, -0.62f},
                                    {span, 0.05f},
                                    {span * 0.85f, 0.4f},
                                    {0.35f, 0.3f},
                                    {0.25f, 0.75f},
                                    {0.0f, 0.55f}});
    s.layer(manta, p.hull, 0.08f, 0.0f);
    s.veins(manta, p.glow, 2.0f, 0.8f);
    const Mask bulbs = s.ellipsePair(0.42f, 0.0f, 0.13f, 0.22f);
    s.layer(bulbs, p.hull2, 0.08f);
    s.decal(s.ellipsePair(0.42f, 0.02f, 0.06f, 0.1f), bulbs, p.glow2);
    if (heavy) {
        // Heavy bombers add an outer pair of bulbs, with plating colour only and no glow decal.
        s.layer(s.ellipsePair(0.72f, 0.12f, 0.08f, 0.14f), p.hull2, 0.06f);
    }
    const Mask core = s.ellipse(0.0f, -0.15f, 0.2f, 0.45f);
    s.layer(core, p.hull2, 0.09f);
    s.glass(0.0f, -0.38f, 0.08f, 0.13f);
    s.nozzle(0.0f, 0.4f, 0.1f, false);
}

void droneVZ(Ship& s) {
    const Palette& p = s.pal;
    Mask spikes(s.px_, s.px_);
    // A five-pointed star centred slightly below the middle, with outer and inner radii 0.92 and
    // 0.45 in normalised units.
    fillPath(spikes, starPath(s.P(0, 0.05f), s.S(0.92f), s.S(0.45f), 5));
    s.layer(spikes, p.hull, 0.06f);
    const Mask core = s.ellipse(0.0f, 0.05f, 0.42f, 0.42f);
    s.layer(core, p.hull2, 0.12f);
    s.decal(s.ellipse(0.0f, 0.05f, 0.22f, 0.22f), core, p.glow);
    s.decal(s.ellipse(0.0f, 0.05f, 0.1f, 0.1f), core, rgb(1.0f, 0.95f, 0.7f));
}

void mineVZ(Ship& s) {
    const Palette& p = s.pal;
    Mask spikes(s.px_, s.px_);
    // Eight spikes rotated by π/8. The spike tips at radius 0.96 come close to the picture edge.
    fillPath(spikes, starPath(s.P(0, 0), s.S(0.96f), s.S(0.5f), 8, PI / 8.0f));
    s.layer(spikes, p.hull2, 0.05f);
    const Mask shell = s.ellipse(0.0f, 0.0f, 0.6f, 0.6f);
    s.layer(shell, p.hull, 0.14f);
    for (int i = 0; i < 8; ++i) {
        // Eight glow studs on a circle of radius 0.4 at angles π/8 + k·π/4, clipped to the shell.
        const float a = 2.0f * PI * static_cast<float>(i) / 8.0f + PI / 8.0f;
        s.decal(s.ellipse(0.4f * std::cos(a), 0.4f * std::sin(a), 0.07f, 0.07f), shell, p.glow);
    }
    s.decal(s.ellipse(0.0f, 0.0f, 0.2f, 0.2f), shell, p.glow2);
    s.decal(s.ellipse(0.0f, 0.0f, 0.09f, 0.09f), shell, rgb(1.0f, 0.9f, 1.0f));
}

// [SECTION] Capital ships

// Hull half-width profile along the length, sampled at stations from nose (v0) to stern (v1).
Path profileHalf(const std::vector<std::pair<float, float>>& stations) {
    // Turns (v, half-width) stations into a right-half outline that starts and ends on the centre
    // line at the first and last stations. stations must not be empty, because front() and back()
    // are read. Example: {{−0.8, 0}, {0, 0.3}, {0.8, 0.2}} becomes (0, −0.8), (0, −0.8), (0.3, 0),
    // (0.2, 0.8), (0, 0.8).
    Path half;
    half.push_back({0.0f, stations.front().first});
    for (const auto& [v, w] : stations) {
        half.push_back({w, v});
    }
    half.push_back({0.0f, stations.back().first});
    return half;
}

struct CapitalSpec {
    // With cap() this is at most 0.96; drawNamed then raises it to at least 0.7.
    float length;  // half length, normalised
    float width;   // half width, normalised
    int engines;   // nozzle pairs
    bool carrier;
    bool beamNose;                 // a heavy beam emitter at the nose
    // Each entry gets a hardpoint disc at that normalised (u, v), in the same frame as P().
    std::vector<Vec2> hardpoints;  // normalised turret mounts
    int style = 0;                 // hull family (see capitalUF / capitalVZ)
};

// United Fleet capitals. Styles: 0 arrow (corvette, destroyer), 1 long cruiser with a prow and side pods,
// 2 hammerhead battle hull, 3 winged flagship, 4 carrier deck, 5 frigate with engine nacelles,
// 6 missile boat with launch tubes.
void capitalUF(Ship& s, const CapitalSpec& c) {
    const Palette& p = s.pal;
    const float L = c.length;
    const float W = c.width;
    const float top = -L;
    const float bot = L;
    // Maps a fraction of the hull length to v: t = 0 is the nose at −L and t = 1 is the stern at
    // L. With L = 0.8, at(0.5) = 0 and at(0.1) = −0.64.
    auto at = [&](float t) { return lerpf(top, bot, t); };
    const int st = c.style;
    // Parts under the main hull.
    if (st == 3) {
        const Mask wings = s.halfShape({{0.0f, at(0.35f)},
                                        {W * 0.5f, at(0.45f)},
                                        {W, at(0.82f)},
                                        {W * 0.95f, at(0.92f)},
                                        {W * 0.45f, at(0.86f)},
                                        {0.0f, at(0.86f)}});
        s.layer(wings, p.hull2, 0.03f, 0.08f);
        s.decal(s.pairShape({{W * 0.8f, at(0.7f)}, {W, at(0.82f)}, {W * 0.97f, at(0.88f)}, {W * 0.78f, at(0.76f)}}),
                wings, p.trim);
    }
    // Styles 1 and 5 get side pods with their own nozzles and connecting struts. Styles 0, 2 and 4
    // get sponsons instead, and styles 3 and 6 get neither.
    if (st == 1 || st == 5) {
        const float pu = st == 5 ? W * 0.78f : W * 0.72f;
        const Mask pods = s.ellipsePair(pu, at(st == 5 ? 0.68f : 0.62f), W * 0.2f, L * (st == 5 ? 0.3f : 0.22f));
        s.layer(pods, p.hull, 0.04f, 0.08f);
        s.decal(s.ellipsePair(pu, at(st == 5 ? 0.45f : 0.44f), W * 0.12f, L * 0.05f), pods, p.trim);
        s.nozzle(pu, at(st == 5 ? 0.96f : 0.83f), 0.05f + 0.03f * W);
        // The clip mask is all ones, so the struts from hull to pod are painted unclipped across
        // the gap between them.
        s.decal(s.rectPair(W * 0.3f, at(0.58f), pu, at(0.64f)), Mask(s.px_, s.px_, 1.0f), p.hull2, 0.8f);
    } else if (st != 3 && st != 6) {
        const float sv0 = at(0.42f);
        const float sv1 = at(0.78f);
        const Mask sponsons =
            s.pairShape({{W * 0.55f, sv0}, {W * 0.95f, sv0 + 0.1f * L}, {W, sv1}, {W * 0.55f, sv1 + 0.05f}});
        s.layer(sponsons, p.hull2, 0.035f, 0.09f);
        s.decal(s.pairShape({{W * 0.9f, sv0 + 0.1f * L}, {W, sv0 + 0.12f * L}, {W, sv1}, {W * 0.9f, sv1}}), sponsons,
                p.trim);
    }
    // Main hull profile per family.
    std::vector<std::pair<float, float>> prof;
    // Each profile lists (v, half-width) stations from nose to stern; the default branch also
    // serves style 0 and any style number not listed.
    switch (st) {
        case 1:
            prof = {{top, 0.0f},           {at(0.08f), W * 0.2f}, {at(0.4f), W * 0.34f},
                    {at(0.45f), W * 0.5f}, {at(0.85f), W * 0.5f}, {bot, W * 0.42f}};
            break;
        case 2:
            prof = {{top, W * 0.3f},      {at(0.04f), W * 0.85f}, {at(0.2f), W * 0.85f}, {at(0.26f), W * 0.42f},
                    {at(0.6f), W * 0.5f}, {at(0.66f), W * 0.7f},  {at(0.9f), W * 0.7f},  {bot, W * 0.5f}};
            break;
        case 3:
            prof = {{top, 0.0f}, {at(0.15f), W * 0.18f}, {at(0.5f), W * 0.34f}, {at(0.9f), W * 0.4f}, {bot, W * 0.32f}};
            break;
        case 4:
            prof = {{top, W * 0.5f}, {at(0.05f), W * 0.8f}, {at(0.85f), W * 0.8f}, {bot, W * 0.6f}};
            break;
        case 5:
            prof = {{top, 0.0f}, {at(0.2f), W * 0.35f}, {at(0.5f), W * 0.55f}, {at(0.9f), W * 0.5f}, {bot, W * 0.4f}};
            break;
        case 6:
            prof = {{top, W * 0.3f}, {at(0.1f), W * 0.75f}, {at(0.9f), W * 0.75f}, {bot, W * 0.5f}};
            break;
        default:
            prof = {{top, 0.0f},           {at(0.12f), W * 0.28f}, {at(0.3f), W * 0.5f}, {at(0.34f), W * 0.62f},
                    {at(0.78f), W * 0.7f}, {at(0.86f), W * 0.55f}, {bot, W * 0.5f}};
            break;
    }
    const Mask hull = s.halfShape(profileHalf(prof));
    // The carrier hull uses larger plating cells (0.14) than the other styles (0.1).
    s.layer(hull, p.hull, 0.04f, st == 4 ? 0.14f : 0.1f);
    if (st == 1) {
        // Long prow spine ahead of the hull.
        const Mask prow =
            s.halfShape({{0.0f, top - 0.02f}, {W * 0.1f, at(0.05f)}, {W * 0.12f, at(0.5f)}, {0.0f, at(0.5f)}});
        s.layer(prow, scaled(p.hull, 1.05f), 0.02f);
    }
    // The centre trim stripe runs from 10 % to 90 % of the length and is clipped to the hull
    // outline.
    s.decal(s.rectC(W * 0.05f, at(0.1f), at(0.9f)), hull, p.trim, 0.95f);
    s.decal(s.pairShape({{W * 0.3f, at(0.36f)}, {W * 0.36f, at(0.36f)}, {W * 0.36f, at(0.75f)}, {W * 0.3f, at(0.75f)}}),
            hull, scaled(p.trim, 0.8f));
    if (st == 4) {
        // The flight deck is a dark recessed strip from 6 % to 84 % of the length. Its plating
        // seams are shallower (0.1) than the default 0.22.
        const Mask deck = s.rectC(W * 0.34f, at(0.06f), at(0.84f));
        s.layer(deck, scaled(p.dark, 1.25f), 0.02f, 0.12f, 0.1f);
        // Ten pairs of deck edge lights, at 10 % up to 73 % of the length in steps of 7 %.
        for (int i = 0; i < 10; ++i) {
            const float v = at(0.1f + 0.07f * static_cast<float>(i));
            s.lightDot(W * 0.3f, v, 0.012f, p.glow);
            s.lightDot(-W * 0.3f, v, 0.012f, p.glow);
        }
        s.decal(s.rectC(W * 0.025f, at(0.08f), at(0.82f)), deck, hex(0xE8C64A), 0.8f);
    }
    if (st == 6) {
        // Missile launch tubes in rows.
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) {
                const float u = W * (0.18f + 0.2f * static_cast<float>(k));
                const float v = at(0.3f + 0.14f * static_cast<float>(r));
                s.paint2(s.ellipsePair(u, v, 0.035f, 0.035f), scaled(p.dark, 0.9f));
                s.paint2(s.ellipsePair(u, v, 0.018f, 0.018f), hex(0xFFB347));
            }
        }
    }
    // Bridge towers, raised.
    const int towers = (st == 2 || st == 3) ? 2 : 1;
    for (int t = 0; t < towers; ++t) {
        const float bv = at(st == 4 ? 0.72f : (t == 0 ? 0.62f : 0.4f));
        // The carrier's single tower is moved to the starboard side at 0.62 W; all other towers
        // stay on the centre line.
        const float bu = st == 4 ? W * 0.62f : 0.0f;
        const float tw = st == 4 ? W * 0.14f : W * (t == 0 ? 0.2f : 0.14f);
        const Mask tower = s.shape(roundRectPath(bu - tw, bv - 0.1f * L, bu + tw, bv + 0.09f * L, 0.02f));
        s.layer(tower, scaled(p.hull, 1.08f), 0.03f);
        if (t == 0) {
            s.glass(bu, bv - 0.07f * L, tw * 0.6f, 0.015f + 0.012f * L);
        }
    }
    // Engine block and nozzles.
    const float bw = (st == 4 || st == 6) ? W * 0.55f : W * 0.45f;
    const Mask block = s.rectC(bw, bot - 0.1f * L, bot + 0.02f);
    s.layer(block, p.dark, 0.02f, 0.0f);
    for (int i = 0; i < c.engines; ++i) {
        // Nozzle offsets spread from 0.2 to 0.85 of the block half width, each mirrored. With 2
        // engines, i = 0 gives 0.2 bw and i = 1 gives 0.85 bw, so four nozzles show. A single
        // engine is centred and drawn once.
        const float u =
            c.engines == 1 ? 0.0f : bw * (0.2f + 0.65f * static_cast<float>(i) / static_cast<float>(c.engines - 1));
        s.nozzle(u, bot, 0.035f + 0.02f * L, c.engines != 1);
    }
    if (c.beamNose) {
        // Styles whose profile is already wide at the nose (2, 4, 6) place the emitter at 4 % of
        // the length; the tapered styles place it at 12 %.
        const float nv = (st == 2 || st == 6 || st == 4) ? at(0.04f) : at(0.12f);
        s.decal(s.ellipse(0.0f, nv, W * 0.12f, 0.05f * L), hull, p.glow);
        s.lightDot(0.0f, nv, W * 0.06f, rgb(0.9f, 1.0f, 1.0f));
    }
    for (const Vec2& h : c.hardpoints) {
        // Hardpoint radius grows with hull width: for W = 0.66 it is 0.035 + 0.0132 ≈ 0.048.
        s.hardpoint(h.x, h.y, 0.035f + 0.02f * W);
    }
    // Position lights, green on the right and red on the left, at mid-length and half the hull
    // width.
    s.lightDot(W * 0.5f, at(0.5f), 0.016f, hex(0x5CFF7C));
    s.lightDot(-W * 0.5f, at(0.5f), 0.016f, hex(0xFF4A4A));
}

// Voziro capitals. Styles: 0 beetle, 1 segmented centipede with mandibles, 2 crescent, 3 manta carrier,
// 4 spear (beam ship).
void capitalVZ(Ship& s, const CapitalSpec& c) {
    const Palette& p = s.pal;
    const float L = c.length;
    const float W = c.width;
    const float top = -L;
    const float bot = L;
    auto at = [&](float t) { return lerpf(top, bot, t); };
    const int st = c.style;
    // Each style branch draws its appendages first and fills hull; the shared code after the
    // branches then layers hull over them.
    Mask hull(s.px_, s.px_);
    if (st == 0) {
        const float fv = at(0.5f);
        const Mask fins = s.pairShape(
            {{W * 0.3f, fv}, {W * 1.0f, fv + 0.45f * L}, {W * 0.95f, fv + 0.62f * L}, {W * 0.3f, fv + 0.4f * L}});
        s.layer(fins, p.hull2, 0.035f, 0.0f);
        s.veins(fins, p.glow, 3.0f, 0.8f);
        Path half;
        half.push_back({0.0f, at(0.1f)});
        // Fifteen width stations along the beetle body. The sine is raised to 0.6 to make it
        // fuller, and shifted so the nose is not zero: t = 0 gives sin(0.08π)^0.6 ≈ 0.43, so w ≈
        // 0.27 W. Past t = 0.86 the width is held at no less than 0.34 W so the stern stays blunt.
        for (int i = 0; i <= 14; ++i) {
            const float t = static_cast<float>(i) / 14.0f;
            float w = W * 0.62f * std::pow(std::sin(PI * std::min(1.0f, t * 1.15f + 0.08f)), 0.6f);
            w = std::max(w, t > 0.86f ? W * 0.34f : (i == 0 ? W * 0.2f : 0.0f));
            half.push_back({w, at(t)});
        }
        half.push_back({0.0f, bot});
        hull = s.halfShape(half);
    } else if (st == 1) {
        const Mask mand =
            s.pairShape({{W * 0.1f, at(0.12f)}, {W * 0.3f, top}, {W * 0.42f, at(0.1f)}, {W * 0.3f, at(0.25f)}});
        s.layer(mand, p.hull2, 0.03f);
        const Mask legs =
            s.pairShape({{W * 0.2f, at(0.35f)}, {W * 0.95f, at(0.5f)}, {W * 0.9f, at(0.56f)}, {W * 0.2f, at(0.45f)}});
        const Mask legs2 =
            s.pairShape({{W * 0.2f, at(0.6f)}, {W * 0.85f, at(0.82f)}, {W * 0.78f, at(0.86f)}, {W * 0.2f, at(0.7f)}});
        Mask lg = legs;
        lg.combineMax(legs2);
        s.layer(lg, p.hull2, 0.025f);
        s.veins(lg, p.glow, 3.0f, 0.7f);
        // Five overlapping ellipses, narrowing by 0.05 W per segment from 20 % to 84 % of the
        // length, are unioned into the body segments.
        for (int i = 0; i < 5; ++i) {
            const float t = 0.2f + 0.16f * static_cast<float>(i);
            hull.combineMax(s.ellipse(0.0f, at(t), W * (0.52f - 0.05f * static_cast<float>(i)), L * 0.12f));
        }
    } else if (st == 2) {
        Path arc;
        // The outer arc runs from angle 0.1π to 0.9π, right to left, bulging toward the stern
        // because y grows downward. The inner arc is walked back the other way to close a crescent
        // band, which is filled whole rather than mirrored.
        for (int i = 0; i <= 16; ++i) {
            const float a = PI * (0.1f + 0.8f * static_cast<float>(i) / 16.0f);
            arc.push_back({std::cos(a) * W, at(0.2f) + std::sin(a) * L * 0.85f});
        }
        for (int i = 16; i >= 0; --i) {
            const float a = PI * (0.1f + 0.8f * static_cast<float>(i) / 16.0f);
            arc.push_back({std::cos(a) * W * 0.6f, at(0.3f) + std::sin(a) * L * 0.35f});
        }
        const Mask crescent = s.shape(arc);
        s.layer(crescent, p.hull2, 0.04f);
        s.veins(crescent, p.glow, 3.0f, 0.8f);
        hull = s.halfShape({{0.0f, top}, {W * 0.22f, at(0.12f)}, {W * 0.4f, at(0.55f)}, {W * 0.3f, bot}, {0.0f, bot}});
    } else if (st == 3) {
        hull = s.halfShape({{0.0f, top},
                            {W * 0.35f, at(0.1f)},
                            {W, at(0.55f)},
                            {W * 0.85f, at(0.75f)},
                            {W * 0.4f, at(0.7f)},
                            {W * 0.35f, bot},
                            {0.0f, bot}});
    } else {
        // The ring is the even-odd fill of two concentric ellipses, so the area inside the inner
        // one stays empty.
        const Mask ring = [&] {
            Mask m(s.px_, s.px_);
            fillPaths(m,
                      {ellipsePath(s.P(0.0f, at(0.3f)), s.S(W * 0.9f), s.S(L * 0.22f)),
                       ellipsePath(s.P(0.0f, at(0.3f)), s.S(W * 0.6f), s.S(L * 0.13f))},
                      FillRule::EvenOdd);
            return m;
        }();
        s.layer(ring, p.hull2, 0.03f);
        s.veins(ring, p.glow2, 3.0f, 0.9f);
        hull = s.halfShape({{0.0f, top},
                            {W * 0.12f, at(0.1f)},
                            {W * 0.3f, at(0.6f)},
                            {W * 0.42f, at(0.85f)},
                            {W * 0.3f, bot},
                            {0.0f, bot}});
    }
    s.layer(hull, p.hull, 0.045f, 0.0f);
    s.veins(hull, p.glow, 2.5f, 0.75f);
    // Bronze armour ribs across the hull.
    for (int i = 0; i < 5; ++i) {
        const float v = at(0.25f + 0.12f * static_cast<float>(i));
        Mask rib = s.halfShape({{0.0f, v}, {W * 0.9f, v + 0.06f * L}, {W * 0.9f, v + 0.1f * L}, {0.0f, v + 0.05f * L}});
        rib.combineMul(hull);
        s.layer(rib, p.hull2, 0.02f);
    }
    s.decal(s.rectC(W * 0.05f, at(0.18f), at(0.86f)), hull, p.glow, 0.9f);
    const float heart = st == 3 ? 0.6f : 0.55f;
    // The constant terms keep the glowing heart visible on short hulls: at L = 0.7 the outer
    // radius is 0.056 + 0.03 = 0.086.
    s.decal(s.ellipse(0.0f, at(heart), W * 0.2f, 0.08f * L + 0.03f), hull, p.glow2);
    s.decal(s.ellipse(0.0f, at(heart), W * 0.08f, 0.04f * L + 0.015f), hull, rgb(1.0f, 0.9f, 1.0f));
    if (c.carrier) {
        // The bay is a dark recess from 20 % to 42 % of the length with 15 % seams, edged by four
        // pairs of lights.
        const Mask bay = s.rectC(W * 0.22f, at(0.2f), at(0.42f));
        s.layer(bay, scaled(p.dark, 1.3f), 0.02f, 0.1f, 0.15f);
        for (int i = 0; i < 4; ++i) {
            s.lightDot(W * 0.2f, at(0.23f + 0.06f * static_cast<float>(i)), 0.012f, p.glow);
            s.lightDot(-W * 0.2f, at(0.23f + 0.06f * static_cast<float>(i)), 0.012f, p.glow);
        }
    }
    if (c.beamNose) {
        s.decal(s.ellipse(0.0f, at(0.1f), W * 0.14f, 0.05f * L), hull, p.glow2);
        s.lightDot(0.0f, at(0.1f), W * 0.06f, rgb(1.0f, 0.85f, 1.0f));
    }
    // Engine vents: glowing slits at the stern, kept on the hull.
    for (int i = 0; i < c.engines; ++i) {
        // Vents sit 0.1 W apart starting at 0.05 W from the centre, each mirrored; a single engine
        // is centred. Each vent is a glow ellipse with a smaller warm-white core, clipped to the
        // hull.
        const float u = c.engines == 1 ? 0.0f : W * (0.05f + 0.1f * static_cast<float>(i));
        Mask vent = s.ellipsePair(u, bot - 0.05f * L, 0.02f + 0.01f * L, 0.04f * L);
        s.decal(vent, hull, p.glow);
        s.decal(s.ellipsePair(u, bot - 0.05f * L, 0.008f + 0.004f * L, 0.02f * L), hull, rgb(1.0f, 0.9f, 0.7f));
    }
    for (const Vec2& h : c.hardpoints) {
        s.hardpoint(h.x, h.y, 0.035f + 0.02f * W);
    }
}

void transportUF(Ship& s) {
    const Palette& p = s.pal;
    const Mask spine = s.rectC(0.08f, -0.8f, 0.85f);
    s.layer(spine, p.hull2, 0.03f, 0.12f);
    // Cargo containers in two columns, in varied colours.
    const Color boxes[4] = {hex(0xB0B8C4), hex(0x6C8CB8), hex(0xC8A050), hex(0x8AA0B0)};
    for (int i = 0; i < 5; ++i) {
        const float v = -0.45f + 0.24f * static_cast<float>(i);
        const Mask box = s.rectPair(0.1f, v, 0.48f, v + 0.2f);
        s.layer(box, boxes[(i * 3 + 1) % 4], 0.03f, 0.1f, 0.15f);
    }
    const Mask cab = s.halfShape({{0.0f, -0.95f}, {0.22f, -0.85f}, {0.3f, -0.55f}, {0.0f, -0.5f}});
    s.layer(cab, p.hull, 0.06f);
    s.glass(0.0f, -0.78f, 0.12f, 0.06f);
    const Mask eng = s.rectC(0.3f, 0.72f, 0.9f);
    s.layer(eng, p.dark, 0.03f);
    s.nozzle(0.18f, 0.9f, 0.08f);
    s.decal(s.rectPair(0.44f, -0.45f, 0.48f, 0.75f), s.rectPair(0.1f, -0.45f, 0.48f, 0.75f), p.trim);
}

void transportVZ(Ship& s) {
    const Palette& p = s.pal;
    const Mask sacs = s.ellipsePair(0.32f, 0.1f, 0.26f, 0.5f);
    s.layer(sacs, p.hull2, 0.08f);
    s.veins(sacs, p.glow, 3.0f, 0.6f);
    const Mask body = s.halfShape({{0.0f, -0.95f}, {0.15f, -0.7f}, {0.2f, 0.0f}, {0.16f, 0.85f}, {0.0f, 0.85f}});
    s.layer(body, p.hull, 0.06f);
    s.decal(s.ellipsePair(0.32f, 0.1f, 0.1f, 0.2f), sacs, p.glow2, 0.9f);
    s.glass(0.0f, -0.6f, 0.08f, 0.12f);
    s.nozzle(0.0f, 0.85f, 0.1f, false);
}

void stationUF(Ship& s, const std::vector<Vec2>& pods) {
    const Palette& p = s.pal;
    Mask arms(s.px_, s.px_);
    for (const Vec2& q : pods) {
        strokeSegment(arms, s.P(0, 0), s.P(q.x, q.y), s.S(0.08f));
    }
    s.layer(arms, p.hull2, 0.02f, 0.08f);
    Mask ring(s.px_, s.px_);
    fillRing(ring, s.P(0, 0), s.S(0.62f), s.S(0.48f));
    s.layer(ring, p.hull, 0.03f, 0.1f);
    for (int i = 0; i < 24; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 24.0f;
        s.lightDot(0.55f * std::cos(a), 0.55f * std::sin(a), 0.012f, i % 2 ? p.glow : hex(0xFFE07A));
    }
    const Mask hub = s.ellipse(0.0f, 0.0f, 0.28f, 0.28f);
    s.layer(hub, p.hull, 0.06f, 0.08f);
    s.decal(s.ellipse(0.0f, 0.0f, 0.14f, 0.14f), hub, p.trim);
    s.decal(s.ellipse(0.0f, 0.0f, 0.06f, 0.06f), hub, p.glow);
    for (const Vec2& q : pods) {
        const Mask pod = s.ellipse(q.x, q.y, 0.12f, 0.12f);
        s.layer(pod, p.hull2, 0.04f);
        s.hardpoint(q.x, q.y, 0.06f);
    }
    // Solar panels between the arms.
    for (int i = 0; i < 4; ++i) {
        const float a = PI * 0.5f * static_cast<float>(i);
        Mask panel(s.px_, s.px_);
        const Vec2 c0 = s.P(0.78f * std::cos(a), 0.78f * std::sin(a));
        fillPath(panel,
                 rotated(rectPath(c0.x - s.S(0.07f), c0.y - s.S(0.2f), c0.x + s.S(0.07f), c0.y + s.S(0.2f)), c0, a));
        s.layer(panel, hex(0x2A4C8C), 0.01f, 0.05f, 0.35f);
    }
}

void stationVZ(Ship& s) {
    const Palette& p = s.pal;
    Mask thorns(s.px_, s.px_);
    fillPath(thorns, starPath(s.P(0, 0), s.S(0.97f), s.S(0.55f), 6, PI / 6.0f));
    s.layer(thorns, p.hull2, 0.03f);
    s.veins(thorns, p.glow, 3.0f, 0.7f);
    Mask ring(s.px_, s.px_);
    fillRing(ring, s.P(0, 0), s.S(0.66f), s.S(0.4f));
    s.layer(ring, p.hull, 0.05f);
    s.veins(ring, p.glow, 4.0f, 0.9f);
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 6.0f;
        s.layer(s.ellipse(0.53f * std::cos(a), 0.53f * std::sin(a), 0.1f, 0.1f), p.dark, 0.03f);
        s.lightDot(0.53f * std::cos(a), 0.53f * std::sin(a), 0.04f, p.glow2);
    }
    const Mask hub = s.ellipse(0.0f, 0.0f, 0.3f, 0.3f);
    s.layer(hub, p.hull, 0.08f);
    s.decal(s.ellipse(0.0f, 0.0f, 0.17f, 0.17f), hub, p.glow2);
    s.decal(s.ellipse(0.0f, 0.0f, 0.07f, 0.07f), hub, rgb(1.0f, 0.9f, 1.0f));
}

// [SECTION] The unit table

// Normalised turret mount from a world offset (x right, y forward) on a sprite of the given world size.
Vec2 mount(float x, float y, float spriteSize) { return {x / (spriteSize * 0.5f), -y / (spriteSize * 0.5f)}; }

// Footprint-derived capital proportions: hull length and width as normalised half extents.
CapitalSpec cap(int style, float footW, float footH, float sprite, int engines, bool carrier = false, bool beam = false,
                std::vector<Vec2> hp = {}) {
    CapitalSpec c;
    // Footprint over sprite size, padded by 8 % in length and 10 % in width, then capped below the
    // picture edge. UFCorvette: 50/100 × 1.08 = 0.54 and 60/100 × 1.1 = 0.66.
    c.length = std::min(0.96f, footH / sprite * 1.08f);
    c.width = std::min(0.95f, footW / sprite * 1.1f);
    c.engines = engines;
    c.carrier = carrier;
    c.beamNose = beam;
    c.hardpoints = std::move(hp);
    c.style = style;
    return c;
}

// Draws the unit; the picture stays square, "squash" compresses it vertically for the 120×150 sprites.
bool drawNamed(const std::string& name, int px, Image& out) {
    // Faction is chosen by the name prefix: rfind at position 0 checks whether the name starts
    // with "Voziro". Everything else uses the United Fleet palette.
    const bool vz = name.rfind("Voziro", 0) == 0;
    // The seed comes from the unit name with salt 12, so each unit's plating and vein pattern is
    // the same on every run.
    Ship s(px, vz ? VZ : UF, seedOf(name.c_str(), 12));
    if (name == "player") {
        fighterUF(s, 0.9f, 0.05f, 1, hex(0x39E6FF));
    } else if (name == "UFFighter") {
        fighterUF(s, 0.8f, 0.12f, 0, UF.trim);
    } else if (name == "UFAdvancedFighter") {
        twinBoomUF(s);
    } else if (name == "UFBomber") {
        bomberUF(s, false);
    } else if (name == "UFHeavyBomber") {
        bomberUF(s, true);
    } else if (name == "UFShuttle") {
        shuttleUF(s);
    } else if (name == "UFRepairShip") {
        repairUF(s);
    } else if (name == "UF_Transporter") {
        transportUF(s);
    } else if (name == "VoziroTransporter") {
        transportVZ(s);
    } else if (name == "VoziroFighter") {
        fighterVZ(s, 0);
    } else if (name == "VoziroAdvancedFighter") {
        fighterVZ(s, 1);
    } else if (name == "VoziroVengeance") {
        fighterVZ(s, 2);
    } else if (name == "VoziroBomber") {
        bomberVZ(s, false);
    } else if (name == "VoziroHeavyBomber") {
        bomberVZ(s, true);
    } else if (name == "VoziroSuicideBomber") {
        droneVZ(s);
    } else if (name == "VoziroMine") {
        mineVZ(s);
    } else if (name == "UFSpaceStation") {
        // Pods at the four turret mounts, pulled in slightly so they stay inside the picture.
        stationUF(s, {mount(96, 96, 240), mount(-96, 96, 240), mount(96, -96, 240), mount(-96, -96, 240)});
    } else if (name == "VoziroSpaceStation") {
        stationVZ(s);
    } else if (name == "Earth") {
        drawPlanetDisc(s.img, {px * 0.5f, px * 0.5f}, px * 0.38f, PlanetKind::Earth, seedOf("Earth"), true);
    } else {
        // Built once on the first call that gets this far; the keys must match the names spelled
        // exactly as in UNIT_NAMES.
        static const std::map<std::string, CapitalSpec> capitals = {
            {"UFCorvette", cap(0, 60, 50, 100, 2, false, true, {mount(-18, 5, 100), mount(18, 5, 100)})},
            {"UFDestroyer", cap(2, 70, 60, 120, 2, false, true, {mount(-20, -5, 120), mount(20, -5, 120)})},
            {"UFCrusier",
             cap(1, 65, 160, 190, 3, false, false, {mount(0, 50, 190), mount(-16, 10, 190), mount(16, 10, 190)})},
            {"UFFrigate", cap(5, 80, 80, 120, 2, false, false, {mount(-22, 10, 120), mount(22, 10, 120)})},
            {"UFBattleCrusier",
             cap(1, 80, 160, 220, 3, false, true, {mount(-22, 30, 220), mount(22, 30, 220), mount(0, -20, 220)})},
            {"UFDreadnaught",
             cap(2, 100, 190, 240, 4, false, true,
                 {mount(-28, 50, 240), mount(28, 50, 240), mount(-30, -10, 240), mount(30, -10, 240)})},
            {"UFFlagShip",
             cap(3, 100, 190, 240, 4, false, true, {mount(-30, 40, 240), mount(30, 40, 240), mount(0, 0, 240)})},
            {"UFCarrier", cap(4, 140, 190, 240, 3, true, false)},
            {"UFMissileBoat", cap(6, 70, 70, 100, 2, false, false,
                                  {mount(0, 0, 100), mount(35, 35, 100), mount(-35, 35, 100), mount(35, -35, 100),
                                   mount(-35, -35, 100)})},
            {"VoziroCorvette", cap(0, 60, 50, 100, 2, false, true)},
            {"VoziroCruiser", cap(1, 65, 130, 190, 2, false, false, {mount(-15, 20, 190), mount(15, 20, 190)})},
            {"VoziroDestroyer", cap(1, 70, 60, 120, 2, false, true)},
            {"VoziroMiniCarrier", cap(3, 70, 70, 100, 2, true, false)},
            {"VoziroFrigate", cap(2, 80, 80, 120, 2, false, false)},
            {"VoziroBattleCrusier", cap(0, 120, 120, 220, 3, false, true)},
            {"VoziroBattleship", cap(1, 100, 190, 240, 3, false, true, {mount(-25, 30, 240), mount(25, 30, 240)})},
            {"VoziroCarrier", cap(3, 110, 150, 240, 3, true, false)},
            {"VoziroBeamShip", cap(4, 60, 50, 100, 1, false, true)},
            {"VoziroFlagship",
             cap(2, 100, 190, 240, 4, false, true, {mount(-28, 40, 240), mount(28, 40, 240), mount(0, -30, 240)})},
        };
        const auto it = capitals.find(name);
        if (it == capitals.end()) {
            // For an unknown name the function returns false before anything is moved into out, so
            // out is left as the caller passed it.
            return false;
        }
        // The table entry is copied, so the minimum sizes below do not change the shared map.
        // UFCorvette's 0.54 × 0.66 becomes length 0.7 and width 0.66.
        CapitalSpec shape = it->second;
        // Small capitals show more of their outline than their collision box.
        shape.width = std::max(shape.width, 0.55f);
        shape.length = std::max(shape.length, 0.7f);
        if (vz) {
            capitalVZ(s, shape);
        } else {
            capitalUF(s, shape);
        }
    }
    // Moving the canvas hands over the finished picture; s is not used afterwards.
    out = std::move(s.img);
    return true;
}

// Picture sizes per unit (power of two by sprite size) and the 120×150 sprites drawn compressed in height.
int unitPixels(const std::string& name) {
    // Listed units get 128 or 256 pixels; any name not listed, including every small craft,
    // defaults to 64.
    static const std::map<std::string, int> big = {
        {"UFCorvette", 128},        {"UFDestroyer", 128},     {"UFCrusier", 256},           {"VoziroCorvette", 128},
        {"VoziroTransporter", 128}, {"UF_Transporter", 128},  {"VoziroCruiser", 256},       {"VoziroDestroyer", 128},
        {"UFFrigate", 128},         {"UFBattleCrusier", 256}, {"UFDreadnaught", 256},       {"UFFlagShip", 256},
        {"UFCarrier", 256},         {"UFMissileBoat", 128},   {"UFSpaceStation", 256},      {"VoziroSpaceStation", 256},
        {"VoziroMiniCarrier", 128}, {"VoziroFrigate", 128},   {"VoziroBattleCrusier", 256}, {"VoziroBattleship", 256},
        {"VoziroCarrier", 256},     {"VoziroBeamShip", 128},  {"VoziroFlagship", 256},      {"Earth", 256}};
    const auto it = big.find(name);
    return it == big.end() ? 64 : it->second;
}

// The jobs are queued in this order by addShipJobs, one output file per name.
const char* const UNIT_NAMES[] = {"player",
                                  "VoziroFighter",
                                  "UFFighter",
                                  "UFCorvette",
                                  "UFDestroyer",
                                  "VoziroMine",
                                  "Earth",
                                  "VoziroBomber",
                                  "UFCrusier",
                                  "VoziroCorvette",
                                  "UFBomber",
                                  "VoziroTransporter",
                                  "UFRepairShip",
                                  "UF_Transporter",
                                  "VoziroCruiser",
                                  "UFShuttle",
                                  "VoziroAdvancedFighter",
                                  "VoziroSuicideBomber",
                                  "VoziroDestroyer",
                                  "UFFrigate",
                                  "UFBattleCrusier",
                                  "UFDreadnaught",
                                  "UFFlagShip",
                                  "UFHeavyBomber",
                                  "UFCarrier",
                                  "UFAdvancedFighter",
                                  "UFMissileBoat",
                                  "UFSpaceStation",
                                  "VoziroSpaceStation",
                                  "VoziroMiniCarrier",
                                  "VoziroFrigate",
                                  "VoziroHeavyBomber",
                                  "VoziroBattleCrusier",
                                  "VoziroBattleship",
                                  "VoziroCarrier",
                                  "VoziroBeamShip",
                                  "VoziroVengeance",
                                  "VoziroFlagship"};

// Unit pictures are drawn at twice their size and reduced, which keeps small details clean.
void writeUnit(const std::string& root, const std::string& name) {
    const int px = unitPixels(name);
    Image big;
    // Drawn at double resolution, then reduced with the area-average resize, so thin seams and
    // lights are smoothed by averaging.
    drawUnit(name, px * 2, big);
    Image pic = resized(big, px, px);
    if (name == "UFFrigate" || name == "VoziroFrigate") {
        // Stretched to 120×150 in play: compress to 80 % height so it shows in proportion.
        const Image squashed = resized(pic, px, static_cast<int>(std::lround(px * 0.8f)));
        pic = Image(px, px);
        drawImage(pic, squashed, 0.0f, std::round(px * 0.1f));
    }
    savePicture(root, "gfx/ships/" + name + ".bmp", pic, PicKind::Masked);
}

// [SECTION] Turrets and the carrier hatch

void writeTurret(const std::string& root, const std::string& name, bool vz, bool beam) {
    // Turrets are drawn on a 128-pixel canvas and reduced to 32 × 32 when saved.
    Ship s(128, vz ? VZ : UF, seedOf(name.c_str()));
    const Palette& p = s.pal;
    // Barrels first (pointing up), then the rotating base.
    if (beam) {
        const Mask barrel = s.rectC(0.16f, -0.95f, 0.0f);
        s.layer(barrel, p.hull2, 0.06f);
        s.decal(s.rectC(0.06f, -0.95f, -0.2f), barrel, p.glow);
        s.lightDot(0.0f, -0.86f, 0.1f, vz ? p.glow2 : p.glow);
    } else {
        const Mask barrels = s.rectPair(0.12f, -0.95f, 0.24f, 0.0f);
        s.layer(barrels, p.hull2, 0.05f);
        s.decal(s.rectPair(0.12f, -0.95f, 0.24f, -0.85f), barrels, p.dark);
    }
    // Voziro bases are six-pointed stars; United Fleet bases are discs. Both are centred 0.12
    // below the middle, so the barrels reach further forward.
    const Mask base = vz ? [&] {
        Mask m(128, 128);
        fillPath(m, starPath(s.P(0, 0.12f), s.S(0.72f), s.S(0.55f), 6, PI / 6.0f));
        return m;
    }()
                         : s.ellipse(0.0f, 0.12f, 0.62f, 0.62f);
    s.layer(base, p.hull, 0.12f);
    const Mask dome = s.ellipse(0.0f, 0.12f, 0.34f, 0.34f);
    s.layer(dome, beam ? p.hull2 : scaled(p.hull, 0.9f), 0.1f);
    s.decal(s.ellipse(0.0f, 0.12f, 0.12f, 0.12f), dome, vz ? p.glow : p.trim);
    savePicture(root, "gfx/ships/" + name + ".bmp", resized(s.img, 32, 32), PicKind::Masked);
}

// Launch-bay doors over a carrier: frame 0 closed, frame 3 fully open (a glowing bay between two doors).
void writeHatch(const std::string& root) {
    // Four 64 × 64 frames placed side by side, left to right from closed to open.
    Image strip(256, 64);
    for (int f = 0; f < 4; ++f) {
        // Each frame gets a fresh Ship with the same seed, so the rng salts, and with them the
        // plating tints, are the same in all frames; only the opening amount changes.
        Ship s(128, UF, seedOf("hatch"));
        const float open = static_cast<float>(f) / 3.0f;
        const Mask frame = s.shape(roundRectPath(-0.88f, -0.88f, 0.88f, 0.88f, 0.1f));
        s.layer(frame, UF.hull2, 0.08f, 0.0f);
        // The bay inside glows more as the doors part.
        const Mask bay = s.shape(rectPath(-0.66f, -0.66f, 0.66f, 0.66f));
        paintFn(s.img, bay, [&](int x, int y) {
            // Distances are measured from pixel 64, the centre of the 128 canvas. g is 1 at the
            // centre and falls to 0 at the top and bottom edges and to 0.4 at the sides; the open
            // factor scales it from 25 % when closed to 100 % at frame 3.
            const float dy = std::fabs(static_cast<float>(y) - 64.0f) / 64.0f;
            const float dx = std::fabs(static_cast<float>(x) - 64.0f) / 64.0f;
            const float g = (1.0f - dy) * (1.0f - dx * 0.6f);
            return mix(scaled(UF.dark, 0.7f), UF.glow, clamp01(g * (0.25f + 0.75f * open)));
        });
        // The door gap grows from 0 to 0.66 across the frames, where 0.66 is the bay's half width.
        // At frame 3 the gap reaches 0.66, the 0.655 test fails, and the doors are not drawn at
        // all.
        const float gap = 0.66f * open;
        const Mask doors = s.pairShape({{gap, -0.66f}, {0.66f, -0.66f}, {0.66f, 0.66f}, {gap, 0.66f}});
        if (gap < 0.655f) {
            s.layer(doors, UF.hull, 0.04f, 0.22f);
            s.decal(s.pairShape({{gap, -0.66f}, {gap + 0.08f, -0.66f}, {gap + 0.08f, 0.66f}, {gap, 0.66f}}), doors,
                    hex(0xE8C64A));
        }
        for (int i = 0; i < 4; ++i) {
            const float v = -0.5f + 0.33f * static_cast<float>(i);
            // Edge lights are amber while the doors are moving and green only in the fully open
            // last frame.
            s.lightDot(0.78f, v, 0.05f, f == 3 ? hex(0x5CFF7C) : hex(0xFFB347));
            s.lightDot(-0.78f, v, 0.05f, f == 3 ? hex(0x5CFF7C) : hex(0xFFB347));
        }
        const Image cell = resized(s.img, 64, 64);
        drawImage(strip, cell, static_cast<float>(f * 64), 0.0f);
    }
    savePicture(root, "gfx/ships/UFCarrierHatch.bmp", strip, PicKind::Masked);
}

}  // namespace

// Public entry point; writeUnit reaches drawNamed through this.
bool drawUnit(const std::string& name, int px, Image& out) { return drawNamed(name, px, out); }

void addShipJobs(std::vector<Job>& jobs) {
    for (const char* name : UNIT_NAMES) {
        const std::string n = name;
        // The lambda captures the name by value, so each job keeps its own string after the loop
        // variable is gone.
        jobs.push_back({"gfx/ships/" + n + ".bmp", [n](const std::string& root) { writeUnit(root, n); }});
    }
    // One job, filed under the UF turret path, writes all four turret pictures and the hatch
    // strip.
    jobs.push_back({"gfx/ships/UFTurret.bmp", [](const std::string& root) {
                        writeTurret(root, "UFTurret", false, false);
                        writeTurret(root, "VoziroTurret", true, false);
                        writeTurret(root, "UFBeamTurret", false, true);
                        writeTurret(root, "VoziroBeamTurret", true, true);
                        writeHatch(root);
                    }});
}

}  // namespace ag

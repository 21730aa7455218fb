// Interface: the menu panel texture, frame edge/corner/ornament, buttons, tick boxes, map markers and
// pointer, the title wordmark, the mouse pointer, HUD frames, radar scope and blips, bars, bonus icons and
// the radio message box. One look throughout: dark translucent glass, cyan metal edges, warm highlights.
#include <algorithm>

#include "pack.h"

namespace ag {

namespace {

float sq(float x) { return x * x; }

const Color CYAN = hex(0x39C8FF);
const Color CYAN_LIGHT = hex(0xA8ECFF);
const Color PANEL = hex(0x0C1626);

// Picture of size n whose pixels are given by fn(u, v) with u, v ∈ 0…1 (straight alpha).
Image shadeImage(int w, int h, const std::function<Color(float, float)>& fn) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.at(x, y) = fn((x + 0.5f) / w, (y + 0.5f) / h);
        }
    }
    return img;
}

// [SECTION] Menu panel and frame

void writeMenuTexture(const std::string& root) {
    // Seamless dark brushed metal with a faint hex-grid: periodic noise only.
    const Image img = shadeImage(64, 64, [](float u, float v) {
        const float brushed =
            fbm(u * 2.0f, v * 16.0f, 3, 2, 3101u) * 0.5f + fbm(u * 8.0f, v * 8.0f, 2, 8, 3103u) * 0.3f;
        const float line = std::fabs(std::fmod(v * 4.0f, 1.0f) - 0.5f) < 0.02f ? 0.6f : 0.0f;  // off the tile edge
        Color c = mix(hex(0x0E1828), hex(0x1C2C44), 0.5f + brushed);
        c = mix(c, hex(0x24405E), line * 0.5f);
        return c;
    });
    savePicture(root, "gfx/menu/menutex.bmp", img, PicKind::OnBlack);
}

// Cross-section of the frame: a = 0 at the inner edge (next to the panel), 1 at the outer edge. The
// menus centre the frame on the panel's edge, so the inner half lies over the panel, where texts sit
// close to the edge (the shop's cash line, the map's buttons, pop-up texts): the innermost 18 % stays
// clear and the glow line runs about a quarter of the way in, so that it never crosses such a text.
// Titles sit just above the panel, so the frame ends about a quarter of its width outside the edge
// (the outer quarter is clear) and never runs under their letters.
constexpr float frameOuterEnd = 0.76f;

Color borderProfile(float a) {
    if (a < 0.18f) {
        return withAlpha(PANEL, 0.0f);
    }
    if (a < 0.27f) {  // inner glow line
        const float g = std::exp(-sq((a - 0.225f) / 0.03f));
        return withAlpha(mix(CYAN, CYAN_LIGHT, g), 0.35f + 0.65f * g);
    }
    if (a < 0.31f) {
        return withAlpha(hex(0x0A1220), 0.9f);
    }
    if (a < 0.64f) {  // bevelled metal band, lit from the top left
        const float t = (a - 0.31f) / 0.33f;
        const Color metal =
            ramp({{0.0f, hex(0x5A6A80)}, {0.35f, hex(0x2A3648)}, {0.85f, hex(0x1A2230)}, {1.0f, hex(0x3A4A60)}}, t);
        return withAlpha(metal, 0.97f);
    }
    if (a < 0.70f) {  // outer accent
        return withAlpha(CYAN, 0.9f);
    }
    if (a < frameOuterEnd) {
        return withAlpha(hex(0x0A1220), clamp01((frameOuterEnd - a) / 0.06f) * 0.8f);
    }
    return withAlpha(PANEL, 0.0f);
}

void writeFrame(const std::string& root) {
    const int N = 32;
    // Edge strip for the right edge: left = inner, right = outer; uniform along y so it tiles.
    Image edge = shadeImage(N, N, [](float u, float v) {
        Color c = borderProfile(u);
        // A small rivet each tile.
        if (sq((u - 0.5f) * 32.0f) + sq((v - 0.5f) * 32.0f) < 4.0f) {
            c = withAlpha(hex(0x8AA0B8), 1.0f);
        }
        return c;
    });
    savePicture(root, "gfx/menu/menuborder.png", edge, PicKind::Alpha);
    // Corner at the top right: the profile continues around (across = max(u, 1 − v)).
    Image corner = shadeImage(N, N, [](float u, float v) {
        const float a = std::max(u, 1.0f - v);
        Color c = borderProfile(a);
        // Cut the outermost corner diagonally for a machined look.
        if (u + (1.0f - v) > 1.36f) {
            c.a = 0.0f;
        } else if (u + (1.0f - v) > 1.3f && a < frameOuterEnd) {
            c = withAlpha(CYAN, 0.9f);
        }
        return c;
    });
    savePicture(root, "gfx/menu/menucorner.png", corner, PicKind::Alpha);
    // Ornament in the middle of each edge: a glowing chevron on the metal band. The menus place it a
    // sixth of its width further out than the strip, so its profile is shifted back by as much to line
    // up with the strip, and the chevron stays on the band, inside the frame's outer end.
    // Its inner part, up to the glow line, is left clear: the strip under it shows its own glow there,
    // and the texture wraps, so anything in its first column would bleed onto its outer edge.
    Image orn = shadeImage(N, N, [](float u, float v) {
        const float a = u + 1.0f / 6.0f;
        Color c = a < 0.27f ? withAlpha(PANEL, 0.0f) : borderProfile(a);
        const float dv = std::fabs(v - 0.5f);
        const float chevron = std::fabs((a - 0.36f) - dv * 0.55f);
        if (a > 0.31f && a < 0.64f && dv < 0.42f && chevron < 0.045f) {
            c = withAlpha(mix(CYAN_LIGHT, rgb(1, 1, 1), 0.3f), 1.0f);
        } else if (a > 0.31f && a < 0.66f && dv < 0.46f && chevron < 0.08f) {
            c = withAlpha(CYAN, 0.95f);
        }
        return c;
    });
    savePicture(root, "gfx/menu/menuborderspecial.png", orn, PicKind::Alpha);
}

void writeMousePointer(const std::string& root) {
    // Arrow with its tip at the exact centre, body in the lower right quadrant.
    const int N = 256;
    Image img(N, N);
    const Path arrow = {{128, 128}, {128, 230}, {152, 206}, {172, 248}, {192, 238}, {172, 198}, {206, 198}};
    Mask m(N, N);
    fillPath(m, arrow);
    Mask halo = m;
    blur(halo, 10.0f);
    paint(img, halo, withAlpha(CYAN, 0.6f));
    Mask outline = m;
    blur(outline, 3.0f);
    for (auto& v : outline.v) {
        v = clamp01(v * 3.0f);
    }
    paint(img, outline, hex(0x06101C));
    paintFn(img, m, [](int x, int y) { return mix(rgb(1, 1, 1), CYAN_LIGHT, clamp01((x + y - 256) / 180.0f)); });
    savePicture(root, "gfx/menu/mouse.png", resized(img, 64, 64), PicKind::Alpha);
}

// [SECTION] Buttons, boxes and map markers

void writeBoxes(const std::string& root) {
    for (int checked = 0; checked < 2; ++checked) {
        const int N = 256;
        Image img(N, N);
        Mask outer(N, N);
        fillPath(outer, roundRectPath(24, 24, 232, 232, 36));
        Mask inner(N, N);
        fillPath(inner, roundRectPath(48, 48, 208, 208, 22));
        Mask rim = outer;
        rim.subtract(inner);
        paintFn(img, rim, [](int, int y) { return mix(CYAN_LIGHT, hex(0x1A5A9A), clamp01((y - 24) / 208.0f)); });
        paint(img, inner, withAlpha(PANEL, 0.8f));
        if (checked) {
            Mask tick(N, N);
            strokeSegment(tick, {78, 132}, {114, 172}, 30.0f);
            strokeSegment(tick, {114, 172}, {186, 80}, 30.0f);
            Mask glow = tick;
            blur(glow, 12.0f);
            paint(img, glow, withAlpha(hex(0x3AFF6A), 0.7f));
            paintFn(img, tick,
                    [](int, int y) { return mix(hex(0xC8FFD0), hex(0x2AD84A), clamp01((y - 80) / 100.0f)); });
        }
        savePicture(root, checked ? "gfx/boxchecked.png" : "gfx/box.png", resized(img, 64, 64), PicKind::Alpha);
    }
}

Color greyed(Color c) {
    const float l = (c.r * 0.3f + c.g * 0.59f + c.b * 0.11f) * 0.45f;
    return {l, l, l * 1.05f, c.a};
}

void writeMapMarkers(const std::string& root) {
    const int N = 256;
    const Vec2 c = {128, 128};
    for (int grey = 0; grey < 2; ++grey) {
        // Cut-scene marker: a film reel with a star in the hub.
        Image reel(N, N);
        Mask halo(N, N);
        fillCircle(halo, c, 100);
        blur(halo, 16.0f);
        paint(reel, halo, withAlpha(hex(0xFFB83A), 0.55f));
        Mask disc(N, N);
        fillCircle(disc, c, 96);
        Mask holes(N, N);
        for (int k = 0; k < 5; ++k) {
            const float a = 2.0f * PI * k / 5.0f - PI * 0.5f;
            fillCircle(holes, {c.x + std::cos(a) * 56, c.y + std::sin(a) * 56}, 20);
        }
        disc.subtract(holes);
        paintFn(reel, disc, [&](int, int y) { return mix(hex(0xFFE8A0), hex(0xE07A1A), clamp01((y - 32) / 192.0f)); });
        Mask star(N, N);
        fillPath(star, starPath(c, 30, 13, 5));
        paint(reel, star, rgb(1, 1, 1));
        if (grey) {
            for (auto& p : reel.px) {
                p = greyed(p);
            }
        }
        savePicture(root, grey ? "gfx/mapbuttongrey.png" : "gfx/mapbutton.png", resized(reel, 64, 64), PicKind::Alpha);
        // Mission marker: a round beacon with a bright core and ring.
        Image beacon(N, N);
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                const float d = std::sqrt(sq(x + 0.5f - c.x) + sq(y + 0.5f - c.y)) / 128.0f;
                const float ring = std::exp(-sq((d - 0.72f) / 0.06f));
                const float core = std::exp(-sq(d / 0.3f) * 2.0f);
                const float glow = std::exp(-sq(d / 0.75f) * 2.0f) * 0.5f;
                const float a = clamp01(ring + core * 1.2f + glow) * smoothstep(1.0f, 0.9f, d);
                Color col = mix(hex(0x2AA8FF), rgb(1, 1, 1), clamp01(core * 1.1f));
                col = mix(col, CYAN_LIGHT, ring * 0.6f);
                beacon.at(x, y) = withAlpha(col, a);
            }
        }
        if (grey) {
            for (auto& p : beacon.px) {
                p = greyed(p);
            }
        }
        savePicture(root, grey ? "gfx/mapbutton2grey.png" : "gfx/mapbutton2.png", resized(beacon, 64, 64),
                    PicKind::Alpha);
    }
    // "You are here" arrow, tip in the bottom-left corner pointing down-left.
    Image ptr(N, N);
    Path arrow = {{6, 250}, {20, 150}, {52, 182}, {190, 44}, {212, 66}, {74, 204}, {106, 236}};
    Mask m(N, N);
    fillPath(m, arrow);
    Mask halo(N, N);
    halo = m;
    blur(halo, 10.0f);
    paint(ptr, halo, withAlpha(hex(0xFFD040), 0.6f));
    paintFn(ptr, m, [](int x, int) { return mix(hex(0xFFF4C0), hex(0xFF9A1A), clamp01(x / 200.0f)); });
    savePicture(root, "gfx/mappointer.png", resized(ptr, 64, 64), PicKind::Alpha);
}

// Title wordmark for the main menu: rows 37 %–65 % carry the text, everything else transparent.
void writeWordmark(const std::string& root) {
    const int N = 512;
    Image img(N, N);
    Mask text(N, N);
    const FontId font = FontId::CondensedBold;
    const float w = textWidth(font, 100.0f, "VANTORRA", 0.05f);
    const float cap = std::min(100.0f, 100.0f * 390.0f / w);
    const float baseline = N * 0.56f;
    const float textW = textWidth(font, cap, "VANTORRA", 0.05f);
    const float left = (N - textW - cap * 0.9f) * 0.5f;
    drawText(text, font, cap, "VANTORRA", left, baseline, Align::Left, 0.05f);
    Mask three(N, N);
    drawText(three, font, cap * 1.3f, "3", left + textW + cap * 0.12f, baseline + cap * 0.1f, Align::Left);
    Mask all = text;
    all.combineMax(three);
    Mask halo = all;
    blur(halo, 9.0f);
    paint(img, halo, withAlpha(hex(0x1E7AFF), 0.75f));
    const float top = baseline - cap;
    paintFn(img, text, [&](int, int y) {
        return ramp({{0.0f, hex(0xFFFFFF)}, {0.45f, hex(0xB8D8F4)}, {0.52f, hex(0x56789A)}, {1.0f, hex(0xD8ECFF)}},
                    clamp01((y - top) / cap));
    });
    paintFn(img, three,
            [&](int, int y) { return mix(hex(0xFFF0B0), hex(0xFF8A1A), clamp01((y - top) / (cap * 1.3f))); });
    // Underline swoosh.
    Mask line(N, N);
    fillPath(line, {{40, N * 0.605f}, {N - 40.0f, N * 0.595f}, {N - 60.0f, N * 0.608f}, {60, N * 0.618f}});
    paint(img, line, withAlpha(CYAN, 0.9f));
    savePicture(root, "gfx/logo1.png", img, PicKind::Alpha);
}

void writeBars(const std::string& root) {
    savePicture(root, "gfx/blank.bmp", Image(16, 16, rgb(0, 0, 0)), PicKind::OnBlack);
    // Progress fill: warm yellow→orange, vertical gloss only, never black.
    savePicture(
        root, "gfx/pbar.bmp",
        shadeImage(
            128, 16,
            [](float, float v) {
                Color c = ramp(
                    {{0.0f, hex(0xFFF0A0)}, {0.35f, hex(0xFFC83A)}, {0.6f, hex(0xF08A1A)}, {1.0f, hex(0xB85A0A)}}, v);
                return withAlpha(c, 1.0f);
            }),
        PicKind::Masked);
    // Life bar texture: light glossy grey so the game's tint shows through.
    savePicture(
        root, "gfx/loadbar.bmp",
        shadeImage(
            64, 16,
            [](float, float v) {
                return ramp(
                    {{0.0f, hex(0xFFFFFF)}, {0.4f, hex(0xE8ECF0)}, {0.55f, hex(0xB8C0C8)}, {1.0f, hex(0xD8DDE2)}}, v);
            }),
        PicKind::OnBlack);
}

// [SECTION] HUD

void writeRadar(const std::string& root) {
    const int N = 256;
    // Scope disc of radius 25 % of the picture with a rim ring and a faint grid; transparent outside.
    const Image img = shadeImage(N, N, [](float u, float v) {
        const float x = (u - 0.5f) * 4.0f;  // rim at 1
        const float y = (v - 0.5f) * 4.0f;
        const float d = std::sqrt(x * x + y * y);
        if (d > 1.06f) {
            return Color{};
        }
        const float rim = std::exp(-sq((d - 1.0f) / 0.035f));
        const float rings = std::exp(-sq((d - 0.66f) / 0.012f)) * 0.5f + std::exp(-sq((d - 0.33f) / 0.012f)) * 0.5f;
        const float cross = (std::fabs(x) < 0.012f || std::fabs(y) < 0.012f) ? 0.45f : 0.0f;
        const float inside = d < 1.0f ? 0.55f : 0.0f;
        const float a = clamp01(inside + rim + rings * 0.6f + cross) * smoothstep(1.06f, 1.02f, d);
        return withAlpha(mix(hex(0x1A3A5A), CYAN_LIGHT, clamp01(rim + rings + cross)), a);
    });
    savePicture(root, "gfx/radar.png", img, PicKind::Alpha);
}

void writeBlips(const std::string& root) {
    const int N = 32;
    auto save = [&](const char* file, const Mask& m) {
        Image img(N, N);  // transparent: stored as the exact black key
        paint(img, m, rgb(1, 1, 1));
        savePicture(root, file, img, PicKind::Masked);
    };
    Mask m(N, N);
    fillPath(m, {{16, 3}, {28, 28}, {16, 21}, {4, 28}});
    save("gfx/radar/radarenemy.bmp", m);
    m = Mask(N, N);
    fillPath(m, {{16, 2}, {30, 27}, {23, 29}, {16, 17}, {9, 29}, {2, 27}});
    save("gfx/radar/radarPlayer.bmp", m);
    m = Mask(N, N);
    fillPath(m, {{16, 3}, {29, 28}, {3, 28}});
    save("gfx/radar/radarfriend.bmp", m);
    m = Mask(N, N);
    fillCircle(m, {16, 16}, 11);
    save("gfx/radar/radarasteroid.bmp", m);
    m = Mask(N, N);
    fillPaths(m, {rectPath(0, 0, 32, 32), rectPath(4, 4, 28, 28)}, FillRule::EvenOdd);
    save("gfx/radar/radarcamera.bmp", m);
    m = Mask(N, N);
    fillRing(m, {16, 16}, 15.5f, 11.5f);
    save("gfx/radar/radarPing.bmp", m);
    m = Mask(N, N);
    fillPath(m, rectPath(12, 3, 20, 29));
    fillPath(m, rectPath(3, 12, 29, 20));
    save("gfx/radar/radarrescue.bmp", m);
    m = Mask(N, N);
    for (int i = 0; i < 60; ++i) {
        const float t0 = i / 60.0f * 4.0f * PI;
        const float t1 = (i + 1) / 60.0f * 4.0f * PI;
        const float r0 = 2.0f + 12.0f * i / 60.0f;
        const float r1 = 2.0f + 12.0f * (i + 1) / 60.0f;
        strokeSegment(m, {16 + std::cos(t0) * r0, 16 + std::sin(t0) * r0},
                      {16 + std::cos(t1) * r1, 16 + std::sin(t1) * r1}, 3.0f);
    }
    save("gfx/radar/radarwormhole.bmp", m);
}

void writeHudIcons(const std::string& root) {
    const char* files[3] = {"gfx/doublefire.png", "gfx/fastfire.png", "gfx/invulnerability.png"};
    const Color rims[3] = {hex(0xFF8A2A), hex(0x3A9AFF), hex(0xFFD84A)};
    for (int i = 0; i < 3; ++i) {
        const int N = 256;
        Image img(N, N);
        Mask badge(N, N);
        fillPath(badge, roundRectPath(16, 16, 240, 240, 44));
        Mask inner(N, N);
        fillPath(inner, roundRectPath(34, 34, 222, 222, 30));
        Mask rim = badge;
        rim.subtract(inner);
        paint(img, inner, withAlpha(PANEL, 0.85f));
        paintFn(img, rim,
                [&](int, int y) { return mix(mix(rims[i], rgb(1, 1, 1), 0.5f), rims[i], clamp01((y - 16) / 224.0f)); });
        drawEmblem(img, 4 + i, {128, 128}, 76.0f);
        savePicture(root, files[i], resized(img, 64, 64), PicKind::Alpha);
    }
    // Hull status light: white ship silhouette in a ring (tinted green→red by the game).
    const int N = 256;
    Image img(N, N);
    Mask ring(N, N);
    fillRing(ring, {128, 128}, 118, 100);
    paint(img, ring, withAlpha(rgb(0.9f, 0.9f, 0.9f), 0.9f));
    Mask ship(N, N);
    fillPath(
        ship,
        mirrored({{128, 40}, {146, 90}, {150, 130}, {214, 178}, {214, 196}, {150, 184}, {146, 210}, {128, 204}}, 128));
    paintFn(img, ship,
            [](int, int y) { return mix(rgb(1, 1, 1), rgb(0.75f, 0.75f, 0.78f), clamp01((y - 40) / 180.0f)); });
    savePicture(root, "gfx/damageindicator.png", resized(img, 64, 64), PicKind::Alpha);
}

// Translucent bevelled panel in picture-fraction coordinates, with a cyan edge.
void hudPanel(Image& img, const Path& fracOutline, float fill, const std::vector<Path>& holes = {}) {
    const float N = static_cast<float>(img.w);
    Path outline;
    for (auto p : fracOutline) {
        outline.push_back({p.x * N, p.y * N});
    }
    std::vector<Path> paths = {outline};
    for (const auto& h : holes) {
        Path hp;
        for (auto p : h) {
            hp.push_back({p.x * N, p.y * N});
        }
        paths.push_back(hp);
    }
    const Mask body = coverage(img.w, img.h, paths, FillRule::EvenOdd);
    paintFn(img, body, [&](int, int y) { return withAlpha(mix(hex(0x16263C), PANEL, clamp01(y / N)), fill); });
    // Edge: outline minus a shrunk interior.
    Mask inner = body;
    blur(inner, 2.5f);
    Mask edge = body;
    for (size_t i = 0; i < edge.v.size(); ++i) {
        edge.v[i] = clamp01(body.v[i] - smoothstep(0.92f, 1.0f, inner.v[i]) * 1.0f) * 1.5f;
        edge.v[i] = clamp01(edge.v[i]);
    }
    paint(img, edge, withAlpha(CYAN, 0.95f));
}

Path fracRect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

void writeHudFrames(const std::string& root) {
    const int N = 512;
    {
        // Top-left frame: panel with a bezel around the damage light, slots behind the two bars, and an
        // open window for the bonus icons.
        Image img(N, N);
        hudPanel(img,
                 {{0.16f, 0.38f},
                  {0.8f, 0.38f},
                  {0.8f, 0.58f},
                  {0.56f, 0.58f},
                  {0.56f, 0.73f},
                  {0.5f, 0.76f},
                  {0.16f, 0.76f}},
                 0.6f, {fracRect(0.205f, 0.605f, 0.535f, 0.705f)});
        Mask bezel(N, N);
        fillRing(bezel, {0.265f * N, 0.495f * N}, 0.075f * N, 0.062f * N);
        paint(img, bezel, CYAN_LIGHT);
        for (float y0 : {0.445f, 0.515f}) {
            Mask slot(N, N);
            fillPath(slot, roundRectPath(0.355f * N, y0 * N, 0.745f * N, (y0 + 0.04f) * N, 4));
            paint(img, slot, withAlpha(hex(0x04080E), 0.85f));
        }
        paintText(img, FontId::CondensedBold, 9.0f, "HULL", 0.36f * N, 0.437f * N, Align::Left,
                  withAlpha(CYAN_LIGHT, 0.8f));
        paintText(img, FontId::CondensedBold, 9.0f, "CHARGE", 0.36f * N, 0.507f * N, Align::Left,
                  withAlpha(CYAN_LIGHT, 0.8f));
        // Keep the icon window fully clear (the icons share the frame's draw order).
        for (int y = static_cast<int>(0.6f * N); y < static_cast<int>(0.71f * N); ++y) {
            for (int x = static_cast<int>(0.2f * N); x < static_cast<int>(0.54f * N); ++x) {
                img.at(x, y) = {};
            }
        }
        savePicture(root, "gfx/hudtopleft.png", img, PicKind::Alpha);
    }
    {
        // Top-right frame: a bracket around the score/cash readout, the readout area itself left clear.
        Image img(N, N);
        hudPanel(img, {{0.4f, 0.38f}, {0.78f, 0.38f}, {0.78f, 0.64f}, {0.46f, 0.64f}, {0.4f, 0.6f}}, 0.45f,
                 {fracRect(0.44f, 0.4f, 0.73f, 0.58f)});
        for (int y = static_cast<int>(0.4f * N); y < static_cast<int>(0.58f * N); ++y) {
            for (int x = static_cast<int>(0.44f * N); x < static_cast<int>(0.73f * N); ++x) {
                img.at(x, y) = {};
            }
        }
        savePicture(root, "gfx/hudrighttop.png", img, PicKind::Alpha);
    }
    {
        // Radio message box: comm panel with a speaker badge on the left.
        Image img(N, N);
        hudPanel(img, {{0.03f, 0.35f}, {0.96f, 0.35f}, {0.99f, 0.38f}, {0.99f, 0.58f}, {0.06f, 0.58f}, {0.03f, 0.55f}},
                 0.75f);
        Mask badge(N, N);
        fillPath(badge, roundRectPath(0.045f * N, 0.375f * N, 0.235f * N, 0.565f * N, 8));
        paint(img, badge, withAlpha(hex(0x1A3452), 0.8f));
        Mask divider(N, N);
        fillPath(divider, rectPath(0.247f * N, 0.38f * N, 0.251f * N, 0.56f * N));
        paint(img, divider, withAlpha(CYAN, 0.8f));
        savePicture(root, "gfx/messagebox.png", img, PicKind::Alpha);
    }
}

}  // namespace

void addInterfaceJobs(std::vector<Job>& jobs) {
    jobs.push_back({"gfx/menu/menutex.bmp", [](const std::string& root) {
                        writeMenuTexture(root);
                        writeFrame(root);
                        writeMousePointer(root);
                        writeBars(root);
                        writeBlips(root);
                        writeRadar(root);
                    }});
    jobs.push_back({"gfx/box.png", [](const std::string& root) {
                        writeBoxes(root);
                        writeMapMarkers(root);
                        writeHudIcons(root);
                    }});
    jobs.push_back({"gfx/logo1.png", writeWordmark});
    jobs.push_back({"gfx/hudtopleft.png", writeHudFrames});
}

}  // namespace ag

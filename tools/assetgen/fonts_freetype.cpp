// Text for the pack through FreeType and fontconfig: finds the free fonts the setup script installs,
// renders lines of text into coverage masks (titles, labels of the full-screen pictures and the HUD), and
// writes the two bitmap font pages of the GUI layer in its exact cell layout and glyph order.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <stdexcept>

#include "pack.h"

namespace ag {

namespace {

// [SECTION] Font lookup

struct FontRequest {
    const char* pattern;
    const char* fallbackPattern;
};

constexpr std::array<FontRequest, 5> FONT_REQUESTS = {{
    {"DejaVu Sans:style=Book", "Liberation Sans:style=Regular"},
    {"DejaVu Sans:style=Bold", "Liberation Sans:style=Bold"},
    {"DejaVu Sans Condensed:style=Condensed", "Liberation Sans Narrow:style=Regular"},
    {"DejaVu Sans Condensed:style=Condensed Bold", "Liberation Sans Narrow:style=Bold"},
    {"DejaVu Sans Mono:style=Bold", "Liberation Mono:style=Bold"},
}};

std::array<std::string, 5> g_fontFiles;
std::once_flag g_fontsOnce;

std::string matchFont(const char* pattern) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (pat == nullptr) {
        return {};
    }
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    if (match != nullptr) {
        FcChar8* path = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
            // Accept only the family asked for: a silent substitute would change the whole pack's look.
            const std::string want(pattern, std::string(pattern).find(':'));
            if (want == reinterpret_cast<const char*>(family)) {
                file = reinterpret_cast<const char*>(path);
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

// One FreeType library and set of faces per thread (FreeType objects are not shared between threads).
struct ThreadFonts {
    FT_Library lib = nullptr;
    std::array<FT_Face, 5> faces = {};
    std::array<float, 5> capPerEm = {};  // cap height as a fraction of the em size

    ThreadFonts() {
        if (FT_Init_FreeType(&lib) != 0) {
            throw std::runtime_error("FreeType cannot start");
        }
    }
    ~ThreadFonts() {
        for (FT_Face f : faces) {
            if (f != nullptr) {
                FT_Done_Face(f);
            }
        }
        FT_Done_FreeType(lib);
    }
    ThreadFonts(const ThreadFonts&) = delete;
    ThreadFonts& operator=(const ThreadFonts&) = delete;

    FT_Face face(FontId id) {
        const auto i = static_cast<size_t>(id);
        if (faces[i] == nullptr) {
            if (FT_New_Face(lib, fontFile(id).c_str(), 0, &faces[i]) != 0) {
                throw std::runtime_error("cannot open font " + fontFile(id));
            }
            FT_Set_Pixel_Sizes(faces[i], 0, 1000);
            FT_Load_Char(faces[i], 'H', FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
            capPerEm[i] = static_cast<float>(faces[i]->glyph->metrics.height) / 64.0f / 1000.0f;
        }
        return faces[i];
    }
};

ThreadFonts& threadFonts() {
    thread_local ThreadFonts fonts;
    return fonts;
}

// Sets the face size so that capital letters are capPx high; 26.6 precision.
FT_Face sizedFace(FontId id, float capPx) {
    ThreadFonts& tf = threadFonts();
    FT_Face face = tf.face(id);
    const float em = capPx / tf.capPerEm[static_cast<size_t>(id)];
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0f)), 72, 72);
    return face;
}

float advanceOf(FT_Face face, FT_UInt prev, FT_UInt glyph) {
    float kern = 0.0f;
    if (prev != 0 && FT_HAS_KERNING(face)) {
        FT_Vector k;
        if (FT_Get_Kerning(face, prev, glyph, FT_KERNING_UNFITTED, &k) == 0) {
            kern = static_cast<float>(k.x) / 64.0f;
        }
    }
    return kern;
}

// Renders one glyph with its origin at the sub-pixel pen position into the mask (max-combined).
void blitGlyph(Mask& m, FT_Face face, FT_UInt glyph, float penX, float baseline) {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return;
    }
    const float fx = std::floor(penX);
    const float fy = std::floor(baseline);
    FT_Outline_Translate(&face->glyph->outline, static_cast<FT_Pos>(std::lround((penX - fx) * 64.0f)),
                         -static_cast<FT_Pos>(std::lround((baseline - fy) * 64.0f)));
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int ox = static_cast<int>(fx) + face->glyph->bitmap_left;
    const int oy = static_cast<int>(fy) - face->glyph->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r) {
        for (unsigned c = 0; c < bm.width; ++c) {
            const int x = ox + static_cast<int>(c);
            const int y = oy + static_cast<int>(r);
            if (x < 0 || y < 0 || x >= m.w || y >= m.h) {
                continue;
            }
            const float v = bm.buffer[r * static_cast<unsigned>(bm.pitch) + c] / 255.0f;
            m.at(x, y) = std::max(m.at(x, y), v);
        }
    }
}

}  // namespace

// [SECTION] Public text functions

void initFonts() {
    std::call_once(g_fontsOnce, [] {
        FcInit();
        for (size_t i = 0; i < FONT_REQUESTS.size(); ++i) {
            g_fontFiles[i] = matchFont(FONT_REQUESTS[i].pattern);
            if (g_fontFiles[i].empty()) {
                g_fontFiles[i] = matchFont(FONT_REQUESTS[i].fallbackPattern);
            }
            if (g_fontFiles[i].empty()) {
                throw std::runtime_error(std::string("font not installed: ") + FONT_REQUESTS[i].pattern +
                                         " (run scripts/setup.sh: fonts-dejavu-core, fonts-liberation)");
            }
        }
    });
}

std::string fontFile(FontId id) { return g_fontFiles[static_cast<size_t>(id)]; }

float textWidth(FontId font, float capPx, const std::string& text, float tracking) {
    FT_Face face = sizedFace(font, capPx);
    float x = 0.0f;
    FT_UInt prev = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const FT_UInt g = FT_Get_Char_Index(face, static_cast<unsigned char>(text[i]));
        x += advanceOf(face, prev, g);
        if (FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            x += static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
        }
        if (i + 1 < text.size()) {
            x += tracking * capPx;
        }
        prev = g;
    }
    return x;
}

void drawText(Mask& m, FontId font, float capPx, const std::string& text, float x, float baseline, Align align,
              float tracking) {
    const float width = textWidth(font, capPx, text, tracking);
    float pen = x;
    if (align == Align::Centre) {
        pen -= width * 0.5f;
    } else if (align == Align::Right) {
        pen -= width;
    }
    FT_Face face = sizedFace(font, capPx);
    FT_UInt prev = 0;
    for (char ch : text) {
        const FT_UInt g = FT_Get_Char_Index(face, static_cast<unsigned char>(ch));
        pen += advanceOf(face, prev, g);
        blitGlyph(m, face, g, pen, baseline);
        if (FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            pen += static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
        }
        pen += tracking * capPx;
        prev = g;
    }
}

void paintText(Image& img, FontId font, float capPx, const std::string& text, float x, float baseline, Align align,
               Color colour, Color glow, float glowRadius, float tracking) {
    Mask m(img.w, img.h);
    drawText(m, font, capPx, text, x, baseline, align, tracking);
    if (glowRadius > 0.0f && glow.a > 0.0f) {
        Mask halo = m;
        blur(halo, glowRadius);
        for (size_t i = 0; i < img.px.size(); ++i) {
            if (halo.v[i] > 0.001f) {
                blendOver(img.px[i], withAlpha(glow, glow.a * std::min(1.0f, halo.v[i] * 2.5f)));
            }
        }
    }
    paint(img, m, colour);
}

// [SECTION] Bitmap font pages

// The GUI layer's character set without its final space: 94 glyphs, 64 per page in an 8 × 8 grid.
const char* const GLYPH_ORDER =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890~`!@#$%^&*()-+_=[]{}\\|;:'\",.<>/?";

namespace {

constexpr int PAGE = 512;
constexpr int CELL = PAGE / 8;
// Glyphs are drawn narrower than the face's own shapes: the menus give their texts room for a
// condensed face of about three quarters this width (a 19-letter button inside a 220-pixel panel, a
// shop row's name beside its price), and the faces installed here run wider.
constexpr float GLYPH_SQUEEZE = 0.75f;

// Ink bounds of one glyph rendered at the given cap height with its origin at (0, 0).
struct InkBox {
    int x0, y0, x1, y1;
};

InkBox inkOf(FontId font, float capPx, char ch) {
    FT_Face face = sizedFace(font, capPx);
    const FT_UInt g = FT_Get_Char_Index(face, static_cast<unsigned char>(ch));
    FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    return {static_cast<int>(std::floor(box.xMin / 64.0)), static_cast<int>(std::floor(-box.yMax / 64.0)),
            static_cast<int>(std::ceil(box.xMax / 64.0)), static_cast<int>(std::ceil(-box.yMin / 64.0))};
}

void writeFontPages(const std::string& root) {
    const FontId font = FontId::CondensedBold;
    const int baseline = 47;
    // Largest cap height (≤ 36 px) at which every glyph stays in rows 4…c−5 and within the cell width.
    float cap = 36.0f;
    for (; cap > 16.0f; cap -= 0.5f) {
        bool fits = true;
        for (const char* p = GLYPH_ORDER; *p && fits; ++p) {
            const InkBox b = inkOf(font, cap, *p);
            fits = baseline + b.y0 >= 5 && baseline + b.y1 <= CELL - 6 && (b.x1 - b.x0) <= CELL - 6;
        }
        if (fits) {
            break;
        }
    }
    const int glyphs = static_cast<int>(std::char_traits<char>::length(GLYPH_ORDER));
    for (int page = 0; page < 2; ++page) {
        Mask m(PAGE, PAGE);
        for (int i = page * 64; i < std::min(glyphs, page * 64 + 64); ++i) {
            const int cell = i % 64;
            const int cx = (cell % 8) * CELL;
            const int cy = (cell / 8) * CELL;
            const char ch = GLYPH_ORDER[i];
            const InkBox b = inkOf(font, cap, ch);
            // Centre the ink horizontally in the cell; the GUI layer measures each glyph's own width.
            const float penX = static_cast<float>(cx) + (CELL - (b.x1 - b.x0)) * 0.5f - static_cast<float>(b.x0);
            Mask cellMask(CELL, CELL);
            drawText(cellMask, font, cap, std::string(1, ch), std::round(penX) - static_cast<float>(cx),
                     static_cast<float>(baseline), Align::Left);
            // Squeeze the ink horizontally about the cell's middle, sampling the drawn cell linearly, and
            // keep every glyph strictly inside its own cell, in rows 4…c−5.
            const float middle = CELL * 0.5f;
            for (int y = 4; y <= CELL - 5; ++y) {
                for (int x = 1; x < CELL - 1; ++x) {
                    const float source = middle + (static_cast<float>(x) + 0.5f - middle) / GLYPH_SQUEEZE - 0.5f;
                    const int left = static_cast<int>(std::floor(source));
                    const float f = source - static_cast<float>(left);
                    const auto at = [&](int sx) { return sx >= 0 && sx < CELL ? cellMask.at(sx, y) : 0.0f; };
                    m.at(cx + x, cy + y) = at(left) * (1.0f - f) + at(left + 1) * f;
                }
            }
        }
        Image img(PAGE, PAGE);
        for (size_t i = 0; i < img.px.size(); ++i) {
            img.px[i] = {1.0f, 1.0f, 1.0f, m.v[i]};
        }
        savePicture(root, page == 0 ? "gfx/fonts/font01.png" : "gfx/fonts/font02.png", img, PicKind::AlphaWhite);
    }
}

}  // namespace

void addFontJobs(std::vector<Job>& jobs) { jobs.push_back({"gfx/fonts/font01.png", writeFontPages}); }

}  // namespace ag

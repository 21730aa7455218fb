// Fonts through fontconfig and FreeType: the face is found by family name, weight and slant (bold
// and italic are synthesised when the family has no such face), sized so that a positive height is
// the cell height (ascent + descent from the face's Windows metrics) and a negative one the em
// height, and every character is rendered once in monochrome.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/font_raster.h"

namespace {

// Characters 128-159 of Windows-1252 (0: unassigned); 160-255 equal their Unicode code points.
constexpr uint16_t CP1252_HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character range of every face, as the ANSI metrics of outline fonts report it: 30 and 31
// have no character and draw the face's missing-glyph shape, 31 being the default character.
constexpr int FIRST_CHAR = 30;
// With FIRST_CHAR at 30, every raster holds 255 - 30 + 1 = 226 glyph slots, indexed by code -
// FIRST_CHAR.
constexpr int LAST_CHAR = 255;
constexpr int DEFAULT_CHAR = 31;
// The em height in pixels used when the requested height is exactly 0.
constexpr int DEFAULT_EM_HEIGHT = 12;
// Heights outside -512..512 are refused before any face is looked up.
constexpr int MAX_HEIGHT = 512;

// Maps a Windows-1252 code to Unicode. It returns 0 for codes below 32 and for the unassigned
// 128-159 entries, and a 0 later loads glyph index 0, the missing-glyph shape. For example, 128
// gives 0x20AC and 30 gives 0.
uint32_t unicodeOf(int code) {
    if (code >= 128 && code < 160) {
        return CP1252_HIGH[code - 128];
    }
    return code < 32 ? 0 : static_cast<uint32_t>(code);
}

bool fontconfigReady() {
    // The function-local static runs FcInit once and caches its result, so a failed start is never
    // retried.
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

FT_Library library() {
    // Initialised once. A null library makes gxRasterizeFont fail at its first check.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            std::fprintf(stderr, "fonts: FreeType could not be initialised\n");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

struct FaceChoice {
    std::string file;
    int index = 0;
    bool emboldening = false;  // bold asked for, the face is not bold
    bool slanting = false;     // italic asked for, the face is upright
};

// Fails when fontconfig is not ready, when there is no match and no fallback file, or when the
// chosen file path is empty. A given fallback file wins unless fontconfig's match carries the
// requested family name.
bool matchFace(const std::string& name, const std::string& fallbackFile, bool bold, bool italic, FaceChoice* out) {
    if (!fontconfigReady()) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration and default substitution fill the pattern before matching, as FcFontMatch
    // expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // Only the match is kept from here on; it is destroyed once its values are copied out.
    FcPatternDestroy(pattern);
    if (!match) {
        // Without a match, the fallback file's own style is unknown, so both requested styles are
        // synthesised.
        if (fallbackFile.empty()) {
            return false;
        }
        out->file = fallbackFile;
        out->emboldening = bold;
        out->slanting = italic;
        return true;
    }
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // The family name is compared case-insensitively, and a match with no family name counts as a
    // different family.
    const bool sameFamily = family && strcasecmp(reinterpret_cast<const char*>(family), name.c_str()) == 0;
    if (!fallbackFile.empty() && !sameFamily) {
        // The face inside the given file is named otherwise: use the file itself.
        out->file = fallbackFile;
        out->index = 0;
        out->emboldening = bold;
        out->slanting = italic;
    } else {
        out->file = file ? reinterpret_cast<const char*>(file) : "";
        // Bold is synthesised only when the matched face is lighter than demibold, so a demibold
        // face asked for bold is used as it is. Only a roman face is sheared, and an oblique face
        // counts as already slanted.
        out->emboldening = bold && weight < FC_WEIGHT_DEMIBOLD;
        out->slanting = italic && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return !out->file.empty();
}

// Ascent and descent in font units, from the Windows metrics where the face has them.
void verticalMetrics(FT_Face face, double* ascent, double* descent) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. Zero Windows metrics also fall back
    // to the face's ascender and descender; the descender is negative, hence the negation.
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
        *ascent = os2->usWinAscent;
        *descent = os2->usWinDescent;
    } else {
        *ascent = face->ascender;
        *descent = -face->descender;
    }
    // If nothing usable is found, the face is split 80/20. For example, 2048 units per em gives
    // 1638.4 up and 409.6 down.
    if (*ascent + *descent <= 0) {
        *ascent = face->units_per_EM * 0.8;
        *descent = face->units_per_EM * 0.2;
    }
}

// Leaves *out untouched when the glyph fails to load or render.
void renderGlyph(FT_Face face, int code, const FaceChoice& choice, int ascent, gxGlyphImage* out) {
    const uint32_t unicode = unicodeOf(code);
    // FT_Get_Char_Index also gives 0 for a character the face lacks, so such characters draw the
    // missing glyph too.
    const FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) {
        return;
    }
    FT_GlyphSlot slot = face->glyph;
    // The advance is read before emboldening, in 26.6 fixed point.
    FT_Pos advance = slot->advance.x;
    // Only outline glyphs are emboldened or sheared; bitmap glyphs are drawn as loaded.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (choice.emboldening) {
            // FT_MulFix(units_per_EM, y_scale) is the em size in 26.6 units, and a 24th of it is
            // the strength, at least 64 (one pixel). A 48-pixel em gives 3072 / 24 = 128, two
            // pixels, and the advance grows by the same amount.
            const FT_Pos strength =
                std::max<FT_Pos>(64, FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24);
            FT_Outline_Embolden(&slot->outline, strength);
            advance += strength;
        }
        if (choice.slanting) {
            // In the matrix order {xx, xy, yx, yy}, x' = x + 0.2125 * y, so points above the
            // baseline lean right and points below it lean left.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) {
        return;
    }
    const FT_Bitmap& bm = slot->bitmap;
    // Rounds the 26.6 advance to the nearest pixel: 672 (10.5 px) becomes (672 + 32) >> 6 = 11.
    out->advance = static_cast<int>((advance + 32) >> 6);
    out->left = slot->bitmap_left;
    // bitmap_top counts up from the baseline, so subtracting it from the ascent gives the row from
    // the cell top. For example, ascent 13 and bitmap_top 9 give 4.
    out->top = ascent - slot->bitmap_top;
    out->width = static_cast<int>(bm.width);
    out->height = static_cast<int>(bm.rows);
    out->ink.assign(static_cast<size_t>(out->width) * out->height, 0);
    for (int y = 0; y < out->height; ++y) {
        // pitch is the byte stride between rows.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out->width; ++x) {
            // Mono bitmaps pack 8 pixels per byte, most significant bit first; any other pixel
            // mode is thresholded at 128.
            const bool on =
                bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
            out->ink[static_cast<size_t>(y) * out->width + x] = on ? 1 : 0;
        }
    }
}

}  // namespace

bool gxAddFontFile(const std::string& path) {
    return fontconfigReady() &&
           FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

void gxRemoveFontFiles() {
    if (fontconfigReady()) {
        FcConfigAppFontClear(nullptr);
    }
}

bool gxRasterizeFont(const std::string& name, const std::string& file, int height, bool bold, bool italic,
                     bool underline, gxFontRaster* out) {
    if (height > MAX_HEIGHT || height < -MAX_HEIGHT || !library()) {
        return false;
    }
    FaceChoice choice;
    if (!matchFace(name, file, bold, italic, &choice)) {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library(), choice.file.c_str(), choice.index, &face) != 0) {
        return false;
    }
    // The size computation divides by units_per_EM, so a non-scalable face or one with zero units
    // per em is refused.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return false;
    }
    double ascentUnits, descentUnits;
    verticalMetrics(face, &ascentUnits, &descentUnits);
    const double upem = face->units_per_EM;
    // A positive height scales the em so that ascent plus descent equals the height. With 2048
    // units per em, a Windows ascent of 1854, a descent of 434 and a height of 16, em = 16 * 2048
    // / 2288 ≈ 14.32. A negative height is the em itself.
    const double em =
        height > 0 ? height * upem / (ascentUnits + descentUnits) : (height < 0 ? -height : DEFAULT_EM_HEIGHT);
    // At 72 dpi one point equals one pixel, so the em in pixels is passed as 26.6: 14.32 * 64 ≈
    // 917.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72) != 0) {
        FT_Done_Face(face);
        return false;
    }
    // In the same example, the ascent is 1854 * 14.32 / 2048 ≈ 12.97, which gives 13. The descent
    // is 16 - 13 = 3, so the cell is exactly the requested height. Only negative or zero heights
    // round the descent separately.
    out->ascent = static_cast<int>(std::lround(ascentUnits * em / upem));
    const int descent = height > 0 ? height - out->ascent : static_cast<int>(std::lround(descentUnits * em / upem));
    // The cell always has at least one row.
    out->height = std::max(1, out->ascent + descent);
    out->first = FIRST_CHAR;
    out->last = LAST_CHAR;
    out->defaultChar = DEFAULT_CHAR;
    if (underline) {
        const double thickness = std::max(1.0, std::round(face->underline_thickness * em / upem));
        // FreeType's underline_position is negative below the baseline, so after negation it
        // counts rows down from the baseline.
        const int position = static_cast<int>(std::lround(-face->underline_position * em / upem));
        out->underlineRows = static_cast<int>(thickness);
        // Centres the bar on its position and keeps it inside the cell. For example, ascent 13,
        // position 2 and one row give 15, clamped to 0..height-1.
        out->underlineTop = std::clamp(out->ascent + position - out->underlineRows / 2, 0,
                                       std::max(0, out->height - out->underlineRows));
    }
    // The slots are reset to default images, so a glyph that fails to render stays empty.
    out->glyphs.assign(static_cast<size_t>(LAST_CHAR - FIRST_CHAR + 1), gxGlyphImage{});
    for (int code = FIRST_CHAR; code <= LAST_CHAR; ++code) {
        renderGlyph(face, code, choice, out->ascent, &out->glyphs[static_cast<size_t>(code - FIRST_CHAR)]);
    }
    // The raster holds only the copied ink, so the face can be closed here.
    FT_Done_Face(face);
    return true;
}

// The seam to the font library (font_raster_ft.cpp): finds an installed face by name, renders each
// character of the Windows-1252 set once, without antialiasing, and reports the metrics of the
// typeface model (cell height, ascent, first, last and default character).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One character as the face draws it, relative to its pen position at the top of the cell.
struct gxGlyphImage {
    int advance = 0;            // the text extent of the character alone
    int left = 0;               // left edge of the bitmap relative to the pen (negative: overhang)
    int top = 0;                // top row of the bitmap relative to the cell top
    int width = 0, height = 0;  // bitmap size
    std::vector<uint8_t> ink;   // width x height, 1 where the glyph is drawn
};

struct gxFontRaster {
    int height = 0;                    // cell height: ascent + descent
    int ascent = 0;                    // baseline row from the cell top
    int first = 0, last = 0;           // character codes first ... last (inclusive)
    int defaultChar = 0;               // drawn for codes outside first ... last
    int underlineTop = 0;              // first row of the underline in the cell
    int underlineRows = 0;             // its thickness (0: no underline requested)
    std::vector<gxGlyphImage> glyphs;  // one per code, first ... last
};

// Adds a font file to the faces the matcher knows, for this process; false when it cannot.
bool gxAddFontFile(const std::string& path);
// Forgets every font file added with gxAddFontFile.
void gxRemoveFontFiles();

// Renders the face best matching name and style. height > 0 is the cell height, < 0 the em height
// (0: the default size). file, when not empty, is a font file to use when no installed face of that
// name is found. False when no face can be opened.
bool gxRasterizeFont(const std::string& name, const std::string& file, int height, bool bold, bool italic,
                     bool underline, gxFontRaster* out);

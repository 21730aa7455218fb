// Fonts as glyph sheets: laying out and drawing the rendered characters into the sheet, measuring,
// rendering runs of text through the line canvas, and the canvas text operation that cuts a run to
// the visible characters.
#include "graphics/typeface.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/font_raster.h"
#include "langrt/handle_pool.h"

namespace {

HandlePool<gxTypeface, gxTypeface*>& fontHandles() {
    static HandlePool<gxTypeface, gxTypeface*> pool{HANDLE_FONT};
    return pool;
}

constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t BLACK_STAND_IN = 0x000010;
constexpr int MAX_SHEET_COORD = 0xFFFF;  // positions keep x and y in 16 bits each

// A glyph's place in the sheet and the column its bitmap starts at within its cell.
struct Cell {
    int x = 0, y = 0, width = 0, offset = 0;
};

// Resolves a font file name: adds the file for the display (once) and gives the face name (the
// file's name up to its first ".").
std::string faceOfFile(gxDisplay* display, const std::string& name, std::string* file) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(name, ec).lexically_normal();
    const std::string full = ec ? name : path.string();
    if (display->hasFontFile(full) || gxAddFontFile(full)) {
        display->noteFontFile(full);
        *file = full;
    }
    const std::string base = std::filesystem::path(name).filename().string();
    return base.substr(0, base.find('.'));
}

}  // namespace

// [SECTION] Making fonts

gxTypeface* makeTypeface(gxDisplay* display, const std::string& name, int height, int flags) {
    const bool bold = (flags & 1) != 0;
    const bool italic = (flags & 2) != 0;
    const bool underline = (flags & 4) != 0;
    std::string file;
    const std::string face = name.find('.') != std::string::npos ? faceOfFile(display, name, &file) : name;
    gxFontRaster raster;
    if (!gxRasterizeFont(face, file, height, bold, italic, underline, &raster)) {
        return nullptr;
    }
    const int h = raster.height;
    const int rowLimit = display->width();
    const size_t count = raster.glyphs.size();

    // Cells: the character's extent widened by the parts of the glyph that hang over either side.
    std::vector<Cell> cells(count);
    int x = 0, y = 0, sheetWidth = 0;
    for (size_t i = 0; i < count; ++i) {
        const gxGlyphImage& g = raster.glyphs[i];
        Cell& c = cells[i];
        c.width = g.advance;
        if (g.left < 0) {
            c.width -= g.left;
            c.offset = -g.left;
        }
        const int right = g.advance - (g.left + g.width);
        if (right < 0) {
            c.width -= right;
        }
        if (x + c.width > rowLimit && x != 0) {
            y += h;
            x = 0;
        }
        c.x = x;
        c.y = y;
        x += c.width;
        sheetWidth = std::max(sheetWidth, x);
    }
    const int sheetHeight = y + h;
    if (sheetWidth > MAX_SHEET_COORD || sheetHeight > MAX_SHEET_COORD) {
        return nullptr;
    }
    gxCanvas* sheet = display->createCanvas(std::max(1, sheetWidth), sheetHeight, 0);
    if (!sheet) {
        return nullptr;
    }
    sheet->setClsColor(0);
    sheet->cls();
    if (!sheet->lock()) {
        display->freeCanvas(sheet);
        return nullptr;
    }
    std::vector<uint32_t> positions(count);
    std::vector<int> widths(count);
    int maxWidth = 0;
    for (size_t i = 0; i < count; ++i) {
        const gxGlyphImage& g = raster.glyphs[i];
        const Cell& c = cells[i];
        // Clipped to the cell, as the glyphs are drawn one cell at a time.
        auto ink = [&](int px, int py) {
            if (px >= c.x && px < c.x + c.width && py >= c.y && py < c.y + h) {
                sheet->setPixelFast(px, py, WHITE);
            }
        };
        const int left = c.x + c.offset + g.left;
        const int top = c.y + g.top;
        for (int by = 0; by < g.height; ++by) {
            for (int bx = 0; bx < g.width; ++bx) {
                if (g.ink[static_cast<size_t>(by) * g.width + bx]) {
                    ink(left + bx, top + by);
                }
            }
        }
        for (int r = 0; r < raster.underlineRows; ++r) {
            for (int col = 0; col < g.advance; ++col) {
                ink(c.x + c.offset + col, c.y + raster.underlineTop + r);
            }
        }
        positions[i] = static_cast<uint32_t>(c.x) << 16 | static_cast<uint32_t>(c.y);
        widths[i] = c.width;
        maxWidth = std::max(maxWidth, c.width);
    }
    sheet->unlock();
    return new gxTypeface(display, sheet, maxWidth, h, raster.first, raster.last + 1, raster.defaultChar,
                          std::move(positions), std::move(widths));
}

// [SECTION] gxTypeface

gxTypeface::gxTypeface(gxDisplay* display, gxCanvas* sheet, int maxWidth, int height, int first, int lastPlusOne,
                       int defaultChar, std::vector<uint32_t> positions, std::vector<int> widths)
    : display_(display),
      sheet_(sheet),
      maxWidth_(maxWidth),
      height_(height),
      first_(first),
      lastPlusOne_(lastPlusOne),
      defaultChar_(defaultChar),
      positions_(std::move(positions)),
      widths_(std::move(widths)) {
    sheet_->setMask(WHITE);
    line_ = display_->createCanvas(display_->width(), height_, 0);
    handle_ = fontHandles().add(this);
}

gxTypeface::~gxTypeface() {
    fontHandles().take(handle_);
    if (line_) {
        display_->freeCanvas(line_);
    }
    display_->freeCanvas(sheet_);
}

const HandlePool<gxTypeface, gxTypeface*>& gxTypeface::handles() {
    return fontHandles();
}

// Saturates at the largest int: a string long enough to be wider is wider than any surface anyway.
int gxTypeface::stringWidth(std::string_view text) const {
    int64_t w = 0;
    for (const char ch : text) {
        w += charWidth(static_cast<unsigned char>(ch));
    }
    return static_cast<int>(std::min<int64_t>(w, std::numeric_limits<int>::max()));
}

// The line canvas is filled with the colour, the glyphs' black backgrounds are stamped over it
// (the sheet's white is its mask colour), and what is left of the colour lands on the destination
// (black is the line canvas's mask colour).
void gxTypeface::render(gxCanvas* dest, uint32_t argb, int64_t x, int64_t y, std::string_view text) {
    const int runWidth = stringWidth(text);
    if (runWidth <= 0) {
        return;
    }
    if (!line_ || line_->width() < runWidth) {
        gxCanvas* wider = display_->createCanvas(runWidth, height_, 0);
        if (!wider) {
            return;
        }
        if (line_) {
            display_->freeCanvas(line_);
        }
        line_ = wider;
    }
    line_->setColor(argb);
    if ((line_->getColor() & 0xFFFFFF) == 0) {
        line_->setColor(BLACK_STAND_IN);
    }
    line_->rect(0, 0, runWidth, height_, true);
    int pen = 0;
    for (const char ch : text) {
        const size_t i = index(static_cast<unsigned char>(ch));
        const uint32_t pos = positions_[i];
        line_->blit(pen, 0, sheet_, static_cast<int>(pos >> 16), static_cast<int>(pos & 0xFFFF), widths_[i], height_,
                    false);
        pen += widths_[i];
    }
    dest->blit(x, y, line_, 0, 0, runWidth, height_, false);
}

// [SECTION] Canvas text

void gxCanvas::text(int64_t x, int64_t y, std::string_view text) {
    gxTypeface* f = font_;
    if (!f || text.empty()) {
        return;
    }
    const int64_t px = x + originX_;
    const int64_t py = y + originY_;
    const gxRect& v = viewport_;
    if (py >= v.bottom || py + f->height() <= v.top || px >= v.right) {
        return;
    }
    size_t first = 0;
    int64_t pen = px;
    while (first < text.size() && pen + f->charWidth(static_cast<unsigned char>(text[first])) <= v.left) {
        pen += f->charWidth(static_cast<unsigned char>(text[first]));
        ++first;
    }
    size_t end = first;
    int64_t reach = pen;
    while (end < text.size() && reach < v.right) {
        reach += f->charWidth(static_cast<unsigned char>(text[end]));
        ++end;
    }
    if (end > first) {
        f->render(this, getColor(), pen - originX_, y, text.substr(first, end - first));
    }
}

// gxTypeface: a bitmap font. Every character is drawn once, white on black, into a glyph sheet (a
// canvas whose mask colour is white); text is then drawn with two colour-keyed blits through a line
// canvas, so it works on every canvas and costs no more than other 2D drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "langrt/handle_pool.h"

class gxCanvas;
class gxDisplay;

class gxTypeface {
public:
    // Takes the sheet (a canvas of the display); sets its mask to white and makes the line canvas.
    gxTypeface(gxDisplay* display, gxCanvas* sheet, int maxWidth, int height, int first, int lastPlusOne,
               int defaultChar, std::vector<uint32_t> positions, std::vector<int> widths);
    // Frees the sheet and the line canvas through the display.
    ~gxTypeface();
    gxTypeface(const gxTypeface&) = delete;
    gxTypeface& operator=(const gxTypeface&) = delete;

    int handle() const { return handle_; }
    // The registry of font handles (the display checks a font is one of its own).
    static const HandlePool<gxTypeface, gxTypeface*>& handles();

    int height() const { return height_; }
    int maxWidth() const { return maxWidth_; }
    int firstChar() const { return first_; }
    int lastChar() const { return lastPlusOne_ - 1; }
    int defaultChar() const { return defaultChar_; }
    bool hasGlyph(int code) const { return code >= first_ && code < lastPlusOne_; }
    int charWidth(int code) const { return widths_[index(code)]; }
    int stringWidth(std::string_view text) const;
    gxCanvas* sheet() const { return sheet_; }
    gxCanvas* lineCanvas() const { return line_; }

    // Draws the text at (x, y) of the canvas in the colour (ARGB) through the canvas's blit.
    void render(gxCanvas* dest, uint32_t argb, int64_t x, int64_t y, std::string_view text);

private:
    // The table index of a character (0-255 as an unsigned byte), the default character standing in
    // for codes outside the font.
    size_t index(int code) const {
        code &= 0xFF;
        if (!hasGlyph(code)) {
            code = hasGlyph(defaultChar_) ? defaultChar_ : first_;
        }
        return static_cast<size_t>(code - first_);
    }

    gxDisplay* display_;
    gxCanvas* sheet_;
    gxCanvas* line_ = nullptr;
    int maxWidth_;
    int height_;
    int first_;
    int lastPlusOne_;
    int defaultChar_;
    std::vector<uint32_t> positions_;  // x << 16 | y of each glyph in the sheet
    std::vector<int> widths_;
    int handle_ = 0;
};

// Makes a font for the display (flags: 1 bold, 2 italic, 4 underline), or null. Names with a "."
// are font files: the file is added once per display and its name up to the first "." is the face.
gxTypeface* makeTypeface(gxDisplay* display, const std::string& name, int height, int flags);

// A modal dialog as drawn: fills, frames and texts in the dialog's own space (origin at its top
// left), and the painter that shows them in the program's window. A dialog's logic makes the items
// and the display layer draws them; the two meet only here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct gxDialogRect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct gxDialogItem {
    enum Kind { Fill, Frame, Text };
    Kind kind;
    gxDialogRect rect;  // Text: x, y is the top left of the text; w, h the space it may use
    uint32_t argb;
    std::string text;
};

// Draws a dialog of width x height: begin runs before the first frame and end after the last; paint
// draws one frame; toDialog turns a mouse position of the pump (display pixels) into dialog
// coordinates. Every member may be null (the dialog then runs undrawn).
struct gxDialogPainter {
    void (*begin)(int width, int height) = nullptr;
    void (*paint)(const std::vector<gxDialogItem>& items) = nullptr;
    void (*end)() = nullptr;
    void (*toDialog)(int* x, int* y) = nullptr;
};

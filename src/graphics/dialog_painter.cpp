// The dialog painter: each frame draws the dialog's items (fills, frames and texts in the dialog's
// space) into a canvas of the dialog's size and copies it to the centre of the front buffer; the
// pixels it covers are kept and put back at the end.
#include "graphics/dialog_painter.h"

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/graphics_group.h"
#include "graphics/typeface.h"
#include "host/host.h"

namespace {

constexpr int DIALOG_FONT_HEIGHT = 13;

struct PainterState {
    gxDisplay* display = nullptr;
    bool ownDisplay = false;      // opened for the dialog, closed after it
    gxCanvas* canvas = nullptr;   // the dialog as drawn
    gxCanvas* covered = nullptr;  // the front buffer's pixels under the dialog
    gxTypeface* font = nullptr;   // null: the display's default font
    int x = 0, y = 0;             // the dialog's top left in the front buffer
    int w = 0, h = 0;             // the dialog's size
};

PainterState state;

// Copies between the front buffer and a canvas with the front buffer's origin and viewport out of
// the way, and shows the result.
void copyToFront(gxCanvas* src) {
    gxCanvas* front = state.display->frontBuffer();
    int ox, oy;
    front->getOrigin(&ox, &oy);
    const gxRect viewport = front->viewport();
    front->setOrigin(0, 0);
    front->setViewport(0, 0, front->width(), front->height());
    front->blit(state.x, state.y, src, 0, 0, state.w, state.h, true);
    front->setViewport(viewport.left, viewport.top, viewport.width(), viewport.height());
    front->setOrigin(ox, oy);
    state.display->host()->presentWindow();
}

void begin(int width, int height) {
    gxHost* host = gxHost::current();
    if (!host || width <= 0 || height <= 0) {
        return;
    }
    state.w = width;
    state.h = height;
    if (!gxDisplayOf(*host)) {
        state.ownDisplay = gxOpenGraphics(*host, width, height, 0, 0, GFX_WINDOWED) != nullptr;
    }
    gxDisplay* d = gxDisplayOf(*host);
    if (!d) {
        return;
    }
    state.display = d;
    state.x = (d->width() - width) / 2;
    state.y = (d->height() - height) / 2;
    state.canvas = d->createCanvas(width, height, 0);
    state.covered = d->createCanvas(width, height, 0);
    state.font = d->loadFont("Arial", DIALOG_FONT_HEIGHT, 0);
    if (state.covered) {
        state.covered->blit(0, 0, d->frontBuffer(), state.x, state.y, width, height, true);
    }
}

void paint(const std::vector<gxDialogItem>& items) {
    gxCanvas* c = state.canvas;
    if (!c) {
        return;
    }
    c->setFont(state.font ? state.font : state.display->defaultFont());
    for (const gxDialogItem& item : items) {
        const gxDialogRect& r = item.rect;
        c->setColor(item.argb);
        switch (item.kind) {
            case gxDialogItem::Fill:
                c->rect(r.x, r.y, r.w, r.h, true);
                break;
            case gxDialogItem::Frame:
                c->rect(r.x, r.y, r.w, r.h, false);
                break;
            case gxDialogItem::Text:
                c->setViewport(r.x, r.y, r.w, r.h);
                c->text(r.x, r.y, item.text);
                c->setViewport(0, 0, c->width(), c->height());
                break;
        }
    }
    copyToFront(c);
}

void end() {
    gxDisplay* d = state.display;
    if (d) {
        if (state.covered) {
            copyToFront(state.covered);
            d->freeCanvas(state.covered);
        }
        if (state.canvas) {
            d->freeCanvas(state.canvas);
        }
        if (state.font) {
            d->freeFont(state.font);
        }
        if (state.ownDisplay) {
            gxCloseGraphics(*d->host(), d);
        }
    }
    state = PainterState{};
}

void toDialog(int* x, int* y) {
    *x -= state.x;
    *y -= state.y;
}

}  // namespace

gxDialogPainter dialogPainter() {
    gxDialogPainter painter;
    painter.begin = begin;
    painter.paint = paint;
    painter.end = end;
    painter.toDialog = toDialog;
    return painter;
}

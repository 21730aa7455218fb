// The graphics command group's state (selected driver, mode list, current buffer and drawing
// defaults) and the operations behind its display and buffer commands: opening modes, selecting
// buffers, looking up buffer handles. The image, font and 3D parts reach in through the hooks.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/display.h"
#include "graphics/display_host.h"

class gxCanvas;
class gxTypeface;

struct gxGraphicsState {
    int driver = 0;                 // selected driver, 0-based
    std::vector<gxModeInfo> modes;  // built by CountGfxModes / CountGfxModes3D
    gxCanvas* buffer = nullptr;     // current buffer; null only while no display is open
    uint32_t color = 0xFFFFFFFFu;   // ARGB
    uint32_t clsColor = 0;          // ARGB
    gxTypeface* font = nullptr;     // current font (the display's default font after a mode change)
    int textX = 0, textY = 0;       // text cursor
    bool autoMidHandle = false;
    bool tformFilter = true;
};

// The one state of the group (constant-initialised, so no constructor runs before main).
extern gxGraphicsState gxGraphicsStateData;
inline gxGraphicsState& graphicsState() {
    return gxGraphicsStateData;
}

// Filled by the parts that live beside the display (3D scene, images, text input); unset hooks do
// nothing (start3D then succeeds).
struct gxGraphicsHooks {
    void (*end3D)() = nullptr;          // frees entities, textures and the render device
    bool (*start3D)() = nullptr;        // creates the device and the scene; false on failure
    void (*freeImages)() = nullptr;     // frees every image
    void (*freeTextInput)() = nullptr;  // frees the text-input backing canvas
};

gxGraphicsHooks& graphicsHooks();

// The open display; raises "Unable to set graphics mode" when there is none.
gxDisplay* currentDisplay();

// Raises "Buffer does not exist".
[[noreturn]] void bufferDoesNotExist();
// The current buffer; raises "Buffer does not exist" when none is selected. The display keeps the
// pointer valid: freeing the current canvas selects the front buffer (the group observes it).
inline gxCanvas* currentBuffer() {
    gxCanvas* c = graphicsState().buffer;
    if (!c) {
        bufferDoesNotExist();
    }
    return c;
}
gxCanvas* lookupBufferHandle(int handle);
// The canvas of a buffer handle (0: the current buffer); raises "Buffer does not exist" for a handle
// that is not a live buffer of the display.
inline gxCanvas* lookupBuffer(int handle) {
    return handle == 0 ? currentBuffer() : lookupBufferHandle(handle);
}

// Makes the canvas current: text cursor and origin to (0, 0), viewport to the whole canvas, and the
// group's colour, clear colour and font applied to it.
void selectBuffer(gxCanvas* canvas);

// Mode flag bits of gxOpenGraphics.
enum : int { GFX_WINDOWED = 1, GFX_SCALED = 2, GFX_3D = 4 };

void openGraphicsMode(int width, int height, int depth, int mode, bool is3D);  // Graphics, Graphics3D
void endGraphicsMode();                                                        // EndGraphics

int buildModeList(bool only3D);                                  // returns its size
bool modeExists(int width, int height, int depth, bool only3D);  // of the selected driver
const gxModeInfo* modeEntry(int mode);  // 1-based; debug raises "Illegal graphics mode index"; else null
bool checkDriverIndex(int driver);      // 1-based; debug raises "Illegal graphics driver index"

// Group creation (opens the 400 x 300 start-up window; false when it cannot) and destruction.
bool graphicsGroupCreate();
void graphicsGroupDestroy();

// Flip and VWait, then pump; the program ends quietly when it must. Flip also takes the host's frame
// step (virtual clock, frame count, frame hook) after the present, before the pump.
void flipDisplay(bool vwait);
void waitVerticalBlankAndPump();

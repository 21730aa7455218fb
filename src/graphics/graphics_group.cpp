// The graphics group's state and its display operations: mode changes with their flag rules and
// teardown order, the start-up 400 x 300 window, buffer selection and buffer handle look-up.
#include "graphics/graphics_group.h"

#include "graphics/canvas.h"
#include "graphics/display_host.h"
#include "host/host.h"
#include "langrt/error.h"

namespace {

// Raises "Unable to set graphics mode" when no host is current.
gxHost* host() {
    gxHost* h = gxHost::current();
    if (!h) {
        runtimeError("Unable to set graphics mode");
    }
    return h;
}

void end3D() {
    if (graphicsHooks().end3D) {
        graphicsHooks().end3D();
    }
}

// Frees images and the text-input canvas; the current buffer moves to the front buffer when it
// went with them.
void freeDisplayObjects() {
    // Images are freed before text input. The front buffer is then selected if the display no
    // longer recognises the current buffer as one of its canvases.
    gxGraphicsState& st = graphicsState();
    if (graphicsHooks().freeImages) {
        graphicsHooks().freeImages();
    }
    if (graphicsHooks().freeTextInput) {
        graphicsHooks().freeTextInput();
    }
    gxHost* h = gxHost::current();
    gxDisplay* d = h ? gxDisplayOf(*h) : nullptr;
    if (d && st.buffer && !d->verifyCanvas(st.buffer)) {
        selectBuffer(d->frontBuffer());
    }
}

void resetDrawingState(gxDisplay* display, bool backBuffer) {
    gxGraphicsState& st = graphicsState();
    // The fields are set before selectBuffer, which pushes the colour, clear colour and font onto
    // the selected canvas.
    st.clsColor = 0;
    st.color = 0xFFFFFFFFu;
    st.font = display->defaultFont();
    st.autoMidHandle = false;
    st.tformFilter = true;
    // 3D modes draw into the back buffer; 2D modes and the start-up window draw into the front
    // buffer.
    selectBuffer(backBuffer ? display->backBuffer() : display->frontBuffer());
}

// Replaces the display; true when the new one opened.
bool reopen(int width, int height, int depth, int driver, int flags) {
    gxHost* h = host();
    // Clearing the buffer before closing leaves no pointer into the old display. The caller still
    // checks gxDisplayOf after the pump.
    graphicsState().buffer = nullptr;
    gxCloseGraphics(*h, gxDisplayOf(*h));
    return gxOpenGraphics(*h, width, height, depth, driver, flags) != nullptr;
}

}  // namespace

gxGraphicsState gxGraphicsStateData;

gxGraphicsHooks& graphicsHooks() {
    static gxGraphicsHooks hooks;
    return hooks;
}

gxDisplay* currentDisplay() {
    gxDisplay* d = gxDisplayOf(*host());
    if (!d) {
        runtimeError("Unable to set graphics mode");
    }
    return d;
}

void bufferDoesNotExist() {
    runtimeError(handleMissingMessage(HANDLE_CANVAS));
}

namespace {

// The group's current buffer and font point into the display: freeing the current canvas selects
// the front buffer, freeing the current font makes the display's default font current.
class GroupDisplayObserver final : public gxDisplayObserver {
public:
    // The group's static observer registers itself at construction and unregisters at destruction.
    GroupDisplayObserver() { gxDisplay::setObserver(this); }
    ~GroupDisplayObserver() override { gxDisplay::setObserver(nullptr); }
    void canvasFreeing(gxDisplay* display, gxCanvas* canvas) override {
        // Freeing any canvas other than the current buffer changes nothing.
        if (graphicsState().buffer == canvas) {
            selectBuffer(display->frontBuffer());
        }
    }
    void fontFreeing(gxTypeface* font, gxTypeface* replacement) override {
        if (graphicsState().font == font) {
            graphicsState().font = replacement;
        }
    }
};

GroupDisplayObserver groupDisplayObserver;

}  // namespace

// Raises when there is no host or no open display; otherwise the display's requireBuffer decides
// whether the handle is live.
gxCanvas* lookupBufferHandle(int handle) {
    gxHost* h = gxHost::current();
    if (!h || !gxDisplayOf(*h)) {
        bufferDoesNotExist();
    }
    return gxDisplayOf(*h)->requireBuffer(handle);
}

// The canvas must not be null. The text cursor is reset with every selection.
void selectBuffer(gxCanvas* canvas) {
    gxGraphicsState& st = graphicsState();
    st.buffer = canvas;
    st.textX = 0;
    st.textY = 0;
    canvas->setOrigin(0, 0);
    canvas->setViewport(0, 0, canvas->width(), canvas->height());
    canvas->setColor(st.color);
    canvas->setClsColor(st.clsColor);
    canvas->setFont(st.font);
}

// [SECTION] Modes

void openGraphicsMode(int width, int height, int depth, int mode, bool is3D) {
    // Mode 0 is windowed in debug mode and fullscreen otherwise, 1 is fullscreen, 2 windowed and 3
    // windowed and scaled. In 3D, mode 0 is windowed only when both debug mode and gxWindowed3D
    // allow it.
    int flags;
    if (!is3D) {
        switch (mode) {
            case 0:
                flags = debugMode ? GFX_WINDOWED : 0;
                break;
            case 1:
                flags = 0;
                break;
            case 2:
                flags = GFX_WINDOWED;
                break;
            case 3:
                flags = GFX_WINDOWED | GFX_SCALED;
                break;
            default:
                runtimeError("Illegal Graphics mode");
        }
    } else {
        switch (mode) {
            case 0:
                flags = (debugMode && gxWindowed3D()) ? (GFX_3D | GFX_WINDOWED) : GFX_3D;
                break;
            case 1:
                flags = GFX_3D;
                break;
            case 2:
                flags = GFX_3D | GFX_WINDOWED;
                break;
            case 3:
                flags = GFX_3D | GFX_WINDOWED | GFX_SCALED;
                break;
            default:
                runtimeError("Illegal Graphics3D mode");
        }
    }
    gxHost* h = host();
    // The 3D scene ends first, then images and text input are freed, all while the old display is
    // still open. Only then is the display replaced.
    end3D();
    freeDisplayObjects();
    const bool opened = reopen(width, height, depth, graphicsState().driver, flags);
    // The pump runs even when opening failed, so a program asked to close ends quietly before the
    // error is raised.
    if (!h->pumpMessages()) {
        endSilently();
    }
    if (!opened || !gxDisplayOf(*h)) {
        runtimeError("Unable to set graphics mode");
    }
    resetDrawingState(gxDisplayOf(*h), is3D);
    // start3D runs after the drawing state is reset and the back buffer selected; an unset hook
    // counts as success.
    if (is3D && graphicsHooks().start3D && !graphicsHooks().start3D()) {
        runtimeError("Unable to create 3D Scene");
    }
}

void endGraphicsMode() {
    gxHost* h = host();
    end3D();
    freeDisplayObjects();
    // Returns to the 400 x 300 start-up window on driver 0, whatever driver is selected.
    const bool opened = reopen(400, 300, 0, 0, GFX_WINDOWED);
    if (!h->pumpMessages()) {
        endSilently();
    }
    if (!opened || !gxDisplayOf(*h)) {
        runtimeError("Unable to set graphics mode");
    }
    resetDrawingState(gxDisplayOf(*h), false);
}

// Modes whose info cannot be read, or non-3D modes when only3D is set, are skipped. A list
// position can therefore differ from the driver's own mode index.
int buildModeList(bool only3D) {
    gxGraphicsState& st = graphicsState();
    st.modes.clear();
    const int n = gxModeCount(st.driver);
    for (int i = 0; i < n; ++i) {
        gxModeInfo m;
        if (gxModeInfoOf(st.driver, i, &m) && (!only3D || m.is3D)) {
            st.modes.push_back(m);
        }
    }
    return static_cast<int>(st.modes.size());
}

// Queries the driver directly rather than the cached list, so it works without buildModeList.
bool modeExists(int width, int height, int depth, bool only3D) {
    const int driver = graphicsState().driver;
    const int n = gxModeCount(driver);
    for (int i = 0; i < n; ++i) {
        gxModeInfo m;
        if (gxModeInfoOf(driver, i, &m) && m.width == width && m.height == height && m.depth == depth &&
            (!only3D || m.is3D)) {
            return true;
        }
    }
    return false;
}

const gxModeInfo* modeEntry(int mode) {
    const auto& modes = graphicsState().modes;
    // Mode is 1-based: with three entries, 3 gives modes[2]. Outside debug mode, 0 or 4 return
    // null.
    if (mode < 1 || mode > static_cast<int>(modes.size())) {
        if (debugMode) {
            runtimeError("Illegal graphics mode index");
        }
        return nullptr;
    }
    return &modes[static_cast<size_t>(mode - 1)];
}

bool checkDriverIndex(int driver) {
    // Checked as 1-based against the host's driver count, while the state's driver field is
    // 0-based.
    if (driver < 1 || driver > gxCountDrivers(*host())) {
        if (debugMode) {
            runtimeError("Illegal graphics driver index");
        }
        return false;
    }
    return true;
}

// [SECTION] Group lifetime

bool graphicsGroupCreate() {
    gxGraphicsState& st = graphicsState();
    // Resetting the state first clears the buffer, so the frees below need no buffer check. The
    // order here differs from freeDisplayObjects: text input, then 3D, then images.
    st = gxGraphicsState{};
    if (graphicsHooks().freeTextInput) {
        graphicsHooks().freeTextInput();
    }
    end3D();
    if (graphicsHooks().freeImages) {
        graphicsHooks().freeImages();
    }
    gxHost* h = gxHost::current();
    if (!h) {
        // Without a host, creation returns false instead of raising.
        return false;
    }
    gxCloseGraphics(*h, gxDisplayOf(*h));
    if (!gxOpenGraphics(*h, 400, 300, 0, 0, GFX_WINDOWED)) {
        return false;
    }
    resetDrawingState(gxDisplayOf(*h), false);
    return true;
}

void graphicsGroupDestroy() {
    end3D();
    freeDisplayObjects();
    gxGraphicsState& st = graphicsState();
    st.modes.clear();
    // The buffer is cleared before the display is closed, so no pointer into it remains.
    st.buffer = nullptr;
    if (gxHost* h = gxHost::current()) {
        gxCloseGraphics(*h, gxDisplayOf(*h));
    }
}

// [SECTION] Presentation commands

void flipDisplay(bool vwait) {
    // The flip happens only when a display is open, but frameStep and the pump run either way.
    gxHost* h = host();
    if (gxDisplay* d = gxDisplayOf(*h)) {
        d->flip(vwait);
    }
    h->frameStep();
    if (!h->pumpMessages()) {
        endSilently();
    }
}

// Same as flipDisplay but waits for the vertical blank and takes no frame step.
void waitVerticalBlankAndPump() {
    gxHost* h = host();
    if (gxDisplay* d = gxDisplayOf(*h)) {
        d->waitVerticalBlank();
    }
    if (!h->pumpMessages()) {
        endSilently();
    }
}

// The display part of the host over SDL2: drivers and modes from SDL's display list, opening and
// closing the three display kinds on the host window with an OpenGL context, the 100 ms repaint
// timer, and the display's platform hooks. The part is the host's window view while it shows one.
// Full screen is a borderless desktop-sized window showing the display letterboxed; the monitor's
// mode is never changed.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/display_local.h"
#include "host/host.h"

namespace {

// [SECTION] Drivers and modes

struct DriverRecord {
    // Built from SDL's display name; display 0 always gets the fixed primary name, and a later
    // display with no name gets a 1-based label, so SDL display 1 is called "Display 2".
    std::string name;
    int sdlDisplay = 0;
    int depthMask = 0;  // 3D depths: 0x400 16-bit, 0x200 24-bit, 0x100 32-bit
    std::vector<gxModeInfo> modes;
};

constexpr int DEPTH_MASK_16 = 0x400;
constexpr int DEPTH_MASK_32 = 0x100;

struct DriverList {
    const gxHost* host = nullptr;  // the host the list was made for
    // Set by the first gxCountDrivers for this host; until then the list holds only the primary
    // driver.
    bool allEnumerated = false;
    // 16 when SDL reports a 2-byte desktop format, otherwise 32; it picks the windowed pixel
    // layout and the depth gxWindowed3D checks.
    int desktopDepth = 0;
    std::vector<DriverRecord> drivers;
};

// A function-local static, so the list is made on first use and is shared by every host in the
// process; knownDrivers rebuilds it when the host changes.
DriverList& driverList() {
    static DriverList list;
    return list;
}

// Maps 16, 24 and 32 to their depthMask bit; any other depth gives 0, so it never matches a mask.
int depthBit(int depth) {
    return depth == 16 ? DEPTH_MASK_16 : depth == 24 ? 0x200 : depth == 32 ? DEPTH_MASK_32 : 0;
}

// Every size SDL reports for the display, the desktop size, and the common sizes that fit on the
// desktop; each offered at 16 and 32 bits (the 16-bit modes are shown through the same 32-bit
// desktop, converted when presented).
DriverRecord makeDriver(int sdlDisplay) {
    DriverRecord d;
    d.sdlDisplay = sdlDisplay;
    const char* name = SDL_GetDisplayName(sdlDisplay);
    if (sdlDisplay == 0) {
        d.name = "Primary Display Driver";
    } else {
        d.name = (name && *name) ? name : "Display " + std::to_string(sdlDisplay + 1);
    }
    d.depthMask = DEPTH_MASK_16 | DEPTH_MASK_32;

    // Sizes are gathered first and deduplicated, so a size that SDL reports, that is the desktop
    // size and that is also a common size appears once. For example, with no SDL modes and a
    // 1366x768 desktop, the sizes are 640x480, 800x600, 1024x768, 1280x720 and 1366x768, which
    // gives ten modes.
    std::vector<std::pair<int, int>> sizes;
    const int n = SDL_GetNumDisplayModes(sdlDisplay);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(sdlDisplay, i, &m) == 0 && m.w > 0 && m.h > 0) {
            sizes.emplace_back(m.w, m.h);
        }
    }
    SDL_DisplayMode desktop{};
    // Fallback used when SDL cannot tell the desktop mode; it also bounds which common sizes are
    // offered.
    int desktopW = 1024, desktopH = 768;
    if (SDL_GetDesktopDisplayMode(sdlDisplay, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        desktopW = desktop.w;
        desktopH = desktop.h;
    }
    sizes.emplace_back(desktopW, desktopH);
    static const int COMMON[][2] = {{640, 480},  {800, 600},   {1024, 768},  {1152, 864}, {1280, 720},
                                    {1280, 960}, {1280, 1024}, {1600, 1200}, {1920, 1080}};
    for (const auto& c : COMMON) {
        if (c[0] <= desktopW && c[1] <= desktopH) {
            sizes.emplace_back(c[0], c[1]);
        }
    }
    // Sorting by width, then height, orders the mode list and brings duplicates together so that
    // unique can drop them.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    for (const auto& [w, h] : sizes) {
        for (int depth : {16, 32}) {
            // The last field is true for both depths, because depthMask has both the 16-bit and
            // 32-bit bits set.
            d.modes.push_back({w, h, depth, (d.depthMask & depthBit(depth)) != 0});
        }
    }
    return d;
}

// The list as the host knows it: the primary driver from host creation on, every display after the
// first gxCountDrivers.
DriverList& knownDrivers(const gxHost* host = gxHost::current()) {
    DriverList& list = driverList();
    // Rebuilt when another host asks or the list is empty. Rebuilding drops any full enumeration,
    // so the new host sees only the primary driver until it calls gxCountDrivers.
    if (list.host != host || list.drivers.empty()) {
        list = DriverList{};
        list.host = host;
        list.drivers.push_back(makeDriver(0));
        SDL_DisplayMode desktop{};
        const bool known = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
        // Unknown formats count as 4 bytes, so only a 2-byte desktop gives 16 bits.
        const int bytes = known ? SDL_BYTESPERPIXEL(desktop.format) : 4;
        list.desktopDepth = bytes == 2 ? 16 : 32;
    }
    return list;
}

// Exact match on all three values; returns a pointer into d.modes that stays valid only until the
// list is rebuilt.
const gxModeInfo* findMode(const DriverRecord& d, int w, int h, int depth) {
    for (const gxModeInfo& m : d.modes) {
        if (m.width == w && m.height == h && m.depth == depth) {
            return &m;
        }
    }
    return nullptr;
}

// [SECTION] The display part

// The window's state while the part shows a display.
struct WindowState {
    SDL_GLContext context = nullptr;
    SDL_TimerID repaintTimer = 0;
    bool fullscreen = false;
    // Lets a scaled window keep the size the user gave it when a display is opened again, instead
    // of resetting to the display size.
    bool shownBefore = false;
    // Saved before full screen.
    int savedX = 0, savedY = 0, savedW = 0, savedH = 0;
    // Filled only on entering full screen and read back by leaveFullScreen.
    bool savedBordered = true, savedResizable = false;
};

// Puts back the window's style, size and position saved before full screen, and the cursor.
void leaveFullScreen(SDL_Window* window, WindowState& ws, bool pointerVisible) {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, ws.savedBordered ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window, ws.savedResizable ? SDL_TRUE : SDL_FALSE);
    // Clamped to 1, so a window saved with a zero size still gets a valid size.
    SDL_SetWindowSize(window, std::max(1, ws.savedW), std::max(1, ws.savedH));
    SDL_SetWindowPosition(window, ws.savedX, ws.savedY);
    SDL_ShowCursor(pointerVisible ? SDL_ENABLE : SDL_DISABLE);
    ws.fullscreen = false;
}

class DisplayPart final : public gxHostPart, public gxWindowView {
public:
    explicit DisplayPart(gxHost& host) : host(host) {}
    ~DisplayPart() override;

    // Reports DISPLAY_NONE and zero size whenever no display is open, even if displayKind still
    // holds an older value.
    int kind() const override { return display ? displayKind : DISPLAY_NONE; }
    int width() const override { return display ? display->width() : 0; }
    int height() const override { return display ? display->height() : 0; }
    void present() override {
        if (display) {
            display->present(false);
        }
    }

    gxHost& host;
    gxDisplay* display = nullptr;  // owned; null when none is open
    int displayKind = DISPLAY_NONE;
    WindowState ws;
};

// The repaint timer's view of the display, guarded so that closing never races the timer thread.
std::mutex repaintMutex;
// Written only under repaintMutex by gxOpenGraphics and stopRepaintTimer, and read by repaintTick
// on SDL's timer thread.
gxDisplay* repaintDisplay = nullptr;
Uint32 repaintWindowId = 0;

// Runs on SDL's timer thread every 100 ms. It compares the front buffer's modification count with
// the last one presented. When they differ, it records the new count and pushes an EXPOSED window
// event, so the repaint happens on the event thread. Returning the interval keeps the timer
// running at the same period.
Uint32 repaintTick(Uint32 interval, void*) {
    std::lock_guard<std::mutex> guard(repaintMutex);
    if (!repaintDisplay) {
        return interval;
    }
    const uint32_t count = repaintDisplay->frontBuffer()->modCount();
    if (count != repaintDisplay->lastPresentedCount().load()) {
        repaintDisplay->lastPresentedCount().store(count);
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_EXPOSED;
        ev.window.windowID = repaintWindowId;
        SDL_PushEvent(&ev);
    }
    return interval;
}

// The timer is removed before the pointer is cleared under the lock. A tick that is already
// running finishes with a live display, and any later tick sees null and does nothing.
void stopRepaintTimer(WindowState& ws) {
    if (ws.repaintTimer) {
        SDL_RemoveTimer(ws.repaintTimer);
        ws.repaintTimer = 0;
    }
    std::lock_guard<std::mutex> guard(repaintMutex);
    repaintDisplay = nullptr;
}

// Centres the client area on the window's current monitor and keeps the top border on screen. For
// example, with 1920x1080 bounds at the origin, a 1024x768 client and a 30-pixel top border, x =
// 448 and y = max(30, 156) = 156. A 1200-high client would give -60, which is raised to 30.
void centreWindow(SDL_Window* window, int clientW, int clientH) {
    SDL_Rect bounds{0, 0, 1024, 768};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds);
    int top = 0;
    SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr);
    const int x = bounds.x + (bounds.w - clientW) / 2;
    const int y = std::max(bounds.y + top, bounds.y + (bounds.h - clientH) / 2);
    SDL_SetWindowPosition(window, x, y);
}

// Largest width or height gxOpenGraphics accepts.
constexpr int MAX_DISPLAY_SIDE = 16384;

}  // namespace

// [SECTION] Driver queries

int gxKnownDriverCount() {
    // Holds one driver until gxCountDrivers enumerates every display.
    return static_cast<int>(knownDrivers().drivers.size());
}

bool gxDriverInfo(int driver, std::string* name, bool* has3D) {
    const DriverList& list = knownDrivers();
    if (driver < 0 || driver >= static_cast<int>(list.drivers.size())) {
        return false;
    }
    *name = list.drivers[driver].name;
    *has3D = list.drivers[driver].depthMask != 0;
    return true;
}

int gxModeCount(int driver) {
    const DriverList& list = knownDrivers();
    if (driver < 0 || driver >= static_cast<int>(list.drivers.size())) {
        return 0;
    }
    return static_cast<int>(list.drivers[driver].modes.size());
}

bool gxModeInfoOf(int driver, int mode, gxModeInfo* info) {
    const DriverList& list = knownDrivers();
    if (driver < 0 || driver >= static_cast<int>(list.drivers.size())) {
        return false;
    }
    const auto& modes = list.drivers[driver].modes;
    if (mode < 0 || mode >= static_cast<int>(modes.size())) {
        return false;
    }
    *info = modes[mode];
    return true;
}

bool gxWindowed3D() {
    const DriverList& list = knownDrivers();
    // drivers[0] always exists, because knownDrivers never returns an empty list.
    return (list.drivers[0].depthMask & depthBit(list.desktopDepth)) != 0;
}

int gxCountDrivers(const gxHost& host) {
    DriverList& list = knownDrivers(&host);
    if (!list.allEnumerated) {
        list.allEnumerated = true;
        list.drivers.clear();
        // At least one driver is made even if SDL reports no displays.
        const int n = std::max(1, SDL_GetNumVideoDisplays());
        for (int i = 0; i < n; ++i) {
            list.drivers.push_back(makeDriver(i));
        }
    }
    return static_cast<int>(list.drivers.size());
}

// [SECTION] Opening and closing

gxDisplay* gxDisplayOf(const gxHost& host) {
    const DisplayPart* part = host.findPart<DisplayPart>(gxHostSlot::DISPLAY);
    return part ? part->display : nullptr;
}

gxDisplay* gxOpenGraphics(gxHost& host, int width, int height, int depth, int driver, int flags) {
    // part<> creates the part when it is missing, unlike findPart in gxDisplayOf and
    // gxCloseGraphics.
    DisplayPart& part = host.part<DisplayPart>(gxHostSlot::DISPLAY);
    SDL_Window* window = host.window();
    if (part.display || !window) {
        return nullptr;
    }
    WindowState& ws = part.ws;
    DriverList& list = knownDrivers();
    const bool windowed = (flags & 1) != 0;
    const bool scaled = windowed && (flags & 2) != 0;
    const bool is3D = (flags & 4) != 0;
    // The size is checked before setSwitching(true), so these early returns leave the switching
    // state untouched. Every failure after that point resets it.
    if (width <= 0 || height <= 0 || width > MAX_DISPLAY_SIDE || height > MAX_DISPLAY_SIDE) {
        return nullptr;
    }
    host.setSwitching(true);

    // A windowed display always takes the desktop's layout; full screen replaces it below with the
    // chosen depth.
    gxPixelLayout layout = list.desktopDepth == 16 ? LAYOUT_RGB565 : LAYOUT_XRGB8888;
    // A windowed display always uses the primary driver, whatever driver is passed.
    const int driverIndex = windowed ? 0 : driver;
    if (driverIndex < 0 || driverIndex >= static_cast<int>(list.drivers.size())) {
        host.setSwitching(false);
        return nullptr;
    }
    const DriverRecord& rec = list.drivers[driverIndex];
    if (!windowed) {
        int chosen = 0;
        // An explicit depth must match a mode exactly. With is3D and no depth, only the first
        // depth in the driver's mask is tried; the loop stops there even when no mode of that size
        // exists at that depth.
        if (depth != 0) {
            chosen = findMode(rec, width, height, depth) ? depth : 0;
        } else if (is3D) {
            for (int d : {32, 24, 16}) {
                if (rec.depthMask & depthBit(d)) {
                    chosen = findMode(rec, width, height, d) ? d : 0;
                    break;
                }
            }
        } else {
            // Every depth this platform offers has blits, colour fills, wide surfaces and colour
            // keys, so the first depth that exists wins.
            for (int d : {16, 24, 32}) {
                if (findMode(rec, width, height, d)) {
                    chosen = d;
                    break;
                }
            }
        }
        if (chosen == 0) {
            host.setSwitching(false);
            return nullptr;
        }
        layout = chosen == 16 ? LAYOUT_RGB565 : chosen == 24 ? LAYOUT_RGB888 : LAYOUT_XRGB8888;
    }

    // Window.
    if (windowed) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        if (scaled) {
            int cw = 0, ch = 0;
            SDL_GetWindowSize(window, &cw, &ch);
            // Keeps the user's current window size when the window has been shown before and is
            // larger than 1x1. Otherwise the window starts at the display size.
            if (!ws.shownBefore || cw <= 1 || ch <= 1) {
                cw = width;
                ch = height;
            }
            SDL_SetWindowResizable(window, SDL_TRUE);
            SDL_SetWindowSize(window, cw, ch);
            centreWindow(window, cw, ch);
        } else {
            SDL_SetWindowResizable(window, SDL_FALSE);
            SDL_SetWindowSize(window, width, height);
            centreWindow(window, width, height);
        }
    } else {
        // Saved before the style changes so that leaveFullScreen can restore them, both on close
        // and when opening fails.
        SDL_GetWindowPosition(window, &ws.savedX, &ws.savedY);
        SDL_GetWindowSize(window, &ws.savedW, &ws.savedH);
        const Uint32 wflags = SDL_GetWindowFlags(window);
        ws.savedBordered = (wflags & SDL_WINDOW_BORDERLESS) == 0;
        ws.savedResizable = (wflags & SDL_WINDOW_RESIZABLE) != 0;
        SDL_Rect bounds{0, 0, 1024, 768};
        SDL_GetDisplayBounds(rec.sdlDisplay, &bounds);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowResizable(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        // A desktop-sized borderless window; the monitor's mode stays as it is.
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(SDL_DISABLE);
        ws.fullscreen = true;
    }
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    ws.shownBefore = true;

    // OpenGL context and the display.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    ws.context = SDL_GL_CreateContext(window);
    // Undoes everything done since switching started: the context, full screen and the switching
    // flag. The window's windowed size and position are not restored.
    auto fail = [&]() -> gxDisplay* {
        if (ws.context) {
            SDL_GL_DeleteContext(ws.context);
            ws.context = nullptr;
        }
        if (ws.fullscreen) {
            leaveFullScreen(window, ws, host.pointerVisible());
        }
        host.setSwitching(false);
        return nullptr;
    };
    if (!ws.context) {
        std::fprintf(stderr, "graphics: SDL_GL_CreateContext failed: %s\n", SDL_GetError());
        return fail();
    }
    SDL_GL_MakeCurrent(window, ws.context);
    // Created while the new context is current, so its OpenGL objects belong to that context.
    auto* display = new gxDisplay(&host, width, height, layout, windowed, is3D);
    display->gl_->context = ws.context;

    if (windowed) {
        {
            std::lock_guard<std::mutex> guard(repaintMutex);
            repaintDisplay = display;
            repaintWindowId = SDL_GetWindowID(window);
        }
        ws.repaintTimer = SDL_AddTimer(100, repaintTick, nullptr);
        if (!ws.repaintTimer) {
            stopRepaintTimer(ws);
            // The display is deleted while the context still exists; fail() then deletes the
            // context.
            delete display;
            return fail();
        }
    }
    if (windowed && !scaled) {
        // Only an unscaled window renders straight into the window's framebuffer, because its size
        // equals the display's.
        display->renderIntoWindow();
    }
    part.display = display;
    part.displayKind = windowed ? (scaled ? DISPLAY_SCALED : DISPLAY_WINDOW) : DISPLAY_FULLSCREEN;
    // From here the host asks the part for the window's kind, size and presentation.
    host.setWindowView(&part);
    // Input state is cleared both on open and on close, so no event from before the switch carries
    // over.
    if (gxInputEvents* events = host.inputEvents()) {
        events->reset();
    }
    host.setSwitching(false);
    return display;
}

namespace {

// Closes the part's open display: its timer, the display with its context, full screen.
void closeDisplay(DisplayPart* part) {
    gxHost& host = part->host;
    gxDisplay* display = part->display;
    SDL_Window* window = host.window();
    WindowState& ws = part->ws;
    host.setSwitching(true);
    if (gxInputEvents* events = host.inputEvents()) {
        events->reset();
    }
    stopRepaintTimer(ws);
    // The context is made current before the display is deleted, so the display's OpenGL objects
    // are freed in their own context.
    if (ws.context) {
        SDL_GL_MakeCurrent(window, ws.context);
    }
    // The view is cleared before the delete, so the host never reaches a deleted display through
    // the part.
    host.setWindowView(nullptr);
    delete display;
    part->display = nullptr;
    if (ws.context) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(ws.context);
        ws.context = nullptr;
    }
    // Full screen is left last, after the context is gone, using the style saved at open.
    if (part->displayKind == DISPLAY_FULLSCREEN) {
        leaveFullScreen(window, ws, host.pointerVisible());
    }
    part->displayKind = DISPLAY_NONE;
    host.setSwitching(false);
}

// Destroying the part with the host closes any display that is still open.
DisplayPart::~DisplayPart() {
    if (display) {
        closeDisplay(this);
    }
}

}  // namespace

void gxCloseGraphics(gxHost& host, gxDisplay* display) {
    DisplayPart* part = host.findPart<DisplayPart>(gxHostSlot::DISPLAY);
    // Only the part's own display is closed; null or any other pointer is ignored.
    if (display && part && display == part->display) {
        closeDisplay(part);
    }
}

// [SECTION] Platform hooks of the display

void gxPlatformSwap(gxDisplayGL& gl, bool vsync) {
    gxHost* host = gxHost::current();
    if (!host || !host->window()) {
        return;
    }
    const int interval = vsync ? 1 : 0;
    // swapInterval starts at -1, so the first swap always sets the interval; after that it changes
    // only when vsync toggles.
    if (gl.swapInterval != interval) {
        SDL_GL_SetSwapInterval(interval);
        gl.swapInterval = interval;
    }
    SDL_GL_SwapWindow(host->window());
}

bool gxPlatformIsX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "x11") == 0;
}

void gxPlatformWindowSize(int* w, int* h) {
    *w = *h = 0;
    if (gxHost* host = gxHost::current(); host && host->window()) {
        // The drawable size is in pixels, which can differ from the window size in screen
        // coordinates on high-DPI displays. Both values stay 0 without a window.
        SDL_GL_GetDrawableSize(host->window(), w, h);
    }
}

bool gxPlatformSetGamma(const uint16_t ramps[3][256]) {
    gxHost* host = gxHost::current();
    return host && host->window() && SDL_SetWindowGammaRamp(host->window(), ramps[0], ramps[1], ramps[2]) == 0;
}

bool gxPlatformGetGamma(uint16_t ramps[3][256]) {
    gxHost* host = gxHost::current();
    return host && host->window() && SDL_GetWindowGammaRamp(host->window(), ramps[0], ramps[1], ramps[2]) == 0;
}

int gxPlatformRefreshRate() {
    SDL_DisplayMode mode{};
    gxHost* host = gxHost::current();
    // Uses the monitor the window is on, or display 0 when there is no window or the index is
    // unknown.
    const int index = host && host->window() ? std::max(0, SDL_GetWindowDisplayIndex(host->window())) : 0;
    if (SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    // Used when SDL reports no refresh rate.
    return 60;
}

// GLX_MESA_query_renderer tells the renderer's memory on X11 (Mesa reports system memory for
// software rendering); other window systems have no such query.
int gxPlatformVideoMemoryMB() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0) {
        return 0;
    }
    using QueryFn = int (*)(int attribute, unsigned int* value);
    constexpr int GLX_RENDERER_VIDEO_MEMORY_MESA = 0x8187;
    // Looked up through SDL's OpenGL loader, so it needs a current context; a null result means
    // the extension is missing and gives 0.
    auto query = reinterpret_cast<QueryFn>(SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"));
    unsigned int mb = 0;
    if (query && query(GLX_RENDERER_VIDEO_MEMORY_MESA, &mb)) {
        // The value is capped before the cast, so a huge value cannot turn negative as an int.
        return static_cast<int>(std::min(mb, 1u << 20));
    }
    return 0;
}

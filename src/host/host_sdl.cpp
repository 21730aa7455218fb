// The host over SDL2: the hidden application window, the event pump with the three private
// requests, the window procedure's behaviour (activation, close prompt, keys, mouse), suspend and
// resume, the end request, debugger forwarding and message boxes; the focus state, the frame hook
// and the events that scripted play pushes into the pump.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/debugger.h"
#include "host/host.h"
#include "host/host_local.h"
#include "host/scancodes.h"

namespace {

std::atomic<gxHost*> currentHost{nullptr};
std::atomic<Uint32> privateEventBase{0};  // SUSPEND, RESUME, END follow one another
void (*frameHook)() = nullptr;
bool frameHookRunning = false;

enum PrivateRequest { REQUEST_SUSPEND = 0, REQUEST_RESUME = 1, REQUEST_END = 2 };

// The same set is started in startVideo and quit in the destructor, so both always use this one
// constant.
constexpr Uint32 SDL_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS;

// Posting does nothing before the first host has registered the event types or while no host
// exists, so a request made between hosts is lost rather than queued for the next one.
void postPrivate(PrivateRequest request) {
    const Uint32 base = privateEventBase.load();
    if (base == 0 || currentHost.load() == nullptr) {
        return;
    }
    SDL_Event ev{};
    ev.type = base + request;
    SDL_PushEvent(&ev);
}

// The flushed range is inclusive, so it covers all three request types; create and the destructor
// call it so a request left from one host never acts on the next.
void flushPrivate() {
    const Uint32 base = privateEventBase.load();
    if (base != 0) {
        SDL_FlushEvents(base, base + 2);
    }
}

// True when message boxes cannot be shown: no display server, or a headless video driver.
bool headless() {
    // Before video starts, the environment variable that would choose the driver is checked;
    // after, SDL is asked which driver it actually uses, which may be the offscreen fallback.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0)) {
        return true;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // With neither DISPLAY nor WAYLAND_DISPLAY set to a non-empty value there is no display server
    // to show a box on.
    return (!x11 || !*x11) && (!wayland || !*wayland);
}

// Starts SDL's video, falling back to the offscreen driver where no display server exists, so a
// program still runs (without a visible window) on a machine without one.
bool startVideo() {
    // Keeps SDL from turning the closing of the last window into SDL_QUIT, which would end the
    // program without the close prompt.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_SUBSYSTEMS) == 0) {
        return true;
    }
    // The first error text is printed before the offscreen retry can overwrite it.
    const char* firstError = SDL_GetError();
    std::fprintf(stderr, "host: SDL video unavailable (%s); running without a visible window\n", firstError);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_SUBSYSTEMS) == 0) {
        return true;
    }
    std::fprintf(stderr, "host: SDL_Init failed: %s\n", SDL_GetError());
    return false;
}

// Maps SDL's buttons to the runtime's numbers; any other button gives 0, which handleEvent drops.
int mouseButtonNumber(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

gxHost* gxHost::current() {
    return currentHost.load();
}

gxHost* gxHost::create(const char* commandLine, Debugger* debugger) {
    // Only one host at a time; the caller gets null here just as when video fails.
    if (currentHost.load() != nullptr) {
        return nullptr;
    }
    if (!startVideo()) {
        return nullptr;
    }
    // Registered once per process; later hosts reuse the same base, which is why stale requests
    // must be flushed.
    if (privateEventBase.load() == 0) {
        privateEventBase = SDL_RegisterEvents(3);
    }
    flushPrivate();
    hostClockFromEnvironment();
    // The host exists even when no window can be made: window_ then stays null and every method
    // that uses it checks first.
    auto* host = new gxHost();
    host->debugger_ = debugger;
    host->commandLine_ = commandLine ? commandLine : "";
    // Displays render 3D into the window's own framebuffer where they can: ask for the depth and
    // stencil bits of a display buffer, and for SDL's defaults where no such framebuffer exists
    // (display buffers then keep framebuffers of their own).
    const auto openWindow = [](int depthBits, int stencilBits) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencilBits);
        // The window starts as a 1 by 1 hidden OpenGL window titled with a single space.
        return SDL_CreateWindow(" ", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    };
    // A 24-bit depth and 8-bit stencil buffer are tried first; if that configuration is refused,
    // 16-bit depth without stencil is tried.
    host->window_ = openWindow(24, 8);
    if (!host->window_) {
        host->window_ = openWindow(16, 0);
    }
    // A missing window is reported but not fatal: the host is still registered and returned.
    if (!host->window_) {
        std::fprintf(stderr, "host: SDL_CreateWindow failed: %s\n", SDL_GetError());
    }
    // Registered only once fully built, so postPrivate never posts for a half-made host.
    currentHost = host;
    return host;
}

void gxHost::destroy(gxHost* host) {
    // Null and any pointer other than the current host are ignored, so destroying twice is
    // harmless.
    if (!host || host != currentHost.load()) {
        return;
    }
    delete host;
    // While the destructor runs, current() still returns this host.
    currentHost = nullptr;
}

gxHost::~gxHost() {
    // Timers go first, then the parts, then the window, so parts can still use the window while
    // they close.
    hostDestroyTimers(this);
    for (std::unique_ptr<gxHostPart>& part : parts_) {
        // The explicit loop destroys in slot order AUDIO, DISPLAY, INPUT, FILES; the array's own
        // destruction would run in reverse order.
        part.reset();
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    // Requests still queued are dropped so a later host does not act on them.
    flushPrivate();
    SDL_QuitSubSystem(SDL_SUBSYSTEMS);
}

void gxHost::postSuspendRequest() {
    postPrivate(REQUEST_SUSPEND);
}
void gxHost::postResumeRequest() {
    postPrivate(REQUEST_RESUME);
}
void gxHost::postEndRequest() {
    postPrivate(REQUEST_END);
}

std::string hostWindowNumber(const gxHost* host) {
    SDL_Window* window = host ? host->window() : nullptr;
    if (!window) {
        return {};
    }
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo only fills the struct when its version field is set to the compiled SDL
    // version.
    SDL_VERSION(&info.version);
#if defined(SDL_VIDEO_DRIVER_X11)
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        // Only when SDL reports an X11 window; any other subsystem, or a failed query, falls
        // through to the SDL id.
        return std::to_string(static_cast<unsigned long>(info.info.x11.window));
    }
#endif
    return std::to_string(SDL_GetWindowID(window));
}

// [SECTION] Pump

// SDL_PollEvent ends a pass at a marker placed when the pass began, so a request posted while
// handling an event (the close prompt's end request, for one) is fetched here before returning.
// While suspended the pump blocks; with a frame hook set it wakes every 100 ms to run the hook, so
// a script can end a suspension it caused.
bool gxHost::pumpMessages() {
    const Uint32 base = privateEventBase.load();
    for (;;) {
        SDL_Event ev;
        // Suspended and not ending: nothing runs, so the pump blocks instead of returning; once an
        // end request clears running_, it polls and drains instead.
        if (suspended_ && running_) {
            // While the hook itself is pumping, frameHookRunning is set, so this takes the plain
            // blocking wait rather than trying to rerun the hook.
            if (frameHook != nullptr && !frameHookRunning) {
                if (!SDL_WaitEventTimeout(&ev, 100)) {
                    hostRunFrameHook();
                    continue;
                }
            } else if (!SDL_WaitEvent(&ev)) {
                // SDL_WaitEvent fails only on an error; returning then avoids spinning on it.
                return running_;
            }
        } else if (!SDL_PollEvent(&ev) && SDL_PeepEvents(&ev, 1, SDL_GETEVENT, base, base + 2) != 1) {
            return running_;
        }
        // The loop runs until the queue is empty; an end request handled here clears running_,
        // which is what the pump then returns.
        handleEvent(&ev);
    }
}

bool gxHost::delayMillis(int ms) {
    return waitMillis(ms, false);
}

bool gxHost::programDelay(int ms) {
    // With the virtual clock nothing waits in real time: Delay 500 moves the clock by 500 at once,
    // runs the hook once and pumps once; ms <= 0 goes to waitMillis, which pumps once and returns.
    if (hostClockIsVirtual() && ms > 0) {
        hostClockAdvance(static_cast<uint32_t>(ms));
        hostRunFrameHook();
        return pumpMessages();
    }
    return waitMillis(ms, true);
}

// Waits ms milliseconds of real time, handling events as they arrive; the sleep between checks is
// at most 100 ms and ends early when an event comes in. Each sleep is a wait step for the hook.
bool gxHost::waitMillis(int ms, bool runHook) {
    const Uint32 start = hostRealMillis();
    for (;;) {
        if (!pumpMessages()) {
            return false;
        }
        // Unsigned arithmetic keeps this right across a wrap of the millisecond counter; for
        // example ms = 250 after 180 ms gives 70, so the next wait is min(70, 100) = 70.
        const int remaining = static_cast<int>(start + static_cast<Uint32>(ms) - hostRealMillis());
        if (remaining < 1) {
            return true;
        }
        SDL_Event ev;
        // An event that ends the sleep early is handled at once, and the pump at the top of the
        // loop takes any others.
        if (SDL_WaitEventTimeout(&ev, std::min(remaining, 100))) {
            handleEvent(&ev);
        }
        // The hook runs after every step, whether it timed out or was woken by an event.
        if (runHook) {
            hostRunFrameHook();
        }
    }
}

// [SECTION] Frame hook

void gxHost::setFrameHook(void (*hook)()) {
    frameHook = hook;
}

void hostRunFrameHook() {
    if (frameHook == nullptr || frameHookRunning) {
        return;
    }
    // The guard clears the flag however the hook returns, so a hook that ends by an exception does
    // not block all later runs.
    struct Running {
        Running() { frameHookRunning = true; }
        ~Running() { frameHookRunning = false; }
    } running;
    frameHook();
}

// The clock and frame count are updated before the hook, so the hook sees the frame just
// presented.
void gxHost::frameStep() {
    hostClockAdvance(static_cast<uint32_t>(hostClockStep()));
    ++frames_;
    hostRunFrameHook();
}

// [SECTION] Pushed events

void gxHost::pushKey(int code, bool down) {
    const int scancode = sdlScancodeForPc(code);
    // Runtime codes without an SDL key map to 0 and are dropped.
    if (scancode == 0) {
        return;
    }
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    // The key symbol follows the current keyboard layout, so the pushed event looks like one the
    // platform would deliver.
    ev.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    SDL_PushEvent(&ev);
}

void gxHost::pushMouseMove(int x, int y) {
    // displayToWindow passes x, y through unchanged when no display is shown.
    int wx = x;
    int wy = y;
    displayToWindow(x, y, &wx, &wy);
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    ev.motion.x = wx;
    ev.motion.y = wy;
    SDL_PushEvent(&ev);
}

void gxHost::pushMouseButton(int button, bool down) {
    // Indexed by the runtime button number; entry 0 is never used because the range check rejects
    // 0.
    static constexpr Uint8 SDL_BUTTONS[] = {0, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    if (button < 1 || button > 3) {
        return;
    }
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    ev.button.button = SDL_BUTTONS[button];
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    SDL_PushEvent(&ev);
}

void gxHost::pushWindowEvent(int windowEvent) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    // windowEvent is one of SDL's window event ids, which fit the Uint8 field.
    ev.window.event = static_cast<Uint8>(windowEvent);
    ev.window.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    SDL_PushEvent(&ev);
}

void gxHost::pushFocus(bool gained) {
    pushWindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void gxHost::pushClose() {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
}

void gxHost::handleEvent(const void* event) {
    const auto& ev = *static_cast<const SDL_Event*>(event);
    const Uint32 base = privateEventBase.load();
    // Private requests are handled before anything else, even while a display is switching, so a
    // suspend, resume or end is never dropped.
    if (base != 0 && ev.type >= base && ev.type < base + 3) {
        switch (ev.type - base) {
            case REQUEST_SUSPEND:
                suspendHost();
                break;
            case REQUEST_RESUME:
                resumeHost(false);
                break;
            default:
                // Clearing the debugger at the end request makes reportError, reportInfo and the
                // debug forwarding do nothing from now on.
                debugger_ = nullptr;
                running_ = false;
                break;
        }
        return;
    }
    // The focus is a fact about the window, recorded even while a display is being switched.
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focused_ = false;
    } else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused_ = true;
    }
    // While a display opens or closes, every other event is dropped, close requests and keys
    // included.
    if (switching_) {
        return;
    }
    const bool fullScreen = displayKind() == DISPLAY_FULLSCREEN;
    // Input reaches the sink only while the host is not suspended.
    const bool routeInput = inputEvents_ != nullptr && !suspended_;
    switch (ev.type) {
        case SDL_QUIT:  // a termination signal: end without asking
            postEndRequest();
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    // Without a close prompt the window's close ends the program at once; with
                    // one, only OK ends it, and headless always counts as OK.
                    if (closePrompt_.empty() || askOkCancel(title_.c_str(), closePrompt_.c_str())) {
                        postEndRequest();
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // In full screen, losing focus suspends; in a window it only releases all keys
                    // and buttons, so none stays down while another window has the focus.
                    if (fullScreen) {
                        if (!suspended_) {
                            suspendSequence();
                        }
                    } else if (inputEvents_) {
                        inputEvents_->reset();
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (fullScreen) {
                        if (suspended_) {
                            // This is the only path that resumes with fromActivation true,
                            // completing a resume that resumeHost started by restoring the window.
                            resumeHost(true);
                        }
                    } else if (inputEvents_) {
                        inputEvents_->reset();
                    }
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    presentWindow();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = ev.type == SDL_KEYDOWN;
            // Only releases are checked: Alt+Tab's release suspends full screen, and neither it
            // nor Alt+Esc's release reaches the input sink; their presses still do.
            if (!down && (ev.key.keysym.mod & KMOD_ALT) != 0) {
                if (ev.key.keysym.scancode == SDL_SCANCODE_TAB) {  // Alt+Tab
                    if (fullScreen && !suspended_) {
                        suspendSequence();
                    }
                    break;
                }
                if (ev.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                    break;
                }
            }
            // Auto-repeated presses are dropped, so each physical press gives one keyDown.
            if (!routeInput || (down && ev.key.repeat != 0)) {
                break;
            }
            // Keys without a runtime code map to 0 and are dropped.
            const int code = pcScanCode(ev.key.keysym.scancode);
            if (code != 0) {
                down ? inputEvents_->keyDown(code) : inputEvents_->keyUp(code);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // Motion is routed only while a display is shown, since the mapping divides by the
            // view's size.
            if (routeInput && showsDisplay()) {
                int x = 0;
                int y = 0;
                windowToDisplay(ev.motion.x, ev.motion.y, &x, &y);
                inputEvents_->mouseMove(x, y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (routeInput) {
                const int button = mouseButtonNumber(ev.button.button);
                if (button != 0) {
                    inputEvents_->mouseButton(button, ev.type == SDL_MOUSEBUTTONDOWN);
                }
            }
            break;
        case SDL_MOUSEWHEEL:
            if (routeInput && ev.wheel.y != 0) {
                // A flipped wheel reports inverted values, so they are negated; wheel.y = 2 gives
                // 240.
                const int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
                inputEvents_->mouseWheel(notches * 120);
            }
            break;
        default:
            break;
    }
}

// [SECTION] Suspend and resume

void gxHost::suspendHost() {
    if (suspended_) {
        return;
    }
    // In full screen the window is only minimized; the focus-lost event that follows runs
    // suspendSequence.
    if (displayKind() == DISPLAY_FULLSCREEN) {
        // Only step aside; the suspension follows from the focus loss.
        if (window_) {
            SDL_MinimizeWindow(window_);
        }
        return;
    }
    suspendSequence();
}

void gxHost::suspendSequence() {
    // switching_ is set while the sink resets its keys and buttons.
    switching_ = true;
    if (inputEvents_) {
        inputEvents_->reset();
    }
    suspended_ = true;
    switching_ = false;
    // The cursor is shown while suspended in full screen; resuming from activation hides it again.
    if (displayKind() == DISPLAY_FULLSCREEN) {
        SDL_ShowCursor(SDL_ENABLE);
    }
    if (debugger_) {
        debugger_->onStop();
    }
}

void gxHost::resumeHost(bool fromActivation) {
    if (!suspended_) {
        return;
    }
    const bool fullScreen = displayKind() == DISPLAY_FULLSCREEN;
    // A requested resume in full screen only restores and raises the window; the focus-gained
    // event then calls resumeHost(true).
    if (fullScreen && !fromActivation) {
        // Bring the window back; the resumption follows from the activation.
        if (window_) {
            SDL_RestoreWindow(window_);
            SDL_RaiseWindow(window_);
        }
        return;
    }
    if (fullScreen) {
        SDL_ShowCursor(SDL_DISABLE);
    }
    switching_ = true;
    if (inputEvents_) {
        inputEvents_->reset();
    }
    // onRun is sent only after the state is cleared, just as onStop follows the suspension.
    suspended_ = false;
    switching_ = false;
    if (debugger_) {
        debugger_->onRun();
    }
}

// [SECTION] Reports and debugger forwarding

void gxHost::reportError(const char* text) {
    // With no debugger, including after the end request, a report does nothing: no end request and
    // no suspension.
    if (!debugger_) {
        return;
    }
    // The end request acts at the next pump; the suspension comes before the message so the box
    // shows while the program is stopped, and in full screen it only minimizes.
    postEndRequest();
    suspendHost();
    debugger_->onMessage(text, true);
}

void gxHost::reportInfo(const char* text) {
    if (!debugger_) {
        return;
    }
    postEndRequest();
    suspendHost();
    debugger_->onMessage(text, false);
}

void gxHost::debugStatement(int a, int b) {
    if (debugger_) {
        debugger_->onStatement(a, b);
    }
}
void gxHost::debugEnter(int a, int b, int c) {
    if (debugger_) {
        debugger_->onEnter(a, b, c);
    }
}
void gxHost::debugLeave() {
    if (debugger_) {
        debugger_->onLeave();
    }
}
void gxHost::debugLog(const char* text) {
    if (debugger_) {
        debugger_->onLog(text);
    }
}

// [SECTION] Message boxes

void gxHost::showMessageBox(const char* caption, const char* text) {
    // A headless system, or a box that fails to show, gets the text on stderr instead.
    if (headless() || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0) {
        if (caption && *caption) {
            std::fprintf(stderr, "%s: %s\n", caption, text);
        } else {
            std::fprintf(stderr, "%s\n", text);
        }
        std::fflush(stderr);
    }
}

bool gxHost::askOkCancel(const char* caption, const char* text) {
    if (headless()) {
        return true;
    }
    // OK has id 1 and Cancel id 0; Enter chooses OK and Escape chooses Cancel.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    gxHost* host = currentHost.load();
    const SDL_MessageBoxData data{
        SDL_MESSAGEBOX_WARNING, host ? host->window_ : nullptr, caption, text, 2, buttons, nullptr};
    int pressed = 0;
    // A box that cannot be shown counts as OK, so closing is never blocked.
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return true;
    }
    return pressed == 1;
}

// [SECTION] Services

void gxHost::setTitle(const char* title, const char* closePrompt) {
    // Both strings must be non-null; an empty closePrompt makes closing end the program without
    // asking.
    title_ = title;
    closePrompt_ = closePrompt;
    if (window_) {
        SDL_SetWindowTitle(window_, title);
    }
}

void gxHost::setPointerVisible(bool visible) {
    if (visible == pointerVisible_) {
        return;
    }
    pointerVisible_ = visible;
    // In full screen the cursor is left alone; suspend and resume show and hide it there.
    if (displayKind() != DISPLAY_FULLSCREEN) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

void gxHost::setDirectInput(bool enable) {
    // The sink is reset on every change, so no key or button stays down across the change.
    useDirectInput_ = enable;
    if (inputEvents_) {
        inputEvents_->reset();
    }
}

// [SECTION] The window's view and mouse positions

bool gxHost::showsDisplay() const {
    return view_ != nullptr && view_->width() > 0 && view_->height() > 0 && window_ != nullptr;
}

void gxHost::presentWindow() {
    if (view_) {
        view_->present();
    }
}

// The display's rectangle inside the window, in window coordinates: the whole window when scaled,
// letterboxed in full screen, at the display's own size otherwise.
void gxHost::displayRectInWindow(int* ox, int* oy, int* ow, int* oh) const {
    // Callers check showsDisplay first, so window_ and view_ are set and the view's size is
    // positive here.
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    const int w = view_->width();
    const int h = view_->height();
    *ox = 0;
    *oy = 0;
    switch (view_->kind()) {
        case DISPLAY_SCALED:
            *ow = winW;
            *oh = winH;
            break;
        case DISPLAY_FULLSCREEN:
            *ow = winW;
            *oh = static_cast<int>(int64_t(winW) * h / w);
            if (*oh > winH) {
                *oh = winH;
                *ow = static_cast<int>(int64_t(winH) * w / h);
            }
            *ox = (winW - *ow) / 2;
            *oy = (winH - *oh) / 2;
            break;
        default:
            *ow = w;
            *oh = h;
            break;
    }
}

void gxHost::moveMouse(int x, int y) {
    if (!showsDisplay()) {
        return;
    }
    // In full screen with direct input on, the pointer is never warped.
    if (displayKind() == DISPLAY_FULLSCREEN && useDirectInput_) {
        return;
    }
    int wx = 0, wy = 0;
    displayToWindow(x, y, &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
}

// Rounds up, so that the window pixel found is the first one whose display pixel is (x, y).
void gxHost::displayToWindow(int x, int y, int* wx, int* wy) const {
    if (!showsDisplay()) {
        *wx = x;
        *wy = y;
        return;
    }
    int ox, oy, ow, oh;
    displayRectInWindow(&ox, &oy, &ow, &oh);
    const int64_t w = view_->width();
    const int64_t h = view_->height();
    // Positive quotients round up, negative ones toward zero; in the letterbox example x = 1 gives
    // up(1440, 640) = 3, so wx = 243, the first window pixel that maps back to display pixel 1
    // (242 maps to 0).
    const auto up = [](int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); };
    *wx = ox + static_cast<int>(up(int64_t(x) * ow, w));
    *wy = oy + static_cast<int>(up(int64_t(y) * oh, h));
}

void gxHost::windowToDisplay(int wx, int wy, int* dx, int* dy) const {
    if (!showsDisplay()) {
        *dx = wx;
        *dy = wy;
        return;
    }
    int ox, oy, ow, oh;
    displayRectInWindow(&ox, &oy, &ow, &oh);
    const int w = view_->width();
    const int h = view_->height();
    // The division truncates toward zero: wx = 243 gives 3 * 640 / 1440 = 1; positions in the
    // letterbox bars give values outside the display, which the clamp puts on the nearest edge.
    int x = ow > 0 ? static_cast<int>(int64_t(wx - ox) * w / ow) : 0;
    int y = oh > 0 ? static_cast<int>(int64_t(wy - oy) * h / oh) : 0;
    *dx = std::clamp(x, 0, w - 1);
    *dy = std::clamp(y, 0, h - 1);
}

// gxHost: the one object between the program and the platform for everything but drawing itself:
// the application window and its event pump, suspend and resume, the end request, title and close
// prompt, shell execution, system properties, periodic timers, and mouse positions between window
// and display pixels. It owns the parts the subsystems keep on it (display, audio, input, file
// system) and closes them when it goes. Also the services of scripted play: the focus state, the
// frame hook and events pushed into the pump.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Debugger;
class gxTickTimer;
struct SDL_Window;

// Receives the window's input events, already in the runtime's terms (key codes are PC scan codes
// with +128 for extended keys; mouse positions in display pixels). The input system implements it.
class gxInputEvents {
public:
    virtual ~gxInputEvents() = default;
    virtual void keyDown(int key) = 0;
    virtual void keyUp(int key) = 0;
    virtual void mouseMove(int x, int y) = 0;
    virtual void mouseButton(int button, bool down) = 0;  // 1 left, 2 right, 3 middle
    virtual void mouseWheel(int delta) = 0;               // 120 per notch
    virtual void reset() = 0;                             // all keys and buttons up
};

// A subsystem's share of one host: what the subsystem opened for it. The host owns its parts and
// destroys them, in slot order, before its window; the destructor closes what the part opened.
class gxHostPart {
public:
    virtual ~gxHostPart() = default;
};

// The host's part slots, one per subsystem, in the order the host destroys them.
enum class gxHostSlot : int { AUDIO, DISPLAY, INPUT, FILES, COUNT };

// Display kinds.
enum : int { DISPLAY_NONE = 0, DISPLAY_SCALED = 1, DISPLAY_WINDOW = 2, DISPLAY_FULLSCREEN = 3 };

// What the window shows, as the pump needs it: the display's kind and size, and a repaint when the
// window was uncovered. The graphics subsystem's display part is the view while a display is open.
class gxWindowView {
public:
    virtual ~gxWindowView() = default;
    virtual int kind() const = 0;   // a display kind
    virtual int width() const = 0;  // in display pixels; 0 when nothing is shown
    virtual int height() const = 0;
    virtual void present() = 0;  // shows the front buffer again
};

class gxHost {
public:
    // Creates the host, or returns null when one exists already. The window starts hidden.
    static gxHost* create(const char* commandLine, Debugger* debugger);
    static void destroy(gxHost* host);
    static gxHost* current();

    // Shows a modal message box (SDL's, or a line on stderr where no display exists).
    static void showMessageBox(const char* caption, const char* text);
    // Asks OK/Cancel; true for OK. Without a display the answer is OK.
    static bool askOkCancel(const char* caption, const char* text);

    // Thread-safe requests (private messages 1025, 1026, 1027); they act at the next pump.
    static void postSuspendRequest();
    static void postResumeRequest();
    static void postEndRequest();

    // [SECTION] Pump and run state
    bool pumpMessages();       // false once the program must end
    bool delayMillis(int ms);  // waits while pumping; false if the program must end
    // Delay: waits like delayMillis, running the frame hook after each wait step; with the virtual
    // clock the clock advances by ms at once and the hook runs once. ms <= 0 only pumps.
    bool programDelay(int ms);
    void suspendHost();
    bool suspended() const { return suspended_; }
    bool running() const { return running_; }
    void reportError(const char* text);               // end request, suspend, onMessage(text, true)
    void reportInfo(const char* text);                // end request, suspend, onMessage(text, false)
    Debugger* debugger() const { return debugger_; }  // null after the end request was processed

    // [SECTION] Debugger forwarding (nothing without a debugger)
    void debugStatement(int a, int b);
    void debugEnter(int a, int b, int c);
    void debugLeave();
    void debugLog(const char* text);

    // [SECTION] Focus, frame hook and pushed events
    // False from a focus-lost event until the next focus-gained one; a new host is focused.
    bool hasFocus() const { return focused_; }
    // The process-wide frame hook (null: none): runs once per presented frame and at each wait step
    // of Delay and WaitTimer. A hook that waits or flips itself does not run again inside.
    static void setFrameHook(void (*hook)());
    // Flip's step after the present: the virtual clock advances by its step, the frame count by one,
    // then the frame hook runs.
    void frameStep();
    uint32_t frameCount() const { return frames_; }  // frames presented since creation
    // Real SDL events for the pump, as the platform would deliver them. Key codes are runtime codes
    // (codes without a key are ignored); positions are display pixels, mapped to window pixels;
    // buttons 1 left, 2 right, 3 middle.
    void pushKey(int code, bool down);
    void pushMouseMove(int x, int y);
    void pushMouseButton(int button, bool down);
    void pushFocus(bool gained);
    void pushClose();

    // [SECTION] Services
    void setTitle(const char* title, const char* closePrompt);
    const std::string& title() const { return title_; }
    bool shellExecute(const char* command);
    const std::string& commandLine() const { return commandLine_; }
    std::string systemProperty(const char* key);
    gxTickTimer* createTimer(int hertz);  // a period of 1000 / hertz ms; null for 0 hertz
    // Ticks since the last wait; timer must be live. Runs the frame hook after each wait step; a
    // virtual timer advances the virtual clock to its next tick when none is pending.
    int waitTimer(gxTickTimer* timer);
    void freeTimer(gxTickTimer* timer);  // unknown timers are ignored
    bool timerExists(gxTickTimer* timer) const;
    void setPointerVisible(bool visible);
    bool pointerVisible() const { return pointerVisible_; }
    void moveMouse(int x, int y);
    void setDirectInput(bool enable);
    bool directInput() const { return useDirectInput_; }

    // [SECTION] Subsystem parts
    // The part in the subsystem's slot, made as Part(*this) on first use. Each slot belongs to one
    // subsystem, which always asks for it with the same type.
    template <class Part>
    Part& part(gxHostSlot slot) {
        std::unique_ptr<gxHostPart>& held = parts_[static_cast<int>(slot)];
        if (!held) {
            held = std::make_unique<Part>(*this);
        }
        return static_cast<Part&>(*held);
    }
    // The part in the slot, or null before the subsystem made one.
    template <class Part>
    Part* findPart(gxHostSlot slot) const {
        return static_cast<Part*>(parts_[static_cast<int>(slot)].get());
    }

    // [SECTION] Input events
    // The sink of the pump's keyboard and mouse events (null: none); the open input system, or a
    // dialog that takes the events while it shows.
    void setInputEvents(gxInputEvents* sink) { inputEvents_ = sink; }
    gxInputEvents* inputEvents() const { return inputEvents_; }

    // [SECTION] The window and its view
    SDL_Window* window() const { return window_; }
    // What the window shows (null: nothing); the display part sets it while a display is open.
    void setWindowView(gxWindowView* view) { view_ = view; }
    int displayKind() const { return view_ ? view_->kind() : DISPLAY_NONE; }
    // Repaints the window from the view (the pump does on exposure).
    void presentWindow();
    // While set, the pump drops the window's events: a display is being opened or closed.
    void setSwitching(bool switching) { switching_ = switching; }

    // Converts a position in window pixels to display pixels (scaled window, letterboxed full
    // screen), clamped to the display; used by the pump for mouse events.
    void windowToDisplay(int wx, int wy, int* dx, int* dy) const;
    // The window pixel that windowToDisplay maps back to the display pixel (x, y) (the first one
    // where the window is larger); MoveMouse and pushed mouse moves use it.
    void displayToWindow(int x, int y, int* wx, int* wy) const;

private:
    gxHost() = default;
    ~gxHost();
    void handleEvent(const void* event);
    bool waitMillis(int ms, bool runHook);
    void pushWindowEvent(int windowEvent);
    void resumeHost(bool fromActivation);
    void suspendSequence();
    bool showsDisplay() const;  // a view with a size, and a window
    void displayRectInWindow(int* ox, int* oy, int* ow, int* oh) const;

    SDL_Window* window_ = nullptr;
    Debugger* debugger_ = nullptr;
    gxWindowView* view_ = nullptr;
    gxInputEvents* inputEvents_ = nullptr;
    std::unique_ptr<gxHostPart> parts_[static_cast<int>(gxHostSlot::COUNT)];
    std::string commandLine_;
    std::string title_;
    std::string closePrompt_;
    bool suspended_ = false;
    bool switching_ = false;
    bool running_ = true;
    bool pointerVisible_ = true;
    bool useDirectInput_ = false;
    bool focused_ = true;
    uint32_t frames_ = 0;
};

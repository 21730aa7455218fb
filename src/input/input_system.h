// gxInputSystem and gxInputDevice: one model shared by keyboard, mouse and joysticks. Each device
// has 256 numbered keys (buttons) with a down flag and a hit counter, a 32-entry queue of pressed
// keys and up to 32 analogue axes. Keyboard and mouse are fed by the host's event pump through the
// gxInputEvents sink; joysticks are polled (joystick_sdl.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/host.h"
#include "input/keyboard_layout.h"

class gxInputSystem;

class gxInputDevice {
public:
    static constexpr int KEY_COUNT = 256;
    static constexpr int QUEUE_SIZE = 32;
    static constexpr int AXIS_COUNT = 32;

    explicit gxInputDevice(gxInputSystem* system) : system_(system) {}
    virtual ~gxInputDevice() = default;
    gxInputDevice(const gxInputDevice&) = delete;
    gxInputDevice& operator=(const gxInputDevice&) = delete;

    // [SECTION] Events: the only writers of device state. Codes outside 1..255 are ignored.
    void press(int code);                   // down, one more hit, queued while fewer than 32 wait
    void release(int code);                 // up
    void setState(int code, bool pressed);  // a press or a release when the state changes
    void setAxis(int n, float value);       // n outside 0..31 is ignored
    void addAxis(int n, float delta);
    virtual void reset();  // axes, down flags, hits 0; queue emptied

    // [SECTION] Queries: each first runs update(). Codes outside 0..255 give 0 and change nothing.
    bool keyDown(int code);
    int keyHit(int code);  // presses since the last call or flush; then 0
    int getKey();          // oldest queued code (removed), or 0
    void flush();          // hits 0, queue emptied; down flags and axes stay
    float getAxis(int n);  // 0 outside 0..31

    // The down flag as last updated (no update); false outside 0..255.
    bool isDown(int code) const { return code >= 0 && code < KEY_COUNT && down_[code] != 0; }

    // Brings the state up to date: pumps the host's events (keyboard, mouse) or polls (joystick).
    virtual void update() {}

protected:
    gxInputSystem* system_;

private:
    float axes_[AXIS_COUNT] = {};
    int32_t hits_[KEY_COUNT] = {};
    uint8_t down_[KEY_COUNT] = {};
    int32_t queue_[QUEUE_SIZE] = {};
    uint32_t putCount_ = 0;  // the queue holds putCount_ - getCount_ codes
    uint32_t getCount_ = 0;
};

// The keyboard and the mouse: fed by the host's events; update() pumps them.
class gxPumpedDevice final : public gxInputDevice {
public:
    using gxInputDevice::gxInputDevice;
    void update() override;
};

// A joystick or gamepad read by polling, at most once every 3 ms.
class gxJoystick final : public gxInputDevice {
public:
    static constexpr int TYPE_GAMEPAD = 1;
    static constexpr int TYPE_JOYSTICK = 2;
    static constexpr uint32_t POLL_INTERVAL_MS = 3;

    struct Port;  // the platform's device; defined in joystick_sdl.cpp

    gxJoystick(gxInputSystem* system, std::unique_ptr<Port> port, int type);
    ~gxJoystick() override;

    int type() const { return type_; }
    const Port* port() const { return port_.get(); }
    void update() override;
    void reset() override;              // also makes the next query poll at once
    void repoll() { polled_ = false; }  // the next query polls at once; the state stays

private:
    bool poll();       // true when the device delivered its state
    void readState();  // axes, hat and buttons from the polled state

    std::unique_ptr<Port> port_;
    int type_;
    bool acquired_ = true;
    bool polled_ = false;  // false until the first poll and after a reset
    uint32_t lastPollMs_ = 0;
};

// Milliseconds for the joystick poll limit; tests may substitute a clock.
using InputClock = uint32_t (*)();

class gxInputSystem final : public gxInputEvents {
public:
    // Makes the system for a host: keyboard, mouse and the joysticks attached now (later plugging is
    // not seen, but for addJoystick). Registering it as the host's event sink is the caller's business (gxOpenInput).
    explicit gxInputSystem(gxHost* host);
    ~gxInputSystem() override;
    gxInputSystem(const gxInputSystem&) = delete;
    gxInputSystem& operator=(const gxInputSystem&) = delete;

    gxHost* host() const { return host_; }
    gxInputDevice* keyboard() { return &keyboard_; }
    gxInputDevice* mouse() { return &mouse_; }
    int joystickCount() const { return static_cast<int>(joysticks_.size()); }
    gxJoystick* joystick(int port);  // null for a port beyond the list or negative
    int joyType(int port);           // 0 without a joystick on that port, else 1 gamepad, 2 joystick
    // Adds a joystick plugged in after creation at the next port (the virtual joystick of scripted
    // play); null is ignored.
    void addJoystick(std::unique_ptr<gxJoystick> joystick);

    // The character of a key code for GetKey: navigation keys by a fixed table, Escape, Backspace,
    // Tab and Enter by their fixed characters, the rest by the user's keyboard layout under the
    // current Shift, Ctrl and Alt keys (Caps Lock and Num Lock are not part of the state). 0 when the
    // key has no character.
    int toAscii(int code);
    // The layout toAscii() translates through: the user's, opened at the first use; null when no
    // layout could be compiled (then only the fixed keys have characters).
    const gxKeyboardLayout* keyboardLayout();
    // Replaces the layout (null: none); scripted play and tests pin one so they do not depend on
    // the machine.
    void setKeyboardLayout(std::unique_ptr<gxKeyboardLayout> layout);

    // WaitKey: pumps and idles until the keyboard queue yields a key with a character, and returns
    // that character; keys without one are consumed. Ends the program silently when it must end.
    int waitKey();
    // WaitMouse, WaitJoy: likewise for the device's queue, returning the button number.
    int waitButton(gxInputDevice* device);

    // Sets the mouse position and places the system cursor there (through the host).
    void moveMouse(int x, int y);
    void resetAll();  // every device: keys up, hits 0, queues empty, axes 0

    // The poll clock; null restores the system clock.
    void setClock(InputClock clock) { clock_ = clock; }
    uint32_t millis() const;

    // [SECTION] gxInputEvents: the host's pump feeds keyboard and mouse here
    void keyDown(int key) override;
    void keyUp(int key) override;
    void mouseMove(int x, int y) override;
    void mouseButton(int button, bool down) override;
    void mouseWheel(int delta) override;
    void reset() override;

private:
    gxHost* host_;
    gxPumpedDevice keyboard_;
    gxPumpedDevice mouse_;
    std::vector<std::unique_ptr<gxJoystick>> joysticks_;
    InputClock clock_ = nullptr;
    std::unique_ptr<gxKeyboardLayout> layout_;
    bool layoutOpened_ = false;
};

// [SECTION] Mouse axes and joystick axes (getAxis numbers)
enum : int { MOUSE_AXIS_X = 0, MOUSE_AXIS_Y = 1, MOUSE_AXIS_WHEEL = 2 };
enum : int {
    JOY_AXIS_X = 0,
    JOY_AXIS_Y = 1,
    JOY_AXIS_Z = 2,
    JOY_AXIS_U = 3,
    JOY_AXIS_V = 4,
    JOY_AXIS_PITCH = 5,
    JOY_AXIS_YAW = 6,
    JOY_AXIS_ROLL = 7,
    JOY_AXIS_HAT = 8
};

// The device model (keys, hits, queue, axes), the input system that owns keyboard, mouse and
// joysticks, the events the host's pump delivers, and the key-code-to-character translation.
#include "input/input_system.h"

#include "input/input_local.h"
#include "langrt/error.h"

namespace {

bool validCode(int code) {
    return code > 0 && code < gxInputDevice::KEY_COUNT;
}

bool validAxis(int n) {
    return n >= 0 && n < gxInputDevice::AXIS_COUNT;
}

}  // namespace

// [SECTION] Device events

void gxInputDevice::press(int code) {
    if (!validCode(code)) {
        return;
    }
    down_[code] = 1;
    ++hits_[code];
    if (putCount_ - getCount_ < static_cast<uint32_t>(QUEUE_SIZE)) {
        queue_[putCount_ % QUEUE_SIZE] = code;
        ++putCount_;
    }
}

void gxInputDevice::release(int code) {
    if (validCode(code)) {
        down_[code] = 0;
    }
}

void gxInputDevice::setState(int code, bool pressed) {
    if (!validCode(code) || pressed == (down_[code] != 0)) {
        return;
    }
    pressed ? press(code) : release(code);
}

void gxInputDevice::setAxis(int n, float value) {
    if (validAxis(n)) {
        axes_[n] = value;
    }
}

void gxInputDevice::addAxis(int n, float delta) {
    if (validAxis(n)) {
        axes_[n] += delta;
    }
}

void gxInputDevice::reset() {
    for (float& a : axes_) {
        a = 0.0f;
    }
    for (int i = 0; i < KEY_COUNT; ++i) {
        hits_[i] = 0;
        down_[i] = 0;
    }
    putCount_ = getCount_ = 0;
}

// [SECTION] Device queries

bool gxInputDevice::keyDown(int code) {
    update();
    return isDown(code);
}

int gxInputDevice::keyHit(int code) {
    update();
    if (code < 0 || code >= KEY_COUNT) {
        return 0;
    }
    const int n = hits_[code];
    hits_[code] = 0;
    return n;
}

int gxInputDevice::getKey() {
    update();
    if (getCount_ == putCount_) {
        return 0;
    }
    const int code = queue_[getCount_ % QUEUE_SIZE];
    ++getCount_;
    return code;
}

void gxInputDevice::flush() {
    update();
    for (int32_t& h : hits_) {
        h = 0;
    }
    getCount_ = putCount_;
}

float gxInputDevice::getAxis(int n) {
    update();
    return validAxis(n) ? axes_[n] : 0.0f;
}

// Keyboard and mouse: the host's pump delivers their events; the result of the pump (whether the
// program must end) is left to the next waiting command.
void gxPumpedDevice::update() {
    if (gxHost* host = system_->host()) {
        host->pumpMessages();
    }
}

// [SECTION] Input system

gxInputSystem::gxInputSystem(gxHost* host) : host_(host), keyboard_(this), mouse_(this) {
    joysticks_ = openJoysticks(this);
    resetAll();
}

gxInputSystem::~gxInputSystem() {
    joysticks_.clear();
    closeJoystickSupport();
}

gxJoystick* gxInputSystem::joystick(int port) {
    if (port < 0 || port >= joystickCount()) {
        return nullptr;
    }
    return joysticks_[static_cast<size_t>(port)].get();
}

void gxInputSystem::addJoystick(std::unique_ptr<gxJoystick> joystick) {
    if (joystick) {
        joystick->reset();
        joysticks_.push_back(std::move(joystick));
    }
}

int gxInputSystem::joyType(int port) {
    const gxJoystick* joy = joystick(port);
    return joy ? joy->type() : 0;
}

uint32_t gxInputSystem::millis() const {
    return clock_ ? clock_() : systemMillis();
}

namespace {

constexpr int WAIT_IDLE_MS = 20;

// Pumps the host's events; ends the program silently when it must end.
void pumpOrEnd(gxHost* host) {
    if (host && !host->pumpMessages()) {
        endSilently();
    }
}

void idleOrEnd(gxHost* host) {
    if (host && !host->delayMillis(WAIT_IDLE_MS)) {
        endSilently();
    }
}

}  // namespace

int gxInputSystem::waitKey() {
    for (;;) {
        pumpOrEnd(host_);
        const int code = keyboard_.getKey();
        if (code == 0) {
            idleOrEnd(host_);
            continue;
        }
        if (const int ch = toAscii(code)) {
            return ch;
        }
    }
}

int gxInputSystem::waitButton(gxInputDevice* device) {
    for (;;) {
        pumpOrEnd(host_);
        if (const int button = device->getKey()) {
            return button;
        }
        idleOrEnd(host_);
    }
}

void gxInputSystem::moveMouse(int x, int y) {
    mouse_.setAxis(MOUSE_AXIS_X, static_cast<float>(x));
    mouse_.setAxis(MOUSE_AXIS_Y, static_cast<float>(y));
    if (host_) {
        host_->moveMouse(x, y);
    }
}

void gxInputSystem::resetAll() {
    keyboard_.reset();
    mouse_.reset();
    for (auto& joy : joysticks_) {
        joy->reset();
    }
}

void gxInputSystem::keyDown(int key) {
    keyboard_.press(key);
}

void gxInputSystem::keyUp(int key) {
    keyboard_.release(key);
}

void gxInputSystem::mouseMove(int x, int y) {
    mouse_.setAxis(MOUSE_AXIS_X, static_cast<float>(x));
    mouse_.setAxis(MOUSE_AXIS_Y, static_cast<float>(y));
}

void gxInputSystem::mouseButton(int button, bool down) {
    if (button < 1 || button > 3) {
        return;
    }
    down ? mouse_.press(button) : mouse_.release(button);
}

void gxInputSystem::mouseWheel(int delta) {
    mouse_.addAxis(MOUSE_AXIS_WHEEL, static_cast<float>(delta));
}

void gxInputSystem::reset() {
    resetAll();
}

// [SECTION] Characters

namespace {

// Key codes of the modifier keys the translation looks at.
enum : int { KEY_LCTRL = 29, KEY_LSHIFT = 42, KEY_RSHIFT = 54, KEY_LALT = 56, KEY_RCTRL = 157, KEY_RALT = 184 };

// Keys whose characters no layout changes: Escape, Backspace, Tab and Enter (keypad Enter too,
// the extended bit being dropped), plain and with Ctrl. 0 in ctrl means no character.
struct ControlKey {
    int scan;
    int plain;
    int ctrl;
};
constexpr ControlKey CONTROL_KEYS[] = {{1, 27, 27}, {14, 8, 0x7f}, {15, 9, 0}, {28, 13, 10}};

// The keypad's digit and decimal keys (scan codes 71 to 83 but for - and +): read as their
// navigation keys, as with Num Lock off, they have no character, with Shift or not.
bool isKeypadNavigation(int scan) {
    return scan >= 71 && scan <= 83 && scan != 74 && scan != 78;
}

// What Ctrl makes of a character: letters and @ A-Z [ \ ] ^ _ give the control characters 0 to 31
// (0, from @, being no character), the space stays, everything else has no character with Ctrl.
int controlCharacter(int ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= '@' && ch <= '_')) {
        return ch & 0x1f;
    }
    return ch == ' ' ? ' ' : 0;
}

// The navigation keys (extended codes) and their characters.
int navigationChar(int code) {
    switch (code) {
        case 199:
            return 1;  // Home
        case 200:
            return 28;  // Up
        case 201:
            return 5;  // Page Up
        case 203:
            return 31;  // Left
        case 205:
            return 30;  // Right
        case 207:
            return 2;  // End
        case 208:
            return 29;  // Down
        case 209:
            return 6;  // Page Down
        case 210:
            return 3;  // Insert
        case 211:
            return 4;  // Delete
        default:
            return 0;
    }
}

}  // namespace

int gxInputSystem::toAscii(int code) {
    if (code <= 0 || code >= gxInputDevice::KEY_COUNT) {
        return 0;
    }
    if (const int nav = navigationChar(code)) {
        return nav;
    }
    const int scan = code & 0x7f;
    keyboard_.update();
    const bool shift = keyboard_.isDown(KEY_LSHIFT) || keyboard_.isDown(KEY_RSHIFT);
    const bool ctrl = keyboard_.isDown(KEY_LCTRL) || keyboard_.isDown(KEY_RCTRL);
    const bool alt = keyboard_.isDown(KEY_LALT) || keyboard_.isDown(KEY_RALT);
    for (const ControlKey& key : CONTROL_KEYS) {
        if (key.scan == scan) {
            return alt && ctrl ? 0 : ctrl ? key.ctrl : key.plain;
        }
    }
    const gxKeyboardLayout* layout = keyboardLayout();
    if (!layout || isKeypadNavigation(scan)) {
        return 0;
    }
    // Ctrl with Alt is AltGr, and so is right Alt alone on layouts that have AltGr; Alt otherwise
    // adds nothing to the character.
    if ((ctrl && alt) || (keyboard_.isDown(KEY_RALT) && layout->rightAltIsAltGr())) {
        return layout->character(scan, shift, true);
    }
    const int ch = layout->character(scan, shift, false);
    return ctrl ? controlCharacter(ch) : ch;
}

const gxKeyboardLayout* gxInputSystem::keyboardLayout() {
    if (!layoutOpened_) {
        layoutOpened_ = true;
        layout_ = gxKeyboardLayout::openSystem();
    }
    return layout_.get();
}

void gxInputSystem::setKeyboardLayout(std::unique_ptr<gxKeyboardLayout> layout) {
    layout_ = std::move(layout);
    layoutOpened_ = true;
}

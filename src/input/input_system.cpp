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
enum : int {
    KEY_LCTRL = 29, KEY_LSHIFT = 42, KEY_RSHIFT = 54, KEY_LALT = 56, KEY_RCTRL = 157, KEY_RALT = 184
};

// The characters of one key of the US layout, by the modifiers held: none, Shift, Ctrl,
// Shift+Ctrl. 0 means no character. Letters are marked: with Ctrl (and Shift or not) they give
// the control characters 1 to 26.
struct KeyChars {
    uint8_t base;
    uint8_t shift;
    uint8_t ctrl;
    uint8_t shiftCtrl;
    bool letter;
};

constexpr KeyChars letterKey(char lower) {
    return {static_cast<uint8_t>(lower), static_cast<uint8_t>(lower - 'a' + 'A'), 0, 0, true};
}

constexpr KeyChars plainKey(char base, char shift, uint8_t ctrl = 0, uint8_t shiftCtrl = 0) {
    return {static_cast<uint8_t>(base), static_cast<uint8_t>(shift), ctrl, shiftCtrl, false};
}

constexpr int CHAR_TABLE_SIZE = 89;

// Indexed by scan code (the key code without its extended bit). Keypad digits and the decimal
// point are read as their navigation keys (as with Num Lock off), which have no character.
constexpr KeyChars CHAR_TABLE[CHAR_TABLE_SIZE] = {
    {},                                    // 0
    plainKey(27, 27, 27),                  // 1 Escape
    plainKey('1', '!'),                    // 2
    plainKey('2', '@'),                    // 3 (Shift+Ctrl gives NUL: no character)
    plainKey('3', '#'),                    // 4
    plainKey('4', '$'),                    // 5
    plainKey('5', '%'),                    // 6
    plainKey('6', '^', 0, 0x1e),           // 7
    plainKey('7', '&'),                    // 8
    plainKey('8', '*'),                    // 9
    plainKey('9', '('),                    // 10
    plainKey('0', ')'),                    // 11
    plainKey('-', '_', 0, 0x1f),           // 12
    plainKey('=', '+'),                    // 13
    plainKey(8, 8, 0x7f),                  // 14 Backspace
    plainKey(9, 9),                        // 15 Tab
    letterKey('q'), letterKey('w'), letterKey('e'), letterKey('r'), letterKey('t'),   // 16-20
    letterKey('y'), letterKey('u'), letterKey('i'), letterKey('o'), letterKey('p'),   // 21-25
    plainKey('[', '{', 0x1b),              // 26
    plainKey(']', '}', 0x1d),              // 27
    plainKey(13, 13, 10),                  // 28 Enter (keypad Enter too)
    {},                                    // 29 Ctrl
    letterKey('a'), letterKey('s'), letterKey('d'), letterKey('f'), letterKey('g'),   // 30-34
    letterKey('h'), letterKey('j'), letterKey('k'), letterKey('l'),                   // 35-38
    plainKey(';', ':'),                    // 39
    plainKey('\'', '"'),                   // 40
    plainKey('`', '~'),                    // 41
    {},                                    // 42 left Shift
    plainKey('\\', '|', 0x1c),             // 43
    letterKey('z'), letterKey('x'), letterKey('c'), letterKey('v'), letterKey('b'),   // 44-48
    letterKey('n'), letterKey('m'),                                                   // 49-50
    plainKey(',', '<'),                    // 51
    plainKey('.', '>'),                    // 52
    plainKey('/', '?'),                    // 53 (keypad / too)
    {},                                    // 54 right Shift
    plainKey('*', '*'),                    // 55 keypad *
    {},                                    // 56 Alt
    plainKey(' ', ' ', ' '),               // 57 Space
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},   // 58-68 Caps Lock, F1-F10
    {}, {},                                // 69-70 Num Lock, Scroll Lock
    {}, {}, {},                            // 71-73 keypad 7 8 9
    plainKey('-', '-'),                    // 74 keypad -
    {}, {}, {},                            // 75-77 keypad 4 5 6
    plainKey('+', '+'),                    // 78 keypad +
    {}, {}, {}, {}, {},                    // 79-83 keypad 1 2 3 0 .
    {}, {},                                // 84-85
    plainKey('\\', '|', 0x1c),             // 86 the extra key beside left Shift
    {}, {},                                // 87-88 F11, F12
};

// The navigation keys (extended codes) and their characters.
int navigationChar(int code) {
    switch (code) {
    case 199: return 1;    // Home
    case 200: return 28;   // Up
    case 201: return 5;    // Page Up
    case 203: return 31;   // Left
    case 205: return 30;   // Right
    case 207: return 2;    // End
    case 208: return 29;   // Down
    case 209: return 6;    // Page Down
    case 210: return 3;    // Insert
    case 211: return 4;    // Delete
    default: return 0;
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
    if (scan >= CHAR_TABLE_SIZE) {
        return 0;
    }
    const KeyChars& key = CHAR_TABLE[scan];
    keyboard_.update();
    const bool shift = keyboard_.isDown(KEY_LSHIFT) || keyboard_.isDown(KEY_RSHIFT);
    const bool ctrl = keyboard_.isDown(KEY_LCTRL) || keyboard_.isDown(KEY_RCTRL);
    const bool alt = keyboard_.isDown(KEY_LALT) || keyboard_.isDown(KEY_RALT);
    // Alt alone (with or without Shift) is dropped; Ctrl+Alt has no characters on this layout.
    if (alt && ctrl) {
        return 0;
    }
    if (ctrl) {
        if (key.letter) {
            return key.base & 0x1f;
        }
        return shift ? key.shiftCtrl : key.ctrl;
    }
    return shift ? key.shift : key.base;
}

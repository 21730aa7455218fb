// Joysticks and gamepads over SDL's joystick API: enumeration at creation, polling at most every
// 3 ms, and the mapping of SDL's axes, hat and buttons onto the device model.
//
// Axis slots follow the usual order of a game device's axes, which is also SDL's order on this
// platform: SDL axis 0 X, 1 Y, 2 Z, 3 X rotation (pitch), 4 Y rotation (yaw), 5 Z rotation
// (roll), 6 and 7 the sliders (U and V). An axis value a in SDL's range -32768 ... 32767 becomes
// (a - minimum) / range * 2 - 1 with minimum -32768 and range 65535. An axis the device does not
// have reads 0.0 (centred). SDL's first hat is the point-of-view axis, in degrees or -1 centred.
// A device is a gamepad (type 1) when SDL knows it as a game controller, else a joystick (type 2).
#include <SDL.h>

#include "input/input_local.h"

struct gxJoystick::Port {
    SDL_Joystick* joystick = nullptr;
};

namespace {

constexpr int AXIS_SLOTS = 8;  // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1
constexpr float AXIS_MINIMUM = -32768.0f;
constexpr float AXIS_RANGE = 65535.0f;
constexpr int MAX_BUTTONS = 31;
constexpr Uint32 SUPPORT_FLAGS = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

bool supportStarted = false;

// The device axis (getAxis number) that each SDL axis slot feeds.
constexpr int SLOT_TO_AXIS[AXIS_SLOTS] = {JOY_AXIS_X,   JOY_AXIS_Y,    JOY_AXIS_Z, JOY_AXIS_PITCH,
                                          JOY_AXIS_YAW, JOY_AXIS_ROLL, JOY_AXIS_U, JOY_AXIS_V};

// Hundredths of degrees clockwise from straight ahead, or 0xFFFF when centred.
unsigned hatHundredths(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return 0xFFFF;
    }
}

}  // namespace

std::vector<std::unique_ptr<gxJoystick>> openJoysticks(gxInputSystem* system) {
    std::vector<std::unique_ptr<gxJoystick>> list;
    if (SDL_InitSubSystem(SUPPORT_FLAGS) != 0) {
        return list;
    }
    supportStarted = true;
    // Joysticks are read by polling; their events would only fill the queue.
    SDL_JoystickEventState(SDL_IGNORE);
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (auto joy = openJoystick(system, i)) {
            list.push_back(std::move(joy));
        }
    }
    return list;
}

std::unique_ptr<gxJoystick> openJoystick(gxInputSystem* system, int deviceIndex) {
    SDL_Joystick* js = SDL_JoystickOpen(deviceIndex);
    if (!js) {
        return nullptr;
    }
    const bool gamepad =
        SDL_JoystickGetDeviceType(deviceIndex) == SDL_JOYSTICK_TYPE_GAMECONTROLLER || SDL_IsGameController(deviceIndex);
    auto port = std::make_unique<gxJoystick::Port>();
    port->joystick = js;
    return std::make_unique<gxJoystick>(system, std::move(port),
                                        gamepad ? gxJoystick::TYPE_GAMEPAD : gxJoystick::TYPE_JOYSTICK);
}

int joystickInstance(const gxJoystick& joystick) {
    return joystick.port() && joystick.port()->joystick ? SDL_JoystickInstanceID(joystick.port()->joystick) : -1;
}

void closeJoystickSupport() {
    if (supportStarted) {
        SDL_QuitSubSystem(SUPPORT_FLAGS);
        supportStarted = false;
    }
}

uint32_t systemMillis() {
    return SDL_GetTicks();
}

// [SECTION] gxJoystick

gxJoystick::gxJoystick(gxInputSystem* system, std::unique_ptr<Port> port, int type)
    : gxInputDevice(system), port_(std::move(port)), type_(type) {}

gxJoystick::~gxJoystick() {
    if (port_ && port_->joystick) {
        SDL_JoystickClose(port_->joystick);
    }
}

void gxJoystick::reset() {
    gxInputDevice::reset();
    polled_ = false;
}

bool gxJoystick::poll() {
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(port_->joystick) == SDL_TRUE;
}

// Polls at most once per interval; a query within it reads the stored state. A failed poll pumps
// the host's events and tries once more; when that fails too, the stored state stays.
void gxJoystick::update() {
    const uint32_t now = system_->millis();
    if (polled_ && now - lastPollMs_ < POLL_INTERVAL_MS) {
        return;
    }
    polled_ = true;
    lastPollMs_ = now;
    if (!poll()) {
        acquired_ = false;
        if (gxHost* host = system_->host()) {
            host->pumpMessages();
        }
        acquired_ = SDL_JoystickGetAttached(port_->joystick) == SDL_TRUE;
        if (!acquired_ || !poll()) {
            return;
        }
    }
    readState();
}

void gxJoystick::readState() {
    SDL_Joystick* js = port_->joystick;
    const int axes = SDL_JoystickNumAxes(js);
    for (int slot = 0; slot < AXIS_SLOTS; ++slot) {
        float value = 0.0f;
        if (slot < axes) {
            const float a = static_cast<float>(SDL_JoystickGetAxis(js, slot));
            value = (a - AXIS_MINIMUM) / AXIS_RANGE * 2.0f - 1.0f;
        }
        setAxis(SLOT_TO_AXIS[slot], value);
    }
    const unsigned pov = SDL_JoystickNumHats(js) > 0 ? hatHundredths(SDL_JoystickGetHat(js, 0)) : 0xFFFF;
    setAxis(JOY_AXIS_HAT, (pov & 0xFFFF) == 0xFFFF ? -1.0f : SDL_floorf(static_cast<float>(pov) * 0.01f + 0.5f));
    const int buttons = SDL_min(SDL_JoystickNumButtons(js), MAX_BUTTONS);
    for (int b = 0; b < buttons; ++b) {
        setState(b + 1, SDL_JoystickGetButton(js, b) != 0);
    }
}

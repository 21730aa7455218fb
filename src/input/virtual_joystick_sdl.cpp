// The virtual joystick over SDL's virtual joystick API. The joystick subsystem is started once for
// it and never stopped, so the device and its handle outlive any input system; each change makes
// the input system's joystick poll at its next query, so a state set between two frames is the
// state the next frame reads.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "host/host.h"
#include "input/input_local.h"
#include "input/virtual_joystick.h"

namespace {

constexpr int VIRTUAL_AXES = 2;
constexpr int VIRTUAL_BUTTONS = 16;

SDL_Joystick* virtualJoystick = nullptr;

SDL_Joystick* attachVirtual() {
    if (virtualJoystick) {
        return virtualJoystick;
    }
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        return nullptr;
    }
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, VIRTUAL_AXES, VIRTUAL_BUTTONS, 0);
    if (index >= 0) {
        virtualJoystick = SDL_JoystickOpen(index);
        if (!virtualJoystick) {
            SDL_JoystickDetachVirtual(index);
        }
    }
    if (!virtualJoystick) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    return virtualJoystick;
}

// The live input system's joystick for the virtual device, added at the next port when missing.
gxJoystick* inputJoystick() {
    gxHost* host = gxHost::current();
    gxInputSystem* input = host ? gxHostAccess::input(host) : nullptr;
    if (!input || !virtualJoystick) {
        return nullptr;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(virtualJoystick);
    for (int port = 0; port < input->joystickCount(); ++port) {
        if (joystickInstance(*input->joystick(port)) == id) {
            return input->joystick(port);
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            input->addJoystick(openJoystick(input, i));
            break;
        }
    }
    const int last = input->joystickCount() - 1;
    return last >= 0 && joystickInstance(*input->joystick(last)) == id ? input->joystick(last) : nullptr;
}

void repollInput() {
    if (gxJoystick* joy = inputJoystick()) {
        joy->repoll();
    }
}

// -1 ... 1 onto SDL's -32768 ... 32767, centre 0.
Sint16 axisValue(float v) {
    const float c = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    return static_cast<Sint16>(std::lround(c >= 0.0f ? c * 32767.0f : c * 32768.0f));
}

}  // namespace

bool setVirtualJoystickAxes(float x, float y) {
    SDL_Joystick* js = attachVirtual();
    if (!js) {
        return false;
    }
    SDL_JoystickSetVirtualAxis(js, 0, axisValue(x));
    SDL_JoystickSetVirtualAxis(js, 1, axisValue(y));
    repollInput();
    return true;
}

bool setVirtualJoystickButton(int button, bool down) {
    if (button < 1 || button > VIRTUAL_BUTTONS) {
        return false;
    }
    SDL_Joystick* js = attachVirtual();
    if (!js) {
        return false;
    }
    SDL_JoystickSetVirtualButton(js, button - 1, down ? SDL_PRESSED : SDL_RELEASED);
    repollInput();
    return true;
}

// The virtual joystick over SDL's virtual joystick API. It holds the joystick subsystem of its own,
// so the device and its handle outlive any input system, until the host is destroyed. Each change
// makes the input system's joystick poll at its next query, so a state set between two frames is
// the state the next frame reads. Its data counts also while the window lacks the keyboard focus
// (an offscreen window never has it).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/host.h"
#include "input/input_host.h"
#include "input/input_local.h"
#include "input/virtual_joystick.h"

namespace {

constexpr int VIRTUAL_AXES = 2;
constexpr int VIRTUAL_BUTTONS = 16;

SDL_Joystick* virtualJoystick = nullptr;
bool holdsSubsystem = false;
std::string savedBackgroundHint;  // the hint's value before the virtual joystick set it
bool hadBackgroundHint = false;

SDL_Joystick* attachVirtual() {
    if (virtualJoystick) {
        return virtualJoystick;
    }
    gxHost* host = gxHost::current();
    if (!host || SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        return nullptr;
    }
    holdsSubsystem = true;
    holdInputPart(*host);
    const char* hint = SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    hadBackgroundHint = hint != nullptr;
    savedBackgroundHint = hint ? hint : "";
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, VIRTUAL_AXES, VIRTUAL_BUTTONS, 0);
    if (index >= 0) {
        virtualJoystick = SDL_JoystickOpen(index);
        if (!virtualJoystick) {
            SDL_JoystickDetachVirtual(index);
        }
    }
    if (!virtualJoystick) {
        releaseVirtualJoystick();
    }
    return virtualJoystick;
}

// The live input system's joystick for the virtual device, added at the next port when missing.
gxJoystick* inputJoystick() {
    gxHost* host = gxHost::current();
    gxInputSystem* input = host ? gxInputOf(*host) : nullptr;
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

// Also after a failed attach: the subsystem reference and the hint go back.
void releaseVirtualJoystick() {
    if (!holdsSubsystem) {
        return;
    }
    if (virtualJoystick) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(virtualJoystick);
        SDL_JoystickClose(virtualJoystick);
        virtualJoystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }
    if (hadBackgroundHint) {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, savedBackgroundHint.c_str());
    } else {
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    holdsSubsystem = false;
}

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

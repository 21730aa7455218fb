// Private to the input folder: the platform side of joysticks (joystick_sdl.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "input/input_system.h"

// Starts the platform's joystick support and opens every joystick attached now, in enumeration
// order. A device that cannot be opened is skipped silently.
std::vector<std::unique_ptr<gxJoystick>> openJoysticks(gxInputSystem* system);

// Opens the joystick at this device index of the platform's list; null when it cannot be opened.
std::unique_ptr<gxJoystick> openJoystick(gxInputSystem* system, int deviceIndex);
// The platform's instance number of an open joystick (-1 when it has none).
int joystickInstance(const gxJoystick& joystick);

// Stops the platform's joystick support; every joystick must be destroyed first.
void closeJoystickSupport();

// Milliseconds of the system's monotonic clock.
uint32_t systemMillis();

class gxHost;
// Makes the host's input part when it has none, so that the host's end releases the virtual
// joystick (input_host.cpp).
void holdInputPart(gxHost& host);

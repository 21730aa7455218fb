// Helpers shared by the host's files (host_sdl.cpp over SDL, host_services.cpp over POSIX). Not for
// use outside host/.
#pragma once

#include <cstdint>
#include <string>

#include "host/clock.h"

class gxHost;

// The platform number of the host window as text ("apphwnd"): the X11 window id when running on
// X11, otherwise SDL's window id; empty without a window.
std::string hostWindowNumber(const gxHost* host);

// Destroys every live timer (host destruction).
void hostDestroyTimers(gxHost* host);

// Runs the frame hook when one is set and it is not running already.
void hostRunFrameHook();

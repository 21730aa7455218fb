// The engine services of zk/app.h over the running program's host: focus, frame hook, pushed
// events, the virtual joystick and saving the frame shown. Without a host they do nothing.
#include <string>

#include "graphics/canvas_io.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "host/host.h"
#include "input/virtual_joystick.h"
#include "zk/app.h"

namespace zk {

bool HasFocus() {
    const gxHost* host = gxHost::current();
    return host && host->hasFocus();
}

void SetFrameHook(void (*hook)()) {
    gxHost::setFrameHook(hook);
}

int FrameCount() {
    const gxHost* host = gxHost::current();
    return host ? static_cast<int>(host->frameCount()) : 0;
}

void PushKey(int scancode, bool down) {
    if (gxHost* host = gxHost::current()) {
        host->pushKey(scancode, down);
    }
}

void PushMouseMove(int x, int y) {
    if (gxHost* host = gxHost::current()) {
        host->pushMouseMove(x, y);
    }
}

void PushMouseButton(int button, bool down) {
    if (gxHost* host = gxHost::current()) {
        host->pushMouseButton(button, down);
    }
}

void PushFocus(bool gained) {
    if (gxHost* host = gxHost::current()) {
        host->pushFocus(gained);
    }
}

void PushClose() {
    if (gxHost* host = gxHost::current()) {
        host->pushClose();
    }
}

void SetVirtualJoystick(float x, float y) {
    setVirtualJoystickAxes(x, y);
}

void PushJoyButton(int button, bool down) {
    setVirtualJoystickButton(button, down);
}

bool SaveFrame(std::string_view bmpPath) {
    const gxHost* host = gxHost::current();
    const gxDisplay* display = host ? gxDisplayOf(*host) : nullptr;
    return display && saveCanvasBmp(display->frontBuffer(), std::string(bmpPath));
}

}  // namespace zk

// The host's display operations. Placeholder until displays land: no driver opens a display.
#include "host/host.h"

int gxHost::countDrivers() {
    return 1;
}

gxDisplay* gxHost::openGraphics(int, int, int, int, int) {
    return nullptr;
}

void gxHost::closeGraphics(gxDisplay*) {}

void gxHost::presentWindow() {}

void gxHost::moveMouse(int, int) {}

void gxHost::windowToDisplay(int wx, int wy, int* dx, int* dy) const {
    *dx = wx;
    *dy = wy;
}

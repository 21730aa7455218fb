// Host services not yet provided on this platform: shell execution, system properties, timers and
// mouse placement. Placeholders until the host services land.
#include "host/host.h"

bool gxHost::shellExecute(const char*) {
    return false;
}

std::string gxHost::systemProperty(const char*) {
    return std::string();
}

gxTickTimer* gxHost::createTimer(int) {
    return nullptr;
}

int gxHost::waitTimer(gxTickTimer*) {
    return 0;
}

void gxHost::freeTimer(gxTickTimer*) {}

bool gxHost::timerExists(gxTickTimer*) const {
    return false;
}

void gxHost::moveMouse(int, int) {}

void gxHost::windowToDisplay(int wx, int wy, int* dx, int* dy) const {
    *dx = wx;
    *dy = wy;
}

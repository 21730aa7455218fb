// Host services not yet provided on this platform: shell execution, system properties and timers. Placeholders until the host services land.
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


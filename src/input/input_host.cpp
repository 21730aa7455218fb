// The host's input operations. Placeholder until the input system lands.
#include "host/host.h"

gxInputSystem* gxHost::openInput() {
    return nullptr;
}

void gxHost::closeInput(gxInputSystem*) {}

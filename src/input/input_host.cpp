// The host's input operations: opening the one input system (devices start reset) and registering
// it as the sink of the pump's keyboard and mouse events; closing it.
//
// There is one input path on this platform: the pump feeds keyboard and mouse in every display
// kind, so the devices never need acquiring and opening cannot fail for want of them.
#include "host/host.h"
#include "input/input_system.h"

gxInputSystem* gxHost::openInput() {
    if (input_) {
        return nullptr;
    }
    input_ = new gxInputSystem(this);
    setInputEvents(input_);
    return input_;
}

void gxHost::closeInput(gxInputSystem* system) {
    if (!system || system != input_) {
        return;
    }
    if (inputEvents_ == system) {
        setInputEvents(nullptr);
    }
    delete system;
    input_ = nullptr;
}

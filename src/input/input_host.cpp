// The host's input operations: opening and closing the one input system and registering it as the
// sink of the pump's keyboard and mouse events.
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
    input_->resetAll();
    return input_;
}

void gxHost::closeInput(gxInputSystem* system) {
    if (!system || system != input_) {
        return;
    }
    if (inputEvents_ == system) {
        setInputEvents(nullptr);
    }
    system->resetAll();
    delete system;
    input_ = nullptr;
}

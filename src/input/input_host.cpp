// The input part of the host: opening the one input system (devices start reset) and registering
// it as the sink of the pump's keyboard and mouse events; closing it, and releasing the virtual
// joystick when the host goes.
//
// There is one input path on this platform: the pump feeds keyboard and mouse in every display
// kind, so the devices never need acquiring and opening cannot fail for want of them.
#include "input/input_host.h"

#include <memory>

#include "host/host.h"
#include "input/input_local.h"
#include "input/input_system.h"
#include "input/virtual_joystick.h"

namespace {

class InputPart final : public gxHostPart {
public:
    explicit InputPart(gxHost& host) : host_(host) {}
    ~InputPart() override {
        close(system_.get());
        releaseVirtualJoystick();
    }

    gxInputSystem* open() {
        if (system_) {
            return nullptr;
        }
        system_ = std::make_unique<gxInputSystem>(&host_);
        host_.setInputEvents(system_.get());
        return system_.get();
    }
    void close(gxInputSystem* system) {
        if (!system || system != system_.get()) {
            return;
        }
        if (host_.inputEvents() == system) {
            host_.setInputEvents(nullptr);
        }
        system_.reset();
    }
    gxInputSystem* system() const { return system_.get(); }

private:
    gxHost& host_;
    std::unique_ptr<gxInputSystem> system_;
};

}  // namespace

gxInputSystem* gxOpenInput(gxHost& host) {
    return host.part<InputPart>(gxHostSlot::INPUT).open();
}

void gxCloseInput(gxHost& host, gxInputSystem* system) {
    if (InputPart* part = host.findPart<InputPart>(gxHostSlot::INPUT)) {
        part->close(system);
    }
}

gxInputSystem* gxInputOf(const gxHost& host) {
    const InputPart* part = host.findPart<InputPart>(gxHostSlot::INPUT);
    return part ? part->system() : nullptr;
}

void holdInputPart(gxHost& host) {
    host.part<InputPart>(gxHostSlot::INPUT);
}

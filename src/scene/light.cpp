// Light: the device record's lifetime, its settings, and its placement for each render pass.
#include "scene/light.h"

#include <algorithm>

#include "graphics/render_device.h"
#include "scene/scene.h"

// The device record is made only when a scene is open and has a device; otherwise device_ and
// light_ stay null and every setter below changes nothing.
Light::Light(int type) {
    Scene* scene = Scene::current();
    device_ = scene ? scene->device() : nullptr;
    if (device_ != nullptr) {
        light_ = device_->createLight(type);
    }
}

// The copy starts as a type 1 record and then takes over the source's whole record, so its
// settings match the source's.
Light::Light(const Light& src) : Object(src), device_(src.device_) {
    if (device_ != nullptr && src.light_ != nullptr) {
        light_ = device_->createLight(1);
        light_->record() = src.light_->record();
    }
}

Light::~Light() {
    if (device_ != nullptr) {
        device_->freeLight(light_);
    }
}

// The k row of the render matrix is the direction the light shines; the return is always true.
bool Light::beginRender(float tween) {
    Object::beginRender(tween);
    if (light_ != nullptr) {
        const Transform& t = renderTform();
        light_->setPosition(t.v.x, t.v.y, t.v.z);
        light_->setDirection(t.m.k.x, t.m.k.y, t.m.k.z);
    }
    return true;
}

void Light::setColor(float red, float green, float blue) {
    if (light_ != nullptr) {
        light_->setColor(red, green, blue);
    }
}

void Light::setRange(float range) {
    if (light_ != nullptr) {
        light_->setRange(range);
    }
}

void Light::setConeAngles(float innerDegrees, float outerDegrees) {
    const float inner = std::clamp(innerDegrees * DEG_TO_RAD, 0.0f, PI_F);
    const float outer = std::min(std::max(outerDegrees * DEG_TO_RAD, inner), PI_F);
    if (light_ != nullptr) {
        light_->setConeAngles(inner, outer);
    }
}

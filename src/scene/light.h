// Light: a device light (gxLight) that follows its entity: every render pass places it at the
// render position, shining along the render k row. Without a render device the light keeps no device
// record and its settings change nothing. Mirror: an entity whose local y = 0 plane reflects the
// world for every camera.
#pragma once

#include "scene/object.h"

class gxLight;
class gxRenderDevice;

class Light : public Object {
public:
    // type 1 directional, 2 point, 3 spot (any other value directional); the device record comes
    // from the open scene's device, if it has one.
    explicit Light(int type);
    ~Light() override;  // releases the device record
    Entity* clone() const override { return new Light(*this); }
    const char* className() const override { return "Light"; }
    Light* getLight() override { return this; }
    // The Object step, then the device light's position and direction from the render transform.
    bool beginRender(float tween) override;

    gxLight* deviceLight() const { return light_; }     // null without a render device
    void setColor(float red, float green, float blue);  // diffuse colour, 0..1
    void setRange(float range);                         // attenuation (0, 1/range, 0)
    // Degrees: inner clamped to 0..180, outer raised to inner and limited to 180; kept in radians.
    void setConeAngles(float innerDegrees, float outerDegrees);

private:
    Light(const Light& src);  // a device record of its own with the same settings

    gxRenderDevice* device_ = nullptr;
    gxLight* light_ = nullptr;
};

class Mirror : public Object {
public:
    Mirror() = default;
    Entity* clone() const override { return new Mirror(*this); }
    const char* className() const override { return "Mirror"; }
    Mirror* getMirror() override { return this; }

private:
    Mirror(const Mirror& src) = default;
};

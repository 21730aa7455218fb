// Pivot: an invisible object that only carries a transform, for grouping and reference points.
#pragma once

#include "scene/object.h"

class Pivot : public Object {
public:
    Pivot() = default;
    // A pivot carrying the entity and object part of any object (CopyEntity of classes that copy as
    // plain objects, such as terrains).
    explicit Pivot(const Object& src) : Object(src) {}
    Entity* clone() const override { return new Pivot(*this); }
    const char* className() const override { return "Pivot"; }

private:
    Pivot(const Pivot& src) = default;
};

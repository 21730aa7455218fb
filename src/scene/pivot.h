// Pivot: an invisible object that only carries a transform, for grouping and reference points.
#pragma once

#include "scene/object.h"

class Pivot : public Object {
public:
    Pivot() = default;
    Entity* clone() const override { return new Pivot(*this); }
    const char* className() const override { return "Pivot"; }

private:
    Pivot(const Pivot& src) = default;
};

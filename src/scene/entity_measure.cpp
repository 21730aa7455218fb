// Transforming between entity spaces and measuring angles and distances between entities.
#include "scene/entity_measure.h"

#include "scene/entity.h"

// A null source means p is already in world space; a null dest leaves the result in world space.
Vector3 tformPoint(const Vector3& p, Entity* source, Entity* dest) {
    Vector3 r = p;
    if (source != nullptr) {
        r = source->worldTform() * r;
    }
    if (dest != nullptr) {
        r = dest->worldTform().inverse() * r;
    }
    return r;
}

Vector3 tformVector(const Vector3& v, Entity* source, Entity* dest) {
    Vector3 r = v;
    if (source != nullptr) {
        r = source->worldTform().m * r;
    }
    if (dest != nullptr) {
        r = dest->worldTform().m.inverse() * r;
    }
    return r;
}

// The cofactor matrix (determinant times inverse transpose) keeps normals perpendicular under
// non-uniform scale; for dest, the transpose is the inverse transpose of the inverse matrix. The
// final normalisation removes the leftover scale factors.
Vector3 tformNormal(const Vector3& n, Entity* source, Entity* dest) {
    Vector3 r = n;
    if (source != nullptr) {
        r = source->worldTform().m.cofactor() * r;
    }
    if (dest != nullptr) {
        r = dest->worldTform().m.transposed() * r;
    }
    return r.normalized();
}

float entityDistance(Entity* a, Entity* b) {
    return a->worldPosition().distance(b->worldPosition());
}

namespace {

// Radians wrapped into [−π, π), as degrees in [−180, 180).
float wrappedDegrees(float radians) {
    float degrees = wrapAngle(radians) * RAD_TO_DEG;
    // Moves exactly 180 to −180 so the result stays in [−180, 180).
    if (degrees >= 180.0f) {
        degrees -= 360.0f;
    }
    return degrees;
}

}  // namespace

float deltaYaw(Entity* src, Entity* dest) {
    const Vector3 k = src->worldTform().m.k;
    const Vector3 d = dest->worldPosition() - src->worldPosition();
    // Both yaws are measured about y from +z. Example: k = (0, 0, 1) with dest along +x gives 0 −
    // 90, so −90.
    return wrappedDegrees(std::atan2(k.x, k.z) - std::atan2(d.x, d.z));
}

float deltaPitch(Entity* src, Entity* dest) {
    const Vector3 k = src->worldTform().m.k;
    const Vector3 d = dest->worldPosition() - src->worldPosition();
    // Each term is the elevation angle, atan2 of height over horizontal length, of the forward
    // axis and of the direction to dest.
    return wrappedDegrees(std::atan2(k.y, std::sqrt(k.x * k.x + k.z * k.z)) -
                          std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}

namespace {

Quat rotationOf(Entity* e, bool global) {
    return global ? e->worldRotation() : e->localRotation();
}

}  // namespace

float entityPitch(Entity* e, bool global) {
    return vectorPitch(rotationOf(e, global).axisK()) * RAD_TO_DEG;
}

float entityYaw(Entity* e, bool global) {
    return vectorYaw(rotationOf(e, global).axisK()) * RAD_TO_DEG;
}

float entityRoll(Entity* e, bool global) {
    const Quat q = rotationOf(e, global);
    // Roll is read from the y components of the rotated i and j axes.
    return std::atan2(q.axisI().y, q.axisJ().y) * RAD_TO_DEG;
}

float worldMatrixElement(Entity* e, int row, int column) {
    if (row < 0 || column < 0 || column > 2) {
        return 0.0f;
    }
    const Transform& t = e->worldTform();
    // Rows 0 to 2 read the matrix axes; row 3 reads the position.
    const Vector3& r = row == 0 ? t.m.i : row == 1 ? t.m.j : row == 2 ? t.m.k : t.v;
    return column == 0 ? r.x : column == 1 ? r.y : r.z;
}

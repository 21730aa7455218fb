// Entity transforms: local placement setters, the lazy local and world caches behind the two dirty
// bits, world-space setters, and the moves and turns of the entity commands.
//
// Invariant: an entity whose world cache is stale has a stale world cache in its whole subtree, so
// invalidation stops at marked entities and a clean entity's ancestors are all clean.
#include <vector>

#include "scene/entity.h"

// [SECTION] Local placement
void Entity::setLocalPosition(const Vector3& p) {
    position_ = p;
    dirty_ |= LOCAL_STALE;
    invalidateWorld();
}

void Entity::setLocalScale(const Vector3& s) {
    scale_ = s;
    dirty_ |= LOCAL_STALE;
    invalidateWorld();
}

void Entity::setLocalRotation(const Quat& q) {
    rotation_ = q.normalized();
    dirty_ |= LOCAL_STALE;
    invalidateWorld();
}

void Entity::setLocalTform(const Transform& t) {
    position_ = t.v;
    rotation_ = splitMatrix(t.m, &scale_);
    dirty_ |= LOCAL_STALE;
    invalidateWorld();
}

void Entity::invalidateWorld() {
    if (dirty_ & WORLD_STALE) {
        return;
    }
    for (Entity* e = this; e != nullptr;) {
        const bool wasClean = (e->dirty_ & WORLD_STALE) == 0;
        e->dirty_ |= WORLD_STALE;
        e = nextPreorder(e, this, wasClean);
    }
}

// [SECTION] Caches
const Transform& Entity::localTform() {
    if (dirty_ & LOCAL_STALE) {
        local_ = {rotation_.matrix().scaledRows(scale_), position_};
        dirty_ &= ~LOCAL_STALE;
    }
    return local_;
}

const Transform& Entity::worldTform() {
    if ((dirty_ & WORLD_STALE) == 0) {
        return world_;
    }
    if (parent_ == nullptr || (parent_->dirty_ & WORLD_STALE) == 0) {
        world_ = parent_ ? parent_->world_ * localTform() : localTform();
        dirty_ &= ~WORLD_STALE;
        return world_;
    }
    // The stale ancestors form one chain above this entity; rebuild it from the top down.
    static std::vector<Entity*> chain;
    chain.clear();
    for (Entity* e = this; e != nullptr && (e->dirty_ & WORLD_STALE); e = e->parent_) {
        chain.push_back(e);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Entity* e = *it;
        e->world_ = e->parent_ ? e->parent_->world_ * e->localTform() : e->localTform();
        e->dirty_ &= ~WORLD_STALE;
    }
    return world_;
}

Quat Entity::worldRotation() const {
    Quat q = rotation_;
    for (const Entity* p = parent_; p != nullptr; p = p->parent_) {
        q = q * p->rotation_;
    }
    return q;
}

Vector3 Entity::worldScale() const {
    Vector3 s = scale_;
    for (const Entity* p = parent_; p != nullptr; p = p->parent_) {
        s = mulComponents(s, p->scale_);
    }
    return s;
}

// [SECTION] World placement
void Entity::setWorldPosition(const Vector3& p) {
    setLocalPosition(parent_ ? parent_->worldTform().inverse() * p : p);
}

void Entity::setWorldScale(const Vector3& s) {
    setLocalScale(parent_ ? divComponents(s, parent_->worldScale()) : s);
}

void Entity::setWorldRotation(const Quat& q) {
    setLocalRotation(parent_ ? q * parent_->worldRotation().conj() : q);
}

void Entity::setWorldTform(const Transform& t) {
    setLocalTform(parent_ ? parent_->worldTform().inverse() * t : t);
}

// [SECTION] Moves and turns
void Entity::move(const Vector3& d) {
    setLocalPosition(position_ + rotation_.matrix() * d);
}

void Entity::translate(const Vector3& d, bool global) {
    if (global) {
        setWorldPosition(worldPosition() + d);
    } else {
        setLocalPosition(position_ + d);
    }
}

void Entity::turn(const Quat& t, bool global) {
    if (global) {
        setWorldRotation(worldRotation() * t);
    } else {
        setLocalRotation(t * rotation_);
    }
}

void Entity::pointAt(const Vector3& target, float roll) {
    const Vector3 d = target - worldPosition();
    setWorldRotation(rotationQuat(vectorPitch(d), vectorYaw(d), roll));
}

// The turn r = (cos(θ/2), sin(θ/2)·n) is applied in world space after the current world rotation,
// which in this quaternion order is world ⊗ conj(r); it carries axis a onto the plane of a and v.
void Entity::alignToVector(const Vector3& vector, int axis, float rate) {
    const float len = vector.length();
    if (!(len > 0.000001f)) {
        return;
    }
    const Vector3 v = vector / len;
    const Quat world = worldRotation();
    const Vector3 a = axis == 1 ? world.axisI() : axis == 2 ? world.axisJ() : world.axisK();
    const float d = a.dot(v);
    if (d >= 1.0f - 0.000001f) {
        return;
    }
    float theta;
    Vector3 n;
    if (d <= 0.000001f - 1.0f) {
        theta = rate * PI_F;
        n = axis == 1 ? world.axisJ() : axis == 2 ? world.axisK() : world.axisI();
    } else {
        theta = rate * std::acos(d);
        n = a.cross(v).normalized();
    }
    const Quat r(std::cos(theta / 2), n * std::sin(theta / 2));
    setWorldRotation(world * r.conj());
}

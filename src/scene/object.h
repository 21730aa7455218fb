// Object: every concrete entity. Adds what the world update, collisions, picking and the render
// passes keep per entity: collision and pick settings, velocity, the captured placement used for
// tweening, the previous world transform, and the render transform of the current pass.
#pragma once

#include <memory>
#include <vector>

#include "scene/entity.h"

struct Collision;         // a collision record found by the world update; owned by the World
struct ObjectAnimation;   // key store, animator and skin of an animated object (animation.h)

class Object : public Entity {
public:
    Object* getObject() override { return this; }

    // [SECTION] Class operations
    // Copies the local placement into the captured values (the tween's start).
    virtual void capture();
    // Advances the object's Animator (if any) by elapsed.
    virtual void animate(float elapsed);
    // Prepares the render transform for a pass at tween (1 = current placement); true to draw.
    virtual bool beginRender(float tween);
    virtual void endRender() {}

    // [SECTION] Update
    // Empties the collision list, zeroes the velocity, and takes the world transform as previous.
    void reset();
    // Start of an update: stores elapsed, empties the collision list, animates.
    void beginUpdate(float elapsed);
    // End of an update: velocity = movement / elapsed; the world transform becomes previous.
    void endUpdate();
    // The render transform of the current pass (beginRender first), built at most once per pass.
    const Transform& renderTform();

    // [SECTION] Settings
    int collisionType() const { return collisionType_; }
    void setCollisionType(int type) { collisionType_ = type; }
    int renderOrder() const { return renderOrder_; }
    void setRenderOrder(int order) { renderOrder_ = order; }
    const Vector3& collisionRadii() const { return radii_; }   // x radius, y radius, x radius again
    void setCollisionRadii(float x, float y) { radii_ = {x, y, x}; }
    const Box& collisionBox() const { return box_; }
    void setCollisionBox(const Box& box) { box_ = box; }
    int pickGeometry() const { return pickGeometry_; }
    bool obscurer() const { return obscurer_ != 0; }
    void setPickMode(int geometry, bool obscurer) {
        pickGeometry_ = geometry;
        obscurer_ = obscurer;
    }

    float elapsed() const { return elapsed_; }
    const Vector3& velocity() const { return velocity_; }
    const Transform& previousWorldTform() const { return previousWorld_; }
    std::vector<const Collision*>& collisions() { return collisions_; }
    bool captured() const { return captured_ != 0; }

    // [SECTION] Animation (animation.h): null until keys, an Animator or a skin are given
    ObjectAnimation* animation() const { return animation_.get(); }
    ObjectAnimation& animationData();   // made on first use

protected:
    Object();
    ~Object() override;
    // For clone: copies the entity part and the collision and pick settings (not collisions,
    // velocity, captured values or the render transform).
    Object(const Object& src);

private:
    int collisionType_ = 0;
    int renderOrder_ = 0;
    Vector3 radii_{1.0f, 1.0f, 1.0f};
    std::vector<const Collision*> collisions_;
    uint8_t captured_ = 0;
    Box box_{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
    int pickGeometry_ = 0;
    uint8_t obscurer_ = 0;
    float elapsed_ = 0.0f;
    Vector3 velocity_;
    Vector3 capturedPosition_;
    Vector3 capturedScale_{1.0f, 1.0f, 1.0f};
    Quat capturedRotation_;
    Transform previousWorld_;
    Transform tweenLocal_;
    Transform render_;
    uint8_t renderValid_ = 0;
    std::unique_ptr<ObjectAnimation> animation_;
};

// Object: every concrete entity. Adds what the world update, collisions, picking and the render
// passes keep per entity: collision and pick settings, velocity, the captured placement used for
// tweening, the previous world transform, and the render transform of the current pass.
#pragma once

#include <memory>
#include <vector>

#include "scene/collision.h"
#include "scene/entity.h"

struct CameraPickView;
struct ObjectAnimation;   // key store, animator and skin of an animated object (animation.h)

class Object : public Entity {
public:
    Object* getObject() override { return this; }

    // [SECTION] Class operations
    // The object's own geometry test (pick geometry 2 and collision method 2): the sphere of radius
    // swept along line against the geometry placed by tform; lowers rec on an earlier contact.
    // Meshes, planes, terrains and BSP levels override it; other objects are never hit.
    virtual bool collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) {
        (void)line, (void)radius, (void)tform, (void)rec;
        return false;
    }
    // Cameras fill view with what CameraPick needs and return true; other objects return false.
    virtual bool cameraPickView(CameraPickView* view) {
        (void)view;
        return false;
    }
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
    // Start of an update: stores elapsed and animates. The world update empties the collision lists
    // of all its objects before the first one moves, so contacts found on later movers stay.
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
    // The contacts of the last update; the storage is kept and reused by the next one.
    std::vector<Collision>& collisions() { return collisions_; }
    void clearCollisions() { collisions_.clear(); }
    bool captured() const { return captured_ != 0; }

    // [SECTION] Sounds played at the object (sound_emitter.cpp)
    // Keeps a channel EmitSound started here (first empty slot, never twice).
    void addSoundChannel(int channel);
    // Moves the channels still playing to the world position and velocity; drops finished ones.
    void updateSoundChannels();
    const std::vector<int>& soundChannels() const { return soundChannels_; }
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
    std::vector<Collision> collisions_;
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
    std::vector<int> soundChannels_;   // channel handles, 0 for an empty slot
    std::unique_ptr<ObjectAnimation> animation_;
};

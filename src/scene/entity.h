// Entity: the root of the scene's class tree. Owns the parent/child hierarchy (the root list and the
// child lists, both in insertion order), the name and the visible/enabled flags, and the local and
// world transforms with their lazy caches behind two dirty bits. Entities are created, registered
// and freed through the Scene (scene.h); the hierarchy links never own anything.
#pragma once

#include <cstdint>
#include <string>

#include "scene/math.h"

class Object;
class Camera;
class Light;
class Model;
class Mirror;
class Listener;

class Entity {
public:
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity();   // the entity must have no children left; it leaves its list

    // [SECTION] Class operations
    virtual Entity* clone() const = 0;   // a copy of this one entity (no children), not yet linked
    virtual Object* getObject() { return nullptr; }
    virtual Camera* getCamera() { return nullptr; }
    virtual Light* getLight() { return nullptr; }
    virtual Model* getModel() { return nullptr; }
    virtual Mirror* getMirror() { return nullptr; }
    virtual Listener* getListener() { return nullptr; }
    // The class name EntityClass reports: "Pivot", "Camera", "Mesh", ...
    virtual const char* className() const = 0;

    // [SECTION] Hierarchy
    Entity* parent() const { return parent_; }
    Entity* firstChild() const { return firstChild_; }
    Entity* lastChild() const { return lastChild_; }
    Entity* nextSibling() const { return next_; }   // also links the root list
    Entity* prevSibling() const { return prev_; }
    static Entity* firstRoot() { return rootFirst_; }
    static Entity* lastRoot() { return rootLast_; }

    // Moves this entity to the end of parent's children (null: the end of the root list); nothing
    // when already there. World caches of the subtree become stale. The caller refuses cycles.
    void setParent(Entity* parent);
    // EntityParent: global keeps the world placement, otherwise the local values stay and the object
    // is reset. Nothing when parent is already the parent.
    void changeParent(Entity* parent, bool global);
    // True when e is this entity or one of its descendants.
    bool isSelfOrAncestorOf(const Entity* e) const;
    int countChildren() const;
    Entity* child(int index) const;                       // 1-based, in child order; null when absent
    Entity* findInSubtree(const std::string& name);       // pre-order from this entity; null if none

    // The entity after e in depth-first pre-order, staying inside root's subtree (root null: the
    // whole root list). descend false skips e's children.
    static Entity* nextPreorder(const Entity* e, const Entity* root, bool descend);

    // [SECTION] Name, flags and handle
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    bool visible() const { return visible_ != 0; }
    bool enabled() const { return enabled_ != 0; }
    void setVisible(bool on) { visible_ = on; }   // children keep their own flags
    void setEnabled(bool on) { enabled_ = on; }
    int handle() const { return handle_; }        // 0 until the scene registers the entity
    // Entities made earlier have smaller serials (copies count as made when copied); RenderWorld
    // draws cameras and ordered models of equal order by it.
    uint64_t creationSerial() const { return serial_; }
    void setHandle(int handle) { handle_ = handle; }

    // [SECTION] Transforms (entity_transform.cpp)
    static constexpr uint32_t LOCAL_STALE = 1;
    static constexpr uint32_t WORLD_STALE = 2;
    uint32_t dirtyFlags() const { return dirty_; }

    const Vector3& localPosition() const { return position_; }
    const Vector3& localScale() const { return scale_; }
    const Quat& localRotation() const { return rotation_; }
    void setLocalPosition(const Vector3& p);
    void setLocalScale(const Vector3& s);
    void setLocalRotation(const Quat& q);      // normalised first
    void setLocalTform(const Transform& t);    // split into position, row lengths and rotation

    const Transform& localTform();             // rebuilt when bit 0 is set
    const Transform& worldTform();             // parent's world · local, rebuilt when bit 1 is set
    Vector3 worldPosition() { return worldTform().v; }
    Quat worldRotation() const;                // local ⊗ parent's world rotation
    Vector3 worldScale() const;                // local scale × parent's world scale
    void setWorldPosition(const Vector3& p);
    void setWorldScale(const Vector3& s);
    void setWorldRotation(const Quat& q);
    void setWorldTform(const Transform& t);
    // Marks the world caches of this entity and its subtree stale, stopping at marked entities.
    void invalidateWorld();

    // MoveEntity: along the local rotation's axis rows, scale not applied.
    void move(const Vector3& d);
    // TranslateEntity: along the parent's axes, or the world's when global.
    void translate(const Vector3& d, bool global);
    // TurnEntity: about the entity's own axes (t ⊗ local) or the world's (world ⊗ t).
    void turn(const Quat& t, bool global);
    // PointEntity: points the forward axis at a world position, then rolls by roll (radians).
    void pointAt(const Vector3& target, float roll);
    // AlignToVector: turns axis 1 (i), 2 (j) or any other (k) towards v by rate of the angle.
    void alignToVector(const Vector3& v, int axis, float rate);

protected:
    Entity() = default;
    // For clone: copies name, flags and the local placement; unlinked, no handle, caches stale.
    Entity(const Entity& src, int /*cloneTag*/);

private:
    void unlink();
    void linkAtEnd(Entity* parent);

    Entity* next_ = nullptr;
    Entity* prev_ = nullptr;
    Entity* parent_ = nullptr;
    Entity* firstChild_ = nullptr;
    Entity* lastChild_ = nullptr;
    bool linked_ = false;   // in the root list or a child list (a new or cloned entity is not)
    uint8_t visible_ = 1;
    uint8_t enabled_ = 1;
    int handle_ = 0;
    uint64_t serial_ = ++serialCounter_;
    std::string name_;

    uint32_t dirty_ = LOCAL_STALE | WORLD_STALE;
    Quat rotation_;
    Vector3 position_;
    Vector3 scale_{1.0f, 1.0f, 1.0f};
    Transform local_;
    Transform world_;

    static Entity* rootFirst_;
    static Entity* rootLast_;
    static inline uint64_t serialCounter_ = 0;
};

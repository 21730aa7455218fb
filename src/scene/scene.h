// Scene: the 3D scene that exists while a 3D display mode is open. Owns every entity (created
// through addEntity, freed through freeEntity, ClearWorld or the scene's end), hands out their
// handles, and runs the world update and capture. The scene library around it lives as long as the
// zarnik3d group and keeps the handle pools, so handles of an ended scene stay invalid.
#pragma once

#include <memory>
#include <vector>

#include "langrt/handle_pool.h"
#include "scene/math.h"

class Entity;
class Object;
class World;
class gxRenderDevice;

class Scene {
public:
    // [SECTION] Lifecycle
    static void createLibrary();    // zarnik3d group create
    static void destroyLibrary();   // zarnik3d group destroy; ends an open scene first
    // Starts the scene on a device made by the display's create3D (after it); a null device raises
    // "Unable to create 3D Scene". The caller still owns the device and frees it after end().
    static void start(gxRenderDevice* device);
    // Starts a scene without a render device: entities, transforms and updates work, nothing draws.
    static void startWithoutDevice();
    // Frees all entities (with their descendants), brushes and textures, then forgets the device.
    // Called before every display change; nothing when no scene is open.
    static void end();
    static Scene* current();        // the open scene, or null when no 3D mode is open

    ~Scene();
    gxRenderDevice* device() const { return device_; }
    World& world() { return *world_; }

    // [SECTION] Entities
    // The common creation steps: attaches e (which the scene now owns) to parent (null: root), then
    // registers, shows, enables and resets e and every descendant. Returns e's handle. Raises
    // "Too many entities" (and frees e) when no handle is left.
    int addEntity(Entity* e, Entity* parent);
    // A deep copy of e and its subtree (names, flags, local placement, object settings), attached
    // to parent and registered like a new entity.
    Entity* copyEntity(const Entity* e, Entity* parent);
    // Frees e and all its descendants, children first (first child first).
    void freeEntity(Entity* e);
    // ClearWorld: frees every entity, brush and texture as asked.
    void clearWorld(bool entities, bool brushes, bool textures);
    // The entity of a live handle, else null (0, stale, forged, or from another object kind).
    static Entity* findEntity(int handle);
    // The registry of entity handles while a scene runs; an empty one otherwise.
    static const HandlePool<Entity, Entity*>& entities();
    int entityCount() const;

    // Objects reached depth-first from the root list, skipping subtrees of hidden (or disabled)
    // entities, in that order; out is cleared first.
    void collectVisibleObjects(std::vector<Object*>& out) const;
    void collectEnabledObjects(std::vector<Object*>& out) const;

    // [SECTION] World
    void updateWorld(float elapsed);   // UpdateWorld
    void captureWorld();               // CaptureWorld

    Entity* listener() const { return listener_; }
    void setListener(Entity* listener) { listener_ = listener; }

    // The result of the last TFormPoint, TFormVector or TFormNormal ((0,0,0) before any).
    static const Vector3& tformed();
    static void setTformed(const Vector3& v);

private:
    explicit Scene(gxRenderDevice* device);
    void freeOne(Entity* e);

    gxRenderDevice* device_;
    std::unique_ptr<World> world_;
    Entity* listener_ = nullptr;
    std::vector<Object*> scratch_;
};


// The argument checks of the 3D commands. Handles go through the scene's handle pools; the kind
// checks ask the entity what it is.
#include "commands/scene_checks.h"

#include <vector>

#include "langrt/error.h"
#include "scene/brush.h"
#include "scene/collision.h"
#include "scene/mesh.h"
#include "scene/object.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "scene/terrain.h"
#include "scene/texture.h"

// [SECTION] Scene and entities
Scene& requireScene() {
    // A null current scene raises the mode error. Every check here returns its value only once its
    // test has passed.
    Scene* scene = Scene::current();
    if (scene == nullptr) {
        runtimeError("3D Graphics mode not set");
    }
    return *scene;
}

gxRenderDevice* requireDevice() {
    // Going through requireScene first means a missing scene and a scene without a device raise
    // the same message.
    gxRenderDevice* device = requireScene().device();
    if (device == nullptr) {
        runtimeError("3D Graphics mode not set");
    }
    return device;
}

Entity* requireEntity(int handle) {
    // Looks the handle up in the static entity pool, which raises on an unknown handle. This check
    // alone does not test that a scene is current, so handlers that need one also call
    // requireScene.
    return &Scene::entities().require(handle);
}

Entity* optionalEntity(int handle) {
    // Only 0 means none. Any other value, negative ones included, must name an existing entity.
    return handle == 0 ? nullptr : requireEntity(handle);
}

Entity* optionalParent(int handle) {
    // Works like optionalEntity, except that the pool raises the parent-specific message.
    return handle == 0 ? nullptr : &Scene::entities().require(handle, "Parent entity does not exist");
}

Object* requireObject(int handle) {
    Object* obj = requireEntity(handle)->getObject();
    if (obj == nullptr) {
        runtimeError("Entity is not an object");
    }
    return obj;
}

Model* requireModel(int handle) {
    Model* m = requireEntity(handle)->getModel();
    if (m == nullptr) {
        runtimeError("Entity is not a model");
    }
    return m;
}

MeshModel* requireMesh(int handle) {
    // Uses getModel rather than requireModel. A non-model entity therefore gets "Entity is not a
    // mesh" and never the model message.
    Model* m = requireEntity(handle)->getModel();
    MeshModel* mesh = m ? m->getMeshModel() : nullptr;
    if (mesh == nullptr) {
        runtimeError("Entity is not a mesh");
    }
    return mesh;
}

Sprite* requireSprite(int handle) {
    // Goes through requireModel, so a non-model entity is reported as not a model before the
    // sprite test runs.
    Sprite* s = requireModel(handle)->getSprite();
    if (s == nullptr) {
        runtimeError("Entity is not a sprite");
    }
    return s;
}

Terrain* requireTerrain(int handle) {
    Terrain* terrain = requireModel(handle)->getTerrain();
    if (terrain == nullptr) {
        runtimeError("Entity is not a terrain");
    }
    return terrain;
}

const Collision& requireCollision(int entity, int index) {
    // Indices count from 1. With three contacts, 1 to 3 map to list[0] to list[2], while 0 and 4
    // raise; an empty list rejects every index. The returned reference points into the object's
    // own list.
    std::vector<Collision>& list = requireObject(entity)->collisions();
    if (index < 1 || index > static_cast<int>(list.size())) {
        runtimeError("Collision index out of range");
    }
    return list[index - 1];
}

// [SECTION] Brushes, textures and surfaces
Brush& requireBrush(int handle) {
    return brushHandles().require(handle);
}

Brush brushOrDefault(int handle) {
    // Returns by value: a default-constructed brush for 0, otherwise a copy of the registered one.
    // Changing the result leaves the pool untouched.
    return handle == 0 ? Brush() : requireBrush(handle);
}

Texture& requireTexture(int handle) {
    return textureHandles().require(handle);
}

Surface& requireSurface(int handle) {
    return surfaceHandles().require(handle);
}

void requireVertex(const Surface& s, int index) {
    if (!s.hasVertex(index)) {
        runtimeError("Vertex index out of range");
    }
}

void requireTriangle(const Surface& s, int index) {
    if (!s.hasTriangle(index)) {
        runtimeError("Triangle index out of range");
    }
}

void requireCoordSet(int set) {
    // Only sets 0 and 1 are accepted; any other value raises.
    if (set != 0 && set != 1) {
        runtimeError("Texture coordinate set out of range");
    }
}

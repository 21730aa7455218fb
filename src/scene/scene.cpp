// Scene lifecycle, entity registration, copying and freeing, the world update and capture, and the
// argument checks of the 3D commands.
#include "scene/scene.h"

#include "langrt/error.h"
#include "scene/animation.h"
#include "scene/entity.h"
#include "langrt/handle_pool.h"
#include "scene/brush.h"
#include "scene/collision.h"
#include "scene/loader.h"
#include "scene/object.h"
#include "scene/texture.h"
#include "scene/world.h"

namespace {

// What outlives single 3D modes: the handle pools (so generations keep counting) and the tformed
// result, which commands read with or without a scene.
struct SceneLibrary {
    HandlePool<Entity, Entity*> entities{HANDLE_ENTITY};
    Vector3 tformed;
    std::unique_ptr<Scene> scene;
};

SceneLibrary* library = nullptr;

}  // namespace

// [SECTION] Lifecycle
void Scene::createLibrary() {
    ZK_ASSERT(library == nullptr && "the scene library is created once per run");
    library = new SceneLibrary;
}

void Scene::destroyLibrary() {
    end();
    delete library;
    library = nullptr;
}

void Scene::start(gxRenderDevice* device) {
    if (device == nullptr) {
        runtimeError("Unable to create 3D Scene");
    }
    ZK_ASSERT(library != nullptr && library->scene == nullptr && "end the scene before starting another");
    library->scene.reset(new Scene(device));
    library->tformed = {};
}

void Scene::startWithoutDevice() {
    ZK_ASSERT(library != nullptr && library->scene == nullptr && "end the scene before starting another");
    library->scene.reset(new Scene(nullptr));
    library->tformed = {};
}

void Scene::end() {
    if (library != nullptr) {
        library->scene.reset();
    }
}

Scene* Scene::current() {
    return library ? library->scene.get() : nullptr;
}

Scene::Scene(gxRenderDevice* device) : device_(device), world_(std::make_unique<World>()) {
    resetTextureFilters();
    resetLoaderMatrices();
}

Scene::~Scene() {
    clearWorld(true, true, true);
}

const Vector3& Scene::tformed() {
    static const Vector3 none;
    return library ? library->tformed : none;
}

void Scene::setTformed(const Vector3& v) {
    if (library != nullptr) {
        library->tformed = v;
    }
}

// [SECTION] Entities
int Scene::addEntity(Entity* e, Entity* parent) {
    e->setParent(parent);
    for (Entity* n = e; n != nullptr; n = Entity::nextPreorder(n, e, true)) {
        if (n->handle() == 0) {
            const int handle = library->entities.add(n);
            if (handle == 0) {
                freeEntity(e);
                runtimeError("Too many entities");
            }
            n->setHandle(handle);
        }
        n->setVisible(true);
        n->setEnabled(true);
        if (Object* obj = n->getObject()) {
            obj->reset();
        }
    }
    return e->handle();
}

// The copy mirrors the source walk: descending copies the first child under the current copy,
// moving to a sibling copies it under the copy of the common parent.
Entity* Scene::copyEntity(const Entity* src, Entity* parent) {
    Entity* top = src->clone();
    const Entity* s = src;
    Entity* c = top;
    for (;;) {
        if (s->firstChild() != nullptr) {
            s = s->firstChild();
            Entity* copy = s->clone();
            copy->setParent(c);
            c = copy;
            continue;
        }
        while (s != src && s->nextSibling() == nullptr) {
            s = s->parent();
            c = c->parent();
        }
        if (s == src) {
            break;
        }
        s = s->nextSibling();
        Entity* copy = s->clone();
        copy->setParent(c->parent());
        c = copy;
    }
    copyAnimation(src, top);
    addEntity(top, parent);
    return top;
}

void Scene::freeEntity(Entity* e) {
    Entity* n = e;
    for (;;) {
        while (n->firstChild() != nullptr) {
            n = n->firstChild();
        }
        Entity* up = n->parent();
        const bool last = n == e;
        freeOne(n);
        if (last) {
            return;
        }
        n = up;
    }
}

void Scene::freeOne(Entity* e) {
    library->entities.take(e->handle());
    if (listener_ == e) {
        listener_ = nullptr;
    }
    delete e;
}

void Scene::clearWorld(bool entities, bool brushes, bool textures) {
    if (entities) {
        while (Entity* root = Entity::firstRoot()) {
            freeEntity(root);
        }
    }
    if (brushes) {
        freeAllBrushes();
    }
    if (textures) {
        freeAllTextures();
    }
}

namespace {

// The entity registry while a scene runs; an empty one otherwise, so every handle finds nothing.
const HandlePool<Entity, Entity*>& liveEntities() {
    static const HandlePool<Entity, Entity*> none{HANDLE_ENTITY};
    return library && library->scene ? library->entities : none;
}

}  // namespace

Entity* Scene::findEntity(int handle) {
    return liveEntities().get(handle);
}

const HandlePool<Entity, Entity*>& Scene::entities() {
    return liveEntities();
}

int Scene::entityCount() const {
    return library->entities.size();
}

void Scene::collectVisibleObjects(std::vector<Object*>& out) const {
    out.clear();
    for (Entity* e = Entity::firstRoot(); e != nullptr;) {
        const bool shown = e->visible();
        if (shown) {
            if (Object* obj = e->getObject()) {
                out.push_back(obj);
            }
        }
        e = Entity::nextPreorder(e, nullptr, shown);
    }
}

void Scene::collectEnabledObjects(std::vector<Object*>& out) const {
    out.clear();
    for (Entity* e = Entity::firstRoot(); e != nullptr;) {
        const bool on = e->enabled();
        if (on) {
            if (Object* obj = e->getObject()) {
                out.push_back(obj);
            }
        }
        e = Entity::nextPreorder(e, nullptr, on);
    }
}

// [SECTION] World
// Every collected object's contacts are emptied before the first one moves, so a contact found by a
// later mover stays on a target that was updated earlier and the other way round.
void Scene::updateWorld(float elapsed) {
    resetTrianglesExamined();
    collectEnabledObjects(scratch_);
    for (Object* obj : scratch_) {
        obj->clearCollisions();
        world_->addObject(obj);
    }
    for (Object* obj : scratch_) {
        obj->beginUpdate(elapsed);
        if (obj->collisionType() != 0) {
            world_->collide(*obj);
        }
        obj->endUpdate();
    }
    world_->clearObjectLists();
}

void Scene::captureWorld() {
    collectVisibleObjects(scratch_);
    for (Object* obj : scratch_) {
        obj->capture();
    }
}

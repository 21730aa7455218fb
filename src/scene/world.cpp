// World: collision rules, per-type object lists of the world update.
#include "scene/world.h"

#include "langrt/error.h"
#include "scene/object.h"
#include "scene/scene.h"

namespace {

bool validType(int type) {
    return type >= 0 && type < World::COLLISION_TYPES;
}

}  // namespace

// Only the first rule for a source and destination pair counts: a later call naming the same
// destType is dropped, so its method and response are never used.
void World::addRule(int sourceType, int destType, int method, int response) {
    if (!validType(sourceType)) {
        return;
    }
    std::vector<CollisionRule>& list = rules_[sourceType];
    for (const CollisionRule& rule : list) {
        if (rule.destType == destType) {
            return;
        }
    }
    list.push_back({destType, method, response});
}

void World::clearRules() {
    for (std::vector<CollisionRule>& list : rules_) {
        list.clear();
    }
}

const std::vector<CollisionRule>& World::rules(int type) const {
    // A static empty list lets out-of-range types get a reference that stays valid after the call.
    static const std::vector<CollisionRule> none;
    return validType(type) ? rules_[type] : none;
}

void World::addObject(Object* obj) {
    const int type = obj->collisionType();
    // Type 0 objects are never listed, so byType_[0] stays empty and objectsOfType can hand it out
    // as the empty list.
    if (type > 0 && type < COLLISION_TYPES) {
        byType_[type].push_back(obj);
    }
}

const std::vector<Object*>& World::objectsOfType(int type) const {
    return byType_[type > 0 && type < COLLISION_TYPES ? type : 0];
}

void World::clearObjectLists() {
    for (std::vector<Object*>& list : byType_) {
        list.clear();
    }
}

// [SECTION] Collision settings and results of objects
void setCollisionType(Object& obj, int type, bool recursive) {
    obj.setCollisionType(type);
    // Each object whose type changes is reset, the children as well as obj.
    obj.reset();
    if (!recursive) {
        return;
    }
    // Walks obj's subtree in preorder with obj as the root that ends the walk, after obj itself
    // was handled above; entities without an object are skipped.
    for (Entity* e = Entity::nextPreorder(&obj, &obj, true); e != nullptr; e = Entity::nextPreorder(e, &obj, true)) {
        if (Object* o = e->getObject()) {
            o->setCollisionType(type);
            o->reset();
        }
    }
}

int collidedWith(Object& obj, int type) {
    for (const Collision& c : obj.collisions()) {
        // Contacts hold entity handles, so each is looked up again: freed entities are skipped and
        // the type tested is the one the entity has now, not at contact time.
        Entity* other = Scene::findEntity(c.entity);
        Object* o = other ? other->getObject() : nullptr;
        if (o != nullptr && o->collisionType() == type) {
            return c.entity;
        }
    }
    return 0;
}

// World: per-type object lists of the world update.
#include "scene/world.h"

#include "scene/object.h"

void World::addObject(Object* obj) {
    const int type = obj->collisionType();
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

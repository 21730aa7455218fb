// World: the per-scene tables of the world update, one object list per collision type (1..999),
// filled for the length of one UpdateWorld.
#pragma once

#include <vector>

class Object;

class World {
public:
    static constexpr int COLLISION_TYPES = 1000;

    // Appends obj to the list of its collision type; types outside 1..999 are not listed.
    void addObject(Object* obj);
    // The objects of type this update, in collection order (empty outside 1..999).
    const std::vector<Object*>& objectsOfType(int type) const;
    void clearObjectLists();

private:
    std::vector<Object*> byType_[COLLISION_TYPES];
};

// World: the per-scene tables of collisions and picking. One rule list per source collision type
// (0..999, in the order rules were added), one object list per type (1..999) filled for the length
// of one UpdateWorld, the collision pass that sweeps each typed object against the types its rules
// name (collision_world.cpp), and the result of the last pick.
#pragma once

#include <vector>

#include "scene/collision.h"

class Object;

// What a source type collides with: the destination type, the method (1 ellipsoid to sphere, 2 to
// the target's own geometry, 3 to its box) and the response (1 stop, 2 slide, 3 slide without
// sliding down slopes).
struct CollisionRule {
    int destType;
    int method;
    int response;
};
static_assert(sizeof(CollisionRule) == 12, "collision rules are 12 bytes");

class World {
public:
    static constexpr int COLLISION_TYPES = 1000;
    static constexpr int MAX_CONTACTS = 10;   // contacts per object and update before it is put back

    // [SECTION] Rules
    // Appends the rule to sourceType's list unless it already names destType. Source types outside
    // 0..999 have no list: the call does nothing.
    void addRule(int sourceType, int destType, int method, int response);
    void clearRules();
    // The rules of type in the order added (empty outside 0..999).
    const std::vector<CollisionRule>& rules(int type) const;

    // [SECTION] Per-update object lists
    // Appends obj to the list of its collision type; types outside 1..999 are not listed.
    void addObject(Object* obj);
    // The objects of type this update, in collection order (empty outside 1..999).
    const std::vector<Object*>& objectsOfType(int type) const;
    void clearObjectLists();

    // [SECTION] Collision pass
    // Sweeps mover from its previous world position to its current one against the objects its
    // rules name, records each contact on both objects, and stops or slides it (collision_world.cpp).
    void collide(Object& mover);

    // [SECTION] Picking
    // The result of the last pick: entity handle, point and record (time 1 and triangle −1 at start).
    Collision& picked() { return picked_; }
    // Scratch list for the picks' object collection.
    std::vector<Object*>& pickScratch() { return pickScratch_; }

private:
    std::vector<CollisionRule> rules_[COLLISION_TYPES];
    std::vector<Object*> byType_[COLLISION_TYPES];
    Collision picked_;
    std::vector<Object*> pickScratch_;
};

// [SECTION] Collision settings and results of objects
// EntityType: sets the type of obj (and, when recursive, of every descendant object) and resets each.
void setCollisionType(Object& obj, int type, bool recursive);
// EntityCollided: the other entity of obj's first contact whose entity now has type, else 0.
int collidedWith(Object& obj, int type);

// Small helpers shared by the unit files (actors.cpp, ai.cpp, player.cpp): the frame's speed factor,
// heading vectors (heading 0 points along +y and grows clockwise), distances and slot queries.
#pragma once

#include <cmath>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"

namespace game {

inline constexpr float degtorad = 3.14159265358979f / 180.0f;

inline float sf() { return fl.speedfactor; }

// Unit vector of a heading, and the vector to its right.
inline float forwardx(float h) { return std::sin(h * degtorad); }
inline float forwardy(float h) { return std::cos(h * degtorad); }
inline float rightx(float h) { return std::cos(h * degtorad); }
inline float righty(float h) { return -std::sin(h * degtorad); }

inline float distance(float x1, float y1, float x2, float y2) { return std::hypot(x2 - x1, y2 - y1); }

// Within 500 units of the camera: close enough for flashes and warp sounds.
inline bool nearcamera(float x, float y) { return distance(x, y, cameramain.x, cameramain.y) < 500.0f; }

// A valid unit index whose slot is in use.
inline bool unitinuse(int i) { return i >= 1 && i <= maxactors && actors[i].inuse; }

// The player's ship when it exists.
inline bool isplayer(int i) { return i >= 1 && i == player.actor; }

// A free actor slot exists (not in use and not reserved).
bool freeactorslot();
// Integer bound for Rand from a float expression, never below the lower bound.
int randbound(float v, int lower);
// Frees the entities and polygon of an actor slot and marks it unused.
void releaseactor(int i);
// Sets the alpha of a unit's sprite and its children (thrusters, hatch, turrets).
void setunitalpha(int i, float alpha);
// Leaves towing: every towed ship is released.
void releasetows();
// Creates the per-slot health bars, shield halos and tow beams (once, at start-up).
void loadshipsprites();
// Autopilot of scripted play: steers the mouse and presses its buttons for the player's ship.
void doautopilot(ship& s, actortype& a, int i);

}  // namespace game

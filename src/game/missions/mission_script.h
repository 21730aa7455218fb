// Script pieces of the escort and rescue missions: a unit lost (not gone by hyperspace), flight lines (a
// unit held on a course to a point) and the convoy: ships flown along lanes towards a goal line, leaving
// by hyperspace once past it, counted as escaped or lost. The common rules are in mission_tools.h.
#pragma once

#include <initializer_list>

#include "game/mission_helpers.h"
#include "game/missions/mission_tools.h"

namespace game {

// True once the unit's hull is gone (a slot never filled counts as lost). A unit gone by hyperspace
// keeps its hull and is not lost.
bool shiplost(int i);

// The active unit of the group nearest to (x, y), or 0 when the group has none.
int nearestmember(const missiongroup* group, float x, float y);

// Holds a unit on a course to (x, y) this frame: a point target that the battle AI keeps (call every frame).
void flyto(int i, float x, float y);

// [SECTION] Convoys

inline constexpr int maxconvoyships = 6;

// One ship of a convoy.
struct convoyship {
    int unit = 0;     // actor index
    float lane = 0;   // y of its flight line
    int escaped = 0;  // 1 once past the goal line
    int lost = 0;     // 1 once destroyed before the goal line
};

// A convoy flying along the x axis towards a goal line.
struct convoy {
    convoyship ships[maxconvoyships + 1];  // 1 … count
    int count = 0;
    float goalx = 0;    // the line to pass
    int direction = 0;  // -1 heading left (pass x < goalx), 1 heading right (pass x > goalx)
    int moving = 0;     // 1 while the convoy flies its lanes; 0 holds every ship still where it is
};

// Adds a ship to the convoy (its lane is its current y).
void addconvoyship(convoy& c, int unit);
// One frame: steers the ships along their lanes while moving, sends a ship past the goal line away by
// hyperspace (escaped), marks a ship destroyed before it as lost. Returns the number newly lost.
int doconvoy(convoy& c);
// doconvoy, and the HUD's tally of the convoy (transportsleft, transportsescaped) brought up to date.
int runconvoy(convoy& c);
int convoylost(const convoy& c);
int convoyescaped(const convoy& c);
// Every ship has passed the goal line or been destroyed.
bool convoydone(const convoy& c);
// Every ship has passed the goal line or been destroyed, and at least `needed` made it.
bool convoythrough(const convoy& c, int needed);

}  // namespace game

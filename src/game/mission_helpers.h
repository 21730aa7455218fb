// Mission scripting helpers: groups of units that fight together, waypoints (areas and escort targets)
// and spawners that feed units into groups, plus the named units, groups and counters mission scripts use.
// Groups, waypoints and spawners live from a mission's set-up until cleargame deletes them all.
#pragma once

#include <deque>

namespace game {

// Waypoint (custom type waypoint).
struct waypoint {
    float x, y;          // 0, 1: centre
    float halfw, halfh;  // 2, 3: half extents of the area
    int follow;          // 4: actor index followed (0 = fixed)
    int released;        // 5: 1 once the followed unit died
};

// Mission group (custom type missiongroup).
struct missiongroup {
    waypoint* area;             // 0: the group's area or escort target; blankwaypoint when none
    missiongroup* enemies[6];   // 1: preferred enemy groups, positions 1 … 5
    missiongroup* enemies2[6];  // 2: second list, not used by the AI
    int destroyed;              // 3: 1 once no active unit belongs to the group
    int alive;                  // 4: active units in the group
};

// Spawner (custom type spawner).
struct spawner {
    int left;              // 0: units left to launch
    int maxalive;          // 1: launch only while the group has fewer active units
    float interval;        // 2
    float timer;           // 3
    missiongroup* group;   // 4
    float x1, y1, x2, y2;  // 5, 6, 7, 8: launch box
    float heading;         // 9
    int type;              // 10
    int warp;              // 11: 1 = launched units arrive by warp
};

// Shared empty objects meaning "none"; never deleted.
inline waypoint blankwaypoint{};
inline missiongroup blankmission{&blankwaypoint, {}, {}, 0, 0};

// Live objects in creation order (stable addresses until cleared).
inline std::deque<missiongroup> missiongroups;
inline std::deque<waypoint> waypoints;
inline std::deque<spawner> spawners;

// Named units, groups, waypoints and spawners of the mission scripts.
inline int ufship1 = 0, ufship2 = 0, ufship3 = 0, ufship4 = 0, ufship5 = 0;
inline int voziroship1 = 0, voziroship2 = 0, voziroship3 = 0, voziroship4 = 0, voziroship5 = 0, voziroship6 = 0,
           voziroship7 = 0;
inline int bigship = 0, repairship = 0;
inline missiongroup* friend1 = &blankmission;
inline missiongroup* friend2 = &blankmission;
inline missiongroup* friend3 = &blankmission;
inline missiongroup* friend4 = &blankmission;
inline missiongroup* friend5 = &blankmission;
inline missiongroup* voziro1 = &blankmission;
inline missiongroup* voziro2 = &blankmission;
inline missiongroup* voziro3 = &blankmission;
inline missiongroup* voziro4 = &blankmission;
inline missiongroup* voziro5 = &blankmission;
inline missiongroup* voziro6 = &blankmission;
inline missiongroup* voziro7 = &blankmission;
inline waypoint* wp1 = &blankwaypoint;
inline waypoint* wp2 = &blankwaypoint;
inline waypoint* wp3 = &blankwaypoint;
inline waypoint* wp4 = &blankwaypoint;
inline waypoint* wp5 = &blankwaypoint;
// A spawner name not yet given a spawner points at this idle one (never in the live list).
inline spawner blankspawner{0, 0, 0, 0, &blankmission, 0, 0, 0, 0, 0, 0, 0};
inline spawner* spawner1 = &blankspawner;
inline spawner* spawner2 = &blankspawner;
inline spawner* spawner3 = &blankspawner;
inline spawner* spawner4 = &blankspawner;
inline missiongroup* voziro[21];
inline missiongroup* friendly[21];
inline waypoint* wp[21];
inline int rescueship[16];

// Counters of the mission scripts.
inline int transportsleft = 0, transportsescaped = 0;
inline int transport1dead = 0, transport2dead = 0, transport3dead = 0, transport4dead = 0;
inline int aliverescues = 0, rescued = 0, vozirodestroyed = 0;
inline int found1 = 0, found2 = 0, found3 = 0;
inline int apcsalive = 0, apcdocked = 0;
inline float docktime = 0, timetowait = 0, timetowait2 = 0;

missiongroup* makemissiongroup();  // new group with the blank waypoint
// New waypoint; one that follows the player's ship gets doubled extents.
waypoint* makewaypoint(float x, float y, float halfw, float halfh, int follow);
// New spawner with timer 0 launching count units of the type into the group.
spawner* makespawner(float x1, float y1, float x2, float y2, missiongroup* group, int type, float interval,
                     float heading, int warp, int maxalive, int count);
void dospawners();
void domissiongroups();  // spawners, then the live count and destroyed flag of every group
void dowaypoints();      // following waypoints move with their unit until it dies
void clearspawners();
void clearwaypoints();
void clearmissiongroups();

// The menu backdrop battle (mission 100).
void setup_mission100();
void mission100_runtime();

}  // namespace game

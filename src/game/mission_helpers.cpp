// Mission groups, waypoints and spawners: creation, their per-frame work and the clear routines.
#include "game/mission_helpers.h"

#include "game/actors_local.h"
#include "zk/zk.h"

namespace game {

namespace {

// Every reference to a deleted group or waypoint goes back to the shared blank object.
void resetnamedgroups() {
    // Every named group pointer is sent back to blankmission, so a script that reads a name after
    // its group was deleted finds the empty group instead of an address into the cleared deque.
    for (missiongroup** g : {&friend1, &friend2, &friend3, &friend4, &friend5, &voziro1, &voziro2, &voziro3, &voziro4,
                             &voziro5, &voziro6, &voziro7}) {
        *g = &blankmission;
    }
    // Indices 0 … 20 cover every slot of the 21-entry voziro and friendly arrays.
    for (int n = 0; n <= 20; ++n) {
        voziro[n] = &blankmission;
        friendly[n] = &blankmission;
    }
    // This loop starts at 0, unlike the recount in domissiongroups, so slot 0 of ships is reset as
    // well.
    for (int i = 0; i <= maxactors; ++i) {
        ships[i].group = &blankmission;
    }
    // Live spawners keep working after their group is deleted, but they now feed blankmission;
    // clearspawners deletes them separately.
    for (spawner& s : spawners) {
        s.group = &blankmission;
    }
}

// This has to run before waypoints.clear(), because each group's area may point into that deque.
void resetnamedwaypoints() {
    for (waypoint** w : {&wp1, &wp2, &wp3, &wp4, &wp5}) {
        *w = &blankwaypoint;
    }
    for (int n = 0; n <= 20; ++n) {
        wp[n] = &blankwaypoint;
    }
    for (missiongroup& g : missiongroups) {
        g.area = &blankwaypoint;
    }
    // blankmission is never deleted but can have been given an area by a script, so it is reset
    // too.
    blankmission.area = &blankwaypoint;
}

}  // namespace

missiongroup* makemissiongroup() {
    // A deque's emplace_back does not move existing elements, so pointers held by scripts, ships
    // and spawners stay valid while groups are added.
    missiongroup& g = missiongroups.emplace_back();
    g.area = &blankwaypoint;
    for (int p = 0; p < 6; ++p) {
        g.enemies[p] = nullptr;
        g.enemies2[p] = nullptr;
    }
    // Both counters start at 0; the next domissiongroups sets destroyed to 1 if the group still
    // has no active unit.
    g.destroyed = 0;
    g.alive = 0;
    return &g;
}

waypoint* makewaypoint(float x, float y, float halfw, float halfh, int follow) {
    waypoint& w = waypoints.emplace_back();
    w.x = x;
    w.y = y;
    w.halfw = halfw;
    w.halfh = halfh;
    w.follow = follow;
    w.released = 0;
    // A follow of 0 or less is a fixed waypoint. A waypoint that follows the player's actor with
    // half extents 100 × 50 ends up covering 200 × 100 half extents.
    if (follow > 0 && follow == player.actor) {
        w.halfw *= 2;
        w.halfh *= 2;
    }
    return &w;
}

spawner* makespawner(float x1, float y1, float x2, float y2, missiongroup* group, int type, float interval,
                     float heading, int warp, int maxalive, int count) {
    spawner& s = spawners.emplace_back();
    s.left = count;
    s.maxalive = maxalive;
    s.interval = interval;
    s.timer = 0;
    s.group = group != nullptr ? group : &blankmission;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.heading = heading;
    s.type = type;
    s.warp = warp;
    return &s;
}

void dospawners() {
    for (spawner& s : spawners) {
        if (s.group == nullptr) {
            s.group = &blankmission;
        }
        s.timer += sf();
        // A launch needs the timer strictly past the interval, units left, and the group's alive
        // count below maxalive. With maxalive 3 and 3 live units, it waits.
        if (s.timer <= s.interval || s.left <= 0 || s.group->alive >= s.maxalive) {
            continue;
        }
        // The timer and the count are left as they are, so the launch is tried again on the next
        // frame.
        if (!freeactorslot()) {
            continue;  // a full field waits for a slot instead of stopping the game
        }
        s.left--;
        s.timer = 0;
        // The box corners are truncated to integers before the random pick, so fractional launch
        // positions are never produced.
        const float x = static_cast<float>(zk::Rand(static_cast<int>(s.x1), static_cast<int>(s.x2)));
        const float y = static_cast<float>(zk::Rand(static_cast<int>(s.y1), static_cast<int>(s.y2)));
        // The count and the timer are spent before the call, so a launch that returns 0 or less
        // still uses up one unit.
        const int i = makeship2(x, y, s.heading, s.type, s.group, 0, 0, 0);
        if (i > 0) {
            s.group->alive++;  // counts at once, so one frame never launches past the maximum
            if (s.warp) {
                warpin(i);
            }
        }
    }
}

// dospawners runs first. The recount below then replaces the spawners' provisional increments with
// the real number of active ships.
void domissiongroups() {
    dospawners();
    for (missiongroup& g : missiongroups) {
        g.alive = 0;
    }
    for (int i = 1; i <= maxactors; ++i) {
        // Ships with no group or with blankmission are not counted, and blankmission's alive value
        // is never reset here.
        if (ships[i].active && ships[i].group != nullptr && ships[i].group != &blankmission) {
            ships[i].group->alive++;
        }
    }
    for (missiongroup& g : missiongroups) {
        // A group that never got a unit also reads as destroyed.
        g.destroyed = g.alive == 0 ? 1 : 0;
    }
}

void dowaypoints() {
    for (waypoint& w : waypoints) {
        // A released waypoint stays where its unit last was.
        if (w.follow <= 0 || w.released) {
            continue;
        }
        const int i = w.follow;
        // The index is range-checked before ships and actors are read. Any failed condition
        // releases the waypoint for good.
        if (i > maxactors || !ships[i].active || !actors[i].inuse || actors[i].health <= 0) {
            w.released = 1;
            continue;
        }
        w.x = actors[i].x;
        w.y = actors[i].y;
    }
}

// The named spawners go back to blankspawner, which is not in the live list and so is never run by
// dospawners.
void clearspawners() {
    spawners.clear();
    for (spawner** s : {&spawner1, &spawner2, &spawner3, &spawner4}) {
        *s = &blankspawner;
    }
}

// The names are reset before the deque is emptied, so no name or group area keeps an address of a
// deleted waypoint.
void clearwaypoints() {
    resetnamedwaypoints();
    waypoints.clear();
}

void clearmissiongroups() {
    resetnamedgroups();
    missiongroups.clear();
}

}  // namespace game

// Battle AI of the ships other than the player's: target choice by score, the field's edge, friend
// avoidance, orbiting, fleeing, holding position and the fire decision.
#include <cmath>

#include "game/actors_local.h"
#include "game/effects.h"
#include "game/mission_helpers.h"
#include "zk/zk.h"

namespace game {

namespace {

// A value stored in a ship's target that means "fly to (pointx, pointy)" rather than "attack a
// unit"; every target branch below tests for it apart from unit indexes.
constexpr int pointtarget = 1000;  // ship field 44: flying to a point

// Distance from a ship to the edge of a unit's box (sprite distance minus its mean half-box).
float edgedistance(const actortype& a, const actortype& t) {
    // Example: a target 300 units away with halfw 40 and halfh 20 gives 300 - 30 = 270; a ship
    // overlapping the box can get a negative result.
    return distance(a.x, a.y, t.x, t.y) - (t.halfw + t.halfh) / 2.0f;
}

// The retarget value is a countdown that doshipbattleai lowers by the speed factor each tick; when
// it reaches zero the point is given up and findshiptarget chooses again.
void flytopoint(ship& s, float x, float y, float timer) {
    s.target = pointtarget;
    s.pointx = x;
    s.pointy = y;
    s.retarget = timer;
}

// Any point of the field, from -gamesizex to gamesizex and -gamesizey to gamesizey, cast to int
// because zk::Rand takes integer bounds.
void randomfieldpoint(ship& s, float timer) {
    const int gx = static_cast<int>(gamesizex), gy = static_cast<int>(gamesizey);
    flytopoint(s, static_cast<float>(zk::Rand(-gx, gx)), static_cast<float>(zk::Rand(-gy, gy)), timer);
}

// A random point inside the waypoint's box, centre plus or minus its half sizes on each axis.
void randomareapoint(ship& s, const waypoint& w, float timer) {
    flytopoint(s, w.x + zk::Rnd(-w.halfw, w.halfw), w.y + zk::Rnd(-w.halfh, w.halfh), timer);
}

// A unit that can be chosen as a target at all.
bool targetable(int j, int i) {
    // Rules out the ship itself, free slots, inactive ships, parked units and units with no health
    // left.
    return j != i && unitinuse(j) && ships[j].active && !actors[j].parked && actors[j].health > 0;
}

// The hostility table is indexed by the other unit's faction; any positive entry counts as
// hostile.
bool hostileto(const actortype& a, int j) { return a.hostile[actors[j].faction] > 0; }

// The heading that faces a point is the direction to it turned into the unit's heading convention.
float desiredheading(const actortype& a, float x, float y) { return 90.0f - getangle(a.x, a.y, x, y); }

}  // namespace

// Scores every targetable hostile unit, then lets the group's waypoint area decide between that
// unit, a nearby enemy and a random point. The result is also left in s.target and may be
// pointtarget.
int findshiptarget(ship& s, actortype& a, int i) {
    s.outsidearea = 0;
    float best = -2000000.0f;
    int chosen = 0;
    // A passive ship skips the scan, so chosen stays 0 and every branch below sends it to a point.
    if (!s.passive) {
        for (int j = 1; j <= maxactors; ++j) {
            if (!targetable(j, i) || !hostileto(a, j)) {
                continue;
            }
            const actortype& t = actors[j];
            const float e = edgedistance(a, t);
            float bonus = 0;
            const missiongroup* mine = s.group;
            const missiongroup* theirs = ships[j].group;
            // The blank mission group counts as no group, so no ranking bonus applies.
            if (mine && theirs && mine != &blankmission && theirs != &blankmission) {
                // Enemy groups are ranked in slots 1 to 5 and only the first match counts. Slot 2
                // gives (5 - 2) * 100 + 1000 = 1300, or with a group area (6 - 2) * 3000000 =
                // 12000000, which outweighs any distance.
                for (int p = 1; p <= 5; ++p) {
                    if (mine->enemies[p] == theirs) {
                        bonus = s.grouparea ? (6.0f - p) * 3000000.0f : (5.0f - p) * 100.0f + 1000.0f;
                        break;
                    }
                }
            }
            // Example without a bonus: priority 2 and edge distance 270 give 300 + 730 = 1030; a
            // closer or higher-priority unit beats it.
            const float score = bonus + ships[j].priority * 150.0f + (1000.0f - e);
            if (score > best) {
                best = score;
                chosen = j;
            }
        }
    }
    const missiongroup* g = s.group;
    const waypoint* w = (g != nullptr && g != &blankmission) ? g->area : nullptr;
    // Without a usable area, a passive ship or one that found no enemy roams to a random field
    // point for 150 ticks.
    if (w == nullptr || w == &blankwaypoint) {
        if (s.passive || chosen == 0) {
            randomfieldpoint(s, 150);
        } else {
            s.target = chosen;
        }
        return s.target;
    }
    if (!w->released) {
        // When the area follows the player's ship, the other ships in it are allowed near the
        // field's edge; nothing here clears that flag again.
        if (w->follow > 0 && w->follow == player.actor && !isplayer(i)) {
            s.edgeallowed = 1;
        }
        // An axis-aligned box test against the waypoint's centre and half sizes.
        const bool inside = std::fabs(a.x - w->x) <= w->halfw && std::fabs(a.y - w->y) <= w->halfh;
        if (inside) {
            if (chosen == 0 || s.passive) {
                randomareapoint(s, *w, 150);
            } else {
                s.target = chosen;
            }
            return s.target;
        }
        // Outside its area a ship only engages an enemy closer than 600 units and closer than 1.5
        // times its range. With range 300 that limit is 450; otherwise it heads back to a random
        // point of the area.
        int nearest = 0;
        if (!s.grouparea && !s.passive) {
            float nearestd = 600.0f;
            for (int j = 1; j <= maxactors; ++j) {
                if (!targetable(j, i) || !hostileto(a, j)) {
                    continue;
                }
                const float d = distance(a.x, a.y, actors[j].x, actors[j].y);
                if (d < nearestd && d < 1.5f * s.range) {
                    nearestd = d;
                    nearest = j;
                }
            }
        }
        if (nearest > 0) {
            s.target = nearest;
        } else {
            randomareapoint(s, *w, 150);
        }
        return s.target;
    }
    // A released waypoint no longer restricts targeting.
    if (s.passive || chosen == 0) {
        // Once the area is released, a ship with nothing to attack roams for 200 ticks instead of
        // 150.
        const int gx = static_cast<int>(gamesizex);
        flytopoint(s, static_cast<float>(zk::Rand(-gx, gx)), static_cast<float>(zk::Rand(-gx, gx)), 200);
    } else {
        s.target = chosen;
    }
    return s.target;
}

// Runs once per tick for an AI ship. It clears fire and thrusting, then sets them again through
// steps that run in order: edge check, target upkeep, friend avoidance, steering, thrust and the
// fire decision.
void doshipbattleai(ship& s, actortype& a, int i) {
    s.fire = 0;
    s.thrusting = 0;
    // While warping the ship neither fires nor thrusts, and its timers are left alone.
    if (s.warptimer > 0) {
        return;
    }
    s.retarget -= sf();

    // Near the field's edge: head for the centre.
    if (!s.edgeallowed && (std::fabs(a.x) > gamesizex - 500.0f || std::fabs(a.y) > gamesizey - 500.0f)) {
        // This runs before target upkeep, so the point branch below keeps heading for the centre
        // until its 180 ticks run out. With gamesizex 3000 it triggers beyond x = 2500.
        flytopoint(s, 0, 0, 180);
    }

    // Choose the target.
    if (s.target == 0) {
        // The timer state is read before findshiptarget, because findshiptarget resets the timer
        // whenever it picks a point.
        const bool expired = s.retarget <= 0;
        findshiptarget(s, a, i);
        // A unit chosen after the timer ran out is held for 180 ticks. One chosen earlier keeps
        // whatever time is left.
        if (expired && s.target != pointtarget) {
            s.retarget = 180;
        }
    } else if (s.target == pointtarget) {
        // A point is held until its timer runs out, even if an enemy comes close.
        if (s.retarget <= 0) {
            findshiptarget(s, a, i);
            if (s.target != pointtarget) {
                s.retarget = 400;
            }
        }
    } else if (s.retarget <= 0 || !unitinuse(s.target) || !ships[s.target].active || actors[s.target].health <= 0) {
        // Reached when the timer expires, or when the target slot is free, inactive or dead; a new
        // unit target is held for 400 ticks.
        findshiptarget(s, a, i);
        if (s.target != pointtarget) {
            s.retarget = 400;
        }
    }

    // Friend avoidance: a friendly ship in the path sends this one to a random point for a while.
    if (!s.ignoresfriends && s.target != pointtarget) {
        // The probe point lies half the ship's length plus 10 ahead; a ship 40 long probes 30
        // units ahead of its centre.
        const float ahead = a.sizeh / 2.0f + 10.0f;
        const float px = a.x + forwardx(a.heading) * ahead;
        const float py = a.y + forwardy(a.heading) * ahead;
        for (int j = 1; j <= maxactors; ++j) {
            if (j == i || !unitinuse(j) || !ships[j].active || actors[j].faction != a.faction || actors[j].parked) {
                continue;
            }
            // A hit with a 10 by 10 box sends the ship to a random point for 120 ticks. Because
            // that makes the target pointtarget, this check is skipped until the point expires.
            if (anglecollisionxy(px, py, 10, 10, a.heading, actors[j].x, actors[j].y, 10, 10, actors[j].heading)) {
                randomfieldpoint(s, 120);
                break;
            }
        }
    }

    const bool unittarget = s.target >= 1 && s.target <= maxactors && unitinuse(s.target);
    // A target that is neither a unit in use nor a point leaves the ship idle, with fire and
    // thrust still cleared.
    if (!unittarget && s.target != pointtarget) {
        return;
    }
    float px = s.pointx, py = s.pointy;
    if (s.target == pointtarget && !s.stationary) {
        s.thrusting = 1;
    }
    if (unittarget) {
        px = actors[s.target].x;
        py = actors[s.target].y;
    }
    const float d = desiredheading(a, px, py);
    const float step = s.turnrate * sf();
    // Flying to a point only turns the ship; there is no fire decision.
    if (!unittarget) {
        if (!s.stationary) {
            a.heading = s.heading = reachangle(a.heading, d, step, 0);
        }
        return;
    }

    const actortype& t = actors[s.target];
    const float e = edgedistance(a, t);
    bool fleeing = false;
    float turnto = d;
    // Example: for d = 90 and heading 10, the left candidate 0 is 10 degrees off and the right
    // candidate 180 is 170 off, so the ship turns to 0.
    if (s.orbit && e < s.range) {
        s.thrusting = 1;
        // Circle the target: a quarter turn off the direction, on the side nearer the current heading.
        const float left = d - 90.0f, right = d + 90.0f;
        auto gap = [&](float x) {
            const float g = std::fabs(wrapangle(x) - wrapangle(a.heading));
            return g > 180.0f ? 360.0f - g : g;
        };
        turnto = gap(left) < gap(right) ? left : right;
    } else if (e < s.mindistance && !s.neverflees) {
        fleeing = true;
        // Too close and allowed to flee: the ship turns to the opposite direction and thrusts
        // away.
        turnto = d - 180.0f;
        s.thrusting = 1;
    }
    if (!s.stationary) {
        a.heading = s.heading = reachangle(a.heading, turnto, step, 0);
    }

    // Facing test (the raise by 360 applies to the desired heading only, as the game always did).
    const float ha = wrapangle(a.heading);
    float hb = wrapangle(fleeing ? d + 180.0f : d);
    // Example: ha 350 and hb 10 raise hb to 370, a gap of 20, which counts as facing.
    if ((ha > 300.0f && hb < 60.0f) || (hb > 300.0f && ha < 60.0f)) {
        hb += 360.0f;
    }
    const bool facing = std::fabs(ha - hb) < 60.0f;
    // The only case that coasts is a ship with holdsinrange that faces the target within half its
    // range and is not fleeing.
    if (fleeing || e >= s.range / 2.0f || !facing) {
        s.thrusting = 1;
    } else if (!s.holdsinrange) {
        s.thrusting = 1;
    }
    if (e < s.range && (facing || s.orbit)) {
        s.fire = 1;
    }
    // An orbiting ship also fires when any hostile unit other than its target is in range.
    if (s.orbit && !s.fire) {
        for (int j = 1; j <= maxactors; ++j) {
            if (targetable(j, i) && hostileto(a, j) && edgedistance(a, actors[j]) < s.range) {
                s.fire = 1;
                break;
            }
        }
    }
    // This comes last so that holding in range overrides every thrust set above, the orbit thrust
    // included; passive ships are exempt.
    if (s.holdsinrange && !s.passive && e < s.range) {
        s.thrusting = 0;
    }
    if (s.stationary) {
        s.thrusting = 0;
    }
}

}  // namespace game

// Unit creation, the per-frame order of unit work, flight, damage, destruction and warping, carriers,
// towing, health bars and shield halos. Each unit is actors(i) plus ships(i), slots 1 … maxactors.
#include "game/actors.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/actors_local.h"
#include "game/effects.h"
#include "game/mission_helpers.h"
#include "game/ngui.h"
#include "game/sprite_layers.h"
#include "game/weapons.h"
#include "zk/zk.h"

namespace game {

namespace {

// Parked units are moved to this coordinate on both axes and hidden each frame in doactors, so
// neither their sprites nor their polygons sit anywhere in play.
constexpr float parkedfar = 999999.0f;  // where parked units' sprites wait out of sight
// Compared against actortype::age, which counts up by sf() each frame in updateactor and starts
// from basetimealive or from 0 after a warp.
constexpr float collisionage = 180.0f;  // units younger than this neither ram nor are rammed
// Top warp speed; the warp moves the unit forward by warpspeed times sf() each frame while the
// speed is strictly between 0 and this value.
constexpr float warpspeedmax = 4.95f;
// Length of a warp in sf() ticks; the warp speed ramps by warpspeedmax / warpticks per tick, so it
// covers the full 0 to 4.95 range in one warp.
constexpr float warpticks = 120.0f;

// Mean of width and height, used to scale warp distance, death explosions and flashes; for example
// 40 by 20 gives 30.
float unitsize(const actortype& a) { return (a.sizew + a.sizeh) / 2.0f; }

// The i > 0 test keeps an unset voziroship1 of 0 from matching slot 0.
bool ismission40flagship(int i) { return currentmission == 40 && i == voziroship1 && i > 0; }

// Places child sprites given in unit space at their world positions.
void placechild(int e, const actortype& a, float ox, float oy) {
    // The offset is turned by the unit's heading through its right and forward vectors, so ox = 0,
    // oy = 10 puts the child 10 units ahead of the unit's centre whatever way it faces.
    const float wx = a.x + ox * rightx(a.heading) + oy * forwardx(a.heading);
    const float wy = a.y + ox * righty(a.heading) + oy * forwardy(a.heading);
    zk::PositionEntity(e, wx, wy, 0, 1);
    zk::RotateSprite(e, -a.heading);
}

// Hides every per-slot overlay that exists and zeroes both fade values, so the next fade-in starts
// from nothing.
void hideshipsprites(ship& s) {
    for (int e : {s.healthbar, s.healthbarback, s.halo, s.towbeam}) {
        if (e) {
            zk::HideEntity(e);
        }
    }
    s.haloalpha = 0;
    s.healthbaralpha = 0;
}

// Builds the collision polygon in unit space: the type's outline when it has one, closed by
// repeating its first vertex, or else a closed rectangle from the half extents. It is then turned
// to the current heading, and that heading is recorded so doactors only re-rotates after a change
// of 10 degrees or more.
void buildpolygon(actortype& a) {
    a.poly = np_createpoly();
    if (a.outlinecount > 0) {
        for (int v = 1; v <= a.outlinecount; ++v) {
            np_addvertex(a.poly, a.outlinex[v], a.outliney[v], 0);
        }
        np_addvertex(a.poly, a.outlinex[1], a.outliney[1], 0);
    } else {
        np_addvertex(a.poly, -a.halfw, -a.halfh, 0);
        np_addvertex(a.poly, a.halfw, -a.halfh, 0);
        np_addvertex(a.poly, a.halfw, a.halfh, 0);
        np_addvertex(a.poly, -a.halfw, a.halfh, 0);
        np_addvertex(a.poly, -a.halfw, -a.halfh, 0);
    }
    np_freerotatepoly(a.poly, -a.heading, 1);
    a.polyheading = a.heading;
    a.polyx = a.x;
    a.polyy = a.y;
}

// Launches one ship of the carrier's launch type at the launch point when a slot is free.
void launchship(ship& s, const actortype& a) {
    // freeactorslot is checked again here because a slot free when the launch began may be taken
    // by the time the hatch is open; in that case this launch is silently lost.
    if (!freeactorslot() || s.launchtype < 1) {
        return;
    }
    const float lx = a.x + s.launchx * rightx(a.heading) + s.launchy * forwardx(a.heading);
    const float ly = a.y + s.launchx * righty(a.heading) + s.launchy * forwardy(a.heading);
    // The launched unit joins the carrier's mission group, is not forced and not reserved, and has
    // no spare entity.
    makeship2(lx, ly, a.heading, s.launchtype, s.group, 0, 0, 0);
}

// Stops firing and thrust, zeroes the hull, and throws the wreck into a random spin and push.
// Setting health to 0 sends the unit into the death sequence at the next doactordeathcheck.
void destroyship(ship& s, actortype& a, int i) {
    s.fire = 0;
    s.thrusting = 0;
    s.hull = 0;
    float factor = 1;
    // The player's own ship drops every tow, and player.state goes to 1 here, then to 2 in
    // shipdeath.
    if (isplayer(i)) {
        releasetows();
        whiteflash(1, 0.05f, 0, 1);
        factor = 2;
        player.state = 1;
    } else if (ismission40flagship(i)) {
        whiteflash(1, 0.05f, 0, 1);
        factor = 2;
    }
    const float side = zk::Rand(0, 1) == 0 ? -1.0f : 1.0f;
    // Spin is 6 to 8 divided by 1.5 in a random direction, doubled for big units; for example 7
    // gives about 4.7, or about 9.3 for the player.
    s.turnimpulse += factor / 1.5f * side * zk::Rnd(6, 8);
    const float push = zk::Rnd(0, 360) * degtorad;
    // The push grows with mass: a mass of 100 adds an impulse of 2 in a random direction.
    s.impulsex += std::cos(push) * s.mass / 50.0f;
    s.impulsey += std::sin(push) * s.mass / 50.0f;
    const float edge = zk::Rnd(0, 360) * degtorad;
    // The explosion sits at a random point on an ellipse of the half extents, and its size is
    // factor times (halfw + halfh); halfw 20 and halfh 10 give 30, or 60 for a big unit.
    makeexplosion(a.x + std::cos(edge) * a.halfw, a.y + std::sin(edge) * a.halfh,
                  factor * (a.halfw + a.halfh) / 2.0f * 2.0f, 1, 1, 0, 1, 0, 0, 0);
    a.health = 0;
}

}  // namespace

// [SECTION] Slots

bool freeactorslot() {
    // Counts only slots neither in use nor reserved; makeactor uses the same test but searches
    // from the top slot down.
    for (int i = 1; i <= maxactors; ++i) {
        if (!actors[i].inuse && !actors[i].reserved) {
            return true;
        }
    }
    return false;
}

// Turns a float into a safe upper bound for zk::Rand: anything below lower, including NaN, gives
// lower, and anything above 1e9 gives 1e9. A sf() of 0 makes 500 / sf() infinite, which yields
// 1e9.
int randbound(float v, int lower) {
    if (!(v >= static_cast<float>(lower))) {
        return lower;
    }
    return v > 1.0e9f ? 1000000000 : static_cast<int>(v);
}

// Out-of-range slots are ignored. Only entities, the polygon and inuse are cleared; position,
// type, faction, points and lasthitter stay, which shipdeath still reads after this call. Faction
// counts and ships[i].active are left to the callers.
void releaseactor(int i) {
    if (i < 1 || i > maxactors) {
        return;
    }
    actortype& a = actors[i];
    // Mounts are freed first, while the actor's sprite they may hang on still exists.
    freeactormounts(i);
    if (a.sprite) {
        zk::FreeEntity(a.sprite);  // thrusters, hatch and launch pivot are its children
    }
    if (a.spareentity) {
        zk::FreeEntity(a.spareentity);
    }
    if (a.poly) {
        np_freepoly(a.poly);
    }
    a.sprite = 0;
    a.spareentity = 0;
    a.poly = 0;
    for (int& t : a.thrusters) {
        t = 0;
    }
    a.inuse = 0;
    // The hatch and launch pivot were freed along with the sprite, so only their handles are
    // cleared here.
    ships[i].hatch = 0;
    ships[i].launchpivot = 0;
}

// Sets alpha on the body, its four thruster slots, the hatch and all ten mount turrets; the health
// bar, halo and tow beam are left as they are.
void setunitalpha(int i, float alpha) {
    actortype& a = actors[i];
    if (a.sprite) {
        zk::EntityAlpha(a.sprite, alpha);
    }
    for (int t = 1; t <= 4; ++t) {
        if (a.thrusters[t]) {
            zk::EntityAlpha(a.thrusters[t], alpha);
        }
    }
    if (ships[i].hatch) {
        zk::EntityAlpha(ships[i].hatch, alpha);
    }
    for (int m = 1; m <= 10; ++m) {
        if (actormounts[i][m].turret) {
            zk::EntityAlpha(actormounts[i][m].turret, alpha);
        }
    }
}

// Clears the tow slot of every unit and hides its beam, then zeroes the player's tow count to
// match.
void releasetows() {
    for (int j = 1; j <= maxactors; ++j) {
        if (ships[j].towslot > 0) {
            ships[j].towslot = 0;
            if (ships[j].towbeam) {
                zk::HideEntity(ships[j].towbeam);
            }
        }
    }
    player.tows = 0;
}

// [SECTION] Creation

int makeship(float x, float y, float h, int k, int force, int reserved) {
    // The unit joins blankmission, with no spare entity.
    return makeship2(x, y, h, k, &blankmission, force, reserved, 0);
}

int makeactor(float x, float y, float h, int k, int force, int reserved) {
    // Returns 0 for a type outside 1 … maxunittypes or one not defined, before any slot is
    // touched.
    if (k < 1 || k > maxunittypes || !actortypes[k].defined) {
        return 0;
    }
    int slot = 0;
    // Searches from the highest slot down, so with force set and nothing free, slot 1 is the one
    // taken over.
    for (int i = maxactors; i >= 1; --i) {
        if (!actors[i].inuse && !actors[i].reserved) {
            slot = i;
            break;
        }
    }
    if (slot == 0) {
        // Without force, a full table is a runtime error and nothing is created.
        if (force != 1) {
            zk::RuntimeError("All actors reserved!");
            return 0;
        }
        slot = 1;
        if (player.actor == 1) {
            player.actor = 0;  // the player's ship is overwritten: there is none any more
            playernum = 0;
        }
        // Before slot 1 is overwritten, its tow, ship and faction bookkeeping is undone, just as a
        // normal death would undo it.
        if (actors[1].inuse) {
            if (ships[1].towslot > 0) {
                player.tows = std::max(0, player.tows - 1);
            }
            ships[1].active = 0;
            hideshipsprites(ships[1]);
            if (actors[1].parent == 0) {
                currentfactioninplay[std::clamp(actors[1].faction, 0, 10)]--;
            }
        }
        releaseactor(1);
    }
    const actortypetype& t = actortypes[k];
    actortype& a = actors[slot];
    // The whole record is reset first, so no field of the slot's previous unit survives.
    a = actortype{};
    a.inuse = 1;
    a.reserved = reserved;
    a.type = k;
    // The sprite starts from the first type's graphic path; the type's own loaded texture is
    // applied further down, when one exists.
    a.sprite = zk::LoadSprite(actorgraphicpath[1], 4);
    for (int n = 1; n <= 4; ++n) {
        const int e = zk::LoadSprite("gfx/ships/thrust1.bmp", 1, a.sprite);
        zk::HandleSprite(e, 0, -0.75f);
        zk::HandleSprite(e, 0, -1);
        zk::ScaleSprite(e, 12, 20);
        // Draw order comes in threes per slot: hatch at 3 × slot − 1, body at 3 × slot, thrusters
        // and tow beam at 3 × slot + 1, so each unit's parts stay together in the stack.
        zk::EntityOrder(e, 3 * slot + 1);
        zk::HideEntity(e);
        a.thrusters[n] = e;
    }
    zk::EntityOrder(a.sprite, 3 * slot);
    zk::HideEntity(a.sprite);

    // Clamped to 0 … 10 because the faction tallies are indexed directly by it.
    a.faction = std::clamp(t.faction, 0, 10);
    for (int f = 1; f <= 10; ++f) {
        a.hostile[f] = t.hostile[f];
    }
    a.picture = t.picture;
    a.animloop = t.animloop;
    a.animframe = 1;
    a.animplaying = t.animloop > 0 ? 1 : 0;
    // A type count of 0 means the loop never ends (-1); doactoranimations stops advancing once the
    // count reaches 0.
    a.animloopsleft = t.animloops == 0 ? -1 : t.animloops;
    a.flashr = t.flashr;
    a.flashg = t.flashg;
    a.flashb = t.flashb;
    a.baser = t.baser;
    a.baseg = t.baseg;
    a.baseb = t.baseb;
    a.flashduration = t.flashduration;
    a.sizew = t.sizew;
    a.sizeh = t.sizeh;
    a.halfw = t.halfw;
    a.halfh = t.halfh;
    // At most 12 outline points are kept, matching the copy loop below and buildpolygon.
    a.outlinecount = std::clamp(t.outlinecount, 0, 12);
    for (int v = 1; v <= 12; ++v) {
        a.outlinex[v] = t.outlinex[v];
        a.outliney[v] = t.outliney[v];
    }
    a.maxhealth = t.health;
    a.health = t.health;
    a.healthregen = t.healthregen;
    a.rammer = t.rammer;
    a.ramdamage = t.ramdamage;
    a.points = t.points;
    for (int n = 1; n <= 10; ++n) {
        a.deathspawnkind[n] = t.deathspawnkind[n];
        a.deathspawncount[n] = t.deathspawncount[n];
    }
    a.hitspawnkind = t.hitspawnkind;
    a.deathduration = t.deathduration;
    a.typeflag = t.typeflag;
    a.typevalue = t.typevalue;
    for (int n = 0; n < 3; ++n) {
        a.missionvalue[n] = t.missionvalue[n];
    }
    a.highlight = -1;
    // Age starts at basetimealive, and the unit takes part in rams only once it passes
    // collisionage.
    a.age = basetimealive;
    a.x = x;
    a.y = y;
    a.heading = h;
    // A random point inside the unit's half extents, fixed for the unit's lifetime.
    a.randomx = zk::Rnd(-a.halfw, a.halfw);
    a.randomy = zk::Rnd(-a.halfh, a.halfh);

    // A child of another type is made at the same spot. If it cannot be made, the parent slot is
    // released again and unreserved, and the call fails as a whole.
    if (t.childtype > 0 && t.childtype != k) {
        const int c = makeactor(x, y, h, t.childtype, 0, reserved);
        if (c == 0) {
            releaseactor(slot);
            a.reserved = 0;
            return 0;
        }
        actors[c].parent = slot;
        a.child = c;
    }
    if (a.parent == 0) {
        currentfactioninplay[a.faction]++;
        totalfactioncreated[a.faction]++;
    }

    // Sprite scale is half of each size, so size is the full extent of the sprite.
    zk::ScaleSprite(a.sprite, a.sizew / 2.0f, a.sizeh / 2.0f);
    zk::EntityColor(a.sprite, a.baser, a.baseg, a.baseb);
    zk::PositionEntity(a.sprite, x, y, 0);
    zk::RotateSprite(a.sprite, -h);
    zk::ShowEntity(a.sprite);
    if (a.picture >= 1 && a.picture <= maxunittypes && actorgraphics[a.picture]) {
        zk::EntityTexture(a.sprite, actorgraphics[a.picture]);
    }
    // The polygon is built only after position and heading are set, because buildpolygon rotates
    // it to that heading.
    buildpolygon(a);
    setupactormounts(slot, k);
    return slot;
}

int makeship2(float x, float y, float h, int k, missiongroup* group, int force, int reserved, int spare) {
    const int i = makeactor(x, y, h, k, force, reserved);
    if (i == 0) {
        return 0;
    }
    actortype& a = actors[i];
    ship& s = ships[i];
    // The template copy would overwrite the overlay sprites that loadshipsprites made for this
    // slot. They are saved first and put back after the copy; the launch pivot and hatch are made
    // fresh for each unit.
    const ship keep = s;  // the slot's own sprites survive the template copy
    s = shiptypes[k];
    s.healthbar = keep.healthbar;
    s.healthbarback = keep.healthbarback;
    s.halo = keep.halo;
    s.towbeam = keep.towbeam;
    s.launchpivot = 0;
    s.hatch = 0;
    if (s.launches) {
        // The pivot and hatch are children of the body sprite, so releaseactor's FreeEntity on the
        // body removes them too.
        s.launchpivot = zk::CreatePivot(a.sprite);
        zk::PositionEntity(s.launchpivot, s.launchx, s.launchy, 0);
        // Only hatch texture 1 is accepted; a scale of 0 or less falls back to an eighth of the
        // unit's width.
        if (s.hatchtexture > 0 && s.hatchtexture <= 1 && hatchtextures[s.hatchtexture]) {
            s.hatch = zk::CreateSprite(a.sprite);
            const float scale = s.hatchscale > 0 ? s.hatchscale : a.sizew / 8.0f;
            zk::ScaleSprite(s.hatch, scale, scale);
            zk::EntityOrder(s.hatch, 3 * i - 1);
            zk::EntityTexture(s.hatch, hatchtextures[s.hatchtexture], 0);
            placechild(s.hatch, a, s.launchx, s.launchy);
        }
    }
    // The spare entity becomes the actor's, and releaseactor frees it with the unit.
    a.spareentity = spare;
    s.active = 1;
    s.type = k;
    s.shield = s.maxshield;
    s.hull = s.maxhull;
    s.towslot = 0;
    s.rescuable = shiptypes[k].rescuable;
    s.target = 0;
    s.pointx = s.pointy = 0;
    s.retarget = 0;
    s.vx = s.vy = 0;
    s.turnspeed = 0;
    s.impulsex = s.impulsey = s.turnimpulse = 0;
    s.thrust = 0;
    s.fire = s.thrusting = 0;
    s.stun = 0;
    s.warptimer = 0;
    s.warpalpha = 1;
    s.warpdirection = 0;
    s.warpspeed = 0;
    s.launchtimer = 0;
    s.hatchframe = 0;
    s.hatchstate = 0;
    s.outsidearea = 0;
    s.invulnerable = 0;
    s.x = x;
    s.y = y;
    s.heading = h;
    // A null group is replaced by blankmission, so doship can always follow s.group.
    s.group = group != nullptr ? group : &blankmission;
    if (s.halo) {
        zk::ScaleSprite(s.halo, 2.5f * a.halfw, 2.5f * a.halfh);
    }
    hideshipsprites(s);
    // Kept equal to shield > 0; doshipdamage updates it every frame.
    a.shieldup = s.shield > 0 ? 1 : 0;
    return i;
}

// Moves the unit back along its heading by d and lets it glide forward, decelerating from
// warpspeedmax to 0 over warpticks. For unitsize 40, d = 110. The stun, which also lasts
// warpticks, stops thrust meanwhile.
void warpin(int i) {
    if (!unitinuse(i)) {
        return;
    }
    actortype& a = actors[i];
    ship& s = ships[i];
    if (nearcamera(a.x, a.y) && soundon == 1) {
        playsoundoveride(sndhyperspace, 1, a.x, a.y);
    }
    a.age = 0;
    // The same d is the size of the warp explosion placed behind the unit.
    const float d = unitsize(a) * 1.5f + 50.0f;
    const float bx = a.x - forwardx(a.heading) * d;
    const float by = a.y - forwardy(a.heading) * d;
    makeexplosion(bx, by, d, 0, 0, 0, 4, 0, 0, 0);
    // The point where the unit was created is stored as the warp target.
    s.warpx = a.x;
    s.warpy = a.y;
    a.x = bx;
    a.y = by;
    s.x = bx;
    s.y = by;
    s.warpspeed = warpspeedmax;
    s.warpdirection = 1;
    if (nearcamera(a.x, a.y)) {
        whiteflash(isplayer(i) ? 1.0f : 0.5f, 0.005556f, 0.9f, 10);
    }
    s.warpalpha = 1;
    s.warptimer = warpticks;
    // The stun runs as long as the warp, so thrust stays off for the whole of it.
    s.stun = warpticks;
    setunitalpha(i, 1);
}

// Accelerates the unit from 0 to warpspeedmax over warpticks. When the timer runs out, doshipwarp
// sets alpha 0 and releases the unit, so the slot is free for reuse.
void warpout(int i) {
    if (!unitinuse(i)) {
        return;
    }
    actortype& a = actors[i];
    ship& s = ships[i];
    if (nearcamera(a.x, a.y) && soundon == 1) {
        playsoundoveride(sndhyperspace, 1, a.x, a.y);
    }
    a.age = 0;
    const float d = unitsize(a) * 1.5f + 50.0f;
    // The explosion is placed d ahead of the unit, on its path.
    s.warpx = a.x + forwardx(a.heading) * d;
    s.warpy = a.y + forwardy(a.heading) * d;
    makeexplosion(s.warpx, s.warpy, d, 0, 0, 0, 4, 0, 0, 0);
    s.warpspeed = 0;
    s.warpdirection = -1;
    s.warpalpha = 1;
    s.warptimer = warpticks;
    s.stun = warpticks;
}

// Deactivates every ship and clears its tow and group while leaving the actors in place;
// stopactors is what frees the slots.
void stopships() {
    for (int i = 1; i <= maxactors; ++i) {
        ships[i].active = 0;
        ships[i].towslot = 0;
        ships[i].group = &blankmission;
        hideshipsprites(ships[i]);
    }
    player.tows = 0;
    resetplayercontrols();
}

// Frees every slot, clears reservations, faction tallies and the player's unit, and restores the
// autopilot defaults, with a guard radius of 900.
void stopactors() {
    for (int i = 1; i <= maxactors; ++i) {
        releaseactor(i);
        actors[i].reserved = 0;
    }
    for (int f = 0; f <= 10; ++f) {
        currentfactioninplay[f] = 0;
        totalfactioncreated[f] = 0;
        totalfactiondead[f] = 0;
    }
    player.actor = 0;
    autopilottarget = 0;
    autopilothomex = 0;
    autopilothomey = 0;
    autopilotpoint = 0;
    autopilotguard = 0;
    autopilotguardradius = 900;
    autopilotpointx = 0;
    autopilotpointy = 0;
    autopilotspare = 0;
}

// [SECTION] Load-time set-up

void loadactorgraphics() {
    // Slots whose path is empty keep whatever texture handle they had; makeactor and updateactor
    // apply a texture only when it is non-zero.
    for (int n = 1; n <= maxunittypes; ++n) {
        if (!actorgraphicpath[n].empty()) {
            actorgraphics[n] = zk::LoadTexture(actorgraphicpath[n], 4);
        }
    }
    for (int n = 1; n <= 10; ++n) {
        // Ten thruster frames, numbered from 1; updateactor cycles through them.
        thrustertextures[n] = zk::LoadTexture("gfx/ships/thruster" + std::to_string(n) + ".jpg", 1);
    }
}

void loadspawnanim() { hatchtextures[1] = zk::LoadAnimTexture("gfx/ships/UFCarrierHatch.bmp", 4, 64, 64, 0, 4); }

// Called once per display (start-up); the slots keep these sprites for the whole run.
void loadshipsprites() {
    // Each slot gets its health bar, backing, shield halo and tow beam once. makeship2 keeps these
    // handles across the template copy, so no per-unit code has to create them.
    for (int i = 1; i <= maxactors; ++i) {
        ship& s = ships[i];
        s = ship{};
        {
            s.healthbarback = zk::CreateSprite();
            zk::HandleSprite(s.healthbarback, -1, 0);
            zk::EntityColor(s.healthbarback, 0, 0, 0);
            // The backing at -20 and the bar at -21 keep the bar drawn against its backing.
            zk::EntityOrder(s.healthbarback, -20);
            s.healthbar = zk::CreateSprite();
            zk::HandleSprite(s.healthbar, -1, 0);
            zk::EntityOrder(s.healthbar, -21);
            s.halo = zk::LoadSprite("gfx/shields.bmp", 1);
            // The halo starts half transparent; doshipshields and doshipdamage set its alpha while
            // it shows.
            zk::EntityBlend(s.halo, 3);
            zk::EntityAlpha(s.halo, 0.5f);
            s.towbeam = zk::LoadSprite("gfx/laserbeam.jpg", 1);
            zk::HandleSprite(s.towbeam, 0, -1);
            zk::EntityOrder(s.towbeam, 3 * i + 1);
        }
        hideshipsprites(s);
    }
}

// [SECTION] Per frame: actors

void doactors() {
    // Nothing runs until actorsloaded is set.
    if (!actorsloaded) {
        return;
    }
    for (int i = 1; i <= maxactors; ++i) {
        actortype& a = actors[i];
        if (!a.inuse) {
            continue;
        }
        // A parked unit is hidden, moved to parkedfar, and skips collisions, death, movement and
        // AI for the frame.
        if (a.parked) {
            zk::HideEntity(a.sprite);
            zk::PositionEntity(a.sprite, parkedfar, parkedfar, 0);
            for (int m = 1; m <= 10; ++m) {
                if (actormounts[i][m].turret) {
                    zk::HideEntity(actormounts[i][m].turret);
                }
            }
            hideshipsprites(ships[i]);
            continue;
        }
        zk::ShowEntity(a.sprite);
        for (int m = 1; m <= 10; ++m) {
            if (actormounts[i][m].turret) {
                zk::ShowEntity(actormounts[i][m].turret);
            }
        }
        a.hitflashtimer = std::max(0.0f, a.hitflashtimer - sf());
        doactoranimations(a);
        doactorweapons(i);
        // The polygon is only re-rotated once the heading has drifted 10 degrees or more from the
        // last rotation, to save work; a difference across 0/360 counts as large and also forces a
        // rotation.
        if (std::fabs(a.heading - a.polyheading) >= 10.0f) {
            np_freerotatepoly(a.poly, -a.heading, 1);
            a.polyheading = a.heading;
        }
        doactorcollisions(a, i);
        doactordeathcheck(a, i);
        // The death check may already have released the slot, and the AI may do so through
        // warp-out, so each later step checks inuse again.
        if (a.inuse) {
            doactormovement(a, i);
            doactorai(a, i);
            if (a.inuse) {
                updateactor(a, i);
            }
        }
    }
}

// Animation loops carry no frame data in this game (no unit type names one): the timer runs while a loop
// plays and the picture stays on its first frame.
void doactoranimations(actortype& a) {
    if (a.animloop < 1 || !a.animplaying || a.animloopsleft == 0) {
        return;
    }
    // The timer only counts up; nothing here turns it into a frame change or uses up the loop
    // count.
    a.animtimer += sf();
}

// Rams happen only between units of different factions, both older than collisionage and not
// parked, where at least one is a rammer and the polygons overlap. Each takes the other's
// ramdamage. The pair can be handled again on the other unit's turn if they still overlap.
void doactorcollisions(actortype& a, int i) {
    if (a.age <= collisionage || a.parked) {
        return;
    }
    for (int j = 1; j <= maxactors; ++j) {
        actortype& b = actors[j];
        if (j == i || !b.inuse || b.parked || b.age <= collisionage || b.faction == a.faction) {
            continue;
        }
        if (!a.rammer && !b.rammer) {
            continue;
        }
        if (!np_polyoverlap(a.poly, a.x, a.y, b.poly, b.x, b.y, 1)) {
            continue;
        }
        ship& sa = ships[i];
        ship& sb = ships[j];
        a.health -= b.ramdamage;
        b.health -= a.ramdamage;
        a.lasthitter = j;
        b.lasthitter = i;
        // A highlight already at 100 or more is left alone, so repeated contact does not keep
        // restarting the flash.
        if (a.highlight < 100) {
            a.highlight = 255;
        }
        if (b.highlight < 100) {
            b.highlight = 255;
        }
        // Backs each unit off by one frame's velocity, the usual way out of the overlap.
        a.x -= sa.vx;
        a.y -= sa.vy;
        b.x -= sb.vx;
        b.y -= sb.vy;
        sa.impulsex -= sa.vx / 4.0f;
        sa.impulsey -= sa.vy / 4.0f;
        sb.impulsex -= sb.vx / 4.0f;
        sb.impulsey -= sb.vy / 4.0f;
        const float avx = sa.vx, avy = sa.vy;
        // A mass of 0 counts as 100 (factor 1), so the division below never divides by zero.
        const float ma = sa.mass != 0 ? sa.mass / 100.0f : 1.0f;
        const float mb = sb.mass != 0 ? sb.mass / 100.0f : 1.0f;
        // Each unit takes a quarter of the other's velocity divided by its own mass factor; for
        // masses of 100 with sa.vx = 4 and sb.vx = 0, a ram leaves sa.vx = 0 and sb.vx = 1.
        sa.vx = sb.vx / 4.0f / ma;
        sa.vy = sb.vy / 4.0f / ma;
        sb.vx = avx / 4.0f / mb;
        sb.vy = avy / 4.0f / mb;
        sa.stun = 60;
        sb.stun = 60;
        // Both units get the same spin, taken from the first unit's impulse after the backing-off
        // subtraction above.
        const float side = zk::Rand(0, 1) == 0 ? -1.0f : 1.0f;
        const float spin = side * (sa.impulsex + sa.impulsey + 0.5f);
        sa.turnimpulse += spin;
        sb.turnimpulse += spin;
        // The ship copies of the position are kept in step with the actor after the back-off.
        sa.x = a.x;
        sa.y = a.y;
        sb.x = b.x;
        sb.y = b.y;
    }
}

void doactordeathcheck(actortype& a, int i) {
    // dying starts at 1 and then counts up by sf(); doactordeath ends the unit once it passes
    // deathduration.
    if (a.health <= 0 && a.dying == 0) {
        a.dying = 1;
    }
    if (a.dying > 0) {
        doactordeath(a, i);
    }
}

void doactordeath(actortype& a, int i) {
    const bool big = isplayer(i) || ismission40flagship(i);
    // With sf() = 1 this is Rand(100, 500) < 200, roughly one frame in four; a larger sf() narrows
    // the range and makes the small blasts more frequent per frame.
    if (zk::Rand(100, randbound(500.0f / sf(), 100)) < 200) {
        const float scale = big ? 1.5f : 1.0f;
        makeexplosion(a.x + zk::Rnd(-a.sizew / 2, a.sizew / 2), a.y + zk::Rnd(-a.sizeh / 2, a.sizeh / 2),
                      zk::Rnd(20, 40) * scale, 0, 1, 0, zk::Rand(1, 2), 0, 0, 0);
    }
    a.dying += sf();
    if (a.dying <= a.deathduration) {
        return;
    }
    // inuse is cleared before anything else, so the unit no longer counts as present while its
    // child, explosions and shots are dealt with.
    a.inuse = 0;
    if (a.child > 0 && a.child <= maxactors && actors[a.child].inuse) {
        releaseactor(a.child);
        ships[a.child].active = 0;
        hideshipsprites(ships[a.child]);
    }
    // A big unit always gets 71; otherwise size is unitsize × 3 + 35, so a unitsize of 30 gives
    // 125.
    const float size = big ? 71.0f : unitsize(a) / 3.0f * 9.0f + 35.0f;
    makeexplosion(a.x, a.y, size, 1, 1, 0, 1, 0, 0, 0);
    if (nearcamera(a.x, a.y)) {
        if (unitsize(a) <= 30) {
            whiteflash(0.7f, 0.011667f, 0.9f, 10);
        } else {
            if (soundon == 1) {
                playsoundoveride(sndbigbomb, 1, a.x, a.y);
            }
            whiteflash(1, 0.005556f, 0.9f, 10);
        }
    }
    for (int n = 1; n <= 10; ++n) {
        // Each of the ten death-spawn entries fires its count of shots in random directions; an
        // entry whose kind is 0 or less fires nothing.
        for (int c = 0; c < a.deathspawncount[n] && a.deathspawnkind[n] > 0; ++c) {
            makeweaponshot(a.x, a.y, zk::Rnd(0, 360), a.deathspawnkind[n], 0, 0, 0);
        }
    }
    // The tallies are only touched for units without a parent, so a child does not count as its
    // own loss.
    if (a.parent == 0) {
        currentfactioninplay[a.faction]--;
        totalfactiondead[a.faction]++;
    }
    releaseactor(i);
    shipdeath(i);
    // The player's death ends the mission after every other bit of bookkeeping for the slot is
    // done.
    if (isplayer(i)) {
        endmission(0);
    }
}

// Runs after releaseactor, so it relies on the position, type, faction, points and lasthitter that
// release leaves in place.
void shipdeath(int i) {
    ship& s = ships[i];
    actortype& a = actors[i];
    if (s.towslot > 0) {
        player.tows = std::max(0, player.tows - 1);
        s.towslot = 0;
    }
    s.active = 0;
    hideshipsprites(s);
    if (a.type == 8) {
        makeearthexplode(a.x, a.y, 0);
    }
    if (isplayer(i)) {
        for (int n = 0; n < 5; ++n) {
            makeexplosion(a.x + zk::Rnd(-30, 30), a.y + zk::Rnd(-30, 30), zk::Rnd(40, 70), 1, 1, 0, zk::Rand(1, 2), 0,
                          0, 0);
        }
        whiteflash(1, 0.011667f, 0.9f, 10);
        player.state = 2;
    }
    const float burst = (a.sizew + a.sizeh) / 15.0f + 8.0f;
    makeparticleburst(a.x, a.y, 1, burst, burst, 12, 54, 2, -0.02f, 0, 0, 60, 1, 0);
    // Every ship that was aiming at this slot loses its target, so none of them keeps chasing a
    // slot that may be reused.
    for (int j = 1; j <= maxactors; ++j) {
        if (ships[j].target == i) {
            ships[j].target = 0;
        }
    }
    // Units not in faction 1 drop a bonus with 120 chances in 500 (24 %) while player.kind is 0.
    if (a.faction != 1 && player.kind == 0 && zk::Rand(1, 500) <= 120) {
        makebonus(a.x, a.y, randombonus());
    }
    // Score, cash at a tenth of the points, and a kill are credited only when the player's unit
    // dealt the last hit.
    if (player.actor > 0 && a.lasthitter == player.actor && !isplayer(i)) {
        player.score += a.points;
        addcash(a.points / 10, a.x, a.y);
        kills++;
    }
}

void doactormovement(actortype& a, int) {
    zk::RotateEntity(a.sprite, 0, 0, -a.heading);
    zk::RotateSprite(a.sprite, -a.heading);
}

void doactorai(actortype& a, int i) { doship(ships[i], a, i); }

void updateactor(actortype& a, int i) {
    // The player's sprite is left in whatever draw order other code gives it.
    if (!isplayer(i)) {
        zk::EntityOrder(a.sprite, 3 * i);
    }
    if (a.picture >= 1 && a.picture <= maxunittypes && actorgraphics[a.picture]) {
        zk::EntityTexture(a.sprite, actorgraphics[a.picture]);
    }
    // Advances a quarter frame per tick: each of the ten thruster textures shows for 4 ticks, and
    // the frame wraps from 11 back to 1.
    a.thrusterframe += 0.25f * sf();
    if (a.thrusterframe >= 11 || a.thrusterframe < 1) {
        a.thrusterframe = 1;
    }
    const actortypetype& t = actortypes[std::clamp(a.type, 0, maxunittypes)];
    const int tex = thrustertextures[std::clamp(static_cast<int>(a.thrusterframe), 1, 10)];
    // Only the type's thrusters are placed, at most four; slots beyond that keep their last
    // position.
    for (int n = 1; n <= std::min(t.thrustercount, 4); ++n) {
        if (a.thrusters[n]) {
            if (tex) {
                zk::EntityTexture(a.thrusters[n], tex);
            }
            placechild(a.thrusters[n], a, t.thrusterx[n], t.thrustery[n]);
        }
    }
    a.age += sf();
    if (a.highlight >= 0) {
        // The highlight falls by 255 / flashduration per tick, so a duration of 30 drops it by 8.5
        // a tick and ends the flash after about 30 ticks; with no duration it goes straight to -1.
        a.highlight = a.flashduration > 0 ? a.highlight - 255.0f / a.flashduration * sf() : -1.0f;
        if (a.highlight < 0) {
            a.highlight = -1;
        }
    }
    // During a hit flash the colour is blended from base to flash colour by highlight / 255, so
    // 255 gives the full flash colour.
    if (a.hitflashtimer > 0 && a.highlight > 0) {
        const float f = a.highlight / 255.0f;
        zk::EntityColor(a.sprite, a.baser + (a.flashr - a.baser) * f, a.baseg + (a.flashg - a.baseg) * f,
                        a.baseb + (a.flashb - a.baseb) * f);
    } else {
        zk::EntityColor(a.sprite, a.baser, a.baseg, a.baseb);
    }
    if (a.health < a.maxhealth && a.healthregen > 0) {
        // Regenerates healthregen × maxhealth / 6000 per tick, never past maxhealth; regen 1 on a
        // maxhealth of 6000 gives 1 per tick.
        a.health = std::min(a.maxhealth, a.health + a.healthregen * a.maxhealth / 6000.0f * sf());
    }
    zk::PositionEntity(a.sprite, a.x, a.y, 0);
    // The polygon's recorded position follows the sprite, so the next frame's collision test uses
    // the new place.
    a.polyx = a.x;
    a.polyy = a.y;
}

// [SECTION] Per frame: ship controllers

void doship(ship& s, actortype& a, int i) {
    if (isplayer(i)) {
        // While the camera is away from mode 0, the player's ship is aimed by mouse only.
        if (cameramain.mode != 0) {
            domouseaim(s, a, i);
            s.fire = 0;
            s.thrusting = 0;
            resetplayercontrols();  // no engine sound and no held buttons while the camera pans
        } else {
            doplayership(s, a, i);
        }
    }
    // The order matters: a warp-out may release the unit, and nothing after it may then run on the
    // freed slot.
    if (s.active) {
        doshipwarp(s, a, i);
        if (!a.inuse) {
            return;
        }
        doshipspawning(s, a, i);
        doshipmovement(s, a, i);
        doshipshields(s, a, i);
        doshiprescue(s, a, i);
        doshiphealth(s, a, i);
        doshipdamage(s, a, i);
        doshipweapons(s, a, i);
    }
    const missiongroup* g = s.group;
    // The area check applies only to non-player ships whose group has a real, unreleased area.
    // outsidearea is set when the ship is beyond either half extent from the area centre;
    // doshipmovement then doubles turn rate and may boost thrust.
    if (g != nullptr && g != &blankmission && g->area != nullptr && g->area != &blankwaypoint && !g->area->released &&
        !isplayer(i)) {
        const waypoint& w = *g->area;
        s.outsidearea = (std::fabs(a.x - w.x) > w.halfw || std::fabs(a.y - w.y) > w.halfh) ? 1 : 0;
    }
    if (s.active && !isplayer(i)) {
        doshipbattleai(s, a, i);
    }
}

// Runs only while a warp timer is live. Mounts stay blocked and thrusters stay hidden for the
// whole warp; warpdirection 1 decelerates into place and any other value accelerates out.
void doshipwarp(ship& s, actortype& a, int i) {
    if (s.warptimer <= 0) {
        return;
    }
    for (int m = 1; m <= 10; ++m) {
        actormounts[i][m].blocked = 1;
    }
    for (int n = 1; n <= 4; ++n) {
        if (a.thrusters[n]) {
            zk::HideEntity(a.thrusters[n]);
        }
    }
    if (s.warpdirection == 1) {
        s.warpspeed = std::max(0.0f, s.warpspeed - warpspeedmax / warpticks * sf());
    } else if (s.warpspeed < warpspeedmax) {
        s.warpspeed += warpspeedmax / warpticks * sf();
        if (s.warpspeed >= warpspeedmax) {
            // The flash comes when the outbound speed first reaches its top; after that the unit
            // stops moving until the timer ends.
            if (nearcamera(a.x, a.y)) {
                whiteflash(isplayer(i) ? 1.0f : 0.5f, 0.005556f, 0.9f, 10);
            }
            s.warpspeed = warpspeedmax;
        }
    }
    if (s.warpspeed > 0 && s.warpspeed < warpspeedmax) {
        a.x += forwardx(a.heading) * s.warpspeed * sf();
        a.y += forwardy(a.heading) * s.warpspeed * sf();
        s.x = a.x;
        s.y = a.y;
    }
    s.warptimer -= sf();
    if (s.warptimer > 0) {
        return;
    }
    s.warptimer = 0;
    // An inbound warp ends fully visible; an outbound one ends at 0 alpha and the unit is removed
    // from play below.
    s.warpalpha = s.warpdirection > 0 ? 1.0f : 0.0f;
    for (int m = 1; m <= 10; ++m) {
        actormounts[i][m].blocked = 0;
    }
    setunitalpha(i, s.warpalpha);
    if (s.warpalpha <= 0) {
        if (s.towslot > 0) {
            player.tows = std::max(0, player.tows - 1);
            s.towslot = 0;
        }
        // The a.inuse test keeps a slot that was already freed from being taken off the tally
        // twice.
        if (a.parent == 0 && a.inuse) {
            currentfactioninplay[a.faction]--;
        }
        releaseactor(i);
        s.active = 0;
        hideshipsprites(s);
        for (int j = 1; j <= maxactors; ++j) {
            if (ships[j].target == i) {
                ships[j].target = 0;
            }
        }
    }
}

// Carriers with launches left run a hatch cycle: state 0 closed, 1 opening, -1 closing. A launch
// begins once the timer passes launchinterval with the hatch closed and a slot free. Without a
// hatch the ship appears at once; with one it appears when the hatch is fully open.
void doshipspawning(ship& s, actortype& a, int) {
    if (!s.launches || s.launchesleft <= 0) {
        return;
    }
    if (s.hatch) {
        placechild(s.hatch, a, s.launchx, s.launchy);
    }
    s.launchtimer += sf();
    if (s.launchtimer > s.launchinterval && s.hatchstate == 0 && freeactorslot()) {
        s.launchtimer = 0;
        // The launch is counted when the cycle starts, not when the ship appears.
        s.launchesleft--;
        if (!s.hatch) {
            launchship(s, a);
        } else {
            s.hatchstate = 1;
            s.hatchframe = 0;
        }
    }
    if (s.hatchstate != 0) {
        // The frame moves by 0.1 per tick in the direction of the state, so 4 frames take 40 ticks
        // to open and another 40 to close.
        s.hatchframe += 0.1f * sf() * static_cast<float>(s.hatchstate);
        if (s.hatchstate == 1 && s.hatchframe >= static_cast<float>(s.hatchframes)) {
            s.hatchstate = -1;
            launchship(s, a);
        } else if (s.hatchstate == -1 && s.hatchframe <= 0) {
            s.hatchframe = 0;
            s.hatchstate = 0;
        }
    }
    if (s.hatch && s.hatchtexture == 1 && hatchtextures[1]) {
        // The frame is clamped to 0 … 3, the four images of the hatch texture.
        const int frame = std::clamp(static_cast<int>(std::floor(s.hatchframe)), 0, 3);
        zk::EntityTexture(s.hatch, hatchtextures[1], frame);
    }
}

void doshipmovement(ship& s, actortype& a, int i) {
    const int thrustercount = actortypes[std::clamp(a.type, 0, maxunittypes)].thrustercount;
    // The stun counts down first, so a stun of 60 from a ram keeps thrust off for 60 ticks.
    s.stun = std::max(0.0f, s.stun - sf());
    if (s.stun > 0) {
        s.thrusting = 0;
        s.thrust = 0;  // the player's ship sets its thrust directly: a stun stops that too
    }
    for (int n = 1; n <= 4; ++n) {
        if (a.thrusters[n]) {
            if (n <= thrustercount && s.thrusting && s.warptimer <= 0) {
                zk::ShowEntity(a.thrusters[n]);
            } else {
                zk::HideEntity(a.thrusters[n]);
            }
        }
    }
    if (s.warptimer > 0) {
        return;
    }
    // AI ships thrust at full engine power whenever they thrust; the player's thrust is set
    // elsewhere.
    if (!isplayer(i) && s.thrusting) {
        s.thrust = s.enginethrust;
    }
    // A ship outside its area with a lower thrust-to-mass ratio than ship type 1 has its thrust
    // doubled, at most up to type 1's ratio times its own mass, so it can get back.
    if (s.outsidearea && !isplayer(i) && s.mass > 0) {
        const ship& p = shiptypes[1];
        const float playerratio = p.enginethrust / p.mass;
        if (s.enginethrust / s.mass < playerratio) {
            s.thrust = std::min(s.thrust * 2.0f, playerratio * s.mass);
        }
    }
    float x = a.x, y = a.y, h = a.heading;
    s.impulsex += s.thrust * forwardx(h);
    s.impulsey += s.thrust * forwardy(h);
    // A mass of 0 counts as 100; impulse is divided by mass / 100, so mass 200 turns a thrust of 1
    // into 0.5 of velocity per tick.
    const float m = s.mass != 0 ? s.mass / 100.0f : 1.0f;
    // Drag takes 2.5 % of velocity per tick and 3.5 % of turn speed.
    s.vx = s.vx - s.vx * 0.025f * sf() + sf() * s.impulsex / m;
    s.vy = s.vy - s.vy * 0.025f * sf() + sf() * s.impulsey / m;
    s.turnspeed = s.turnspeed - s.turnspeed * 0.035f * sf() + sf() * s.turnimpulse / m;
    if (s.vx != 0 || s.vy != 0) {
        // The clamp works per axis, so diagonal speed can reach about 1.41 × maxspeed.
        s.vx = std::clamp(s.vx, -s.maxspeed, s.maxspeed);
        s.vy = std::clamp(s.vy, -s.maxspeed, s.maxspeed);
    }
    // Impulses and thrust are used up each frame; anything that wants a push must add it again
    // every frame.
    s.impulsex = s.impulsey = s.turnimpulse = 0;
    s.thrust = 0;
    x += s.vx * sf();
    y += s.vy * sf();
    // A stationary unit cannot steer back: one pushed by a ram or a blast stops at the field's edge instead
    // of drifting out where no shot reaches it (a mission won by destroying it could not end otherwise). A
    // unit a mission places beyond the edge on purpose stays where it is.
    if (s.stationary && !isplayer(i)) {
        const float limitx = gamesizex - 50.0f, limity = gamesizey - 50.0f;
        // The clamp applies only when the step would cross the edge from inside, which is how a
        // unit placed outside on purpose keeps its place.
        if (std::fabs(x) > limitx && std::fabs(a.x) <= limitx) {
            x = std::clamp(x, -limitx, limitx);
            s.vx = 0;
        }
        if (std::fabs(y) > limity && std::fabs(a.y) <= limity) {
            y = std::clamp(y, -limity, limity);
            s.vy = 0;
        }
    }
    h += s.turnspeed * sf() * (s.outsidearea ? 2.0f : 1.0f);
    // The step taken this frame is stored on the actor for other code to read.
    a.stepx = x - a.x;
    a.stepy = y - a.y;
    a.x = s.x = x;
    a.y = s.y = y;
    a.heading = s.heading = wrapangle(h);
}

void doshipshields(ship& s, actortype& a, int i) {
    if (!s.halo) {
        return;
    }
    zk::PositionEntity(s.halo, a.x, a.y, 0);
    // The halo follows the unit each frame even while hidden.
    zk::RotateSprite(s.halo, 90 - a.heading);
    // While the player is invulnerable the halo keeps its current alpha and does not fade.
    if (isplayer(i) && player.invulnerable > 0) {
        return;
    }
    if (s.haloalpha > 0) {
        // The alpha fades by 0.04 per tick, so the 0.7 set on a shield hit lasts about 17 ticks.
        s.haloalpha -= 0.04f * sf();
    }
    if (s.haloalpha <= 0) {
        s.haloalpha = 0;
        zk::HideEntity(s.halo);
    } else {
        zk::ShowEntity(s.halo);
        zk::EntityAlpha(s.halo, s.haloalpha);
    }
}

// Rescuable ships are picked up by touching the player's ship while the player tows fewer than 3.
// Once towed, a ship is pulled toward the player at the player's speed and slows the player down.
void doshiprescue(ship& s, actortype& a, int) {
    if (!s.rescuable) {
        return;
    }
    const int p = player.actor;
    if (!unitinuse(p)) {
        return;
    }
    ship& ps = ships[p];
    const actortype& pa = actors[p];
    // If the player's hull is gone, all tows are dropped and this ship is no longer rescuable.
    if (ps.hull < 1) {
        releasetows();
        s.rescuable = 0;
        return;
    }
    if (s.towslot == 0 && player.tows < 3 &&
        fastcollisionxy(pa.x, pa.y, pa.halfw, pa.halfh, a.x, a.y, a.halfw, a.halfh)) {
        s.towslot = 1;
        player.tows++;
        makeparticleburst(a.x, a.y, 1, 20, 20, 10, 4, 2, -0.03f, 0, 0, 40, 1, 0);
        if (soundon == 1) {
            playsoundoveride(sndshield, 1, a.x, a.y);
        }
    }
    if (s.towslot <= 0) {
        if (s.towbeam) {
            zk::HideEntity(s.towbeam);
        }
        return;
    }
    const float d = distance(a.x, a.y, pa.x, pa.y);
    if (s.towbeam) {
        zk::ShowEntity(s.towbeam);
        zk::PositionEntity(s.towbeam, a.x, a.y, 0);
        // The beam points from the towed ship to the player, and its length follows the distance
        // between them, halved for the sprite's scale.
        zk::RotateSprite(s.towbeam, -(90 - getangle(a.x, a.y, pa.x, pa.y)));
        zk::ScaleSprite(s.towbeam, 5, std::max(d / 2.0f, 0.01f));
    }
    // Only towslot 1 is ever set here, so the pull starts beyond 35 units.
    if (d > 35.0f * static_cast<float>(s.towslot) && d > 0) {
        const float speed = std::hypot(ps.vx, ps.vy);
        const float pullx = (pa.x - a.x) / d * speed;
        const float pully = (pa.y - a.y) / d * speed;
        // A velocity component of exactly 0 jumps straight to half the pull, so a ship at rest
        // gets moving at once.
        if (s.vx == 0) {
            s.vx = pullx / 2.0f;
        }
        if (s.vy == 0) {
            s.vy = pully / 2.0f;
        }
        s.vx += pullx / 20.0f * sf();
        s.vy += pully / 20.0f * sf();
        // Each tow takes 1.5 % of the player's velocity per tick while it pulls.
        ps.vx -= ps.vx * 0.015f * sf();
        ps.vy -= ps.vy * 0.015f * sf();
    }
}

void doshiphealth(ship& s, actortype& a, int i) {
    if (!s.healthbar) {
        return;
    }
    if (s.nobar) {
        zk::HideEntity(s.healthbar);
        zk::HideEntity(s.healthbarback);
        return;
    }
    // The bar shows while a hit highlight lasts: 255 gives full alpha, it fades as the highlight
    // decays, and a highlight of -1 hides it. A crosshair within 1.5 × the unit's half extents
    // shows it at full alpha.
    float alpha = a.highlight / 128.0f;
    if (crosshair && fastcollisionxy(zk::EntityX(crosshair, 1), zk::EntityY(crosshair, 1), 0, 0, a.x, a.y,
                                     1.5f * a.halfw, 1.5f * a.halfh)) {
        alpha = 1;
    }
    s.healthbaralpha = std::min(alpha, 1.0f);
    if (s.healthbaralpha <= 0) {
        zk::HideEntity(s.healthbar);
        zk::HideEntity(s.healthbarback);
        return;
    }
    const float w = std::min(a.sizew / 2.0f, 100.0f);
    const float total = s.maxhull + s.maxshield;
    // Hull plus shield as a percentage of their maximum; a negative shield counts as 0, and a ship
    // with no maximum shows an empty bar.
    const float v = total > 0 ? std::clamp((s.hull + std::max(s.shield, 0.0f)) / total * 100.0f, 0.0f, 100.0f) : 0;
    if (a.faction == 1) {
        // Faction 1 is drawn green and others red, with brightness from 55 at 0 % to 255 at 100 %.
        zk::EntityColor(s.healthbar, 0, 2 * v + 55, 0);
    } else {
        zk::EntityColor(s.healthbar, 2 * v + 55, 0, 0);
    }
    zk::ScaleSprite(s.healthbar, std::max(v * w / 100.0f, 0.01f), 2);
    zk::ScaleSprite(s.healthbarback, w, 2);
    // The bar is anchored at its left end, so it starts w left of the centre and sits sizeh below
    // the unit.
    float x = a.x - w;
    float y = a.y - a.sizeh;
    // The player's own capital ship sits at the screen's centre and is tall enough that a bar below it falls
    // on the speech box: its bar goes just above it instead.
    constexpr float capitalsize = 100, bargap = 10;
    if (isplayer(i) && a.sizeh > capitalsize) {
        y = a.y + a.sizeh / 2 + bargap;
    }
    const float cx = cameramain.x, cy = cameramain.y;
    // A bar that lands just past the visible edge is pulled back inside the ±380 by ±280 view
    // around the camera. With the camera at x = 0 and w = 50, a bar at x = 400 moves to 280,
    // ending right at the edge. Bars beyond 550 are left alone.
    if (x > cx + 380 - 2 * w && x < cx + 550) {
        x = cx + 380 - 2 * w;
    }
    if (x > cx - (w + 550) && x < cx - 380) {
        x = cx - 380;
    }
    if (y > cy + 280 && y < cy + 550) {
        y = cy + 280;
    }
    if (y > cy - 550 && y < cy - 280) {
        y = cy - 280;
    }
    zk::PositionEntity(s.healthbar, x, y, 0);
    zk::PositionEntity(s.healthbarback, x, y, 0);
    zk::EntityAlpha(s.healthbar, s.healthbaralpha);
    zk::EntityAlpha(s.healthbarback, s.healthbaralpha);
    zk::ShowEntity(s.healthbar);
    zk::ShowEntity(s.healthbarback);
}

// Actor health works as a hit counter around 5000: other code lowers it, this method takes 5000
// minus health as the damage, and then resets it to 5000 while the hull holds. Shields regenerate
// in proportion to the hull fraction. With a full hull, shieldregen 60 and maxshield 100 that
// comes to 1 per tick.
void doshipdamage(ship& s, actortype& a, int i) {
    const bool isp = isplayer(i);
    if (isp && scriptinvulnerable) {
        // The hit goes to the tally of a mortal ship, not to this one (counted as the player's hits are below).
        const float hit = a.health < 4950 ? 100 : 5000 - a.health;
        if (hit > 0 && scriptshadowshield > 0) {
            scriptshadowshield -= hit;
            if (scriptshadowshield <= 0) {
                // A shadow shield driven to nothing is set to -50, as the real shield is, and has
                // to regenerate past 0 before it stops hits again.
                scriptshadowshield = -50;
            }
        } else if (hit > 0) {
            scriptshadowhull -= hit;
        }
        if (scriptshadowhull > 0 && s.maxhull > 0 && scriptshadowshield < s.maxshield) {
            scriptshadowshield =
                std::min(s.maxshield, scriptshadowshield + (scriptshadowhull / s.maxhull) * sf() * s.shieldregen *
                                                               (s.maxshield / 100.0f) / 60.0f);
        }
        // Raising health back to at least 5000 makes the normal damage path below see no hit at
        // all.
        a.health = std::max(a.health, 5000.0f);
    }
    if (s.hull > 0 && s.maxhull > 0 && s.shield < s.maxshield) {
        s.shield = std::min(s.maxshield,
                            s.shield + (s.hull / s.maxhull) * sf() * s.shieldregen * (s.maxshield / 100.0f) / 60.0f);
    }
    a.shieldup = s.shield > 0 ? 1 : 0;
    // Below 75 % hull the ship smokes and sparks; the chance per tick rises to 60 below 50 % and
    // 120 below 25 %, out of about 500 / sf() for explosions and 250 / sf() for particles.
    if (s.hull > 0 && s.hull < 0.75f * s.maxhull) {
        const int c = s.hull < 0.25f * s.maxhull ? 120 : (s.hull < 0.5f * s.maxhull ? 60 : 20);
        const float r = (a.halfw + a.halfh) / 4.0f + 15.0f;
        if (zk::Rand(1, randbound(500.0f / sf(), 1)) < c) {
            makeexplosion(a.x + zk::Rnd(-r, r), a.y + zk::Rnd(-r, r), r / 2.0f + 15.0f, 0, 1, 0, 1, 0, 0, 1);
        }
        if (zk::Rand(1, randbound(250.0f / sf(), 1)) < c) {
            makeparticle(a.x + zk::Rnd(-r, r), a.y + zk::Rnd(-r, r), 0, zk::Rnd(0, 360), 0.6f, r / 2.0f + 5.0f,
                         r / 2.0f + 5.0f, 10, 0.3f, -0.01f, 0.2f, 0.2f, 90, 0, 0);
        }
    }
    // A destroyed ship takes no more damage: its health stays 0 through the death sequence.
    if (a.health != 5000 && s.hull > 0) {
        if (isp && a.health < 5000) {
            hitstaken++;
        }
        // The player never takes more than 100 from one frame's hits: any health below 4950
        // becomes 4900.
        if (isp && s.hull > 0 && a.health < 4950) {
            a.health = 4900;
        }
        if (s.shield <= 0 || a.health >= 5000) {
            if (isp && a.health < 5000) {
                whiteflash(0.2f, 0.05f, 0, 1);
            }
            // Damage goes to the hull when the shield is down; a health above 5000 heals the hull
            // instead, up to maxhull.
            s.hull = std::min(s.maxhull, s.hull + a.health - 5000);
            if (s.hull < 1 && a.health > 0) {
                // destroyship sets health to 0; since the hull is then 0, health is not reset
                // below, and the death sequence starts next frame.
                destroyship(s, a, i);
            }
        } else {
            // The halo flash is only shown on units smaller than 50.
            if (unitsize(a) < 50 && s.halo) {
                s.haloalpha = 0.7f;
                zk::ShowEntity(s.halo);
                zk::EntityAlpha(s.halo, s.haloalpha);
            }
            s.shield += a.health - 5000;
            // A shield driven to nothing absorbs the rest of the hit and stays down.
            if (s.shield <= 0) {
                s.shield = -50;
            }
        }
    }
    // Any ship with hull left starts the next frame at 5000, ready to count new hits.
    if (s.hull > 0) {
        a.health = 5000;
    }
    if (s.invulnerable) {
        // An invulnerable ship has its hull refilled after damage is applied, so it can lose hull
        // within a frame but never stays damaged.
        s.hull = s.maxhull;
    }
    a.shieldup = s.shield > 0 ? 1 : 0;
}

// The actor's firing flag simply copies the ship's fire flag each frame.
void doshipweapons(ship& s, actortype& a, int) { a.firing = s.fire; }

}  // namespace game

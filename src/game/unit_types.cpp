// The unit type table: for every type number the actor definition (picture, faction, hostility, ramming,
// sizes, points) and the ship template (shields, hull, mass, thrust, turn rate, ranges, behaviour flags,
// carriers), loaded into actortypes and shiptypes at start-up.
#include <cstring>
#include <string>

#include "game/actors_local.h"
#include "game/mission_helpers.h"

namespace game {

namespace {

// One row per type number, read by both loadactors and loadships, so each initialiser must give 23
// values in exactly this field order. For example, the player row gives sizew 23, sizeh 23, shield
// 100, hull 50, thrust 0.035 and turn 6. Type numbers may skip (there is no 9), and rows may share
// a picture name.
struct unitrow {
    int type;
    const char* picture;
    int faction;
    int hostile1, hostile2;
    float ramdamage, deathduration;
    float sizew, sizeh, halfw, halfh;
    int points;
    // Shield through mindistance feed shiptypes only. Thrust is also read by setthrusters to
    // decide whether an actor type gets nozzles.
    float shield, regen, hull, mass, thrust, turn, range, mindistance;
    const char* flags;  // O orbit, N never flees, P passive, S stationary, H holds, G group area, E edge, F friends
    float priority;
    int extra;  // rams, planet, launch type, passive value
};

// The markers for extra are negative so they never clash with launch types, which are positive;
// loadships reads only extra above 0 as the type a carrier launches. RAMS marks types 6 and 20.
constexpr int RAMS = -1;
// Marks the planet row (type 8), whose ship gets nobar set.
constexpr int PLANET = -2;
// Gives passive the value 3 (type 47) instead of the 0 or 1 that the P flag yields.
constexpr int PASSIVE3 = -3;

// clang-format off
constexpr unitrow unitrows[] = {
    {1, "player", 1, 2, 0, 300000, 140, 23, 23, 10, 9, 100, 100, 0, 50, 25, 0.035f, 6, 0, 0, "", 0, 0},
    {2, "VoziroFighter", 2, 1, 0, 50000, 90, 18, 18, 10, 8, 25, 45, 0, 30, 25, 0.015f, 2, 600, 50, "", 0, 0},
    {3, "UFFighter", 1, 2, 0, 50000, 90, 20, 20, 10, 8, 100, 150, 0, 80, 25, 0.021f, 3, 500, 50, "", 0, 0},
    {4, "UFCorvette", 1, 2, 0, 50000, 120, 100, 100, 60, 50, 400, 3000, 0, 2000, 800, 0.25f, 0.3f, 400, 0, "OGF", 5, 0},
    {5, "UFDestroyer", 1, 2, 0, 50000, 120, 120, 120, 70, 60, 100, 5000, 0, 3500, 1000, 0.25f, 0.3f, 400, 0, "OGF", 5, 0},
    {6, "VoziroMine", 2, 1, 0, 400, 0, 35, 35, 18, 18, 50, 100, 0, 80, 25, 0, 0, 600, 0, "SGE", 0, RAMS},
    {7, "player", 1, 2, 0, 300000, 140, 23, 23, 10, 9, 100, 100, 0, 50, 25, 0.005f, 6, 0, 0, "", 0, 0},
    {8, "Earth", 1, 2, 0, 0, 0, 250, 250, 190, 190, 35, 3000, 0, 7000, -7.27e8f, 0.018f, 2, 0, 0, "SGE", 0, PLANET},
    {10, "VoziroBomber", 2, 1, 7, 50000, 90, 22, 22, 11, 11, 30, 70, 0, 60, 15, 0.015f, 1, 700, 150, "", 0, 0},
    {11, "UFCrusier", 1, 2, 0, 50000, 120, 190, 190, 65, 160, 100, 9000, 0, 6500, 2000, 0.42f, 0.15f, 400, 0, "OGF", 5, 0},
    {12, "VoziroCorvette", 2, 1, 0, 50000, 120, 100, 100, 60, 50, 400, 3000, 0, 2000, 800, 0.25f, 0.3f, 400, 0, "OGF", 5, 0},
    {13, "UFBomber", 1, 2, 0, 50000, 90, 24, 24, 12, 12, 100, 70, 0, 60, 35, 0.015f, 1, 800, 150, "", 0, 0},
    {14, "VoziroTransporter", 2, 1, 0, 50000, 120, 90, 90, 60, 80, 250, 1500, 0, 900, 1200, 0.12f, 0.05f, 400, 0, "ONPGEF", 2, 0},
    {15, "UFRepairShip", 1, 1, 3, 50000, 90, 34, 34, 17, 17, 100, 70, 0, 60, 8e6f, 1500, 0.5f, 40, 40, "NHEF", 6, 0},
    {16, "UF_Transporter", 1, 2, 0, 50000, 120, 90, 90, 60, 80, 100, 1500, 0, 900, 1200, 0.12f, 0.05f, 400, 0, "ONPGEF", 2, 0},
    {17, "VoziroCruiser", 2, 1, 0, 50000, 120, 190, 190, 65, 130, 700, 9000, 0, 6500, 2000, 0.42f, 0.15f, 400, 0, "OGF", 5, 0},
    {18, "UFShuttle", 1, 1, 0, 50000, 90, 26, 26, 13, 13, 100, 70, 0, 90, 35, 0.015f, 1, 60, 50, "ONPH", 0, 0},
    {19, "VoziroAdvancedFighter", 2, 1, 7, 50000, 120, 20, 20, 10, 10, 50, 90, 0, 30, 25, 0.024f, 3, 600, 50, "", 0, 0},
    {20, "VoziroSuicideBomber", 2, 1, 0, 400, 0, 22, 22, 12, 12, 35, 100, 0, 80, 25, 0.018f, 2, 600, 0, "GE", 0, RAMS},
    {21, "UF_Transporter", 1, 3, 0, 50000, 90, 50, 50, 30, 30, 100, 200, 0, 100, 80, 0.02f, 0.5f, 40, 40, "NHGEF", 0, 0},
    {22, "VoziroDestroyer", 2, 1, 0, 50000, 120, 120, 120, 70, 60, 500, 5000, 0, 3500, 1000, 0.25f, 0.3f, 400, 0, "OGF", 5, 0},
    {23, "UFFrigate", 1, 2, 0, 50000, 120, 120, 150, 80, 80, 100, 7000, 0, 5000, 1200, 0.23f, 0.3f, 400, 0, "OGF", 5, 0},
    {24, "UFBattleCrusier", 1, 2, 0, 50000, 120, 220, 220, 80, 160, 100, 11000, 0, 8000, 2600, 0.42f, 0.15f, 400, 0, "OGF", 5, 0},
    {25, "UFDreadnaught", 1, 2, 0, 50000, 120, 240, 240, 100, 190, 100, 13000, 0, 9500, 3200, 0.42f, 0.15f, 400, 0, "OGF", 5, 0},
    {26, "UFFlagShip", 1, 2, 0, 50000, 120, 240, 240, 100, 190, 100, 15000, 0, 11000, 3200, 0.42f, 0.15f, 400, 0, "OGF", 5, 0},
    {27, "UFHeavyBomber", 1, 2, 0, 50000, 90, 26, 26, 13, 13, 100, 120, 0, 90, 45, 0.015f, 1, 800, 150, "", 0, 0},
    {28, "UFCarrier", 1, 2, 0, 50000, 120, 240, 240, 140, 190, 100, 13000, 0, 9500, 3200, 0.42f, 0.15f, 400, 0, "OGF", 5, 3},
    {29, "UFAdvancedFighter", 1, 2, 0, 50000, 90, 22, 22, 11, 10, 100, 150, 0, 80, 25, 0.031f, 4, 500, 50, "", 0, 0},
    {30, "UFMissileBoat", 1, 2, 0, 50000, 120, 100, 100, 70, 70, 100, 1000, 0, 500, 1000, 0.25f, 0.3f, 400, 0, "OGF", 5, 0},
    {31, "UFSpaceStation", 1, 2, 0, 50000, 120, 240, 240, 140, 140, 100, 5000, 0, 2500, 10000, 0.25f, 0.3f, 400, 0, "OSGF", 5, 0},
    {32, "VoziroSpaceStation", 2, 1, 0, 50000, 120, 300, 300, 200, 200, 500, 5000, 0, 2500, 10000, 0.25f, 0.3f, 400, 0, "OSGF", 5, 0},
    {33, "VoziroMiniCarrier", 2, 1, 0, 50000, 120, 100, 100, 70, 70, 400, 1000, 0, 500, 1000, 0.25f, 0.3f, 400, 0, "OGF", 5, 2},
    {34, "VoziroFrigate", 2, 1, 0, 50000, 120, 120, 150, 80, 80, 600, 7000, 0, 5000, 1200, 0.25f, 0.3f, 400, 0, "OGF", 5, 0},
    {35, "VoziroHeavyBomber", 2, 1, 7, 50000, 90, 26, 26, 13, 13, 60, 120, 0, 90, 45, 0.015f, 1, 800, 150, "", 0, 0},
    {36, "VoziroBattleCrusier", 2, 1, 0, 50000, 120, 220, 220, 120, 120, 100, 11000, 0, 8000, 2600, 0.42f, 0.15f, 400, 0, "OGF", 5, 0},
    {37, "VoziroBattleship", 2, 1, 0, 50000, 120, 240, 240, 100, 190, 900, 13000, 0, 9500, 3200, 0.42f, 0.15f, 400, 0, "OGF", 5, 0},
    {38, "VoziroCarrier", 2, 1, 0, 50000, 120, 240, 240, 110, 150, 800, 13000, 0, 9500, 3200, 0.42f, 0.15f, 400, 0, "OGF", 10, 19},
    {39, "VoziroBeamShip", 2, 1, 0, 50000, 120, 100, 100, 60, 50, 250, 1500, 0, 700, 800, 0.25f, 0.3f, 400, 0, "OGF", 5, 0},
    {40, "VoziroVengeance", 2, 1, 0, 50000, 90, 25, 25, 10, 9, 2000, 999999, 100, 999999, 25, 0.045f, 2, 600, 50, "", 0, 0},
    {41, "VoziroFlagship", 2, 1, 0, 50000, 120, 240, 240, 100, 190, 2000, 13000, 0, 9500, 3200, 0.42f, 0.15f, 400, 0, "OGF", 5, 0},
    {42, "VoziroTransporter", 2, 3, 0, 50000, 90, 50, 50, 30, 30, 200, 400, 0, 200, 80, 0.03f, 0.5f, 40, 40, "NHGEF", 0, 0},
    {43, "VoziroVengeance", 2, 1, 0, 50000, 90, 25, 25, 10, 9, 2000, 9000, 0, 9000, 25, 0.045f, 2, 600, 50, "", 0, 0},
    {44, "VoziroVengeance", 2, 1, 0, 50000, 90, 25, 25, 10, 9, 2000, 9000, 0, 9000, 25, 0.045f, 2, 600, 50, "", 0, 0},
    {45, "UFFrigate", 1, 2, 0, 50000, 120, 120, 150, 80, 80, 100, 7000, 0, 5000, 1200, 0.4f, 0.3f, 400, 0, "OGF", 5, 0},
    {46, "VoziroCruiser", 4, 2, 0, 50000, 120, 190, 190, 65, 130, 100, 15000, 0, 9500, 2000, 0.42f, 0.3f, 400, 0, "OGF", 5, 0},
    {47, "UFShuttle", 1, 1, 0, 50000, 90, 26, 26, 13, 13, 100, 40, 0, 40, 35, 0.03f, 2, 60, 50, "ONH", 0, PASSIVE3},
    {48, "VoziroVengeance", 2, 1, 0, 50000, 90, 25, 25, 10, 9, 2000, 9000, 0, 9000, 25, 0.045f, 2, 600, 50, "", 0, 0},
    {49, "VoziroVengeance", 2, 1, 0, 50000, 90, 25, 25, 10, 9, 2000, 3000, 0, 3000, 25, 0.045f, 2, 600, 50, "", 0, 0},
    {50, "UFCorvette", 1, 2, 0, 20, 120, 120, 120, 70, 80, 100, 7000, 0, 4500, 1600, 0.62f, 0.3f, 400, 0, "OGEF", 5, 0},
};
// clang-format on

// Carriers: launch offset, interval, the type launched comes from the row; all use hatch animation 1.
struct carrierrow {
    // Each type listed here is also a row with a positive extra (28, 33, 38), so these launch
    // settings join the launch type already set from that row.
    int type;
    float offsetx, offsety, interval, hatchscale;
};
// Types 28 and 38 launch from offsets (2, -45) and (2, -69) with hatchscale 0; type 33 launches
// from its centre with hatchscale 25 and the shortest interval, 300.
constexpr carrierrow carrierrows[] = {{28, 2, -45, 1000, 0}, {33, 0, 0, 300, 25}, {38, 2, -69, 600, 0}};
// The starting launchesleft of every type with a positive extra.
constexpr int carrierfighters = 100;  // fighters a carrier launches in its life

// An empty flags string holds none of the letters, so rows with "" get every behaviour flag false.
bool hasflag(const char* flags, char f) { return std::strchr(flags, f) != nullptr; }

// Thruster offsets: one nozzle behind small craft, two behind larger hulls; none on still objects.
void setthrusters(actortypetype& t, const unitrow& r) {
    t.thrustercount = 0;
    // Stationary rows (S) and rows whose thrust is 0 or below get no nozzles, e.g. the mine (S,
    // thrust 0) and Earth (S).
    if (hasflag(r.flags, 'S') || r.thrust <= 0) {
        return;
    }
    // Nozzle slots start at index 1. The player's 23 x 23 hull gets one nozzle at (0, -9.2); a 100
    // x 100 corvette gets two, at (-15, -42) and (15, -42).
    if (r.sizew <= 40) {
        t.thrustercount = 1;
        t.thrusterx[1] = 0;
        t.thrustery[1] = -r.sizeh * 0.4f;
    } else {
        t.thrustercount = 2;
        t.thrusterx[1] = -r.sizew * 0.15f;
        t.thrustery[1] = -r.sizeh * 0.42f;
        t.thrusterx[2] = r.sizew * 0.15f;
        t.thrustery[2] = -r.sizeh * 0.42f;
    }
}

}  // namespace

void loadactors() {
    // Every entry is reset first, so a type number absent from the table keeps default values and
    // a second load leaves no hostility from the first.
    for (auto& t : actortypes) {
        t = actortypetype{};
    }
    // Count of distinct picture files numbered so far in this load; actorgraphicpath[1 … picture]
    // holds their paths.
    int picture = 0;
    for (const unitrow& r : unitrows) {
        actortypetype& t = actortypes[r.type];
        t.defined = 1;
        t.picturename = r.picture;
        // One picture number per file name, in table order.
        t.picture = 0;
        // Only paths numbered in this load are searched. A repeated name (player for types 1 and
        // 7, UF_Transporter for 16 and 21) reuses the first number, and paths left from an earlier
        // load are overwritten rather than matched.
        for (int n = 1; n <= picture; ++n) {
            if (actorgraphicpath[n] == std::string("gfx/ships/") + r.picture + ".bmp") {
                t.picture = n;
            }
        }
        if (t.picture == 0) {
            t.picture = ++picture;
            actorgraphicpath[picture] = std::string("gfx/ships/") + r.picture + ".bmp";
        }
        t.sizew = r.sizew;
        t.sizeh = r.sizeh;
        t.halfw = r.halfw;
        t.halfh = r.halfh;
        t.flashduration = 30;
        t.flashr = 255;
        t.baser = t.baseg = t.baseb = 255;
        // Only rows marked RAMS ram, though ramdamage is copied for every row.
        t.rammer = r.extra == RAMS ? 1 : 0;
        t.ramdamage = r.ramdamage;
        t.deathduration = r.deathduration;
        // Craft 30 wide or less get 3.4 and larger hulls get 1.0: the player (23 wide) gets 3.4, a
        // corvette (100 wide) gets 1.0.
        t.typevalue = r.sizew <= 30 ? 3.4f : 1.0f;
        // Actor health is the same 5000 for every type; the row's shield and hull values go to
        // shiptypes in loadships instead.
        t.health = 5000;
        t.healthregen = 0;
        t.points = r.points;
        t.faction = r.faction;
        // A hostile2 of 0 means none, so only it is guarded; every row has a hostile1 above 0.
        t.hostile[r.hostile1] = 1;
        if (r.hostile2 > 0) {
            t.hostile[r.hostile2] = 1;
        }
        setthrusters(t, r);
    }
    // Runs after the loop, once actorgraphicpath holds every picture path.
    loadactorgraphics();
    actorsloaded = 1;
}

void loadships() {
    // Reset so that type numbers missing from the table are left with default ships.
    for (auto& s : shiptypes) {
        s = ship{};
    }
    for (const unitrow& r : unitrows) {
        ship& s = shiptypes[r.type];
        s.type = r.type;
        s.maxshield = s.shield = r.shield;
        s.shieldregen = r.regen;
        s.maxhull = s.hull = r.hull;
        s.mass = r.mass;
        s.enginethrust = r.thrust;
        // The same top speed for every type; rows differ in thrust and mass instead.
        s.maxspeed = 10;
        s.turnrate = r.turn;
        s.range = r.range;
        s.mindistance = r.mindistance;
        s.orbit = hasflag(r.flags, 'O');
        s.neverflees = hasflag(r.flags, 'N');
        // Type 47 gets 3; every other row gets 1 with the P flag and 0 without it.
        s.passive = r.extra == PASSIVE3 ? 3 : hasflag(r.flags, 'P');
        s.stationary = hasflag(r.flags, 'S');
        s.holdsinrange = hasflag(r.flags, 'H');
        s.grouparea = hasflag(r.flags, 'G');
        s.edgeallowed = hasflag(r.flags, 'E');
        s.ignoresfriends = hasflag(r.flags, 'F');
        s.priority = r.priority;
        s.nobar = r.extra == PLANET ? 1 : 0;
        // A positive extra is the type launched: 28 launches 3, 33 launches 2 and 38 launches 19,
        // each with carrierfighters launches.
        if (r.extra > 0) {
            s.launches = 1;
            s.launchtype = r.extra;
            s.launchesleft = carrierfighters;
        }
    }
    // Runs after the row loop, so it adds position and timing to carriers already marked as
    // launching. All three share hatch texture 1 with 4 frames.
    for (const carrierrow& c : carrierrows) {
        ship& s = shiptypes[c.type];
        s.launchx = c.offsetx;
        s.launchy = c.offsety;
        s.launchinterval = c.interval;
        s.hatchtexture = 1;
        s.hatchframes = 4;
        s.hatchscale = c.hatchscale;
    }
    // Called last, after every ship template has been filled.
    loadshipsprites();
}

}  // namespace game

// Weapons: the table of shot kinds and of the units' mount layouts, the mount cycle (reload, charge,
// warm-up, firing period, turret tracking), the player's fire control, and the shots themselves:
// creation, flight with launch, homing and acceleration, and the hit test that deals damage and
// knock-back. Headings follow the units: 0 along +y, growing clockwise.
#include "game/weapons.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "game/actors.h"
#include "game/camera.h"
#include "game/effects.h"
#include "game/flow.h"
#include "game/ngui.h"
#include "game/sprite_layers.h"
#include "zk/zk.h"

namespace game {

namespace {

// Headings are kept in degrees, so every sin and cos call goes through this factor.
constexpr float degrees = 3.14159265f / 180.0f;

// Headings start at +y and grow clockwise, so sin gives the x part and cos the y part; for example
// heading 90 gives (1, 0), which points along +x.
float headingx(float h) { return std::sin(h * degrees); }
float headingy(float h) { return std::cos(h * degrees); }

// Actor slots are numbered from 1, so 0 can stand for "no actor" in targets and owners.
bool validactor(int i) { return i >= 1 && i <= maxactors; }
// Each actor has mounts 1 to 10, and index 0 is never used.
bool validmount(int m) { return m >= 1 && m <= 10; }

// The array is indexed by turret picture 1 to 4. Slot 0 stays null because loadweaponshots starts
// at 1. parsemounts picks 1 or 3, and setupactormounts adds 1 for units outside faction 1.
constexpr const char* turretfiles[5] = {nullptr, "gfx/ships/UFTurret.bmp", "gfx/ships/VoziroTurret.bmp",
                                        "gfx/ships/UFBeamTurret.bmp", "gfx/ships/VoziroBeamTurret.bmp"};

// How far the muzzle lies ahead of a mount along the firing heading.
constexpr float muzzledistance = 10;

// Beam kinds get the bigger, slower beam turret in parsemounts, and they never set the hit-flash
// timer in doweaponcollision.
bool beamkind(int k) { return k == 2 || k == 16 || k == 17 || k == 27; }

// Sound 0 is how the tables mean "silent", so it is dropped here along with every sound while
// sound is switched off.
void playsound(int sound, int positional, float x, float y) {
    if (soundon == 1 && sound != 0) {
        playsoundoveride(sound, positional, x, y);
    }
}

// Only weapon sound numbers 1 to 20 map into sndweapon. Anything else gives 0, which playsound
// ignores; startsound 0 therefore plays nothing.
int weaponsound(int n) { return (n >= 1 && n <= 20) ? sndweapon[n] : 0; }

// [SECTION] Shot kind table

struct kindrow {
    int kind;
    int spritetype;
    float speed, maxspeed, damage, width, height, boxwidth, boxheight, reload, spread, fade, acceleration;
    // homingturn is the most degrees per tick a homing shot may turn toward its target. launch is
    // the number of ticks the shot spends drifting out from its owner before it flies.
    float homingradius, homingturn, launch;
    int explodes;
    float trailinterval, trailsize, trailfade;
    int sound, flash, burst;
    float impact;
    int silent;
    float minplayersize, knockback;
};

// Flash colours: 1 red, 2 green, 3 blue, 4 yellow, 5 purple. Trails use particle type 24.
constexpr kindrow kindtable[] = {
    // kind type speed max dmg  w     h     boxw boxh reload spread fade    accel  track r/t     launch
    //      expl trail size fade  snd flash burst impact silent minplayer knock
    {1, 20, 15, 0, 4, 18, 24, 6, 16, 15, 0, 0.015f, 0, 0, 0, 0, 0, 0, 0, 0, 10, 3, 0, 20, 0, 0, 0.1f},
    {2, 20, 25, 0, 10, 35, 74, 20, 20, 1.5f, 0, 0.04f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0.02f},
    {3, 51, 1, 7, 24, 13, 13, 10, 10, 3, 90, 0.0005f, 1.1f, 800, 2.5f, 5, 1, 0.38f, 10, 0.1f, 5, 0, 0, 30, 0, 0, 0.4f},
    {4, 53, 0.5f, 10, 900, 20, 20, 10, 10, 80, 0, 0.001f, 1.07f, 0, 0, 0, 1, 0.38f, 12, 0.1f, 5, 0, 0, 70, 0, 0, 0.8f},
    {5,    51, 1, 7,     12, 11.5f, 11.5f, 10, 10, 120, 0, 0.0005f, 1.1f, 300,
     2.5f, 5,  1, 0.38f, 8,  0.1f,  5,     0,  0,  30,  0, 0,       0.4f},
    {6, 25, 12, 0, 9, 24, 17, 6, 16, 12, 3, 0.005f, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2, 0, 30, 0, 0, 0.1f},
    {7, 32, 16, 0, 4, 15, 25, 6, 16, 9, 5, 0.015f, 0, 300, 3.5f, 0, 0, 0, 0, 0, 4, 5, 0, 30, 0, 0, 0.1f},
    {11, 20, 15, 0, 8, 18, 25, 6, 16, 20, 0, 0.015f, 0, 0, 0, 0, 0, 0, 0, 0, 10, 3, 0, 20, 0, 0, 0.1f},
    {13, 21, 5, 0, 12, 20, 20, 6, 16, 50, 0, 0.007f, 0, 0, 0, 0, 0, 0, 0, 0, 11, 1, 0, 20, 0, 0, 0.05f},
    {14, 23, 5, 0, -40, 25, 20, 6, 16, 5, 0, 0.007f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
    {16, 20, 25, 0, 9, 65, 70, 6, 16, 1.5f, 0, 0.04f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 1, 75, 0.02f},
    {17, 21, 25, 0, 9, 65, 70, 6, 16, 1.5f, 0, 0.04f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 75, 0.02f},
    {18, 54, 1, 7, 180, 18, 18, 10, 10, 120, 0, 0.001f, 1.1f, 0, 0, 0, 1, 0.38f, 9, 0.1f, 5, 0, 0, 49, 0, 0, 0.8f},
    {19, 52, 1, 12, 50, 14, 14, 7, 7, 60, 0, 0.001f, 1.1f, 0, 0, 0, 1, 0.38f, 9, 0.1f, 5, 0, 0, 49, 0, 0, 0.8f},
    {20, 21, 3, 0, 6, 25, 17, 10, 16, 30, 0, 0.0005f, 0, 300, 1.5f, 0, 0, 0, 0, 0, 5, 3, 0, 20, 0, 0, 0.1f},
    {21, 53, 1, 7, 180, 18, 18, 10, 10, 120, 0, 0.001f, 1.1f, 0, 0, 0, 1, 0.38f, 9, 0.1f, 5, 0, 0, 49, 0, 0, 0.8f},
    {22,   51, 1, 4,    12, 16,    16, 10, 10, 240, 0, 0.0025f, 1.1f, 300,
     2.5f, 5,  1, 0.7f, 12, 0.05f, 5,  0,  0,  30,  0, 0,       0.4f},
    {23, 25, 12, 0, 14, 24, 17, 6, 16, 24, 3, 0.005f, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2, 0, 30, 0, 0, 0.1f},
    {24,   52, 1, 4,    12, 16,    16, 10, 10, 240, 0, 0.0025f, 1.1f, 300,
     2.5f, 5,  1, 0.7f, 12, 0.05f, 5,  0,  0,  30,  0, 0,       0.4f},
    {25, 22, 7, 0, 9, 24, 17, 6, 16, 24, 3, 0.005f, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 0, 30, 0, 0, 0.1f},
    {27, 21, 25, 0, 10, 45, 74, 20, 20, 1, 0, 0.04f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 1, 0, 0.02f},
    {28, 21, 7.5f, 0, 12, 20, 20, 6, 16, 50, 0, 0.007f, 0, 0, 0, 0, 0, 0, 0, 0, 11, 1, 0, 20, 0, 0, 0.05f},
};

// [SECTION] Mount layout table
// Each mount reads kind(x,y,angle) with the flags T turret, k tracking, w warm-up ticks, m minimum target size.
struct mountrow {
    // The actor type whose template is filled in. It must lie in 0 to 100 to fit actortypemounts.
    int type;
    // Mount specs are separated by spaces, and their order gives the mount numbers 1, 2 and so on,
    // up to 10. For example "16(0,20,0)Tkw90m50" reads as kind 16 at offset (0,20) with angle 0: a
    // tracking turret with 90 warm-up ticks that ignores targets of size 50 or less.
    const char* mounts;
};

// In type 1's row, mounts 1 to 3 are kind 7, mounts 4 and 5 are kind 5, and mounts 6 and 7 are
// kind 3 with a 90-tick warm-up. doplayerfirecontrol handles those same mount numbers as
// alternating guns, rockets fired with the guns, and the charged pair.
constexpr mountrow mounttable[] = {
    {1, "7(0,13,0) 7(-13,17,0) 7(13,17,0) 5(13,-17,10) 5(-13,-17,-10) 3(-13,17,-15)w90 3(13,17,15)w90"},
    {2, "13(0,20,0)"},
    {3, "11(0,20,0)"},
    {4, "16(0,20,0)Tkw90m50 11(-55,-30,0)Tk 11(55,-30,0)Tk"},
    {5, "16(0,-10,0)Tkw90m50 22(-65,-40,0)Tk 22(65,-40,0)Tk"},
    {10, "18(0,20,0)"},
    {11, "16(0,-45,0)Tkw90m50 22(-90,-95,0)Tk 22(90,-95,0)Tk 16(0,110,0)Tkw90m50 11(0,10,0)Tk"},
    {12, "17(-3,-17,0)Tkw90m50 13(-50,-30,0)Tk 13(50,-30,0)Tk"},
    {13, "21(0,20,0)"},
    {14, "13(0,0,0)Tk"},
    {15, "14(0,23,0)"},
    {16, "11(0,-30,0)Tk"},
    {17, "17(0,-105,0)Tkw90m50 24(-80,-95,0)Tk 24(80,-95,0)Tk 17(0,70,0)Tkw90m50 13(0,33,0)Tk"},
    {19, "25(0,20,0)"},
    {20, "13(0,20,0)"},
    {21, "14(0,23,0)"},
    {22, "17(0,10,0)Tkw90m50 24(-65,-20,0)Tk 24(65,-20,0)Tk"},
    {23, "16(0,110,0)Tkw90m50 11(-26,22,0)Tk 11(26,22,0)Tk 11(-77,-10,0)Tk 11(77,-10,0)Tk"},
    {24, "16(0,-82,0)Tkw90m50 22(-70,-115,0)Tk 22(70,-115,0)Tk 16(0,80,0)Tkw90m50 23(55,-22,0)Tk 23(-55,-22,0)Tk"},
    {25, "16(0,-130,0)Tkw90m50 23(-55,-60,0)Tk 23(55,-60,0)Tk 16(0,20,0)Tkw90m50 23(55,45,0)Tk 23(-55,45,0)Tk"},
    {26,
     "16(0,-130,0)Tkw90m50 23(-55,-60,0)Tk 23(55,-60,0)Tk 16(0,5,0)Tkw90m50 23(55,45,0)Tk 23(-55,45,0)Tk "
     "22(0,-75,0)Tk"},
    {27, "21(-10,20,0) 21(10,20,0)"},
    {28, "11(-135,20,0)Tk 11(135,20,0)Tk"},
    {29, "23(0,20,0)"},
    {30, "21(0,0,0)Tk 21(-35,-35,0)Tk 21(-35,35,0)Tk 21(35,35,0)Tk 21(35,-35,0)Tk"},
    {31, "16(0,0,0)Tkw90m50 23(-110,-110,0)Tk 23(110,-110,0)Tk 23(-110,110,0)Tk 23(110,110,0)Tk"},
    {32, "25(0,0,0)Tk 25(0,75,0)Tk 25(65,-35,0)Tk 25(-65,-35,0)Tk"},
    {34, "17(0,30,0)Tkw90m50 13(-26,-40,0)Tk 13(26,-40,0)Tk 13(-50,-15,0)Tk 13(50,-15,0)Tk"},
    {35, "18(-10,20,0) 18(10,20,0)"},
    {36, "17(0,-82,0)Tkw90m50 24(-80,-115,0)Tk 24(80,-115,0)Tk 17(0,50,0)Tkw90m50 25(55,-5,0)Tk 25(-55,-5,0)Tk"},
    {37, "17(0,-165,0)Tkw90m50 25(-65,-45,0)Tk 25(65,-45,0)Tk 17(0,65,0)Tkw90m50 25(75,145,0)Tk 25(-75,145,0)Tk"},
    {38, "13(-75,-65,0)Tk 13(75,-65,0)Tk"},
    {39, "17(1,-18,0)Tkw90m50"},
    {40, "25(0,20,0)"},
    {41,
     "17(0,-165,0)Tkw90m50 25(-65,-45,0)Tk 25(65,-45,0)Tk 17(0,85,0)Tkw90m50 25(75,145,0)Tk 25(-75,145,0)Tk "
     "24(0,-40,0)Tk"},
    {42, "14(0,23,0)"},
    {43, "25(0,20,0)"},
    {44, "27(0,0,0)Tkw90"},
    {45, "16(0,110,0)Tw90m50 11(-26,22,0)Tk 11(26,22,0)Tk 11(-77,-10,0)Tk 11(77,-10,0)Tk"},
    {46, "17(0,-105,0)Tw90m50 24(-80,-95,0)Tk 24(80,-95,0)Tk 17(0,70,0)Tw90m50 13(0,33,0)Tk"},
    {48, "28(-10,20,0) 28(10,20,0)"},
    {49, "27(0,0,0)Tkw90 28(15,20,0) 28(-15,20,0)"},
    {50, "16(0,-20,0)Tw90m50 16(0,50,0)Tw90m50 11(70,-50,0)Tk 11(-70,-50,0)Tk"},
};

// Reads one number at p and moves past it.
float readnumber(std::string_view s, size_t& p) {
    // The scan accepts '-', '.' and digits. For "-13,17)" with p at 0 it reads -13 and leaves p on
    // the comma.
    size_t end = p;
    while (end < s.size() && (s[end] == '-' || s[end] == '.' || (s[end] >= '0' && s[end] <= '9'))) {
        ++end;
    }
    // If no number characters are found, the result is 0 and p does not move.
    const float v = end > p ? std::stof(std::string(s.substr(p, end - p))) : 0;
    p = end;
    return v;
}

// The grammar is fixed: each bracket and comma is stepped over with one ++p and is not checked, so
// a spec must match kind(x,y,angle) exactly.
void parsemounts(int type, std::string_view s) {
    size_t p = 0;
    for (int m = 1; m <= 10 && p < s.size(); ++m) {
        weaponmount w;
        // The kind is read as a float and cut to an int.
        w.shotkind = static_cast<int>(readnumber(s, p));
        ++p;  // (
        w.offsetx = readnumber(s, p);
        ++p;  // ,
        w.offsety = readnumber(s, p);
        ++p;  // ,
        w.angleoffset = readnumber(s, p);
        ++p;  // )
        // Flag letters run until the next space. Letters other than T, k, w and m are passed over.
        while (p < s.size() && s[p] != ' ') {
            const char flag = s[p++];
            if (flag == 'T') {
                // A turret gets picture 3, scale 18 and a turn of 1 degree per tick if it is a
                // beam, and picture 1, scale 12 and 2.5 degrees otherwise.
                w.turretpicture = beamkind(w.shotkind) ? 3 : 1;
                w.turretabove = 1;
                w.turretscale = beamkind(w.shotkind) ? 18 : 12;
                w.turnrate = beamkind(w.shotkind) ? 1 : 2.5f;
            } else if (flag == 'k') {
                w.tracking = 1;
            } else if (flag == 'w') {
                // The warm-up count follows the letter directly, so "w90" gives 90.
                w.warmupticks = readnumber(s, p);
            } else if (flag == 'm') {
                w.mintargetsize = readnumber(s, p);
            }
        }
        // After the last spec this step takes p past the end of the string, which ends the loop.
        ++p;  // space
        // Every parsed mount searches within 500 units.
        w.searchrange = 500;
        // This reads weaponshotkinds, so defineweaponshots must already have run, as
        // loadweaponshots makes sure.
        w.reloadinterval = weaponshotkinds[w.shotkind].reload;
        if (w.warmupticks > 0) {
            // The heavy beams' charge glow, charge and firing period; the player's secondaries are
            // retuned by its equipment.
            const bool enemy = w.shotkind == 17 || w.shotkind == 27;
            w.chargekind = enemy ? 6 : 5;
            // Type 1 charges for longer (360 ticks against 200) with a smaller glow, and it has no
            // start sound or only a weaker flash, since its equipment supplies them.
            w.chargesize = type == 1 ? 30 : 50;
            w.chargeticks = type == 1 ? 360 : 200;
            // With the longest and shortest periods both at 120, a firing period always stops just
            // after 120 ticks, whether or not the mount is still wanted.
            w.longestperiod = 120;
            w.shortestperiod = 120;
            w.chargesound = 12;
            w.startsound = type == 1 ? 0 : (enemy ? 9 : 8);  // the player's come with its equipment
            w.startflash = type == 1 ? 0.5f : 0.8f;
        }
        // Mount numbers past the end of the string keep the cleared default that definemounts set.
        // Their shot kind stays outside 1 to 40, so doactorweapons skips them.
        actortypemounts[type][m] = w;
    }
}

// [SECTION] Target search

// findtarget with the hostility mask given directly (a shot's own mask, or its owner's).
void findtargetmask(float x, float y, float r, int cur, int curtype, float minsize, int owner, const int* mask) {
    // The results are cleared first, so a caller reads foundtarget 0 when nothing qualifies.
    foundtarget = 0;
    foundtargettype = 0;
    // A current actor target is kept while it is in use, targetable 0 and not dying. It is kept
    // without checking range, hostility or size again, so a tracking turret stays on its target.
    if (curtype == 1 && validactor(cur)) {
        const actortype& a = actors[cur];
        if (a.inuse == 1 && a.targetable == 0 && a.dying == 0) {
            foundtarget = cur;
            foundtargetx = a.x;
            foundtargety = a.y;
            foundtargettype = 1;
            return;
        }
    } else if (curtype == 2 && cur >= 1 && cur <= maxweapons && weaponshots[cur].inuse == 1) {
        foundtarget = cur;
        foundtargetx = weaponshots[cur].x;
        foundtargety = weaponshots[cur].y;
        foundtargettype = 2;
        return;
    }
    // best only counts once foundtarget is set. Until then the first candidate in range is always
    // taken.
    float best = 0;
    for (int j = 1; j <= maxactors; ++j) {
        const actortype& a = actors[j];
        // The scan skips units 180 ticks old or younger, matching the time doactorweapons keeps
        // new units silent. It also skips the owner and anything no bigger than minsize; for
        // example an m50 mount passes over sizew 50.
        if (a.inuse != 1 || a.parked == 1 || a.age <= 180 || a.targetable != 0 || j == owner || a.sizew <= minsize) {
            continue;
        }
        // A unit is only a candidate if its faction is 1 to 10 and the mask marks that faction
        // above 0. A null mask finds nothing.
        if (a.faction < 1 || a.faction > 10 || mask == nullptr || mask[a.faction] <= 0) {
            continue;
        }
        const float d = std::hypot(a.x - x, a.y - y);
        // The nearest unit within r wins. On equal distances the lower index stays, because the
        // test is a strict <.
        if (d <= r && (foundtarget == 0 || d < best)) {
            best = d;
            foundtarget = j;
            foundtargetx = a.x;
            foundtargety = a.y;
            foundtargettype = 1;
        }
    }
}

}  // namespace

// [SECTION] Definitions and loading

void defineweaponshots() {
    // Kinds 0 to 40 are cleared first. Kinds missing from the table keep spritetype 0, and
    // makeweaponshot refuses them.
    for (int k = 0; k <= 40; ++k) {
        weaponshotkinds[k] = typeweaponshot{};
    }
    for (const kindrow& r : kindtable) {
        typeweaponshot& s = weaponshotkinds[r.kind];
        s.kind = r.kind;
        s.spritetype = r.spritetype;
        s.speed = r.speed;
        s.maxspeed = r.maxspeed;
        s.damage = r.damage;
        s.width = r.width;
        s.height = r.height;
        s.boxwidth = r.boxwidth;
        s.boxheight = r.boxheight;
        s.reload = r.reload;
        s.spread = r.spread;
        // Fade is stored as a per-tick change in alpha. At 0.015 a shot goes from alpha 1 to below
        // 0.1 in 60 ticks at speed 1, and doweaponshots then removes it.
        s.dalpha = -r.fade;
        s.acceleration = r.acceleration;
        s.homing = r.homingradius > 0 ? 1 : 0;
        s.homingradius = r.homingradius;
        s.homingturn = r.homingturn;
        s.launchticks = r.launch;
        s.launchmode = r.launch > 0 ? 1 : 0;
        s.explodes = r.explodes;
        s.trailinterval = r.trailinterval;
        s.trailsize = r.trailsize;
        s.trailfade = r.trailfade;
        s.trailtype = r.trailinterval > 0 ? 24 : 0;
        s.sound = r.sound;
        s.flashcolour = r.flash;
        s.burstimpact = r.burst;
        s.impactsize = r.impact;
        s.silent = r.silent;
        s.minplayersize = r.minplayersize;
        s.knockback = r.knockback;
    }
}

void definemounts() {
    // All 101 type templates are cleared before parsing, so a type with no row has only empty
    // mounts.
    for (int t = 0; t <= 100; ++t) {
        for (int m = 0; m <= 10; ++m) {
            actortypemounts[t][m] = weaponmount{};
        }
    }
    for (const mountrow& r : mounttable) {
        parsemounts(r.type, r.mounts);
    }
}

// The order matters: parsemounts reads reload times from the kind table. Turret textures are only
// loaded while their handle is still 0, so calling this again does not load them twice.
void loadweaponshots() {
    defineweaponshots();
    definemounts();
    for (int n = 1; n <= 4; ++n) {
        if (turrettextures[n] == 0) {
            turrettextures[n] = zk::LoadTexture(turretfiles[n], 4);
        }
    }
}

// [SECTION] Mounts

void mountposition(int i, int m) {
    // mountx and mounty are the outputs, and they are set to 0 when the actor or mount number is
    // out of range.
    mountx = mounty = 0;
    if (!validactor(i) || !validmount(m)) {
        return;
    }
    const actortype& a = actors[i];
    const weaponmount& w = actormounts[i][m];
    // Right and forward vectors of the unit's heading.
    const float fx = headingx(a.heading), fy = headingy(a.heading);
    // The right vector is forward turned 90 degrees clockwise. At heading 90, forward is (1,0) and
    // right is (0,-1), so offset (13,17) lands at (x+17, y-13).
    const float rx = fy, ry = -fx;
    mountx = a.x + w.offsetx * rx + w.offsety * fx;
    mounty = a.y + w.offsetx * ry + w.offsety * fy;
}

// This is the mount point moved muzzledistance along the firing heading. The range check comes
// again because mountposition returns early, leaving zeros.
void mountmuzzle(int i, int m) {
    mountposition(i, m);
    if (!validactor(i) || !validmount(m)) {
        return;
    }
    const weaponmount& w = actormounts[i][m];
    // Turrets and tracking mounts aim along their own turret heading; fixed mounts use the unit's
    // heading.
    const bool turret = w.turretpicture > 0 || w.tracking != 0;
    const float heading = (turret ? w.turretheading : actors[i].heading) + w.angleoffset;
    mountx += headingx(heading) * muzzledistance;
    mounty += headingy(heading) * muzzledistance;
}

// Any old turret sprites are freed first, so setting up an actor again leaves no stray sprites. A
// type outside 0 to 100 gives empty mounts.
void setupactormounts(int i, int type) {
    if (!validactor(i)) {
        return;
    }
    freeactormounts(i);
    const actortype& a = actors[i];
    for (int m = 1; m <= 10; ++m) {
        weaponmount w = (type >= 0 && type <= 100) ? actortypemounts[type][m] : weaponmount{};
        w.turretheading = a.heading + w.angleoffset;
        w.turret = 0;
        w.target = 0;
        if (w.shotkind > 0 && w.turretpicture > 0) {
            // Units outside faction 1 use the next picture, so 1 becomes 2 and 3 becomes 4; the
            // clamp keeps the index within the texture table.
            const int picture = std::clamp(w.turretpicture + (a.faction != 1 ? 1 : 0), 1, 4);
            w.turret = zk::CreateSprite();
            if (turrettextures[picture] != 0) {
                zk::EntityTexture(w.turret, turrettextures[picture]);
            }
            zk::ScaleSprite(w.turret, w.turretscale, w.turretscale);
            // The draw order comes from the actor index. For actor 5, an above-mounted turret gets
            // 14 and any other turret gets 16.
            zk::EntityOrder(w.turret, w.turretabove != 0 ? 3 * i - 1 : 3 * i + 1);
            // The mount is stored before mountposition runs, because mountposition reads
            // actormounts[i][m] for its offsets.
            actormounts[i][m] = w;
            mountposition(i, m);
            zk::PositionEntity(w.turret, mountx, mounty, 0);
            zk::RotateSprite(w.turret, -w.turretheading);
        }
        actormounts[i][m] = w;
    }
}

// Each handle is set back to 0 after it is freed, so a second call frees nothing again.
void freeactormounts(int i) {
    if (!validactor(i)) {
        return;
    }
    for (int m = 1; m <= 10; ++m) {
        if (actormounts[i][m].turret != 0) {
            zk::FreeEntity(actormounts[i][m].turret);
            actormounts[i][m].turret = 0;
        }
    }
}

void doactorweapons(int i) {
    if (!validactor(i)) {
        return;
    }
    actortype& a = actors[i];
    ship& unit = ships[i];
    const float speed = fl.speedfactor;
    // For the first 180 ticks a unit cannot fire, whatever its controller has set.
    if (a.age < 180) {
        a.firing = 0;
        unit.fire = 0;
    }
    const bool firing = a.firing != 0;
    const bool dying = a.dying > 0;
    for (int m = 1; m <= 10; ++m) {
        weaponmount& w = actormounts[i][m];
        const int k = w.shotkind;
        // Empty mounts, whose kind lies outside 1 to 40, are skipped.
        if (k < 1 || k > 40) {
            continue;
        }
        // The reload time is read again from the kind table every tick.
        w.reloadinterval = weaponshotkinds[k].reload;
        mountposition(i, m);
        const float mx = mountx, my = mounty;

        // Turret tracking.
        if (w.tracking != 0) {
            // The current target is passed in, which makes it sticky. The search uses the unit's
            // own hostility mask and leaves out the unit itself.
            findtargetmask(mx, my, w.searchrange, w.target, 1, w.mintargetsize, i, a.hostile);
            w.target = foundtarget;
            if (foundtarget != 0) {
                // The heading toward the target is 90 minus getangle's result, and the turret
                // turns toward it by at most turnrate times speed this tick.
                w.turretheading =
                    reachangle(w.turretheading, 90 - getangle(mx, my, foundtargetx, foundtargety), w.turnrate * speed);
            }
        } else if (w.turretpicture > 0) {
            // A turret that does not track stays fixed to the unit's heading.
            w.turretheading = a.heading + w.angleoffset;
        }
        if (w.turret != 0) {
            zk::PositionEntity(w.turret, mx, my, 0);
            zk::RotateSprite(w.turret, -w.turretheading);
        }

        // The reload counter keeps growing while the mount is idle, so the first shot after a
        // pause comes at once.
        w.reloadcounter += speed;
        const bool haswarmup = w.warmupticks > 0;
        // Charge builds only while the mount is neither warming up nor in a firing period, and it
        // stops at chargeticks.
        if (w.warmupcounter <= 0 && w.firingcounter <= 0) {
            w.chargecounter = std::min(w.chargeticks, w.chargecounter + speed);
        }

        // Aim: a tracking mount is aimed when its turret faces its target within 30°.
        bool aimed = true;
        if (w.tracking != 0) {
            aimed = false;
            if (w.target != 0) {
                const float heading = wrapangle(w.turretheading);
                float direction = wrapangle(90 - getangle(mx, my, actors[w.target].x, actors[w.target].y));
                // Near the 0/360 seam the direction is shifted up by 360. For example, heading 350
                // and direction 10 become 350 and 370, which are 20 apart, so the turret counts as
                // aimed.
                if ((heading > 330 && direction < 30) || (direction > 330 && heading < 30)) {
                    direction += 360;
                }
                aimed = std::fabs(heading - direction) < 30;
            }
        }
        // Automatic mounts want to fire without any order from the unit.
        const bool wants = w.automatic != 0 || firing;

        bool periodruns;
        // A warm-up mount moves from charged to warming up to firing period and back to idle. Each
        // counter is set to 0.001 rather than 0, because a value above 0 marks its phase. For
        // example, a w90 kind 16 mount waits 90 ticks, then fires every 1.5 ticks through a
        // 120-tick period, which is about 80 shots at multiplier 1.
        if (haswarmup) {
            if (w.warmupcounter <= 0 && w.firingcounter <= 0 && aimed && w.chargecounter >= w.chargeticks && wants &&
                w.blocked == 0 && !dying) {
                w.chargecounter = 0;
                w.warmupcounter = 0.001f;
                mountmuzzle(i, m);
                makeexplosion(mountx, mounty, w.chargesize, 0, 0, 0, w.chargekind, i, m, 0);
                playsound(weaponsound(w.chargesound), 1, mx, my);
            } else if (w.warmupcounter > 0) {
                w.warmupcounter += speed;
                if (w.warmupcounter >= w.warmupticks) {
                    w.warmupcounter = 0;
                    w.firingcounter = 0.001f;
                    playsound(weaponsound(w.startsound), 1, mx, my);
                    // The white flash only happens when the unit is within 500 of the main camera.
                    if (w.startflash > 0 && std::hypot(a.x - cameramain.x, a.y - cameramain.y) < 500) {
                        whiteflash(w.startflash, w.startflash / 90, 0.9f, 10);
                    }
                }
            } else if (w.firingcounter > 0) {
                w.firingcounter += speed;
                // The period ends once the mount is no longer wanted after the shortest period,
                // once it passes the longest period, or at once if the unit is dying.
                if ((!wants && w.firingcounter > w.shortestperiod) ||
                    (w.longestperiod > 0 && w.firingcounter > w.longestperiod) || dying) {
                    w.firingcounter = 0;
                }
            }
            periodruns = w.firingcounter > 0;
        } else {
            // Without a warm-up, the mount fires whenever it is wanted and the unit is not dying.
            periodruns = wants && !dying;
        }

        // Fire.
        if (periodruns && w.blocked == 0 && w.reloadcounter >= w.reloadinterval * w.reloadmultiplier) {
            const bool turret = w.turretpicture > 0 || w.tracking != 0;
            // A turret without a target holds fire and keeps its full reload counter. A warm-up
            // mount inside its firing period is the exception and fires on.
            if (turret && w.target == 0 && !(haswarmup && w.firingcounter <= w.longestperiod)) {
                continue;
            }
            w.reloadcounter = 0;
            // The shot leaves from the muzzle point, the same place mountmuzzle computes.
            const float heading = (turret ? w.turretheading : a.heading) + w.angleoffset;
            const float sx = mx + headingx(heading) * muzzledistance;
            const float sy = my + headingy(heading) * muzzledistance;
            // The mount's multipliers are applied to the new shot's own copy, so the kind table is
            // left unchanged.
            const int s = makeweaponshot(sx, sy, heading, k, i, m, 0);
            if (s != 0) {
                typeweaponshot& shot = weaponshots[s];
                shot.damage *= w.damagemultiplier;
                shot.width *= w.sizemultiplier;
                shot.height *= w.sizemultiplier;
                shot.trailsize *= w.sizemultiplier;
            }
        }
    }
}

void doplayerfirecontrol(int i) {
    if (!validactor(i)) {
        return;
    }
    ship& unit = ships[i];
    weaponmount* w = actormounts[i];
    const float speed = fl.speedfactor;
    // Button 1 drives the guns and button 2 the charged secondary.
    bool left = zk::MouseDown(1) != 0;
    bool right = zk::MouseDown(2) != 0;
    // The autopilot keeps the guns firing (the auto rockets fire with them at whatever comes near) and
    // saves the charged secondary for a target it holds in range, as its button says.
    if (scriptautopilot != 0) {
        left = true;
    }
    // fire is worked out again from nothing every tick.
    unit.fire = 0;
    // Mount 6 decides for the secondaries as a whole, and mount 7 is opened and blocked along with
    // it.
    const bool secondarybusy = w[6].warmupcounter > 0 || w[6].firingcounter > 0;
    const bool secondarycharged = w[6].shotkind > 0 && w[6].chargecounter >= w[6].chargeticks;
    // Once mount 6 is warming up or firing it keeps priority even after the button is let go, and
    // mounts 1 to 5 stay blocked until its period ends.
    if ((right && secondarycharged) || secondarybusy) {
        unit.fire = 1;
        for (int m = 1; m <= 5; ++m) {
            w[m].blocked = 1;
        }
        w[6].blocked = w[7].blocked = 0;
        // Kind 2 beams cut the unit's turn rate to one eighth each tick they are firing.
        if (w[6].shotkind == 2 && w[6].firingcounter > 0) {
            unit.turnrate /= 8;
        }
    } else if (left) {
        unit.fire = 1;
        w[6].blocked = w[7].blocked = 1;
        for (int m = 1; m <= 5; ++m) {
            w[m].blocked = 0;
        }
    }
    if (unit.fire != 0) {
        // The Auto Rockets fire together with the guns.
        for (int m = 4; m <= 5; ++m) {
            // A rocket whose counter is within 1.5 ticks of its interval is pushed up to full, so
            // it fires along with the guns. With interval 120, anything from 118.5 up becomes 120.
            const float interval = w[m].reloadinterval * w[m].reloadmultiplier;
            if (w[m].shotkind > 0 && w[m].reloadcounter >= interval - 1.5f) {
                w[m].reloadcounter = interval;
            }
        }
    }
    // The side guns alternate: only the active one reloads.
    if (player.gunstate != 2 && player.gunstate != 3) {
        player.gunstate = 2;
    }
    const int active = player.gunstate;
    const int other = 5 - active;
    // Holding the inactive gun's counter at 0 keeps it from firing.
    w[other].reloadcounter = 0;
    // When the active gun will be ready within 2 ticks, the guns swap. The new gun gets twice its
    // interval so it is ready at once; for kind 7's reload of 9 that is 18.
    if (unit.fire != 0 &&
        w[active].reloadcounter + 2 * speed >= w[active].reloadinterval * w[active].reloadmultiplier) {
        player.gunstate = other;
        w[other].reloadcounter = 2 * w[other].reloadinterval * w[other].reloadmultiplier;
    }
    // While the doublefire timer runs, mount 1 copies the active gun's counter and fires with it.
    // Otherwise mount 1 is held at 0 and never fires.
    if (player.doublefire > 0) {
        player.doublefire = std::max(0.0f, player.doublefire - speed);
        w[1].reloadcounter = w[player.gunstate].reloadcounter;
    } else {
        w[1].reloadcounter = 0;
    }
    // A camera mode other than 0 stops firing, but the blocked flags set above stay as they are.
    if (cameramain.mode != 0) {
        unit.fire = 0;
    }
}

// [SECTION] Shots

void removeweaponshot(int s) {
    // The sprite is let go by clearing kept and life, the hit polygon is freed, and the slot is
    // reset so it can be reused.
    if (s < 1 || s > maxweapons) {
        return;
    }
    typeweaponshot& shot = weaponshots[s];
    if (sprite* sp = findsprite(shot.sprite)) {
        sp->kept = 0;
        sp->life = 0;
    }
    np_freepoly(shot.polygon);
    shot = typeweaponshot{};
}

int makeweaponshot(float x, float y, float h, int k, int owner, int mount, float extra) {
    // Shots that would start outside the field are never made, and 0 is returned.
    if (std::fabs(x) > gamesizex || std::fabs(y) > gamesizey) {
        return 0;
    }
    // Kinds missing from the table have spritetype 0 and are refused here.
    if (k < 1 || k > 40 || weaponshotkinds[k].spritetype == 0) {
        return 0;
    }
    int slot = 0;
    // Free slots are searched from the top down. When all are taken, slot 1 is cleared and reused.
    for (int n = maxweapons; n >= 1 && slot == 0; --n) {
        if (weaponshots[n].inuse == 0) {
            slot = n;
        }
    }
    if (slot == 0) {
        slot = 1;
        removeweaponshot(1);
    }
    const typeweaponshot& kind = weaponshotkinds[k];
    const int spread = static_cast<int>(kind.spread);
    if (spread != 0) {
        // Spread is a random whole number of degrees either side; spread 5 gives -5 to 5.
        h += static_cast<float>(zk::Rand(-spread, spread));
    }
    const int sp =
        makeparticle(x, y, 0, h, 1, kind.width, kind.height, kind.spritetype, kind.speed, 0, 0, 0, 5000, 0, 1);
    if (sp == 0) {
        return 0;
    }
    sprite* spr = findsprite(sp);
    spr->kept = 1;
    spr->red = kind.red;
    spr->green = kind.green;
    spr->blue = kind.blue;

    typeweaponshot& shot = weaponshots[slot];
    // The whole kind record is copied first, and the fields below then override the parts that
    // belong to this one shot.
    shot = kind;
    shot.sprite = sp;
    shot.vx = spr->vx;
    shot.vy = spr->vy;
    if (shot.alpha < 0.2f) {
        shot.alpha = 1;
    }
    // A zero homing radius is raised to 200 here. Homing itself was already set to 0 in the kind
    // for such rows.
    if (shot.homingradius == 0) {
        shot.homingradius = 200;
    }
    shot.kind = k;
    shot.owner = owner;
    shot.owneractor = owner;
    shot.ownermount = mount;
    shot.extra = extra;
    shot.x = x;
    shot.y = y;
    shot.heading = h;
    shot.age = 0;
    shot.inuse = 1;
    // The owner's hostility mask is copied when the shot is made. A shot with no valid owner gets
    // all zeros, and doweaponcollision lets such a shot hit nothing.
    for (int f = 0; f <= 10; ++f) {
        shot.hostility[f] = validactor(owner) ? actors[owner].hostile[f] : 0;
    }

    if (validactor(owner) && actors[owner].inuse == 1 && shot.flashcolour >= 1 && shot.flashcolour <= 5) {
        int parent = actors[owner].sprite;
        // The muzzle flash is attached to the turret sprite when the mount has one, and otherwise
        // to the unit's sprite.
        if (validmount(mount) && actormounts[owner][mount].turret != 0) {
            parent = actormounts[owner][mount].turret;
        }
        makeshotflash(x, y, shotflashtex[shot.flashcolour], parent, 30, 0.05f);
    }
    playsound(weaponsound(shot.sound), 1, x, y);

    // The hit box is a closed rectangle with half-extents boxwidth and boxheight; the first corner
    // is repeated to close it. It is rotated by -h, the same sign used for the sprites.
    shot.polygon = np_createpoly();
    const float bw = shot.boxwidth, bh = shot.boxheight;
    np_addvertex(shot.polygon, -bw, -bh, 0);
    np_addvertex(shot.polygon, bw, -bh, 0);
    np_addvertex(shot.polygon, bw, bh, 0);
    np_addvertex(shot.polygon, -bw, bh, 0);
    np_addvertex(shot.polygon, -bw, -bh, 0);
    np_freerotatepoly(shot.polygon, -h, 1);
    return slot;
}

void doweaponshots() {
    const float speed = fl.speedfactor;
    for (int s = 1; s <= maxweapons; ++s) {
        typeweaponshot& shot = weaponshots[s];
        if (shot.inuse == 0) {
            continue;
        }
        sprite* spr = findsprite(shot.sprite);
        // A shot whose sprite is gone or has run out of life is removed before it moves.
        if (spr == nullptr || spr->life <= 0) {
            removeweaponshot(s);
            continue;
        }
        const bool owned = validactor(shot.owner) && actors[shot.owner].inuse == 1;

        // 1. Age and movement; a launching shot drifts away from its owner instead of flying.
        shot.age += speed;
        // While launching, the shot is carried by its owner's step and pushed outward from the
        // owner's centre at shot.speed. If the owner is gone, it stays where it is until the
        // launch ticks run out.
        if (shot.launchticks > 0) {
            if (owned) {
                const actortype& o = actors[shot.owner];
                shot.x += o.stepx;
                shot.y += o.stepy;
                const float dx = shot.x - o.x, dy = shot.y - o.y;
                const float d = std::hypot(dx, dy);
                if (d > 0) {
                    shot.x += dx / d * shot.speed * speed;
                    shot.y += dy / d * shot.speed * speed;
                }
            }
            shot.launchticks -= speed;
        } else {
            shot.x += shot.vx * speed;
            shot.y += shot.vy * speed;
            if (shot.moveswithowner != 0 && owned) {
                shot.x += actors[shot.owner].stepx;
                shot.y += actors[shot.owner].stepy;
            }
        }
        // Collision is tested after the move and before the bounds check, so a hit right at the
        // field's edge still counts. The shot may be freed by the test.
        doweaponcollision(s);
        if (shot.inuse == 0) {
            continue;
        }

        // 2. The field's edge, fading and growing.
        if (std::fabs(shot.x) > gamesizex || std::fabs(shot.y) > gamesizey) {
            removeweaponshot(s);
            continue;
        }
        // Alpha and sprite life both count down at the game speed.
        shot.alpha += shot.dalpha * speed;
        spr->life -= speed;
        // The trail below may add quads to the pool, which moves its sprites: keep the life, not the pointer.
        const float life = spr->life;
        spr = nullptr;
        shot.heading += shot.spin;
        shot.width += shot.dwidth;
        shot.height += shot.dheight;
        // The shot is removed once alpha falls below 0.1 or width below 1.
        if (shot.alpha < 0.1f || shot.width < 1) {
            removeweaponshot(s);
            continue;
        }

        // 3. Trail puffs behind the shot.
        if (shot.trailinterval > 0 && shot.trailtype > 0) {
            shot.trailtimer += speed;
            // At most 4 puffs are made per tick. With interval 0.38 at speed 1, the timer goes 1
            // to 0.62 to 0.24, giving 2 puffs.
            for (int puffs = 0; shot.trailtimer >= shot.trailinterval && puffs < 4; ++puffs) {
                shot.trailtimer -= shot.trailinterval;
                // Each puff is placed half the shot's height behind its centre.
                const float bx = shot.x - headingx(shot.heading) * shot.height / 2;
                const float by = shot.y - headingy(shot.heading) * shot.height / 2;
                const int puff = makeparticle(bx, by, 0, shot.heading, shot.alpha, shot.trailsize, shot.trailsize,
                                              shot.trailtype, 0, -shot.trailfade, 0, 0, 60, 0, 0);
                if (sprite* p = findsprite(puff)) {
                    p->spin = shot.trailspin * zk::Rnd(0.5f, 1.5f);
                }
            }
            // Time left over after 4 puffs is thrown away, so a long tick does not pile up a
            // backlog.
            if (shot.trailtimer >= shot.trailinterval) {
                shot.trailtimer = 0;
            }
        }

        if (shot.launchticks <= 0) {
            // 5. Homing, keeping the current target while it is valid.
            if (shot.homing != 0) {
                // Homing uses the shot's own copied mask and keeps its current target for as long
                // as that target stays valid.
                findtargetmask(shot.x, shot.y, shot.homingradius, shot.homingtarget, 1, 0, shot.owner, shot.hostility);
                shot.homingtarget = foundtarget;
                if (foundtarget != 0) {
                    shot.heading = reachangle(shot.heading, 90 - getangle(shot.x, shot.y, foundtargetx, foundtargety),
                                              shot.homingturn * speed);
                    // The velocity is rebuilt from the heading at shot.speed, which replaces any
                    // earlier clamp.
                    shot.vx = headingx(shot.heading) * shot.speed;
                    shot.vy = headingy(shot.heading) * shot.speed;
                }
            }
            // 6. Acceleration, with the velocity held to the maximum speed.
            if (shot.acceleration > 0) {
                // Acceleration is a growth factor per tick, scaled by speed: 1.1 gives ×1.1 at
                // speed 1 and ×1.2 at speed 2. Values of 0 or less mean no acceleration.
                const float f = 1 + (shot.acceleration - 1) * speed;
                shot.speed *= f;
                shot.vx *= f;
                shot.vy *= f;
            }
            // Only the velocity is clamped, while shot.speed itself keeps growing. For kind 3 the
            // clamp is at 7.
            if (shot.maxspeed > 0) {
                const float v = std::hypot(shot.vx, shot.vy);
                if (v > shot.maxspeed) {
                    shot.vx *= shot.maxspeed / v;
                    shot.vy *= shot.maxspeed / v;
                }
            }
        }

        // 7. The sprite follows the shot.
        const float alpha = shot.spritetype > 50 ? 1 : shot.alpha;
        setsprite(shot.sprite, life, shot.x, shot.y, 0, shot.vx, shot.vy, 0, shot.heading, shot.width, 0,
                  shot.height, 0, alpha, 0, 1);
    }
}

void doweaponcollision(int s) {
    if (s < 1 || s > maxweapons || weaponshots[s].inuse == 0) {
        return;
    }
    typeweaponshot& shot = weaponshots[s];
    const float speed = fl.speedfactor;
    // The test circle's radius is half of this tick's step. A speed-25 shot at speed factor 1
    // tests a half-size of 12.5.
    const float reach = shot.maxspeed > 0 ? std::hypot(shot.vx, shot.vy) : shot.speed;
    const float half = reach * speed / 2;
    for (int j = 1; j <= maxactors; ++j) {
        actortype& a = actors[j];
        // Units 90 ticks old or younger, and parked units, cannot be hit.
        if (a.inuse != 1 || a.age <= 90 || a.parked == 1) {
            continue;
        }
        if (a.faction < 1 || a.faction > 10 || shot.hostility[a.faction] <= 0) {
            continue;
        }
        // Kinds with a minimum player size, such as 16 and 17 at 75, pass through the player's
        // unit when it is smaller than that.
        if (shot.minplayersize > 0 && j == player.actor && a.sizew < shot.minplayersize) {
            continue;
        }
        bool hit;
        // Units with halfw up to 50 use a box test. Bigger units use their polygon, or a box half
        // their size.
        if (a.halfw <= 50) {
            hit = fastcollisionxy(a.x, a.y, a.halfw, a.halfh, shot.x, shot.y, half, half) != 0;
        } else {
            hit = np_polyoverlapscircle(a.poly, a.polyx, a.polyy, shot.x, shot.y, half, 1) != 0 ||
                  fastcollisionxy(a.x, a.y, a.halfw / 2, a.halfh / 2, shot.x, shot.y, half, half) != 0;
        }
        if (!hit) {
            continue;
        }
        a.lasthitter = shot.owner;
        ship& unit = ships[j];
        // A shot with passes 0 deals its damage once and is removed after the effects. Any other
        // shot deals damage times speed on each tick it overlaps, and flies on.
        if (shot.passes == 0) {
            a.health -= shot.damage;
            // A small unit that is already dying has 30 added to its dying counter on each hit.
            if (a.dying > 0 && a.sizew < 100) {
                a.dying += 30;
            }
            if (shot.silent == 0) {
                playsound(unit.shield < 1 ? sndimpact : sndshield, 1, shot.x, shot.y);
            }
            // The hit unit's own shot of its hit-spawn kind leaves the impact backwards, owned by the unit (so
            // it flies at the unit's enemies, never at the unit); its slot is freed like any other shot's.
            if (a.hitspawnkind >= 1 && a.hitspawnkind <= 40) {
                makeweaponshot(shot.x, shot.y, shot.heading + 180, a.hitspawnkind, j, 0, 0);
            }
        } else {
            a.health -= shot.damage * speed;
        }
        // The hit-flash timer is set only for small units hit by non-beam shots doing more than 30
        // damage, such as kind 4.
        if (a.sizew < 100 && shot.damage > 30 && !beamkind(shot.kind)) {
            a.hitflashtimer = 60;
        }
        a.highlight = 255;

        // Impact effect.
        if (shot.burstimpact != 0) {
            makeparticle(shot.x, shot.y, 0, 0, 1, 1.5f * shot.width, 1.5f * shot.width, 5, 0, -0.09f, 0.5f, 0.5f, 60, 0,
                         0);
        } else {
            // Explosion kind 3 is used when the unit's shield is up, and kind 7 otherwise.
            makeexplosion(shot.x, shot.y, shot.impactsize, 0, 0, 0, a.shieldup != 0 ? 3 : 7, 0, 0, 0);
        }
        if (shot.explodes != 0) {
            makeexplosion(shot.x, shot.y, shot.impactsize, 0, 1, 0, 1, 0, 0, 1);
        }

        if (shot.passes == 0) {
            // Knock-back along the shot's direction of travel, and a random spin.
            float ux = shot.vx, uy = shot.vy;
            const float v = std::hypot(ux, uy);
            if (v > 0) {
                ux /= v;
                uy /= v;
            } else {
                ux = headingx(shot.heading);
                uy = headingy(shot.heading);
            }
            // The knock-back is added, then the whole impulse is scaled by a random 80 to 120
            // percent. From rest, knock-back 0.4 along x gives 0.32 to 0.48.
            unit.impulsex = (unit.impulsex + shot.knockback * ux) / 100 * static_cast<float>(zk::Rand(80, 120));
            unit.impulsey = (unit.impulsey + shot.knockback * uy) / 100 * static_cast<float>(zk::Rand(80, 120));
            const float sign = zk::Rand(0, 1) == 0 ? -1.0f : 1.0f;
            unit.turnimpulse += sign * shot.knockback / 100 * static_cast<float>(zk::Rand(80, 120));
            // Because the shot is removed and the test returns, one shot with passes 0 hits at
            // most one unit.
            removeweaponshot(s);
            return;
        }
    }
}

// The mask is the owner's when the owner is a valid actor, and the kind's otherwise. The minimum
// size is taken from the owner's mount when one is given.
void findtarget(float x, float y, float r, int cur, int curtype, int kind, int /*mountkind*/, int owner, int mount) {
    const int* mask = nullptr;
    if (validactor(owner)) {
        mask = actors[owner].hostile;
    } else if (kind >= 1 && kind <= 40) {
        mask = weaponshotkinds[kind].hostility;
    }
    const float minsize = (validactor(owner) && validmount(mount)) ? actormounts[owner][mount].mintargetsize : 0;
    findtargetmask(x, y, r, cur, curtype, minsize, owner, mask);
}

// Every active shot is removed, together with its sprite and polygon.
void stopweapons() {
    for (int s = 1; s <= maxweapons; ++s) {
        if (weaponshots[s].inuse != 0) {
            removeweaponshot(s);
        }
    }
}

}  // namespace game

// Weapons: the shot kinds, the ten weapon mounts of every unit (reload, charge, warm-up, firing
// period, turret tracking), the player's fire control, shot creation, flight, homing and the hit
// test that turns shots into damage and knock-back. Effects the shots make live in effects.h.
#pragma once

#include "game/flow.h"

namespace game {

// [SECTION] Records

// A shot: the kinds are templates in weaponshotkinds, live shots in weaponshots.
struct typeweaponshot {
    int polygon = 0;                                        // 0 collision polygon (live shots)
    float highlightticks = 60;                              // 1 highlight fade ticks
    int highlightred = 255, highlightgreen = 0;             // 2, 3 highlight colour
    int highlightblue = 0;                                  // 4
    int red = 255, green = 255, blue = 255;                 // 5, 6, 7 shot colour
    int explodes = 0;                                       // 8 an extra explosion of kind 1 on impact
    float minplayersize = 0;                                // 9 cannot hit the player's ship smaller than this
    float age = 0;                                          // 14 ticks
    int sprite = 0;                                         // 16 sprite handle
    int spritetype = 0;                                     // 17 particle type of its sprite
    int kind = 0;                                           // 18 kind number
    float extra = 0;                                        // 19 the extra value given at firing
    float knockback = 0;                                    // 21 knock-back strength
    float heading = 0;                                      // 22
    float speed = 0;                                        // 23 units per tick
    float maxspeed = 0;                                     // 24 0 = none
    float damage = 0;                                       // 25 negative values repair
    float x = 0, y = 0;                                     // 26, 27
    int owner = 0;                                          // 30 owner actor index
    int ownermount = 0;                                     // 31 owner's mount
    float vx = 0, vy = 0;                                   // 33, 34 velocity
    float width = 0, height = 0;                            // 35, 36 sprite size
    float boxwidth = 0, boxheight = 0;                      // 37, 38 collision half-box
    int passes = 0;                                         // 39 passes through (0 = removed at its first hit)
    int owneractor = 0;                                     // 40 owner actor index
    int moveswithowner = 0;                                 // 41
    int launchmode = 0;                                     // 42
    float launchticks = 0;                                  // 44 drifts away from its owner while above 0
    int sound = 0;                                          // 45 firing sound: sndweapon(n)
    int homing = 0;                                         // 46
    float homingradius = 0;                                 // 47 0 means 200
    float homingturn = 0;                                   // 48 degrees per tick
    int homingtarget = 0;                                   // 49 current target
    float spread = 0;                                       // 50 random ±degrees at firing
    float dalpha = 0;                                       // 51 alpha change per tick
    float alpha = 1;                                        // 52
    float dwidth = 0, dheight = 0;                          // 53, 54 size change per tick
    float spin = 0;                                         // 55 degrees per tick
    float trailinterval = 0;                                // 56 ticks
    float trailtimer = 0;                                   // 57
    float trailfade = 0;                                    // 58 per tick
    float trailspin = 0;                                    // 59
    float trailsize = 0;                                    // 60
    int trailtype = 0;                                      // 61 trail particle type
    float acceleration = 0;                                 // 64 speed × (1 + (value − 1) × speed factor) per tick
    int flashcolour = 0;                                    // 65 1 red, 2 green, 3 blue, 4 yellow, 5 purple
    int burstimpact = 0;                                    // 66 1 a burst particle, 0 an explosion
    float impactsize = 0;                                   // 67 impact explosion size
    int hostility[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 68 [1 … 10] the owner's mask, set at firing
    float highlight = -1;                                   // 73 −1 off
    float reload = 0;                                       // 74 reload interval of a mount firing this kind
    int silent = 0;                                         // 75 silent impact
    int inuse = 0;                                          // 76
};

// One weapon mount of a unit (actor fields 73 … 106 hold ten of them, indices 1 … 10).
struct weaponmount {
    int shotkind = 0;       // shot kind; 0 = no weapon
    int turretpicture = 0;  // a turret sprite exists when > 0
    int turretabove = 0;    // turret drawn above the hull
    int targetkind = 0;
    float turretheading = 0;
    float turretscale = 0;
    int tracking = 0;                // aims itself
    int automatic = 0;               // fires without the unit's fire flag
    float turnrate = 0;              // turret degrees per tick
    float offsetx = 0, offsety = 0;  // in unit space
    float angleoffset = 0;
    float reloadcounter = 0;
    float reloadmultiplier = 1;
    float damagemultiplier = 1;
    float sizemultiplier = 1;
    float searchrange = 500;
    int blocked = 0;  // player fire control
    float warmupticks = 0;
    float warmupcounter = 0;
    int chargekind = 0;  // charge-effect explosion kind
    float chargesize = 0;
    float reloadinterval = 0;  // from the shot kind
    float firingcounter = 0;   // firing period
    float longestperiod = 0;
    float shortestperiod = 0;
    float chargeticks = 0;
    float chargecounter = 0;
    float mintargetsize = 0;
    int chargesound = 0;   // sndweapon index of the charge sound
    int startsound = 0;    // sndweapon index of the start sound
    float startflash = 0;  // start flash strength
    int turret = 0;        // turret sprite entity
    int target = 0;        // current target of a tracking turret
};

// [SECTION] Globals

inline typeweaponshot weaponshotkinds[41];          // 0 … 40 the shot kinds
inline typeweaponshot weaponshots[maxweapons + 1];  // 1 … 500 live shots
inline weaponmount actortypemounts[101][11];        // mount layout of each unit type [type][1 … 10]
// The live mounts of the units, actor fields 73 … 106 of actors(1 … 40): actormounts[actor][1 … 10].
// makeactor fills them with setupactormounts; setupweapons and makeplayer adjust the player's.
inline weaponmount actormounts[41][11];
inline int turrettextures[5];  // 1 UF gun, 2 Voziro gun, 3 UF beam, 4 Voziro beam turret
inline int sndweapon[21];      // firing, charge and start sounds (loaded by loadsounds)
inline int sndbonus[7];        // bonus collection sounds 1 … 6

// Results of findtarget.
inline int foundtarget = 0;
inline float foundtargetx = 0, foundtargety = 0;
inline int foundtargettype = 0;  // 0 none, 1 a unit, 2 a shot

// [SECTION] Routines

// Fill the shot kinds and the mount layouts of the unit types (actortypemounts); loadweaponshots
// calls both.
void defineweaponshots();
void definemounts();
// Loads the shot definitions at start-up.
void loadweaponshots();
// A shot of kind k at (x, y) with heading h for an owner actor and its mount; returns its index or 0.
int makeweaponshot(float x, float y, float h, int k, int owner, int mount, float extra);
// Moves every shot one frame.
void doweaponshots();
// Tests one shot against the units and applies its hit.
void doweaponcollision(int s);
// Runs the mount cycle of one unit.
void doactorweapons(int i);
// The player's fire control of the normal fighter (mount blocking, alternating guns, double fire).
void doplayerfirecontrol(int i);
// Copies a unit type's mount layout into an actor and makes its turret sprites (called by makeactor).
void setupactormounts(int i, int type);
// Frees an actor's turret sprites (called when the unit is removed).
void freeactormounts(int i);
// World position of a mount (results in mountx, mounty).
void mountposition(int i, int m);
// World position of a mount's muzzle, ahead of the mount along its firing heading (results in mountx, mounty).
void mountmuzzle(int i, int m);
inline float mountx = 0, mounty = 0;
// Chooses a target near (x, y); results in foundtarget, foundtargetx, foundtargety, foundtargettype.
void findtarget(float x, float y, float r, int cur, int curtype, int kind, int mountkind, int owner, int mount);
// Removes every shot.
void stopweapons();
// Frees one shot and its sprite and polygon.
void removeweaponshot(int s);

}  // namespace game

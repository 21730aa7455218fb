// Units of a mission: the actor records (sprite, polygon, mounts, nominal health), the ship controllers
// (flight, shields and hull, battle AI, warping, carriers, towing), the unit type tables, and the player's
// ship with its mouse aim. Units live in fixed slots 1 … maxactors; actors(i) and ships(i) describe one unit.
#pragma once

#include <string>

#include "game/flow.h"

namespace game {

struct missiongroup;

inline constexpr int maxunittypes = 100;
inline constexpr float basetimealive = 190;  // age of a new unit; collisions start at 180

// One unit's actor half (custom type actortype).
struct actortype {
    int poly;                      // 0: collision polygon handle (np_poly)
    float polyx, polyy;            // 1, 2: polygon origin
    float hitflashtimer;           // 3
    float outlinex[13];            // 4: polygon outline x[1 … 12]
    float outliney[13];            // 5
    int outlinecount;              // 6: vertices in the outline (0 = the half-box rectangle)
    int rammer;                    // 7
    int shieldup;                  // 10: 1 while the shield is up
    int reserved;                  // 11: slot may not be reused while non-zero
    int child, parent;             // 12, 13
    int spareentity;               // 15: freed on death
    float flashduration;           // 18: hit-flash duration in ticks
    float flashr, flashg, flashb;  // 19, 20, 21
    float baser, baseg, baseb;     // 22, 23, 24
    int typeflag;                  // 25: type field 9
    float polyheading;             // 26: heading of the last polygon rotation
    int deathspawnkind[11];        // 28: death-spawn shot kinds [1 … 10]
    int deathspawncount[11];       // 29
    int hitspawnkind;              // shot kind released backwards from every solid hit (0 none), from the type
    int parked;                    // 30: 1 hides the unit and skips its work
    int targetable;                // 31: 0 = may be targeted by turrets and homing shots
    int picture;                   // 32: texture actorgraphics(n)
    int animloop;                  // 33: 0 = none
    int animloopsleft;             // 34: −1 = forever
    int animplaying;               // 35
    int animframe;                 // 36: from 1
    float animtimer;               // 37
    float missionvalue[3];         // 38, 39, 40: per-type values for missions
    int faction;                   // 41
    int hostile[11];               // 42: hostility mask [1 … 10]
    float ramdamage;               // 43
    int firing;                    // 44: copy of the controller's fire flag
    float dying;                   // 46: 0 alive, counts up from 1 once health reaches 0
    float deathduration;           // 47
    float randomx, randomy;        // 48, 49: random offset inside the half-box
    int inuse;                     // 53
    int sprite;                    // 54
    int type;                      // 55
    float stepx, stepy;            // 56, 57: last movement step
    float typevalue;               // 59: type value 28
    float x, y, heading;           // 60, 61, 62
    float sizew, sizeh;            // 63, 64: sprite size
    float halfw, halfh;            // 65, 66: collision half-box
    float highlight;               // 67: hit highlight 0 … 255, −1 = off
    float maxhealth;               // 70: maximum nominal health
    float health;                  // 71: nominal health
    float healthregen;             // 72
    float age;                     // 107
    int lasthitter;                // 109
    int points;                    // 110: score points
    int thrusters[5];              // 111: thruster sprites [1 … 4]
    float thrusterframe;           // 112: 1 … 10
};

// Definition of one unit type (custom type actortypetype), copied into a new actor.
struct actortypetype {
    int defined;                   // 0: 1 for the types the game uses
    std::string picturename;       // 1: file under "gfx/ships/" without extension
    int picture;                   // 2: actorgraphics index
    float sizew, sizeh;            // 3, 4
    float halfw, halfh;            // 5
    int childtype;                 // 6: unit created with it and linked to it
    int animloop;                  // 7
    int animloops;                 // 8: loops to play, 0 = forever
    int typeflag;                  // 9
    float outlinex[13];            // 10: polygon outline [1 … 12]
    float outliney[13];            // 11
    int outlinecount;              // 12
    float thrusterx[5];            // 13: thruster offsets [1 … 4]
    float thrustery[5];            // 14
    int thrustercount;             // 15
    float flashduration;           // 18
    float flashr, flashg, flashb;  // 19, 20, 21
    float baser, baseg, baseb;     // 22, 23, 24
    int rammer;                    // 25
    float ramdamage;               // 26
    float deathduration;           // 27
    float typevalue;               // 28
    float health;                  // 29: nominal health (5000)
    float healthregen;             // 30
    int points;                    // 31
    int deathspawnkind[11];        // 32
    int deathspawncount[11];       // 33
    int hitspawnkind;              // shot kind a unit releases backwards from every solid hit (0 none)
    float missionvalue[3];         // 38, 39, 40
    int faction;                   // 67
    int hostile[11];               // 68: hostility mask [1 … 10]
};

// One unit's ship controller (custom type ship); also the template of each unit type (shiptypes).
struct ship {
    int rescuable;                 // 0
    int towslot;                   // 1: 0 not towed, else 1 … 3
    int towbeam;                   // 2: tow-beam sprite
    float templatevalue;           // 3
    int active;                    // 4
    int type;                      // 5
    float shield, maxshield;       // 6, 7
    float shieldregen;             // 8
    float hull, maxhull;           // 9, 10
    float x, y, heading;           // 11, 12, 13
    float vx, vy;                  // 14, 15
    float turnspeed;               // 16
    float mass;                    // 17: percent; impulses are divided by mass / 100
    float impulsex, impulsey;      // 18, 19
    float turnimpulse;             // 20
    float thrust;                  // 21: thrust applied this frame
    float enginethrust;            // 22
    float maxspeed;                // 23: per axis
    float stun;                    // 24: no thrust while above 0
    int healthbar, healthbarback;  // 25, 26
    float healthbaralpha;          // 27
    int fire;                      // 28
    int thrusting;                 // 29
    float turnrate;                // 30
    int halo;                      // 31: shield halo sprite
    float haloalpha;               // 32
    float range;                   // 34
    float mindistance;             // 35
    int orbit;                     // 36: O
    int neverflees;                // 37: N
    int passive;                   // 38: P
    int stationary;                // 39: S
    int holdsinrange;              // 40: H
    int grouparea;                 // 41: G
    int edgeallowed;               // 42: E
    int ignoresfriends;            // 43: F
    int target;                    // 44: 0 none, 1 … 40 a unit, 1000 a point
    float pointx, pointy;          // 45, 46
    float retarget;                // 47: retarget timer
    missiongroup* group;           // 48: the shared blank group when none
    int invulnerable;              // 49: hull refilled every frame
    float priority;                // 50
    float warptimer;               // 51
    float warpalpha;               // 52
    int warpdirection;             // 53: 1 arriving, −1 leaving
    float warpspeed;               // 54
    float warpx, warpy;            // 55, 56
    float launchx, launchy;        // 58, 59: launch point offset
    int launchpivot;               // 60
    int launches;                  // 61
    int launchesleft;              // 62
    float launchinterval;          // 63
    float launchtimer;             // 64
    int launchtype;                // 65
    int hatch;                     // 66: hatch sprite
    int hatchtexture;              // 67: hatch animation texture number
    float hatchframe;              // 68
    int hatchframes;               // 69
    int hatchstate;                // 70: 1 opening, −1 closing, 0 still
    float hatchscale;              // 71: 0 = size / 8
    int nobar;                     // 72: no health bar (the planet: debris burst on death)
    int outsidearea;               // 73
};

// The player (custom type playertype).
struct playertype {
    int actor;            // 0: actor index of the player's ship
    int kind;             // 1: 0 the fighter; 1, 2, 3 the ships of types 45, 46, 47
    int aimline;          // 2: aim-line sprite
    float halodirection;  // 3: pulse direction of the invulnerability halo
    int cash;             // 4
    int score;            // 5
    float invulnerable;   // 6: ticks
    float doublefire;     // 7: ticks
    float fasterfire;     // 8: ticks
    int gunstate;         // 9: 2 or 3, the side gun firing next
    int gunstate2;        // 10
    int state;            // 13: 0 alive, 1 destroyed and dying, 2 dead
    int tows;             // 14: ships in tow
};

// The player's equipment for a mission (custom type playersetuptype), filled by startmission.
struct playersetuptype {
    int primary;            // 0: 1 Pulse Cannon, 2 Star Blaster, 3 Plasma Cannon
    int secondary;          // 1: 1 Beam Laser, 2 Rocket Burst, 3 Heavy Torpedo
    int skill;              // 2: 1 easy … 4 insane
    int shieldlevel;        // 3
    int autorocketslevel;   // 4
    int beamlaserlevel;     // 5
    int rocketburstlevel;   // 6
    int pulsecannonlevel;   // 7
    int plasmacannonlevel;  // 8
    int heavytorpedolevel;  // 9
    int starblasterlevel;   // 10
};

inline actortype actors[maxactors + 1];
inline ship ships[maxactors + 1];
inline actortypetype actortypes[maxunittypes + 1];
inline ship shiptypes[maxunittypes + 1];
inline playertype player;
inline playersetuptype playersetup;
inline int kills = 0;
inline int hitstaken = 0;
inline int thrusterchannel = 0;  // channel of the looping thruster sound (0 = none); menus stop it
inline int currentfactioninplay[11];
inline int totalfactioncreated[11];
inline int totalfactiondead[11];
inline int factioncollisions[11][11];

inline int actorgraphics[maxunittypes + 1];  // ship pictures by picture number
inline std::string actorgraphicpath[maxunittypes + 1];
inline int thrustertextures[11];  // "gfx/ships/thruster1.jpg" … 10
inline int hatchtextures[2];      // spawn animation textures
inline int shieldtexture = 0;     // "gfx/shields.bmp"
inline int crosshair = 0;         // the aim cursor, placed on the plane by docamera
inline int actorsloaded = 0;      // doactors runs once loadactors has

// Scripted play: the player's ship flies and fights by itself, and its hull and shield never fall.
inline int scriptautopilot = 0;
inline int scriptinvulnerable = 0;
// While the ship is invulnerable by script, the shield and hull a mortal ship would have left after the hits
// it took (the shield regenerating as a real one does; the hull may go below 0, where the ship would have
// been destroyed). A test sets them to the ship's maximum when it starts counting.
inline float scriptshadowshield = 0;
inline float scriptshadowhull = 0;
// Objective a mission names for the autopilot: a unit to attack, or the home ship that towed shuttles are
// brought to (actor index; 0 = the nearest hostile unit, or the centre of the field while towing).
inline int autopilottarget = 0;
// Where the autopilot takes ships in tow once it has three or none is left to pick up (a mission's safe
// place; the field's centre unless the mission names one). Reset with the actors at every mission start.
inline float autopilothomex = 0;
inline float autopilothomey = 0;
// A place a mission sends the autopilot to when it names no unit (a lure line, a search area): with
// autopilotpoint set and nothing in tow the ship flies to (autopilotpointx, autopilotpointy) without
// fighting. Reset with the actors at every mission start.
inline int autopilotpoint = 0;
inline float autopilotpointx = 0;
inline float autopilotpointy = 0;
// A unit the autopilot must leave alone (a station to capture, not destroy): never chosen as the nearest
// hostile, and the guns hold while it lies in the line of fire. Actor index, 0 = none; reset with the actors.
inline int autopilotspare = 0;
// A unit a mission asks the autopilot to defend (actor index, 0 = none): with no unit named to attack, the
// ship goes for the hostile unit nearest to it within autopilotguardradius, and stays by it while none is
// near. Reset with the actors at every mission start.
inline int autopilotguard = 0;
inline float autopilotguardradius = 900;

// [SECTION] creation and removal
int makeship(float x, float y, float h, int k, int force = 0, int reserved = 0);  // makeship2 without group
int makeship2(float x, float y, float h, int k, missiongroup* group, int force, int reserved, int spare);
int makeactor(float x, float y, float h, int k, int force, int reserved);  // the actor half; 0 on failure
int makeplayer(float x, float y, float h, int kind);  // the player's ship with its equipment; its index
void setupweapons(int i);                             // the player's chosen weapons on its mounts
void stopactors();                                    // every actor slot freed
void stopships();                                     // every controller inactive, bars hidden
void warpin(int i);                                   // hyperspace arrival
void warpout(int i);                                  // hyperspace departure

// [SECTION] load-time set-up
void loadactors();
void loadactorgraphics();
void loadships();
void loadspawnanim();
void loadmouseaim();

// [SECTION] per frame
void doactors();
void doactoranimations(actortype& a);
void doactorcollisions(actortype& a, int i);
void doactordeathcheck(actortype& a, int i);
void doactordeath(actortype& a, int i);
void doactormovement(actortype& a, int i);
void doactorai(actortype& a, int i);
void updateactor(actortype& a, int i);
void shipdeath(int i);
void doship(ship& s, actortype& a, int i);
void doshipwarp(ship& s, actortype& a, int i);
void doshipspawning(ship& s, actortype& a, int i);
void doshipmovement(ship& s, actortype& a, int i);
void doshipshields(ship& s, actortype& a, int i);
void doshiprescue(ship& s, actortype& a, int i);
void doshiphealth(ship& s, actortype& a, int i);
void doshipdamage(ship& s, actortype& a, int i);
void doshipweapons(ship& s, actortype& a, int i);
void doshipbattleai(ship& s, actortype& a, int i);
int findshiptarget(ship& s, actortype& a, int i);
void doplayership(ship& s, actortype& a, int i);
void doplayerrescuehandling();
void domouseaim(ship& s, actortype& a, int i);
// Stops the thruster sound and lets go of the mouse buttons the autopilot holds (turning it off, ending play).
void resetplayercontrols();

}  // namespace game

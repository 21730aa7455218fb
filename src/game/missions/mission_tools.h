// Small rules the mission scripts share: stepping the script, whether a named unit is lost or still flying,
// a unit past a line of the field, parking and un-parking units for an intro, ships that arrive by warp,
// the player's ship parked for the intro, a group's preferred enemies, the timed defeat step, waves from
// spawners, drifting ships towed home, and APCs boarding a captured ship. Every routine takes any index and treats one
// outside 1 … maxactors as "none".
#pragma once

#include <initializer_list>
#include <string_view>

#include "game/mission_helpers.h"

namespace game {

// Advances the script to step p: `missionpart` = p, `missiontime` = 0.
void gotostep(int p);

// True once the named unit's hull has reached 0 (or its slot no longer holds a live ship); false for 0.
bool unitlost(int i);
// True while the unit is in play: in use, active and with hull left.
bool unitalive(int i);
// True when the live unit has crossed the vertical line x (to its left / to its right).
bool passedleft(int i, float x);
bool passedright(int i, float x);
// Keeps a unit out of play until a later step / lets it act again.
void parkunit(int i);
void unparkunit(int i);
// Un-parks a live unit and brings it in by hyperspace at its place.
void unparkwarp(int i);
// Ends the intro: the player's ship appears by warp and may act.
void arriveplayer();
// Every parked live unit of the group appears by warp and may act (the player's wing arriving with it).
void unparkgroup(const missiongroup* group);
// A new unit of type k in the group arriving by warp at (x, y); its index or 0.
int warpship(float x, float y, float heading, int k, missiongroup* group);
// A named unit of type k in the group (its slot reserved unless reserved is 0) arrives by warp at (x, y), a
// radar ping shows where, and the speaker announces it; its index or 0.
int warpinannounced(float x, float y, float heading, int k, missiongroup* group, std::string_view speaker,
                    std::string_view line, int reserved = 1);
// A defeat step that holds for a while (the loss speech is read, the last explosions play): once it has run
// `ticks`, the mission ends lost and the script moves past it, so that it ends once.
void losesafter(float ticks);
// The player's ship of the given kind (0 the fighter, 1 … 3 the capital ships) at (x, y), parked for the
// intro; stored in playernum.
int makeparkedplayer(float x, float y, float heading, int kind = 0);
// The group prefers these enemy groups, in order (at most five; the rest of its list is cleared).
void setenemies(missiongroup* g, std::initializer_list<missiongroup*> enemies);
// The unit's hull as a share of its maximum (0 for no unit or a unit without hull).
float hullshare(int i);

// [SECTION] Waves from spawners

// Ships of one type launched by a spawner from a box of the field.
struct wave {
    float x1, y1, x2, y2;  // launch box
    float heading;         // of the ships as they arrive
    int type;              // unit type
    float interval;        // ticks between launches
    int maxalive, count;   // at most maxalive in play at once; count in the whole wave
};

// A spawner of the wave's ships (arriving by warp) into the group; idle until the script sets its `left`.
spawner* makewave(const wave& w, missiongroup* g);
// Starts the wave: the spawner launches all of it, and a radar ping marks the middle of its launch box.
void launchwave(spawner* s, const wave& w);

// [SECTION] Rescue: drifting ships towed home

// Where towed ships are taken and who speaks for the home ship.
struct rescuehome {
    float x, y;                 // the home ship's place at set-up; the dock stays there once it is gone
    float safezone;             // a ship in tow this close to the home ship docks
    std::string_view speaker;   // the home ship's name on its speeches
    std::string_view lostline;  // what it says when a drifting ship is destroyed
};

// Starts a rescue of rescueship[1 … count] (at most 15): none rescued or lost yet, aliverescues = count.
void startrescue(int count);
// One frame of the rescue. A ship in tow inside the safe zone of the live home unit (or of its set-up place)
// docks: it leaves the tow, jumps clear by hyperspace, counts in `rescued`, and the home ship counts aloud.
// A drifting ship destroyed counts as lost, with the home ship's lost line while `speaklosses`. Updates
// `aliverescues` (the ships not lost).
void dorescue(int home, const rescuehome& dock, bool speaklosses);

// [SECTION] Boarding: APCs take a captured ship

inline constexpr int capturedfaction = 3;  // a captured ship: the APCs' boarding beams seek it, no gun aims at it
inline constexpr int maxapcs = 4;

// The APCs sent to board one captured ship.
struct boardingparty {
    int apcs[maxapcs] = {};  // actor indexes, 0 for none
    int count = 0;
    int target = 0;       // the ship they board
    float dockrange = 0;  // an APC this close to the target's centre has docked
};

// The ship's shields are down: it stops, its guns fall silent and it changes hands (capturedfaction).
void captureship(int i);
// Adds a new APC to the party (none past maxapcs) and brings it in by hyperspace.
void addapc(boardingparty& b, int unit);
// True when a live APC lies within dock range of the live target; with `moor`, each docked APC holds still
// alongside it.
bool apcsdocked(const boardingparty& b, bool moor);
// APCs still in play / APCs whose hull is gone.
int apcsleft(const boardingparty& b);
int apcsdestroyed(const boardingparty& b);

}  // namespace game

// Mission 22 "Interception": fifty Voziro suicide bombers stream from a spawner on the right, at most four at a
// time, towards our fleet parked off the left edge. A bomber past the fleet line has got through (it jumps out
// and is counted). The bombers fly unshielded and blow up at half their type's hull; four fleet fighters fly
// with the player and two escort waves with the bombers. Won at step 3 once the spawner is empty and no bomber
// remains; lost at step 3 once more than five have got through.
#include <cmath>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/mission_script.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

// [SECTION] Cast

constexpr int suicidebomber = 20, vozirofighter = 2, voziroadvanced = 19;
constexpr int ufcarrier = 28, uffrigate = 23, uffighter = 3;

constexpr float west = -90.0f, east = 90.0f;

struct placement {
    float x, y;
};
// Our fleet, holding at and beyond the left edge of the field (out of the bombers' reach: they count on crossing).
// The two frigates sit in the first view, at the edge below the HUD's corner, so the opening line about the fleet
// shows it; their boxes end 80 units behind the fleet line, so a bomber is counted before it could ram them, and
// they hold their fire (the fight is the player's).
constexpr placement fleetcarrier{-3000, 0};  // UFS Goliath, ufship1
constexpr placement fleetfrigates[] = {{-2460, 20}, {-2460, -200}};
constexpr float fleetline = -2300.0f;  // a bomber past this x has got through to the fleet
constexpr placement playerstart{-1600, 0};
constexpr placement wingmen[] = {{-1700, 250}, {-1700, -250}, {-1850, 500}, {-1850, -500}};

// The bombers (voziro1): fifty from the right edge, a few at a time.
constexpr int bombertotal = 50;
constexpr int maxgotthrough = 5;  // no more than five may get through
constexpr float bomberx1 = 2500, bombery1 = -1800, bomberx2 = 2800, bombery2 = 1800;
constexpr float bomberinterval = 100;
constexpr int bomberalive = 4;
constexpr float bomberhullshare = 0.5f;  // no shield, and the charge goes off at half the hull of the type
constexpr float bomberaim = 300.0f;      // each bomber aims at the fleet line within this band of its own y
// The scripted autopilot's interception: where it waits on the bombers' line, how far a bomber may be
// behind the ship and still count as coming (the first of those to reach the line is met first), and how
// near the fleet line a slipped bomber is chased instead.
constexpr placement interceptstation{-1000, 0};
constexpr float turnbackmargin = 150.0f;
constexpr float lastchance = 900.0f;
// Escort fighters (voziro2), in two waves.
constexpr float escortx1 = 2400, escorty1 = -1500, escortx2 = 2700, escorty2 = 1500;
constexpr int escortcount = 8, escortalive = 4;
constexpr float escortinterval = 120;

// Backdrop: open space, a distant planet and drifting debris.
constexpr int skybox = 1;
constexpr int planet = 6;
constexpr float planetx = 1500, planety = -1200, planetz = 4500, planetsize = 900;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 250;
constexpr float panticks = 150;
constexpr float secondescort = 25;  // the second escort wave comes once this many bombers are left
enum step {
    intro1 = 0,   // briefing line 2, pan to the spawn area
    intro2 = 1,   // briefing line 3, back to the player
    arrival = 2,  // the player warps in, the bombers come
    stream = 3,   // the interception
    over = 4
};

const char* const briefing[] = {
    "50 Voziro suicide bombes on route to attack our fleet.",
    "Stop the suicide bombers. No more than 5 may survive.",
    "Bombers are highly explosive, avoid collisions.",
};

int gotthrough = 0;
int secondwave = 0;
int warned = 0;

// Every bomber flies for the fleet; one past the fleet line jumps out and counts as got through. The
// scripted autopilot intercepts as a pilot would: the bomber still coming towards it that is nearest the
// line, else the one nearest the line; between bombers it waits on the line they fly rather than chase the escorts
// east.
void steerbombers() {
    autopilottarget = 0;
    autopilotpoint = 1;
    autopilotpointx = interceptstation.x;
    autopilotpointy = interceptstation.y;
    const bool player = unitalive(playernum);
    float nearestahead = 1.0e9f, nearestline = 1.0e9f;
    int ahead = 0, behind = 0;
    for (int i = 1; i <= maxactors; ++i) {
        if (!unitalive(i) || ships[i].group != voziro1 || actors[i].parked) {
            continue;
        }
        if (actors[i].x < fleetline) {
            ++gotthrough;
            ships[i].group = &blankmission;  // no longer one of the stream
            warpout(i);
            continue;
        }
        if (ships[i].maxshield > 0) {
            // Stripped for the run: what would feed a shield generator goes into the charge, which a few
            // hits set off.
            ships[i].maxshield = ships[i].shield = 0;
            ships[i].maxhull = ships[i].hull = ships[i].hull * bomberhullshare;
        }
        if (ships[i].warptimer <= 0 && player) {
            if (actors[i].x > actors[playernum].x - turnbackmargin && actors[i].x < nearestahead) {
                nearestahead = actors[i].x;
                ahead = i;
            }
            if (actors[i].x < nearestline) {
                nearestline = actors[i].x;
                behind = i;
            }
        }
        if (ships[i].warptimer <= 0) {
            const float y = std::fmax(-bomberaim, std::fmin(bomberaim, actors[i].y));
            flyto(i, fleetline - 400, y);
        }
    }
    // A bomber that has slipped past the ship and is close to the line comes first: it is the next to count.
    autopilottarget = behind > 0 && actors[behind].x < fleetline + lastchance ? behind : (ahead > 0 ? ahead : behind);
}

}  // namespace

void setup_mission22() {
    friend1 = makemissiongroup();  // the fleet
    friend2 = makemissiongroup();  // the player's wing
    voziro1 = makemissiongroup();  // the bombers
    voziro2 = makemissiongroup();  // their escorts
    gotthrough = 0;
    secondwave = 0;
    warned = 0;

    ufship1 = makeship2(fleetcarrier.x, fleetcarrier.y, east, ufcarrier, friend1, 0, 1, 0);
    ships[ufship1].launchesleft = 0;
    ships[ufship1].stationary = 1;
    ships[ufship1].invulnerable = 1;  // the fleet is off the field: only crossings count against it
    for (const placement& f : fleetfrigates) {
        const int i = makeship2(f.x, f.y, east, uffrigate, friend1, 0, 0, 0);
        ships[i].stationary = 1;
        ships[i].invulnerable = 1;
        ships[i].passive = 1;
    }
    for (const placement& w : wingmen) {
        actors[makeship2(w.x, w.y, east, uffighter, friend2, 0, 0, 0)].parked = 1;
    }
    setenemies(friend2, {voziro1, voziro2});
    setenemies(voziro2, {friend2});
    spawner1 = makespawner(bomberx1, bombery1, bomberx2, bombery2, voziro1, suicidebomber, bomberinterval, west, 1,
                           bomberalive, 0);
    spawner2 = makespawner(escortx1, escorty1, escortx2, escorty2, voziro2, vozirofighter, escortinterval, west, 1,
                           escortalive, 0);

    playernum = makeplayer(playerstart.x, playerstart.y, east, 0);
    actors[playernum].parked = 1;

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(fleetcarrier.x + 700, fleetcarrier.y, 1);
    narrationmessage(briefing[0]);
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    startmusic(1);
    changebkg(skybox);
}

void mission22_runtime() {
    steerbombers();
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                movecamera(bomberx1, 0, panticks);
                makeradarping(bomberx1, 0);
                narrationmessage(briefing[1]);
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                narrationmessage(briefing[2]);
                movecameratoplayer(200);
                gotostep(arrival);
            }
            break;
        case arrival:
            if (missiontime > introline) {
                arriveplayer();
                unparkgroup(friend2);
                spawner1->left = bombertotal;
                spawner2->left = escortcount;
                makeradarping(bomberx1, 0);
                speechmessage("UFS Goliath", "Bombers on long range scan. Fifty of them. Stop them, Verozer!");
                startmusic(3);
                gotostep(stream);
            }
            break;
        case stream:
            if (secondwave == 0 && spawner1->left <= secondescort) {
                secondwave = 1;
                spawner2->left += escortcount;
                warpin(makeship2(escortx1, 0, west, voziroadvanced, voziro2, 0, 0, 0));
                makeradarping(escortx1, 0);
                speechmessage("UFS Goliath", "Second escort wave! Don't let the fighters draw you off the bombers!");
            }
            if (warned == 0 && gotthrough > 0) {
                warned = 1;
                speechmessage("UFS Goliath", "A bomber got through! We can't take many of those!");
            }
            if (gotthrough > maxgotthrough && endmissiontime == 0.0f) {
                speechmessage("UFS Goliath", "Too many bombers got through! The fleet is burning!");
                endmission(0);
                gotostep(over);
            } else if (spawner1->left == 0 && voziro1->alive == 0 && endmissiontime == 0.0f) {
                spawner2->left = 0;
                speechmessage("UFS Goliath", "That was the last bomber. The fleet owes you one, Verozer.");
                endmission(1);
                gotostep(over);
            }
            break;
        default:
            break;
    }
}

}  // namespace game

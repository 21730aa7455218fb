// Mission 29 "Repair At All Costs": three United Fleet repair ships (group friend2) arrive at the crippled
// UFS Oblivion and work on it for 10800 ticks, while the Voziro throw fighters, bombers that go for the
// repair ships, and corvettes at the yard. Won when the repair (step 8) has run 10800 ticks; lost when the
// Oblivion is destroyed or every repair ship is lost.
#include <array>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/missions.h"
#include "game/missions/mission_script.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

// [SECTION] Cast
constexpr int ufbattlecruiser = 24, ufrepairship = 15, uffighter = 3, vozirofighter = 2, vozirobomber = 10,
              vozirocorvette = 12;

struct castunit {
    float x, y, heading;
};

// The UFS Oblivion (ufship1), held in place; the player beside it.
constexpr castunit oblivion{0, 0, 90};
constexpr castunit playerstart{0, -450, 0};
// The repair ships (friend2) warp in around the cruiser at step 2 and stay at their posts.
constexpr std::array<castunit, 3> repairposts{{{-220, 160, 90}, {220, 160, -90}, {0, -250, 0}}};
// Alpha fighters (friend1) flying cover.
constexpr std::array<castunit, 3> alphawing{{{-400, -400, 0}, {400, -400, 0}, {0, 400, 180}}};
// The repair's length and the waves through it (ticks into step 8).
constexpr float repairticks = 10800;
constexpr float repairshield = 400;
constexpr float bomberwaveat = 1800, corvettewaveat = 4200, secondbomberwaveat = 6300, lastpushat = 8400;
constexpr float halfwayat = repairticks / 2, almostat = repairticks - 1200;
// Fighters all through the repair (voziro1, spawner 1), from the edges of the field.
constexpr float fighterx1 = -2500, fightery1 = 1800, fighterx2 = 2500, fightery2 = 2500;
constexpr float fighterinterval = 150;
constexpr int fightermaxalive = 5, fightercount = 60;
// Bombers that go for the repair ships (voziro2, spawner 2), from the right.
constexpr float bomberx1 = 2300, bombery1 = -1500, bomberx2 = 2600, bombery2 = 1500;
constexpr float bomberinterval = 200;
constexpr int bombermaxalive = 4, bomberwave = 8;
// Corvettes (voziro3) warping in on the left and below.
constexpr std::array<castunit, 2> corvettes{{{-2000, 500, 90}, {600, -2000, 0}}};
constexpr int backdrop = 4, musicintro = 2, musicbattle = 3;
constexpr int planetpicture = 3, debrispicture = 10;

constexpr float briefingticks = 250, panticks = 150, arrivalticks = 300;
constexpr float defencereach = 2500;  // how far from the repair the autopilot goes after attackers

std::array<int, 3> repairunits{};
int wavesdone = 0;     // waves of step 8 already started
int repairsalive = 0;  // repair ships still working, as last counted

int countrepairships() {
    int n = 0;
    for (int i : repairunits) {
        n += unitalive(i) ? 1 : 0;
    }
    return n;
}

// The waves of the repair, started in turn as step 8 runs.
void dorepairwaves() {
    if (wavesdone == 0 && missiontime > bomberwaveat) {
        spawner2->left = bomberwave;
        voziro2->destroyed = 0;
        makeradarping(bomberx1, 0);
        speechmessage("UFS Oblivion", "Bombers on the right! They are going for the repair ships!");
        wavesdone = 1;
    } else if (wavesdone == 1 && missiontime > corvettewaveat) {
        for (const castunit& c : corvettes) {
            warpship(c.x, c.y, c.heading, vozirocorvette, voziro3);
            makeradarping(c.x, c.y);
        }
        speechmessage("Alpha 1", "Two corvettes dropping out of hyperspace!");
        wavesdone = 2;
    } else if (wavesdone == 2 && missiontime > halfwayat) {
        speechmessage("Repair Team", "Hull sealed. Halfway there, keep them busy.");
        wavesdone = 3;
    } else if (wavesdone == 3 && missiontime > secondbomberwaveat) {
        spawner2->left = bomberwave;
        voziro2->destroyed = 0;
        makeradarping(bomberx1, 0);
        speechmessage("UFS Oblivion", "Second bomber wave, same heading!");
        wavesdone = 4;
    } else if (wavesdone == 4 && missiontime > lastpushat) {
        spawner1->maxalive = fightermaxalive * 2;
        makeradarping(0, fightery1);
        speechmessage("Alpha 1", "They are throwing everything at us now!");
        wavesdone = 5;
    } else if (wavesdone == 5 && missiontime > almostat) {
        speechmessage("Repair Team", "Engines coming online. Just a little longer!");
        wavesdone = 6;
    }
}

// The autopilot defends the repair: it meets the bombers first, and otherwise the attackers nearest a
// working repair ship, anywhere on the field.
void pointautopilot() {
    autopilottarget = nearestmember(voziro2, oblivion.x, oblivion.y);
    autopilotguard = 0;
    for (int i : repairunits) {
        if (autopilotguard == 0 && unitalive(i)) {
            autopilotguard = i;
        }
    }
    autopilotguardradius = defencereach;
}

}  // namespace

void setup_mission29() {
    repairunits = {};
    wavesdone = 0;
    repairsalive = 0;
    friend1 = makemissiongroup();
    friend2 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    ufship1 = makeship2(oblivion.x, oblivion.y, oblivion.heading, ufbattlecruiser, friend1, 0, 1, 0);
    ships[ufship1].stationary = 1;
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    for (const castunit& c : alphawing) {
        makeship2(c.x, c.y, c.heading, uffighter, friend1, 0, 0, 0);
    }
    setenemies(friend1, {voziro2, voziro1, voziro3});
    setenemies(voziro1, {friend1});
    setenemies(voziro2, {friend2, friend1});
    setenemies(voziro3, {friend1, friend2});
    spawner1 = makespawner(fighterx1, fightery1, fighterx2, fightery2, voziro1, vozirofighter, fighterinterval, 180, 1,
                           fightermaxalive, 0);
    spawner2 = makespawner(bomberx1, bombery1, bomberx2, bombery2, voziro2, vozirobomber, bomberinterval, -90, 1,
                           bombermaxalive, 0);
    cameramain.x = oblivion.x - 1500;
    cameramain.y = oblivion.y;
    movecamera(oblivion.x, oblivion.y, panticks);
    narrationmessage("United Fleet repair ships en-route");
    makebkgobject(planetpicture, 1200, -900, 4000, 1000, 1000);
    makebkgobject(debrispicture, -900, 700, 1200, 250, 250);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission29_runtime() {
    switch (missionpart) {
        case 0:
            if (missiontime > briefingticks) {
                narrationmessage("Protect them And UFS-Oblivion Until repairs are complete");
                gotostep(1);
            }
            break;
        case 1:  // the repair ships arrive
            if (missiontime > briefingticks) {
                narrationmessage("The UFS Oblivion must survive.");
                for (size_t n = 0; n < repairposts.size(); ++n) {
                    repairunits[n] =
                        warpship(repairposts[n].x, repairposts[n].y, repairposts[n].heading, ufrepairship, friend2);
                    if (repairunits[n] != 0) {
                        ships[repairunits[n]].stationary = 1;  // at work on the hull
                        // Yard tenders under heavy shields: bare repair ships fell to a single bomber pass.
                        ships[repairunits[n]].maxshield = ships[repairunits[n]].shield = repairshield;
                    }
                }
                repairship = repairunits[0];
                repairsalive = countrepairships();
                speechmessage("Repair Team", "Repair team on station. Starting work on the Oblivion's engines.");
                gotostep(2);
            }
            break;
        case 2:
            if (missiontime > arrivalticks) {
                movecameratoplayer(panticks);
                arriveplayer();
                gotostep(3);
            }
            break;
        case 3:  // the first fighters: the repair clock starts
            if (missiontime > arrivalticks) {
                spawner1->left = fightercount;
                voziro1->destroyed = 0;
                makeradarping(0, fightery1);
                speechmessage("UFS Oblivion", "Voziro fighters incoming. Hold them off until the repairs are done!");
                startmusic(musicbattle);
                gotostep(8);
            }
            break;
        case 8:
            dorepairwaves();
            pointautopilot();
            if (missiontime > repairticks) {
                speechmessage("UFS Oblivion", "Repairs complete! All systems are back online.");
                spawner1->left = 0;
                spawner2->left = 0;
                endmission(1);
                gotostep(9);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0 && missionpart < 9) {
        if (shiplost(ufship1)) {
            speechmessage("Alpha 1", "We lost the UFS Oblivion!");
            endmission(0);
        } else if (missionpart >= 2 && friend2->destroyed == 1 && countrepairships() == 0) {
            speechmessage("UFS Oblivion", "The repair ships are gone! We will never get out of here now.");
            endmission(0);
        } else if (countrepairships() < repairsalive) {
            speechmessage("Repair Team", "We lost a repair ship! The rest of us keep working.");
        }
        repairsalive = countrepairships();
    }
}

}  // namespace game

// Mission 32 "Opportune Attack": a lone Voziro battleship on patrol, caught before its fleet joins it.
// The player and a wing of UF bombers strike while it flies its patrol route between two points with a
// small fighter screen. Won when the battleship (voziroship1) is destroyed; lost when the strike (step 8)
// has run 3000 ticks, as the Voziro capital ships arrive.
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
constexpr int ufbomber = 13, ufheavybomber = 27, vozirofighter = 2, vozirobattleship = 37, vozirocruiser = 17;

struct castunit {
    float x, y, heading;
};

// The player and the bomber wing (friend1), parked at the left until they warp in at step 2.
constexpr castunit playerstart{-2000, -300, 90};
constexpr std::array<castunit, 4> bombers{{{-2150, -100, 90}, {-2150, -500, 90}, {-2300, 100, 90}, {-2300, -700, 90}}};
// The battleship (voziroship1, voziro1) patrolling between two points on the right.
constexpr castunit battleship{900, 1200, 180};
constexpr float patrolax = 900, patrolay = 1200, patrolbx = 900, patrolby = -1200;
constexpr float patrolturn = 200;           // it turns for the other end this close to a patrol point
constexpr float patrolshieldshare = 0.25f;  // the part of its shield it can raise while on patrol
// Its fighter screen (voziro2, spawner 1), launched around it.
constexpr float screenhalf = 400;
constexpr float screeninterval = 200;
constexpr int screenmaxalive = 5, screencount = 20;
// The Voziro capital ships that arrive when time runs out (voziro3).
constexpr std::array<castunit, 3> fleet{{{2400, 0, -90}, {2400, 600, -90}, {2400, -600, -90}}};
// The strike's time limit and the warnings before it (ticks into step 8).
constexpr float timelimit = 3000, firstwarning = 1500, lastwarning = 2400;
constexpr int backdrop = 3, musicintro = 4, musicbattle = 5;
constexpr int planetpicture = 1;

constexpr float briefingticks = 250, panticks = 150, arrivalticks = 300;

int patrolleg = 0;  // 0 heading for point a, 1 for point b
int warnings = 0;   // time warnings given during step 8

// The battleship flies its patrol between the two points; its screen follows it.
void patrol() {
    if (!unitalive(voziroship1)) {
        return;
    }
    const float gx = patrolleg == 0 ? patrolax : patrolbx;
    const float gy = patrolleg == 0 ? patrolay : patrolby;
    const float dx = actors[voziroship1].x - gx;
    const float dy = actors[voziroship1].y - gy;
    if (dx * dx + dy * dy < patrolturn * patrolturn) {
        patrolleg = 1 - patrolleg;
    }
    flyto(voziroship1, gx, gy);
    spawner1->x1 = actors[voziroship1].x - screenhalf;
    spawner1->x2 = actors[voziroship1].x + screenhalf;
    spawner1->y1 = actors[voziroship1].y - screenhalf;
    spawner1->y2 = actors[voziroship1].y + screenhalf;
}

}  // namespace

void setup_mission32() {
    patrolleg = 1;
    warnings = 0;
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    for (const castunit& c : bombers) {
        const int type = &c == &bombers[0] ? ufheavybomber : ufbomber;
        const int i = makeship2(c.x, c.y, c.heading, type, friend1, 0, 1, 0);
        actors[i].parked = 1;
    }
    voziroship1 = makeship2(battleship.x, battleship.y, battleship.heading, vozirobattleship, voziro1, 0, 1, 0);
    // Caught on patrol with its shields powered down: the opportunity the strike is named for.
    ships[voziroship1].maxshield *= patrolshieldshare;
    ships[voziroship1].shield = 0;
    setenemies(friend1, {voziro1, voziro2});
    setenemies(voziro2, {friend1});
    spawner1 = makespawner(battleship.x - screenhalf, battleship.y - screenhalf, battleship.x + screenhalf,
                           battleship.y + screenhalf, voziro2, vozirofighter, screeninterval, 180, 0, screenmaxalive,
                           screencount);
    autopilottarget = voziroship1;
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(battleship.x, battleship.y, panticks);
    makeradarping(battleship.x, battleship.y);
    narrationmessage("This Voziro Battle Ship is in the middle of a patrol.");
    makebkgobject(planetpicture, 1500, -1500, 4500, 1200, 1200);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission32_runtime() {
    patrol();
    switch (missionpart) {
        case 0:
            if (missiontime > briefingticks) {
                narrationmessage("More Voziro capital ships will arrive in roughly 3 minutes.");
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > briefingticks) {
                narrationmessage("Destroy the Battle Ship Before more Voziro forces arrive.");
                movecameratoplayer(panticks);
                gotostep(2);
            }
            break;
        case 2:  // the strike group warps in
            if (missiontime > briefingticks) {
                arriveplayer();
                unparkgroup(friend1);
                speechmessage("Bomber Lead", "Bomber wing in position. Clear us a path to that battleship.");
                gotostep(3);
            }
            break;
        case 3:  // the clock starts
            if (missiontime > arrivalticks) {
                speechmessage("Bomber Lead", "It has seen us. Fighters launching! Go, go, go!");
                makeradarping(actors[voziroship1].x, actors[voziroship1].y);
                startmusic(musicbattle);
                gotostep(8);
            }
            break;
        case 8:
            if (warnings == 0 && missiontime > firstwarning) {
                speechmessage("Bomber Lead", "Long range sensors show Voziro capital ships closing. Hurry!");
                warnings = 1;
            } else if (warnings == 1 && missiontime > lastwarning) {
                speechmessage("Bomber Lead", "They are almost here! Finish it now!");
                makeradarping(fleet[0].x, fleet[0].y);
                warnings = 2;
            }
            if (missiontime > timelimit) {
                for (const castunit& c : fleet) {
                    const int i = makeship2(c.x, c.y, c.heading, vozirocruiser, voziro3, 0, 0, 0);
                    warpin(i);
                }
                speechmessage("Bomber Lead", "Voziro fleet has arrived! We have to abort, pull out!");
                endmission(0);
                gotostep(9);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0 && missionpart < 9 && shiplost(voziroship1)) {
        speechmessage("Bomber Lead", "The battleship is breaking up! Let's get out of here before the fleet arrives.");
        spawner1->left = 0;
        endmission(1);
        gotostep(9);
    }
}

}  // namespace game

// Mission 28 "Protect Oblivion": the UFS Oblivion, a battle cruiser with its engines down, waits for
// repairs while the Voziro try to take it by boarding. Fighters tie up the defence, then small APCs come
// from the left, the right and above (spawners 2, 3, 4) and fly straight for the cruiser; an APC that
// reaches it docks and holds still. Lost when the Oblivion is destroyed or an APC has stayed docked for
// more than 300 ticks; won at step 8 when no APC remains and spawners 2, 3 and 4 are empty.
#include <algorithm>
#include <array>
#include <cmath>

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
constexpr int ufbattlecruiser = 24, uffighter = 3, vozirofighter = 2, voziroapc = 42, vozirodestroyer = 22;

// The UFS Oblivion (ufship1), held in place in the middle of the field.
constexpr float oblivionx = 0, obliviony = 0, oblivionheading = 90;
// The player and two escorts, parked beside it until they warp in at step 2.
constexpr float playerx = 0, playery = -500, playerheading = 0;
constexpr float escortx = 250, escorty = -450;
// Fighters that keep the defence busy (voziro1, spawner 1), from above.
constexpr float fighterx1 = -1500, fightery1 = 1800, fighterx2 = 1500, fightery2 = 2300;
constexpr float fighterinterval = 140;
constexpr int fightermaxalive = 6, fightercount = 24;
// The APCs (voziro2): spawner 2 from the left, 3 from the right, 4 from above; a few at a time.
constexpr float apcinterval = 260;
constexpr int apcmaxalive = 3, apcsperside = 5;
constexpr float leftx1 = -2700, lefty1 = -800, leftx2 = -2400, lefty2 = 800;
constexpr float rightx1 = 2400, righty1 = -800, rightx2 = 2700, righty2 = 800;
constexpr float topx1 = -800, topy1 = 2400, topx2 = 800, topy2 = 2700;
// An APC this close to the Oblivion's centre has docked; docked this long, its boarders have taken it.
constexpr float dockdistance = 280;
constexpr float docklimit = 300;
// The destroyer that covers the last boarding run (voziro3).
constexpr float destroyerx = 0, destroyery = 2200, destroyerheading = 180;
constexpr int backdrop = 4, musicintro = 2, musicbattle = 5;
constexpr int planetpicture = 3;

constexpr float briefingticks = 250, panticks = 150, firstwaveticks = 500, apcwaveticks = 500;
constexpr float warningticks = 60;  // the Oblivion calls out a docked APC this long after it latches on

// Each APC slot's boarding: ticks docked, and where on the Oblivion's hull it has latched on.
struct boarding {
    float ticks = 0;
    int latched = 0;
    float offsetx = 0, offsety = 0;
};
std::array<boarding, maxactors + 1> apcdock{};

float distanceto(int i, float x, float y) {
    const float dx = actors[i].x - x;
    const float dy = actors[i].y - y;
    return std::sqrt(dx * dx + dy * dy);
}

bool isapc(int i) { return unitalive(i) && ships[i].group == voziro2 && actors[i].parked == 0; }

// Every frame: the APCs fly for the Oblivion and hold on once docked; counts them, their dock time, and
// names the nearest one as the autopilot's objective. Returns true once one has been docked too long.
bool doapcs() {
    apcsalive = 0;
    apcdocked = 0;
    docktime = 0;
    int nearest = 0;
    float best = 1.0e9f;
    for (int i = 1; i <= maxactors; ++i) {
        boarding& b = apcdock[static_cast<size_t>(i)];
        if (!isapc(i)) {
            b = boarding{};
            continue;
        }
        ++apcsalive;
        const float d = distanceto(i, actors[ufship1].x, actors[ufship1].y);
        if (b.latched == 0 && d < dockdistance && ships[i].warptimer <= 0) {
            b.latched = 1;
            b.offsetx = actors[i].x - actors[ufship1].x;
            b.offsety = actors[i].y - actors[ufship1].y;
        }
        if (b.latched == 1) {
            // Latched on: it rides on the hull where it docked until it is shot off.
            ++apcdocked;
            actors[i].x = ships[i].x = actors[ufship1].x + b.offsetx;
            actors[i].y = ships[i].y = actors[ufship1].y + b.offsety;
            ships[i].vx = ships[i].vy = 0;
            b.ticks += fl.speedfactor;
            docktime = std::max(docktime, b.ticks);
        } else {
            flyto(i, actors[ufship1].x, actors[ufship1].y);
        }
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    autopilottarget = nearest;
    return docktime > docklimit;
}

bool apcspawnersempty() { return spawner2->left == 0 && spawner3->left == 0 && spawner4->left == 0; }

}  // namespace

void setup_mission28() {
    apcdock = {};
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    ufship1 = makeship2(oblivionx, obliviony, oblivionheading, ufbattlecruiser, friend1, 0, 1, 0);
    ships[ufship1].stationary = 1;
    makeparkedplayer(playerx, playery, playerheading);
    ufship2 = makeship2(escortx, escorty, 0, uffighter, friend1, 0, 1, 0);
    actors[ufship2].parked = 1;
    ufship3 = makeship2(-escortx, escorty, 0, uffighter, friend1, 0, 1, 0);
    actors[ufship3].parked = 1;
    setenemies(friend1, {voziro2, voziro1, voziro3});
    setenemies(voziro1, {friend1});
    spawner1 = makespawner(fighterx1, fightery1, fighterx2, fightery2, voziro1, vozirofighter, fighterinterval, 180, 1,
                           fightermaxalive, 0);
    spawner2 = makespawner(leftx1, lefty1, leftx2, lefty2, voziro2, voziroapc, apcinterval, 90, 1, apcmaxalive, 0);
    spawner3 = makespawner(rightx1, righty1, rightx2, righty2, voziro2, voziroapc, apcinterval, -90, 1, apcmaxalive, 0);
    spawner4 = makespawner(topx1, topy1, topx2, topy2, voziro2, voziroapc, apcinterval, 180, 1, apcmaxalive, 0);
    cameramain.x = oblivionx;
    cameramain.y = obliviony - 1500;
    movecamera(oblivionx, obliviony, panticks);
    narrationmessage("Long range sensors indicate Voziro attack imminent.");
    makebkgobject(planetpicture, 1200, -900, 4000, 1000, 1000);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission28_runtime() {
    const bool boarded = doapcs();
    switch (missionpart) {
        case 0:
            if (missiontime > briefingticks) {
                narrationmessage("The UFS Oblivion must survive.");
                speechmessage("UFS Oblivion", "Engines are down and our guns are half dead. We are a sitting duck.");
                gotostep(1);
            }
            break;
        case 1:  // the player and two escorts warp in beside the cruiser
            if (missiontime > briefingticks) {
                movecameratoplayer(panticks);
                arriveplayer();
                unparkwarp(ufship2);
                unparkwarp(ufship3);
                gotostep(2);
            }
            break;
        case 2:  // fighters from above
            if (missiontime > firstwaveticks) {
                spawner1->left = fightercount;
                voziro1->destroyed = 0;
                makeradarping(0, fightery1);
                speechmessage("UFS Oblivion", "Voziro fighters inbound from above. Keep them off our hull!");
                startmusic(musicbattle);
                gotostep(3);
            }
            break;
        case 3:  // the first boarding craft, from the left
            if (missiontime > apcwaveticks) {
                spawner2->left = apcsperside;
                makeradarping(leftx2, 0);
                speechmessage("UFS Oblivion", "Voziro APCs! They mean to board us. Do not let them dock!");
                gotostep(4);
            }
            break;
        case 4:  // from the right
            if (spawner2->left == 0) {
                spawner3->left = apcsperside;
                makeradarping(rightx1, 0);
                speechmessage("Alpha 2", "More APCs coming round from the right!");
                gotostep(5);
            }
            break;
        case 5:  // from above, covered by a destroyer
            if (spawner3->left == 0) {
                spawner4->left = apcsperside;
                voziroship1 = makeship2(destroyerx, destroyery, destroyerheading, vozirodestroyer, voziro3, 0, 0, 0);
                warpin(voziroship1);
                setenemies(voziro3, {friend1});
                makeradarping(0, topy1);
                speechmessage("UFS Oblivion", "A destroyer is covering a last boarding run from above!");
                gotostep(8);
            }
            break;
        case 8:  // the last boarding craft
            if (apcspawnersempty() && apcsalive == 0) {
                speechmessage("UFS Oblivion", "No more boarding craft on sensors. Thank you, Verozer.");
                spawner1->left = 0;
                endmission(1);
                gotostep(9);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0 && missionpart < 9) {
        if (shiplost(ufship1)) {
            speechmessage("Alpha 2", "We lost the UFS Oblivion!");
            endmission(0);
        } else if (boarded) {
            speechmessage("UFS Oblivion", "Boarders on every deck! We have lost the ship!");
            endmission(0);
        } else if (apcdocked > 0 && docktime > warningticks && docktime <= warningticks + fl.speedfactor) {
            speechmessage("UFS Oblivion", "An APC has docked! Blast it off our hull!");
        }
    }
}

}  // namespace game

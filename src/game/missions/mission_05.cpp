// Mission 5 "Break Through": four Voziro blockades bar the way up the field, mine fields between them.
// The UFS Predator (ufship1) follows the player up, one cleared blockade at a time; an ambush warps in
// behind at the third blockade and a destroyer reinforces the last one. Won when the last blockade
// (voziro4) is destroyed at step 5; lost when the Predator is destroyed.
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/missions.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

// [SECTION] Cast
constexpr int vozirofighter = 2, vozirominetype = 6, vozirocorvette = 12, vozirodestroyer = 22, uffrigate = 23;

// The player and the UFS Predator (ufship1) start at the bottom, the Predator inside its support area.
constexpr float playerx = 0, playery = -2100;
constexpr float predatorx = 0, predatory = -2350, supporthalf = 450;

// One blockade: its centre, the half size of the area it holds, its fighters and an optional capital ship.
struct blockade {
    float x, y;
    float halfw, halfh;
    int fighters;
    int capitaltype;  // 0 = none
};
// From the bottom up: voziro1 ... voziro4.
constexpr blockade blockades[4] = {
    {0, -900, 500, 250, 5, 0},                 // a fighter line
    {-500, 250, 500, 300, 5, vozirocorvette},  // fighters round a corvette, on the left
    {500, 1300, 500, 300, 6, vozirocorvette},  // the same on the right
    {0, 2150, 600, 250, 6, 0},                 // the last line, a destroyer warps in at step 5
};
constexpr float fightergap = 140;
// Spatial mines between the blockades (in no group: they only ram what touches them).
constexpr float mines[][2] = {
    {-900, -1500}, {-300, -1450}, {350, -1550},  {900, -1400},  // before the first line
    {300, -350},   {800, -200},   {-1100, -300},                // around the corvette on the left
    {-300, 800},   {-900, 850},   {1100, 700},   {100, 650},    // the middle band
    {-600, 1700},  {700, 1750},   {-100, 1800},                 // before the last line
};
// The ambush of step 4: six fighters warp in behind, three at a time.
constexpr float ambushx1 = -900, ambushy1 = -1600, ambushx2 = 900, ambushy2 = -1300;
constexpr int ambushcount = 6, ambushmaxalive = 3;
constexpr float ambushinterval = 90;
// The destroyer that reinforces the last line.
constexpr float destroyerx = 0, destroyery = 2400, destroyerheading = 180;
// Backdrop 5 with a planet and drifting wreckage of earlier blockade runners.
constexpr int planetpicture = 5;
constexpr float planetx = 1600, planety = 400, planetz = 5000, planetsize = 900;
constexpr float wreckx = -1500, wrecky = 1500;
constexpr int backdrop = 5, musicintro = 1, musicbattle = 3;

missiongroup* blockadegroups[4] = {};

// The Predator moves its support area up to a cleared blockade.
void advancepredator(const blockade& b) {
    wp1->x = b.x;
    wp1->y = b.y;
}

}  // namespace

void setup_mission5() {
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    voziro4 = makemissiongroup();
    voziro5 = makemissiongroup();
    blockadegroups[0] = voziro1;
    blockadegroups[1] = voziro2;
    blockadegroups[2] = voziro3;
    blockadegroups[3] = voziro4;

    ufship1 = makeship2(predatorx, predatory, 0, uffrigate, friend1, 0, 1, 0);
    wp1 = makewaypoint(predatorx, predatory, supporthalf, supporthalf, 0);
    friend1->area = wp1;
    makeparkedplayer(playerx, playery, 0);

    for (int n = 0; n < 4; ++n) {
        const blockade& b = blockades[n];
        wp[n + 2] = makewaypoint(b.x, b.y, b.halfw, b.halfh, 0);
        blockadegroups[n]->area = wp[n + 2];
        for (int f = 0; f < b.fighters; ++f) {
            const float x = b.x + fightergap * (static_cast<float>(f) - (b.fighters - 1) / 2.0f);
            makeship2(x, b.y, 180, vozirofighter, blockadegroups[n], 0, 0, 0);
        }
        if (b.capitaltype != 0) {
            makeship2(b.x, b.y + b.halfh / 2, 180, b.capitaltype, blockadegroups[n], 0, 0, 0);
        }
    }
    for (const auto& m : mines) {
        makeship2(m[0], m[1], 0, vozirominetype, &blankmission, 0, 0, 0);
    }
    spawner1 = makespawner(ambushx1, ambushy1, ambushx2, ambushy2, voziro5, vozirofighter, ambushinterval, 0, 1,
                           ambushmaxalive, 0);

    cameramain.x = playerx;
    cameramain.y = playery;
    movecamera(blockades[0].x, blockades[0].y, 150);
    narrationmessage("These Voziro blockades must be eliminated.");
    makebkgobject(planetpicture, planetx, planety, planetz, planetsize, planetsize);
    makeearthexplode(wreckx, wrecky, 1);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission5_runtime() {
    switch (missionpart) {
        case 0:  // up the field over the blockades
            if (missiontime > 250) {
                movecamera(blockades[3].x, blockades[3].y, 300);
                for (const blockade& b : blockades) {
                    makeradarping(b.x, b.y);
                }
                narrationmessage("UFS Predator will give support.");
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > 350) {
                movecameratoplayer(200);
                narrationmessage("Engage only one group at a time. Avoid spatial mines.");
                gotostep(2);
            }
            break;
        case 2:  // the player warps in
            if (missiontime > 300) {
                unparkwarp(playernum);
                speechmessage("UFS Predator", "Verozer, take the first line. We will follow you up.");
                startmusic(musicbattle);
                gotostep(3);
            }
            break;
        case 3:
            if (voziro1->destroyed == 1) {
                advancepredator(blockades[0]);
                speechmessage("UFS Predator", "First blockade down. Their corvette on the left is next.");
                makeradarping(blockades[1].x, blockades[1].y);
                gotostep(6);
            }
            break;
        case 6:  // second blockade down: an ambush warps in behind
            if (voziro2->destroyed == 1) {
                advancepredator(blockades[1]);
                speechmessage("UFS Predator", "Fighters warping in behind us! Watch your back, Verozer.");
                spawner1->left = ambushcount;
                voziro5->destroyed = 0;
                makeradarping((ambushx1 + ambushx2) / 2, (ambushy1 + ambushy2) / 2);
                gotostep(4);
            }
            break;
        case 4:  // third blockade down: a destroyer reinforces the last line
            if (voziro3->destroyed == 1) {
                advancepredator(blockades[2]);
                speechmessage("UFS Predator", "A Voziro destroyer is joining the last blockade. Break through!");
                voziroship1 = warpship(destroyerx, destroyery, destroyerheading, vozirodestroyer, voziro4);
                makeradarping(destroyerx, destroyery);
                gotostep(5);
            }
            break;
        case 5:
            if (voziro4->destroyed == 1) {
                spawner1->left = 0;
                speechmessage("UFS Predator", "The way is clear. Well flown, Verozer.");
                endmission(1);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0 && unitlost(ufship1)) {
        speechmessage("Alpha 1", "We lost the UFS Predator!");
        endmission(0);
    }
}

}  // namespace game

// Mission 3 "Bomber Battle": Gamma Wing and its frigate, the UFS Hydra, have caught Voziro bombers
// flying without escort. Three bomber waves come at the Hydra: a pack ahead, a stream from the right and,
// at step 12, heavy bombers warping in from above. Won when that last wave (voziro3) is destroyed at
// step 12; lost when the Hydra (ufship1) is destroyed.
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
constexpr int uffighter = 3, uffrigate = 23, vozirobomber = 10, voziroheavybomber = 35;

// The UFS Hydra (ufship1), Gamma Wing's frigate, in the lower middle of the field. A frigate, not a corvette:
// with a corvette's shield and hull the three bomber waves sank it even with the player fighting them.
constexpr float hydrax = 0, hydray = -1000;
// Gamma Wing: four fighters around the Hydra, inside its area.
constexpr float gammaoffsets[4][2] = {{-250, 150}, {250, 150}, {-250, -150}, {250, -150}};
constexpr float hydraareahalf = 700;
// The player, parked below the Hydra until step 2.
constexpr float playerx = 0, playery = -1700;
// The first bomber pack (voziro1): eight bombers in two rows above the field's centre, heading down.
constexpr float packx = 0, packy = 1300, packgapx = 160, packgapy = 140;
constexpr int packrows = 2, packcolumns = 4;
// The stream from the right (voziro2): 12 bombers, 4 at a time, every 150 ticks.
constexpr float streamx1 = 2000, streamy1 = -800, streamx2 = 2300, streamy2 = 800;
constexpr float streampingx = 2150, streampingy = 0;
constexpr int streamcount = 12, streammaxalive = 4;
constexpr float streaminterval = 150;
// The heavy bombers of step 12 (voziro3): four in a line above.
constexpr float heavyx = -300, heavyy = 2100, heavygap = 200;
constexpr int heavies = 4;
// Backdrop 3 with a large planet low on the left.
constexpr int planetpicture = 2;
constexpr float planetx = -1200, planety = -600, planetz = 4500, planetsize = 1100;
constexpr int backdrop = 3, musicintro = 1, musicbattle = 3;

}  // namespace

void setup_mission3() {
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();

    ufship1 = makeship2(hydrax, hydray, 0, uffrigate, friend1, 0, 1, 0);
    wp1 = makewaypoint(hydrax, hydray, hydraareahalf, hydraareahalf, ufship1);
    friend1->area = wp1;
    for (const auto& offset : gammaoffsets) {
        makeship2(hydrax + offset[0], hydray + offset[1], 0, uffighter, friend1, 0, 0, 0);
    }
    makeparkedplayer(playerx, playery, 0);

    // The bombers go for the Hydra first.
    for (missiongroup* g : {voziro1, voziro2, voziro3}) {
        g->enemies[1] = friend1;
    }
    for (int row = 0; row < packrows; ++row) {
        for (int column = 0; column < packcolumns; ++column) {
            const float x = packx + packgapx * (static_cast<float>(column) - (packcolumns - 1) / 2.0f);
            makeship2(x, packy + packgapy * static_cast<float>(row), 180, vozirobomber, voziro1, 0, 0, 0);
        }
    }
    spawner1 = makespawner(streamx1, streamy1, streamx2, streamy2, voziro2, vozirobomber, streaminterval, 270, 1,
                           streammaxalive, 0);

    cameramain.x = hydrax;
    cameramain.y = hydray;
    movecamera(packx, packy, 200);
    narrationmessage("Gamma Wing has intercepted a group of Voziro bombers.");
    makebkgobject(planetpicture, planetx, planety, planetz, planetsize, planetsize);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission3_runtime() {
    switch (missionpart) {
        case 0:  // the camera shows the bombers
            if (missiontime > 250) {
                makeradarping(packx, packy);
                narrationmessage("They have no fighter escort. Take advantage of this.");
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > 250) {
                movecameratoplayer(200);
                narrationmessage("Aid Gamma Wing and destroy all bombers.");
                gotostep(2);
            }
            break;
        case 2:  // the player warps in
            if (missiontime > 250) {
                unparkwarp(playernum);
                speechmessage("Gamma Leader", "Verozer, glad you could make it. Hit them before they reach the Hydra!");
                startmusic(musicbattle);
                gotostep(3);
            }
            break;
        case 3:  // the pack is half gone: a stream from the right
            if (voziro1->alive <= packrows * packcolumns / 2) {
                speechmessage("UFS Hydra", "More bombers closing from the right flank!");
                spawner1->left = streamcount;
                voziro2->destroyed = 0;
                makeradarping(streampingx, streampingy);
                gotostep(4);
            }
            break;
        case 4:  // pack and stream destroyed: heavy bombers warp in above
            if (voziro1->destroyed == 1 && spawner1->left == 0 && voziro2->destroyed == 1) {
                speechmessage("Gamma Leader", "Heavy bombers dropping out of hyperspace above us. Last push!");
                for (int n = 0; n < heavies; ++n) {
                    warpship(heavyx + heavygap * static_cast<float>(n), heavyy, 180, voziroheavybomber, voziro3);
                }
                makeradarping(heavyx + heavygap * (heavies - 1) / 2.0f, heavyy);
                gotostep(12);
            }
            break;
        case 12:
            if (voziro3->destroyed == 1) {
                speechmessage("UFS Hydra", "All bombers destroyed. Thank you, Verozer.");
                endmission(1);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0 && unitlost(ufship1)) {
        speechmessage("Gamma Leader", "We lost the UFS Hydra!");
        endmission(0);
    }
}

}  // namespace game

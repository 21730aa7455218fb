// Cut-scene 41 "Cutscene: Apocoalypse Then": the last defenders of the Earth face the VoziroVengeance and
// its capital ships; Fleet Command and the KFS Vengeance speak, the defence line breaks and the Earth is
// destroyed. Space or Escape skips it; it ends with endmission(0), which leads on to mission 1 when the
// campaign has just begun.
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
constexpr int uffighter = 3, ufdestroyer = 5, earthtype = 8, vozirocruiser = 17, vozirobattleship = 37,
              vozirovengeance = 40, vozirofighter = 2;

// The Earth (bigship) in the upper middle of the field.
constexpr float earthx = 0, earthy = 900;
// The defence line between the Earth and the enemy: two destroyers and four fighters (friend1).
constexpr float defence[][3] = {
    {-450, 200, ufdestroyer}, {450, 200, ufdestroyer},  // destroyers
    {-250, 350, uffighter},   {-80, 380, uffighter},    // fighters
    {80, 380, uffighter},     {250, 350, uffighter},
};
// The Voziro fleet warps in below at step 1 (voziro1): the Vengeance between two capital ships, fighters.
constexpr float vengeancex = 0, vengeancey = -700;
constexpr float capitals[][3] = {{-700, -900, vozirocruiser}, {700, -900, vozirobattleship}};
constexpr float fighters[][2] = {{-300, -500}, {300, -500}, {-150, -400}, {150, -400}};
// The player's ship waits parked off to the side (the skip hint needs a parked player).
constexpr float playerx = 0, playery = -2300;
// Backdrop 1 with the Moon behind the Earth.
constexpr int moonpicture = 1;
constexpr float moonx = -900, moony = 1600, moonz = 5000, moonsize = 500;
constexpr int backdrop = 1, music = 1;
// The final strike: the shield falls and one hit larger than the hull left.
constexpr float finalstrike = 1000;

void nextstep(int p) {
    missionpart = p;
    missiontime = 0;
}

}  // namespace

void setup_mission41() {
    missioncutscene = 1;
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    bigship = makeship2(earthx, earthy, 0, earthtype, friend1, 0, 1, 0);
    for (const auto& d : defence) {
        makeship2(d[0], d[1], 180, static_cast<int>(d[2]), friend1, 0, 0, 0);
    }
    voziro1->enemies[1] = friend1;
    makeparkedplayer(playerx, playery, 0);

    cameramain.x = earthx;
    cameramain.y = earthy;
    movecamera(0, 0, 250);
    narrationmessage("Five years after the Battle of Titan Gate, the Voziro have returned for the Earth.");
    makebkgobject(moonpicture, moonx, moony, moonz, moonsize, moonsize);
    startmusic(music);
    changebkg(backdrop);
}

void mission41_runtime() {
    switch (missionpart) {
        case 0:
            if (missiontime > 300) {
                speechmessage("Fleet Command",
                              "All remaining ships, hold the line above the Earth. Nothing gets through!");
                nextstep(1);
            }
            break;
        case 1:  // the Voziro fleet arrives
            if (missiontime > 300) {
                voziroship1 = warpship(vengeancex, vengeancey, 0, vozirovengeance, voziro1);
                voziroship2 = warpship(capitals[0][0], capitals[0][1], 0, static_cast<int>(capitals[0][2]), voziro1);
                voziroship3 = warpship(capitals[1][0], capitals[1][1], 0, static_cast<int>(capitals[1][2]), voziro1);
                for (const auto& f : fighters) {
                    warpship(f[0], f[1], 0, vozirofighter, voziro1);
                }
                nextstep(2);
            }
            break;
        case 2:
            if (missiontime > 150) {
                speechmessage("KFS Vengeance", "Your fleet is broken, Earthlings. Your world is next.");
                nextstep(3);
            }
            break;
        case 3:
            if (missiontime > 400) {
                speechmessage("Fleet Command", "We can't hold them! All ships, fall back to Mars!");
                movecamera(earthx, earthy, 200);
                nextstep(4);
            }
            break;
        case 4:  // the Vengeance's final strike
            if (missiontime > 300) {
                if (unitalive(bigship)) {
                    ships[bigship].shield = 0;
                    ships[bigship].hull = 1;
                    actors[bigship].health = 5000 - finalstrike;
                }
                nextstep(5);
            }
            break;
        case 5:
            if (missiontime > 200) {
                narrationmessage("The Earth has been destroyed.");
                if (unitalive(voziroship1)) {
                    // Where the Earth was there is nothing left to show: the line plays over its destroyer.
                    movecamera(actors[voziroship1].x, actors[voziroship1].y, 200);
                }
                nextstep(6);
            }
            break;
        case 6:
            if (missiontime > 400) {
                endmission(0);
                nextstep(7);
            }
            break;
        default:
            break;
    }
}

}  // namespace game

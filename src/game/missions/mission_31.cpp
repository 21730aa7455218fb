// Mission 31 "Hyperspace Malfunction": the Verozer's jump goes wrong and drops it, alone, next to the KFS
// Vengeance and its squadron of VoziroVengeance fighters (types 40, 43, 44, 48, 49). The player holds out
// while the hyperspace systems recover: first the three wingmen, then two more fighters, then the
// Vengeance itself joins in, until it calls its squadron away. Won when the last step (6) has run 300
// ticks; lost only by the player's death.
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
constexpr int vengeance = 40, wingleader = 43, wingleft = 44, wingright = 48, vengeancefighter = 49;

struct castunit {
    int type;
    float x, y, heading;
};

// The player, where the broken jump left it.
constexpr castunit playerstart{0, 0, -700, 0};
// The KFS Vengeance (voziroship1, voziro3) watching from above while its wingmen attack.
constexpr castunit vengeanceship{vengeance, 0, 1700, 180};
// Its three wingmen (voziro1).
constexpr std::array<castunit, 3> wingmen{{
    {wingleader, 0, 1300, 180},
    {wingleft, -350, 1450, 180},
    {wingright, 350, 1450, 180},
}};
// Two more fighters warp in from the sides at step 3 (voziro2).
constexpr std::array<castunit, 2> reinforcements{{
    {vengeancefighter, -1800, -300, 90},
    {vengeancefighter, 1800, -300, -90},
}};
constexpr int backdrop = 2, musicintro = 4, musicbattle = 5;
constexpr int planetpicture = 2, debrispicture = 11;

constexpr float briefingticks = 250, panticks = 150, speechticks = 300;
constexpr float wingmenticks = 2400;        // the wingmen alone, at most this long
constexpr float reinforcementticks = 2400;  // with the two fighters, at most this long
constexpr float vengeanceticks = 900;       // the Vengeance itself in the fight
constexpr float departureticks = 200, winticks = 300;
constexpr int wingmenleftforwave = 1;  // the fighters come once only this many wingmen fly

int place(const castunit& c, missiongroup* group) { return makeship2(c.x, c.y, c.heading, c.type, group, 0, 1, 0); }

int countalive(missiongroup* group) { return group->destroyed == 1 ? 0 : group->alive; }

}  // namespace

void setup_mission31() {
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    voziroship1 = place(vengeanceship, voziro3);
    ships[voziroship1].stationary = 1;
    for (const castunit& c : wingmen) {
        const int i = place(c, voziro1);
        ships[i].stationary = 1;  // they hold formation until the player is released
    }
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    narrationmessage("HYPERSPACE SYSTEMS MALFUNCTION");
    makebkgobject(planetpicture, -1600, 1400, 4500, 1100, 1100);
    makebkgobject(debrispicture, 900, -900, 1200, 260, 260);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission31_runtime() {
    switch (missionpart) {
        case 0:  // the camera finds who is waiting
            if (missiontime > briefingticks) {
                movecamera(vengeanceship.x, vengeanceship.y, panticks);
                makeradarping(vengeanceship.x, vengeanceship.y);
                speechmessage("UFS Verozer", "Where am I? Hyperspace systems are down... Oh no.");
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > speechticks) {
                speechmessage("KFS Vengeance", "The Verozer, delivered right to us. Take him.");
                movecameratoplayer(panticks);
                gotostep(2);
            }
            break;
        case 2:  // the wingmen attack
            if (missiontime > speechticks) {
                actors[playernum].parked = 0;
                for (int i = 1; i <= maxactors; ++i) {
                    if (unitalive(i) && ships[i].group == voziro1) {
                        ships[i].stationary = 0;
                    }
                }
                startmusic(musicbattle);
                gotostep(3);
            }
            break;
        case 3:  // two more fighters
            if (missiontime > wingmenticks || countalive(voziro1) <= wingmenleftforwave) {
                for (const castunit& c : reinforcements) {
                    const int i = place(c, voziro2);
                    warpin(i);
                    makeradarping(c.x, c.y);
                }
                speechmessage("UFS Verozer", "Hyperspace systems at forty percent. More of them coming in!");
                gotostep(4);
            }
            break;
        case 4:  // the Vengeance itself
            if (missiontime > reinforcementticks || (voziro1->destroyed == 1 && voziro2->destroyed == 1)) {
                ships[voziroship1].stationary = 0;
                speechmessage("KFS Vengeance", "Enough. I will deal with you myself.");
                gotostep(5);
            }
            break;
        case 5:  // the squadron is called away
            if (missiontime > vengeanceticks) {
                speechmessage("KFS Vengeance", "Another time, Verozer. The fleet is waiting for us.");
                for (int i = 1; i <= maxactors; ++i) {
                    if (unitalive(i) && actors[i].parked == 0 && ships[i].group != &blankmission &&
                        (ships[i].group == voziro1 || ships[i].group == voziro2 || ships[i].group == voziro3)) {
                        warpout(i);
                    }
                }
                gotostep(7);
            }
            break;
        case 7:
            if (missiontime > departureticks) {
                speechmessage("UFS Verozer", "Hyperspace systems restored. Setting course for the fleet.");
                gotostep(6);
            }
            break;
        case 6:
            if (missiontime > winticks) {
                endmission(1);
                gotostep(8);
            }
            break;
        default:
            break;
    }
}

}  // namespace game

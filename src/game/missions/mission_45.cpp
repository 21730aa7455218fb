// Cut-scene 45 "Cutscene: 5": after the final battle. Behind the narration the broken Voziro fleet jumps
// away one ship after another while the United Fleet holds the field; the player's ship stays parked, so
// Space or Escape skips the scene. It ends with endmission(0) after its last line.
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/final_act.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

using namespace finalact;

// [SECTION] Cast
struct placement {
    float x, y, heading;
    int type;
};
constexpr int ufdreadnaught = 25, ufbattlecruiser = 24, uffrigate = 23, vozirobattleship = 37;
constexpr int vozirocruiser = 17, vozirodestroyer = 22, vozirofrigate = 34;
constexpr placement playerstart{0, -1400, 0, 0};
constexpr placement victors[] = {
    {-600, -900, 0, ufdreadnaught}, {600, -1000, 0, ufbattlecruiser}, {0, -700, 0, uffrigate}};
// The fleeing Voziro, damaged, in the order they jump away.
constexpr placement fleeing[] = {{-500, 700, 0, vozirocruiser},
                                 {500, 900, 0, vozirobattleship},
                                 {-1100, 1100, 0, vozirodestroyer},
                                 {1000, 500, 0, vozirofrigate},
                                 {0, 1300, 0, vozirodestroyer}};
constexpr int fleeingcount = 5;
constexpr placement victorsview{0, -850, 0, 0};  // the camera's view of the victors once the Voziro are gone
constexpr float battered = 0.3f;                 // the fleeing ships' hull share

// Backdrop: the blue sky of the battle, its planet.
constexpr int skybox = 1;

// [SECTION] Steps and timings (ticks)
constexpr float lineticks = 300, panticks = 200, jumpgap = 110;
enum step { narrating = 0, ended = 1 };

const std::initializer_list<const char*> lines = {
    "Battered and broken, the Voziro fleet flees the battle.",
    "Thanks to the Verozer, the Voziro production is crippled and their once superior fleet is all but destroyed.",
    "It is but a matter of time before the United Fleet prevails.",
    "Once and for all...",
};

int fleeingunits[fleeingcount];
int lineshown = 0;  // narration lines shown so far
int jumped = 0;     // fleeing ships gone so far
float jumptimer = 0;

}  // namespace

void setup_mission45() {
    missioncutscene = 1;
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    for (const placement& v : victors) {
        const int i = makeship2(v.x, v.y, v.heading, v.type, friend1, 0, 0, 0);
        if (validunit(i)) {
            ships[i].passive = 1;  // the battle is over: nobody fires
            ships[i].stationary = 1;
        }
    }
    for (int k = 0; k < fleeingcount; ++k) {
        const placement& v = fleeing[k];
        fleeingunits[k] = makeship2(v.x, v.y, v.heading, v.type, voziro1, 0, 0, 0);
        if (validunit(fleeingunits[k])) {
            ships[fleeingunits[k]].passive = 1;
            ships[fleeingunits[k]].hull = battered * ships[fleeingunits[k]].maxhull;
        }
    }
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading, 0);
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(0, 400, panticks);  // drift towards the fleeing fleet
    lineshown = 1;
    jumped = 0;
    jumptimer = 0;
    narrationmessage(*lines.begin());
    changebkg(skybox);
    makebkgobject(6, -1000, 800, 4500, 1200, 1200);
    startmusic(1);
}

void mission45_runtime() {
    // The Voziro jump away one after another.
    jumptimer += fl.speedfactor;
    if (jumped < fleeingcount && jumptimer > jumpgap) {
        jumptimer = 0;
        if (unitalive(fleeingunits[jumped])) {
            warpout(fleeingunits[jumped]);
        }
        ++jumped;
    }
    switch (missionpart) {
        case narrating:
            if (missiontime > lineticks) {
                missiontime = 0;
                if (const char* next = lineat(lines, lineshown)) {
                    narrationmessage(next);
                    if (lineshown == 1) {
                        // The Voziro are jumping out of sight: the rest plays over the victorious fleet.
                        movecamera(victorsview.x, victorsview.y, panticks);
                    }
                    ++lineshown;
                } else {
                    gotostep(ended);
                    endmission(0);
                }
            }
            break;
        default:
            break;
    }
}

}  // namespace game

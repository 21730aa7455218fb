// Cut-scene 45 "Cutscene: 5": after the final battle. Behind the first two narration lines the broken
// Voziro fleet jumps away one ship after another; the last two play over the United Fleet holding the field.
// The player's ship stays parked, so Space or Escape skips the scene. It ends with endmission(0) after its
// last line.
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
// Narration sits in the top third of the screen: both fleets are placed so that they show below it.
constexpr placement victors[] = {
    {-280, -1000, 0, ufdreadnaught}, {280, -1050, 0, ufbattlecruiser}, {0, -1080, 0, uffrigate}};
// The fleeing Voziro, damaged, in the order they jump away, all in the opening view.
constexpr placement fleeing[] = {{-270, 700, 0, vozirocruiser},
                                 {200, 640, 0, vozirobattleship},
                                 {-20, 560, 0, vozirodestroyer},
                                 {-60, 800, 0, vozirofrigate},
                                 {330, 860, 0, vozirodestroyer}};
constexpr int fleeingcount = 5;
constexpr placement fleeingview{0, 800, 0, 0};   // the camera's opening view of the fleeing fleet
constexpr placement victorsview{0, -850, 0, 0};  // the camera's view of the victors once the Voziro are gone
constexpr float battered = 0.3f;                 // the fleeing ships' hull share

// Backdrop: the blue sky of the battle, its planet.
constexpr int skybox = 1;

// [SECTION] Steps and timings (ticks)
// One ship jumps every jumpgap ticks, the last during the second line; the camera turns to the victors
// with the third.
constexpr float lineticks = 300, panticks = 200, jumpgap = 130;
constexpr int victorsline = 2;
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
            ships[fleeingunits[k]].stationary = 1;  // engines wrecked: they hold below the text until they jump
            ships[fleeingunits[k]].hull = battered * ships[fleeingunits[k]].maxhull;
        }
    }
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading, 0);
    cameramain.x = fleeingview.x;
    cameramain.y = fleeingview.y;
    movecamera(fleeingview.x, fleeingview.y, panticks);  // a scripted camera holds the view (no player to follow)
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
                    if (lineshown == victorsline) {
                        // The Voziro have jumped out of sight: the rest plays over the victorious fleet.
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

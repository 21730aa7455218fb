// Mission 21 "Rushed Escape": our convoy carries the captured Voziro tactical data out of the sector,
// flying left along its flight lines with the Voziro on its heels. Fighters chase it from the start,
// bombers jump in ahead, then a pursuit destroyer and a last fighter pack. Won once every convoy ship has
// passed x < -2600 or been destroyed with at least two left (cut-scene 43 follows); lost when step 9 (too
// many convoy ships lost) has run 200 ticks.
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

constexpr int ufbigtransport = 16, uftransport = 21, uffrigate = 23, uffighter = 3;
constexpr int vozirofighter = 2, vozirobomber = 10, voziroadvanced = 19, vozirodestroyer = 22;
constexpr int cutscene = 43;  // "Cutscene: 3" plays after the win

constexpr float west = -90.0f;  // heading of a ship flying towards -x

struct placement {
    float x, y;
};
// The convoy, already under way on four flight lines right of the centre.
constexpr placement convoyships[] = {{1000, 350}, {1250, -150}, {1500, 200}, {1750, -350}};
constexpr int convoytypes[] = {ufbigtransport, uftransport, uftransport, ufbigtransport};
constexpr int convoysize = 4;
constexpr placement escortfrigate{1300, 700};  // UFS Lancer, ufship1
constexpr placement playerstart{700, -700};
// The fighters already chasing the convoy (voziro1).
constexpr placement chasers[] = {{2400, 300}, {2500, -200}, {2600, 600}, {2700, -500}, {2800, 100}};

constexpr float goalline = -2600.0f;  // a convoy ship past this x has escaped
constexpr int shipsneeded = 2;        // at least two must survive
constexpr float escortradius = 800.0f;

constexpr wave bomberwave{-2000, -1200, -1400, 1200, 90, vozirobomber, 100, 5, 10};  // ahead of the convoy
constexpr wave packwave{2300, -1600, 2700, 1600, west, voziroadvanced, 90, 5, 12};   // behind it
constexpr placement destroyer{2600, -1300};                                          // voziroship1

// Backdrop: a red sky, a moon falling behind on the right.
constexpr int skybox = 3;
constexpr int moon = 1;
constexpr float moonx = 1800, moony = 900, moonz = 4000, moonsize = 600;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 230;
constexpr float panticks = 150;
constexpr float bomberdelay = 700;    // the run starts → bombers ahead
constexpr float pursuitdelay = 1100;  // bombers → destroyer behind
constexpr float packdelay = 1000;     // destroyer → the last fighter pack
constexpr float defeatticks = 200;
enum step {
    intro1 = 0,   // briefing line 2
    intro2 = 1,   // briefing line 3, back to the player
    arrival = 2,  // the run starts
    chase = 3,    // until the bombers come
    ambush = 4,   // until the destroyer comes
    pursuit = 5,  // until the last pack
    lastleg = 6,  // to the goal line
    won = 7,
    toomanylost = 9
};

const char* const briefing[] = {
    "We must escape this sector with recovered Voziro tactical data.",
    "Our convoy is under attack. Engage the Voziro.",
    "At least convoy two ships must survive.",
};

convoy escapeconvoy;

void convoyshiplost(int lostnow) {
    if (lostnow <= 0 || missionpart >= won) {
        return;
    }
    const int left = escapeconvoy.count - convoylost(escapeconvoy);
    if (left < shipsneeded) {
        speechmessage("Convoy Lead", "We've lost too many ships. The data is gone...");
        gotostep(toomanylost);
    } else {
        speechmessage("UFS Lancer", "Convoy ship down! Keep the rest alive, Verozer!");
    }
}

}  // namespace

void setup_mission21() {
    endplaymission = cutscene;
    friend1 = makemissiongroup();  // the Lancer and two fighters
    friend2 = makemissiongroup();  // the convoy
    voziro1 = makemissiongroup();  // the chasers
    voziro2 = makemissiongroup();  // bombers ahead
    voziro3 = makemissiongroup();  // the pursuit
    escapeconvoy = convoy{};
    escapeconvoy.goalx = goalline;
    escapeconvoy.direction = -1;
    for (int n = 0; n < convoysize; ++n) {
        const int i = makeship2(convoyships[n].x, convoyships[n].y, west, convoytypes[n], friend2, 0, 1, 0);
        addconvoyship(escapeconvoy, i);
    }
    ufship1 = makeship2(escortfrigate.x, escortfrigate.y, west, uffrigate, friend1, 0, 1, 0);
    makeship2(escortfrigate.x + 200, escortfrigate.y - 1400, west, uffighter, friend1, 0, 0, 0);
    makeship2(escortfrigate.x + 300, escortfrigate.y - 1500, west, uffighter, friend1, 0, 0, 0);
    wp1 = makewaypoint(convoyships[0].x, convoyships[0].y, escortradius, escortradius, escapeconvoy.ships[1].unit);
    friend1->area = wp1;
    setenemies(friend1, {voziro1, voziro2, voziro3});

    for (const placement& c : chasers) {
        makeship2(c.x, c.y, west, vozirofighter, voziro1, 0, 0, 0);
    }
    setenemies(voziro1, {friend2, friend1});
    setenemies(voziro2, {friend2});
    setenemies(voziro3, {friend2, friend1});
    spawner1 = makewave(bomberwave, voziro2);
    spawner2 = makewave(packwave, voziro3);
    voziroship1 = 0;

    makeparkedplayer(playerstart.x, playerstart.y, west);

    cameramain.x = playerstart.x;
    cameramain.y = 0;
    // The lines show what they name: the convoy with its data, then the fighters chasing it.
    movecamera(convoyships[1].x, convoyships[1].y, panticks);
    narrationmessage(briefing[0]);
    makebkgobject(moon, moonx, moony, moonz, moonsize, moonsize);
    startmusic(1);
    changebkg(skybox);
}

void mission21_runtime() {
    convoyshiplost(runconvoy(escapeconvoy));

    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                narrationmessage(briefing[1]);
                movecamera(chasers[0].x, 0, panticks);
                makeradarping(chasers[0].x, chasers[0].y);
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
                escapeconvoy.moving = 1;
                speechmessage("Convoy Lead", "Full burn for the jump point! Don't let them catch us!");
                startmusic(3);
                gotostep(chase);
            }
            break;
        case chase:
            if (missiontime > bomberdelay) {
                spawner1->left = bomberwave.count;
                makeradarping((bomberwave.x1 + bomberwave.x2) / 2, 0);
                speechmessage("UFS Lancer", "Bombers jumping in ahead! They're trying to cut us off!");
                gotostep(ambush);
            }
            break;
        case ambush:
            if (missiontime > pursuitdelay) {
                voziroship1 = warpinannounced(destroyer.x, destroyer.y, -60, vozirodestroyer, voziro3, "UFS Lancer",
                                              "Pursuit destroyer behind us! I'll turn and slow it down.");
                gotostep(pursuit);
            }
            break;
        case pursuit:
            if (missiontime > packdelay) {
                spawner2->left = packwave.count;
                makeradarping((packwave.x1 + packwave.x2) / 2, 0);
                speechmessage("Convoy Lead", "Advanced fighters closing from behind! Almost at the jump point!");
                startmusic(4);
                gotostep(lastleg);
            }
            break;
        default:
            break;
    }
    if (missionpart >= chase && missionpart <= lastleg && convoydone(escapeconvoy) &&
        escapeconvoy.count - convoylost(escapeconvoy) >= shipsneeded) {
        spawner1->left = 0;
        spawner2->left = 0;
        speechmessage("Convoy Lead", "All ships through! The data is safe. Let's go home.");
        endmission(1);
        gotostep(won);
    }
    if (missionpart == toomanylost) {
        losesafter(defeatticks);
    }
    if (ufship1 != 0 && shiplost(ufship1)) {
        speechmessage("Convoy Lead", "The Lancer is gone! Verozer, you're all we have!");
        ufship1 = 0;
    }
}

}  // namespace game

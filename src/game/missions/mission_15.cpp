// Mission 15 "Capture & Study": a Voziro cruiser with a fighter escort. The player destroys the escort and
// brings the cruiser's shields down; the cruiser is then disabled (it stops moving and firing and counts
// as captured, so no one shoots at it any more) and two APCs fly in to board it. From the first docking
// (step 8) the APCs must hold for 3800 ticks against Voziro waves. Lost when both APCs are destroyed at
// step 8, or when the cruiser is destroyed.
#include <array>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

struct castunit {
    int type;
    float x, y, heading;
};

constexpr castunit cruiser{17, 0.0f, 900.0f, 180.0f};  // the VoziroCruiser to capture, voziroship1
constexpr float cruisershield = 4000.0f;  // its shield generators are already strained when the mission opens
constexpr castunit playerstart{1, 0.0f, -1800.0f, 0.0f};
constexpr std::array<castunit, 2> wing{{{3, -150.0f, -1900.0f, 0.0f}, {3, 150.0f, -1900.0f, 0.0f}}};
// The cruiser's fighter escort (voziro2).
constexpr std::array<castunit, 8> escort{{
    {2, -400.0f, 700.0f, 180.0f},
    {2, -300.0f, 600.0f, 180.0f},
    {2, 300.0f, 600.0f, 180.0f},
    {2, 400.0f, 700.0f, 180.0f},
    {19, -200.0f, 400.0f, 180.0f},
    {19, 200.0f, 400.0f, 180.0f},
    {2, -600.0f, 1100.0f, 180.0f},
    {2, 600.0f, 1100.0f, 180.0f},
}};
// The APCs (UF_Transporter type 21), arriving once the shields are down.
constexpr std::array<castunit, 2> apcs{{{21, -250.0f, -600.0f, 0.0f}, {21, 250.0f, -600.0f, 0.0f}}};
constexpr float apcarmour = 3.0f;    // boarding craft carry this many times a transport's hull and shield
constexpr float dockrange = 220.0f;  // an APC this close to the cruiser's centre has docked
// Voziro attempts to retake the cruiser during the hold (voziro3 fighters, then voziro4 bombers).
constexpr float northx1 = -1500.0f, northy1 = 1900.0f, northx2 = 1500.0f, northy2 = 2200.0f;
constexpr int raidcount = 40, raidalive = 6;
constexpr float raidinterval = 140.0f;
constexpr float southx1 = -1500.0f, southy1 = -2200.0f, southx2 = 1500.0f, southy2 = -1900.0f;
constexpr int bombercount = 10, bomberalive = 4;
constexpr float bomberinterval = 200.0f;

constexpr float introstep = 250.0f;
constexpr float panticks = 150.0f;
constexpr float holdticks = 3800.0f;    // step 8 runs this long before the cruiser is ours
constexpr float bomberticks = 1900.0f;  // halfway through the hold the bombers come

const char* const briefing[] = {
    "Capture this Voziro Crusier so we can study it's techology.",
    "Eliminate fighter protection and disable their shields.",
    "Then defend APCs whilst they board the crusier.",
    "The Voziro crusier and at least one APC must survive.",
};

boardingparty boarding;
int bomberslaunched = 0;

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

}  // namespace

void setup_mission15() {
    friend1 = makemissiongroup();
    friend2 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    voziro4 = makemissiongroup();
    bomberslaunched = 0;
    apcdocked = 0;
    apcsalive = 0;

    voziroship1 = makecast(cruiser, voziro1);
    ships[voziroship1].shield = cruisershield;
    boarding = boardingparty{};
    boarding.target = voziroship1;
    boarding.dockrange = dockrange;
    for (const castunit& c : escort) {
        makecast(c, voziro2);
    }
    for (const castunit& c : wing) {
        actors[makecast(c, friend1)].parked = 1;
    }
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    setenemies(voziro3, {friend2, friend1});  // the raiders go for the APCs first
    setenemies(voziro4, {friend2});
    spawner1 = makespawner(northx1, northy1, northx2, northy2, voziro3, 2, raidinterval, 180.0f, 1, raidalive, 0);
    spawner2 = makespawner(southx1, southy1, southx2, southy2, voziro4, 10, bomberinterval, 0.0f, 1, bomberalive, 0);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    // The first line names the cruiser: the camera pans to it at once.
    movecamera(cruiser.x, cruiser.y, panticks);
    makeradarping(cruiser.x, cruiser.y);
    narrationmessage(briefing[0]);
    makebkgobject(4, 900.0f, 1500.0f, 4000.0f, 800.0f, 800.0f);
    startmusic(1);
    changebkg(2);
}

void mission15_runtime() {
    switch (missionpart) {
        case 0:  // the cruiser and its escort
            if (missiontime > introstep) {
                narrationmessage(briefing[1]);
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > introstep) {
                narrationmessage(briefing[2]);
                gotostep(2);
            }
            break;
        case 2:  // the player and the wing set off
            if (missiontime > introstep) {
                narrationmessage(briefing[3]);
                movecameratoplayer(200.0f);
                unparkgroup(friend1);
                unparkwarp(playernum);
                speechmessage("APC Alpha", "APCs standing by. Call us in when its shields are down.");
                startmusic(3);
                gotostep(3);
            }
            break;
        case 3:  // the escort falls (shields brought down first skip straight to the boarding)
            if (voziro2->destroyed == 1) {
                speechmessage("APC Alpha", "Escort is gone. Now bring down the cruiser's shields!");
                gotostep(4);
            } else if (unitalive(voziroship1) && ships[voziroship1].shield <= 0) {
                gotostep(4);
            }
            break;
        case 4:  // shields down: the cruiser is disabled and the APCs come in
            if (unitalive(voziroship1) && ships[voziroship1].shield <= 0) {
                captureship(voziroship1);  // it drifts, its guns fall silent and it changes hands
                for (const castunit& c : apcs) {
                    const int i = makecast(c, friend2);
                    ship& apc = ships[i];
                    apc.maxhull *= apcarmour;
                    apc.hull = apc.maxhull;
                    apc.maxshield *= apcarmour;
                    apc.shield = apc.maxshield;
                    addapc(boarding, i);
                }
                makeradarping(apcs[0].x, apcs[0].y);
                speechmessage("APC Alpha", "Shields are down! APCs moving in to board.");
                gotostep(5);
            }
            break;
        case 5:  // the first APC docks (or none are left to)
            apcsalive = apcsleft(boarding);
            if (apcsdocked(boarding, false) || apcsalive == 0) {
                apcdocked = 1;
                spawner1->left = raidcount;
                makeradarping(0.0f, northy1);
                speechmessage("APC Alpha", "We're aboard! Hold them off while we take the ship.");
                gotostep(8);
            }
            break;
        case 8:  // the hold
            apcsalive = apcsleft(boarding);
            docktime = missiontime;
            if (bomberslaunched == 0 && missiontime > bomberticks) {
                bomberslaunched = 1;
                spawner2->left = bombercount;
                makeradarping(0.0f, southy1);
                speechmessage("APC Alpha", "Halfway through the decks. Bombers coming up from the south!");
            }
            if (apcsalive == 0 && endmissiontime == 0.0f) {
                speechmessage("UFS Predator", "We lost both APCs!");
                endmission(0);
                gotostep(9);
            } else if (missiontime > holdticks) {
                spawner1->left = 0;
                spawner2->left = 0;
                speechmessage("APC Alpha", "The cruiser is ours! Great work, Verozer.");
                endmission(1);
                gotostep(9);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0.0f && unitlost(voziroship1)) {
        speechmessage("APC Alpha", "We lost the Voziro crusier!");
        endmission(0);
    }
}

}  // namespace game

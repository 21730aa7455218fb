// Mission 10 "Apocalypse Outpost": the fleet reaches Apocalypse Outpost just before a Voziro strike. The
// player and the UFS Predator defend the station against fighters and bombers, then against the Voziro
// capital group (a destroyer and two beam ships, later a corvette). Won when `voziro1` (the capital
// group) is destroyed at step 8; lost if `ufship1` (the outpost) is destroyed.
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

// Unit types of the cast.
constexpr int ufstation = 31, uffrigate = 23, uffighter = 3, ufcorvette = 4;
constexpr int vozirofighter = 2, vozirobomber = 10, vozirodestroyer = 22, vozirobeamship = 39, vozirocorvette = 12;

struct placement {
    float x, y, heading;
};
constexpr placement outpost{0, 1200, 0};  // ufship1: Apocalypse Outpost
constexpr placement odin{-500, 900, 0};   // ufship3: the outpost's guard corvette, UFS Odin
constexpr placement outpostfighters[] = {{300, 800, 0}, {-300, 1500, 0}};
constexpr placement playerstart{0, -1700, 0};
constexpr placement predator{-250, -1900, 0};  // ufship2: the UFS Predator arrives with the player
// The Voziro capital group, warping in at step 5 from the upper right.
constexpr placement capitalships[] = {{1900, 1900, -135}, {1500, 2200, -135}, {2200, 1500, -135}};
constexpr int capitaltypes[] = {vozirodestroyer, vozirobeamship, vozirobeamship};
constexpr placement latecorvette{-2000, 1900, 135};  // joins the capital group at step 6

constexpr float guardradius = 800.0f;  // the outpost's defenders keep to this area

constexpr wave fighterwave{-2200, 1800, 2200, 2300, 180, vozirofighter, 70, 7, 16};  // spawner1 from step 3
constexpr wave bomberwave{1800, -400, 2300, 1800, -90, vozirobomber, 110, 4, 8};     // spawner2 from step 4

// Backdrop: teal nebula and the outpost's planet.
constexpr int skybox = 4;
constexpr int planet = 13;
constexpr float planetx = -400, planety = 1700, planetz = 3800, planetsize = 1500;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 280;
constexpr float panticks = 250;
constexpr float fighterdelay = 500;    // arrival → fighters
constexpr float bomberdelay = 1100;    // fighters → bombers
constexpr float capitaldelay = 1200;   // bombers → capital ships
constexpr float corvettedelay = 1200;  // capital ships → the late corvette
constexpr float finalcall = 300;       // the late corvette → the order to finish them
enum step {
    welcome = 0,    // the outpost greets the fleet
    back = 1,       // camera back to the player
    arrival = 2,    // the player and the Predator warp in
    fighters = 3,   // fighters strike
    bombers = 4,    // bombers strike
    capitals = 5,   // the Voziro capital group
    reinforce = 6,  // a corvette joins it
    order = 7,      // the order to destroy the capital group
    finish = 8,     // until voziro1 is destroyed
    won = 9,
    lost = 10
};

}  // namespace

void setup_mission10() {
    friend1 = makemissiongroup();  // the outpost and its defenders
    friend2 = makemissiongroup();  // the Predator
    voziro1 = makemissiongroup();  // the capital group
    voziro2 = makemissiongroup();  // fighters
    voziro3 = makemissiongroup();  // bombers

    ufship1 = makeship2(outpost.x, outpost.y, outpost.heading, ufstation, friend1, 0, 1, 0);
    ufship3 = makeship2(odin.x, odin.y, odin.heading, ufcorvette, friend1, 0, 1, 0);
    for (const placement& f : outpostfighters) {
        makeship2(f.x, f.y, f.heading, uffighter, friend1, 0, 0, 0);
    }
    wp1 = makewaypoint(outpost.x, outpost.y, guardradius, guardradius, 0);
    friend1->area = wp1;
    setenemies(friend1, {voziro3, voziro2, voziro1});

    ufship2 = makeship2(predator.x, predator.y, predator.heading, uffrigate, friend2, 0, 1, 0);
    actors[ufship2].parked = 1;
    setenemies(friend2, {voziro1, voziro3, voziro2});

    setenemies(voziro1, {friend1, friend2});
    setenemies(voziro2, {friend2, friend1});
    setenemies(voziro3, {friend1});
    spawner1 = makewave(fighterwave, voziro2);
    spawner2 = makewave(bomberwave, voziro3);
    voziroship1 = voziroship2 = voziroship3 = voziroship4 = 0;

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(outpost.x, outpost.y - 200, panticks);
    makeradarping(outpost.x, outpost.y);
    narrationmessage("We have arrived at Apocalypse Outpost.");
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    startmusic(1);
    changebkg(skybox);
}

void mission10_runtime() {
    switch (missionpart) {
        case welcome:
            if (missiontime > introline) {
                speechmessage("Apocalypse Outpost",
                              "Welcome, Verozer. We've been cut off for weeks. Glad to see friendly ships.");
                gotostep(back);
            }
            break;
        case back:
            if (missiontime > introline) {
                movecameratoplayer(200);
                gotostep(arrival);
            }
            break;
        case arrival:
            if (missiontime > introline) {
                unparkwarp(playernum);
                unparkwarp(ufship2);
                speechmessage("UFS Predator", "Predator in position. Verozer, take station near the outpost.");
                gotostep(fighters);
            }
            break;
        case fighters:
            if (missiontime > fighterdelay) {
                spawner1->left = fighterwave.count;
                makeradarping(0, (fighterwave.y1 + fighterwave.y2) / 2);
                speechmessage("Apocalypse Outpost", "Long range sensors! Voziro fighters inbound from the north!");
                startmusic(3);
                gotostep(bombers);
            }
            break;
        case bombers:
            if (missiontime > bomberdelay) {
                launchwave(spawner2, bomberwave);
                speechmessage("UFS Odin", "Bombers on an attack run at the outpost! Intercept them!");
                gotostep(capitals);
            }
            break;
        case capitals:
            if (missiontime > capitaldelay) {
                int* named[] = {&voziroship1, &voziroship2, &voziroship3};
                for (int n = 0; n < 3; ++n) {
                    const placement& c = capitalships[n];
                    *named[n] = makeship2(c.x, c.y, c.heading, capitaltypes[n], voziro1, 0, 1, 0);
                    warpin(*named[n]);
                }
                makeradarping(capitalships[0].x, capitalships[0].y);
                speechmessage("UFS Predator",
                              "Voziro capital ships dropping out of hyperspace! Beam ships and a destroyer!");
                gotostep(reinforce);
            }
            break;
        case reinforce:
            if (missiontime > corvettedelay) {
                voziroship4 =
                    makeship2(latecorvette.x, latecorvette.y, latecorvette.heading, vozirocorvette, voziro1, 0, 1, 0);
                warpin(voziroship4);
                makeradarping(latecorvette.x, latecorvette.y);
                speechmessage("Apocalypse Outpost", "Another one on our left flank! A Voziro corvette!");
                gotostep(order);
            }
            break;
        case order:
            if (missiontime > finalcall) {
                speechmessage("UFS Predator", "Their capital ships are the key. Destroy them and the outpost is ours!");
                gotostep(finish);
            }
            break;
        case finish:
            if (voziro1->destroyed == 1) {
                speechmessage("Apocalypse Outpost",
                              "The Voziro are breaking off! Apocalypse Outpost stands. Thank you, Verozer.");
                endmission(1);
                gotostep(won);
            }
            break;
        default:
            break;
    }
    if (missionpart < won && unitlost(ufship1)) {
        speechmessage("UFS Predator", "We lost Apocalypse Outpost!");
        endmission(0);
        gotostep(lost);
    }
}

}  // namespace game

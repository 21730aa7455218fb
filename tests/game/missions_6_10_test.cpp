// Missions 6 to 10 through the game's own routines: the game starts once in a folder that links the asset
// pack (virtual clock), then each scene starts its mission with `startmission`, runs play frames, forces
// what it needs (a protected unit destroyed, a transport moved past its line, a shuttle towed home) and
// records what differs from the design. Each test then reports its scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/camera.h"
#include "missions_fixture.h"

namespace {

using namespace game;
using namespace missions;

// Runs the script to step p: each timed step is cut short by pushing its clock past any wait.
void skipto(int p) {
    // Each pass sets the mission clock to 100000 so that any timed wait in the current step counts
    // as elapsed, then runs one frame. The loop stops after 40 frames, once step p is reached, or
    // once the mission has ended. The step actually reached is then compared with p, so a script
    // that jumps past p or ends early shows up in the scene's result.
    for (int n = 0; n < 40 && missionpart != p && endmissiontime == 0; ++n) {
        missiontime = 100000;
        frame();
    }
    checkeq(missionpart, p, "reached step");
}

// An empty speech skips the speech check. The loss scenes pass one because they have already
// checked their loss speech.
void checkended(int win, const std::string& speech) {
    check(endmissiontime > 0, "the mission ends");
    checkeq(missionwin, win, "missionwin");
    if (!speech.empty()) {
        check(shown(speech), "speech \"" + speech + "\" shown");
    }
}

// The briefing gets one forced frame per line after the first, with the clock pushed as in skipto,
// and the forcing stops once the script leaves step 1. For example, three lines allow at most two
// forced frames, and then every line must have been shown at some point.
void checkintro(int mission, const std::vector<std::string>& briefing) {
    start(mission);
    checkeq(actors[playernum].parked, 1, "the player parked for the intro");
    checkeq(currentmusic, 1, "the intro's music");
    for (size_t k = 1; k < briefing.size() && missionpart <= 1; ++k) {
        missiontime = 100000;
        frame();
    }
    for (const std::string& line : briefing) {
        check(shown(line), "briefing line \"" + line + "\"");
    }
}

// [SECTION] Scenes: mission 6

void mission6() {
    checkintro(6, {"Now heading for Jupiter sector.", "Escort our supply convoy. Kutari attack likely, stay alert!",
                   "At least two transports must survive."});
    // The convoy's unit indices are taken before any of them is destroyed, so transports[k] names
    // the same ship for the whole scene.
    const std::vector<int> transports = members(friend2);
    checkeq(static_cast<int>(transports.size()), 4, "four transports in the convoy");
    checkeq(countgroup(friend2, 21), 4, "the transports are UF_Transporters");
    checkeq(actors[ufship1].type, 4, "the escort corvette");
    check(pingnear(-2400, 0), "radar ping at the convoy's goal");
    skipto(3);
    checkeq(actors[playernum].parked, 0, "the player joins");
    frames(5);
    // The check treats a target of 1000 together with a goal point left of the ship as flying the
    // convoy line.
    for (const int t : transports) {
        check(ships[t].target == 1000 && ships[t].pointx < actors[t].x, "a transport flies left on its line");
    }
    // The lead transport's x is recorded here, and after 120 frames it must be more than 30 units
    // further left.
    const float before = actors[transports[0]].x;
    frames(120);
    check(actors[transports[0]].x < before - 30, "the convoy moves left");
    skipto(4);
    check(spawner1->left > 10 && spawner1->type == 2, "fighters from spawner1");
    checkeq(currentmusic, 3, "battle music");
    skipto(5);
    check(spawner2->left > 4 && spawner2->type == 10, "bombers from spawner2");
    skipto(6);
    checkeq(actors[voziroship1].type, 12, "the raider corvette");
    checkeq(ships[voziroship1].warpdirection, 1, "the corvette warps in");

    // Two lost (still enough), the other two across the line: won.
    destroyunit(transports[0]);
    // Two of the four transports are lost. The three frames that follow let the script react with
    // its speech, and two survivors still meet the minimum.
    destroyunit(transports[1]);
    frames(3);
    check(shown("UFS Hermes: Another transport is gone! We can't lose one more."), "speech on the second loss");
    checkeq(endmissiontime > 0 ? 1 : 0, 0, "two lost is not the end");
    // Moving a transport to x -2650 puts it past the line. With one transport still on its way,
    // the mission must not end yet.
    moveunit(transports[2], -2650, 0);
    frames(2);
    checkeq(endmissiontime > 0 ? 1 : 0, 0, "one transport still on its way");
    // A transport past the line is either already gone or warping out, which is what warpdirection
    // -1 means here.
    check(!actors[transports[2]].inuse || ships[transports[2]].warpdirection == -1, "past the line it jumps out");
    moveunit(transports[3], -2610, 0);
    untilend(5);
    checkended(1, "Convoy Lead: All remaining transports are through. Thanks for the escort, Verozer!");
}

// Destroying three of the four transports leaves one, so fewer than two can survive and the script
// must switch to step 9.
void mission6lost() {
    start(6);
    skipto(3);
    const std::vector<int> transports = members(friend2);
    for (int k = 0; k < 3; ++k) {
        destroyunit(transports[k]);
    }
    frames(3);
    checkeq(missionpart, 9, "step 9 once fewer than two can survive");
    check(shown("UFS Hermes: We've lost too many transports. The convoy can't go on."), "the loss speech");
    // After 150 frames the end must still be pending, because step 9 runs on before the mission
    // ends. untilend then allows up to 60 more frames for it.
    frames(150);
    checkeq(endmissiontime > 0 ? 1 : 0, 0, "step 9 runs 200 ticks before the end");
    untilend(60);
    checkended(0, "");
}

// [SECTION] Scenes: mission 7

void mission7() {
    checkintro(7, {"United Fleet Moon forces are under heavy attack.", "Protect them until HMS Conqueror arrives."});
    checkeq(actors[ufship2].type, 11, "ufship2 the UFS Artemis");
    checkeq(actors[ufship3].type, 31, "ufship3 the Moon station");
    checkeq(actors[ufship4].parked, 1, "HMS Conqueror waits");
    skipto(3);
    check(spawner1->left > 0, "fighters attack");
    skipto(4);
    check(spawner3->left > 0 && spawner3->type == 10, "bombers");
    skipto(5);
    checkeq(actors[voziroship1].type, 22, "a Voziro destroyer");
    // spawner2 holds no units before step 5. Its wave is the one that must be emptied for the win.
    checkeq(spawner2->left, 0, "spawner2 waits for step 5");
    skipto(6);
    checkeq(actors[ufship4].parked, 0, "HMS Conqueror arrives");
    checkeq(actors[ufship4].type, 24, "a UFBattleCrusier");
    check(spawner2->left > 0, "the last wave comes from spawner2");
    frames(30);
    checkeq(endmissiontime > 0 ? 1 : 0, 0, "not won while spawner2 has units");
    // Emptying spawner2 by hand stands in for fighting off the last wave. The 30 frames before it
    // prove that no win comes while the spawner still has units.
    spawner2->left = 0;
    untilend(3);
    checkended(1, "HMS Conqueror: That was their last wave. The Moon forces are safe.");
}

// Each loss case begins with a fresh start: the Artemis is destroyed at step 3 and the Moon
// station at step 4.
void mission7lost() {
    start(7);
    skipto(3);
    destroyunit(ufship2);
    untilend(5);
    checkended(0, "Copernicus Station: We lost the UFS Artemis!");
    start(7);
    skipto(4);
    destroyunit(ufship3);
    untilend(5);
    checkended(0, "UFS Artemis: We lost Moon Station Copernicus!");
}

// [SECTION] Scenes: mission 8

// Takes a shuttle in tow (the player flies into it) and brings it to the Haven.
void towhome(int shuttle) {
    // Moving the player onto the shuttle for one frame takes it in tow. The second frame puts the
    // shuttle 200 and the player 230 units right of the Haven, close enough to dock it.
    moveunit(playernum, actors[shuttle].x, actors[shuttle].y);
    frame();
    moveunit(shuttle, actors[ufship1].x + 200, actors[ufship1].y);
    moveunit(playernum, actors[ufship1].x + 230, actors[ufship1].y);
    frame();
}

void mission8() {
    checkintro(8, {"These damaged United Fleet shuttles need to be rescued.",
                   "Use your tractor beam and bring them to safety.", "At least 10 shuttles must survive."});
    checkeq(countgroup(friend2, 18), 15, "fifteen UFShuttles");
    for (int k = 1; k <= 15; ++k) {
        check(ships[rescueship[k]].rescuable == 1, "shuttle " + std::to_string(k) + " rescuable");
    }
    checkeq(actors[ufship1].type, 28, "the carrier UFS Haven");
    skipto(3);
    checkeq(autopilottarget, ufship1, "the autopilot brings tows to the Haven");
    // The player's ship takes tows once the camera is back on it.
    for (int n = 0; n < 600 && cameramain.mode != 0; ++n) {
        frame();
    }

    // Into tow by flying into it; at most three in tow.
    for (int k = 1; k <= 4; ++k) {
        // Four shuttles are flown into, but the tow limit is three, so the fourth must keep
        // towslot 0.
        moveunit(playernum, actors[rescueship[k]].x, actors[rescueship[k]].y);
        frame();
    }
    checkeq(player.tows, 3, "three in tow");
    checkeq(ships[rescueship[4]].towslot, 0, "a fourth is not taken");
    // Home to the Haven: the towed ones dock and jump clear.
    for (int k = 1; k <= 3; ++k) {
        // The three towed shuttles are placed beside the Haven, 50 units apart in y, and the
        // player is placed 250 units right of it, so one frame docks all three.
        moveunit(rescueship[k], actors[ufship1].x + 150, actors[ufship1].y + 50 * k);
    }
    moveunit(playernum, actors[ufship1].x + 250, actors[ufship1].y);
    frame();
    checkeq(rescued, 3, "three rescued at the Haven");
    checkeq(player.tows, 0, "nothing left in tow");
    check(shown("UFS Haven: Shuttle aboard. 3 safe so far."), "the Haven counts them");
    checkeq(ships[rescueship[1]].warpdirection, -1, "a rescued shuttle jumps clear");

    // Two lost, the rest rescued: won at step 5.
    destroyunit(rescueship[14]);
    destroyunit(rescueship[15]);
    frames(3);
    check(shown("UFS Haven: We lost a shuttle!"), "speech for a lost shuttle");
    // Fifteen shuttles minus the two destroyed leaves 13 alive.
    checkeq(aliverescues, 13, "13 alive");
    // Towing shuttles 4 to 13 home one at a time, together with the three already aboard, brings
    // the count to 13, which is every survivor.
    for (int k = 4; k <= 13; ++k) {
        towhome(rescueship[k]);
    }
    checkeq(rescued, 13, "every survivor rescued");
    checkeq(endmissiontime > 0 ? 1 : 0, 0, "not won before step 5");
    // Every survivor is aboard, yet the win is only checked from step 5 on, so the scene skips
    // there and then waits for the end.
    skipto(5);
    untilend(3);
    checkended(1, "UFS Haven: Every surviving shuttle is aboard. Outstanding flying, Verozer!");
}

void mission8lost() {
    start(8);
    skipto(3);
    // Losing five of the fifteen leaves exactly ten, still enough. The sixth loss in the next step
    // drops the count to nine and must end the mission.
    for (int k = 1; k <= 5; ++k) {
        destroyunit(rescueship[k]);
    }
    frames(3);
    checkeq(endmissiontime > 0 ? 1 : 0, 0, "10 alive is enough");
    destroyunit(rescueship[6]);
    untilend(5);
    checkended(0, "UFS Haven: Too many shuttles lost. Abort the rescue!");
}

// [SECTION] Scenes: mission 9

void mission9() {
    checkintro(
        9, {"Our convoy on route to Apocalypse Outpost is under attack.",
            "Eliminate threat and protect convoy from further attacks.", "At least two convoy ships must survive."});
    const std::vector<int> convoyships = members(friend2);
    checkeq(static_cast<int>(convoyships.size()), 4, "four convoy ships");
    // The attackers start next to the convoy, so at least six of them are alive before the player
    // joins.
    check(voziro1->alive >= 6, "the attackers are already at the convoy");
    skipto(3);
    checkeq(actors[ufship1].parked, 0, "the Ajax arrives");
    frames(60);
    checkeq(missionpart, 3, "the convoy holds while the attackers live");
    checkeq(ships[convoyships[0]].stationary, 1, "the convoy holds still");
    destroygroup(voziro1);
    // Once the attackers are destroyed, the loop waits up to 400 frames for the script to leave
    // step 3.
    for (int n = 0; n < 400 && missionpart == 3; ++n) {
        frame();
    }
    checkeq(missionpart, 4, "the convoy moves on once the attackers are gone");
    frames(5);
    check(ships[convoyships[0]].stationary == 0 && ships[convoyships[0]].pointx > actors[convoyships[0]].x,
          "the convoy flies right");
    skipto(5);
    check(spawner1->left > 0 && spawner1->type == 10, "bombers ahead");
    skipto(6);
    checkeq(actors[voziroship2].type, 22, "a destroyer from behind");
    destroyunit(convoyships[0]);
    frames(3);
    check(shown("UFS Ajax: We lost a convoy ship! Cover the others!"), "speech for a lost convoy ship");
    // The three remaining convoy ships are moved one at a time past the line at x 2650, with two
    // frames each, so every crossing is seen separately.
    for (size_t k = 1; k < convoyships.size(); ++k) {
        moveunit(convoyships[k], 2650, 0);
        frames(2);
    }
    untilend(5);
    checkended(1, "Apocalypse Outpost: Convoy received. Good work, Verozer.");
}

void mission9lost() {
    start(9);
    skipto(3);
    const std::vector<int> convoyships = members(friend2);
    // Losing three of the four convoy ships leaves fewer than two able to survive, the same rule
    // as in mission 6.
    for (int k = 0; k < 3; ++k) {
        destroyunit(convoyships[k]);
    }
    frames(3);
    checkeq(missionpart, 9, "step 9 once fewer than two can survive");
    check(shown("Convoy Lead: Too many ships lost... the convoy is finished."), "the loss speech");
    frames(150);
    checkeq(endmissiontime > 0 ? 1 : 0, 0, "step 9 runs 200 ticks before the end");
    untilend(60);
    checkended(0, "");
}

// [SECTION] Scenes: mission 10

void mission10() {
    checkintro(10, {"We have arrived at Apocalypse Outpost."});
    checkeq(actors[ufship1].type, 31, "the outpost");
    checkeq(actors[ufship2].parked, 1, "the Predator arrives with the player");
    skipto(3);
    checkeq(actors[ufship2].parked, 0, "the Predator joins");
    skipto(4);
    checkeq(currentmusic, 3, "battle music");
    skipto(6);
    checkeq(voziro1->alive, 3, "three capital ships warp in");
    // The capital group destroyed before step 8 does not end the mission; at step 8 it does.
    skipto(7);
    // The capital group is destroyed at step 7 and the scene plays 200 frames. The group must
    // register as destroyed, yet the win must wait until step 8.
    destroygroup(voziro1);
    frames(200);
    check(voziro1->destroyed == 1, "the capital group destroyed at step 7");
    checkeq(endmissiontime > 0 ? 1 : 0, 0, "not won before step 8");
    skipto(8);
    untilend(5);
    checkended(1, "Apocalypse Outpost: The Voziro are breaking off! Apocalypse Outpost stands. Thank you, Verozer.");
}

void mission10lost() {
    start(10);
    skipto(5);
    destroyunit(ufship1);
    untilend(5);
    checkended(0, "UFS Predator: We lost Apocalypse Outpost!");
}

// The list is built once. Its names become the test parameters and are the keys that reportscene
// looks up in the results.
const scenelist& scenes() {
    static const scenelist all = {
        {"Mission6ConvoyWavesAndTheLine", mission6},
        {"Mission6LostAfterStep9", mission6lost},
        {"Mission7DefenceUntilSpawner2Empties", mission7},
        {"Mission7LostWithArtemisOrStation", mission7lost},
        {"Mission8TowingAndRescue", mission8},
        {"Mission8LostBelowTenShuttles", mission8lost},
        {"Mission9ConvoyHoldsThenMovesRight", mission9},
        {"Mission9LostAfterStep9", mission9lost},
        {"Mission10CapitalGroupAtStep8", mission10},
        {"Mission10LostWithTheOutpost", mission10lost},
    };
    return all;
}

// [SECTION] The game, started once

class MissionsSixToTenTest : public ::testing::TestWithParam<std::string> {
protected:
    // All scenes run once, in list order and with the equipmidfirstact loadout, before any test of
    // the suite. The static results then serve every parameter.
    static void SetUpTestSuite() { results = runscenes(scenes(), equipmidfirstact); }
    static inline sceneresults results;
};

// Each parameterized test only reports the result stored for its own scene name.
TEST_P(MissionsSixToTenTest, PlaysAsDesigned) { reportscene(results, GetParam()); }

// The scene name also serves as the test name, so every name in the list must stay a valid test
// identifier made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, MissionsSixToTenTest, ::testing::ValuesIn(scenenames(scenes())),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

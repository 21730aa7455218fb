// Missions 1 to 5 and cut-scene 41 through the game's own routines: the game starts once in a folder that
// links the asset pack (virtual clock), then each scene starts its mission with `startmission`, runs play
// frames at speed factor 1, forces what it needs (a unit destroyed, a transport moved) and records what
// differs from the design. Each test then reports its scene. Mission 2 is checked step by step.
#include <gtest/gtest.h>

#include <string>

#include "game/camera.h"
#include "game/sprite_layers.h"
#include "missions_fixture.h"

namespace {

using namespace game;
using namespace missions;

// Runs frames until the step changes (at most limit); returns how many ran.
int framesuntilstep(int limit) {
    // The starting step is captured once, so the loop stops on a change to any step, not a chosen
    // one. If the step never changes, the result equals limit.
    const int from = missionpart;
    int n = 0;
    while (missionpart == from && n < limit) {
        frame();
        ++n;
    }
    return n;
}

// Runs frames until the group's last unit has finished dying (a dying unit still flies its death spin).
void untilgone(const missiongroup* g) {
    // The group is polled for at most 400 frames. If it never reads as destroyed, the loop simply
    // ends and the caller's later checks report the failure.
    for (int n = 0; n < 400 && g->destroyed == 0; ++n) {
        frame();
    }
    // Two further frames run after the group reads destroyed, so the step that reacts to the empty
    // group has run before the caller checks missionpart.
    frames(2);
}

// Destroys the group and waits until it reads as destroyed.
void wipegroup(const missiongroup* g) {
    destroygroup(g);
    untilgone(g);
}

// Only slots 1 to 10 with ticks left count as a ping. The coordinates are compared with exact
// float equality, so x and y must match the values the script used.
bool pingat(float x, float y) {
    for (int p = 1; p <= 10; ++p) {
        if (radarpings[p].ticks > 0 && radarpings[p].x == x && radarpings[p].y == y) {
            return true;
        }
    }
    return false;
}

// A loss needs all three: the end countdown started, missionwin 0, and the speech text among the
// lines shown.
void checklost(const std::string& speech) {
    check(endmissiontime > 0, "the mission ends");
    checkeq(missionwin, 0, "missionwin");
    check(shown(speech), "speech \"" + speech + "\" shown");
}

void checkwon() {
    check(endmissiontime > 0, "the mission ends");
    checkeq(missionwin, 1, "missionwin");
}

// Steps to the next step after about t ticks: not before t, at most two frames late.
void checkstepafter(int t, int next, const std::string& what) {
    // The wait is capped at t + 5 frames, so a step that never advances fails the window test
    // below. For t = 250, results of 250, 251 or 252 pass; 249 or 253 fail.
    const int n = framesuntilstep(t + 5);
    check(n >= t && n <= t + 2, what + ": the step ran " + std::to_string(n) + " ticks, wanted " + std::to_string(t));
    checkeq(missionpart, next, what + ": next step");
}

// [SECTION] Scenes

void mission2steps() {
    // The set-up checks run straight after start, before any play frame.
    start(2);
    // Set-up.
    checkeq(actors[ufship1].type, 4, "ufship1 is a UFCorvette");
    check(actors[ufship1].x == 0 && actors[ufship1].y == 2000, "ufship1 at (0, 2000)");
    checkeq(ships[ufship1].stationary, 1, "ufship1 stationary");
    checkeq(actors[ufship2].type, 23, "ufship2 is a UFFrigate");
    check(actors[ufship2].x == 0 && actors[ufship2].y == -2300, "ufship2 at (0, -2300)");
    checkeq(actors[ufship2].parked, 1, "ufship2 parked");
    check(actors[playernum].x == 0 && actors[playernum].y == -2000, "the player at (0, -2000)");
    checkeq(actors[playernum].parked, 1, "the player parked");
    check(wp1->x == 0 && wp1->y == 2300 && wp1->halfw == 300 && wp1->follow == ufship1, "wp1 follows ufship1");
    check(friend1->area == wp1, "friend1 holds wp1");
    checkeq(countgroup(friend1, 3), 1, "one UFFighter in friend1");
    check(spawner1->left == 0 && spawner1->type == 2 && spawner1->interval == 120 && spawner1->maxalive == 10 &&
              spawner1->warp == 1 && spawner1->group == voziro1,
          "the spawner: 0 VoziroFighters into voziro1 every 120 ticks, 10 alive, by warp");
    check(spawner1->x1 == -1000 && spawner1->y1 == -2500 && spawner1->x2 == 1000 && spawner1->y2 == -2000,
          "the spawner's box");
    checkeq(narrationmessagetext, std::string("Mars survivors remain."), "first narration");
    checkeq(currentmusic, 1, "music");
    check(cameramain.targetx == 0 && cameramain.targety == 1000, "the camera goes to (0, 1000)");

    // Step 0 should advance to step 1 after 250 ticks, and the new narration and ping should
    // appear in that same frame.
    checkstepafter(250, 1, "step 0");
    checkeq(narrationmessagetext, std::string("Rendezvous with remaining forces and report their status."),
            "step 0 narration");
    check(pingat(0, 2000), "radar ping at (0, 2000)");
    check(cameramain.targety == 2000, "the camera pans to the corvette");

    checkstepafter(250, 2, "step 1");
    checkstepafter(250, 3, "step 2");
    checkeq(actors[playernum].parked, 0, "the player un-parked");
    checkeq(actors[ufship2].parked, 0, "ufship2 un-parked");
    checkeq(ships[playernum].warpdirection, 1, "the player warps in");
    checkeq(countgroup(friend1, 3), 3, "two UFFighters warped into friend1");
    check(shown("UFS Predator: Is anyone alive out here?"), "step 2 speech");

    // Step 3 leads to step 14 and then back to 4, so steps do not run in numeric order.
    checkstepafter(450, 14, "step 3");
    check(shown("UFS Odin: Yes! The Voziro blew through here And destroyed our outposts."), "step 3 speech");
    checkstepafter(300, 4, "step 14");
    check(shown("UFS Odin: We are ready to get some payback!"), "step 14 speech");
    checkstepafter(700, 5, "step 4");
    check(shown("UFS Odin: Sensors are picking up a large Voziro force heading this way."), "step 4 speech");
    // Either 60 or 59 is accepted, because the spawner may already have released one unit in the
    // frame that set the count.
    check(spawner1->left == 60 || spawner1->left == 59, "the spawner gets 60 units (one may leave in that frame)");
    checkeq(currentmusic, 3, "music 3");
    check(pingat(0, -2000), "radar ping at (0, -2000)");
    checkeq(ships[ufship1].stationary, 0, "ufship1 moves again");
    check(friend1->area == &blankwaypoint, "friend1 loses its area");

    // The wave: fighters come out of the spawner by warp, at most 10 alive.
    frames(400);
    // The number launched is derived from the 60 given at step 4. For example, 55 left means 5
    // launched.
    const int launched = 60 - spawner1->left;
    check(launched >= 2 && voziro1->alive >= 1 && voziro1->alive <= 10, "the spawner launches its wave");
    // The threshold is probed from both sides. With 30 left the mission stays in step 5, and with
    // 29 it moves to step 6, so the test is fewer than 30.
    spawner1->left = 30;
    frames(2);
    checkeq(missionpart, 5, "30 left: still step 5");
    spawner1->left = 29;
    frames(1);
    checkeq(missionpart, 6, "fewer than 30 left: step 6");
    check(shown("UFS Predator: Incoming Voziro destroyer. Verozer, use your beam lasers against it."), "step 5 speech");
    checkeq(actors[voziroship1].type, 12, "a VoziroCorvette");
    checkeq(ships[voziroship1].warpdirection, 1, "the corvette warps in");
    check(ships[voziroship1].warpx == -2000 && ships[voziroship1].warpy == 0, "the corvette arrives at (-2000, 0)");
    check(ships[voziroship1].group == voziro2, "the corvette in voziro2");
    check(pingat(-1700, -100), "radar ping at (-1700, -100)");

    // The 30 frames let the corvette arrive and fly before it is destroyed. The mission must not
    // have ended in that time.
    frames(30);
    checkeq(endmissiontime, 0.0f, "not won while the corvette flies");
    destroyunit(voziroship1);
    untilgone(voziro2);
    checkwon();
    check(shown("UFS Predator: Voziro are retreating. Nice work everyone."), "step 6 speech");
    checkeq(spawner1->left, 0, "the spawner is emptied");
}

void mission2losses() {
    // Pointers to the ship variables are stored rather than their values, because each start sets
    // ufship1 and ufship2 again. The index is read only after start has run.
    const std::pair<int*, std::string> cases[] = {
        {&ufship1, "Alpha 1: We lost the UFS Matilda!"},
        {&ufship2, "Alpha 1: We lost the UFS Predator!"},
    };
    for (const auto& [ship, speech] : cases) {
        start(2);
        // Setting step 2 with 251 ticks passed puts the script one tick past step 2's 250-tick
        // wait.
        missionpart = 2;
        missiontime = 251;  // straight to the arrival: ufship2 is in play
        frames(2);
        destroyunit(*ship);
        frames(3);
        checklost(speech);
        // endmissiontime is expected to count down. If the frame after the loss raised it again,
        // the end would have been started a second time.
        const float ending = endmissiontime;
        frames(1);
        check(endmissiontime < ending, "endmission acts once: the countdown runs on");
    }
}

void mission1() {
    start(1);
    checkeq(actors[playernum].parked, 1, "the player parked in the intro");
    checkeq(narrationmessagetext, std::string("Destroy all remaining Voziro And establish a perimeter."), "briefing 1");
    checkstepafter(250, 1, "step 0");
    checkeq(narrationmessagetext, std::string("The UFS Verozer must survive."), "briefing 2");
    // The same step 2 and 251-tick skip is used as in mission2losses, jumping past the briefing.
    missionpart = 2;
    missiontime = 251;
    frames(2);
    checkeq(actors[playernum].parked, 0, "the player un-parked");
    // The chain of waves: stragglers, the flank, the bombers, the corvette.
    wipegroup(voziro1);
    checkeq(missionpart, 4, "stragglers gone: the flank");
    check(spawner1->left > 0 && spawner1->left <= 10 && spawner1->group == voziro2, "the flank's spawner runs");
    // The flank's spawner is emptied first, so that no new units join voziro2 while wipegroup
    // waits for it to read destroyed.
    spawner1->left = 0;
    wipegroup(voziro2);
    checkeq(missionpart, 5, "flank gone: the bombers");
    checkeq(countgroup(voziro3, 10), 4, "four VoziroBombers");
    wipegroup(voziro3);
    checkeq(missionpart, 6, "bombers gone: the corvette");
    wipegroup(voziro4);
    checkeq(missionpart, 7, "the sector is clear");
    checkstepafter(300, 8, "step 7");
    // Step 8 runs for 100 ticks. After 99 frames the mission must still be open, and three more
    // frames leave room for the step's own frame.
    frames(99);
    checkeq(endmissiontime, 0.0f, "step 8 has not yet run 100 ticks");
    frames(3);
    checkwon();
}

void mission1playerdeath() {
    start(1);
    missionpart = 2;
    missiontime = 251;
    frames(2);
    destroyunit(playernum);
    // A frame loop of up to 400 frames waits for the end, because the player's ship still flies
    // its death spin before the loss is recorded.
    for (int n = 0; n < 400 && endmissiontime == 0; ++n) {
        frame();
    }
    check(endmissiontime > 0 && missionwin == 0, "the player's death loses mission 1");
}

void mission3() {
    start(3);
    // The second argument of countgroup is the unit type, as the check texts read it. Here 10
    // counts bombers and 2 counts fighters.
    checkeq(countgroup(voziro1, 10), 8, "eight VoziroBombers, no escort");
    checkeq(countgroup(voziro1, 2), 0, "no fighters with the bombers");
    missionpart = 2;
    missiontime = 251;
    frames(2);
    checkeq(missionpart, 3, "the fight is on");
    wipegroup(voziro1);
    checkeq(missionpart, 4, "the stream from the right");
    check(spawner1->left > 0 && spawner1->left <= 12 && spawner1->type == 10, "the stream of bombers runs");
    spawner1->left = 0;
    wipegroup(voziro2);
    checkeq(missionpart, 12, "the heavy bombers at step 12");
    checkeq(countgroup(voziro3, 35), 4, "four VoziroHeavyBombers");
    wipegroup(voziro3);
    checkwon();

    // The second run does not skip the intro. Losing the Hydra after only 5 frames must end the
    // mission on its own.
    start(3);
    frames(5);
    destroyunit(ufship1);
    frames(3);
    checklost("Gamma Leader: We lost the UFS Hydra!");
}

void mission4() {
    start(4);
    int transports = countgroup(voziro1, 14);
    checkeq(transports, 3, "three VoziroTransporters");
    check(wp1->x > 1000, "the flight line starts on the right");
    missionpart = 2;
    missiontime = 251;
    frames(2);
    // The flight line's x is sampled once the fight starts. After 100 frames it must lie more than
    // 40 units further left.
    const float linex = wp1->x;
    frames(100);
    check(wp1->x < linex - 40, "the flight line slides left");
    check(voziro2->area == wp1, "the fighter screen flies the transports' line");
    // One transport slips past x = -2700: lost.
    actors[voziroship2].x = -2750;
    ships[voziroship2].x = -2750;
    frames(2);
    checklost("Beta Leader: A transport has escaped into hyperspace!");

    start(4);
    missionpart = 2;
    missiontime = 251;
    frames(2);
    for (int n = 0; n < 4; ++n) {  // half the screen down: Beta warps in
        // The lambda picks the first active voziro2 unit with hull above 1. Four are destroyed one
        // frame apart, which is half the screen.
        const int i = [] {
            for (int k = 1; k <= maxactors; ++k) {
                if (actors[k].inuse && ships[k].active && ships[k].group == voziro2 && ships[k].hull > 1) {
                    return k;
                }
            }
            return 0;
        }();
        destroyunit(i);
        frames(1);
    }
    frames(200);
    checkeq(missionpart, 4, "Beta and the second screen");
    checkeq(countgroup(friend2, 13), 4, "Bomber Wing Beta: four UFBombers");
    wipegroup(voziro1);
    checkwon();
}

void mission5() {
    start(5);
    // The mines are counted in blankmission, the group for units outside any mission group.
    checkeq(countgroup(&blankmission, 6), 14, "fourteen spatial mines");
    for (missiongroup* g : {voziro1, voziro2, voziro3, voziro4}) {
        check(g->area != &blankwaypoint, "each blockade holds its area");
    }
    missionpart = 2;
    missiontime = 301;
    frames(2);
    // Blockades 1, 2 and 3 lead to steps 6, 4 and 5 respectively, so the expected step does not
    // rise with the blockade number.
    const int order[] = {6, 4, 5};
    missiongroup* groups[] = {voziro1, voziro2, voziro3};
    for (int n = 0; n < 3; ++n) {
        wipegroup(groups[n]);
        checkeq(missionpart, order[n], "blockade " + std::to_string(n + 1) + " down");
    }
    checkeq(actors[voziroship1].type, 22, "a VoziroDestroyer reinforces the last line");
    wipegroup(voziro4);
    checkwon();

    start(5);
    frames(5);
    destroyunit(ufship1);
    frames(3);
    checklost("Alpha 1: We lost the UFS Predator!");
}

void cutscene41() {
    start(41);
    checkeq(missioncutscene, 1, "a cut-scene");
    checkeq(actors[bigship].type, 8, "the Earth");
    // skiptext stays 0 until the first frame has run, and 1 after it.
    checkeq(skiptext, 0, "no skip hint before the first HUD frame");
    frames(1);
    checkeq(skiptext, 1, "skippable");
    int n = 0;
    // The cut-scene plays with no input for at most 4000 frames. Reaching the cap fails the next
    // check.
    while (endmissiontime == 0 && n < 4000) {
        frame();
        ++n;
    }
    check(n < 4000, "the cut-scene ends");
    checkeq(missionwin, 0, "a cut-scene ends with endmission(0)");
    checkeq(ships[bigship].active, 0, "the Earth is destroyed");
    // Background slots 1 to 20 are counted as in use when nonzero, and at least 15 must hold
    // debris.
    int debrisobjects = 0;
    for (int s = 1; s <= 20; ++s) {
        debrisobjects += bkgobjects[s] != 0 ? 1 : 0;
    }
    check(debrisobjects >= 15, "the Earth's debris burst");
    check(countgroup(voziro1, 40) == 1, "the VoziroVengeance");
    check(lines.size() >= 1 && lines[0].find("Voziro") != std::string::npos, "the opening line");
    check(shown("The Earth has been destroyed."), "the narration");
    bool command = false, vengeance = false;
    for (const std::string& l : lines) {
        // rfind with start position 0 matches only at the front, so this is a starts-with test on
        // each speech line.
        command = command || l.rfind("Fleet Command: ", 0) == 0;
        vengeance = vengeance || l.rfind("KFS Vengeance: ", 0) == 0;
    }
    check(command && vengeance, "speeches by Fleet Command and the KFS Vengeance");
}

void emptymissions() {
    // Missions 49 and 50 must stay idle for 20 frames, with no player, no step and no end.
    for (const int m : {49, 50}) {
        start(m);
        frames(20);
        checkeq(playernum, 0, "no player in an empty mission");
        checkeq(missionpart, 0, "no step");
        checkeq(endmissiontime, 0.0f, "no end");
    }
}

// The list is built once and serves both to run the scenes and to name the test cases, so the two
// always agree.
const scenelist& scenes() {
    static const scenelist all = {
        {"Mission2StepByStep", mission2steps},        {"Mission2LossSpeeches", mission2losses},
        {"Mission1WavesAndTheLastStep", mission1},    {"Mission1LostOnlyByThePlayersDeath", mission1playerdeath},
        {"Mission3BomberWavesAndTheHydra", mission3}, {"Mission4TransportsFleeLeft", mission4},
        {"Mission5BlockadesInOrder", mission5},       {"Cutscene41TheEarthDestroyed", cutscene41},
        {"Missions49And50Empty", emptymissions},
    };
    return all;
}

// [SECTION] The game, started once

// The equipment of a careful player in the first missions.
void equip() {
    // Only the current profile is changed. runscenes receives equip and applies it as the
    // preparation for the scenes.
    profile& p = profiles[currentprofile];
    p.primary = p.secondary = 1;
    p.skill = 2;
    p.shields = p.autorockets = p.beamlaser = p.rocketburst = p.pulsecannon = 1;
}

class MissionsOneTest : public ::testing::TestWithParam<std::string> {
protected:
    // SetUpTestSuite plays every scene once, in list order, before any test body runs. Each
    // parameterised test then only reports the stored result for its name.
    static void SetUpTestSuite() { results = runscenes(scenes(), equip); }
    static inline sceneresults results;
};

TEST_P(MissionsOneTest, PlaysAsDesigned) { reportscene(results, GetParam()); }

// The scene names become the gtest case names, so each must stay a valid identifier made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, MissionsOneTest, ::testing::ValuesIn(scenenames(scenes())),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

// The shared harness of the missions' in-process tests: the game runs inside a live host in a folder of its
// own that links the asset pack (virtual clock, res.dat seeded with mode 4), a mission is played frame by
// frame through the game's own routines, and units are destroyed, moved or counted as a test needs.
// Also the scene recorder (speech and narration lines, failures collected per scene) and the autopilot run.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/command_group.h"
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/menu_catalogue.h"
#include "game/menus.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/ngui.h"
#include "game/savefiles.h"
#include "game/weapons.h"
#include "startup/runtime_entry.h"
#include "support/host_fixture.h"
#include "support/process.h"
#include "zk/zk.h"

namespace missions {

namespace fs = std::filesystem;

inline fs::path packfolder() { return fs::path(ZK_BINARY_DIR) / "gamepack"; }

inline bool havepack() { return fs::exists(packfolder() / "gfx"); }

// Runs entry as the program on host, in a fresh folder that links the asset pack; returns the runtime
// error, or null when the program ran through.
inline const char* runinfolder(gxHost* host, void (*entry)()) {
    ::setenv("ZK_CLOCK_STEP_MS", "16", 1);
    const fs::path folder = fs::path(makeTempDir());
    for (const char* data : {"gfx", "sound", "music"}) {
        std::error_code ignored;
        fs::create_directory_symlink(packfolder() / data, folder / data, ignored);
    }
    std::ofstream(folder / "res.dat", std::ios::binary).write("\x04\x00\x00\x00", 4);
    const fs::path back = fs::current_path();
    fs::current_path(folder);
    const char* error = runProgram(host, entry, libraryGroups(), libraryGroupCount(), false);
    fs::current_path(back);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return error;
}

// [SECTION] Start-up

// The start-up of the game without its pauses, fades and menus: tables, window, camera, GUI and every
// loaded resource. The caller then gives the player a profile.
inline void quickstart() {
    using namespace game;
    forgetresources();
    menudefinitions();
    loadmissionnames();
    zk::Graphics3D(800, 600, 0, 2);
    zk::SetBuffer(zk::BackBuffer());
    framelimitinit(60.0f);
    gamesizex = gamesizey = 2500.0f;
    soundon = 0;
    loadmaths();
    menutexturedefinitions();
    defineweaponshots();
    definemounts();
    loadcamera();
    initialize_ngui();
    loadfullscreen();
    loadmenu();
    gui_hidegroup(1);
    currentmenu = 0;
    loadthings();
}

// A careful player's equipment by the middle of the first act, on the current profile.
inline void equipmidfirstact() {
    game::profile& p = game::profiles[game::currentprofile];
    p.primary = p.secondary = 1;
    p.skill = 2;
    p.shields = 3;
    p.autorockets = p.beamlaser = 2;
    p.pulsecannon = 3;
    p.rocketburst = 0;
}

// [SECTION] Playing

// n play frames at the speed factor (no drawing); Flip lets the autopilot's mouse and button events through.
inline void playframes(int n, float speed = 3.0f) {
    for (int k = 0; k < n; ++k) {
        game::fl.speedfactor = speed;
        game::playframe();
        zk::Flip(0);
    }
}

// Plays until the condition holds or the frames run out; true when it held.
inline bool playuntil(const std::function<bool()>& done, int maxframes, float speed = 3.0f) {
    for (int k = 0; k < maxframes; ++k) {
        if (done()) {
            return true;
        }
        playframes(1, speed);
    }
    return done();
}

// Starts mission m from the game's mission menu state.
inline void startplain(int m) {
    game::currentmenu = 0;  // a mission ended by an earlier case may have opened the statistics
    game::changemenu(0);
    game::startmission(m);
}

// Starts mission m and plays its intro (the player's ship parked) as a skip would, at most maxframes.
inline void startandskip(int m, int maxframes = 400) {
    using namespace game;
    startplain(m);
    for (int k = 0; k < maxframes && playernum > 0 && actors[playernum].parked == 1 && endmissiontime == 0; ++k) {
        playframes(1, 50.0f);
    }
}

// The mission has been decided: the end countdown runs.
inline bool decided() { return game::endmissiontime > 0.0f; }
inline bool lost() { return game::endmissiontime != 0 && game::missionwin == 0; }
inline bool won() { return game::endmissiontime != 0 && game::missionwin == 1; }
inline bool atstep(int p) { return game::missionpart == p; }

// [SECTION] Units

// Kills unit i as a hit larger than its hull with the shield down would: it dies by the damage rules.
inline void destroyunit(int i) {
    using namespace game;
    if (i >= 1 && i <= maxactors && actors[i].inuse) {
        ships[i].invulnerable = 0;
        ships[i].shield = 0;
        ships[i].hull = 0;
        actors[i].health = 0;
    }
}

inline void destroygroup(const game::missiongroup* g) {
    using namespace game;
    for (int i = 1; i <= maxactors; ++i) {
        if (actors[i].inuse && ships[i].active && ships[i].group == g) {
            destroyunit(i);
        }
    }
}

inline void moveunit(int i, float x, float y) {
    game::actors[i].x = game::ships[i].x = x;
    game::actors[i].y = game::ships[i].y = y;
}

// Live units of the group, of the type when it is not 0.
inline int countgroup(const game::missiongroup* g, int type = 0) {
    using namespace game;
    int n = 0;
    for (int i = 1; i <= maxactors; ++i) {
        n += actors[i].inuse && ships[i].active && ships[i].group == g && (type == 0 || actors[i].type == type) ? 1 : 0;
    }
    return n;
}

// Live units of the type, whatever their group.
inline int countoftype(int type) {
    using namespace game;
    int n = 0;
    for (int i = 1; i <= maxactors; ++i) {
        n += actors[i].inuse && ships[i].hull > 0 && actors[i].type == type ? 1 : 0;
    }
    return n;
}

inline std::vector<int> members(const game::missiongroup* g) {
    using namespace game;
    std::vector<int> units;
    for (int i = 1; i <= maxactors; ++i) {
        if (actors[i].inuse && ships[i].active && ships[i].group == g) {
            units.push_back(i);
        }
    }
    return units;
}

inline bool pingnear(float x, float y) {
    for (int p = 1; p <= 10; ++p) {
        const auto& ping = game::radarpings[p];
        if (ping.ticks > 0 && std::abs(ping.x - x) < 1 && std::abs(ping.y - y) < 1) {
            return true;
        }
    }
    return false;
}

// [SECTION] The autopilot run

// Plays the started mission with the autopilot and the player invulnerable at speed factor 3 until it is
// decided or the frames run out; prints the game time it took and the hull a mortal ship would have kept
// (below 0: it would have been destroyed on the way). True when it was won.
inline bool autopilotwin(int mission, int budgetframes) {
    using game::ships;
    const int p = game::playernum;
    game::scriptautopilot = 1;
    game::scriptinvulnerable = 1;
    game::scriptshadowshield = ships[p].maxshield;
    game::scriptshadowhull = ships[p].maxhull;
    // ZK_AUTOPILOT_TRACE=N prints where the ship and its objective are every N frames.
    const char* trace = std::getenv("ZK_AUTOPILOT_TRACE");
    const int every = trace != nullptr ? std::max(1, std::atoi(trace)) : 0;
    int used = 0;
    playuntil(
        [&used, every, p] {
            ++used;
            if (every > 0 && used % every == 0) {
                const int t = game::autopilottarget;
                const auto& a = game::actors[p];
                std::printf(
                    "  frame %d step %d kills %d transports %d ship (%.0f, %.0f) hull %.0f, objective %d (%.0f, %.0f) "
                    "shield %.0f "
                    "hull %.0f\n",
                    used, game::missionpart, game::kills, game::transportsleft, a.x, a.y, game::scriptshadowhull, t,
                    t > 0 ? game::actors[t].x : 0.0f, t > 0 ? game::actors[t].y : 0.0f, t > 0 ? ships[t].shield : 0.0f,
                    t > 0 ? ships[t].hull : 0.0f);
            }
            return decided();
        },
        budgetframes);
    game::scriptautopilot = 0;
    game::scriptinvulnerable = 0;
    // The margin of the units on the player's side: how many are left and the hull share of the weakest.
    int friends = 0;
    float weakest = 1;
    for (int i = 1; i <= game::maxactors; ++i) {
        if (i != p && game::actors[i].inuse && ships[i].active && ships[i].hull > 0 && game::actors[i].faction == 1 &&
            ships[i].maxhull > 0) {
            ++friends;
            weakest = std::min(weakest, ships[i].hull / ships[i].maxhull);
        }
    }
    std::printf("autopilot: mission %d side: %d units left, the weakest at %.0f %% hull\n", mission, friends,
                weakest * 100);
    // The named ships of the player's side (ufship1 … ufship5, the ones a mission protects): shield and hull
    // left, as shares of their maxima.
    std::printf("autopilot: mission %d named:", mission);
    for (const int u : {game::ufship1, game::ufship2, game::ufship3, game::ufship4, game::ufship5}) {
        if (u >= 1 && u <= game::maxactors && game::actors[u].inuse && game::actors[u].faction == 1 &&
            ships[u].maxhull > 0) {
            std::printf(" %d: shield %.0f %%, hull %.0f %%;", u,
                        ships[u].maxshield > 0 ? std::max(0.0f, ships[u].shield) / ships[u].maxshield * 100 : 0.0f,
                        std::max(0.0f, ships[u].hull) / ships[u].maxhull * 100);
        }
    }
    std::printf("\n");
    std::printf(
        "autopilot: mission %d %s after %d frames (%d ticks, %.1f minutes of game time), step %d, kills %d, "
        "hull left %.0f of %.0f\n",
        mission, won() ? "won" : "NOT won", used, used * 3, used * 3 / 3600.0f, game::missionpart, game::kills,
        game::scriptshadowhull, ships[p].maxhull);
    return won();
}

// The autopilot suite runs by hand (label autopilot; see the README): its cases skip without this.
inline bool autopilotsuite() { return std::getenv("ZK_AUTOPILOT_SUITE") != nullptr; }

// [SECTION] Fixture: one program run per test

class MissionFixture : public HostFixture {
protected:
    // Runs body inside the program once startup (the game's start-up by default) has run.
    void run(std::function<void()> body, void (*startup)() = &game::startgame) {
        if (!havepack()) {
            GTEST_SKIP() << "no asset pack at " << packfolder() << " (the game_assetpack test makes it)";
        }
        body_ = std::move(body);
        startup_ = startup;
        const char* error = runinfolder(host, &MissionFixture::entry);
        EXPECT_EQ(error, nullptr) << error;
    }

private:
    static inline std::function<void()> body_;
    static inline void (*startup_)() = nullptr;

    static void entry() {
        startup_();
        body_();
    }
};

// One program run per test after the quick start-up, with a player of the given profile (made current) whose
// ship is invulnerable: it sits through long fights without being the subject.
class QuickMissionFixture : public MissionFixture {
protected:
    void run(const game::profile& player, std::function<void()> body) {
        player_ = player;
        MissionFixture::run(
            [body] {
                game::scriptinvulnerable = 1;
                body();
                game::scriptinvulnerable = 0;
            },
            [] {
                quickstart();
                game::profiles[1] = player_;
                game::currentprofile = 1;
            });
    }

private:
    static inline game::profile player_;
};

// [SECTION] Scenes: one program run, many recorded scenes

// Failures of the scene being run, collected and reported by its test.
inline std::vector<std::string>* failures = nullptr;

inline void check(bool ok, const std::string& what) {
    if (!ok && failures != nullptr) {
        failures->push_back(what);
    }
}

template <typename T>
void checkeq(const T& got, const T& want, const std::string& what) {
    if (!(got == want)) {
        std::string g, w;
        if constexpr (std::is_same_v<T, std::string>) {
            g = got;
            w = want;
        } else {
            g = std::to_string(got);
            w = std::to_string(want);
        }
        check(false, what + ": expected " + w + ", got " + g);
    }
}

// Every speech ("Speaker text") and narration line shown during the scene, in order.
inline std::vector<std::string> lines;
inline std::string lastspeech, lastnarration, lastspeaker;

inline void recordmessages() {
    using namespace game;
    const std::string speaker = gui_getstring(gui_speechname);
    if (speechmessagetext != lastspeech || speaker != lastspeaker) {
        lastspeech = speechmessagetext;
        lastspeaker = speaker;
        if (!lastspeech.empty()) {
            lines.push_back(speaker + " " + lastspeech);
        }
    }
    if (narrationmessagetext != lastnarration) {
        lastnarration = narrationmessagetext;
        if (!lastnarration.empty()) {
            lines.push_back(lastnarration);
        }
    }
}

inline bool shown(const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

// One play frame at the speed factor, its messages recorded.
inline void frame(float speed = 1) {
    game::fl.speedfactor = speed;
    game::playframe();
    recordmessages();
}

inline void frames(int n) {
    for (int k = 0; k < n; ++k) {
        frame();
    }
}

// Starts the mission with an empty record.
inline void start(int mission) {
    lines.clear();
    lastspeech = lastnarration = lastspeaker = "";
    startplain(mission);
    recordmessages();
}

// Runs frames until the mission ends (at most limit).
inline void untilend(int limit) {
    for (int n = 0; n < limit && game::endmissiontime == 0; ++n) {
        frame();
    }
}

// Scenes by name, run in one program; each test reports the failures of its scene.
using scene = void (*)();
using scenelist = std::map<std::string, scene>;  // run in name order

struct sceneresults {
    std::map<std::string, std::vector<std::string>> failed;
    std::string startproblem;
};

// Runs the game's start-up, then prepare, then every scene, in one program in a folder of its own.
inline sceneresults runscenes(const scenelist& list, void (*prepare)()) {
    static const scenelist* current = nullptr;
    static void (*preparing)() = nullptr;
    static sceneresults* into = nullptr;
    sceneresults results;
    if (!havepack()) {
        results.startproblem = "no asset pack in " + packfolder().string() + " (ctest -R game_assetpack makes it)";
        return results;
    }
    current = &list;
    preparing = prepare;
    into = &results;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    RecordingDebugger debugger;
    debugMode = true;
    gxHost* host = gxHost::create("", &debugger);
    const char* error = runinfolder(host, [] {
        game::startgame();
        preparing();
        for (const auto& [name, run] : *current) {
            failures = &into->failed[name];
            run();
            failures = nullptr;
        }
    });
    if (error != nullptr) {
        results.startproblem = error;
    }
    gxHost::destroy(host);
    debugMode = false;
    ::unsetenv("ZK_CLOCK_STEP_MS");
    return results;
}

// Reports the recorded failures of one scene as the test's own.
inline void reportscene(const sceneresults& results, const std::string& name) {
    if (results.startproblem.rfind("no asset pack", 0) == 0) {
        GTEST_SKIP() << results.startproblem;
    }
    ASSERT_EQ(results.startproblem, "");
    const auto found = results.failed.find(name);
    ASSERT_NE(found, results.failed.end()) << "the scene did not run";
    for (const std::string& f : found->second) {
        ADD_FAILURE() << f;
    }
}

inline std::vector<std::string> scenenames(const scenelist& list) {
    std::vector<std::string> names;
    for (const auto& entry : list) {
        names.push_back(entry.first);
    }
    return names;
}

}  // namespace missions

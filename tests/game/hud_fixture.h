// A live game screen for the HUD tests: a host with every command group, a 640 x 480 3D window (one
// virtual pixel per screen pixel), the GUI camera, the shared brushes, a plain two-page font drawn
// by the fixture, and the HUD built by `loadhud`. The game's globals the HUD reads start cleared.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "commands/command_group.h"
#include "game/actors.h"
#include "game/camera.h"
#include "game/effects.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/hud_messages.h"
#include "game/menus.h"
#include "game/ngui.h"
#include "game/radar.h"
#include "game/weapons.h"
#include "startup/runtime_entry.h"
#include "support/host_fixture.h"
#include "support/process.h"
#include "zk/zk.h"

class HudFixture : public HostFixture {
protected:
    // Runs body inside the program, with the HUD built; fails the test on a runtime error.
    void run(std::function<void()> body) {
        body_ = std::move(body);
        const char* error = runProgram(host, &HudFixture::entry, libraryGroups(), libraryGroupCount(), false);
        EXPECT_EQ(error, nullptr) << error;
    }

    // One play frame of the parts the HUD depends on, in the game loop's order, at speed factor 1.
    static void playframe() {
        game::dongui();
        game::dongui();
        game::dohud();
    }

    // True when the object's entity is shown and covers virtual point (x, y).
    static bool shownat(int object, float x, float y) {
        const int entity = game::gui_getobjectentity(object);
        if (entity == 0) {
            return false;
        }
        zk::EntityPickMode(entity, 2);
        const int hit = zk::CameraPick(game::gui_camera, x, y);
        zk::EntityPickMode(entity, 0);
        return hit == entity;
    }

    // The alpha a running or finished timed fade last gave an entity (-1 when none did).
    static float fadealpha(int object) {
        const int entity = game::gui_getobjectentity(object);
        for (const game::nguitype& slot : game::nguiquads) {
            if (entity != 0 && slot.entity == entity) {
                return slot.alpha;
            }
        }
        return -1;
    }

    // A unit in slot i at (x, y) that the HUD can read.
    static void makeunit(int i, int type, int faction, float size, float x, float y) {
        game::actortype& a = game::actors[i];
        a = game::actortype{};
        a.inuse = 1;
        a.type = type;
        a.faction = faction;
        a.sizew = a.sizeh = size;
        a.x = x;
        a.y = y;
        a.highlight = -1;
    }

private:
    static inline std::function<void()> body_;

    static void entry() {
        resetgame();
        zk::Graphics3D(640, 480, 0, 2);
        zk::SetBuffer(zk::BackBuffer());
        game::gui_initialize();
        game::brushmain = zk::CreateBrush(255, 255, 255);
        game::brushgreen = zk::CreateBrush(0, 255, 0);
        for (const int brush : {game::brushmain, game::brushgreen}) {
            zk::BrushFX(brush, 9);
        }
        game::font_main = game::gui_loadfont(fontbase(), ".bmp", game::character_set, 8, 2);
        game::gui_setfont(game::font_main);
        game::loadhud();
        game::gui_showgroup(1);
        body_();
        game::gui_destroy();
        leavegame();
    }

    // Leaves no handle of this run's display behind for the next test: fades, brushes, font, textures.
    static void leavegame() {
        using namespace game;
        resetgame();
        soundon = 1;
        brushmain = brushgreen = font_main = 0;
        for (int& texture : radartextures) {
            texture = 0;
        }
        gui_current_group = gui_current_brush = gui_current_font = 0;
        gui_font_height = 16;
    }

    // A folder removed when the test program ends.
    struct TempDir {
        std::string path = makeTempDir();
        ~TempDir() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };

    // Two font pages of solid white 8 x 8 cells, written once per test run.
    static std::string fontbase() {
        static const TempDir folder;
        static const std::string base = [] {
            const std::string& dir = folder.path;
            for (const char* page : {"01", "02"}) {
                const int image = zk::CreateImage(64, 64);
                zk::SetBuffer(zk::ImageBuffer(image));
                zk::Color(255, 255, 255);
                zk::Rect(0, 0, 64, 64, 1);
                zk::SaveImage(image, dir + "/font" + page + ".bmp");
                zk::FreeImage(image);
            }
            zk::SetBuffer(zk::BackBuffer());
            return dir + "/font";
        }();
        return base;
    }

    static void resetgame() {
        using namespace game;
        for (int i = 0; i <= maxactors; ++i) {
            actors[i] = actortype{};
            ships[i] = ship{};
            for (weaponmount& m : actormounts[i]) {
                m = weaponmount{};
            }
        }
        player = playertype{};
        playernum = 0;
        for (radarping& p : radarpings) {
            p = radarping{};
        }
        for (bonusflasher& f : bonusflashers) {
            f = bonusflasher{};
        }
        for (bonus& b : bonuses) {
            b = bonus{};
        }
        for (nguitype& n : nguiquads) {
            n = nguitype{};
        }
        gui_objects = {};
        gui_sprites = {};
        gui_texts = {};
        gui_databars = {};
        gui_fonts = {};
        lifebarvalue = 0;
        messagespeechtime = messagenarrationtime = 0;
        scrolltexttimer = 0;
        lettersup = 0;
        hudmessageowner = 0;
        currentmenu = 0;
        currentmission = 1;
        missioncutscene = 0;
        soundon = 0;
        fl = framerate{};
        cameramain = typecamera{};
    }
};

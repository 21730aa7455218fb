// A battle field for the weapons and effects tests: a live host with every command group, a 640 x 480
// 3D window, the game camera looking down at the plane z = 0 from z = -1800, the particle layers,
// shot kinds, flashes and bonuses loaded, and units placed straight into their records.
#pragma once

#include <gtest/gtest.h>

#include "commands/command_group.h"
#include "game/actors.h"
#include "game/camera.h"
#include "game/effects.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/ngui.h"
#include "game/sprite_layers.h"
#include "game/weapons.h"
#include "support/host_fixture.h"
#include "zk/zk.h"

class WeaponsFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        for (int n = 0; n < libraryGroupCount(); ++n) {
            if (libraryGroups()[n].create != nullptr) {
                ASSERT_TRUE(libraryGroups()[n].create()) << libraryGroups()[n].name;
            }
        }
        zk::Graphics3D(640, 480, 0, 2);
        zk::SetBuffer(zk::BackBuffer());
        resetgame();
        using namespace game;
        cameramain.entity = zk::CreateCamera();
        cameramain.pivot = zk::CreatePivot(cameramain.entity);
        zk::PositionEntity(cameramain.entity, 0, 0, -1800);
        zk::CameraRange(cameramain.entity, 1000, 60000);
        zk::CameraZoom(cameramain.entity, 4.5f);
        loadparticles();
        loadweaponshots();
        loadexplosions();
        loadshotflashes();
        loadbonuses();
    }

    void TearDown() override {
        for (int n = libraryGroupCount() - 1; n >= 0; --n) {
            if (libraryGroups()[n].destroy != nullptr) {
                libraryGroups()[n].destroy();
            }
        }
        HostFixture::TearDown();
    }

    // Every table this area owns or reads, back to its state before loading (the engine's objects of
    // an earlier test are gone with its groups).
    static void resetgame() {
        using namespace game;
        deletesprites();
        for (auto& t : particletypes) t = particletype{};
        particlesloaded = 0;
        for (auto& s : weaponshots) s = typeweaponshot{};
        for (auto& e : explosions) e = explosion{};
        for (auto& f : shotflashes) f = shotflash{};
        for (auto& b : bonuses) b = bonus{};
        for (auto& k : bonusgraphics)
            for (int& t : k) t = 0;
        for (int& t : shotflashtex) t = 0;
        for (int& t : turrettextures) t = 0;
        for (auto& f : scoreflyups) f = scoreflyuptype{};
        for (int& o : scoreflyupobjects) o = 0;
        for (int& o : bkgobjects) o = 0;
        for (int& t : bkgobjecttex) t = 0;
        for (auto& d : debris) d = debristype{};
        for (auto& a : actors) a = actortype{};
        for (auto& s : ships) s = ship{};
        for (auto& row : actormounts)
            for (auto& m : row) m = weaponmount{};
        player = playertype{};
        // The GUI layer of an earlier test is gone with its engine objects.
        gui_objects = {};
        gui_sprites = {};
        gui_texts = {};
        gui_databars = {};
        gui_fonts = {};
        gui_camera = gui_current_font = gui_current_brush = gui_current_group = 0;
        brushmain = 0;
        cameramain = typecamera{};
        currentflash = 0;
        soundon = 0;
        fl.speedfactor = 1;
        gamesizex = gamesizey = 2500;
    }

    // A unit in slot i at (x, y): in use, old enough to be hit and to fire, with full health.
    static game::actortype& placeunit(int i, float x, float y, int faction, int hostileto, float size, float halfw,
                                      float halfh) {
        using namespace game;
        actortype& a = actors[i];
        a = actortype{};
        a.inuse = 1;
        a.type = 3;
        a.age = 1000;
        a.x = a.polyx = x;
        a.y = a.polyy = y;
        a.faction = faction;
        a.hostile[hostileto] = 1;
        a.sizew = a.sizeh = size;
        a.halfw = halfw;
        a.halfh = halfh;
        a.health = a.maxhealth = 5000;
        a.highlight = -1;
        a.poly = np_createpoly();
        np_addvertex(a.poly, -halfw, -halfh, 0);
        np_addvertex(a.poly, halfw, -halfh, 0);
        np_addvertex(a.poly, halfw, halfh, 0);
        np_addvertex(a.poly, -halfw, halfh, 0);
        np_addvertex(a.poly, -halfw, -halfh, 1);
        ship& s = ships[i];
        s = ship{};
        s.active = 1;
        s.shield = s.maxshield = 100;
        s.hull = s.maxhull = 100;
        s.mass = 100;
        return a;
    }

    // One play frame of the weapons: mounts of every unit, then shots, then effects and quads.
    static void weaponsframe() {
        using namespace game;
        for (int i = 1; i <= maxactors; ++i) {
            if (actors[i].inuse == 1) {
                doactorweapons(i);
            }
        }
        doweaponshots();
        doexplosions();
    }
};

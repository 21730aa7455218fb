// The radar: every play frame the 71 blips are parked off screen and then placed for the units in the
// field, the camera's view, the mission pings and the bonuses; the field's half-size maps to 70
// virtual pixels around the radar's centre (555, 395). Also the mission pings' pool of ten.
#include "game/radar.h"

#include <algorithm>

#include "game/actors.h"
#include "game/camera.h"
#include "game/effects.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/menus.h"
#include "zk/zk.h"

namespace game {

namespace {

constexpr float parkx = 700;  // off screen, right of the 640-pixel virtual screen
constexpr float parky = 500;
constexpr float radarscale = 70;  // pixels from the radar's centre to the field's edge

// Units of these enemy types (the Voziro ace and his kin) show magenta instead of red.
bool magentatype(int type) { return type == 40 || type == 43 || type == 44 || type == 48; }

// True while a menu is current that lets the game run beneath it (the radar then hides its blips).
bool underlivemenu() { return currentmenu >= 1 && currentmenu <= maxmenus && menus[currentmenu].freezegame == 0; }

// Gives a blip its place, size, colour, alpha, texture and visibility; the texture is set only when
// it changes.
void setblip(int slot, float x, float y, float width, float height, int red, int green, int blue, float alpha,
             int texture, bool shown) {
    radarblip& b = radarblipstate[slot];
    const int object = gui_radarblips[slot];
    const int entity = gui_getobjectentity(object);
    b.x = x;
    b.y = y;
    b.width = width;
    b.height = height;
    b.red = red;
    b.green = green;
    b.blue = blue;
    b.alpha = alpha;
    b.shown = shown ? 1 : 0;
    if (entity == 0) {
        b.texture = texture;
        return;
    }
    gui_positionobject(object, x, y);
    gui_scaleobject(object, width, height);
    zk::EntityColor(entity, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
    zk::EntityAlpha(entity, alpha);
    if (texture != b.texture && texture >= 1 && texture <= radartexwormhole && radartextures[texture] != 0) {
        zk::EntityTexture(entity, radartextures[texture]);
    }
    b.texture = texture;
    if (shown) {
        zk::ShowEntity(entity);
    } else {
        zk::HideEntity(entity);
    }
}

void parkblip(int slot) {
    radarblip& b = radarblipstate[slot];
    b.x = parkx;
    b.y = parky;
    if (const int object = gui_radarblips[slot]) {
        gui_positionobject(object, parkx, parky);
    }
}

void hideblip(int slot) {
    radarblipstate[slot].shown = 0;
    if (const int entity = gui_getobjectentity(gui_radarblips[slot])) {
        zk::HideEntity(entity);
    }
}

void placeunitblips(bool hidden, bool onlyplayer) {
    for (int i = 1; i <= maxactors; ++i) {
        const actortype& a = actors[i];
        if (a.inuse != 1 || a.parked == 1) {
            continue;
        }
        if (!(-gamesizex < a.x && a.x < gamesizex && -gamesizey < a.y && a.y < gamesizey)) {
            continue;
        }
        const bool wide = a.sizew > 80;
        float size = wide ? 8.0f : 5.0f;
        float alpha = 1;
        if (a.sizew < 100 || a.hitflashtimer > 0) {
            alpha = 1 - std::max(a.highlight, 0.0f) / 255;
        }
        int red = 0, green = 255, blue = 0;
        int texture = radartexfriend;
        if (i == playernum) {
            red = green = blue = 255;
            texture = radartexplayer;
            size = 8;
        } else if (a.faction == 2) {
            red = 255;
            green = 0;
            blue = magentatype(a.type) ? 255 : 0;
            texture = radartexenemy;
        } else if (!wide) {
            size = 6;
        }
        const bool shown = !hidden && (i == playernum || !onlyplayer);
        setblip(i, xtoradar(a.x), ytoradar(a.y), size, size, red, green, blue, alpha, texture, shown);
        // Turned like the unit's sprite, which is turned by -heading about z.
        if (const int entity = gui_getobjectentity(gui_radarblips[i])) {
            zk::RotateEntity(entity, 0, 0, -a.heading, 1);
        }
    }
}

}  // namespace

void loadradar() {
    const char* files[radartexwormhole + 1] = {nullptr,
                                               "gfx/radar/radarenemy.bmp",
                                               "gfx/radar/radarPlayer.bmp",
                                               "gfx/radar/radarfriend.bmp",
                                               "gfx/radar/radarasteroid.bmp",
                                               "gfx/radar/radarcamera.bmp",
                                               "gfx/radar/radarPing.bmp",
                                               "gfx/radar/radarrescue.bmp",
                                               "gfx/radar/radarwormhole.bmp"};
    for (int t = 1; t <= radartexwormhole; ++t) {
        radartextures[t] = zk::LoadTexture(files[t], 4);
    }
    const int brush = zk::CreateBrush(255, 255, 255);
    zk::BrushFX(brush, 9);
    zk::BrushAlpha(brush, 0.5f);
    for (int slot = 1; slot <= radarblipcount; ++slot) {
        gui_radarblips[slot] = gui_createsprite(parkx, parky, 5, 5, 0, 0, 1, 1, 1);
        const int entity = gui_getobjectentity(gui_radarblips[slot]);
        if (entity != 0) {
            zk::PaintEntity(entity, brush);
        }
        gui_objectorder(gui_radarblips[slot], 0);
        radarblipstate[slot] = radarblip{};
    }
    zk::FreeBrush(brush);
}

float xtoradar(float x) { return 555 + radarscale / gamesizex * x; }

float ytoradar(float y) { return 395 - radarscale / gamesizey * y; }

void doradar() {
    doradarping();
    for (int slot = 1; slot <= radarblipcount; ++slot) {
        parkblip(slot);
    }

    // Blips follow the battle only while it is on screen: not under a menu that lets the game run, not
    // during a cut-scene. Capital-ship kind 3 and missions 27 and 40 keep only the player's own blip.
    const bool hidden = underlivemenu() || missioncutscene == 1;
    const bool onlyplayer = player.kind == 3 || currentmission == 27 || currentmission == 40;
    placeunitblips(hidden, onlyplayer);

    const float camerawidth = radarscale / gamesizex * 860;
    const float cameraheight = radarscale / gamesizex * 640;
    setblip(radarcamerablip, xtoradar(cameramain.x), ytoradar(cameramain.y), camerawidth, cameraheight, 255, 255, 0,
            radarblipstate[radarcamerablip].alpha, radartexcamera, !hidden && !onlyplayer);

    for (int p = 1; p <= radarpingcount; ++p) {
        const radarping& ping = radarpings[p];
        if (ping.ticks <= 0 || hidden) {
            hideblip(radarpingblips + p);
            continue;
        }
        const float size = ping.size / 12;
        setblip(radarpingblips + p, xtoradar(ping.x), ytoradar(ping.y), size, size, 255, 255, 255,
                radarblipstate[radarpingblips + p].alpha, radartexping, true);
    }

    for (int b = 1; b <= 20; ++b) {
        const bonus& bn = bonuses[b];
        if (bn.active < 1 || hidden) {
            hideblip(radarbonusblips + b);
            continue;
        }
        setblip(radarbonusblips + b, xtoradar(bn.x), ytoradar(bn.y), 4, 4, 255, 255, 0,
                radarblipstate[radarbonusblips + b].alpha, radartexasteroid, true);
    }
}

void makeradarping(float x, float y) {
    int slot = radarpingcount;  // all busy: the last ping is replaced
    for (int p = 1; p <= radarpingcount; ++p) {
        if (radarpings[p].ticks <= 0) {
            slot = p;
        }
    }
    radarpings[slot].x = x;
    radarpings[slot].y = y;
    radarpings[slot].ticks = 500;
    radarpings[slot].size = 50;
}

void doradarping() {
    for (int p = 1; p <= radarpingcount; ++p) {
        radarping& ping = radarpings[p];
        if (ping.ticks <= 0) {
            continue;
        }
        ping.ticks = std::max(ping.ticks - fl.speedfactor, 0.0f);
        ping.size += 5 * fl.speedfactor;
        if (ping.size > 350) {
            ping.size = 100;
        }
    }
}

void clearradarpings() {
    for (int p = 1; p <= radarpingcount; ++p) {
        radarpings[p].ticks = 0;
    }
}

}  // namespace game

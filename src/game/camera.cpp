// The game camera (follows the player, scripted pans, zoom pulses), the mapping of screen pixels onto the
// play plane found by picking a plane in front of the camera, the plane maths of every moving thing, and
// the three-layer space backdrop with its drifting debris.
#include "game/camera.h"

#include <cmath>
#include <string>

#include "game/actors.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/sprite_layers.h"
#include "zk/basic.h"
#include "zk/graphics.h"
#include "zk/input.h"
#include "zk/math.h"
#include "zk/zarnik3d.h"

namespace game {

namespace {

constexpr float cameradistance = 1800.0f;  // the camera hangs this far in front of the play plane
constexpr float restingzoom = 4.5f;        // 800 x 600 world units visible on a 4:3 screen
constexpr float zoomfall = 0.2f;           // zoom lost per tick after a pulse
constexpr float demodrift = 3.0f;          // backdrop camera drift per tick on each axis
constexpr float edgemarginx = 430.0f;      // the camera centre keeps this far inside the field
constexpr float edgemarginy = 320.0f;

// Moves v towards target by velocity, stopping on the target once passed.
float stepto(float v, float target, float velocity) {
    v += velocity * fl.speedfactor;
    if ((velocity > 0.0f && v > target) || (velocity < 0.0f && v < target)) {
        v = target;
    }
    return v;
}

}  // namespace

// [SECTION] Screen mapping

void init2din3d(int camera, float distance, int width, int height) {
    if (width <= 0) {
        width = zk::GraphicsWidth();
    }
    if (height <= 0) {
        height = zk::GraphicsHeight();
    }
    const int plane = zk::CreatePlane(1);
    zk::EntityPickMode(plane, 2, 1);
    zk::PositionEntity(plane, zk::EntityX(camera, 1), zk::EntityY(camera, 1), zk::EntityZ(camera, 1), 1);
    zk::RotateEntity(plane, zk::EntityPitch(camera, 1), zk::EntityYaw(camera, 1), zk::EntityRoll(camera, 1), 1);
    zk::MoveEntity(plane, 0.0f, 0.0f, distance);
    zk::TurnEntity(plane, -90.0f, 0.0f, 0.0f);
    bool picked = false;
    for (;;) {
        picked = zk::CameraPick(camera, 0.0f, 0.0f) != 0;
        if (picked || distance <= 1.0f) {
            break;
        }
        distance -= 0.1f;
        zk::MoveEntity(plane, 0.0f, 0.1f, 0.0f);
    }
    if (distance < 1.0f || !picked) {
        zk::FreeEntity(plane);
        zk::RuntimeError("Unable to initialize 2d in 3d module");
    }
    zk::TFormPoint(zk::PickedX(), zk::PickedY(), distance, 0, camera);
    screenmapping.halfwidth = std::fabs(zk::TFormedX());
    screenmapping.halfheight = std::fabs(zk::TFormedY());
    screenmapping.distance = distance;
    screenmapping.screenwidth = static_cast<float>(width);
    screenmapping.screenheight = static_cast<float>(height);
    screenmapping.camera = camera;
    zk::FreeEntity(plane);
}

void to3d(float x, float y, int cameraspace, int entity) {
    const t2di3d& m = screenmapping;
    const float px = -m.halfwidth + 2.0f * m.halfwidth * (x / m.screenwidth);
    const float py = m.halfheight - 2.0f * m.halfheight * (y / m.screenheight);
    if (cameraspace == 0) {
        zk::TFormPoint(px, py, m.distance, m.camera, entity);
        x3d = zk::TFormedX();
        y3d = zk::TFormedY();
        z3d = zk::TFormedZ();
    } else {
        x3d = px;
        y3d = py;
        z3d = m.distance;
    }
}

// [SECTION] Camera

void loadcamera() {
    typecamera& c = cameramain;
    c.entity = zk::CreateCamera(0);
    c.pivot = zk::CreatePivot(c.entity);
    c.zoom = restingzoom;
    zk::PositionEntity(c.entity, 0.0f, 0.0f, -1500.0f);
    const int origin = zk::CreatePivot(0);
    zk::PointEntity(c.entity, origin);
    zk::FreeEntity(origin);
    zk::CameraViewport(c.entity, 0, 0, zk::GraphicsWidth(), zk::GraphicsHeight());
    zk::CameraRange(c.entity, 1000.0f, 60000.0f);
    zk::CameraZoom(c.entity, restingzoom);
    init2din3d(c.entity, cameradistance, 0, 0);
    zk::CameraZoom(c.entity, c.zoom);
    gui_correctcamerafov(c.entity);
    docamera();
}

void docamera() {
    typecamera& c = cameramain;
    const bool scripted = player.actor < 1 || player.state == 2 || c.mode != 0;
    if (scripted) {
        if (c.moving == 1) {
            c.x = stepto(c.x, c.targetx, c.velocityx);
            c.y = stepto(c.y, c.targety, c.velocityy);
            if (c.x == c.targetx && c.y == c.targety) {
                c.moving = 0;
                if (c.mode == 2) {
                    c.mode = 0;
                }
            }
        }
    } else if (demoship < 1 || demoship > maxactors) {
        c.x = actors[player.actor].x;
        c.y = actors[player.actor].y;
    } else {
        const float tx = actors[demoship].x;
        const float ty = actors[demoship].y;
        const float step = demodrift * fl.speedfactor;
        c.x = c.x < tx ? std::fmin(c.x + step, tx) : std::fmax(c.x - step, tx);
        c.y = c.y < ty ? std::fmin(c.y + step, ty) : std::fmax(c.y - step, ty);
    }

    const float limitx = gamesizex - edgemarginx;
    const float limity = gamesizey - edgemarginy;
    if (c.x > limitx || c.x < -limitx || c.y > limity || c.y < -limity) {
        c.x = std::fmax(-limitx, std::fmin(limitx, c.x));
        c.y = std::fmax(-limity, std::fmin(limity, c.y));
        c.moving = 0;
    }
    if (c.mode == 2 && c.moving == 0) {
        c.mode = 0;
    }

    c.z = -cameradistance;
    zk::PositionEntity(c.entity, c.x, c.y, c.z);

    c.zoom = std::fmax(restingzoom, c.zoom - zoomfall * fl.speedfactor);
    zk::CameraZoom(c.entity, c.zoom);

    if (mouseaimon == 1) {
        to3d(static_cast<float>(zk::MouseX()), static_cast<float>(zk::MouseY()), 0, 0);
        zk::PositionEntity(crosshair, x3d, y3d, 0.0f);
        mouseaimon = 0;
    }
}

void movecamera(float x, float y, float time) {
    typecamera& c = cameramain;
    c.mode = 1;
    c.moving = 1;
    c.targetx = x;
    c.targety = y;
    const float ticks = time / 1.5f;
    c.velocityx = ticks > 0.0f ? (x - c.x) / ticks : x - c.x;
    c.velocityy = ticks > 0.0f ? (y - c.y) / ticks : y - c.y;
    if (player.actor >= 1 && player.actor <= maxactors) {
        ships[player.actor].fire = 0;
        ships[player.actor].thrust = 0;
    }
}

void movecameratoplayer(float time) {
    typecamera& c = cameramain;
    c.mode = 2;
    c.moving = 1;
    if (player.actor >= 1 && player.actor <= maxactors) {
        c.targetx = actors[player.actor].x;
        c.targety = actors[player.actor].y;
    }
    c.velocityx = time > 0.0f ? (c.targetx - c.x) / time : c.targetx - c.x;
    c.velocityy = time > 0.0f ? (c.targety - c.y) / time : c.targety - c.y;
}

// [SECTION] Plane maths

float getangle(float x1, float y1, float x2, float y2) { return zk::ATan2(y2 - y1, x2 - x1); }

float wrapangle(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    return a;
}

float reachangle(float current, float target, float step, int direction) {
    const float a = wrapangle(current);
    const float t = wrapangle(target);
    if (a > t - step && a < t + step) {
        turneddirection = a < t ? 1 : (a > t ? -1 : 0);
        return t;
    }
    float result;
    if (direction == 0) {
        const float e = a - t;
        if ((e <= 0.0f || e >= 180.0f) && e >= -180.0f) {
            result = a + step;
            turneddirection = 1;
        } else {
            result = a - step;
            turneddirection = -1;
        }
    } else if (direction == -1) {
        result = a - step;
        turneddirection = -1;
    } else {
        result = a + step;
        turneddirection = 1;
    }
    if (result > t - step && result < t + step) {
        result = t;
    }
    return result;
}

float newxvalue(float x, float distance, float angle) { return x + distance * zk::Cos(angle); }

float newyvalue(float y, float distance, float angle) { return y + distance * zk::Sin(angle); }

// [SECTION] Backdrop

namespace {

bool bkgscovered = false;  // the full-screen picture is up and hides the layers anyway

// Shows the three layers, or hides them while the full-screen picture covers them; nothing before
// loadbkgs has made them. While it covers the screen the game camera draws nothing at all: the battle
// behind the map and the shop goes on, but its units, shots and particles would be drawn only to be
// covered. The GUI camera keeps drawing the picture and the menus, and picking through the game camera
// works in either mode.
void showbkglayers() {
    if (cameramain.entity != 0) {
        zk::CameraProjMode(cameramain.entity, bkgscovered ? 0 : 1);
    }
    for (const int layer : {bkg, bkg2, bkg3}) {
        if (layer == 0) {
            continue;
        }
        if (bkgscovered) {
            zk::HideEntity(layer);
        } else {
            zk::ShowEntity(layer);
        }
    }
}

}  // namespace

void loadbkgs() {
    // Every backdrop texture loads without mip levels, which spares the rasteriser the per-pixel
    // level-of-detail work and the blend of two levels on three full-screen layers. The mist and gas are
    // always magnified on screen (at the resting zoom and 640 x 480 a texel of the densest of them, the
    // gas on bkg2, still spans more than a pixel, and the camera only zooms in). The skies are shown at
    // 1.1 to 1.8 texels a pixel and are made without detail finer than that, so that bilinear sampling
    // shows them as the mip blend did. The filter list is put back to the default (colour, mipmapped)
    // afterwards.
    zk::ClearTextureFilters();
    for (int i = 1; i <= 5; ++i) {
        bkgtex[i] = zk::LoadTexture("gfx/bkg/bkg" + std::to_string(i) + ".jpg", 1);
        const float scale = i == 1 ? 0.25f : -0.25f;  // the other skies are mirrored
        zk::ScaleTexture(bkgtex[i], scale, scale);
    }
    // Three layers at different depths give parallax as the camera moves.
    bkg = zk::LoadSprite("gfx/bkg/bkg1.jpg", 1, 0);
    zk::EntityTexture(bkg, bkgtex[1], 0, 0);
    zk::ScaleSprite(bkg, 6300.0f, 6300.0f);
    zk::PositionEntity(bkg, 0.0f, 0.0f, 6000.0f);
    zk::EntityOrder(bkg, 1002);
    // The sky is the first thing drawn, over the camera's black: added to black it is simply itself, so
    // it is drawn opaque (a sprite of an opaque texture with blend 1), which spares reading back and
    // blending a full screen of pixels.
    zk::EntityBlend(bkg, 1);

    bkg2 = zk::LoadSprite("gfx/bkg/mist.jpg", 1, 0);
    zk::ScaleSprite(bkg2, 4114.8f, 4114.8f);
    zk::PositionEntity(bkg2, 0.0f, 0.0f, 2800.0f);
    zk::EntityOrder(bkg2, 1001);
    bkg2tex2 = zk::LoadTexture("gfx/bkg/mist2.jpg", 1);
    zk::ScaleTexture(bkg2tex2, 0.5f, 0.5f);
    zk::EntityTexture(bkg2, bkg2tex2, 0, 0);
    bkg2tex = zk::LoadTexture("gfx/bkg/mist.jpg", 1);
    zk::ScaleTexture(bkg2tex, -0.25f, -0.25f);

    bkg3 = zk::LoadSprite("gfx/bkg/mist.jpg", 1, 0);
    zk::RotateSprite(bkg3, 90.0f);
    zk::ScaleSprite(bkg3, 3240.0f, 3240.0f);
    zk::PositionEntity(bkg3, 0.0f, 0.0f, 1600.0f);
    zk::EntityOrder(bkg3, 999);
    bkg3tex2 = zk::LoadTexture("gfx/bkg/mist2.jpg", 1);
    zk::EntityTexture(bkg3, bkg3tex2, 0, 0);
    bkg3tex = zk::LoadTexture("gfx/bkg/mist.jpg", 1);
    zk::ScaleTexture(bkg3tex, -0.5f, -0.5f);
    zk::TextureFilter("", 9);
}

void changebkg(int n) {
    if (n >= 1 && n <= 5) {
        zk::EntityTexture(bkg, bkgtex[n], 0, 0);
    }
}

void dobkgs() {
    const float sf = fl.speedfactor;
    for (int i = 1; i <= 15; ++i) {
        debristype& d = debris[i];
        if (d.object < 1 || d.object > 20 || bkgobjects[d.object] == 0) {
            continue;
        }
        d.speed -= d.speed * 0.02f * sf;
        d.spin -= d.spin * 0.02f * sf;
        zk::RotateEntity(mathent, 0.0f, 0.0f, d.direction, 0);
        zk::TFormVector(0.0f, 1.0f, 0.0f, mathent, 0);
        d.x += zk::TFormedX() * d.speed * sf;
        d.y += zk::TFormedY() * d.speed * sf;
        d.rotation += d.spin * sf;
        zk::PositionEntity(bkgobjects[d.object], d.x, d.y, 100.0f * static_cast<float>(i), 0);
        zk::RotateSprite(bkgobjects[d.object], d.rotation);
    }
    showbkglayers();
}

void coverbkgs(bool covered) {
    bkgscovered = covered;
    showbkglayers();
}

// Gas missions draw the mist over the play field.
void gascloudon() {
    zk::EntityTexture(bkg2, bkg2tex, 0, 0);
    zk::EntityTexture(bkg3, bkg3tex, 0, 0);
    zk::EntityOrder(bkg3, -10);
}

void gascloudoff() {
    zk::EntityTexture(bkg2, bkg2tex2, 0, 0);
    zk::EntityTexture(bkg3, bkg3tex2, 0, 0);
    zk::EntityOrder(bkg3, 999);
}

}  // namespace game

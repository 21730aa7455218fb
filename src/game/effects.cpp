// Effects on the sprite layers (explosions, particles and bursts), muzzle flashes, bonuses and cash,
// the score fly-ups of the HUD, and the collision helpers: the box tests and the polygon routines np_*
// whose polygons are referred to by 32-bit handles (slot plus generation).
#include "game/effects.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/ngui.h"
#include "game/sprite_layers.h"
#include "game/texture_bounds.h"
#include "game/weapons.h"
#include "zk/zk.h"

namespace game {

namespace {

constexpr float degrees = 3.14159265f / 180.0f;

// Half size of a bonus sprite; the player collects it within 35 units.
constexpr float bonussize = 14;

// Unit vector of a heading: 0 along +y, growing clockwise.
float headingx(float h) { return std::sin(h * degrees); }
float headingy(float h) { return std::cos(h * degrees); }

// std::lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int roundtoint(float v) { return static_cast<int>(std::lround(v)); }

// A 400-unit box around the camera on each axis; unforced particles outside it are never made.
bool onscreen(float x, float y) { return std::fabs(x - cameramain.x) <= 400 && std::fabs(y - cameramain.y) <= 400; }

void playsound(int sound, int positional, float x, float y) {
    if (soundon == 1 && sound != 0) {
        playsoundoveride(sound, positional, x, y);
    }
}

// Frames of an explosion kind's sheet and the height of one cell.
float explosionframes(int kind) {
    // Each sheet is 4 cells wide: kind 4 has 44 frames in 11 rows, kinds 5 and 6 have 28 frames in
    // 7 rows, and the rest have 16 frames in 4 rows.
    if (kind == 4) {
        return 44;
    }
    return (kind == 5 || kind == 6) ? 28 : 16;
}

float explosioncellheight(int kind) {
    if (kind == 4) {
        return 1.0f / 11.0f;
    }
    return (kind == 5 || kind == 6) ? 1.0f / 7.0f : 0.25f;
}

void showexplosionframe(const explosion& e) {
    const int n = std::min(std::max(roundtoint(e.frame), 1), static_cast<int>(explosionframes(e.kind)));
    // Frames count from 1 along rows of four; frame 6 is column 2, row 2, and frame 8 is column 4,
    // row 2.
    const int column = n % 4 == 0 ? 4 : n % 4;
    const int row = (n + 3) / 4;
    const float ch = explosioncellheight(e.kind);
    const sprite* s = findsprite(e.sprite);
    if (s != nullptr) {
        spritetex(s->mesh, e.sprite, (column - 1) * 0.25f, (row - 1) * ch, column * 0.25f, row * ch);
    }
}

// Gives a pooled quad back: it dies at the next update and may be handed out again.
void releasesprite(int h) {
    // Clearing both kept and life lets the next sprite update discard it; handles that findsprite
    // does not know are ignored.
    if (sprite* s = findsprite(h)) {
        s->kept = 0;
        s->life = 0;
    }
}

// [SECTION] Polygon pool
struct polyslot {
    // Freeing a slot raises its generation, so handles made before the free no longer match in
    // np_find.
    np_poly poly;
    int generation = 1;
    bool used = false;
};
// Slot 0 is never handed out, so a handle of 0 can mean "no polygon", as np_createpoly returns on
// failure.
std::vector<polyslot> polys(1);  // slot 0 never used
std::vector<int> freepolys;

// A handle holds the slot in its low 20 bits and the generation above them; slot 5 of generation 3
// is 5 | 3 << 20 = 3145733.
constexpr int polyslotbits = 20;
constexpr int polyslotmask = (1 << polyslotbits) - 1;

}  // namespace

// [SECTION] Explosions

void makeexplosion(float x, float y, float size, int /*shake*/, int sound, int /*spare*/, int kind, int owner,
                   int mount, int quiet) {
    if (kind < 1 || kind > 7) {
        return;
    }
    int slot = 0;
    // The scan runs from 100 down and takes the first slot whose frame is 0; when all 100 are busy
    // the explosion is dropped silently.
    for (int n = 100; n >= 1 && slot == 0; --n) {
        if (explosions[n].frame == 0) {
            slot = n;
        }
    }
    if (slot == 0) {
        return;
    }
    // Explosions of size 50 or less are silent unless quiet is set, and then they use the quiet
    // sound. Larger ones play one of two sounds, but only inside the field.
    if (sound != 0 && size > 0) {
        if (size <= 50) {
            if (quiet != 0) {
                playsound(sndexploquiet, 1, x, y);
            }
        } else if (std::fabs(x) <= gamesizex && std::fabs(y) <= gamesizey) {
            playsound(zk::Rand(1, 2) == 1 ? sndexplo1 : sndexplo2, 1, x, y);
        }
    }
    // Particle types 40 to 46 are the explosion sheets, so kind + 39 picks the sheet. Unforced, an
    // explosion off screen gets no sprite and no slot.
    const int h = makeparticle(x, y, 0, 0, 1, size, size, kind + 39, 0, 0, 0, 0, 60, 1, 0);
    if (h == 0) {
        return;
    }
    // Kept, the quad outlives its 60-tick particle life; doexplosions releases it when the
    // animation ends.
    findsprite(h)->kept = 1;
    explosion& e = explosions[slot];
    e.sprite = h;
    e.frame = 1;
    e.size = size;
    e.variant = zk::Rand(1, 2);
    e.kind = kind;
    e.owner = owner;
    e.mount = mount;
    showexplosionframe(e);
}

void doexplosions() {
    doparticles();
    const float speed = fl.speedfactor;
    for (int n = 1; n <= 100; ++n) {
        explosion& e = explosions[n];
        if (e.frame == 0) {
            continue;
        }
        sprite* s = findsprite(e.sprite);
        bool ended = s == nullptr;
        // An owner marks a charge glow bound to one of that unit's mounts. It follows the muzzle
        // position that mountmuzzle leaves in mountx and mounty, and it ends once the unit or the
        // mount's shot is gone.
        if (!ended && e.owner > 0) {
            // A charge glow sits on its mount's muzzle while the owner still has the mount.
            if (e.owner <= maxactors && e.mount >= 1 && e.mount <= 10 && actors[e.owner].inuse == 1 &&
                actormounts[e.owner][e.mount].shotkind > 0) {
                mountmuzzle(e.owner, e.mount);
                s->x = mountx;
                s->y = mounty;
            } else {
                ended = true;
            }
        }
        if (!ended) {
            showexplosionframe(e);
            // Kinds 4 to 6 advance 0.3 frames per tick, the others 0.4. A kind 1 explosion lasts
            // 16 / 0.4 = 40 ticks, and kind 4 lasts about 44 / 0.3 = 147.
            e.frame += ((e.kind >= 4 && e.kind <= 6) ? 0.3f : 0.4f) * speed;
            ended = e.frame > explosionframes(e.kind);
        }
        if (ended) {
            releasesprite(e.sprite);
            // Resetting the slot makes it available to makeexplosion again.
            e = explosion{};
        }
    }
}

void stopexplosions() {
    for (int n = 1; n <= 100; ++n) {
        // Every slot is released, free ones too; releasesprite ignores handles it cannot find.
        releasesprite(explosions[n].sprite);
        explosions[n] = explosion{};
    }
}

// The explosion sheets are particle types 40 … 46, loaded with the particles of each mission.
void loadexplosions() { stopexplosions(); }

// [SECTION] Particles

int makeparticle(float x, float y, float z, float heading, float alpha, float width, float height, int type,
                 float speed, float dalpha, float dwidth, float dheight, float life, int frozen, int force) {
    // Without force, a particle off screen is skipped and the handle 0 is returned, as it is when
    // the pool is full.
    if (force == 0 && !onscreen(x, y)) {
        return 0;
    }
    const int h = allocatesprite(type);
    if (h == 0) {
        return 0;
    }
    // The velocity comes from the heading convention, 0 along +y and growing clockwise, scaled by
    // speed.
    setsprite(h, life, x, y, z, headingx(heading) * speed, headingy(heading) * speed, 0, heading, width, dwidth, height,
              dheight, alpha, dalpha, 1);
    sprite* s = findsprite(h);
    s->particletype = type;
    s->frozen = frozen;
    s->spin = 0;
    s->kept = 0;
    // Pooled quads are reused, so the tint, spin and kept flag are reset on every particle.
    s->red = s->green = s->blue = 255;
    return h;
}

void makeparticleburst(float x, float y, float alpha, float width, float height, int count, int type, float speed,
                       float dalpha, float dwidth, float dheight, float life, int randomise, int typespread) {
    if (count < 1) {
        return;
    }
    // With randomise set, the whole ring turns by 1 to 90 degrees and each particle gains 0 to 1.5
    // times the speed.
    const float base = randomise != 0 ? zk::Rnd(1, 90) : 0;
    for (int n = 1; n <= count; ++n) {
        // The spacing uses integer division: 8 particles sit at 45, 90 … 360, but 7 sit 51 degrees
        // apart at 51 … 357, which leaves a wider gap before the first.
        const float heading = base + static_cast<float>((360 / count) * n);
        float s = speed;
        if (randomise != 0) {
            s += static_cast<float>(zk::Rand(0, roundtoint(1.5f * speed)));
        }
        int t = type;
        if (typespread > 0) {
            // A spread adds 1 to typespread to the type, so the base type itself is not used once
            // a spread is given.
            t += roundtoint(zk::Rnd(1, static_cast<float>(typespread)));
        }
        makeparticle(x, y, 0, heading, alpha, width, height, t, s, dalpha, dwidth, dheight, life, 0, 0);
    }
}

// The sprite pool is updated before the layer meshes are shown.
void doparticles() {
    updatesprites();
    for (const layer& l : layers) {
        zk::ShowEntity(l.mesh);
    }
}

// Makes one layer mesh and one texture per sheet. Each particle type of a sheet gets that mesh,
// texture, quad quota and its cell's texture rectangle.
void loadparticles() {
    if (particlesloaded != 0) {
        deleteparticles();
    }
    forgettexturebounds();  // a new display frees every texture, and its handles come back for other pictures
    struct sheet {
        const char* file;
        int first, last;  // particle types on the sheet
        int blend;        // 1 normal, 3 additive
        int order;
        int maxquads;
    };
    static constexpr sheet sheets[] = {
        {"gfx/effects.bmp", 1, 19, 3, 1, 30},      {"gfx/weapons.bmp", 20, 39, 3, -1, 30},
        {"gfx/explosions.bmp", 40, 40, 3, -1, 30}, {"gfx/explosion2.bmp", 41, 41, 3, -1, 30},
        {"gfx/explosion3.bmp", 42, 42, 3, -1, 50}, {"gfx/hyperspace.jpg", 43, 43, 3, 200, 10},
        {"gfx/beamcharge.jpg", 44, 44, 3, 1, 20},  {"gfx/beamcharge2.jpg", 45, 45, 3, 1, 20},
        {"gfx/shieldhit.jpg", 46, 46, 3, 1, 10},   {"gfx/particlesolids.png", 51, 66, 1, 0, 30},
    };
    // All 101 types are cleared first, so types on no sheet (47 to 50 and 67 to 100) keep no mesh.
    for (int k = 0; k <= 100; ++k) {
        particletypes[k] = particletype{};
    }
    for (const sheet& sh : sheets) {
        const int mesh = createlayer();
        const int texture = zk::LoadTexture(sh.file, 51);
        texturelayer(mesh, texture, sh.blend);
        zk::EntityOrder(mesh, sh.order);
        for (int k = sh.first; k <= sh.last; ++k) {
            particletype& t = particletypes[k];
            t.mesh = mesh;
            t.texture = texture;
            t.maxquads = sh.maxquads;
            // Sheets of several types are 4 × 4 cells row by row; a type past the sixteenth cell has none.
            const int cell = k - sh.first;
            // A single-type sheet maps to its first cell. Type 43 gets row height 1/11 and types
            // 44 and 45 get 1/7, the same heights explosioncellheight gives kinds 4 to 6 (type
            // minus 39).
            if (sh.first == sh.last) {
                t.uright = 0.25f;
                t.vbottom = sh.first == 43 ? 1.0f / 11.0f : (sh.first == 44 || sh.first == 45) ? 1.0f / 7.0f : 0.25f;
            } else if (cell < 16) {
                // Example: type 26 on the weapons sheet is cell 6, u 0.25 to 0.5 and v 0.25 to
                // 0.5. Type 39 is cell 19 and keeps the default rectangle.
                t.uleft = static_cast<float>(cell % 4) * 0.25f;
                t.vtop = static_cast<float>(cell / 4) * 0.25f;
                t.uright = t.uleft + 0.25f;
                t.vbottom = t.vtop + 0.25f;
            }
        }
    }
    // These quotas override the sheet defaults for the busiest types.
    particletypes[10].maxquads = 100;
    particletypes[20].maxquads = 400;
    particletypes[21].maxquads = 300;
    particletypes[24].maxquads = 300;
    particletypes[26].maxquads = 100;
    particletypes[60].maxquads = 100;
    particlesloaded = 1;
}

void deleteparticles() {
    // Each sheet's first type stands for the mesh and texture that all of its types share, so
    // freeing through every type would free the same handles several times.
    static constexpr int owners[] = {1, 20, 40, 41, 42, 43, 44, 45, 46, 51};
    for (const int k : owners) {
        if (particletypes[k].mesh != 0) {
            zk::FreeEntity(particletypes[k].mesh);
        }
        if (particletypes[k].texture != 0) {
            zk::FreeTexture(particletypes[k].texture);
        }
    }
    for (int k = 0; k <= 100; ++k) {
        particletypes[k] = particletype{};
    }
    forgettexturebounds();  // the freed sheets' handles may come back for other pictures
    deletesprites();
    particlesloaded = 0;
}

void stopparticles() {
    // Every sprite is marked dead, then one update clears them all at once.
    for (size_t n = 0; n < sprites.size(); ++n) {
        sprites[n].kept = 0;
        sprites[n].life = 0;
    }
    updatesprites();
}

// [SECTION] Muzzle flashes

void loadshotflashes() {
    // Index 0 is unused, so the flash colours number 1 to 5.
    static constexpr const char* files[6] = {nullptr,
                                             "gfx/redflash.jpg",
                                             "gfx/greenflash.jpg",
                                             "gfx/blueflash.jpg",
                                             "gfx/yellowflash.jpg",
                                             "gfx/purpleflash.jpg"};
    // Loaded in the order blue, red, green, yellow, purple; stored by colour number.
    static constexpr int loadorder[5] = {3, 1, 2, 4, 5};
    for (const int c : loadorder) {
        // Only missing textures are loaded, so the call can be repeated.
        if (shotflashtex[c] == 0) {
            shotflashtex[c] = zk::LoadTexture(files[c], 1);
        }
    }
    // There are 20 flash sprites, made once and reused round robin; each call hides and resets
    // them all.
    for (int n = 1; n <= 20; ++n) {
        shotflash& f = shotflashes[n];
        if (f.sprite == 0) {
            f.sprite = zk::CreateSprite();
            zk::EntityBlend(f.sprite, 3);
            zk::EntityOrder(f.sprite, 1);
        }
        zk::HideEntity(f.sprite);
        f.alpha = 0;
        f.parent = 0;
    }
    currentflash = 0;
}

void makeshotflash(float x, float y, int texture, int parent, float size, float fade) {
    // The index cycles 1 to 20, 20 wrapping to 1, so the 21st flash takes the sprite of the
    // oldest.
    currentflash = currentflash % 20 + 1;
    shotflash& f = shotflashes[currentflash];
    if (f.sprite == 0) {
        return;
    }
    f.alpha = 1;
    f.fade = fade;
    f.parent = parent;
    f.offsetx = x;
    f.offsety = y;
    f.parentroll = 0;
    // With a parent, the offset from it and its roll at the moment of firing are stored, so
    // doshotflashes can turn the offset as the parent turns.
    if (parent != 0) {
        f.offsetx = x - zk::EntityX(parent, 1);
        f.offsety = y - zk::EntityY(parent, 1);
        f.parentroll = zk::EntityRoll(parent, 1);
    }
    // A texture of 0 keeps whatever texture the sprite had before.
    if (texture != 0) {
        zk::EntityTexture(f.sprite, texture);
    }
    zk::PositionEntity(f.sprite, x, y, 0);
    zk::ScaleSprite(f.sprite, size, size);
    zk::EntityAlpha(f.sprite, 1);
    zk::ShowEntity(f.sprite);
}

// A flash's parent entity is a unit's sprite or turret; it is valid while some unit in use still owns it.
static bool liveunitentity(int e) {
    // A linear scan over every unit and its 10 mounts, done for each live flash with a parent on
    // each tick.
    if (e == 0) {
        return false;
    }
    for (int i = 1; i <= maxactors; ++i) {
        const actortype& a = actors[i];
        if (a.inuse != 1) {
            continue;
        }
        if (a.sprite == e) {
            return true;
        }
        for (int m = 1; m <= 10; ++m) {
            if (actormounts[i][m].turret == e) {
                return true;
            }
        }
    }
    return false;
}

void doshotflashes() {
    const float speed = fl.speedfactor;
    for (int n = 1; n <= 20; ++n) {
        shotflash& f = shotflashes[n];
        if (f.sprite == 0 || f.alpha < 0.1f) {
            continue;
        }
        if (f.parent != 0) {
            if (liveunitentity(f.parent)) {
                // The offset is rotated by the roll gained since the flash was made; an offset of
                // (10, 0) after a further 90 degrees becomes (0, 10).
                const float turn = (zk::EntityRoll(f.parent, 1) - f.parentroll) * degrees;
                const float ox = f.offsetx * std::cos(turn) - f.offsety * std::sin(turn);
                const float oy = f.offsetx * std::sin(turn) + f.offsety * std::cos(turn);
                zk::PositionEntity(f.sprite, zk::EntityX(f.parent, 1) + ox, zk::EntityY(f.parent, 1) + oy, 0);
            } else {
                // Once the parent is gone the flash stays where it last was and keeps fading.
                f.parent = 0;
            }
        }
        // The alpha falls by three times the fade per tick. With fade 0.04 it drops 0.12 a tick
        // and is hidden after 8 ticks (alpha 0.04).
        f.alpha -= f.fade * speed * 3;
        if (f.alpha < 0.1f) {
            zk::HideEntity(f.sprite);
        } else {
            zk::EntityAlpha(f.sprite, f.alpha);
        }
    }
}

void clearshotflashes() {
    for (int n = 1; n <= 20; ++n) {
        shotflash& f = shotflashes[n];
        if (f.sprite != 0) {
            zk::HideEntity(f.sprite);
        }
        f.alpha = 0;
        f.parent = 0;
    }
}

// [SECTION] Bonuses and cash

void loadbonusgraphics() {
    // Six kinds of 11 frames each; only missing textures are loaded.
    for (int kind = 1; kind <= 6; ++kind) {
        for (int frame = 1; frame <= 11; ++frame) {
            if (bonusgraphics[kind][frame] == 0) {
                bonusgraphics[kind][frame] = zk::LoadTexture(
                    "gfx/powerups/bonus" + std::to_string(kind) + "/bonus" + std::to_string(frame) + ".png", 2);
            }
        }
    }
}

void loadbonuses() {
    loadbonusgraphics();
    for (int n = 1; n <= 20; ++n) {
        bonus& b = bonuses[n];
        // Bonus sprites are made once and then reused; each call hides them all and marks them
        // inactive.
        if (b.sprite == 0) {
            b.sprite = zk::CreateSprite();
            zk::EntityBlend(b.sprite, 3);
            zk::ScaleSprite(b.sprite, bonussize, bonussize);
        }
        zk::HideEntity(b.sprite);
        b.active = 0;
    }
}

void makebonus(float x, float y, int kind) {
    int slot = 0;
    // The highest free slot wins. Slots without a sprite are skipped, so before loadbonuses no
    // bonus can be made.
    for (int n = 1; n <= 20; ++n) {
        if (bonuses[n].active == 0 && bonuses[n].sprite != 0) {
            slot = n;
        }
    }
    if (slot == 0) {
        return;
    }
    // With the Beam Laser as first weapon, double and faster fire make no sense: draw again.
    const int p = player.actor;
    if (p >= 1 && p <= maxactors && actormounts[p][1].shotkind == 2 && (kind == 4 || kind == 5)) {
        // The redraw gives 1 to 4 and turns 4 into 6, so the result is 1, 2, 3 or 6.
        kind = zk::Rand(1, 4);
        if (kind == 4) {
            kind = 6;
        }
    }
    // Kinds out of range fall back to 1.
    if (kind < 1 || kind > 6) {
        kind = 1;
    }
    bonus& b = bonuses[slot];
    b.x = x;
    b.y = y;
    b.heading = 0;
    // The bonus turns 1 degree per update, to the left or the right.
    b.turning = zk::Rand(0, 1) == 0 ? -1 : 1;
    b.frame = 1;
    b.frameshown = 0;
    b.kind = kind;
    b.active = 1;
    zk::PositionEntity(b.sprite, x, y, 0);
    zk::ShowEntity(b.sprite);
}

void dobonuses() {
    const float speed = fl.speedfactor;
    for (int n = 1; n <= 20; ++n) {
        bonus& b = bonuses[n];
        if (b.active == 0) {
            continue;
        }
        b.heading += static_cast<float>(b.turning);
        b.x += headingx(b.heading) * speed;
        b.y += headingy(b.heading) * speed;
        // The reversal chance is 1 in 180 / speed per call. That is about once per 180 ticks at
        // any speed factor: 1 in 180 at speed 1 and 1 in 90 at speed 2.
        if (zk::Rand(1, std::max(1, static_cast<int>(180.0f / speed))) == 1) {
            b.turning = -b.turning;
        }
        // A bonus that drifts past the field's edge is removed.
        if (std::fabs(b.x) > gamesizex || std::fabs(b.y) > gamesizey) {
            b.active = 0;
            zk::HideEntity(b.sprite);
            continue;
        }
        // The animation advances 0.12 frames per tick and wraps from 12 back to 1. For example,
        // 11.95 plus 0.12 is 12.07, which becomes 1.07.
        b.frame += 0.12f * speed;
        while (b.frame >= 12) {
            b.frame -= 11;
        }
        const int shown = std::min(11, std::max(1, static_cast<int>(b.frame)));
        // The texture is only set again when the whole-number frame changes.
        if (shown != b.frameshown) {
            b.frameshown = shown;
            if (bonusgraphics[b.kind][shown] != 0) {
                zk::EntityTexture(b.sprite, bonusgraphics[b.kind][shown]);
            }
        }
        zk::PositionEntity(b.sprite, b.x, b.y, 0);
    }
}

int randombonus() { return zk::Rand(1, 6); }

void getbonus(int kind, int p, float x, float y) {
    if (kind < 1 || kind > 6) {
        return;
    }
    // The sound plays even when p is not a valid unit.
    playsound(sndbonus[kind], 0, x, y);
    const bool valid = p >= 1 && p <= maxactors;
    switch (kind) {
        case 1:
            // In mission 4 the cash bonus is 25 * 4 + 250 = 350.
            addcash(25 * currentmission + 250, x, y);
            break;
        case 2:
        case 3: {
            if (valid) {
                ship& s = ships[p];
                const float share = kind == 2 ? 0.25f : 0.5f;
                // Example: with maxhull 200, kind 2 raises hull 100 to 150. With maxshield 100, a
                // shield at -5 counts as 0 and rises to 25; both are capped at their maximum.
                s.hull = std::min(s.maxhull, s.hull + s.maxhull * share);
                s.shield = std::min(s.maxshield, std::max(s.shield, 0.0f) + s.maxshield * share);
            }
            gameflyup(x, y, kind == 2 ? "+25% REPAIR" : "+50% REPAIR");
            break;
        }
        case 4:
            // The power-up timers are set, not added, so a second pickup restarts them.
            player.doublefire = 1800;
            gameflyup(x, y, "DOUBLE FIRE");
            break;
        case 5:
            player.fasterfire = 1800;
            gameflyup(x, y, "FASTER FIRE");
            break;
        default:
            player.invulnerable = 1200;
            gameflyup(x, y, "INVULNERABLE");
            break;
    }
}

void addcash(int amount, float x, float y) {
    player.cash += amount;
    gameflyup(x, y, "$" + std::to_string(amount));
}

void stopbonuses() {
    for (int n = 1; n <= 20; ++n) {
        bonuses[n].active = 0;
        if (bonuses[n].sprite != 0) {
            zk::HideEntity(bonuses[n].sprite);
        }
    }
}

// [SECTION] Score fly-ups

namespace {

void placeflyup(int slot) {
    const scoreflyuptype& f = scoreflyups[slot];
    if (cameramain.entity == 0) {
        return;
    }
    // The world point is projected through the game camera and turned into GUI coordinates;
    // nothing happens before the camera exists.
    zk::CameraProject(cameramain.entity, f.x, f.y, 0);
    gui_positionobject2(scoreflyupobjects[slot], gui_projectedx(zk::ProjectedX()), gui_projectedy(zk::ProjectedY()),
                        f.depth);
}

// Frees the GUI text and resets the record, which marks the slot free.
void freeflyup(int slot) {
    if (scoreflyupobjects[slot] != 0) {
        gui_freeobject(scoreflyupobjects[slot]);
    }
    scoreflyupobjects[slot] = 0;
    scoreflyups[slot] = scoreflyuptype{};
}

}  // namespace

void makescoreflyup(float x, float y, std::string_view text, int red, int green, int blue, float fontheight, int blink,
                    float blinkperiod, int motion, float alphaloss, float alpha, float speed, int force) {
    int slot = 0;
    // The highest free slot of the 10 is used.
    for (int n = 1; n <= 10; ++n) {
        if (scoreflyups[n].inuse == 0) {
            slot = n;
        }
    }
    if (slot == 0) {
        if (force == 0) {
            return;
        }
        // When all 10 are busy, a forced fly-up replaces a random one; an unforced one is dropped.
        slot = zk::Rand(1, 10);
        freeflyup(slot);
    }
    // The GUI's font height and brush are globals; they are changed only for this text and written
    // back directly, so later GUI calls are unaffected.
    const float savedheight = gui_font_height;
    const int savedbrush = gui_current_brush;
    gui_setfontheight(fontheight);
    gui_current_brush = brushmain;
    const int object = gui_createtext(0, 0, text, 1, 1, 0);
    gui_font_height = savedheight;
    gui_current_brush = savedbrush;
    // If no text object could be made, the slot stays free.
    if (object == 0) {
        return;
    }
    const int entity = gui_getobjectentity(object);
    if (entity != 0) {
        zk::EntityColor(entity, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
        zk::EntityAlpha(entity, alpha);
    }
    scoreflyupobjects[slot] = object;
    scoreflyuptype& f = scoreflyups[slot];
    f.x = x;
    f.y = y;
    f.depth = 0;
    f.alpha = alpha;
    f.alphaloss = alphaloss;
    f.inuse = 1;
    f.blinkperiod = blinkperiod;
    f.blinktimer = blinkperiod;
    f.blinkstate = blink;
    f.red = red;
    f.green = green;
    f.blue = blue;
    f.motion = motion;
    f.speed = speed;
    placeflyup(slot);
}

void doscoreflyups() {
    const float speed = fl.speedfactor;
    for (int n = 1; n <= 10; ++n) {
        scoreflyuptype& f = scoreflyups[n];
        if (f.inuse == 0) {
            continue;
        }
        const int entity = gui_getobjectentity(scoreflyupobjects[n]);
        if (entity == 0) {
            freeflyup(n);
            continue;
        }
        zk::ShowEntity(entity);
        f.blinktimer -= speed;
        // State 1 shows the colour and -1 shows white, and the timer flips between them. With
        // period 25, the colour lasts 25 ticks and white lasts 12.5.
        if (f.blinktimer <= 0 && f.blinkstate != 0) {
            f.blinktimer = f.blinkstate == 1 ? f.blinkperiod / 2 : f.blinkperiod;
            f.blinkstate = -f.blinkstate;
        }
        // Motion 0 drifts up in world y by speed / 10 per tick; any other motion changes only the
        // depth given to the GUI.
        if (f.motion == 0) {
            f.y += f.speed / 10 * speed;
        } else {
            f.depth += f.speed * speed;
        }
        f.alpha -= f.alphaloss * speed;
        if (f.blinkstate == -1) {
            zk::EntityColor(entity, 255, 255, 255);
        } else {
            zk::EntityColor(entity, static_cast<float>(f.red), static_cast<float>(f.green), static_cast<float>(f.blue));
        }
        // A fly-up ends once its alpha reaches 0; gameflyup's loss of 0.005 per tick gives 200
        // ticks.
        if (f.alpha <= 0) {
            freeflyup(n);
            continue;
        }
        zk::EntityAlpha(entity, f.alpha);
        placeflyup(n);
    }
}

void stopscoreflyups() {
    for (int n = 1; n <= 10; ++n) {
        freeflyup(n);
    }
}

void gameflyup(float x, float y, std::string_view text) {
    // Green text of height 10, not blinking, moving in depth at 1.5 per tick, fading over 200
    // ticks and not forced.
    makescoreflyup(x, y, text, 55, 255, 55, 10, 0, 25, 1, 0.005f, 1, 1.5f, 0);
}

// [SECTION] Collision helpers

int fastcollisionxy(float x1, float y1, float a1, float b1, float x2, float y2, float a2, float b2) {
    // a and b are half extents and the test is strict: centres 20 apart with half widths 10 and 10
    // do not collide.
    return (std::fabs(x1 - x2) < a1 + a2 && std::fabs(y1 - y2) < b1 + b2) ? 1 : 0;
}

// Each entity is treated as a square of half size sa or sb at its global position; a handle of 0
// never collides.
int fastcollision(int a, float sa, int b, float sb) {
    if (a == 0 || b == 0) {
        return 0;
    }
    return fastcollisionxy(zk::EntityX(a, 1), zk::EntityY(a, 1), sa, sa, zk::EntityX(b, 1), zk::EntityY(b, 1), sb, sb);
}

namespace {

// A rectangle as a row of squares along its long axis (one square of the mean side when near-square).
struct squarerow {
    // Room for the up to 100 squares that makesquares allows.
    float x[101], y[101];
    float half = 0;
    int count = 0;
    bool long_ = false;
};

void makesquares(squarerow& r, float x, float y, float w, float h, float angle) {
    const float shorter = std::min(w, h), longer = std::max(w, h);
    // Near-square (long side under 4 times the short) or degenerate boxes become one square of
    // half (w + h) / 4, half the mean side.
    if (shorter <= 0 || longer < shorter * 4) {
        r.count = 1;
        r.half = (w + h) / 4;
        r.x[0] = x;
        r.y[0] = y;
        r.long_ = false;
        return;
    }
    // Example: w 10 and h 50 give 5 squares of half 5, centred at -20, -10, 0, 10 and 20 along the
    // heading, which spans the full 50.
    const int n = std::clamp(static_cast<int>(std::ceil(longer / shorter)), 1, 100);
    // The long axis: forward when the height is the longer side, sideways otherwise.
    const float ax = h >= w ? headingx(angle) : headingx(angle + 90);
    const float ay = h >= w ? headingy(angle) : headingy(angle + 90);
    const float step = n > 1 ? (longer - shorter) / static_cast<float>(n - 1) : 0;
    const float start = -(longer - shorter) / 2;
    r.count = n;
    r.half = shorter / 2;
    r.long_ = true;
    for (int k = 0; k < n; ++k) {
        const float d = start + step * static_cast<float>(k);
        r.x[k] = x + ax * d;
        r.y[k] = y + ay * d;
    }
}

}  // namespace

// The boxes collide when any square of one overlaps any square of the other; the squares
// themselves are tested unrotated.
int anglecollisionxy(float x1, float y1, float w1, float h1, float angle1, float x2, float y2, float w2, float h2,
                     float angle2) {
    squarerow a, b;
    makesquares(a, x1, y1, w1, h1, angle1);
    makesquares(b, x2, y2, w2, h2, angle2);
    for (int i = 0; i < a.count; ++i) {
        for (int j = 0; j < b.count; ++j) {
            if (fastcollisionxy(a.x[i], a.y[i], a.half, a.half, b.x[j], b.y[j], b.half, b.half) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

np_poly* np_find(int p) {
    // Handles that are zero or negative, out of range, free or of another generation are rejected,
    // so stale handles find nothing.
    const int slot = p & polyslotmask;
    if (p <= 0 || slot <= 0 || slot >= static_cast<int>(polys.size()) || !polys[slot].used ||
        (p >> polyslotbits) != polys[slot].generation) {
        return nullptr;
    }
    return &polys[slot].poly;
}

int np_createpoly() {
    int slot;
    // Freed slots are reused last in, first out; new slots are appended until the 20-bit slot
    // field is full, and then 0 is returned.
    if (!freepolys.empty()) {
        slot = freepolys.back();
        freepolys.pop_back();
    } else {
        slot = static_cast<int>(polys.size());
        if (slot > polyslotmask) {
            return 0;
        }
        polys.emplace_back();
    }
    polys[slot].used = true;
    polys[slot].poly = np_poly{};
    return slot | (polys[slot].generation << polyslotbits);
}

void np_freepoly(int p) {
    if (np_find(p) == nullptr) {
        return;
    }
    const int slot = p & polyslotmask;
    polys[slot].used = false;
    // The generation cycles 1 to 2047, never 0, which keeps every handle positive in 31 bits.
    polys[slot].generation = polys[slot].generation % 0x7ff + 1;
    freepolys.push_back(slot);
}

void np_addvertex(int p, float x, float y, int update) {
    np_poly* poly = np_find(p);
    if (poly == nullptr) {
        return;
    }
    // A polygon holds at most 33 vertices; a 34th raises a runtime error.
    if (poly->count >= 33) {
        zk::RuntimeError("Cannot add one more vertex to polygon!");
        return;
    }
    poly->x[poly->count] = x;
    poly->y[poly->count] = y;
    poly->count += 1;
    // With update 0, callers can add many vertices and transform once at the end.
    if (update != 0) {
        np_updatepoly(p);
    }
}

void np_updatepoly(int p) {
    np_poly* poly = np_find(p);
    if (poly == nullptr) {
        return;
    }
    // Each vertex is scaled, then rotated about the polygon's origin by rotation degrees into tx
    // and ty; the box covers the transformed vertices.
    const float c = std::cos(poly->rotation * degrees), s = std::sin(poly->rotation * degrees);
    // With no vertices the box stays inverted, minimum above maximum.
    poly->minx = poly->miny = 9999999;
    poly->maxx = poly->maxy = -9999999;
    for (int n = 0; n < poly->count; ++n) {
        const float x = poly->x[n] * poly->scalex, y = poly->y[n] * poly->scaley;
        poly->tx[n] = x * c - y * s;
        poly->ty[n] = x * s + y * c;
        poly->minx = std::min(poly->minx, poly->tx[n]);
        poly->miny = std::min(poly->miny, poly->ty[n]);
        poly->maxx = std::max(poly->maxx, poly->tx[n]);
        poly->maxy = std::max(poly->maxy, poly->ty[n]);
    }
}

void np_freerotatepoly(int p, float angle, int update) {
    np_poly* poly = np_find(p);
    if (poly == nullptr) {
        return;
    }
    // The angle only takes effect on the transformed vertices once np_updatepoly runs.
    poly->rotation = angle;
    if (update != 0) {
        np_updatepoly(p);
    }
}

namespace {

// Parametric test of segments p1→p2 and q1→q2; collinear parallel segments count as crossing.
bool segmentscross(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x, float q2y) {
    const float dx1 = p2x - p1x, dy1 = p2y - p1y, dx2 = q2x - q1x, dy2 = q2y - q1y;
    const float ex = q1x - p1x, ey = q1y - p1y;
    const float denom = dx1 * dy2 - dy1 * dx2;
    if (denom == 0) {
        return ex * dy1 - ey * dx1 == 0;
    }
    // t is the position along p1→p2 and u along q1→q2; the segments cross when both lie in 0 to 1,
    // ends included.
    const float t = (ex * dy2 - ey * dx2) / denom;
    const float u = (ex * dy1 - ey * dx1) / denom;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

}  // namespace

int np_polyoverlap(int p1, float x1, float y1, int p2, float x2, float y2, int boxtest) {
    const np_poly* a = np_find(p1);
    const np_poly* b = np_find(p2);
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    // The box pre-test asks whether the two boxes overlap at all. (Asking only whether a corner of the
    // second box lies inside the first would miss outlines that cross like a plus sign.)
    if (boxtest != 0 && (b->minx + x2 >= a->maxx + x1 || b->maxx + x2 <= a->minx + x1 || b->miny + y2 >= a->maxy + y1 ||
                         b->maxy + y2 <= a->miny + y1)) {
        return 0;
    }
    // Edges join consecutive vertices only, so the test covers vertices 0 to count - 1 as a chain,
    // with each polygon offset by its position.
    for (int i = 0; i + 1 < a->count; ++i) {
        for (int j = 0; j + 1 < b->count; ++j) {
            if (segmentscross(a->tx[i] + x1, a->ty[i] + y1, a->tx[i + 1] + x1, a->ty[i + 1] + y1, b->tx[j] + x2,
                              b->ty[j] + y2, b->tx[j + 1] + x2, b->ty[j + 1] + y2)) {
                return 1;
            }
        }
    }
    return 0;
}

int np_polyoverlapscircle(int p, float x, float y, float cx, float cy, float r, int boxtest) {
    const np_poly* a = np_find(p);
    if (a == nullptr) {
        return 0;
    }
    if (boxtest != 0 &&
        (cx + r < a->minx + x || cx - r > a->maxx + x || cy + r < a->miny + y || cy - r > a->maxy + y)) {
        return 0;
    }
    for (int i = 0; i + 1 < a->count; ++i) {
        const float ax = a->tx[i] + x, ay = a->ty[i] + y;
        const float dx = a->tx[i + 1] - a->tx[i], dy = a->ty[i + 1] - a->ty[i];
        const float length2 = dx * dx + dy * dy;
        // The nearest point of each edge to the circle's centre is found by clamped projection.
        // Example: for edge (0,0) to (10,0) and a centre at (5,3) with r 4, t is 0.5 and the
        // distance 3 is under 4, so it hits.
        float t = length2 > 0 ? ((cx - ax) * dx + (cy - ay) * dy) / length2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float px = ax + dx * t - cx, py = ay + dy * t - cy;
        if (px * px + py * py < r * r) {
            return 1;
        }
    }
    return 0;
}

int np_circlesoverlap(float x1, float y1, float r1, float x2, float y2, float r2) {
    const float dx = x1 - x2, dy = y1 - y2;
    // Squared distances are compared, and strictly, so circles that only touch do not overlap.
    return dx * dx + dy * dy < (r1 + r2) * (r1 + r2) ? 1 : 0;
}

}  // namespace game

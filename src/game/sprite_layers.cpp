// Sprite layers: each layer is one mesh with one surface; every quad on it is a `sprite` record that
// updatesprites moves, fades and turns to face the camera each frame. Quads are never deleted during
// play: a dead quad is parked out of sight and handed out again by the pool (allocatesprite).
// Also the backdrop objects (planets, debris pictures) and the drifting debris of a destroyed planet.
#include "game/sprite_layers.h"

#include <cmath>
#include <string>

#include "game/camera.h"
#include "game/effects.h"
#include "game/flow.h"
#include "game/texture_bounds.h"
#include "zk/zk.h"

namespace game {

namespace {

// Handles carry the slot (index + 1) in the low 16 bits and a generation above, so a handle kept
// across a rebuild of the particles no longer finds a quad.
constexpr int slotbits = 16;
constexpr int slotmask = (1 << slotbits) - 1;
int generation = 1;

int makehandle(size_t index) { return static_cast<int>(index + 1) | (generation << slotbits); }

// Index of a handle in a table of the given size, or -1.
int handleindex(int h, size_t size) {
    if (h <= 0 || (h >> slotbits) != generation) {
        return -1;
    }
    const int slot = h & slotmask;
    if (slot < 1 || static_cast<size_t>(slot) > size) {
        return -1;
    }
    return slot - 1;
}

// The quads allocated for each particle type, in creation order: a quad keeps its type for life, so the
// pool's search over "the quads of this layer that carry type k" needs to look at these only.
std::vector<int> typequads[101];

// Texture inset that keeps neighbouring cells of a sheet from bleeding into a quad.
constexpr float inset = 0.01f;

// Places the four corners of a quad's cut where its last placement puts them.
void placecorners(const sprite& s) {
    // Vertices 0 … 3: left top, right top, left bottom, right bottom of the quad's cut.
    const float cornerx[4] = {s.cropleft, s.cropright, s.cropleft, s.cropright};
    const float cornery[4] = {s.croptop, s.croptop, s.cropbottom, s.cropbottom};
    const float* c = s.placedcentre;
    const float* ax = s.placedx;
    const float* ay = s.placedy;
    for (int n = 0; n < 4; ++n) {
        const float cx = cornerx[n] * s.placedhalfwidth, cy = cornery[n] * s.placedhalfheight;
        zk::VertexCoords(s.surface, s.vertex[n], c[0] + cx * ax[0] + cy * ay[0], c[1] + cx * ax[1] + cy * ay[1],
                         c[2] + cx * ax[2] + cy * ay[2]);
    }
}

// Shows a cell on a quad. The quad is cut to the texels of the cell that show (most of a glow's or a
// shot's cell is black): the same picture with fewer pixels to blend.
void setcell(sprite& s, float uleft, float vtop, float uright, float vbottom) {
    const cellcrop c = cropcell(s.sheet, s.additive != 0, uleft + inset, vtop + inset, uright - inset, vbottom - inset);
    const bool moved = s.cropleft != 2 * c.left - 1 || s.cropright != 2 * c.right - 1 || s.croptop != 2 * c.top - 1 ||
                       s.cropbottom != 2 * c.bottom - 1;
    s.cropleft = 2 * c.left - 1;
    s.cropright = 2 * c.right - 1;
    s.croptop = 2 * c.top - 1;
    s.cropbottom = 2 * c.bottom - 1;
    if (moved && s.placed != 0) {
        placecorners(s);  // a new cell between two updates (an explosion's next frame) keeps its place
    }
    zk::VertexTexCoords(s.surface, s.vertex[0], c.uleft, c.vtop);
    zk::VertexTexCoords(s.surface, s.vertex[1], c.uright, c.vtop);
    zk::VertexTexCoords(s.surface, s.vertex[2], c.uleft, c.vbottom);
    zk::VertexTexCoords(s.surface, s.vertex[3], c.uright, c.vbottom);
}

}  // namespace

// [SECTION] Sprite layers

int createlayer() {
    layer l;
    l.mesh = zk::CreateMesh();
    zk::CreateSurface(l.mesh);
    layers.push_back(l);
    zk::NameEntity(l.mesh, std::to_string(makehandle(layers.size() - 1)));
    zk::EntityColor(l.mesh, 255, 255, 255);
    zk::EntityFX(l.mesh, 51);
    zk::EntityBlend(l.mesh, 1);
    return l.mesh;
}

void texturelayer(int mesh, int texture, int blend) {
    layer* l = findlayer(mesh);
    if (l == nullptr) {
        return;
    }
    if (texture != 0) {
        zk::EntityTexture(mesh, texture);
    }
    zk::EntityBlend(mesh, blend);
    l->texture = texture;
    l->additive = blend == 3 ? 1 : 0;
}

layer* findlayer(int mesh) {
    if (mesh == 0) {
        return nullptr;
    }
    const std::string name = zk::EntityName(mesh);
    int h = 0;
    try {
        h = std::stoi(name);
    } catch (...) {
        return nullptr;
    }
    const int index = handleindex(h, layers.size());
    if (index < 0 || layers[index].mesh != mesh) {
        return nullptr;
    }
    return &layers[index];
}

sprite* findsprite(int h) {
    const int index = handleindex(h, sprites.size());
    return index < 0 ? nullptr : &sprites[index];
}

int addsprite(int mesh, float uleft, float vtop, float uright, float vbottom) {
    layer* l = findlayer(mesh);
    if (l == nullptr) {
        return 0;
    }
    l->count += 1;
    sprite s;
    s.mesh = mesh;
    s.surface = zk::GetSurface(mesh, 1);
    s.sheet = l->texture;
    s.additive = l->additive;
    static constexpr float u[4] = {0, 1, 0, 1};
    static constexpr float v[4] = {1, 1, 0, 0};
    for (int n = 0; n < 4; ++n) {
        s.vertex[n] = zk::AddVertex(s.surface, 0, 0, 0, u[n], v[n]);
    }
    setcell(s, uleft, vtop, uright, vbottom);
    zk::AddTriangle(s.surface, s.vertex[1], s.vertex[2], s.vertex[3]);
    zk::AddTriangle(s.surface, s.vertex[2], s.vertex[1], s.vertex[0]);
    sprites.push_back(s);
    const int h = makehandle(sprites.size() - 1);
    l->handles.push_back(h);
    return h;
}

void spritetex(int mesh, int h, float uleft, float vtop, float uright, float vbottom) {
    sprite* s = findsprite(h);
    if (s == nullptr || s->mesh != mesh) {
        return;
    }
    setcell(*s, uleft, vtop, uright, vbottom);
}

void setsprite(int h, float life, float x, float y, float z, float vx, float vy, float vz, float angle, float hw,
               float dhw, float hh, float dhh, float alpha, float dalpha, int visible) {
    sprite* s = findsprite(h);
    if (s == nullptr) {
        return;
    }
    s->life = life;
    s->x = x;
    s->y = y;
    s->z = z;
    s->vx = vx;
    s->vy = vy;
    s->vz = vz;
    s->angle = angle;
    s->halfwidth = hw;
    s->dhalfwidth = dhw;
    s->halfheight = hh;
    s->dhalfheight = dhh;
    s->alpha = alpha;
    s->dalpha = dalpha;
    s->visible = visible;
}

void hidesprite(int h) {
    sprite* s = findsprite(h);
    if (s == nullptr || s->visible == 0) {
        return;
    }
    s->placed = 0;
    for (int n = 0; n < 4; ++n) {
        zk::VertexCoords(s->surface, s->vertex[n], ss_large, ss_large, ss_large);
        zk::VertexColor(s->surface, s->vertex[n], 0, 0, 0, 0);
    }
    s->visible = 0;
}

void updatesprites() {
    const float speed = fl.speedfactor;
    const int camera = cameramain.entity;
    const int pivot = cameramain.pivot;
    // The camera does not move while the quads are placed: its position and viewing axis once, and the
    // pivot's world axes once per distinct angle.
    float camx = 0, camy = 0, camz = 0, fwdx = 0, fwdy = 0, fwdz = 1;
    if (camera != 0) {
        camx = zk::EntityX(camera, 1);
        camy = zk::EntityY(camera, 1);
        camz = zk::EntityZ(camera, 1);
        zk::TFormVector(0, 0, 1, camera, 0);
        fwdx = zk::TFormedX();
        fwdy = zk::TFormedY();
        fwdz = zk::TFormedZ();
    }
    const float fwdlength2 = fwdx * fwdx + fwdy * fwdy + fwdz * fwdz;
    bool haveaxes = false;
    float axesangle = 0;
    float ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0};

    for (size_t index = 0; index < sprites.size(); ++index) {
        sprite& s = sprites[index];
        if (s.life > 0 && s.visible != 0 && s.alpha > 0) {
            if (s.frozen == 0) {
                s.life -= speed;
                s.x += s.vx * speed;
                s.y += s.vy * speed;
                s.z += s.vz * speed;
                s.halfwidth += s.dhalfwidth * speed;
                s.halfheight += s.dhalfheight * speed;
                s.alpha += s.dalpha * speed;
                s.angle += s.spin * speed;
            }
            const float dx = s.x - camx, dy = s.y - camy, dz = s.z - camz;
            const float depth = fwdlength2 > 0 ? (dx * fwdx + dy * fwdy + dz * fwdz) / fwdlength2 : 0;
            if (depth > 0 && pivot != 0) {
                if (!haveaxes || axesangle != s.angle) {
                    zk::RotateEntity(pivot, 0, 0, -s.angle + 180, 1);
                    zk::TFormVector(1, 0, 0, pivot, 0);
                    ax[0] = zk::TFormedX();
                    ax[1] = zk::TFormedY();
                    ax[2] = zk::TFormedZ();
                    zk::TFormVector(0, 1, 0, pivot, 0);
                    ay[0] = zk::TFormedX();
                    ay[1] = zk::TFormedY();
                    ay[2] = zk::TFormedZ();
                    haveaxes = true;
                    axesangle = s.angle;
                }
                const float a = std::fmax(0.0f, std::fmin(1.0f, s.alpha));
                s.placedcentre[0] = s.x;
                s.placedcentre[1] = s.y;
                s.placedcentre[2] = s.z;
                for (int k = 0; k < 3; ++k) {
                    s.placedx[k] = ax[k];
                    s.placedy[k] = ay[k];
                }
                s.placedhalfwidth = s.halfwidth;
                s.placedhalfheight = s.halfheight;
                s.placed = 1;
                placecorners(s);
                for (int n = 0; n < 4; ++n) {
                    zk::VertexColor(s.surface, s.vertex[n], static_cast<float>(s.red), static_cast<float>(s.green),
                                    static_cast<float>(s.blue), a);
                }
            }
        }
        if (s.kept == 0 && (std::fabs(s.x - cameramain.x) >= 400 || std::fabs(s.y - cameramain.y) >= 400)) {
            s.life = 0;
        }
        if (s.alpha <= 0) {
            s.life = 0;
        }
        if (s.life <= 0) {
            hidesprite(makehandle(index));
        }
    }
}

int allocatesprite(int k) {
    if (k < 1 || k > 100) {
        return 0;
    }
    int layertype = k;
    if (k <= 19) {
        layertype = 1;
    } else if (k <= 39) {
        layertype = 20;
    } else if (k == 40 || (k >= 47 && k <= 50)) {
        layertype = 40;
    } else if (k >= 51 && k <= 66) {
        layertype = 51;
    }
    particletype& type = particletypes[k];
    layer* l = findlayer(particletypes[layertype].mesh);
    if (l == nullptr) {
        return 0;
    }
    int best = 0;
    float bestlife = 999999;
    for (const int h : typequads[k]) {
        const sprite* s = findsprite(h);
        if (s != nullptr && s->particletype == k && s->kept == 0 && s->life < bestlife) {
            best = h;
            bestlife = s->life;
        }
    }
    const bool room = type.quads < type.maxquads;
    if (best != 0 && (bestlife <= 0 || !room)) {
        return best;
    }
    if (!room) {
        return 0;
    }
    const int h = addsprite(l->mesh, type.uleft, type.vtop, type.uright, type.vbottom);
    if (h != 0) {
        type.quads += 1;
        findsprite(h)->particletype = k;
        typequads[k].push_back(h);
    }
    return h;
}

void deletesprites() {
    sprites.clear();
    layers.clear();
    for (std::vector<int>& quads : typequads) {
        quads.clear();
    }
    generation = generation % 0x7ffe + 1;
}

// [SECTION] Backdrop objects and debris

void loadbackgroundobjects() {
    for (int n = 1; n <= 6; ++n) {
        bkgobjecttexpath[n] = "gfx/bkg/planet" + std::to_string(n) + ".bmp";
    }
    for (int n = 7; n <= 12; ++n) {
        bkgobjecttexpath[n] = "gfx/bkg/BkgDebris" + std::to_string(n - 6) + ".bmp";
    }
    bkgobjecttexpath[13] = "gfx/bkg/planet7.bmp";
    for (int n = 1; n <= 13; ++n) {
        if (!bkgobjecttexpath[n].empty() && bkgobjecttex[n] == 0) {
            bkgobjecttex[n] = zk::LoadTexture(bkgobjecttexpath[n], 4);
        }
    }
}

int makebkgobject(int t, float x, float y, float z, float sx, float sy) {
    int slot = 0;
    for (int n = 1; n <= 20; ++n) {
        if (bkgobjects[n] == 0) {
            slot = n;
        }
    }
    if (slot == 0) {
        return 0;
    }
    const int e = zk::CreateSprite();
    if (t >= 1 && t <= 13 && bkgobjecttex[t] != 0) {
        zk::EntityTexture(e, bkgobjecttex[t]);
    }
    zk::ScaleSprite(e, sx, sy);
    zk::PositionEntity(e, x, y, z);
    zk::EntityOrder(e, 1000 - slot);
    bkgobjects[slot] = e;
    return slot;
}

void clearbackgroundobjects() {
    for (int n = 1; n <= 20; ++n) {
        if (bkgobjects[n] != 0) {
            zk::FreeEntity(bkgobjects[n]);
            bkgobjects[n] = 0;
        }
    }
    for (int n = 1; n <= 15; ++n) {
        debris[n] = debristype{};
    }
}

void makeearthexplode(float x, float y, int far) {
    for (int slot = 1; slot <= 15; ++slot) {
        const float size = static_cast<float>(zk::Rand(70, 90));
        const int r = far > 0 ? 450 : 150;
        const float px = x + static_cast<float>(zk::Rand(-r, r));
        const float py = y + static_cast<float>(zk::Rand(-r, r));
        const int object = makebkgobject(zk::Rand(7, 12), px, py, 100.0f * static_cast<float>(slot), size, size);
        if (object == 0) {
            continue;
        }
        const float rotation = static_cast<float>(zk::Rand(1, 360));
        zk::RotateSprite(bkgobjects[object], rotation);
        if (far > 0) {
            continue;
        }
        debristype& d = debris[slot];
        d.object = object;
        d.x = px;
        d.y = py;
        d.rotation = rotation;
        d.speed = zk::Rnd(0, 10);
        d.direction = getangle(x, y, px, py) - 90;
        d.spin = zk::Rnd(-3, 3);
    }
}

// [SECTION] Animation loops: named by the game and never given any behaviour.

void loadanimloops() {}
void doanimloops() {}

}  // namespace game

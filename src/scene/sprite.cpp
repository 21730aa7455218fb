// Sprites: the shared slot buffer, capture and tween of rotation and scale, and the quad built for
// each pass (view modes, rotation, scale, handle, frustum test, vertex and triangle writes).
#include "scene/sprite.h"

#include <cmath>
#include <vector>

#include "langrt/error.h"
#include "scene/mesh.h"
#include "scene/render_pass.h"
#include "scene/scene_device.h"

namespace {

// [SECTION] The shared buffer
// One device buffer for every sprite: four vertices and two triangles per slot. Slots come from a
// free list; when it is empty 256 slots are added and the buffer is made again at the new size (its
// contents are rewritten by every pass anyway). The last sprite to go releases the buffer, and
// numbering starts again from 0.
struct SpritePool {
    std::vector<int> freeSlots;   // taken from the back: the lowest number first
    int total = 0;
    int live = 0;
    SurfaceBufferDevice* device = nullptr;   // the maker of buffer
    gxVertexBuffer* buffer = nullptr;
    int bufferSlots = 0;
    uint32_t generation = 1;   // moves whenever the buffer is made again, so slots rewrite their triangles

    void releaseBuffer() {
        if (buffer != nullptr) {
            device->freeBuffer(buffer);
        }
        buffer = nullptr;
        device = nullptr;
        bufferSlots = 0;
        ++generation;
    }
    // Makes the buffer for every slot when it is missing or too small; null without a device.
    gxVertexBuffer* ensureBuffer(SurfaceBufferDevice& maker) {
        if (buffer != nullptr && bufferSlots >= total && device == &maker) {
            return buffer;
        }
        releaseBuffer();
        buffer = maker.createBuffer(total * 4, total * 2);
        if (buffer != nullptr) {
            device = &maker;
            bufferSlots = total;
        }
        return buffer;
    }
    int acquire() {
        if (freeSlots.empty()) {
            for (int s = total + Sprite::SLOT_BLOCK - 1; s >= total; --s) {
                freeSlots.push_back(s);
            }
            total += Sprite::SLOT_BLOCK;
            releaseBuffer();
            ensureBuffer(surfaceBufferDevice());
        }
        const int slot = freeSlots.back();
        freeSlots.pop_back();
        ++live;
        return slot;
    }
    void release(int slot) {
        freeSlots.push_back(slot);
        if (--live == 0) {
            releaseBuffer();
            freeSlots.clear();
            total = 0;
        }
    }
};

SpritePool& pool() {
    static SpritePool p;
    return p;
}

constexpr float CORNERS[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
constexpr float UVS[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
constexpr uint16_t FRONT[6] = {0, 1, 2, 0, 2, 3};
constexpr uint16_t MIRRORED[6] = {0, 2, 1, 0, 3, 2};

}  // namespace

// [SECTION] Lifecycle
Sprite::Sprite() : slot_(pool().acquire()) {
    setRenderSpace(1);
}

Sprite::Sprite(const Sprite& src)
    : Model(src),
      handleX_(src.handleX_),
      handleY_(src.handleY_),
      rotation_(src.rotation_),
      scaleX_(src.scaleX_),
      scaleY_(src.scaleY_),
      renderRotation_(src.rotation_),
      renderScaleX_(src.scaleX_),
      renderScaleY_(src.scaleY_),
      viewMode_(src.viewMode_),
      slot_(pool().acquire()) {}

Sprite::~Sprite() {
    pool().release(slot_);
}

int Sprite::slotCapacity() {
    return pool().total;
}

int Sprite::liveSprites() {
    return pool().live;
}

gxVertexBuffer* Sprite::sharedBuffer() {
    return pool().buffer;
}

// [SECTION] Tween
void Sprite::capture() {
    Model::capture();
    capturedRotation_ = rotation_;
    capturedScaleX_ = scaleX_;
    capturedScaleY_ = scaleY_;
    captured_ = 1;
}

bool Sprite::beginRender(float tween) {
    const bool draw = Model::beginRender(tween);
    if (tween != 1.0f && captured_) {
        renderRotation_ = capturedRotation_ + tween * (rotation_ - capturedRotation_);
        renderScaleX_ = capturedScaleX_ + tween * (scaleX_ - capturedScaleX_);
        renderScaleY_ = capturedScaleY_ + tween * (scaleY_ - capturedScaleY_);
    } else {
        renderRotation_ = rotation_;
        renderScaleX_ = scaleX_;
        renderScaleY_ = scaleY_;
    }
    return draw;
}

// [SECTION] Render
void Sprite::render(RenderPass& pass) {
    const Transform& r = renderTform();
    const Matrix3& eye = pass.eye.m;
    Vector3 i, j;
    switch (viewMode_) {
    case 1:
        i = eye.i;
        j = eye.j;
        break;
    case 3: {
        const Vector3 k = eye.k.normalized();
        i = r.m.j.cross(k).normalized();
        j = k.cross(i);
        break;
    }
    case 4: {
        const Matrix3 turn = rotationQuat(0.0f, vectorYaw(eye.k), 0.0f).matrix();
        i = turn * r.m.i;
        j = turn * r.m.j;
        break;
    }
    default:
        i = r.m.i;
        j = r.m.j;
        break;
    }
    const float c = std::cos(renderRotation_), s = std::sin(renderRotation_);
    const Vector3 quadX = (i * c + j * s) * renderScaleX_;
    const Vector3 quadY = (j * c - i * s) * renderScaleY_;
    Vector3 corners[4];
    for (int n = 0; n < 4; ++n) {
        corners[n] = r.v + quadX * (CORNERS[n][0] - handleX_) + quadY * (CORNERS[n][1] - handleY_);
    }
    if (pass.frustum.outside(corners, 4)) {
        return;
    }

    SpritePool& p = pool();
    gxVertexBuffer* buffer = p.ensureBuffer(pass.buffers);
    if (buffer == nullptr || slot_ >= p.bufferSlots) {
        return;
    }
    gxVertex* out = pass.buffers.lockVertexRange(buffer, 4 * slot_, 4);
    if (out == nullptr) {
        return;
    }
    out += 4 * slot_;
    for (int n = 0; n < 4; ++n) {
        gxVertex& v = out[n];
        const Vector3& c = corners[n];
        v = {c.x, c.y, c.z, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, UVS[n][0], UVS[n][1], UVS[n][0], UVS[n][1]};
    }
    pass.buffers.unlock(buffer);
    // The triangles change only with the winding or a new buffer; unchanged ones are not rewritten.
    if (indexGeneration_ != p.generation || indexMirrored_ != static_cast<uint8_t>(pass.mirrored)) {
        uint16_t* indices = pass.buffers.triangleIndices(buffer, 2 * slot_, 2);
        if (indices == nullptr) {
            return;
        }
        const uint16_t* from = pass.mirrored ? MIRRORED : FRONT;
        for (int n = 0; n < 6; ++n) {
            indices[6 * slot_ + n] = from[n];
        }
        indexGeneration_ = p.generation;
        indexMirrored_ = pass.mirrored;
    }
    pass.queue(buffer, 4 * slot_, 4, 2 * slot_, 2, renderBrush());
}

// [SECTION] Construction for the commands
Sprite* createSprite() {
    auto* s = new Sprite;
    s->setFX(FX_FULLBRIGHT);
    return s;
}

Sprite* loadedSprite(const Texture& texture, int flags) {
    Sprite* s = createSprite();
    s->setTexture(texture, 0, 0);
    s->setBlend((flags & TEX_MASKED) ? BLEND_OPAQUE : (flags & TEX_ALPHA) ? BLEND_ALPHA : BLEND_ADD);
    return s;
}

// [SECTION] Checks
Sprite* requireSprite(int handle) {
    Sprite* s = requireModel(handle)->getSprite();
    if (s == nullptr) {
        runtimeError("Entity is not a sprite");
    }
    return s;
}

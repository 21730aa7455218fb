// Sprite (class "Sprite"): a model drawn as one textured quad rebuilt in world space for every camera
// pass, facing the eye in one of four view modes, with its own rotation, scale and handle. All sprites
// share one device vertex buffer of four vertices and two triangles per slot; slots are handed out
// from a free list that grows by 256 at a time.
#pragma once

#include <cstdint>

#include "scene/model.h"

class gxVertexBuffer;

class Sprite : public Model {
public:
    static constexpr int SLOT_BLOCK = 256;   // slots added to the shared buffer when none is free

    Sprite();             // takes a slot; render space 1 (world)
    ~Sprite() override;   // returns its slot; the last sprite releases the shared buffer
    Entity* clone() const override { return new Sprite(*this); }   // a slot of its own
    const char* className() const override { return "Sprite"; }
    Sprite* getSprite() override { return this; }

    // Model capture, then rotation and scale are captured as well.
    void capture() override;
    // Model step, then the tweened rotation and scale of the pass.
    bool beginRender(float tween) override;
    // Builds the quad for the pass's eye, culls it against the frustum, writes the slot and queues it.
    void render(RenderPass& pass) override;

    // [SECTION] Settings
    float rotation() const { return rotation_; }   // radians
    void setRotation(float radians) { rotation_ = radians; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float x, float y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    float handleX() const { return handleX_; }
    float handleY() const { return handleY_; }
    void setHandle(float x, float y) {
        handleX_ = x;
        handleY_ = y;
    }
    int viewMode() const { return viewMode_; }   // 1..4; other values draw like 2
    void setViewMode(int mode) { viewMode_ = mode; }
    float renderRotation() const { return renderRotation_; }
    float renderScaleX() const { return renderScaleX_; }
    float renderScaleY() const { return renderScaleY_; }

    // [SECTION] The shared buffer
    int slot() const { return slot_; }
    static int slotCapacity();   // slots the shared buffer holds (0 while no sprite exists)
    static int liveSprites();
    // The shared buffer, made through the scene's device when slots were added; null without one.
    static gxVertexBuffer* sharedBuffer();

private:
    Sprite(const Sprite& src);

    float handleX_ = 0.0f, handleY_ = 0.0f;
    float rotation_ = 0.0f;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float renderRotation_ = 0.0f;
    float renderScaleX_ = 1.0f, renderScaleY_ = 1.0f;
    int viewMode_ = 1;
    int slot_ = 0;
    uint8_t captured_ = 0;
    float capturedRotation_ = 0.0f;
    float capturedScaleX_ = 1.0f, capturedScaleY_ = 1.0f;
    // The triangles last written into the slot: the buffer generation and the winding they match.
    uint32_t indexGeneration_ = 0;
    uint8_t indexMirrored_ = 0;
};

// [SECTION] Construction for the commands
// CreateSprite: a sprite whose entity brush is full-bright.
Sprite* createSprite();
// LoadSprite: a full-bright sprite showing frame 0 of texture in brush slot 0, blended by the load
// flags: masked (4) 0, else alpha (2) 1, else add (3).
Sprite* loadedSprite(const Texture& texture, int flags);


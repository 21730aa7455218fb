// Model: an object that is drawn. Adds the render state shared by every drawable class: the entity
// brush that the entity-brush commands change, the render brush handed over for the current pass,
// the render space, and the alpha and fade settings read by the world renderer.
#pragma once

#include <cstdint>

#include "scene/brush.h"
#include "scene/object.h"

class Sprite;
class Terrain;
class PlaneModel;
class MeshModel;
class MD2Model;
class BSPModel;
struct RenderPass;

class Model : public Object {
public:
    Model* getModel() override { return this; }

    // [SECTION] Class operations
    virtual Sprite* getSprite() { return nullptr; }
    virtual Terrain* getTerrain() { return nullptr; }
    virtual PlaneModel* getPlaneModel() { return nullptr; }
    virtual MeshModel* getMeshModel() { return nullptr; }
    virtual MD2Model* getMD2Model() { return nullptr; }
    virtual BSPModel* getBSPModel() { return nullptr; }
    // Queues what this model shows in the pass (nothing when culled); models without geometry of
    // their own queue nothing.
    virtual void render(RenderPass& pass) { (void)pass; }
    // The brush the renderer draws this model with in the current pass (entity brush, tweened alpha).
    virtual void setRenderBrush(const Brush& brush) { renderBrush_ = brush; }
    // The Object capture, and the entity brush's alpha as the captured alpha.
    void capture() override;
    // The Object step and the render alpha (tweened from the captured alpha when tween ≠ 1); false
    // (skip the model) when the render alpha is not above 0.
    bool beginRender(float tween) override;

    // Entity-brush changes; each marks the render brush stale. Subclasses may refine them but store
    // into the same entity brush.
    virtual void setBrush(const Brush& brush);                   // PaintEntity: shares brush
    virtual void setColor(float red, float green, float blue);   // 0..1 per component
    virtual void setAlpha(float alpha);
    virtual void setShininess(float shininess);
    virtual void setTexture(const Texture& texture, int frame, int index);   // index 0..7
    virtual void setBlend(int blend);
    virtual void setFX(int fx);

    // [SECTION] Render state
    const Brush& brush() const { return brush_; }
    const Brush& renderBrush() const { return renderBrush_; }
    bool renderBrushStale() const { return renderBrushStale_ != 0; }
    void setRenderBrushStale(bool stale) { renderBrushStale_ = stale; }
    int renderSpace() const { return renderSpace_; }   // 0 model space, 1 vertices already in world space
    void setRenderSpace(int space) { renderSpace_ = space; }
    float capturedAlpha() const { return capturedAlpha_; }
    float renderAlpha() const { return renderAlpha_; }
    void setRenderAlpha(float alpha) { renderAlpha_ = alpha; }
    bool autoFade() const { return autoFade_ != 0; }
    float fadeNear() const { return fadeNear_; }
    float fadeFar() const { return fadeFar_; }
    void setAutoFade(bool on, float nearDistance, float farDistance) {
        autoFade_ = on;
        fadeNear_ = nearDistance;
        fadeFar_ = farDistance;
    }

protected:
    Model() = default;
    // For clone: the object part, the render space, the entity brush (shared), captured alpha and the
    // fade settings.
    Model(const Model& src);

private:
    int renderSpace_ = 0;
    Brush brush_;
    Brush renderBrush_;
    uint8_t renderBrushStale_ = 1;
    float capturedAlpha_ = 1.0f;
    float renderAlpha_ = 1.0f;
    uint8_t autoFade_ = 0;
    float fadeNear_ = 0.0f, fadeFar_ = 0.0f;
};

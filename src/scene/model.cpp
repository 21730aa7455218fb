// Model: cloning, the entity-brush changes, and the alpha captured and tweened for render passes.
#include "scene/model.h"

Model::Model(const Model& src)
    : Object(src),
      renderSpace_(src.renderSpace_),
      brush_(src.brush_),
      capturedAlpha_(src.capturedAlpha_),
      autoFade_(src.autoFade_),
      fadeNear_(src.fadeNear_),
      fadeFar_(src.fadeFar_) {}

void Model::setBrush(const Brush& brush) {
    brush_ = brush;
    renderBrushStale_ = 1;
}

void Model::setColor(float red, float green, float blue) {
    brush_.setColor(red, green, blue);
    renderBrushStale_ = 1;
}

void Model::setAlpha(float alpha) {
    brush_.setAlpha(alpha);
    renderBrushStale_ = 1;
}

void Model::setShininess(float shininess) {
    brush_.setShininess(shininess);
    renderBrushStale_ = 1;
}

void Model::setTexture(const Texture& texture, int frame, int index) {
    brush_.setTexture(index, texture, frame);
    renderBrushStale_ = 1;
}

void Model::setBlend(int blend) {
    brush_.setBlend(blend);
    renderBrushStale_ = 1;
}

void Model::setFX(int fx) {
    brush_.setFX(fx);
    renderBrushStale_ = 1;
}

// [SECTION] Render passes
void Model::capture() {
    Object::capture();
    capturedAlpha_ = brush_.state().alpha;
}

// A model that was never captured has no alpha to tween from: it shows its own, as its placement does.
bool Model::beginRender(float tween) {
    Object::beginRender(tween);
    const float alpha = brush_.state().alpha;
    renderAlpha_ = alpha;
    if (tween != 1.0f && captured() && capturedAlpha_ != alpha) {
        renderAlpha_ = capturedAlpha_ + tween * (alpha - capturedAlpha_);
    }
    return renderAlpha_ > 0.0f;
}

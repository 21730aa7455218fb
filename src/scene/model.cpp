// Model: cloning and the entity-brush changes.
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

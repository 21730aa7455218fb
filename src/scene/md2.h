// MD2Model: a vertex-animated model read from an MD2 file (magic "IDP2", version 8). The frames stay
// in the file's packed form, shared by every copy; each model blends its pose between two frames
// (or from a captured pose during a transition) and writes it into a surface of its own for the
// renderer to upload and draw with the model's render brush.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene/model.h"

class MeshData;
class Surface;
struct MD2Data;

class MD2Model : public Model {
public:
    static constexpr int TRANSITION = 0x8000;   // mode bit while a transition runs

    // A model over a file's bytes; null when they are not an MD2 file of version 8 with frames.
    static MD2Model* load(const unsigned char* data, size_t size);
    static MD2Model* loadFile(const std::string& file);
    ~MD2Model() override;

    Entity* clone() const override;   // shares the frames; starts stopped at frame 0
    const char* className() const override { return "MD2"; }
    MD2Model* getMD2Model() override { return this; }
    void animate(float elapsed) override;
    // Culled with the frames' box; otherwise the pose now shown is uploaded and queued with the
    // render brush.
    void render(RenderPass& pass) override;

    // AnimateMD2: frames clamped to the file's range (swapped when last < first).
    void animateMD2(int mode, float speed, int first, int last, float transition);
    float time() const { return time_; }
    int mode() const { return mode_; }
    int frameCount() const;           // MD2AnimLength
    bool animating() const { return mode_ != 0; }
    int frameA() const { return frameA_; }
    int frameB() const { return frameB_; }
    float fraction() const { return fraction_; }

    // [SECTION] Rendering
    // Box over every vertex of every frame (model space), for culling.
    const Box& box() const;
    // Writes the pose now shown into the pose surface (positions, normals, white, uv set 0).
    void buildPose();
    // The surface holding the triangles and the last pose built.
    Surface& surface() const;

private:
    explicit MD2Model(std::shared_ptr<const MD2Data> data);
    MD2Model(const MD2Model& src);
    // Position and normal of unique vertex v blended from the transition buffer or frame a toward
    // frame b.
    void poseVertex(int v, Vector3* position, Vector3* normal) const;

    std::shared_ptr<const MD2Data> data_;
    std::unique_ptr<MeshData> pose_;
    int mode_ = 0;
    float time_ = 0.0f, speed_ = 0.0f;
    int first_ = 0, last_ = 0, length_ = 0;
    int frameA_ = 0, frameB_ = 0;
    float fraction_ = 0.0f;
    float progress_ = 0.0f, rate_ = 0.0f;
    std::vector<float> transition_;   // per vertex: position and normal (6 floats)
};

// The 162 MD2 vertex normals in the engine's axis order.
const Vector3* md2Normals();

// The world renderer: the render lists of one RenderWorld (lights, cameras, mirrors, listeners,
// plain and ordered models), each camera's frame and passes, the transparent heap, and the drawing
// of the models' render queues through the device. Cameras and ordered models are sorted largest
// order first, equal orders in creation order, so that a camera made later (a GUI camera that does
// not clear) draws over one of the same order made earlier.
#include "scene/render_world.h"

#include <algorithm>
#include <vector>

#include "graphics/render_device.h"
#include "scene/camera.h"
#include "scene/collision.h"
#include "scene/light.h"
#include "scene/listener.h"
#include "scene/mesh.h"
#include "scene/model.h"
#include "scene/render_pass.h"
#include "scene/scene.h"
#include "scene/scene_device.h"
#include "scene/terrain.h"

namespace {

// A model waiting in the transparent heap with the queues it filled in this pass.
struct Waiting {
    float distance;
    Model* model;
    int queues;
};

class WorldRenderer {
public:
    void render(Scene& scene, float tween);
    int trisRendered() const { return tris_; }

private:
    void collect(Scene& scene, float tween);
    void beginFrame(Camera& camera);
    void drawScene(Camera& camera, Mirror* mirror);
    void orderedPass(size_t begin, size_t end, const Frustum& frustum, const Transform& eye, bool mirrored);
    // Renders the model into a fresh set of queues; the index of the set, or −1 when nothing was queued.
    int renderModel(Model& model, const Frustum& frustum, const Transform& eye, bool mirrored);
    void setWorldMatrix(Model& model);
    void drawQueue(std::vector<RenderItem>& items);
    void pushTransparent(Model& model, int queues, const Vector3& eye);
    void drawTransparent(bool identityOnce);

    gxRenderDevice* device_ = nullptr;
    std::vector<Object*> objects_;
    std::vector<gxLight*> lights_;
    std::vector<Camera*> cameras_;  // largest render order first, equal orders in creation order
    std::vector<Mirror*> mirrors_;
    std::vector<Listener*> listeners_;
    std::vector<Model*> models_;        // order 0, in collection order
    std::vector<Model*> ordered_;       // largest order first, equal orders in creation order
    std::vector<Waiting> transparent_;  // heap: farthest on top
    std::vector<RenderQueues> queues_;  // one set per model rendered in the current pass
    int queuesUsed_ = 0;
    int tris_ = 0;
};

// Largest order first; equal orders by creation.
bool drawsFirst(const Object* a, const Object* b) {
    if (a->renderOrder() != b->renderOrder()) {
        return a->renderOrder() > b->renderOrder();
    }
    return a->creationSerial() < b->creationSerial();
}

bool nearer(const Waiting& a, const Waiting& b) { return a.distance < b.distance; }

WorldRenderer& renderer() {
    static WorldRenderer r;
    return r;
}

// Reflection in the y = 0 plane.
constexpr Transform REFLECT_Y{{{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, {}};

// [SECTION] Collection
void WorldRenderer::collect(Scene& scene, float tween) {
    lights_.clear();
    cameras_.clear();
    mirrors_.clear();
    listeners_.clear();
    models_.clear();
    ordered_.clear();
    scene.collectVisibleObjects(objects_);
    for (Object* obj : objects_) {
        if (!obj->beginRender(tween)) {
            continue;
        }
        if (Light* light = obj->getLight()) {
            if (light->deviceLight() != nullptr) {
                lights_.push_back(light->deviceLight());
            }
        } else if (Camera* camera = obj->getCamera()) {
            cameras_.push_back(camera);
        } else if (Mirror* mirror = obj->getMirror()) {
            mirrors_.push_back(mirror);
        } else if (Listener* listener = obj->getListener()) {
            listeners_.push_back(listener);
        } else if (Model* model = obj->getModel()) {
            if (model->renderOrder() == 0) {
                models_.push_back(model);
            } else {
                ordered_.push_back(model);
            }
        }
    }
    std::sort(cameras_.begin(), cameras_.end(), drawsFirst);
    std::sort(ordered_.begin(), ordered_.end(), drawsFirst);
}

void WorldRenderer::render(Scene& scene, float tween) {
    collect(scene, tween);
    device_ = scene.device();
    if (device_ != nullptr) {
        const uint32_t before = device_->triangleTotal();
        device_->beginScene(lights_.data(), static_cast<int>(lights_.size()));
        for (Camera* c : cameras_) {
            Camera& camera = *c;
            if (camera.projMode() == Camera::PROJ_NONE) {
                continue;
            }
            beginFrame(camera);
            for (Mirror* mirror : mirrors_) {
                drawScene(camera, mirror);
            }
            drawScene(camera, nullptr);
        }
        device_->setFlipped(false);
        device_->endScene();
        tris_ = static_cast<int>(device_->triangleTotal() - before);
    } else {
        tris_ = 0;
    }
    for (Listener* listener : listeners_) {
        listener->refresh(listener->renderTform());
    }
}

// [SECTION] One camera
// The camera's viewport, clearing, projection and fog, set once before its passes.
void WorldRenderer::beginFrame(Camera& camera) {
    gxRenderDevice& d = *device_;
    d.setViewport(camera.viewportX(), camera.viewportY(), camera.viewportWidth(), camera.viewportHeight());
    const Vector3& cls = camera.clsColor();
    d.clear(cls.x, cls.y, cls.z, 1.0f, 1.0f, camera.clearsColor(), camera.clearsDepth());
    const float w = camera.frustumWidth(), h = camera.frustumHeight();
    if (camera.projMode() == Camera::PROJ_ORTHO) {
        d.setOrtho(camera.nearRange(), camera.farRange(), w, h);
    } else {
        d.setPerspective(camera.nearRange(), camera.farRange(), w, h);
    }
    d.setFogRange(camera.fogNear(), camera.fogFar());
    const Vector3& fog = camera.fogColor();
    d.setFogColor(fog.x, fog.y, fog.z);
    d.setFogMode(camera.fogMode());
}

// Draws the scene seen from the camera, or from its reflection in mirror.
void WorldRenderer::drawScene(Camera& camera, Mirror* mirror) {
    gxRenderDevice& d = *device_;
    Transform eye = camera.renderTform();
    if (mirror != nullptr) {
        const Transform& m = mirror->renderTform();
        eye = m * REFLECT_Y * m.inverse() * eye;
    }
    const gxTform view = toDeviceTform(eye.inverse());
    d.setViewMatrix(&view);
    d.setFlipped(mirror != nullptr);
    const Frustum frustum = camera.frustum().transformed(eye);
    const bool mirrored = mirror != nullptr;
    queuesUsed_ = 0;

    // Pass A: models in front of everything, largest order first, without the depth buffer.
    size_t front = 0;
    while (front < ordered_.size() && ordered_[front]->renderOrder() > 0) {
        ++front;
    }
    d.setZMode(1);
    orderedPass(0, front, frustum, eye, mirrored);

    // Pass B: normal models; opaque queues at once, transparent ones wait for pass C.
    d.setZMode(0);
    for (Model* model : models_) {
        if (!prepareModel(*model, eye.v)) {
            continue;
        }
        const int q = renderModel(*model, frustum, eye, mirrored);
        if (q < 0) {
            continue;
        }
        if (!queues_[q].items[0].empty()) {
            setWorldMatrix(*model);
            drawQueue(queues_[q].items[0]);
        }
        if (!queues_[q].items[1].empty()) {
            pushTransparent(*model, q, eye.v);
        }
    }

    // Pass C: transparent models, farthest first, tested against the depth buffer but not writing it.
    d.setZMode(2);
    drawTransparent(true);

    // Pass D: models on top of everything (−1 before −2 ...).
    d.setZMode(1);
    orderedPass(front, ordered_.size(), frustum, eye, mirrored);
}

void WorldRenderer::orderedPass(size_t begin, size_t end, const Frustum& frustum, const Transform& eye, bool mirrored) {
    for (size_t n = begin; n < end; ++n) {
        Model& model = *ordered_[n];
        if (!prepareModel(model, eye.v)) {
            continue;
        }
        const int q = renderModel(model, frustum, eye, mirrored);
        if (q < 0) {
            continue;
        }
        if (!queues_[q].items[0].empty()) {
            setWorldMatrix(model);
            drawQueue(queues_[q].items[0]);
        }
        if (!queues_[q].items[1].empty()) {
            pushTransparent(model, q, eye.v);
            drawTransparent(false);
        }
    }
}

int WorldRenderer::renderModel(Model& model, const Frustum& frustum, const Transform& eye, bool mirrored) {
    if (queuesUsed_ == static_cast<int>(queues_.size())) {
        queues_.emplace_back();
    }
    RenderQueues& q = queues_[queuesUsed_];
    q.clear();
    RenderPass pass{frustum, eye, mirrored, surfaceBufferDevice(), q};
    model.render(pass);
    if (q.empty()) {
        return -1;
    }
    return queuesUsed_++;
}

// [SECTION] Drawing
void WorldRenderer::setWorldMatrix(Model& model) {
    if (model.renderSpace() == 1) {
        device_->setWorldMatrix(nullptr);
        return;
    }
    const gxTform world = toDeviceTform(model.renderTform());
    device_->setWorldMatrix(&world);
}

// Items are drawn from the end of the queue, the last queued first.
void WorldRenderer::drawQueue(std::vector<RenderItem>& items) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        device_->setRenderState(it->brush->state());
        device_->render(it->buffer, it->firstVertex, it->vertexCount, it->firstTriangle, it->triangleCount);
    }
    items.clear();
}

void WorldRenderer::pushTransparent(Model& model, int queues, const Vector3& eye) {
    transparent_.push_back({eye.distance(model.renderTform().v), &model, queues});
    std::push_heap(transparent_.begin(), transparent_.end(), nearer);
}

// Empties the heap farthest first. In pass C the identity world matrix is sent once for a run of
// world-space models.
void WorldRenderer::drawTransparent(bool identityOnce) {
    bool identitySent = false;
    while (!transparent_.empty()) {
        std::pop_heap(transparent_.begin(), transparent_.end(), nearer);
        const Waiting w = transparent_.back();
        transparent_.pop_back();
        if (w.model->renderSpace() != 1) {
            setWorldMatrix(*w.model);
            identitySent = false;
        } else if (!identitySent) {
            device_->setWorldMatrix(nullptr);
            identitySent = identityOnce;
        }
        drawQueue(queues_[w.queues].items[1]);
    }
}

}  // namespace

// [SECTION] Models
bool prepareModel(Model& model, const Vector3& eye) {
    float alpha = model.renderAlpha();
    if (model.autoFade()) {
        const float d = eye.distance(model.renderTform().v);
        if (d >= model.fadeFar()) {
            return false;
        }
        if (d >= model.fadeNear()) {
            alpha *= 1.0f - (d - model.fadeNear()) / (model.fadeFar() - model.fadeNear());
            if (!(alpha > 0.0f)) {
                return false;
            }
        }
    }
    if (model.renderBrushStale() || model.renderBrush().state().alpha != alpha) {
        Brush brush = model.brush();
        if (brush.state().alpha != alpha) {
            brush.setAlpha(alpha);
        }
        model.setRenderBrushStale(false);
        if (!(brush == model.renderBrush())) {
            model.setRenderBrush(brush);
        }
    }
    return true;
}

// [SECTION] Entry points and statistics
void renderWorld(Scene& scene, float tween) { renderer().render(scene, tween); }

int trisRendered() { return renderer().trisRendered(); }

float stats3D(int type) {
    switch (type) {
        case 0:
            return static_cast<float>(trianglesExamined());
        case 1:
            return static_cast<float>(Terrain::largestVertexCount());
        case 2:
            return static_cast<float>(Terrain::largestTriangleCount());
        default:
            return 0.0f;
    }
}

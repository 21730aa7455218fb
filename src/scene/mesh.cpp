// Surfaces (vertex editing, normals, the device buffer upload), mesh data (surface list, lazy
// bounding box, normals and collider) and MeshModel (shared data, combined brushes, fitting).
#include "scene/mesh.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "langrt/error.h"
#include "langrt/handle_pool.h"
#include "scene/scene.h"

namespace {

// The pool is reached through this function, so it exists the first time any surface registers,
// whatever order the program's static objects start in.
HandlePool<Surface, Surface*>& surfacePool() {
    // Never destroyed: surfaces leave it from their destructors.
    static auto* pool = new HandlePool<Surface, Surface*>(HANDLE_SURFACE);
    return *pool;
}

}  // namespace

Surface* findSurface(int handle) {
    return surfacePool().get(handle);
}

Surface& requireSurface(int handle) {
    Surface* s = findSurface(handle);
    if (s == nullptr) {
        runtimeError("Surface does not exist");
    }
    return *s;
}

// requireEntity raises "Entity does not exist" first, so the check here only has to tell apart
// entities that are not models.
Model* requireModel(int handle) {
    Model* m = requireEntity(handle)->getModel();
    if (m == nullptr) {
        runtimeError("Entity is not a model");
    }
    return m;
}

// Both a non-model entity and a model with no mesh side lead to the same "Entity is not a mesh"
// message.
MeshModel* requireMesh(int handle) {
    Model* m = requireEntity(handle)->getModel();
    MeshModel* mesh = m ? m->getMeshModel() : nullptr;
    if (mesh == nullptr) {
        runtimeError("Entity is not a mesh");
    }
    return mesh;
}

void requireVertex(const Surface& s, int index) {
    if (!s.hasVertex(index)) {
        runtimeError("Vertex index out of range");
    }
}

void requireTriangle(const Surface& s, int index) {
    if (!s.hasTriangle(index)) {
        runtimeError("Triangle index out of range");
    }
}

void requireCoordSet(int set) {
    if (set != 0 && set != 1) {
        runtimeError("Texture coordinate set out of range");
    }
}

// [SECTION] Surface
Surface::Surface(MeshData* mesh, const Brush& brush) : brush_(brush), mesh_(mesh) {
    // A zero handle from the pool means it had no free slot.
    handle_ = surfacePool().add(this);
    if (handle_ == 0) {
        runtimeError("Too many surfaces");
    }
}

// The device buffer is freed before the handle is given back, while the surface can still be found
// by it.
Surface::~Surface() {
    releaseDeviceBuffer();
    surfacePool().take(handle_);
}

// Bumping the shared brush version makes every MeshModel over this data rebuild its combined
// brushes on the next surfaceBrushes call.
void Surface::paint(const Brush& brush) {
    brush_ = brush;
    mesh_->bumpBrushVersion();
}

// addTriangle stores indices unchecked, so a triangle such as (0, 1, 5) on a four-vertex surface
// is kept but reported invalid here; normals and uploads skip it.
bool Surface::triangleValid(int index) const {
    const uint16_t* v = triangles_[index].verts;
    const auto n = static_cast<uint32_t>(vertices_.size());
    return v[0] < n && v[1] < n && v[2] < n;
}

void Surface::geometryChanged() {
    mesh_->bumpGeometryVersion();
}

// Only position changes bump the geometry version, because the bounding box, collider and normals
// depend on coordinates alone; the other setters only lower the upload mark.
void Surface::setCoords(int index, const Vector3& p) {
    vertices_[index].coords = p;
    markForUpload(index);
    geometryChanged();
}

void Surface::setNormal(int index, const Vector3& n) {
    vertices_[index].normal = n;
    markForUpload(index);
}

void Surface::setColor(int index, uint32_t argb) {
    vertices_[index].color = argb;
    markForUpload(index);
}

void Surface::setTexCoords(int index, int set, float u, float v) {
    vertices_[index].texCoords[set][0] = u;
    vertices_[index].texCoords[set][1] = v;
    markForUpload(index);
}

// The geometry version is bumped even when both flags are false.
void Surface::clear(bool vertices, bool triangles) {
    if (vertices) {
        vertices_.clear();
    }
    if (triangles) {
        triangles_.clear();
    }
    geometryChanged();
}

namespace {

// Orders positions by x, then y, then z with exact float comparison, so only vertices at identical
// coordinates share a normal, including copies split for uv seams.
struct PositionLess {
    bool operator()(const Vector3& a, const Vector3& b) const {
        if (a.x != b.x) {
            return a.x < b.x;
        }
        if (a.y != b.y) {
            return a.y < b.y;
        }
        return a.z < b.z;
    }
};

}  // namespace

// Each valid triangle's unit face normal is added at its three corner positions, without weighting
// by area. For example, a position on faces with normals (0,0,1) and (1,0,0) sums to (1,0,1) and
// becomes about (0.707, 0, 0.707). Vertices on no usable triangle keep their old normal.
void Surface::updateNormals() {
    std::map<Vector3, Vector3, PositionLess> sums;
    for (int t = 0; t < countTriangles(); ++t) {
        if (!triangleValid(t)) {
            continue;
        }
        const uint16_t* v = triangles_[t].verts;
        const Vector3& pa = vertices_[v[0]].coords;
        const Vector3& pb = vertices_[v[1]].coords;
        const Vector3& pc = vertices_[v[2]].coords;
        Vector3 n = (pb - pa).cross(pc - pa);
        const float len = n.length();
        // Written as a negated comparison so degenerate triangles and a NaN length are both
        // skipped.
        if (!(len > 0.000001f)) {
            continue;
        }
        n = n / len;
        sums[pa] += n;
        sums[pb] += n;
        sums[pc] += n;
    }
    for (int i = 0; i < countVertices(); ++i) {
        auto it = sums.find(vertices_[i].coords);
        if (it != sums.end()) {
            vertices_[i].normal = it->second.normalized();
        }
    }
    // Every normal may have changed, so the whole vertex array is uploaded again.
    uploadedVertices_ = 0;
}

// [SECTION] Device buffer
gxVertexBuffer* Surface::getVertexBuffer(SurfaceBufferDevice& device) {
    // The buffer is reused untouched only when this device holds it and no vertex was marked and
    // no count changed.
    const int nv = countVertices(), nt = countTriangles();
    if (buffer_ != nullptr && device_ == &device && uploadedVertices_ == nv && uploadedTriangles_ == nt) {
        return buffer_;
    }
    if (buffer_ != nullptr && device_ != &device) {
        releaseDeviceBuffer();
    }
    if (buffer_ == nullptr) {
        vertexCapacity_ = nv;
        triangleCapacity_ = nt;
        buffer_ = device.createBuffer(nv, nt);
    } else if (nv > vertexCapacity_ || nt > triangleCapacity_) {
        device.freeBuffer(buffer_);
        vertexCapacity_ = nv + vertexCapacity_ / 2;
        triangleCapacity_ = nt + triangleCapacity_ / 2;
        buffer_ = device.createBuffer(vertexCapacity_, triangleCapacity_);
    }
    device_ = &device;
    // When creation fails, the capacities are zeroed so the next call tries to create a buffer
    // again.
    if (buffer_ == nullptr) {
        vertexCapacity_ = triangleCapacity_ = 0;
        return nullptr;
    }
    gxVertex* out = device.lockVertices(buffer_);
    uint16_t* indices = device.indices(buffer_);
    // The uploaded counts stay unchanged on a lock failure, so the next call retries the whole
    // upload.
    if (out == nullptr || indices == nullptr) {
        if (out != nullptr) {
            device.unlock(buffer_);
        }
        return nullptr;
    }
    // Posed vertices replace the stored ones only when their count matches, so indexing up to nv
    // stays in range.
    const VertexArray& from = posed_.size() == vertices_.size() ? posed_ : vertices_;
    for (int i = 0; i < nv; ++i) {
        const Vertex& v = from[i];
        gxVertex& d = out[i];
        d = {v.coords.x, v.coords.y, v.coords.z, v.normal.x, v.normal.y, v.normal.z, v.color,
             v.texCoords[0][0], v.texCoords[0][1], v.texCoords[1][0], v.texCoords[1][1]};
    }
    int written = 0;
    // Valid triangles are packed together at the front of the index array; deviceTriangles_ holds
    // how many were written, for drawing.
    for (int t = 0; t < nt; ++t) {
        if (triangleValid(t)) {
            std::memcpy(indices + 3 * written, triangles_[t].verts, sizeof(Triangle));
            ++written;
        }
    }
    device.unlock(buffer_);
    uploadedVertices_ = nv;
    uploadedTriangles_ = nt;
    deviceTriangles_ = written;
    return buffer_;
}

// Once the buffer is gone, device_ may be null; clearing every count makes the next
// getVertexBuffer start from a new buffer.
void Surface::releaseDeviceBuffer() {
    if (buffer_ != nullptr) {
        device_->freeBuffer(buffer_);
    }
    buffer_ = nullptr;
    device_ = nullptr;
    vertexCapacity_ = triangleCapacity_ = 0;
    uploadedVertices_ = uploadedTriangles_ = deviceTriangles_ = 0;
}

// [SECTION] Mesh data
Surface* MeshData::createSurface(const Brush& brush) {
    // The brush version is bumped so combined brush lists gain an entry for the new surface.
    surfaces_.push_back(std::make_unique<Surface>(this, brush));
    ++brushVersion_;
    return surfaces_.back().get();
}

Surface* MeshData::findSurface(const Brush& brush) const {
    for (const auto& s : surfaces_) {
        if (s->brush() == brush) {
            return s.get();
        }
    }
    return nullptr;
}

// The versions start at -1 while the geometry version starts at 0, so the first call always
// builds; the same holds for normals and the collider.
const Box& MeshData::boundingBox() {
    if (boxVersion_ != geometryVersion_) {
        box_ = Box();
        for (const auto& s : surfaces_) {
            for (const Vertex& v : s->vertices()) {
                box_.update(v.coords);
            }
        }
        boxVersion_ = geometryVersion_;
    }
    return box_;
}

void MeshData::updateNormals() {
    if (normalsVersion_ == geometryVersion_) {
        return;
    }
    for (const auto& s : surfaces_) {
        s->updateNormals();
    }
    normalsVersion_ = geometryVersion_;
}

const MeshCollider& MeshData::collider() {
    if (colliderVersion_ != geometryVersion_) {
        collider_.build(*this);
        colliderVersion_ = geometryVersion_;
    }
    return collider_;
}

// [SECTION] MeshModel
MeshModel::MeshModel() : data_(std::make_shared<MeshData>()) {}

void MeshModel::setRenderBrush(const Brush& brush) {
    Model::setRenderBrush(brush);
    combinedStale_ = true;
}

// combined_ runs parallel to the surface list: entry i belongs to surface i.
const std::vector<Brush>& MeshModel::surfaceBrushes() {
    if (combinedStale_ || brushVersionSeen_ != data_->brushVersion()) {
        combined_.clear();
        for (const auto& s : data_->surfaces()) {
            combined_.push_back(Brush::combine(s->brush(), renderBrush()));
        }
        brushVersionSeen_ = data_->brushVersion();
        combinedStale_ = false;
    }
    return combined_;
}

// Example: box size (2, 4, 0) fitted to (4, 4, 4) gives scales (2, 1, 1), z being flat. With
// uniform, the smallest scale over the non-flat axes, 1, is used on every axis.
void MeshModel::fit(const Box& target, bool uniform) {
    const Box& box = data_->boundingBox();
    if (box.empty()) {
        return;
    }
    const Vector3 size = box.size(), want = target.size();
    const float sizes[3] = {size.x, size.y, size.z}, wants[3] = {want.x, want.y, want.z};
    float scale[3];
    float smallest = 0.0f;
    bool any = false;
    for (int a = 0; a < 3; ++a) {
        scale[a] = sizes[a] != 0.0f ? wants[a] / sizes[a] : 1.0f;
        if (sizes[a] != 0.0f && (!any || scale[a] < smallest)) {
            smallest = scale[a];
            any = true;
        }
    }
    if (uniform) {
        scale[0] = scale[1] = scale[2] = any ? smallest : 1.0f;
    }
    const Vector3 s{scale[0], scale[1], scale[2]};
    // The move places the scaled box centre on the target centre.
    const Vector3 move = target.centre() - mulComponents(box.centre(), s);
    data_->transform({{{s.x, 0.0f, 0.0f}, {0.0f, s.y, 0.0f}, {0.0f, 0.0f, s.z}}, move});
}

// Reads the cached bounding box, which is rebuilt first if the geometry changed.
float MeshModel::width() {
    const Box& b = data_->boundingBox();
    return b.empty() ? 0.0f : b.size().x;
}

float MeshModel::height() {
    const Box& b = data_->boundingBox();
    return b.empty() ? 0.0f : b.size().y;
}

float MeshModel::depth() {
    const Box& b = data_->boundingBox();
    return b.empty() ? 0.0f : b.size().z;
}

// Both colliders are built on demand before the triangle test.
bool meshesIntersect(MeshModel& a, MeshModel& b) {
    const Transform& ta = a.worldTform();
    const Transform tb = b.worldTform();
    return a.mesh().collider().intersects(ta, b.mesh().collider(), tb);
}

// Meshes: MeshModel (class "Mesh") and its shared MeshData, a list of Surfaces each holding
// vertices, triangles and a brush. Geometry and brush changes bump version counters; the bounding
// box, normals, collision structure and combined brushes are rebuilt lazily by comparing them. Each
// surface keeps its device vertex buffer behind SurfaceBufferDevice, null until a device draws it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/brush.h"
#include "scene/math.h"
#include "scene/mesh_collider.h"
#include "scene/mesh_storage.h"
#include "scene/model.h"

class MeshData;
class gxVertexBuffer;   // the device layer's vertex buffer; opaque to the scene
struct gxVertex;        // what a surface uploads: position, normal, colour, two uv sets

// [SECTION] Records
struct Vertex {
    Vector3 coords;
    Vector3 normal;
    uint32_t color = 0xFFFFFFFF;   // alpha 24..31, red 16..23, green 8..15, blue 0..7
    float texCoords[2][2] = {};    // [set][u, v]
    uint8_t bones[4] = {255, 255, 255, 255};   // the list ends at the first 255
    float weights[4] = {};
};
static_assert(sizeof(Vertex) == 64, "vertex records are 64 bytes");

struct Triangle {
    uint16_t verts[3];   // first, second, third corner; front faces run clockwise
};
static_assert(sizeof(Triangle) == 6, "triangle records are 6 bytes");

using VertexArray = SurfaceArray<Vertex>;
using TriangleArray = SurfaceArray<Triangle>;

// What the device layer gives surfaces to keep their geometry on the device.
class SurfaceBufferDevice {
public:
    virtual ~SurfaceBufferDevice() = default;
    // A buffer for vertexCapacity vertices and triangleCapacity triangles; null when none can be made.
    virtual gxVertexBuffer* createBuffer(int vertexCapacity, int triangleCapacity) = 0;
    virtual void freeBuffer(gxVertexBuffer* buffer) = 0;
    // Maps the buffer for writing: its vertices, and three indices per triangle. Null on failure.
    virtual gxVertex* lockVertices(gxVertexBuffer* buffer) = 0;
    virtual uint16_t* indices(gxVertexBuffer* buffer) = 0;
    virtual void unlock(gxVertexBuffer* buffer) = 0;
    // The same, where only vertices first .. first + count − 1 (or those triangles) are written, so
    // the device looks no further for changes. The whole arrays are returned.
    virtual gxVertex* lockVertexRange(gxVertexBuffer* buffer, int first, int count) {
        (void)first, (void)count;
        return lockVertices(buffer);
    }
    virtual uint16_t* triangleIndices(gxVertexBuffer* buffer, int firstTriangle, int count) {
        (void)firstTriangle, (void)count;
        return indices(buffer);
    }
};

// [SECTION] Surface
class Surface {
public:
    Surface(MeshData* mesh, const Brush& brush);   // registers a handle
    ~Surface();                                    // releases the device buffer and the handle
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int handle() const { return handle_; }
    MeshData& mesh() const { return *mesh_; }
    const Brush& brush() const { return brush_; }
    void paint(const Brush& brush);   // shares brush; brush version + 1

    int countVertices() const { return static_cast<int>(vertices_.size()); }
    int countTriangles() const { return static_cast<int>(triangles_.size()); }
    bool hasVertex(int index) const { return index >= 0 && index < countVertices(); }
    bool hasTriangle(int index) const { return index >= 0 && index < countTriangles(); }
    // True when every corner of triangle index is a vertex of the surface.
    bool triangleValid(int index) const;
    // Unchecked access: index must be in range (hasVertex / hasTriangle).
    const Vertex& vertex(int index) const { return vertices_[index]; }
    const Triangle& triangle(int index) const { return triangles_[index]; }

    // [SECTION] Editing
    // Appends a vertex at p with normal 0, opaque white, both uv sets (u, v); returns its index.
    int addVertex(const Vector3& p, float u, float v) {
        Vertex& vx = vertices_.emplace_back();
        vx.coords = p;
        vx.texCoords[0][0] = vx.texCoords[1][0] = u;
        vx.texCoords[0][1] = vx.texCoords[1][1] = v;
        geometryChanged();
        return countVertices() - 1;
    }
    // Appends a triangle with the indices kept as 16 bits, not validated; returns its index.
    int addTriangle(int v0, int v1, int v2) {
        triangles_.push_back({{static_cast<uint16_t>(v0), static_cast<uint16_t>(v1), static_cast<uint16_t>(v2)}});
        geometryChanged();
        return countTriangles() - 1;
    }
    // Vertex setters: index must be in range. Each marks the vertex for upload.
    void setCoords(int index, const Vector3& p);   // geometry version + 1
    void setNormal(int index, const Vector3& n);
    void setColor(int index, uint32_t argb);
    void setTexCoords(int index, int set, float u, float v);   // set 0 or 1
    void clear(bool vertices, bool triangles);               // geometry version + 1
    // Whole-surface access for mesh operations; call geometryChanged() after changing them.
    VertexArray& vertices() { return vertices_; }
    TriangleArray& triangles() { return triangles_; }
    const VertexArray& vertices() const { return vertices_; }
    const TriangleArray& triangles() const { return triangles_; }
    void geometryChanged();
    // Lowers the count of vertices current in the device buffer to index, forcing an upload.
    void markForUpload(int index) {
        if (uploadedVertices_ > index) {
            uploadedVertices_ = index;
        }
    }
    // Recomputes every vertex normal from the face normals of the triangles around its position.
    void updateNormals();

    // [SECTION] Posed vertices (skinned meshes)
    // Vertices posed for the current render, uploaded instead of the stored ones while there is one
    // per stored vertex. Call posedChanged() after writing them.
    VertexArray& posedVertices() { return posed_; }
    void posedChanged() { uploadedVertices_ = 0; }

    // [SECTION] Device buffer
    // The buffer holding the current vertices and triangles, uploaded when they changed; grown by
    // half its capacity when the geometry outgrows it, never reallocated for edits. Triangles with
    // a corner outside the surface are left out. Null when the device cannot make one.
    gxVertexBuffer* getVertexBuffer(SurfaceBufferDevice& device);
    int deviceTriangles() const { return deviceTriangles_; }   // triangles in the buffer, to draw
    int vertexCapacity() const { return vertexCapacity_; }
    int triangleCapacity() const { return triangleCapacity_; }
    void releaseDeviceBuffer();

private:
    Brush brush_;
    VertexArray vertices_;
    TriangleArray triangles_;
    VertexArray posed_;
    SurfaceBufferDevice* device_ = nullptr;
    gxVertexBuffer* buffer_ = nullptr;
    int vertexCapacity_ = 0, triangleCapacity_ = 0;
    int uploadedVertices_ = 0, uploadedTriangles_ = 0;   // lowered to force an upload
    int deviceTriangles_ = 0;
    MeshData* mesh_;
    int handle_ = 0;
};

// [SECTION] Mesh data
class MeshData {
public:
    MeshData() = default;
    MeshData(const MeshData&) = delete;
    MeshData& operator=(const MeshData&) = delete;

    int brushVersion() const { return brushVersion_; }
    int geometryVersion() const { return geometryVersion_; }
    void bumpBrushVersion() { ++brushVersion_; }
    void bumpGeometryVersion() { ++geometryVersion_; }

    const std::vector<std::unique_ptr<Surface>>& surfaces() const { return surfaces_; }
    int countSurfaces() const { return static_cast<int>(surfaces_.size()); }
    Surface* createSurface(const Brush& brush);   // appended; brush version + 1
    Surface* findSurface(const Brush& brush) const;   // first with an equal brush, else null

    // Box of all vertices of all surfaces (empty without vertices), rebuilt when geometry changed.
    const Box& boundingBox();
    const Box& cullBox() const { return cullBox_; }
    void setCullBox(const Box& box) { cullBox_ = box; }
    // UpdateNormals: every surface, unless the geometry did not change since the last time.
    void updateNormals();
    // The triangles for picking, collisions and MeshesIntersect, rebuilt when geometry changed.
    const MeshCollider& collider();

    // position' = m·position + v, normal' = cofactor(m)·normal (not renormalised).
    void transform(const Transform& t);
    // AddMesh: appends src's surfaces, merged into the first surface with an equal brush.
    void add(const MeshData& src);
    // FlipMesh: normals negated, second and third corner of every triangle swapped.
    void flip();
    // LightMesh: adds light to the vertex colours (range 0: everywhere), vertex alpha becomes 255.
    void light(const Vector3& colour, float range, const Vector3& position);

private:
    int brushVersion_ = 0;
    int geometryVersion_ = 0;
    Box box_;
    Box cullBox_;
    int boxVersion_ = -1, colliderVersion_ = -1, normalsVersion_ = -1;
    MeshCollider collider_;
    std::vector<std::unique_ptr<Surface>> surfaces_;
};

// [SECTION] MeshModel
class MeshModel : public Model {
public:
    MeshModel();   // empty mesh data of its own
    Entity* clone() const override { return new MeshModel(*this); }   // shares the mesh data
    const char* className() const override { return "Mesh"; }
    MeshModel* getMeshModel() override { return this; }
    void setRenderBrush(const Brush& brush) override;
    // Culls the cull box (or the bounding box) against the pass frustum, poses a skinned mesh, and
    // queues every surface with its combined brush (mesh_render.cpp).
    void render(RenderPass& pass) override;
    // The triangles of the collision tree whose boxes meet the segment's (mesh_collider.cpp).
    bool collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) override;

    MeshData& mesh() const { return *data_; }
    bool sharesMeshWith(const MeshModel& m) const { return data_ == m.data_; }
    // One brush per surface: the surface brush combined with the render brush, rebuilt when a
    // surface was created or painted or the render brush changed.
    const std::vector<Brush>& surfaceBrushes();

    // [SECTION] Whole-mesh commands
    // FitMesh: scales and moves the mesh so its bounding box fills box (uniform: the smallest scale
    // on every axis). Axes on which the mesh is flat keep scale 1.
    void fit(const Box& box, bool uniform);
    float width();    // bounding box size along x (0 without vertices)
    float height();
    float depth();

private:
    MeshModel(const MeshModel& src) = default;

    std::shared_ptr<MeshData> data_;
    int brushVersionSeen_ = -1;
    bool combinedStale_ = true;
    std::vector<Brush> combined_;
};

// [SECTION] Primitives (into empty mesh data; default brush)
void makeCube(MeshData& mesh);
void makeSphere(MeshData& mesh, int segments);                 // 2..100
void makeCylinder(MeshData& mesh, int segments, bool solid);   // 3..100
void makeCone(MeshData& mesh, int segments, bool solid);       // 3..100

// MeshesIntersect: a triangle of a, placed by its world transform, meets one of b.
bool meshesIntersect(MeshModel& a, MeshModel& b);

// [SECTION] Surface handles and argument checks of the mesh commands (each raises its message)
Surface* findSurface(int handle);        // null for 0, stale or forged handles
Surface& requireSurface(int handle);     // "Surface does not exist"
Model* requireModel(int handle);         // "Entity does not exist", "Entity is not a model"
MeshModel* requireMesh(int handle);      // "Entity does not exist", "Entity is not a mesh"
void requireVertex(const Surface& s, int index);     // "Vertex index out of range"
void requireTriangle(const Surface& s, int index);   // "Triangle index out of range"
void requireCoordSet(int set);                       // "Texture coordinate set out of range"

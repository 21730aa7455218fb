// Terrain: a square height field of bytes drawn with a view-dependent level of detail. Every view
// grows a fresh mesh from two root triangles by splitting, in order of screen-error priority, until
// a triangle budget is spent, dropping triangles outside the view frustum as it grows. The error
// tree (per tree triangle: largest error and largest height below it) is built once per height
// change. Picking and collisions walk the same triangle tree down to its finest triangles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scene/math.h"
#include "scene/model.h"
#include "scene/render_pass.h"

class gxVertexBuffer;
class SurfaceBufferDevice;

// What a view gives the mesh building: the eye point and the six frustum planes.
struct TerrainView {
    Vector3 eye;
    FrustumPlane planes[6];
};

// One vertex of the mesh being built: grid coordinates, position (y = grid height) and the height
// it morphs from (the mean of the split edge's ends; a corner's own height).
struct TerrainVertex {
    int16_t gridX, gridZ;
    Vector3 position;
    float morphHeight;
};

// The mesh of the last tessellation, in terrain-local space. The arrays are shared by all terrains
// and stay valid until the next tessellation or collision query of any terrain.
struct TerrainMesh {
    const TerrainVertex* vertices = nullptr;
    int vertexCount = 0;
    const uint16_t* indices = nullptr;  // three per triangle: apex, right, left (clockwise from above)
    int triangleCount = 0;
    int leaves = 0;           // the leaf counter at the end (culled leaves included)
    int forcedSplits = 0;     // splits of neighbours forced by other splits
    int lastSplitForced = 0;  // of those, the ones forced by the last split taken from the queue
};

// What writeMesh leaves in the device buffer: the range to queue with the model's render brush.
struct TerrainDraw {
    gxVertexBuffer* buffer = nullptr;  // null: nothing to draw
    int vertexCount = 0;
    int triangleCount = 0;
};

class Terrain : public Model {
public:
    static constexpr int MAX_SIZE = 16384;    // grid coordinates are 16-bit
    static constexpr int MAX_BUDGET = 32000;  // vertex indices are 16-bit; see tessellate
    static constexpr int DEFAULT_DETAIL = 2000;

    // A flat terrain of size = 2^shift (shift 0..14).
    explicit Terrain(int shift);
    ~Terrain() override;
    // CopyEntity of a terrain gives a plain object (class "Pivot") with the entity and object part.
    Entity* clone() const override;
    const char* className() const override { return "Terrain"; }
    Terrain* getTerrain() override { return this; }

    // [SECTION] Heights
    int size() const { return size_; }
    // TerrainHeight: byte / 255 of the sample, x or z = size reading the sample at 0; 0 outside 0..size.
    float height(int x, int z) const;
    // ModifyTerrain: outside 0..size ignored; the byte becomes height × 255 clamped to 0..255 and
    // truncated. With realtime the error tree is updated now, else rebuilt at the next use.
    void modify(int x, int z, float height, bool realtime);
    // Sets a sample byte as ModifyTerrain without realtime does (x, z in 0..size).
    void setSampleByte(int x, int z, uint8_t value);
    uint8_t sampleByte(int x, int z) const { return heights_[index(x, z)]; }
    // TerrainX/Y/Z: the surface point under a world point (bilinear height at its local x and z),
    // in world space.
    Vector3 surfacePoint(const Vector3& world);

    // [SECTION] Settings
    int detail() const { return detail_; }
    bool morph() const { return morph_; }
    bool shading() const { return shading_; }
    // TerrainDetail: the morph flag; a new budget regrows the shared vertex array and remakes the
    // device buffer with detail + 32 vertices and triangles.
    void setDetail(int detail, bool morph);
    void setShading(bool on) { shading_ = on; }  // TerrainShading
    bool errorTreeValid() const { return treeValid_; }
    // The error and maximum-height bytes of tree triangle id (id below the node limit), building the
    // tree first when it is stale.
    uint8_t errorByte(uint32_t id);
    uint8_t maxHeightByte(uint32_t id);

    // [SECTION] Drawing
    // Builds the mesh for a view given in terrain-local space (steps 1 to 7 of the mesh building:
    // budget, priorities, frustum tests, forced splits, morphing). The result lives in the shared
    // arrays (see TerrainMesh).
    const TerrainMesh& tessellate(const TerrainView& local);
    // Brings the world-space view into local space through renderTform, tessellates, and writes the
    // mesh into this terrain's device buffer (made through device, grown when too small, never
    // shrunk). The result is the range to draw with the model's render brush.
    TerrainDraw writeMesh(const TerrainView& world, const Transform& renderTform, SurfaceBufferDevice& device);
    // The world renderer's call: the mesh for the pass's frustum and eye, queued with the render brush.
    void render(RenderPass& pass) override;
    // The vertex normal at a grid point (shading on): mean of the four face normals around it.
    Vector3 vertexNormal(int gridX, int gridZ) const;
    gxVertexBuffer* deviceBuffer() const { return buffer_; }
    int bufferVertexCapacity() const { return bufferVertices_; }
    int bufferTriangleCapacity() const { return bufferTriangles_; }
    // Stats3D 1 and 2: the largest vertex and triangle counts written by any terrain render.
    static int largestVertexCount();
    static int largestTriangleCount();

    // [SECTION] Picking and collisions
    // Receives a finest tree triangle in world space (apex, right, left); returns true on a hit.
    using TriangleTest = std::function<bool(const Vector3 (&corners)[3])>;
    // The collision query: visits the tree triangles near the movement from start to end (a sphere
    // sweep of radius, or a line when radius is 0) and calls test for each leaf triangle taken to
    // world space through tform (the terrain's world transform). True when any test returned true.
    // A degenerate leaf logs "OUCH!" to the debugger and is tested anyway.
    bool collide(const Vector3& start, const Vector3& end, float radius, const Transform& tform,
                 const TriangleTest& test);
    // The object's geometry test for picks and collisions: the finest triangles near the movement,
    // each swept with the shared triangle test (contacts report surface 0 and triangle -1).
    bool collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) override;

private:
    friend struct TerrainBuilder;
    friend struct TerrainQuery;

    int index(int x, int z) const { return ((z & mask_) << shift_) | (x & mask_); }
    float sample(int x, int z) const { return heights_[index(x, z)] / 255.0f; }
    void buildErrorTree();
    // Recomputes tree triangle n (corners a, l, r), storing it when below the node limit; packs
    // error << 8 | max height. With points (update), subtrees holding none of them keep their values.
    uint32_t evaluateNode(uint32_t n, int ax, int az, int lx, int lz, int rx, int rz, const int* points, int count);
    void releaseBuffer();

    int shift_, size_, mask_;
    uint32_t nodeLimit_;
    std::vector<uint8_t> heights_;
    std::vector<uint8_t> tree_;  // two bytes per tree triangle id: error, maximum height
    bool treeValid_ = true;
    int detail_ = DEFAULT_DETAIL;
    bool morph_ = false;
    bool shading_ = false;

    SurfaceBufferDevice* device_ = nullptr;
    gxVertexBuffer* buffer_ = nullptr;
    int bufferVertices_ = DEFAULT_DETAIL + 32, bufferTriangles_ = DEFAULT_DETAIL + 32;
};

// [SECTION] Creation and argument checks of the terrain commands (each raises its message)
// CreateTerrain: grid_size must be a power of two (1 .. MAX_SIZE), else "Illegal terrain size".
Terrain* createTerrain(int gridSize);
// LoadTerrain: reads the picture through the display's canvas loader; raises "Unable to load
// heightmap image", "Terrain must be square" or "Illegal terrain size".
Terrain* loadTerrain(const std::string& file);

// Terrain mesh building and the collision query. One process-wide builder (vertex array, recycled
// triangle pool, split queue, draw list, leaf counter, local view) serves every terrain, one mesh
// building at a time; its arrays only grow, so steady-state rendering allocates nothing.
#include <algorithm>
#include <utility>
#include <cmath>
#include <memory>

#include "host/host.h"
#include "langrt/error.h"
#include "scene/mesh.h"
#include "scene/terrain.h"
#include "scene/terrain_local.h"

namespace {

// Bits 0–5 each stand for one plane of view.planes. A cleared bit means the triangle lies wholly
// in front of that plane, so it skips that test, and so does every half that inherits its flags.
constexpr uint16_t PLANE_BITS = 0x3F;  // frustum planes still to test
// Set when a triangle enters the draw list. Halves of a FINAL triangle inherit it, so a forced
// split of a drawn neighbour sends both halves straight to drawing.
constexpr uint16_t FINAL = 0x80;       // drawn as it is, never queued for splitting
constexpr int POOL_BLOCK = 64;

// A triangle of the split tree. The hypotenuse runs from left to right; the apex is the right-angle
// corner. The left neighbour lies across the apex–right edge, the right neighbour across apex–left.
struct TerrainTri {
    // The id indexes the error tree. Zero at tree_[2*id] marks a leaf; that value divided by
    // distance gives the split priority. tree_[2*id+1] / 255 is the top of the height range used
    // for bounds.
    uint32_t id;  // roots 2 and 3, children of n are 2n and 2n + 1; 0 when dead
    uint16_t flags;
    int16_t apex, left, right;
    TerrainTri* leftNb;
    TerrainTri* rightNb;
    // baseNb shares the hypotenuse. Two triangles that are each other's baseNb form a diamond and
    // are split together.
    TerrainTri* baseNb;
    float priority;
};

// The neighbour's link that pointed at from now points at to (nothing for the terrain's edge).
void relink(TerrainTri* neighbour, const TerrainTri* from, TerrainTri* to) {
    if (neighbour == nullptr) {
        return;
    }
    if (neighbour->leftNb == from) {
        neighbour->leftNb = to;
    } else if (neighbour->rightNb == from) {
        neighbour->rightNb = to;
    } else if (neighbour->baseNb == from) {
        neighbour->baseNb = to;
    }
}

bool higherPriority(const TerrainTri* a, const TerrainTri* b) {
    return a->priority < b->priority;  // max-heap order for std::push_heap / pop_heap
}

}  // namespace

// [SECTION] Shared state
struct TerrainBuilder {
    // The vector is resized, not reserved, so every slot exists and addVertex writes in place.
    // Pointers into it, including a returned mesh, go stale when it grows.
    std::vector<TerrainVertex> vertices;  // capacity = size(); vertexCount in use
    int vertexCount = 0;
    // Triangles live in fixed 64-entry blocks owned here, so pointers to them stay valid while
    // freeTris recycles them between builds.
    std::vector<std::unique_ptr<TerrainTri[]>> blocks;
    std::vector<TerrainTri*> freeTris;
    std::vector<TerrainTri*> queue;  // max-heap by priority
    std::vector<TerrainTri*> drawList;
    std::vector<uint16_t> indices;
    // evaluate adds one per new triangle and halve subtracts the split one. Culled triangles are
    // not subtracted, so they still count against the budget.
    int leaves = 0;
    // Counts splits of base neighbours made only so that another triangle could split.
    int forced = 0;
    TerrainView view;
    Terrain* terrain = nullptr;
    TerrainMesh mesh;
    // The largest vertex and triangle counts that any writeMesh has uploaded, across all terrains.
    int largestVertices = 0, largestTriangles = 0;

    // One builder for the whole process, created on first use.
    static TerrainBuilder& get() {
        static TerrainBuilder builder;
        return builder;
    }

    void reserveVertices(int count) {
        if (count > static_cast<int>(vertices.size())) {
            vertices.resize(static_cast<size_t>(count));
        }
    }

    TerrainTri* allocTri() {
        if (freeTris.empty()) {
            // Pushed in reverse so the block's first entry is handed out first.
            blocks.push_back(std::make_unique<TerrainTri[]>(POOL_BLOCK));
            TerrainTri* block = blocks.back().get();
            for (int i = POOL_BLOCK - 1; i >= 0; --i) {
                freeTris.push_back(block + i);
            }
        }
        TerrainTri* t = freeTris.back();
        freeTris.pop_back();
        return t;
    }

    void recycle(TerrainTri* t) { freeTris.push_back(t); }

    // Appends grid point (gx, gz) at its true height, and keeps morphHeight as the height it may
    // be drawn at instead. Growth adds half plus 32: a full array of 100 grows to 182.
    int addVertex(int gx, int gz, float morphHeight) {
        if (vertexCount == static_cast<int>(vertices.size())) {
            reserveVertices(vertexCount + vertexCount / 2 + 32);
        }
        // Indices are stored as int16_t and uploaded as uint16_t, so the count must stay below
        // 32767.
        ZK_ASSERT(vertexCount < 32767 && "the budget cap keeps vertex indices within 16 bits");
        TerrainVertex& v = vertices[vertexCount];
        v.gridX = static_cast<int16_t>(gx);
        v.gridZ = static_cast<int16_t>(gz);
        v.position = {float(gx), terrain->height(gx, gz), float(gz)};
        v.morphHeight = morphHeight;
        return vertexCount++;
    }

    TerrainTri* makeTri(uint32_t id, uint16_t flags, int apex, int left, int right) {
        TerrainTri* t = allocTri();
        *t = {id, flags, int16_t(apex), int16_t(left), int16_t(right), nullptr, nullptr, nullptr, 0.0f};
        return t;
    }

    void cull(TerrainTri* t) {
        relink(t->leftNb, t, nullptr);
        relink(t->rightNb, t, nullptr);
        relink(t->baseNb, t, nullptr);
        recycle(t);
    }

    // Every new triangle passes through here once: frustum tests, then the split queue or the draw list.
    void evaluate(TerrainTri* t) {
        ++leaves;
        const Terrain& T = *terrain;
        // A triangle can split only if its id has an entry in the tree and that entry is nonzero.
        const bool canSplit = t->id < T.nodeLimit_ && T.tree_[2 * t->id] != 0;
        const Vector3& a = vertices[t->apex].position;
        const Vector3& l = vertices[t->left].position;
        const Vector3& r = vertices[t->right].position;
        // Triangles whose plane bits are all clear are wholly inside the frustum and skip every
        // plane test.
        if ((t->flags & PLANE_BITS) != 0) {
            if (canSplit) {
                // Only x and z of each corner enter the plane distance. The y term is added as 0
                // or as top, bounding the triangle's column from height 0 to the stored top. This
                // test runs only for ids below size_ squared.
                if (t->id < uint32_t(T.size_) * uint32_t(T.size_)) {
                    // Six points: the corners at height 0 and at the largest height below t.
                    const float top = T.tree_[2 * t->id + 1] / 255.0f;
                    for (int i = 0; i < 6; ++i) {
                        if ((t->flags & (1 << i)) == 0) {
                            continue;
                        }
                        const FrustumPlane& p = view.planes[i];
                        const float ba = p.normal.x * a.x + p.normal.z * a.z + p.d;
                        const float bl = p.normal.x * l.x + p.normal.z * l.z + p.d;
                        const float br = p.normal.x * r.x + p.normal.z * r.z + p.d;
                        const float up = p.normal.y * top;
                        const float lowest = std::min({ba, bl, br, ba + up, bl + up, br + up});
                        const float highest = std::max({ba, bl, br, ba + up, bl + up, br + up});
                        // All six points are behind this plane, so nothing below t can be visible;
                        // it is culled and its neighbours' links are cleared.
                        if (highest < 0.0f) {
                            cull(t);
                            return;
                        }
                        // All six points are in front, so the bit is cleared, and both halves
                        // inherit the cleared bit.
                        if (lowest >= 0.0f) {
                            t->flags &= uint16_t(~(1 << i));
                        }
                    }
                }
            } else {
                // Triangles that cannot split test their three real corners. They are culled when
                // all three lie behind one plane, but their bits are never cleared, since they
                // have no halves to pass them to.
                for (int i = 0; i < 6; ++i) {
                    if ((t->flags & (1 << i)) == 0) {
                        continue;
                    }
                    const FrustumPlane& p = view.planes[i];
                    if (p.normal.dot(a) + p.d < 0.0f && p.normal.dot(l) + p.d < 0.0f && p.normal.dot(r) + p.d < 0.0f) {
                        cull(t);
                        return;
                    }
                }
            }
        }
        if (canSplit && (t->flags & FINAL) == 0) {
            // Priority is the tree value over the distance from the eye to the hypotenuse
            // midpoint; the floor keeps the division finite. A value of 10 at distance 50 gives
            // 0.2. Priorities at or below 1e-6 are drawn as they are.
            const float distance = std::max(view.eye.distance((l + r) * 0.5f), 0.000001f);
            const float priority = T.tree_[2 * t->id] / distance;
            if (priority > 0.000001f) {
                t->priority = priority;
                queue.push_back(t);
                std::push_heap(queue.begin(), queue.end(), higherPriority);
                return;
            }
        }
        t->flags |= FINAL;
        drawList.push_back(t);
    }

    // Replaces t by its two halves meeting at the new vertex m: each takes one of t's outer
    // neighbours as its base and the other half as its inner neighbour. t leaves the mesh.
    std::pair<TerrainTri*, TerrainTri*> halve(TerrainTri* t, int m) {
        // h0 (id 2n) has hypotenuse right→apex, the edge across which t->leftNb lay, so that
        // neighbour becomes its base. h1 (2n+1) takes t->rightNb the same way. The two halves are
        // each other's inner neighbours.
        TerrainTri* h0 = makeTri(2 * t->id, t->flags, m, t->right, t->apex);
        TerrainTri* h1 = makeTri(2 * t->id + 1, t->flags, m, t->apex, t->left);
        h0->baseNb = t->leftNb;
        relink(t->leftNb, t, h0);
        h1->baseNb = t->rightNb;
        relink(t->rightNb, t, h1);
        h0->leftNb = h1;
        h1->rightNb = h0;
        // t is not freed here, because it may still sit in the queue or draw list. Id 0 marks it
        // dead so those passes skip it and recycle it.
        t->id = 0;
        --leaves;
        return {h0, h1};
    }

    // Splits t at its hypotenuse midpoint, first splitting a coarser base neighbour so that t gets a
    // diamond partner, which is split with it.
    void split(TerrainTri* t) {
        // A base neighbour that does not point back is coarser. Splitting it first, recursively,
        // relinks t's base to one of its halves, and that half points back, so the pair form a
        // diamond.
        if (t->baseNb != nullptr && t->baseNb->baseNb != t) {
            ++forced;
            split(t->baseNb);
        }
        // Read after the forced split, so b is the new diamond partner, or null at the terrain's
        // edge.
        TerrainTri* b = t->baseNb;
        const TerrainVertex& vl = vertices[t->left];
        const TerrainVertex& vr = vertices[t->right];
        // Both midpoint arguments are computed before addVertex runs, so growing the array cannot
        // break vl and vr while they are read. Left (s,s) and right (0,0) give the vertex (s/2,
        // s/2), with a morph height that is the mean of their heights.
        const int m = addVertex((vl.gridX + vr.gridX) / 2, (vl.gridZ + vr.gridZ) / 2,
                                (vl.position.y + vr.position.y) * 0.5f);
        const auto [c0, c1] = halve(t, m);
        if (b == nullptr) {
            evaluate(c0);
            evaluate(c1);
            return;
        }
        const auto [b0, b1] = halve(b, m);
        // All four halves meet at m; each inner edge joins a half of t with a half of b.
        c0->rightNb = b1;
        b1->leftNb = c0;
        c1->leftNb = b0;
        b0->rightNb = c1;
        evaluate(c0);
        evaluate(c1);
        evaluate(b0);
        evaluate(b1);
    }

    // The returned mesh points into the builder's arrays and stays valid only until the next
    // tessellate of any terrain.
    const TerrainMesh& tessellate(Terrain& T, const TerrainView& local) {
        if (!T.treeValid_) {
            T.buildErrorTree();
        }
        terrain = &T;
        view = local;
        const int s = T.size_;
        vertexCount = 0;
        // Reserving the clamped budget plus 32 up front means addVertex rarely grows the array
        // during a build.
        reserveVertices(std::clamp(T.detail_, 0, Terrain::MAX_BUDGET) + 32);
        // Corners 0–3 are (0,0), (s,0), (s,s) and (0,s). Both roots use the diagonal 0–2 as
        // hypotenuse and are each other's base neighbour.
        addVertex(0, 0, T.height(0, 0));
        addVertex(s, 0, T.height(s, 0));
        addVertex(s, s, T.height(s, s));
        addVertex(0, s, T.height(0, s));
        leaves = 0;
        forced = 0;
        queue.clear();
        drawList.clear();
        mesh = {};

        TerrainTri* r2 = makeTri(2, PLANE_BITS, 1, 2, 0);
        TerrainTri* r3 = makeTri(3, PLANE_BITS, 3, 0, 2);
        r2->baseNb = r3;
        r3->baseNb = r2;
        evaluate(r2);
        evaluate(r3);

        // The highest-priority triangle is split until the queue empties or the leaf count reaches
        // the budget. The check comes before each split, and a forced or diamond split adds
        // several leaves, so the count can pass the budget.
        const int budget = std::min(T.detail_, Terrain::MAX_BUDGET);
        while (!queue.empty() && leaves < budget) {
            std::pop_heap(queue.begin(), queue.end(), higherPriority);
            TerrainTri* t = queue.back();
            queue.pop_back();
            // Dead entries, halved earlier as another triangle's partner, are only recycled.
            if (t->id != 0) {
                const int before = forced;
                split(t);
                // Holds the forced count of the last split made.
                mesh.lastSplitForced = forced - before;
            }
            recycle(t);
        }

        // Live triangles still queued when the budget ran out are drawn unsplit; left counts them.
        int left = 0;
        for (TerrainTri* t : queue) {
            if (t->id != 0) {
                drawList.push_back(t);
                ++left;
            } else {
                recycle(t);
            }
        }
        queue.clear();

        // Morphing: the newest vertices slide from their parents' mean height towards the grid,
        // the newest furthest, hiding the pop of triangles that were split last.
        int k = left / 4;
        if (T.morph_ && k > 0) {
            k = std::min(k, vertexCount);
            for (int i = 0; i < k; ++i) {
                TerrainVertex& v = vertices[vertexCount - k + i];
                const float w = float(i) / float(k);
                v.position.y += w * (v.morphHeight - v.position.y);
            }
        }

        indices.clear();
        for (TerrainTri* t : drawList) {
            // Dead entries are skipped, but every entry, live or dead, goes back to the pool here.
            if (t->id != 0) {
                // Each triangle is written in apex, right, left order.
                indices.push_back(uint16_t(t->apex));
                indices.push_back(uint16_t(t->right));
                indices.push_back(uint16_t(t->left));
            }
            recycle(t);
        }
        drawList.clear();

        mesh.vertices = vertices.data();
        mesh.vertexCount = vertexCount;
        mesh.indices = indices.data();
        mesh.triangleCount = static_cast<int>(indices.size() / 3);
        mesh.leaves = leaves;
        mesh.forcedSplits = forced;
        return mesh;
    }
};

// Lets the Terrain settings grow the shared array without seeing the builder.
void terrainReserveVertices(int count) { TerrainBuilder::get().reserveVertices(count); }

// [SECTION] Settings
void Terrain::setDetail(int detail, bool morph) {
    // morph_ is stored even when the detail is unchanged.
    morph_ = morph;
    if (detail == detail_) {
        return;
    }
    detail_ = detail;
    // The same capacity, the clamped budget plus 32, sizes the shared vertex array and the device
    // buffer. An existing buffer is recreated now; a missing one is left for writeMesh to create.
    const int capacity = std::clamp(detail, 0, MAX_BUDGET) + 32;
    terrainReserveVertices(capacity);
    bufferVertices_ = bufferTriangles_ = capacity;
    if (buffer_ != nullptr) {
        device_->freeBuffer(buffer_);
        buffer_ = device_->createBuffer(capacity, capacity);
    }
}

void Terrain::releaseBuffer() {
    if (buffer_ != nullptr) {
        device_->freeBuffer(buffer_);
        buffer_ = nullptr;
    }
}

// [SECTION] Drawing
const TerrainMesh& Terrain::tessellate(const TerrainView& local) {
    return TerrainBuilder::get().tessellate(*this, local);
}

// Averages the unit normals of the four triangles formed with the neighbours at z-1, x-1, z+1 and
// x+1. Each is normalised first, so steep and flat quadrants weigh the same.
Vector3 Terrain::vertexNormal(int a, int b) const {
    const auto at = [this](int x, int z) { return Vector3(float(x), sample(x, z), float(z)); };
    const Vector3 p = at(a, b);
    const Vector3 q = at(a, b - 1) - p, r = at(a + 1, b) - p, s = at(a, b + 1) - p, u = at(a - 1, b) - p;
    const Vector3 sum =
        q.cross(u).normalized() + u.cross(s).normalized() + s.cross(r).normalized() + r.cross(q).normalized();
    return sum.normalized();
}

TerrainDraw Terrain::writeMesh(const TerrainView& world, const Transform& renderTform, SurfaceBufferDevice& device) {
    // Planes move into local space as (n·i, n·j, n·k) and n·v + d: the same sign for every point,
    // whatever the scale or handedness of the transform.
    TerrainView local;
    // The eye point goes through the inverse transform, unlike the planes below.
    local.eye = renderTform.inverse() * world.eye;
    const Matrix3& m = renderTform.m;
    for (int i = 0; i < 6; ++i) {
        const Vector3& n = world.planes[i].normal;
        local.planes[i] = {{n.dot(m.i), n.dot(m.j), n.dot(m.k)}, n.dot(renderTform.v) + world.planes[i].d};
    }
    const TerrainMesh& mesh = tessellate(local);
    if (mesh.leaves == 0) {
        return {};
    }
    // A buffer belongs to the device that made it, so a device change frees it on the old one
    // first.
    if (device_ != &device) {
        releaseBuffer();
        device_ = &device;
    }
    // A mesh larger than the buffer forces a new one. Sizes never drop below earlier ones and get
    // 32 spare, so buffers only grow.
    if (buffer_ != nullptr && (mesh.vertexCount > bufferVertices_ || mesh.triangleCount > bufferTriangles_)) {
        releaseBuffer();
    }
    if (buffer_ == nullptr) {
        bufferVertices_ = std::max(bufferVertices_, mesh.vertexCount + 32);
        bufferTriangles_ = std::max(bufferTriangles_, mesh.triangleCount + 32);
        buffer_ = device.createBuffer(bufferVertices_, bufferTriangles_);
        if (buffer_ == nullptr) {
            return {};
        }
    }
    gxVertex* out = device.lockVertices(buffer_);
    uint16_t* indices = device.indices(buffer_);
    // If only the vertex lock succeeded, it is undone before giving up.
    if (out == nullptr || indices == nullptr) {
        if (out != nullptr) {
            device.unlock(buffer_);
        }
        return {};
    }
    const float size = float(size_);
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const TerrainVertex& v = mesh.vertices[i];
        gxVertex& d = out[i];
        // With shading off, every normal points straight up.
        const Vector3 n = shading_ ? vertexNormal(v.gridX, v.gridZ) : Vector3(0.0f, 1.0f, 0.0f);
        // u follows x and v is size_ - z, so v runs opposite to z. Both texture coordinate sets
        // get the same pair.
        const float u = v.position.x, w = size - v.position.z;
        d = {v.position.x, v.position.y, v.position.z, n.x, n.y, n.z, 0xFFFFFFFFu, u, w, u, w};
    }
    std::copy(mesh.indices, mesh.indices + 3 * mesh.triangleCount, indices);
    device.unlock(buffer_);
    TerrainBuilder& builder = TerrainBuilder::get();
    builder.largestVertices = std::max(builder.largestVertices, mesh.vertexCount);
    builder.largestTriangles = std::max(builder.largestTriangles, mesh.triangleCount);
    return {buffer_, mesh.vertexCount, mesh.triangleCount};
}

void Terrain::render(RenderPass& pass) {
    TerrainView world;
    world.eye = pass.frustum.eye();
    for (int i = 0; i < 6; ++i) {
        world.planes[i] = pass.frustum.plane(i);
    }
    const TerrainDraw d = writeMesh(world, renderTform(), pass.buffers);
    if (d.buffer != nullptr && d.triangleCount > 0) {
        pass.queue(d.buffer, 0, d.vertexCount, 0, d.triangleCount, renderBrush());
    }
}

int Terrain::largestVertexCount() { return TerrainBuilder::get().largestVertices; }

int Terrain::largestTriangleCount() { return TerrainBuilder::get().largestTriangles; }

// [SECTION] Collision query
namespace {

// True when the segment from o to o + d meets the box (edges included).
bool segmentMeetsBox(const Vector3& o, const Vector3& d, const Box& box) {
    // Slab test: t0 and t1 bound the part of the segment inside every slab checked so far, as a
    // fraction from 0 at o to 1 at o + d. With o.x=0, d.x=10 and a box spanning x 2..4, the bounds
    // become 0.2..0.4.
    float t0 = 0.0f, t1 = 1.0f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this axis meets the slab only if its origin already lies inside
        // it.
        if (ds[axis] == 0.0f) {
            if (os[axis] < lo[axis] || os[axis] > hi[axis]) {
                return false;
            }
            continue;
        }
        float ta = (lo[axis] - os[axis]) / ds[axis], tb = (hi[axis] - os[axis]) / ds[axis];
        if (ta > tb) {
            std::swap(ta, tb);
        }
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

// Each axis is compared with a tolerance of 1e-6.
bool nearlySame(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) < 0.000001f && std::fabs(a.y - b.y) < 0.000001f && std::fabs(a.z - b.z) < 0.000001f;
}

}  // namespace

struct TerrainQuery {
    Terrain& terrain;
    const Transform& tform;
    const Terrain::TriangleTest& test;
    Box box;       // sphere sweeps: the grown movement box in local space
    Vector3 o, d;  // lines: the local segment
    bool line;
    bool hit = false;

    // Visits tree triangle n with grid corners apex a, left l, right r.
    void visit(uint32_t n, int ax, int az, int lx, int lz, int rx, int rz) {
        // Node bounds match evaluate: a splittable node spans height 0 to its stored top, and a
        // leaf spans its exact corner heights.
        const bool canSplit = n < terrain.nodeLimit_ && terrain.tree_[2 * n] != 0;
        const float ha = terrain.height(ax, az), hl = terrain.height(lx, lz), hr = terrain.height(rx, rz);
        Box nodeBox(
            {float(std::min({ax, lx, rx})), canSplit ? 0.0f : std::min({ha, hl, hr}), float(std::min({az, lz, rz}))},
            {float(std::max({ax, lx, rx})), canSplit ? terrain.tree_[2 * n + 1] / 255.0f : std::max({ha, hl, hr}),
             float(std::max({az, lz, rz}))});
        // Subtrees whose bounds miss the segment or the box are pruned.
        if (line ? !segmentMeetsBox(o, d, nodeBox) : !boxesOverlap(box, nodeBox)) {
            return;
        }
        if (canSplit) {
            const int mx = (lx + rx) / 2, mz = (lz + rz) / 2;
            // Children follow halve: 2n+1 has apex m, left a, right l; 2n has apex m, left r,
            // right a.
            visit(2 * n + 1, mx, mz, ax, az, lx, lz);
            visit(2 * n, mx, mz, rx, rz, ax, az);
            return;
        }
        // Corners go in apex, right, left order, as in the mesh indices, and tform moves them to
        // world space before the test.
        const Vector3 corners[3] = {tform * Vector3(float(ax), ha, float(az)),
                                    tform * Vector3(float(rx), hr, float(rz)),
                                    tform * Vector3(float(lx), hl, float(lz))};
        // A triangle whose world corners nearly coincide is logged through the current host, if
        // there is one, and is still tested.
        if (nearlySame(corners[0], corners[1]) || nearlySame(corners[1], corners[2]) ||
            nearlySame(corners[2], corners[0])) {
            if (gxHost* host = gxHost::current()) {
                host->debugLog("OUCH!");
            }
        }
        // Every leaf reached is tested, with no early stop; hit stays true once any test passes.
        if (test(corners)) {
            hit = true;
        }
    }
};

bool Terrain::collide(const Vector3& start, const Vector3& end, float radius, const Transform& tform,
                      const TriangleTest& test) {
    if (!treeValid_) {
        buildErrorTree();
    }
    const Transform inverse = tform.inverse();
    // A zero radius selects the segment query.
    TerrainQuery q{*this, tform, test, {}, {}, {}, radius == 0.0f};
    const int s = size_;
    if (q.line) {
        q.o = inverse * start;
        q.d = inverse * end - q.o;
        // The roots get the same corners as in tessellate.
        q.visit(2, s, 0, s, s, 0, 0);
        q.visit(3, 0, s, 0, 0, s, s);
    } else {
        // The swept sphere is bounded by the box of start and end grown by the radius. Taking its
        // eight corners into local space gives a box that still holds it, whatever the rotation.
        Box world;
        world.update(start);
        world.update(end);
        const Vector3 grow(std::fabs(radius), std::fabs(radius), std::fabs(radius));
        world = {world.min - grow, world.max + grow};
        for (int c = 0; c < 8; ++c) {
            q.box.update(inverse * world.corner(c));
        }
        q.visit(3, 0, s, 0, 0, s, s);
        q.visit(2, s, 0, s, s, 0, 0);
    }
    return q.hit;
}

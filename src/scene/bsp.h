// BSPModel: a level read from a Quake III BSP file (magic "IBSP", version 46). The level keeps the
// node tree, leaves, clusters and visibility vectors, groups its drawable faces by texture and
// lightmap into surfaces (one vertex list and triangle list per group), and its solid faces as
// collision triangles. The potentially visible set walk answers which face batches a camera sees.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/brush.h"
#include "scene/mesh_collider.h"
#include "scene/model.h"
#include "scene/render_pass.h"

class MeshData;
class Surface;

// The faces of one group collected by a walk, in collection order.
struct BSPBatch {
    int group = 0;
    std::vector<int> faces;
};

struct BSPFace {
    int group = 0;
    int firstVertex = 0, vertexCount = 0;
    int firstTriangle = 0, triangleCount = 0;
};

struct BSPGroup {
    int texture = -1, lightmap = -1;
    Surface* surface = nullptr;   // the group's vertices and triangles, painted with its brush
};

struct BSPNode {
    Box box;
    Vector3 normal;
    float d = 0.0f;
    int child[2] = {-1, -1};   // front, back: a node index, or −(leaf + 1)
};

struct BSPLeaf {
    int cluster = -1;
    Box box;
    std::vector<int> faces;   // drawable faces touching the leaf
};

class BSPLevel {
public:
    // Reads a level; null when the bytes are not a BSP file of version 46 or are malformed.
    // gamma adjusts the lightmaps: g[i] = trunc(255 × (i / 255)^(1 − gamma)).
    static std::shared_ptr<BSPLevel> load(const unsigned char* data, size_t size, float gamma);
    BSPLevel();
    ~BSPLevel();

    // The visible-set walk for an eye at eye inside the six planes (both in level space): every group
    // gets the list of its faces to draw (pendingFaces); the result is the groups that got any, in
    // collection order. Both stay valid until the next walk; steady-state walks allocate nothing.
    const std::vector<int>& walkVisible(const Vector3& eye, const FrustumPlane planes[6]);
    const std::vector<int>& pendingFaces(int group) const { return pending_[group]; }
    // The same walk as face batches, one per group in collection order.
    std::vector<BSPBatch> collectVisible(const Vector3& eye, const FrustumPlane planes[6]);
    // The cluster of the leaf holding p (−1 for none).
    int clusterAt(const Vector3& p) const;
    // True when bit `from` of cluster `to`'s vector is set (out-of-range vectors count as visible).
    bool clusterVisible(int from, int to) const;

    // Lighting on: lightmaps in slot 0 and textures in slot 1; off: textures only. Nothing when
    // unchanged.
    void setLighting(bool on);
    bool lighting() const { return lighting_; }
    void setAmbient(const Vector3& rgb) { ambient_ = rgb; }
    const Vector3& ambient() const { return ambient_; }

    const std::vector<BSPGroup>& groups() const { return groups_; }
    const std::vector<BSPFace>& faces() const { return faces_; }
    const std::vector<BSPLeaf>& leaves() const { return leaves_; }
    const std::vector<Texture>& textures() const { return textures_; }
    const std::vector<Texture>& lightmaps() const { return lightmaps_; }
    // Collision geometry: every file vertex followed by the patch vertices at collision detail,
    // and the triangles of the solid faces over them.
    const std::vector<Vector3>& collisionVertices() const { return collisionVertices_; }
    const std::vector<std::array<int, 3>>& collisionTriangles() const { return collisionTriangles_; }
    // The collision tree over the solid faces, built on first use (the level never changes).
    const MeshCollider& collider();

private:
    friend class BSPReader;
    void setupBrushes();

    Vector3 ambient_;
    int root_ = -1;   // as a node child: a node index, or −(leaf + 1)
    bool tree_ = false;
    std::vector<BSPNode> nodes_;
    std::vector<BSPLeaf> leaves_;
    std::vector<BSPGroup> groups_;
    std::vector<BSPFace> faces_;
    std::vector<Texture> textures_, lightmaps_;
    int clusterBytes_ = 0, clusterCount_ = 0;
    std::vector<uint8_t> vis_;
    std::vector<Vector3> collisionVertices_;
    std::vector<std::array<int, 3>> collisionTriangles_;
    std::unique_ptr<MeshCollider> collider_;
    bool lighting_ = false;
    std::unique_ptr<MeshData> mesh_;
    std::vector<uint8_t> marks_;   // faces collected by the current walk
    std::vector<std::vector<int>> pending_;   // per group: its faces collected by the last walk
    std::vector<int> drawOrder_;              // groups with pending faces, in collection order
    std::vector<std::pair<int, int>> walk_;   // the walk's stack: node child and frustum plane bits
};

class BSPModel : public Model {
public:
    // The level in a file (the texture directory is the file's while it loads); null on failure.
    static BSPModel* loadFile(const std::string& file, float gamma);
    explicit BSPModel(std::shared_ptr<BSPLevel> level) : level_(std::move(level)) {}

    Entity* clone() const override { return new BSPModel(*this); }   // shares the level
    const char* className() const override { return "BSP"; }
    BSPModel* getBSPModel() override { return this; }
    BSPLevel& level() const { return *level_; }
    // The faces of the leaves visible from the eye's cluster and inside the frustum (both taken into
    // the level's space), queued group by group with each group's own brush; the level's ambient
    // goes to the device. The entity brush does not change how the level is drawn.
    void render(RenderPass& pass) override;
    // Picks and collisions against the level's solid faces (surface 0, triangle -1 on a contact).
    bool collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) override;

private:
    BSPModel(const BSPModel& src) = default;
    std::shared_ptr<BSPLevel> level_;
};

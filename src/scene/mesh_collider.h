// MeshCollider: the collision tree of a mesh, shared by picking, the collision pass and
// MeshesIntersect. Built from every triangle of every surface (mesh-space corners) and rebuilt by the
// mesh only when its geometry version changed. Nodes split at the median centroid along the longest
// axis of their box until a leaf holds at most 16 triangles; a box query visits only the nodes whose
// boxes meet it.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/collision.h"
#include "scene/math.h"

class MeshData;

struct ColliderTriangle {
    Vector3 a, b, c;   // corners in the stored order (mesh space)
    int surface;       // index in the mesh's surface list
    int triangle;      // index in that surface
};

class MeshCollider {
public:
    static constexpr int LEAF_TRIANGLES = 16;

    // Takes every triangle whose corners all exist; degenerate ones included.
    void build(const MeshData& mesh);
    // Takes the given triangles (level geometry that is not kept in surfaces).
    void build(std::vector<ColliderTriangle> list);
    // The triangles in tree order: each leaf holds a contiguous run.
    const std::vector<ColliderTriangle>& triangles() const { return triangles_; }
    const Box& box() const { return box_; }
    bool empty() const { return triangles_.empty(); }

    // Calls fn(triangle) for every triangle of the leaves whose boxes meet box and whose own box
    // meets it too. Returns the number of triangles in the leaves reached.
    template <typename Fn>
    int query(const Box& box, Fn&& fn) const;

    // Sweeps the sphere of radius along line against the triangles placed by tform, lowering rec on
    // an earlier contact. Returns the triangle of the earliest new contact, or null.
    const ColliderTriangle* sweep(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) const;

    // True when a triangle of this collider placed by ta meets one of other placed by tb.
    bool intersects(const Transform& ta, const MeshCollider& other, const Transform& tb) const;

private:
    struct Node {
        Box box;
        int first = 0, count = 0;   // the node's run of triangles
        int left = -1, right = -1;  // children; −1 in a leaf
    };
    int buildNode(std::vector<int>& order, int first, int count);

    std::vector<ColliderTriangle> triangles_;
    std::vector<Box> triangleBoxes_;
    std::vector<Node> nodes_;   // node 0 is the root
    Box box_;
    // Sweeps keep the triangles they reach prepared under the last placement seen (a level that does
    // not move is placed once, not once per mover and frame): triangle i is current when its stamp
    // equals placedStamp_, which moves on whenever the placement differs from the last.
    mutable Transform placedBy_;
    mutable uint32_t placedStamp_ = 0;
    mutable std::vector<uint32_t> preparedStamps_;
    mutable std::vector<PreparedTriangle> prepared_;
};

// True when the two boxes overlap (touching counts). All six comparisons are made, without a branch
// between them: in a tree walk the outcome of each is hard to predict, and a missed guess costs more
// than the comparisons saved.
inline bool boxesOverlap(const Box& a, const Box& b) {
    return static_cast<bool>(static_cast<int>(a.min.x <= b.max.x) & static_cast<int>(b.min.x <= a.max.x) &
                             static_cast<int>(a.min.y <= b.max.y) & static_cast<int>(b.min.y <= a.max.y) &
                             static_cast<int>(a.min.z <= b.max.z) & static_cast<int>(b.min.z <= a.max.z));
}

template <typename Fn>
int MeshCollider::query(const Box& box, Fn&& fn) const {
    if (nodes_.empty()) {
        return 0;
    }
    int reached = 0;
    int stack[64];
    int top = 0;
    if (boxesOverlap(nodes_[0].box, box)) {
        stack[top++] = 0;
    }
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (node.left < 0) {
            reached += node.count;
            for (int i = node.first; i < node.first + node.count; ++i) {
                if (boxesOverlap(triangleBoxes_[i], box)) {
                    fn(triangles_[i]);
                }
            }
            continue;
        }
        // Right first so the left child is visited first; a child whose box misses is not pushed.
        if (boxesOverlap(nodes_[node.right].box, box)) {
            stack[top++] = node.right;
        }
        if (boxesOverlap(nodes_[node.left].box, box)) {
            stack[top++] = node.left;
        }
    }
    return reached;
}

// True when the two triangles share a point (crossing or touching; coplanar overlaps not counted).
bool trianglesIntersect(const Vector3 a[3], const Vector3 b[3]);

// MeshCollider: the collision tree of a mesh, shared by picking, the collision pass and
// MeshesIntersect. Built from every triangle of every surface (mesh-space corners) and rebuilt by the
// mesh only when its geometry version changed. Nodes split at the median centroid along the longest
// axis of their box until a leaf holds at most 16 triangles; a box query visits only the nodes whose
// boxes meet it.
#pragma once

#include <vector>

#include "scene/math.h"

class MeshData;
struct CollisionRecord;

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
};

// True when the two boxes overlap (touching counts).
inline bool boxesOverlap(const Box& a, const Box& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

template <typename Fn>
int MeshCollider::query(const Box& box, Fn&& fn) const {
    if (nodes_.empty()) {
        return 0;
    }
    int reached = 0;
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (!boxesOverlap(node.box, box)) {
            continue;
        }
        if (node.left < 0) {
            reached += node.count;
            for (int i = node.first; i < node.first + node.count; ++i) {
                if (boxesOverlap(triangleBoxes_[i], box)) {
                    fn(triangles_[i]);
                }
            }
            continue;
        }
        // Right first so the left child is visited first.
        stack[top++] = node.right;
        stack[top++] = node.left;
    }
    return reached;
}

// True when the two triangles share a point (crossing or touching; coplanar overlaps not counted).
bool trianglesIntersect(const Vector3 a[3], const Vector3 b[3]);

// MeshCollider: the collision and pick structure of a mesh, built from its triangles and rebuilt by
// the mesh when its geometry version changed. For now a flat list of mesh-space triangles with their
// bounding box; picking and collisions walk it, a tree can replace it behind the same interface.
#pragma once

#include <vector>

#include "scene/math.h"

class MeshData;

struct ColliderTriangle {
    Vector3 a, b, c;
    int surface;    // index in the mesh's surface list
    int triangle;   // index in that surface
};

class MeshCollider {
public:
    // Takes every triangle whose corners all exist; degenerate ones included.
    void build(const MeshData& mesh);
    const std::vector<ColliderTriangle>& triangles() const { return triangles_; }
    const Box& box() const { return box_; }

    // True when a triangle of this collider placed by ta meets one of other placed by tb.
    bool intersects(const Transform& ta, const MeshCollider& other, const Transform& tb) const;

private:
    std::vector<ColliderTriangle> triangles_;
    Box box_;
};

// True when the two triangles share a point (crossing or touching; coplanar overlaps not counted).
bool trianglesIntersect(const Vector3 a[3], const Vector3 b[3]);

// The mesh collision tree, the mesh's own collision test (MeshModel::collide) and the
// triangle-triangle test used by MeshesIntersect.
#include "scene/mesh_collider.h"

#include <algorithm>
#include <cmath>

#include "scene/collision.h"
#include "scene/mesh.h"

namespace {

// Builds the box from the triangle's three corners; intersects uses it to drop triangles before
// the exact test.
Box triangleBox(const Vector3 t[3]) {
    Box box;
    box.update(t[0]);
    box.update(t[1]);
    box.update(t[2]);
    return box;
}

// Places all eight corners by t and boxes them again, so the result stays axis-aligned but can be
// larger than the turned box: a cube from −1 to 1 turned 45° about y spans about ±1.41 in x and z.
Box placedBox(const Box& box, const Transform& t) {
    Box out;
    for (int n = 0; n < 8; ++n) {
        out.update(t * box.corner(n));
    }
    return out;
}

// The segment p..q meets triangle a, b, c (edges included); false when parallel to its plane.
bool segmentHitsTriangle(const Vector3& p, const Vector3& q, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Möller–Trumbore test with the segment taken as p + t·d for t in 0..1; u and v are the
    // barycentric weights of b and c, and t is the position along the segment.
    const Vector3 d = q - p, e1 = b - a, e2 = c - a;
    const Vector3 h = d.cross(e2);
    const float det = e1.dot(h);
    // A zero det means d lies in the triangle's plane or the triangle has no area. The compare is
    // exact, so a nearly parallel segment goes on with a very large f.
    if (det == 0.0f) {
        return false;
    }
    const float f = 1.0f / det;
    const Vector3 s = p - a;
    const float u = f * s.dot(h);
    if (u < 0.0f || u > 1.0f) {
        return false;
    }
    const Vector3 qv = s.cross(e1);
    const float v = f * d.dot(qv);
    if (v < 0.0f || u + v > 1.0f) {
        return false;
    }
    const float t = f * e2.dot(qv);
    // Keeping t within 0..1 rejects plane hits that lie before p or beyond q.
    return t >= 0.0f && t <= 1.0f;
}

// 2D helpers for triangles in one plane, projected along the normal's largest axis.
struct P2 {
    float x, y;
};

// Gives twice the signed area of a, b, c: positive when c lies left of a→b, zero when the three
// are collinear. For a(0,0), b(1,0), c(0,1) it gives 1.
float orient(const P2& a, const P2& b, const P2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The segments meet when neither has both ends strictly on one side of the other's line. When all
// four orientations are zero the segments are collinear and the side test always passes, so the
// last clause then also requires their x and y ranges to overlap: (0,0)–(1,0) and (2,0)–(3,0) are
// rejected because 1 < 2.
bool segmentsCross(const P2& a, const P2& b, const P2& c, const P2& d) {
    const float d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
    return ((d1 >= 0 && d2 <= 0) || (d1 <= 0 && d2 >= 0)) && ((d3 >= 0 && d4 <= 0) || (d3 <= 0 && d4 >= 0)) &&
           !(d1 == 0 && d2 == 0 && d3 == 0 && d4 == 0 &&
             (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
              std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)));
}

// The point is inside or on the border when its three orientations share a sign (zero goes with
// either sign), so t may be wound either way.
bool pointInTriangle(const P2& p, const P2 t[3]) {
    const float a = orient(t[0], t[1], p), b = orient(t[1], t[2], p), c = orient(t[2], t[0], p);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// Drops the normal's largest component before comparing in 2D: for n = (0, 0, 5), z is dropped and
// x, y are kept. This stops the projected triangles from collapsing to lines.
bool coplanarIntersect(const Vector3 a[3], const Vector3 b[3], const Vector3& n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    auto project = [&](const Vector3& v) -> P2 {
        if (ax >= ay && ax >= az) {
            return {v.y, v.z};
        }
        if (ay >= az) {
            return {v.x, v.z};
        }
        return {v.x, v.y};
    };
    P2 pa[3], pb[3];
    for (int i = 0; i < 3; ++i) {
        pa[i] = project(a[i]);
        pb[i] = project(b[i]);
    }
    // Any crossing edge pair means overlap. With none, the triangles are either apart or one lies
    // wholly inside the other, and the two point tests at the end find that case from one corner
    // each.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (segmentsCross(pa[i], pa[(i + 1) % 3], pb[j], pb[(j + 1) % 3])) {
                return true;
            }
        }
    }
    return pointInTriangle(pa[0], pb) || pointInTriangle(pb[0], pa);
}

// Signed distances of t's corners to the plane through p with normal n: false when all lie strictly
// on one side.
bool straddles(const Vector3& n, const Vector3& p, const Vector3 t[3], float* d) {
    // The distances are scaled by n's length. A corner exactly on the plane gives 0, which is on
    // neither side, so a triangle that only touches the plane still passes.
    for (int i = 0; i < 3; ++i) {
        d[i] = n.dot(t[i] - p);
    }
    return !((d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0));
}

}  // namespace

bool trianglesIntersect(const Vector3 a[3], const Vector3 b[3]) {
    // These normals are not normalised; each has a length of twice its triangle's area, so a
    // degenerate triangle gives zero.
    const Vector3 na = (a[1] - a[0]).cross(a[2] - a[0]);
    const Vector3 nb = (b[1] - b[0]).cross(b[2] - b[0]);
    float db[3], da[3];
    // Both tests must pass, because each one only shows that one triangle reaches the other's
    // plane.
    if (!straddles(na, a[0], b, db) || !straddles(nb, b[0], a, da)) {
        return false;
    }
    // Coplanar when every corner of b lies in a's plane, up to rounding relative to the sizes.
    const float scale = na.length() * std::max({(b[0] - a[0]).length(), (b[1] - a[0]).length(),
                                                (b[2] - a[0]).length(), 1e-30f});
    if (std::fabs(db[0]) <= scale * 1e-6f && std::fabs(db[1]) <= scale * 1e-6f && std::fabs(db[2]) <= scale * 1e-6f) {
        // When a is degenerate, na and scale are zero and the branch above is always taken, so the
        // result is false.
        return na.length() > 0.0f && coplanarIntersect(a, b, na);
    }
    // Outside the coplanar case, the triangles meet only if one of the six edges passes through
    // the other triangle.
    for (int i = 0; i < 3; ++i) {
        if (segmentHitsTriangle(a[i], a[(i + 1) % 3], b[0], b[1], b[2]) ||
            segmentHitsTriangle(b[i], b[(i + 1) % 3], a[0], a[1], a[2])) {
            return true;
        }
    }
    return false;
}

// [SECTION] Tree
void MeshCollider::build(const MeshData& mesh) {
    // Keeps the surface and triangle indices of each valid triangle alongside its mesh-space
    // corners, so collide can map a hit back to its surface.
    std::vector<ColliderTriangle> list;
    const auto& surfaces = mesh.surfaces();
    for (int s = 0; s < static_cast<int>(surfaces.size()); ++s) {
        const Surface& surf = *surfaces[s];
        for (int t = 0; t < surf.countTriangles(); ++t) {
            if (!surf.triangleValid(t)) {
                continue;
            }
            const uint16_t* v = surf.triangle(t).verts;
            list.push_back({surf.vertex(v[0]).coords, surf.vertex(v[1]).coords, surf.vertex(v[2]).coords, s, t});
        }
    }
    build(std::move(list));
}

// order starts as the identity and is permuted in place by buildNode while triangles_ keeps the
// input order. The loop below then copies in that order, so each node's first and count index
// triangles_ and triangleBoxes_ directly.
void MeshCollider::build(std::vector<ColliderTriangle> list) {
    std::vector<int> order(list.size());
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        order[i] = i;
    }
    triangles_.swap(list);
    nodes_.clear();
    // New triangles: nothing prepared is current.
    preparedStamps_.clear();
    prepared_.clear();
    // With placedStamp_ at 0, the next sweep takes a fresh stamp before it uses any prepared
    // triangle.
    placedStamp_ = 0;
    box_ = Box();
    // An empty list leaves nodes_ empty, so query returns 0 at once and box_ stays an empty box.
    if (!triangles_.empty()) {
        buildNode(order, 0, static_cast<int>(order.size()));
        box_ = nodes_[0].box;
    }
    // Store the triangles in tree order, each leaf's run contiguous.
    std::vector<ColliderTriangle> sorted;
    sorted.reserve(order.size());
    triangleBoxes_.clear();
    triangleBoxes_.reserve(order.size());
    for (int i : order) {
        const ColliderTriangle& t = triangles_[i];
        sorted.push_back(t);
        // Per-triangle boxes are kept parallel to the sorted triangles, so query can skip single
        // triangles inside a leaf.
        Box b;
        b.update(t.a);
        b.update(t.b);
        b.update(t.c);
        triangleBoxes_.push_back(b);
    }
    triangles_.swap(sorted);
}

// Builds the node over order[first .. first + count) and returns its index. Splits on the axis of
// the box's largest extent (ties go to y, then to z) at the median of the triangles' centroids.
int MeshCollider::buildNode(std::vector<int>& order, int first, int count) {
    const int index = static_cast<int>(nodes_.size());
    // A parent is appended before its children, so its index is always lower than theirs and the
    // root is node 0.
    nodes_.emplace_back();
    Box box;
    for (int i = first; i < first + count; ++i) {
        const ColliderTriangle& t = triangles_[order[i]];
        box.update(t.a);
        box.update(t.b);
        box.update(t.c);
    }
    nodes_[index].box = box;
    nodes_[index].first = first;
    nodes_[index].count = count;
    // A run of at most LEAF_TRIANGLES (16) stays a leaf, with left and right at −1. For example,
    // 40 triangles split 20/20 and then 10/10, giving four leaves.
    if (count <= LEAF_TRIANGLES) {
        return index;
    }
    const Vector3 size = box.size();
    const float largest = std::max({size.x, size.y, size.z});
    const int axis = size.y == largest ? 1 : size.z == largest ? 2 : 0;
    auto centroid = [&](int i) {
        const ColliderTriangle& t = triangles_[i];
        const Vector3 c = (t.a + t.b + t.c) / 3.0f;
        return axis == 0 ? c.x : axis == 1 ? c.y : c.z;
    };
    // Only this node's range is sorted, so runs already handed to other nodes stay put. The stable
    // sort keeps equal centroids in their previous order. count/2 goes left and the rest goes
    // right, so 17 splits 8/9.
    std::stable_sort(order.begin() + first, order.begin() + first + count,
                     [&](int a, int b) { return centroid(a) < centroid(b); });
    const int half = count / 2;
    const int left = buildNode(order, first, half);
    const int right = buildNode(order, first + half, count - half);
    nodes_[index].left = left;
    nodes_[index].right = right;
    return index;
}

// Works in world space without the tree: each side drops triangles whose placed box misses the
// other mesh's placed root box, and every surviving pair is then box-tested before the exact test.
bool MeshCollider::intersects(const Transform& ta, const MeshCollider& other, const Transform& tb) const {
    if (triangles_.empty() || other.triangles_.empty()) {
        return false;
    }
    const Box boxA = placedBox(box_, ta), boxB = placedBox(other.box_, tb);
    if (!boxesOverlap(boxA, boxB)) {
        return false;
    }
    struct Placed {
        Vector3 v[3];
        Box box;
    };
    // B's triangles are placed once and kept, because each is compared with many of A's.
    std::vector<Placed> placedB;
    for (const ColliderTriangle& t : other.triangles_) {
        Placed p{{tb * t.a, tb * t.b, tb * t.c}, {}};
        p.box = triangleBox(p.v);
        if (boxesOverlap(p.box, boxA)) {
            placedB.push_back(p);
        }
    }
    for (const ColliderTriangle& t : triangles_) {
        const Vector3 v[3] = {ta * t.a, ta * t.b, ta * t.c};
        const Box box = triangleBox(v);
        if (!boxesOverlap(box, boxB)) {
            continue;
        }
        for (const Placed& p : placedB) {
            // The cheap box check runs before trianglesIntersect, and the first pair that meets
            // ends the search.
            if (boxesOverlap(box, p.box) && trianglesIntersect(v, p.v)) {
                return true;
            }
        }
    }
    return false;
}

// [SECTION] Mesh test
// The segment's box, widened by the radius, is taken into mesh space to query the tree; candidate
// triangles are tested in world space with their corners placed by tform.
const ColliderTriangle* MeshCollider::sweep(const Line& line, float radius, const Transform& tform,
                                            CollisionRecord& rec) const {
    if (empty()) {
        return nullptr;
    }
    Box segment;
    segment.update(line.o);
    segment.update(line.o + line.d);
    // Widening by the radius makes the box cover the whole swept sphere, not just the path of its
    // centre.
    const Vector3 grow(radius, radius, radius);
    segment = Box(segment.min - grow, segment.max + grow);
    // Under rotation the eight-corner mesh-space box grows, so query can return extra candidates;
    // the exact sweep test then rejects them.
    const Transform inv = tform.inverse();
    Box local;
    for (int n = 0; n < 8; ++n) {
        local.update(inv * segment.corner(n));
    }
    // A fresh stamp is taken when the arrays are sized for other triangles, when no stamp has been
    // taken since build, or when tform differs from the last placement. With the same tform,
    // triangles prepared by earlier sweeps are reused.
    if (preparedStamps_.size() != triangles_.size() || placedStamp_ == 0 || !(tform == placedBy_)) {
        if (preparedStamps_.size() != triangles_.size()) {
            // Resizing sets every stamp to 0, so no entry is read before it has been prepared.
            preparedStamps_.assign(triangles_.size(), 0);
            prepared_.resize(triangles_.size());
        }
        placedBy_ = tform;
        // Stamp 0 marks a triangle never prepared; after a wrap every stamp is reset.
        if (++placedStamp_ == 0) {
            std::fill(preparedStamps_.begin(), preparedStamps_.end(), 0);
            placedStamp_ = 1;
        }
    }
    const ColliderTriangle* hit = nullptr;
    const ColliderTriangle* first = triangles_.data();
    // query passes elements of triangles_ itself, so the pointer difference from data() gives the
    // index into prepared_ and preparedStamps_.
    const int reached = query(local, [&](const ColliderTriangle& t) {
        const size_t i = static_cast<size_t>(&t - first);
        PreparedTriangle& p = prepared_[i];
        // Only triangles a query reaches are placed by tform, and each is placed at most once per
        // stamp.
        if (preparedStamps_[i] != placedStamp_) {
            prepareTriangle(tform * t.a, tform * t.b, tform * t.c, p);
            preparedStamps_[i] = placedStamp_;
        }
        // Every candidate shares rec, so hit ends at the last triangle reported as a contact.
        if (sweepPreparedTriangle(line, radius, p, rec)) {
            hit = &t;
        }
    });
    // Counts every triangle in the leaves reached, including those skipped by their own boxes.
    addTrianglesExamined(reached);
    return hit;
}

bool MeshModel::collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) {
    const ColliderTriangle* hit = mesh().collider().sweep(line, radius, tform, rec);
    if (hit == nullptr) {
        return false;
    }
    // The stored surface index selects the handle, and only the low 16 bits of the triangle index
    // are kept.
    rec.surface = mesh().surfaces()[hit->surface]->handle();
    rec.triangle = hit->triangle & 0xFFFF;
    return true;
}

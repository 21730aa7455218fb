// The swept-sphere tests shared by picking and the collision pass (sphere, triangle, box, plane) and
// the count of triangles they examined.
#include "scene/collision.h"

#include <cmath>

namespace {

int examined = 0;

// The smaller root of a·t² + b·t + c = 0; false when there is none (or a is 0).
bool smallerRoot(float a, float b, float c, float* t) {
    if (a <= 0.0f) {
        return false;
    }
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) {
        return false;
    }
    *t = (-b - std::sqrt(disc)) / (2.0f * a);
    return true;
}

// Earliest time the sphere of radius r centred on line touches point p.
bool touchPoint(const Line& line, float r, const Vector3& p, float* t) {
    const Vector3 o = line.o - p;
    return smallerRoot(line.d.dot(line.d), 2.0f * o.dot(line.d), o.dot(o) - r * r, t);
}

// Accepts the contact of the sphere (centre line at t) with the point p on the surface: the normal
// runs from p to the centre.
bool acceptTouch(const Line& line, float t, const Vector3& p, CollisionRecord& rec) {
    const Vector3 toCentre = line * t - p;
    const float len = toCentre.length();
    if (!(len > 0.0f)) {
        return false;
    }
    const Vector3 n = toCentre / len;
    if (!acceptContact(line, t, n, rec)) {
        return false;
    }
    rec.time = t;
    rec.normal = n;
    return true;
}

// The edge e0..e1 as a cylinder of radius r: the earliest contact with its segment (the ends are
// tested as corners by the caller).
bool sweepEdge(const Line& line, float r, const Vector3& e0, const Vector3& e1, CollisionRecord& rec) {
    const Vector3 e = e1 - e0;
    const float ee = e.dot(e);
    if (!(ee > 0.0f)) {
        return false;
    }
    const Vector3 o = line.o - e0;
    const Vector3 op = o - e * (o.dot(e) / ee);
    const Vector3 dp = line.d - e * (line.d.dot(e) / ee);
    float t;
    if (!smallerRoot(dp.dot(dp), 2.0f * op.dot(dp), op.dot(op) - r * r, &t)) {
        return false;
    }
    const float s = (line * t - e0).dot(e) / ee;
    if (s < 0.0f || s > 1.0f) {
        return false;
    }
    return acceptTouch(line, t, e0 + e * s, rec);
}

}  // namespace

bool acceptContact(const Line& line, float t, const Vector3& n, const CollisionRecord& rec) {
    const float nd = n.dot(line.d);
    return t <= rec.time && nd < 0.0f && t * std::fabs(nd) >= -0.001f;
}

bool sweepSphere(const Line& line, float radius, const Vector3& centre, float targetRadius, CollisionRecord& rec) {
    float t;
    if (!touchPoint(line, targetRadius + radius, centre, &t)) {
        return false;
    }
    return acceptTouch(line, t, centre, rec);
}

namespace {

// The unit normal of the plane through edge e..f and e + n (the side plane of the triangle's prism).
inline Vector3 sidePlane(const Vector3& e, const Vector3& f, const Vector3& n) {
    const Vector3 g = e + n;
    return (f - g).cross(e - g).normalized();
}

// The triangle test on corners a, b, c with unit normal n; side(i) gives the side plane of edge i
// (worked out on demand or read from a prepared triangle: the same value either way).
template <typename Side>
bool sweepTriangleWith(const Line& line, float radius, const Vector3& a, const Vector3& b, const Vector3& c,
                       const Vector3& n, Side&& side, CollisionRecord& rec) {
    const float nd = n.dot(line.d);
    if (!(nd < 0.0f)) {
        return false;   // also a degenerate triangle, whose normal is not a number
    }
    const float t = (n.dot(a) + radius - n.dot(line.o)) / nd;
    if (t > rec.time) {
        return false;
    }
    const Vector3* corners[3] = {&a, &b, &c};
    bool inside = true;
    if (radius <= 0.0f) {
        // A ray: it passes inside when it sees every edge on the same side. Each edge's sign comes
        // from the corners relative to the ray's origin alone, so two triangles sharing an edge
        // compute exactly opposite values for it and a ray along the edge cannot slip between them,
        // however far from the origin of the world they lie.
        const Vector3 ra = a - line.o;
        const Vector3 rb = b - line.o;
        const Vector3 rc = c - line.o;
        inside = line.d.dot(ra.cross(rb)) <= 0.0f && line.d.dot(rb.cross(rc)) <= 0.0f &&
                 line.d.dot(rc.cross(ra)) <= 0.0f;
    }
    // A sphere: inside the prism over the triangle, on the inner side of the plane through each
    // edge and n.
    const Vector3 centre = line * t;
    for (int i = 0; i < 3 && inside && radius > 0.0f; ++i) {
        const Vector3 g = *corners[i] + n;
        inside = side(i).dot(centre - g) >= 0.0f;
    }
    if (inside) {
        if (!acceptContact(line, t, n, rec)) {
            return false;
        }
        rec.time = t;
        rec.normal = n;
        return true;
    }
    if (radius <= 0.0f) {
        return false;
    }
    // Outside the prism the sphere first meets an edge or a corner: every one is tried and each
    // success lowers rec.time, so the earliest wins.
    bool hit = false;
    hit |= sweepEdge(line, radius, c, a, rec);
    hit |= sweepEdge(line, radius, a, b, rec);
    hit |= sweepEdge(line, radius, b, c, rec);
    for (const Vector3* p : corners) {
        float tp;
        if (touchPoint(line, radius, *p, &tp)) {
            hit |= acceptTouch(line, tp, *p, rec);
        }
    }
    return hit;
}

}  // namespace

bool sweepTriangle(const Line& line, float radius, const Vector3& a, const Vector3& b, const Vector3& c,
                   CollisionRecord& rec) {
    const Vector3 n = (b - a).cross(c - a).normalized();
    const Vector3* corners[3] = {&a, &b, &c};
    return sweepTriangleWith(
        line, radius, a, b, c, n, [&](int i) { return sidePlane(*corners[i], *corners[(i + 1) % 3], n); }, rec);
}

void prepareTriangle(const Vector3& a, const Vector3& b, const Vector3& c, PreparedTriangle& out) {
    out.a = a;
    out.b = b;
    out.c = c;
    out.n = (b - a).cross(c - a).normalized();
    out.side[0] = sidePlane(a, b, out.n);
    out.side[1] = sidePlane(b, c, out.n);
    out.side[2] = sidePlane(c, a, out.n);
}

bool sweepPreparedTriangle(const Line& line, float radius, const PreparedTriangle& t, CollisionRecord& rec) {
    return sweepTriangleWith(line, radius, t.a, t.b, t.c, t.n, [&](int i) -> const Vector3& { return t.side[i]; },
                             rec);
}

bool sweepBox(const Line& line, float radius, const Box& box, const Transform& tform, CollisionRecord& rec) {
    const Matrix3 m(tform.m.i.normalized(), tform.m.j.normalized(), tform.m.k.normalized());
    const Matrix3 inv = m.inverse();
    const Vector3 o = inv * (line.o - tform.v);
    const Vector3 d = inv * line.d;
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    const float ov[3] = {o.x, o.y, o.z};
    const float dv[3] = {d.x, d.y, d.z};
    bool hit = false;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // The face's outward normal is sign along axis; it faces the segment when sign·d < 0.
            if (!(sign * dv[axis] < 0.0f)) {
                continue;
            }
            const float plane = sign > 0 ? hi[axis] + radius : lo[axis] - radius;
            const float t = (plane - ov[axis]) / dv[axis];
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float pu = ov[u] + t * dv[u], pv = ov[v] + t * dv[v];
            if (pu < lo[u] || pu > hi[u] || pv < lo[v] || pv > hi[v]) {
                continue;
            }
            Vector3 local;
            (axis == 0 ? local.x : axis == 1 ? local.y : local.z) = static_cast<float>(sign);
            const Vector3 n = (m * local).normalized();
            if (!acceptContact(line, t, n, rec)) {
                continue;
            }
            rec.time = t;
            rec.normal = n;
            hit = true;
        }
    }
    return hit;
}

bool sweepGroundPlane(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) {
    const Transform inv = tform.inverse();
    const Vector3 o = inv * line.o;
    const Vector3 d = inv.m * line.d;
    const float t = -(o.y - radius) / d.y;
    const Vector3 unit = (tform.m.inverse().transposed() * Vector3(0.0f, 1.0f, 0.0f)).normalized();
    if (!(t < rec.time) || !acceptContact(line, t, unit, rec)) {
        return false;
    }
    rec.time = t;
    rec.normal = unit;
    return true;
}

int trianglesExamined() {
    return examined;
}

void addTrianglesExamined(int count) {
    examined += count;
}

void resetTrianglesExamined() {
    examined = 0;
}

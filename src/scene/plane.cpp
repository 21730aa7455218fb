// The ground plane: the visible footprint of the view frustum on y = 0, its grid of clipped cells, the
// vertex and triangle writes of a pass, and the plane's pick and collision test.
//
// Footprint: the frustum is a convex solid (near and far rectangles joined at their corners), so its
// section by y = 0 is the convex hull of the points where its twelve edges cross the plane; the far
// range therefore bounds it. The bounding rectangle of that polygon is cut into segments × segments
// cells. A cell lying wholly outside one edge of the polygon is dropped (for two convex shapes whose
// projections on both axes overlap, that is exactly the test for missing each other); the others are
// clipped by the polygon's edges in turn, skipping any cut that would give more than five corners, so
// every cell is a convex polygon of 3 to 5 corners that contains its share of the visible part.
#include "scene/plane.h"

#include <algorithm>
#include <cmath>

#include "scene/collision.h"
#include "scene/mesh.h"
#include "scene/render_pass.h"

struct PlaneModel::Record {
    int segments = 1;
};

namespace {

// Positive when p lies right of the directed edge a → b (inside a clockwise polygon).
float rightOf(const PlanePoint& a, const PlanePoint& b, const PlanePoint& p) {
    return (b.z - a.z) * (p.x - a.x) - (b.x - a.x) * (p.z - a.z);
}

float area(const PlanePoint* p, int n) {
    float twice = 0.0f;
    for (int i = 0; i < n; ++i) {
        const PlanePoint& a = p[i];
        const PlanePoint& b = p[(i + 1) % n];
        twice += a.z * b.x - a.x * b.z;
    }
    return twice * 0.5f;   // positive for clockwise corners
}

// The convex hull of pts, clockwise; pts is reordered.
std::vector<PlanePoint> convexHull(std::vector<PlanePoint>& pts) {
    std::sort(pts.begin(), pts.end(),
              [](const PlanePoint& a, const PlanePoint& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::vector<PlanePoint> hull;
    if (pts.size() < 3) {
        return hull;
    }
    // Lower then upper chain, keeping right turns only: the result runs clockwise.
    hull.resize(2 * pts.size());
    size_t k = 0;
    for (const PlanePoint& p : pts) {
        while (k >= 2 && rightOf(hull[k - 2], hull[k - 1], p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    const size_t lower = k + 1;
    for (size_t i = pts.size() - 1; i-- > 0;) {
        while (k >= lower && rightOf(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The part of the convex polygon (in, n corners) right of a → b, into out; its corner count. Corners
// closer than eps to their neighbour (a cut through a corner) count once.
int clipPolygon(const PlanePoint* in, int n, const PlanePoint& a, const PlanePoint& b, float eps, PlanePoint* out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const PlanePoint& p = in[i];
        const PlanePoint& q = in[(i + 1) % n];
        const float fp = rightOf(a, b, p), fq = rightOf(a, b, q);
        if (fp >= 0.0f) {
            out[m++] = p;
        }
        if ((fp >= 0.0f) != (fq >= 0.0f)) {
            const float t = fp / (fp - fq);
            out[m++] = {p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t};
        }
    }
    const auto same = [eps](const PlanePoint& p, const PlanePoint& q) {
        return std::fabs(p.x - q.x) <= eps && std::fabs(p.z - q.z) <= eps;
    };
    int kept = 0;
    for (int i = 0; i < m; ++i) {
        if (kept == 0 || !same(out[i], out[kept - 1])) {
            out[kept++] = out[i];
        }
    }
    while (kept > 1 && same(out[kept - 1], out[0])) {
        --kept;
    }
    return kept;
}

}  // namespace

void planeCells(const Frustum& frustum, int segments, std::vector<PlaneCell>& out) {
    out.clear();
    static constexpr int EDGES[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                         {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static std::vector<PlanePoint> crossings;
    crossings.clear();
    for (const auto& e : EDGES) {
        const Vector3& a = frustum.point(e[0]);
        const Vector3& b = frustum.point(e[1]);
        if ((a.y < 0.0f && b.y > 0.0f) || (a.y > 0.0f && b.y < 0.0f)) {
            const float t = a.y / (a.y - b.y);
            crossings.push_back({a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t});
        }
    }
    for (int n = 0; n < 8; ++n) {
        if (frustum.point(n).y == 0.0f) {
            crossings.push_back({frustum.point(n).x, frustum.point(n).z});
        }
    }
    // A degenerate view (a zoom or range of 0) gives no footprint rather than points that cannot be ordered.
    for (const PlanePoint& p : crossings) {
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) {
            return;
        }
    }
    const std::vector<PlanePoint> footprint = convexHull(crossings);
    const int edges = static_cast<int>(footprint.size());
    if (edges < 3) {
        return;
    }
    float x0 = footprint[0].x, x1 = x0, z0 = footprint[0].z, z1 = z0;
    for (const PlanePoint& p : footprint) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    // Lengths below a millionth of the footprint's extent count as rounding.
    const float extent = std::max({x1 - x0, z1 - z0, std::fabs(x0), std::fabs(x1), std::fabs(z0), std::fabs(z1)});
    const float eps = extent * 1e-6f;
    const float minArea = (x1 - x0) * (z1 - z0) * 1e-9f;
    if (!(area(footprint.data(), edges) > minArea)) {
        return;
    }
    const float dx = (x1 - x0) / static_cast<float>(segments), dz = (z1 - z0) / static_cast<float>(segments);
    for (int a = 0; a < segments; ++a) {
        const float xa = x0 + dx * static_cast<float>(a);
        const float xb = a + 1 == segments ? x1 : xa + dx;
        for (int b = 0; b < segments; ++b) {
            const float za = z0 + dz * static_cast<float>(b);
            const float zb = b + 1 == segments ? z1 : za + dz;
            PlaneCell cell;
            cell.corners[0] = {xa, za};
            cell.corners[1] = {xa, zb};
            cell.corners[2] = {xb, zb};
            cell.corners[3] = {xb, za};
            cell.count = 4;
            bool missed = false;
            for (int e = 0; e < edges && !missed; ++e) {
                const PlanePoint& p = footprint[e];
                const PlanePoint& q = footprint[(e + 1) % edges];
                missed = std::all_of(cell.corners, cell.corners + 4,
                                     [&](const PlanePoint& c) { return rightOf(p, q, c) <= 0.0f; });
            }
            if (missed) {
                continue;
            }
            for (int e = 0; e < edges; ++e) {
                PlanePoint clipped[10];
                const int m =
                    clipPolygon(cell.corners, cell.count, footprint[e], footprint[(e + 1) % edges], eps, clipped);
                if (m >= 3 && m <= 5) {
                    std::copy(clipped, clipped + m, cell.corners);
                    cell.count = m;
                }
            }
            if (area(cell.corners, cell.count) > minArea) {
                out.push_back(cell);
            }
        }
    }
}

// [SECTION] PlaneModel
PlaneModel::PlaneModel(int segments) : rec_(std::make_shared<Record>()) {
    rec_->segments = std::clamp(segments, 1, MAX_SEGMENTS);
}

PlaneModel::PlaneModel(const PlaneModel& src) : Model(src), rec_(src.rec_) {}

PlaneModel::~PlaneModel() {
    releaseBuffer();
}

int PlaneModel::segments() const {
    return rec_->segments;
}

void PlaneModel::releaseBuffer() {
    if (buffer_ != nullptr) {
        device_->freeBuffer(buffer_);
    }
    buffer_ = nullptr;
    device_ = nullptr;
}

bool PlaneModel::collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) {
    return sweepGroundPlane(line, radius, tform, rec);
}

void PlaneModel::render(RenderPass& pass) {
    const Transform& r = renderTform();
    if (!(std::fabs(r.m.determinant()) > 0.0f)) {
        return;
    }
    static std::vector<PlaneCell> cells;
    planeCells(pass.frustum.transformed(r.inverse()), rec_->segments, cells);
    if (cells.empty()) {
        return;
    }
    if (buffer_ == nullptr || device_ != &pass.buffers) {
        releaseBuffer();
        const int s2 = rec_->segments * rec_->segments;
        buffer_ = pass.buffers.createBuffer(s2 * 5, s2 * 3);
        if (buffer_ == nullptr) {
            return;
        }
        device_ = &pass.buffers;
    }
    gxVertex* vertices = pass.buffers.lockVertices(buffer_);
    uint16_t* indices = pass.buffers.indices(buffer_);
    if (vertices == nullptr || indices == nullptr) {
        return;
    }
    int nv = 0, nt = 0;
    for (const PlaneCell& cell : cells) {
        for (int c = 0; c < cell.count; ++c) {
            gxVertex& v = vertices[nv + c];
            const PlanePoint& p = cell.corners[c];
            v = {p.x, 0.0f, p.z, 0.0f, 1.0f, 0.0f, 0xFFFFFFFFu, p.x, p.z, p.x, p.z};
        }
        for (int c = 1; c + 1 < cell.count; ++c, ++nt) {
            indices[3 * nt] = static_cast<uint16_t>(nv);
            indices[3 * nt + 1] = static_cast<uint16_t>(nv + c);
            indices[3 * nt + 2] = static_cast<uint16_t>(nv + c + 1);
        }
        nv += cell.count;
    }
    pass.buffers.unlock(buffer_);
    pass.queue(buffer_, 0, nv, 0, nt, renderBrush());
}

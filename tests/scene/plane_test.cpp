// Ground planes: the cells covering the visible part of y = 0 (convex, 3 to 5 corners, together
// covering every visible point), the vertices a pass writes, picks and collisions against the upper
// side, and CreatePlane's checks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "device_scene_fixture.h"
#include "scene/plane.h"

class PlaneTest : public DeviceSceneFixture {};

namespace {

// Right of every edge of the clockwise polygon (with a little slack for rounding).
bool insideCell(const PlaneCell& c, float x, float z, float slack) {
    // Each edge's cross product is divided by its length, which makes the test a signed distance,
    // so slack is in world units; for a zero-length edge the test reads 0 < 0 and never rejects.
    for (int i = 0; i < c.count; ++i) {
        const PlanePoint& a = c.corners[i];
        const PlanePoint& b = c.corners[(i + 1) % c.count];
        const float len = std::hypot(b.x - a.x, b.z - a.z);
        if ((b.z - a.z) * (x - a.x) - (b.x - a.x) * (z - a.z) < -slack * len) {
            return false;
        }
    }
    return true;
}

bool insideFrustum(const Frustum& f, const Vector3& p, float margin) {
    for (int n = 0; n < 6; ++n) {
        // A point counts as inside only if it is at least margin on the positive side of all six
        // planes.
        if (f.plane(n).normal.dot(p) + f.plane(n).d < margin) {
            return false;
        }
    }
    return true;
}

}  // namespace

struct EyeCase {
    const char* name;
    Transform eye;
    float farRange;
};

TEST(PlaneCells, CellsAreConvexWithThreeToFiveCornersAndCoverTheVisiblePart) {
    const EyeCase eyes[] = {
        {"straight down", eyeAt({0, 10, 0}, 90), 1000},
        {"towards the horizon", eyeAt({3, 2, -4}, 10, 25), 1000},
        {"towards the horizon, short range", eyeAt({3, 2, -4}, 10, 25), 60},
        {"rolled and yawed", eyeAt({-5, 7, 1}, 50, 140, 35), 200},
        {"from below, looking up", eyeAt({0, -5, 0}, -60, 10), 100},
        {"level with the plane", eyeAt({0, 0.5f, 0}, 0, 0, 20), 100},
        {"near plane cutting the ground", eyeAt({0, 0.5f, 0}, 30, 0, 0), 50},
    };
    std::vector<PlaneCell> cells;
    for (const EyeCase& e : eyes) {
        // Only the far range changes between cases; the other frustum arguments are the same for
        // every eye.
        const Frustum f = Frustum(2.0f, 1.5f, 1.0f, e.farRange).transformed(e.eye);
        for (int segments : {1, 3, 20}) {
            SCOPED_TRACE(std::string(e.name) + ", segments " + std::to_string(segments));
            planeCells(f, segments, cells);
            ASSERT_FALSE(cells.empty());
            // There is at most one cell per grid square, so the count is bounded by segments².
            EXPECT_LE(cells.size(), static_cast<size_t>(segments * segments));
            for (const PlaneCell& c : cells) {
                ASSERT_GE(c.count, 3);
                ASSERT_LE(c.count, 5);
                for (int i = 0; i < c.count; ++i) {
                    const PlanePoint& a = c.corners[i];
                    const PlanePoint& b = c.corners[(i + 1) % c.count];
                    const PlanePoint& d = c.corners[(i + 2) % c.count];
                    // Clockwise from above: every turn is to the right.
                    EXPECT_GE((b.z - a.z) * (d.x - a.x) - (b.x - a.x) * (d.z - a.z), -1e-3f);
                }
            }
            // Points of y = 0 inside the frustum (sampled over its bounding box) lie in some cell.
            float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
            // The box of the eight frustum corners holds every visible ground point, so sampling
            // it misses none of them.
            for (int n = 0; n < 8; ++n) {
                x0 = std::min(x0, f.point(n).x), x1 = std::max(x1, f.point(n).x);
                z0 = std::min(z0, f.point(n).z), z1 = std::max(z1, f.point(n).z);
            }
            // The slack grows with the sampled area, so rounding on large, far cells does not
            // count as a gap.
            const float slack = 1e-4f * std::max(x1 - x0, z1 - z0);
            int visible = 0;
            // A 61 × 61 grid that includes both edges of the box.
            for (int i = 0; i <= 60; ++i) {
                for (int j = 0; j <= 60; ++j) {
                    const float x = x0 + (x1 - x0) * i / 60.0f, z = z0 + (z1 - z0) * j / 60.0f;
                    if (!insideFrustum(f, {x, 0, z}, 0.0f)) {
                        continue;
                    }
                    ++visible;
                    bool covered = false;
                    for (const PlaneCell& c : cells) {
                        covered = covered || insideCell(c, x, z, slack);
                    }
                    EXPECT_TRUE(covered) << x << ", " << z;
                }
            }
            // Every case must actually see some ground, or the coverage check would pass with
            // nothing to check.
            EXPECT_GT(visible, 0);
        }
    }
}

TEST(PlaneCells, NothingWhenThePlaneIsOutOfViewOrTheViewIsDegenerate) {
    std::vector<PlaneCell> cells;
    // Looking up from above, looking level from height 10 with far range 5, and looking down from
    // below: none of them meets the upper side of y = 0.
    const Transform eyes[] = {eyeAt({0, 10, 0}, -90), eyeAt({0, 10, 0}, 0), eyeAt({0, -3, 0}, 45)};
    for (const Transform& eye : eyes) {
        planeCells(Frustum(2.0f, 1.5f, 1.0f, 5.0f).transformed(eye), 4, cells);
        EXPECT_TRUE(cells.empty());
    }
    // A view of zero width or range has no footprint.
    planeCells(Frustum(INFINITY, INFINITY, 1.0f, 5.0f).transformed(eyeAt({0, 10, 0}, 90)), 4, cells);
    EXPECT_TRUE(cells.empty());
    planeCells(Frustum(2.0f, 1.5f, 0.0f, 5.0f).transformed(eyeAt({0, 10, 0}, 90)), 4, cells);
    EXPECT_TRUE(cells.empty());
}

TEST_F(PlaneTest, APassWritesFansFacingUpWithUvsFromThePlanesSpace) {
    // 4 segments give 16 cells of at most 5 corners, hence the 80 vertices and 48 fan triangles
    // checked below.
    const int p = CreatePlane(4);
    PositionEntity(p, 0, -2, 0);
    auto* plane = entity<PlaneModel>(p);
    EXPECT_EQ(plane->segments(), 4);
    Pass pass(eyeAt({0, 3, 0}, 30, 0, 0), false, 100);
    pass.render(*plane);
    ASSERT_EQ(pass.queues.items[0].size(), 1u);
    const RenderItem& item = pass.queues.items[0][0];
    EXPECT_EQ(item.buffer, plane->buffer());
    EXPECT_EQ(item.buffer->vertexCount(), 16 * 5);
    EXPECT_EQ(item.buffer->triangleCapacity(), 16 * 3);
    EXPECT_EQ(item.firstVertex, 0);
    EXPECT_EQ(item.firstTriangle, 0);
    EXPECT_LE(item.vertexCount, 80);
    EXPECT_LE(item.triangleCount, 48);
    EXPECT_GT(item.triangleCount, 0);

    const gxVertex* v = vertices(item.buffer);
    for (int n = 0; n < item.vertexCount; ++n) {
        // The y value stays 0 although the entity sits at y = −2, so vertices are written in the
        // plane's own space.
        EXPECT_EQ(v[n].y, 0.0f);
        EXPECT_EQ(Vector3(v[n].nx, v[n].ny, v[n].nz), Vector3(0, 1, 0));
        EXPECT_EQ(v[n].color, 0xFFFFFFFFu);
        // Both texture sets take their coordinates from local x and z.
        EXPECT_EQ(v[n].u0, v[n].x);
        EXPECT_EQ(v[n].v1, v[n].z);
    }
    const uint16_t* idx = indices(item.buffer);
    for (int t = 0; t < item.triangleCount; ++t) {
        const auto at = [&](int k) { return Vector3(v[idx[k]].x, v[idx[k]].y, v[idx[k]].z); };
        const Vector3 a = at(3 * t), b = at(3 * t + 1), c = at(3 * t + 2);
        // A positive y in the cross product of the edges means counter-clockwise when seen from
        // above, so the triangle faces up.
        EXPECT_GT((b - a).cross(c - a).y, 0.0f) << "triangle " << t << " faces up";
    }
    // Looking up from above it: nothing queued.
    Pass up(eyeAt({0, 3, 0}, -60, 0, 0), false, 100);
    up.render(*plane);
    // The eye is above the plane but pitched upwards, so the frustum holds no ground.
    EXPECT_TRUE(up.items().empty());
}

TEST_F(PlaneTest, PicksAndCollisionsMeetTheUpperSideOnly) {
    const int p = CreatePlane();
    cmd<void>("EntityPickMode%entity%pick_geometry%obscurer=1", p, 2, 1);
    const auto linePick = [](Vector3 o, Vector3 d, float radius) {
        return cmd<int>("%LinePick#x#y#z#dx#dy#dz#radius=0", o.x, o.y, o.z, d.x, d.y, d.z, radius);
    };
    EXPECT_EQ(linePick({3, 10, 4}, {0, -20, 0}, 0), p);
    // The ray starts at y = 10 and moves 20 down, so it reaches y = 0 at 10 / 20 = 0.5.
    EXPECT_FLOAT_EQ(cmd<float>("#PickedTime"), 0.5f);
    EXPECT_NEAR(cmd<float>("#PickedX"), 3.0f, 1e-5f);
    EXPECT_NEAR(cmd<float>("#PickedY"), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cmd<float>("#PickedNY"), 1.0f);
    // With a radius the plane y = radius is met, and the point lands back on the plane.
    EXPECT_EQ(linePick({0, 10, 0}, {0, -20, 0}, 0.5f), p);
    // It meets y = 0.5 at (10 − 0.5) / 20 = 0.475.
    EXPECT_FLOAT_EQ(cmd<float>("#PickedTime"), 0.475f);
    EXPECT_NEAR(cmd<float>("#PickedY"), 0.0f, 1e-5f);
    EXPECT_EQ(linePick({0, -10, 0}, {0, 20, 0}, 0), 0);   // from below
    // A tilted plane: the normal turns with it.
    RotateEntity(p, 0, 0, 45);
    EXPECT_EQ(linePick({0, 10, 0}, {0, -20, 0}, 0), p);
    // A roll of 45 turns the normal to (−√½, √½, 0).
    EXPECT_NEAR(cmd<float>("#PickedNX"), -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(cmd<float>("#PickedNY"), std::sqrt(0.5f), 1e-5f);
    // The roll is undone so the collision part below uses a level plane.
    RotateEntity(p, 0, 0, 0);

    // A sphere of radius 0.5 dropped onto the plane stops on it, and both record the contact.
    cmd<void>("EntityType%entity%collision_type%recursive=0", p, 2, 0);
    cmd<void>("Collisions%source_type%destination_type%method%response", 1, 2, 2, 1);
    const int ball = cmd<int>("%CreatePivot%parent=0", 0);
    PositionEntity(ball, 1, 5, 1);
    cmd<void>("EntityRadius%entity#x_radius#y_radius=0", ball, 0.5f, 0.0f);
    cmd<void>("EntityType%entity%collision_type%recursive=0", ball, 1, 0);
    // The ball starts at y = 5 and is moved to y = −5 before UpdateWorld, so that one step passes
    // through the plane.
    PositionEntity(ball, 1, -5, 1);
    cmd<void>("UpdateWorld#elapsed_time=1", 1.0f);
    // The ball stops at its radius above the plane, within 0.001.
    EXPECT_NEAR(cmd<float>("#EntityY%entity%global=0", ball, 1), 0.501f, 1e-4f);
    EXPECT_EQ(cmd<int>("%EntityCollided%entity%type", ball, 2), p);
    EXPECT_EQ(cmd<int>("%CountCollisions%entity", p), 1);
    // The contact point is on the plane itself, not at the ball's centre.
    EXPECT_NEAR(cmd<float>("#CollisionY%entity%collision_index", ball, 1), 0.0f, 1e-4f);
}

TEST_F(PlaneTest, CreatePlaneChecksItsSegments) {
    const int p = CreatePlane(20);
    EXPECT_EQ(zkStrTake(cmd<zkString*>("$EntityClass%entity", p)), "Plane");
    const int copy = cmd<int>("%CopyEntity%entity%parent=0", p, 0);
    // A copy keeps the segment count.
    EXPECT_EQ(entity<PlaneModel>(copy)->segments(), 20);
    // 20 is accepted above while 0, 21 and −1 are all rejected.
    for (int bad : {0, 21, -1}) {
        EXPECT_RUNTIME_ERROR(CreatePlane(bad), "Illegal number of segments");
    }
}

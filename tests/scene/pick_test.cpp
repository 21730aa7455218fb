// Picking: lines and thick lines against triangles, spheres, boxes and the ground plane, the picked
// result, obscurers, entity picks and the camera's pick segment.
#include <cmath>

#include "collide_fixture.h"
#include "scene/pick.h"

namespace {

class PickTest : public CollideFixture {};

// A quad at z = 5 facing the origin (−z), on the second surface of its mesh.
struct QuadCase {
    float x, y;
    int triangle;
};

TEST_F(PickTest, LinePickReportsPointNormalTriangleAndSurface) {
    const int m = CreateMesh();
    const int first = CreateSurface(m);
    addQuad(first, {0, 0, -20}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});   // behind the origin: never hit
    const int s = CreateSurface(m);
    addQuad(s, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    EntityPickMode(m, 2);
    // Triangle 0 holds the corners (−1,1), (1,1), (1,−1): the half above y = −x.
    const QuadCase cases[] = {{0.25f, 0.5f, 0}, {-0.5f, -0.25f, 1}, {0.9f, -0.8f, 0}, {-0.9f, 0.8f, 1}};
    for (const QuadCase& c : cases) {
        EXPECT_EQ(LinePick({c.x, c.y, 0}, {0, 0, 10}), m);
        EXPECT_EQ(PickedEntity(), m);
        EXPECT_VEC_NEAR(picked(), c.x, c.y, 5);
        EXPECT_VEC_NEAR(pickedNormal(), 0, 0, -1);
        EXPECT_NEAR(PickedTime(), 0.5f, EPS);
        EXPECT_EQ(PickedSurface(), s);
        EXPECT_EQ(PickedTriangle(), c.triangle) << c.x << "," << c.y;
    }
}

TEST_F(PickTest, MeshPlacedByItsWorldTransform) {
    const int cube = CreateCube();
    PositionEntity(cube, 0, 0, 10);
    ScaleEntity(cube, 2, 2, 2);
    EntityPickMode(cube, 2);
    EXPECT_EQ(LinePick({-0.5f, -0.5f, 0}, {0, 0, 20}), cube);
    EXPECT_VEC_NEAR(picked(), -0.5f, -0.5f, 8);
    EXPECT_VEC_NEAR(pickedNormal(), 0, 0, -1);
    EXPECT_NEAR(PickedTime(), 0.4f, EPS);
    EXPECT_EQ(PickedSurface(), GetSurface(cube, 1));
    EXPECT_EQ(PickedTriangle(), 1);

    // Turned by yaw 90, its +z face looks along −x.
    RotateEntity(cube, 0, 90, 0);
    EXPECT_EQ(LinePick({-10, 0.5f, 10.5f}, {20, 0, 0}), cube);
    EXPECT_VEC_NEAR(picked(), -2, 0.5f, 10.5f);
    EXPECT_VEC_NEAR(pickedNormal(), -1, 0, 0);
}

TEST_F(PickTest, PickRadiusTouchesFaceEdgeAndCorner) {
    int s = 0;
    const int m = quadMesh({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, &s);
    EntityPickMode(m, 2);
    // The face: the sphere touches at 5 − r; the picked point lies on the face.
    EXPECT_EQ(LinePick({0.2f, 0.3f, 0}, {0, 0, 10}, 0.5f), m);
    EXPECT_NEAR(PickedTime(), 0.45f, EPS);
    EXPECT_VEC_NEAR(picked(), 0.2f, 0.3f, 5);
    EXPECT_VEC_NEAR(pickedNormal(), 0, 0, -1);
    // Passing 0.3 beside the edge x = 1: the sphere's side touches the edge at z = 4.6.
    EXPECT_EQ(LinePick({1.3f, 0.2f, 0}, {0, 0, 10}, 0.5f), m);
    EXPECT_NEAR(PickedTime(), 0.46f, EPS);
    EXPECT_VEC_NEAR(pickedNormal(), 0.6f, 0, -0.8f);
    EXPECT_VEC_NEAR(picked(), 1, 0.2f, 5);
    // Beyond the corner (1, 1): it touches the corner itself.
    EXPECT_EQ(LinePick({1.3f, 1.4f, 0}, {0, 0, 10}, 0.6f), m);
    const float dz = std::sqrt(0.36f - 0.25f);
    EXPECT_NEAR(PickedTime(), (5 - dz) / 10, EPS);
    EXPECT_VEC_NEAR(picked(), 1, 1, 5);
    EXPECT_VEC_NEAR(pickedNormal(), 0.3f / 0.6f, 0.4f / 0.6f, -dz / 0.6f);
    // Far enough beside it, nothing; with radius 0 the edge is not touched either.
    EXPECT_EQ(LinePick({1.7f, 0, 0}, {0, 0, 10}, 0.6f), 0);
    EXPECT_EQ(LinePick({1.3f, 0.2f, 0}, {0, 0, 10}), 0);
}

TEST_F(PickTest, SurfacesAreOneSided) {
    const int m = quadMesh({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    EntityPickMode(m, 2);
    EXPECT_EQ(LinePick({0, 0, 10}, {0, 0, -10}), 0);
    EXPECT_EQ(LinePick({0, 0, 10}, {0, 0, -10}, 0.5f), 0);
    const int plane = groundPlane();
    EntityPickMode(plane, 2);
    EXPECT_EQ(LinePick({0, -5, 0}, {0, 10, 0}), 0);   // from below
    EXPECT_EQ(LinePick({3, 5, 4}, {0, -10, 0}), plane);
    EXPECT_VEC_NEAR(picked(), 3, 0, 4);
    EXPECT_VEC_NEAR(pickedNormal(), 0, 1, 0);
}

TEST_F(PickTest, SphereGeometry) {
    const int p = CreatePivot();
    PositionEntity(p, 0, 0, 10);
    EntityRadius(p, 2);
    EntityPickMode(p, 1);
    EXPECT_EQ(LinePick({0, 0, 0}, {0, 0, 20}), p);
    EXPECT_NEAR(PickedTime(), 0.4f, EPS);
    EXPECT_VEC_NEAR(picked(), 0, 0, 8);
    EXPECT_VEC_NEAR(pickedNormal(), 0, 0, -1);
    // A thick line touches the sphere earlier; the point is still on the sphere.
    EXPECT_EQ(LinePick({0, 0, 0}, {0, 0, 20}, 1), p);
    EXPECT_NEAR(PickedTime(), 0.35f, EPS);
    EXPECT_VEC_NEAR(picked(), 0, 0, 8);
    // A line starting inside does not pick it.
    EXPECT_EQ(LinePick({0, 0, 10}, {0, 0, 20}), 0);
}

TEST_F(PickTest, BoxGeometryRotatedWithScaleDropped) {
    const int p = CreatePivot();
    PositionEntity(p, 5, 0, 0);
    RotateEntity(p, 0, 90, 0);   // local +z looks along world −x
    ScaleEntity(p, 3, 3, 3);
    EntityBox(p, -1, -1, -2, 2, 2, 4);
    EntityPickMode(p, 3);
    EXPECT_EQ(LinePick({0, 0.5f, 0}, {10, 0, 0}), p);
    EXPECT_NEAR(PickedTime(), 0.3f, EPS);
    EXPECT_VEC_NEAR(picked(), 3, 0.5f, 0);
    EXPECT_VEC_NEAR(pickedNormal(), -1, 0, 0);
    // Outside the face (local x beyond 1 is world z beyond 1): a miss.
    EXPECT_EQ(LinePick({0, 0, 1.5f}, {10, 0, 0}), 0);
}

TEST_F(PickTest, NearestWinsWhateverTheCreationOrder) {
    const int far = quadMesh({0, 0, 8}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    const int near = quadMesh({0, 0, 4}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    EntityPickMode(far, 2);
    EntityPickMode(near, 2);
    EXPECT_EQ(LinePick({0, 0, 0}, {0, 0, 10}), near);
    HideEntity(near);
    EXPECT_EQ(LinePick({0, 0, 0}, {0, 0, 10}), far);
    ShowEntity(near);
    EXPECT_EQ(LinePick({0, 0, 0}, {0, 0, 10}), near);
    EntityPickMode(near, 0);
    EXPECT_EQ(LinePick({0, 0, 0}, {0, 0, 10}), far);
}

TEST_F(PickTest, MissKeepsPointSurfaceAndTriangle) {
    int s = 0;
    const int m = quadMesh({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, &s);
    EntityPickMode(m, 2);
    EXPECT_EQ(PickedTime(), 1.0f);
    EXPECT_EQ(PickedTriangle(), -1);
    LinePick({0.5f, 0.5f, 0}, {0, 0, 10});
    EXPECT_EQ(LinePick({0, 0, 0}, {0, 10, 0}), 0);
    EXPECT_EQ(PickedEntity(), 0);
    EXPECT_EQ(PickedTime(), 1.0f);
    EXPECT_VEC_NEAR(picked(), 0.5f, 0.5f, 5);
    EXPECT_EQ(PickedSurface(), s);
    EXPECT_EQ(PickedTriangle(), 0);
    // A sphere hit keeps the last triangle's surface and index.
    const int p = CreatePivot();
    PositionEntity(p, 0, 0, -10);
    EntityPickMode(p, 1);
    EXPECT_EQ(LinePick({0, 0, -20}, {0, 0, 15}), p);
    EXPECT_EQ(PickedSurface(), s);
    EXPECT_EQ(PickedTriangle(), 0);
}

TEST_F(PickTest, EntityPickReachesRangeAlongScaledForwardAxis) {
    const int target = quadMesh({0, 0, 15}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    EntityPickMode(target, 2);
    const int p = CreatePivot();
    EXPECT_EQ(EntityPick(p, 10), 0);
    ScaleEntity(p, 1, 1, 2);
    EXPECT_EQ(EntityPick(p, 10), target);
    EXPECT_NEAR(PickedTime(), 0.75f, EPS);
    // Turned away it sees nothing.
    RotateEntity(p, 0, 180, 0);
    EXPECT_EQ(EntityPick(p, 10), 0);
}

TEST_F(PickTest, ObscurersBlockVisibility) {
    const int a = CreatePivot();
    const int b = CreatePivot();
    PositionEntity(b, 0, 0, 10);
    EXPECT_EQ(EntityVisible(a, b), 1);
    const int wall = quadMesh({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    EntityPickMode(wall, 2, 0);
    EXPECT_EQ(EntityVisible(a, b), 1);   // pickable but no obscurer
    EntityPickMode(wall, 2, 1);
    EXPECT_EQ(EntityVisible(a, b), 0);
    EXPECT_EQ(EntityVisible(b, a), 1);   // seen from behind, the wall is not there
    HideEntity(wall);
    EXPECT_EQ(EntityVisible(a, b), 1);
    // The picked result is not touched.
    EXPECT_EQ(PickedTime(), 1.0f);
    EXPECT_EQ(PickedTriangle(), -1);
    // The two ends themselves never block.
    EntityPickMode(b, 1, 1);
    EXPECT_EQ(EntityVisible(a, b), 1);
}

TEST_F(PickTest, CameraPickSegment) {
    // A camera at height 10 looking straight down (pitch 90), zoom 1, near 1, far 100, 800 × 600.
    CameraPickView view;
    view.world = {rotationQuatDegrees(90, 0, 0).matrix(), {2, 10, 3}};
    view.frustumWidth = 2.0f;
    view.frustumHeight = 1.5f;
    view.viewportWidth = 800;
    view.viewportHeight = 600;
    view.nearRange = 1;
    view.farRange = 100;
    const Line centre = cameraPickLine(view, 400, 300);
    EXPECT_VEC_NEAR(centre.o, 2, 10, 3);
    EXPECT_VEC_NEAR(centre.d, 0, -100, 0);
    // The top-left corner: camera space (−1, 0.75) at the near plane, × far / near at the far plane.
    const Line corner = cameraPickLine(view, 0, 0);
    const Vector3 far = view.world * Vector3(-100, 75, 100);
    EXPECT_VEC_NEAR(corner.o + corner.d, far.x, far.y, far.z);
    view.orthographic = true;
    const Line ortho = cameraPickLine(view, 0, 0);
    const Vector3 near = view.world * Vector3(-1, 0.75f, 0);
    EXPECT_VEC_NEAR(ortho.o, near.x, near.y, near.z);
    EXPECT_VEC_NEAR(ortho.d, 0, -100, 0);

    // Through the world pick: the ground plane below the camera.
    view.orthographic = false;
    const int plane = groundPlane();
    EntityPickMode(plane, 2);
    EXPECT_EQ(pickWorld(*Scene::current(), cameraPickLine(view, 400, 300), 0), plane);
    EXPECT_VEC_NEAR(picked(), 2, 0, 3);
    EXPECT_NEAR(pickedNormal().y, 1, EPS);
}

TEST_F(PickTest, ChecksAndMeshEdits) {
    const int p = CreatePivot();
    EXPECT_RUNTIME_ERROR(cmd<int>("%CameraPick%camera#viewport_x#viewport_y", p, 0.0f, 0.0f),
                         "Entity is not a camera");
    EXPECT_RUNTIME_ERROR(EntityPickMode(p + 1000, 1), "Entity does not exist");
    EXPECT_RUNTIME_ERROR(EntityVisible(p, 0), "Entity does not exist");
    // An edited mesh is picked where its vertices now are.
    int s = 0;
    const int m = quadMesh({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, &s);
    EntityPickMode(m, 2);
    EXPECT_EQ(LinePick({0.5f, 0.5f, 0}, {0, 0, 10}), m);
    for (int i = 0; i < 4; ++i) {
        const Vector3 v = vertexPos(s, i);
        VertexCoords(s, i, v.x, v.y, 7);
    }
    EXPECT_EQ(LinePick({0.5f, 0.5f, 0}, {0, 0, 10}), m);
    EXPECT_VEC_NEAR(picked(), 0.5f, 0.5f, 7);
    Scene::end();
    EXPECT_RUNTIME_ERROR(LinePick({0, 0, 0}, {0, 0, 1}), "3D Graphics mode not set");
    EXPECT_EQ(PickedEntity(), 0);
    EXPECT_EQ(PickedTriangle(), -1);
}

}  // namespace

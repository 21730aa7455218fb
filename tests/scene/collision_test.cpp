// Collisions: rules, stopping and sliding against planes, walls, creases and corners, ellipsoids,
// sphere and box targets, the contacts on both entities, fast movers, the put-back of the tenth
// contact and of parallel contact planes, and the commands' checks.
#include <cmath>

#include "collide_fixture.h"

namespace {

class CollisionTest : public CollideFixture {
protected:
    // A wall x = 2 facing −x (towards the origin), 50 units wide in y and z.
    static int wallX(int* surf = nullptr) {
        return quadMesh({2, 0, 0}, {0, 50, 0}, {0, 0, 50}, {-1, 0, 0}, surf);
    }
};

constexpr float GAP = 0.001f;   // how far short of a contact plane a mover stops

TEST_F(CollisionTest, SphereFallingOnFloorStopsAtItsRadius) {
    const int floors[] = {floorMesh(), groundPlane()};
    for (const int floor : floors) {
        EntityType(floor, 2);
        Collisions(1, 2, 2, 2);
        const int m = mover({1, 5, 2});
        EXPECT_VEC_NEAR(moveTo(m, {1, -5, 2}), 1, 0.5f + GAP, 2);
        EXPECT_EQ(CountCollisions(m), 1);
        // Resting on it, a further push down goes nowhere.
        EXPECT_VEC_NEAR(moveTo(m, {1, -1, 2}), 1, 0.5f + GAP, 2);
        FreeEntity(m);
        EntityType(floor, 0);
    }
}

TEST_F(CollisionTest, TerrainsStopFallingSpheresOnFlatGroundAndSlopes) {
    const int terrain = cmd<int>("%CreateTerrain%grid_size%parent=0", 8, 0);
    ScaleEntity(terrain, 10, 10, 10);
    EntityType(terrain, 2);
    Collisions(1, 2, 2, 2);
    const int m = mover({15, 5, 15});
    EXPECT_VEC_NEAR(moveTo(m, {15, -5, 15}), 15, 0.5f + GAP, 15);
    EXPECT_EQ(CountCollisions(m), 1);
    FreeEntity(m);

    // A slope rising 1 unit of height per grid step along x: the sphere ends resting on it.
    for (int x = 0; x < 8; ++x) {
        for (int z = 0; z < 8; ++z) {
            cmd<void>("ModifyTerrain%terrain%terrain_x%terrain_z#height%realtime=0", terrain, x, z, x / 8.0f, 0);
        }
    }
    const int s = mover({35, 20, 35});
    const Vector3 end = moveTo(s, {35, -20, 35});
    const float ground = cmd<float>("#TerrainY%terrain#world_x#world_y#world_z", terrain, end.x, 0.0f, end.z);
    EXPECT_GT(end.y, ground);
    EXPECT_LT(end.y, ground + 1.5f);
    EXPECT_GE(CountCollisions(s), 1);
}

TEST_F(CollisionTest, SlidingAlongWallKeepsTangentialMovement) {
    EntityType(wallX(), 2);
    Collisions(1, 2, 2, 2);
    const int m = mover({0, 0, 0});
    // Aimed through the wall at (3, 0, 4): the wall takes the x part, z is travelled in full.
    EXPECT_VEC_NEAR(moveTo(m, {3, 0, 4}), 1.5f - GAP, 0, 4);
    // A shallow push slides as far along the wall as the move went.
    PositionEntity(m, 0, 0, 0);
    ResetEntity(m);
    EXPECT_VEC_NEAR(moveTo(m, {6, 0, 1}), 1.5f - GAP, 0, 1);
}

TEST_F(CollisionTest, StopAndSlideResponses) {
    struct Case {
        int response;
        Vector3 expected;
    };
    const Case cases[] = {{1, {1.5f - GAP, 0, 1.5f - GAP}}, {2, {1.5f - GAP, 0, 4}}, {3, {1.5f - GAP, 0, 4}}};
    for (const Case& c : cases) {
        const int wall = wallX();
        EntityType(wall, 2);
        ClearCollisions();
        Collisions(1, 2, 2, c.response);
        const int m = mover({0, 0, 0});
        SCOPED_TRACE(c.response);
        EXPECT_VEC_NEAR(moveTo(m, {4, 0, 4}), c.expected.x, c.expected.y, c.expected.z);
        FreeEntity(m);
        FreeEntity(wall);
    }
}

TEST_F(CollisionTest, SlopeResponses) {
    // A slope through the origin facing (1, 1, 0): straight down onto it, response 3 stays where it
    // first touches, response 2 slides down it.
    const Vector3 n = Vector3(1, 1, 0).normalized();
    const int slope = quadMesh({0, 0, 0}, Vector3(1, -1, 0).normalized() * 50, {0, 0, 50}, n);
    EntityType(slope, 2);
    const float touch = 0.5f * std::sqrt(2.0f) + GAP * std::sqrt(2.0f);
    Collisions(1, 2, 2, 3);
    int m = mover({0, 3, 0});
    EXPECT_VEC_NEAR(moveTo(m, {0, -3, 0}), 0, touch, 0);
    FreeEntity(m);
    ClearCollisions();
    Collisions(1, 2, 2, 2);
    m = mover({0, 3, 0});
    const Vector3 slid = moveTo(m, {0, -3, 0});
    EXPECT_GT(slid.x, 1.8f);
    EXPECT_NEAR(n.dot(slid), 0.5f + GAP, EPS);   // still resting on the slope
}

TEST_F(CollisionTest, CreaseOfTwoPlanesSlidesAlongIt) {
    // The floor and an overhanging wall through x = 2 facing (−1, −1, 0) meet along a line in z.
    const int floor = floorMesh();
    const Vector3 n = Vector3(-1, -1, 0).normalized();
    const int overhang = quadMesh({2, 0, 0}, Vector3(1, -1, 0).normalized() * 50, {0, 0, 50}, n);
    EntityType(floor, 2);
    EntityType(overhang, 2);
    Collisions(1, 2, 2, 2);
    const int m = mover({0, 0.6f, 0});
    const Vector3 end = moveTo(m, {3, -0.4f, 2});
    EXPECT_NEAR(end.y, 0.5f + GAP, EPS);
    EXPECT_NEAR(n.dot(end - Vector3(2, 0, 0)), 0.5f + GAP, 2 * EPS);
    EXPECT_GT(end.z, 1.0f);   // went on along the crease
    EXPECT_EQ(CountCollisions(m), 2);
}

TEST_F(CollisionTest, CornerOfThreePlanesStops) {
    const int walls[] = {floorMesh(), wallX(), quadMesh({0, 0, 2}, {50, 0, 0}, {0, 50, 0}, {0, 0, -1})};
    for (const int w : walls) {
        EntityType(w, 2);
    }
    Collisions(1, 2, 2, 2);
    const int m = mover({0, 0.6f, 0});
    EXPECT_VEC_NEAR(moveTo(m, {3, -1.6f, 3}), 1.5f - GAP, 0.5f + GAP, 1.5f - GAP);
    // Pushed on into the corner it stays there.
    EXPECT_VEC_NEAR(moveTo(m, {2.5f, -1, 3}), 1.5f - GAP, 0.5f + GAP, 1.5f - GAP);
}

TEST_F(CollisionTest, EllipsoidRadii) {
    const int floor = floorMesh();
    EntityType(floor, 2);
    EntityType(wallX(), 2);
    Collisions(1, 2, 2, 2);
    const int m = mover({0, 5, 0});
    EntityRadius(m, 0.5f, 1.0f);
    // Vertically the y radius counts (the gap scales with it), horizontally the x radius.
    EXPECT_VEC_NEAR(moveTo(m, {0, -5, 0}), 0, 1 + 2 * GAP, 0);
    EXPECT_VEC_NEAR(collisionPoint(m, 1), 0, 0, 0);
    EXPECT_VEC_NEAR(moveTo(m, {5, 1 + 2 * GAP, 0}), 1.5f - GAP, 1 + 2 * GAP, 0);
    EXPECT_VEC_NEAR(collisionPoint(m, 1), 2, 1 + 2 * GAP, 0);
}

TEST_F(CollisionTest, SphereAndBoxTargets) {
    struct Case {
        int method;
        float stop;
    };
    // Target at x = 5: a sphere of radius 1, or the box from x − 1 to x + 1.
    const Case cases[] = {{1, 3.5f - GAP}, {3, 3.5f - GAP}};
    for (const Case& c : cases) {
        const int target = CreatePivot();
        PositionEntity(target, 5, 0, 0);
        EntityType(target, 2);
        ClearCollisions();
        Collisions(1, 2, c.method, 1);
        const int m = mover({0, 0, 0});
        EXPECT_VEC_NEAR(moveTo(m, {10, 0, 0}), c.stop, 0, 0);
        EXPECT_VEC_NEAR(collisionPoint(m, 1), 4, 0, 0);
        EXPECT_VEC_NEAR(collisionNormal(m, 1), -1, 0, 0);
        EXPECT_EQ(CollisionSurface(m, 1), 0);
        EXPECT_EQ(CollisionTriangle(m, 1), -1);
        FreeEntity(m);
        FreeEntity(target);
    }
    // A turned, scaled box: scale dropped, rotation kept; EntityBox orders its corners.
    const int box = CreatePivot();
    PositionEntity(box, 5, 0, 0);
    RotateEntity(box, 0, 90, 0);
    ScaleEntity(box, 4, 4, 4);
    EntityBox(box, 1, 1, 2, -2, -2, -4);
    EntityType(box, 2);
    ClearCollisions();
    Collisions(1, 2, 3, 1);
    const int m = mover({0, 0, 0});
    EXPECT_VEC_NEAR(moveTo(m, {10, 0, 0}), 2.5f - GAP, 0, 0);
}

TEST_F(CollisionTest, ContactsOnBothEntities) {
    int surf = 0;
    const int wall = wallX(&surf);
    EntityType(wall, 2);
    Collisions(1, 2, 2, 1);
    const int m = mover({0, 0.5f, 1});
    moveTo(m, {4, 0.5f, 1});
    ASSERT_EQ(CountCollisions(m), 1);
    ASSERT_EQ(CountCollisions(wall), 1);
    for (const int e : {m, wall}) {
        EXPECT_VEC_NEAR(collisionPoint(e, 1), 2, 0.5f, 1);
        EXPECT_VEC_NEAR(collisionNormal(e, 1), -1, 0, 0);
        EXPECT_NEAR(CollisionTime(e, 1), 1.5f / 4, EPS);
        EXPECT_EQ(CollisionSurface(e, 1), surf);
        EXPECT_EQ(CollisionTriangle(e, 1), 0);
    }
    EXPECT_EQ(CollisionEntity(m, 1), wall);
    EXPECT_EQ(CollisionEntity(wall, 1), m);
    EXPECT_EQ(EntityCollided(m, 2), wall);
    EXPECT_EQ(EntityCollided(wall, 1), m);
    EXPECT_EQ(EntityCollided(m, 3), 0);
    // The next update without movement clears them.
    UpdateWorld();
    EXPECT_EQ(CountCollisions(m), 0);
    EXPECT_EQ(CountCollisions(wall), 0);
}

TEST_F(CollisionTest, TargetUpdatedAfterTheMoverKeepsItsContact) {
    Collisions(1, 2, 2, 1);
    const int m = mover({0, 0, 0});
    const int wall = wallX();   // created after the mover, so updated after it
    EntityType(wall, 2);
    moveTo(m, {4, 0, 0});
    EXPECT_EQ(CountCollisions(m), 1);
    EXPECT_EQ(CountCollisions(wall), 1);
}

TEST_F(CollisionTest, FastMoverDoesNotPassThroughThinMesh) {
    EntityType(wallX(), 2);
    Collisions(1, 2, 2, 2);
    const int m = mover({0, 0, 0}, 0.1f);
    EXPECT_VEC_NEAR(moveTo(m, {100000, 0, 0}), 1.9f - GAP, 0, 0);
}

TEST_F(CollisionTest, MovementBelowThresholdAndResetSweepNothing) {
    const int wall = wallX();
    EntityType(wall, 2);
    Collisions(1, 2, 2, 1);
    // Overlapping the wall but not moving: no contact.
    const int m = mover({1.8f, 0, 0});
    moveTo(m, {1.8f + 0.0000005f, 0, 0});
    EXPECT_EQ(CountCollisions(m), 0);
    // A teleport through the wall followed by ResetEntity does not sweep from the old place.
    PositionEntity(m, 0, 0, 0);
    ResetEntity(m);
    UpdateWorld();
    PositionEntity(m, 5, 0, 0);
    ResetEntity(m);
    EXPECT_VEC_NEAR(moveTo(m, {6, 0, 0}), 6, 0, 0);
    EXPECT_EQ(CountCollisions(m), 0);
    // Without the reset the same jump is stopped.
    PositionEntity(m, 0, 0, 0);
    ResetEntity(m);
    EXPECT_VEC_NEAR(moveTo(m, {6, 0, 0}), 1.5f - GAP, 0, 0);
}

TEST_F(CollisionTest, RulesAndTypes) {
    const int wall = wallX();
    EntityType(wall, 2);
    Collisions(1, 2, 2, 1);
    Collisions(1, 2, 2, 2);   // the first rule for the pair stays
    const int m = mover({0, 0, 0});
    EXPECT_VEC_NEAR(moveTo(m, {4, 0, 4}), 1.5f - GAP, 0, 1.5f - GAP);
    ClearCollisions();
    EXPECT_VEC_NEAR(moveTo(m, {5, 0, 4}), 5, 0, 4);   // no rules: straight through

    // Recursive types reach every descendant; GetEntityType reads them back.
    const int parent = CreatePivot();
    const int child = CreatePivot(parent);
    EntityType(parent, 7, 1);
    EXPECT_EQ(GetEntityType(child), 7);
    EntityType(parent, 8);
    EXPECT_EQ(GetEntityType(parent), 8);
    EXPECT_EQ(GetEntityType(child), 7);
    // Rules for types without a list change nothing.
    Collisions(1000, 2, 2, 1);
    Collisions(-1, 2, 2, 1);

    EXPECT_RUNTIME_ERROR(EntityType(m, 1000), "EntityType ID must be in the range 0...999");
    EXPECT_RUNTIME_ERROR(EntityType(m, -1), "EntityType ID must be in the range 0...999");
    EXPECT_RUNTIME_ERROR(collisionPoint(m, 1), "Collision index out of range");
    EXPECT_RUNTIME_ERROR(CollisionEntity(m, 0), "Collision index out of range");
    EXPECT_RUNTIME_ERROR(CountCollisions(m + 4096), "Entity does not exist");
}

TEST_F(CollisionTest, TargetsAreTestedWhereTheirSweepLeftThem) {
    // Two movers of type 1 colliding with each other as spheres: the first moves into the second's
    // old place; the second, processed later, sees the first where its own sweep left it.
    Collisions(1, 1, 1, 1);
    const int a = mover({0, 0, 0});
    const int b = mover({5, 0, 0});
    PositionEntity(a, 2, 0, 0);
    PositionEntity(b, 3, 0, 0);
    UpdateWorld();
    EXPECT_VEC_NEAR(worldPosition(a), 2, 0, 0);   // b was still at 5 for a's sweep
    EXPECT_VEC_NEAR(worldPosition(b), 3 + GAP, 0, 0);
    EXPECT_EQ(CountCollisions(a), 1);
    EXPECT_EQ(CountCollisions(b), 1);
}

// Sliding up the inside of a curved ramp (a flat run, then 12 facets each 7° steeper than the last)
// touches a new facet at every step. A short move ends up the ramp; a move long enough to reach the
// tenth contact is put back where it started.
TEST_F(CollisionTest, TenthContactPutsTheMoverBack) {
    const int ramp = CreateMesh();
    const int s = CreateSurface(ramp);
    addQuad(s, {0, 0, 0}, {2, 0, 0}, {0, 0, 5}, {0, 1, 0});
    Vector3 at(2, 0, 0);
    for (int k = 1; k <= 12; ++k) {
        const float a = 7.0f * k * 3.14159265f / 180.0f;
        const Vector3 along = Vector3(std::cos(a), std::sin(a), 0) * 0.3f;
        addQuad(s, at + along * 0.5f, along * 0.5f, {0, 0, 5}, {-std::sin(a), std::cos(a), 0});
        at += along;
    }
    EntityType(ramp, 2);
    Collisions(1, 2, 2, 2);
    const Vector3 start(-1.5f, 0.102f, 0);
    const struct {
        float run;
        bool putBack;
    } cases[] = {{4.5f, false}, {20.0f, true}};
    for (const auto& c : cases) {
        const int m = mover(start, 0.1f);
        const Vector3 end = moveTo(m, start + Vector3(c.run, -0.02f, 0));
        if (c.putBack) {
            EXPECT_EQ(CountCollisions(m), 10);
            EXPECT_VEC_NEAR(end, start.x, start.y, start.z);
        } else {
            EXPECT_GT(CountCollisions(m), 2);
            EXPECT_LT(CountCollisions(m), 10);
            EXPECT_GT(end.x, 2.0f);
            EXPECT_GT(end.y, 0.1f);
        }
        FreeEntity(m);
    }
}

// Between a floor and a ceiling a hair more than the mover's diameter apart, a mover resting a
// little inside the floor's skin is moved into the floor: the slide carries it up into the ceiling,
// whose plane is parallel to the floor's. Instead of stopping part way it is put back.
TEST_F(CollisionTest, ParallelContactPlanesPutTheMoverBack) {
    EntityType(floorMesh(), 2);
    EntityType(quadMesh({0, 1.0009f, 0}, {50, 0, 0}, {0, 0, 50}, {0, -1, 0}), 2);
    Collisions(1, 2, 2, 2);
    const int m = mover({0, 0.4997f, 0});
    const Vector3 end = moveTo(m, {3, 0.2997f, 0});
    EXPECT_EQ(CountCollisions(m), 2);
    EXPECT_VEC_NEAR(collisionNormal(m, 1), 0, 1, 0);
    EXPECT_VEC_NEAR(collisionNormal(m, 2), 0, -1, 0);
    EXPECT_VEC_NEAR(end, 0, 0.4997f, 0);
}

}  // namespace

namespace {

// A ray along the shared diagonal of a long quad far from the world's origin (where the GUI camera
// sits) hits one of its two triangles: no gap opens between them.
TEST(SweepTriangleTest, RaysAlongTheDiagonalOfAFarQuadHitOneHalf) {
    const Vector3 eye(65535.0f, 65535.0f, 65535.0f);
    const Vector3 centre = eye + Vector3(320.0f, -400.0f, 640.0f);
    const Vector3 half(100.0f, 30.0f, 0.0f);
    const Vector3 a = centre + Vector3(-half.x, half.y, 0), b = centre + Vector3(half.x, half.y, 0);
    const Vector3 c = centre + Vector3(half.x, -half.y, 0), d = centre + Vector3(-half.x, -half.y, 0);
    int misses = 0;
    for (int i = 1; i < 400; ++i) {
        const float s = static_cast<float>(i) / 400.0f;
        const Vector3 target = b + (d - b) * s;   // on the diagonal b-d
        const Line ray(eye, (target - eye) * 2.0f);
        CollisionRecord rec;
        // The two halves wound alike, both facing the eye: the diagonal runs b to d in one, d to b in the other.
        const bool first = sweepTriangle(ray, 0.0f, a, b, d, rec);
        const bool second = sweepTriangle(ray, 0.0f, b, c, d, rec);
        misses += first || second ? 0 : 1;
    }
    EXPECT_EQ(misses, 0);
}

}  // namespace

// Transform commands against hand-computed placements. Yaw 90 maps the axes X → +Z and Z → −X.
#include <cmath>
#include <functional>

#include "scene/entity.h"
#include "scene_fixture.h"

using EntityTransform = SceneFixture;

namespace {

// One row of the placement table: the label shown as the trace message, a builder that creates
// entities through the commands under test and returns the one to read back, and its expected
// local and world positions.
struct PlacementCase {
    const char* what;
    std::function<int()> build;   // returns the entity to read back
    Vector3 local, world;
};

}  // namespace

TEST_F(EntityTransform, PlacementTable) {
    // r2 is sin 45° = cos 45°, used by the last row, where an offset of 2 is yawed by 45°.
    const float r2 = std::sqrt(0.5f);
    const PlacementCase cases[] = {
        {"yaw 90 then move forward goes to -x",
         [] {
             // Yaw 90 turns the forward axis +Z to −X, and MoveEntity steps along the entity's own
             // axes, so one unit forward lands at (−1, 0, 0).
             const int e = CreatePivot();
             RotateEntity(e, 0, 90, 0);
             MoveEntity(e, 0, 0, 1);
             return e;
         },
         {-1, 0, 0}, {-1, 0, 0}},
        {"two turns of 90 face backwards",
         [] {
             // TurnEntity adds to the current rotation, so the two turns give yaw 180, and forward
             // becomes −Z.
             const int e = CreatePivot();
             TurnEntity(e, 0, 90, 0);
             TurnEntity(e, 0, 90, 0);
             MoveEntity(e, 0, 0, 2);
             return e;
         },
         {0, 0, -2}, {0, 0, -2}},
        {"move ignores scale",
         [] {
             // Scale 3 does not stretch the entity's own move: one unit along X still ends at x =
             // 1.
             const int e = CreatePivot();
             ScaleEntity(e, 3, 3, 3);
             MoveEntity(e, 1, 0, 0);
             return e;
         },
         {1, 0, 0}, {1, 0, 0}},
        {"pitch 90 moves forward goes down",
         [] {
             // Pitch 90 turns +Z down to −Y, so a positive pitch tilts forward downward.
             const int e = CreatePivot();
             RotateEntity(e, 90, 0, 0);
             MoveEntity(e, 0, 0, 1);
             return e;
         },
         {0, -1, 0}, {0, -1, 0}},
        {"child of yawed parent",
         [] {
             // The parent's yaw turns the child's (0, 0, 5) into (−5, 0, 0), and the parent's (10,
             // 0, 0) moves it to world (5, 0, 0).
             const int p = CreatePivot();
             PositionEntity(p, 10, 0, 0);
             RotateEntity(p, 0, 90, 0);
             const int c = CreatePivot(p);
             PositionEntity(c, 0, 0, 5);
             return c;
         },
         {0, 0, 5}, {5, 0, 0}},
        {"child of scaled parent",
         [] {
             // The parent's scale 2 doubles the child's offset to (0, 2, 0), and the parent's
             // position moves it to (1, 2, 0).
             const int p = CreatePivot();
             PositionEntity(p, 1, 0, 0);
             ScaleEntity(p, 2, 2, 2);
             const int c = CreatePivot(p);
             PositionEntity(c, 0, 1, 0);
             return c;
         },
         {0, 1, 0}, {1, 2, 0}},
        {"translate follows the parent's axes",
         [] {
             // Without the global flag the step is taken in the parent's space, so local becomes
             // (0, 0, 1), which the parent's yaw places at world (−1, 0, 0).
             const int p = CreatePivot();
             RotateEntity(p, 0, 90, 0);
             const int c = CreatePivot(p);
             TranslateEntity(c, 0, 0, 1);
             return c;
         },
         {0, 0, 1}, {-1, 0, 0}},
        {"global translate follows the world's axes",
         [] {
             // With the global flag the step is along world +Z, and undoing the parent's yaw maps
             // world Z back to local X.
             const int p = CreatePivot();
             RotateEntity(p, 0, 90, 0);
             const int c = CreatePivot(p);
             TranslateEntity(c, 0, 0, 1, 1);
             return c;
         },
         {1, 0, 0}, {0, 0, 1}},
        {"global position under a yawed, scaled parent",
         [] {
             // Setting world (2, 0, 4) undoes the parent in reverse order: minus its position
             // gives (2, 0, 0), divided by scale 2 gives (1, 0, 0), and undoing yaw 90 gives local
             // (0, 0, −1).
             const int p = CreatePivot();
             PositionEntity(p, 0, 0, 4);
             RotateEntity(p, 0, 90, 0);
             ScaleEntity(p, 2, 2, 2);
             const int c = CreatePivot(p);
             PositionEntity(c, 2, 0, 4, 1);
             return c;
         },
         {0, 0, -1}, {2, 0, 4}},
        {"three deep: yawed, pitched, then forward",
         [] {
             // Traced from the leaf: b's pitch turns c's (0, 0, 3) into (0, −3, 0), and b's offset
             // makes it (0, −3, 2); a's yaw then gives (−2, −3, 0), and a's (1, 0, 0) gives (−1,
             // −3, 0).
             const int a = CreatePivot();
             PositionEntity(a, 1, 0, 0);
             RotateEntity(a, 0, 90, 0);
             const int b = CreatePivot(a);
             PositionEntity(b, 0, 0, 2);
             RotateEntity(b, 90, 0, 0);
             const int c = CreatePivot(b);
             PositionEntity(c, 0, 0, 3);
             return c;
         },
         {0, 0, 3}, {-1, -3, 0}},
        {"three deep with yaw 45 and scale",
         [] {
             // b's scale doubles c's offset to (0, 0, 2), and a's yaw 45 turns it toward −X: (−2
             // sin 45°, 0, 2 cos 45°).
             const int a = CreatePivot();
             RotateEntity(a, 0, 45, 0);
             const int b = CreatePivot(a);
             ScaleEntity(b, 2, 2, 2);
             const int c = CreatePivot(b);
             PositionEntity(c, 0, 0, 1);
             return c;
         },
         {0, 0, 1}, {-2 * r2, 0, 2 * r2}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int e = c.build();
        EXPECT_VEC_NEAR(localPosition(e), c.local.x, c.local.y, c.local.z);
        EXPECT_VEC_NEAR(worldPosition(e), c.world.x, c.world.y, c.world.z);
    }
}

// Angles given to RotateEntity come back for pitch in (−90, 90).
TEST_F(EntityTransform, EulerAnglesReadBack) {
    // The rows cover single angles, mixed signs, yaw and roll near ±180, and pitch near −90, where
    // an equivalent but different triple could come back.
    const float cases[][3] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60},        {20, -70, 15},
                              {-45, 170, -120}, {80, -179, 179}, {-89, 10, -5}};
    // One entity serves every row because RotateEntity sets the rotation outright rather than
    // adding to it.
    const int e = CreatePivot();
    for (const auto& a : cases) {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        RotateEntity(e, a[0], a[1], a[2]);
        EXPECT_NEAR(EntityPitch(e), a[0], 1e-3f);
        EXPECT_NEAR(EntityYaw(e), a[1], 1e-3f);
        EXPECT_NEAR(EntityRoll(e), a[2], 1e-3f);
    }
}

// Without the flag yaw reads relative to the parent; with it, it reads in the world, so 40 under
// 30 reads 70.
TEST_F(EntityTransform, LocalAndGlobalRotationReadBack) {
    const int p = CreatePivot();
    RotateEntity(p, 0, 30, 0);
    const int c = CreatePivot(p);
    RotateEntity(c, 0, 40, 0);
    EXPECT_NEAR(EntityYaw(c), 40, 1e-3f);
    EXPECT_NEAR(EntityYaw(c, 1), 70, 1e-3f);
    RotateEntity(c, 0, 10, 0, 1);   // world yaw 10 under a parent at 30
    // The local yaw becomes 10 − 30 = −20, so the world yaw stays 10.
    EXPECT_NEAR(EntityYaw(c), -20, 1e-3f);
    EXPECT_NEAR(EntityYaw(c, 1), 10, 1e-3f);
    TurnEntity(c, 0, 5, 0, 1);
    EXPECT_NEAR(EntityYaw(c, 1), 15, 1e-3f);
}

// The parent scales by (2, 4, 8), so a world scale of 4 leaves the child a local scale of (2, 1,
// 0.5), which only its own child shows.
TEST_F(EntityTransform, GlobalScaleDividesByParentScale) {
    const int p = CreatePivot();
    ScaleEntity(p, 2, 4, 8);
    const int c = CreatePivot(p);
    ScaleEntity(c, 4, 4, 4, 1);
    // The child's own position is scaled by the parent alone, so (1, 1, 1) lands at (2, 4, 8).
    PositionEntity(c, 1, 1, 1);
    EXPECT_VEC_NEAR(worldPosition(c), 2, 4, 8);
    PositionEntity(c, 0, 0, 0);
    const int g = CreatePivot(c);
    // With the child at the origin, the grandchild's (1, 1, 1) is scaled by both: (2·2, 4·1,
    // 8·0.5) = (4, 4, 4).
    PositionEntity(g, 1, 1, 1);
    EXPECT_VEC_NEAR(worldPosition(g), 4, 4, 4);
}

// TurnEntity turns about the entity's own axes: a pitch after a yaw tilts the yawed forward axis.
TEST_F(EntityTransform, LocalTurnUsesOwnAxes) {
    const int e = CreatePivot();
    TurnEntity(e, 0, 90, 0);
    TurnEntity(e, 90, 0, 0);
    // After the yaw, the own X axis lies along world +Z; pitching about it carries forward from −X
    // down to −Y, and X stays at +Z.
    EXPECT_VEC_NEAR(TFormVector(0, 0, 1, e, 0), 0, -1, 0);
    EXPECT_VEC_NEAR(TFormVector(1, 0, 0, e, 0), 0, 0, 1);
    const int g = CreatePivot();
    TurnEntity(g, 0, 90, 0, 1);
    TurnEntity(g, 90, 0, 0, 1);   // about the world X axis: forward (−1,0,0) stays
    EXPECT_VEC_NEAR(TFormVector(0, 0, 1, g, 0), -1, 0, 0);
}

TEST_F(EntityTransform, PointEntityAimsForwardAxisAtTarget) {
    const int e = CreatePivot();
    PositionEntity(e, 1, 2, 3);
    const int t = CreatePivot();
    PositionEntity(t, 2, 3, 4);
    cmd<void>("PointEntity%entity%target#roll=0", e, t, 0.0f);
    // The target is (1, 1, 1) away: yaw −45 faces the +X,+Z diagonal, and a negative pitch of
    // atan(1/√2) tilts the forward axis up.
    EXPECT_NEAR(EntityPitch(e, 1), -std::atan2(1.0f, std::sqrt(2.0f)) * RAD_TO_DEG, 1e-3f);
    EXPECT_NEAR(EntityYaw(e, 1), -45, 1e-3f);
    // A point √3 along the aimed forward axis must land on the target.
    EXPECT_VEC_NEAR(TFormPoint(0, 0, std::sqrt(3.0f), e, 0), 2, 3, 4);
    cmd<void>("PointEntity%entity%target#roll=0", e, t, 30.0f);
    EXPECT_NEAR(EntityRoll(e, 1), 30, 1e-3f);
    // The roll of 30 spins about the aimed axis, so the target is still hit.
    EXPECT_VEC_NEAR(TFormPoint(0, 0, std::sqrt(3.0f), e, 0), 2, 3, 4);
}

TEST_F(EntityTransform, AlignToVectorTurnsTheNamedAxis) {
    // axis 1, 2 or 3 names X, Y or Z (the lookup below treats any other value as Z), and rate is
    // the fraction of the turn taken.
    struct Case {
        const char* what;
        Vector3 v;
        int axis;
        float rate;
        Vector3 axisAfter;   // world image of the named axis
    };
    const float r2 = std::sqrt(0.5f);
    // The length of the vector does not matter, rate 0.5 stops at 45° between Z and X, and a zero
    // vector leaves the rotation unchanged.
    const Case cases[] = {
        {"z onto x", {5, 0, 0}, 3, 1, {1, 0, 0}},
        {"z halfway to x", {1, 0, 0}, 3, 0.5f, {r2, 0, r2}},
        {"x onto y", {0, 2, 0}, 1, 1, {0, 1, 0}},
        {"y onto z", {0, 0, 1}, 2, 1, {0, 0, 1}},
        {"z onto its opposite", {0, 0, -1}, 3, 1, {0, 0, -1}},
        {"already aligned", {0, 0, 3}, 3, 1, {0, 0, 1}},
        {"zero vector changes nothing", {0, 0, 0}, 3, 1, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int e = CreatePivot();
        cmd<void>("AlignToVector%entity#vector_x#vector_y#vector_z%axis#rate=1", e, c.v.x, c.v.y, c.v.z, c.axis,
                  c.rate);
        const Vector3 unit = c.axis == 1 ? Vector3(1, 0, 0) : c.axis == 2 ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
        EXPECT_VEC_NEAR(TFormVector(unit.x, unit.y, unit.z, e, 0), c.axisAfter.x, c.axisAfter.y, c.axisAfter.z);
        // Each row uses a fresh, unrotated pivot and frees it, so no alignment carries over to the
        // next row.
        FreeEntity(e);
    }
    // The opposite case turns about the world x axis for axis 3, so y flips too.
    const int e = CreatePivot();
    cmd<void>("AlignToVector%entity#vector_x#vector_y#vector_z%axis#rate=1", e, 0.0f, 0.0f, -1.0f, 3, 1.0f);
    EXPECT_VEC_NEAR(TFormVector(0, 1, 0, e, 0), 0, -1, 0);
}

TEST_F(EntityTransform, AlignToVectorWorksUnderARotatedParent) {
    const int p = CreatePivot();
    RotateEntity(p, 30, 60, 10);
    const int c = CreatePivot(p);
    RotateEntity(c, -20, 5, 40);
    cmd<void>("AlignToVector%entity#vector_x#vector_y#vector_z%axis#rate=1", c, 0.0f, 1.0f, 0.0f, 3, 1.0f);
    // The rotations of both parent and child are arbitrary, yet Z ends on world +Y, so the vector
    // is taken in world space.
    EXPECT_VEC_NEAR(TFormVector(0, 0, 1, c, 0), 0, 1, 0);
}

TEST_F(EntityTransform, TFormBetweenEntities) {
    const int a = CreatePivot();
    PositionEntity(a, 10, 0, 0);
    RotateEntity(a, 0, 90, 0);
    const int b = CreatePivot();
    PositionEntity(b, 0, 5, 0);
    ScaleEntity(b, 2, 2, 2);
    // a's (0, 0, 1) yaws to (−1, 0, 0), and adding a's position gives (9, 0, 0). Into b that is
    // (9, −5, 0) / 2 = (4.5, −2.5, 0).
    EXPECT_VEC_NEAR(TFormPoint(0, 0, 1, a, 0), 9, 0, 0);
    EXPECT_VEC_NEAR(TFormPoint(0, 0, 1, a, b), 4.5f, -2.5f, 0);
    // Entity 0 is the world here: world (9, 0, 0) minus a's position is (−1, 0, 0), which undoing
    // the yaw turns back into (0, 0, 1).
    EXPECT_VEC_NEAR(TFormPoint(9, 0, 0, 0, a), 0, 0, 1);
    EXPECT_VEC_NEAR(TFormPoint(1, 2, 3, 0, 0), 1, 2, 3);
    // A vector skips translation but keeps b's scale, so it is halved; the normal is brought back
    // to unit length.
    EXPECT_VEC_NEAR(TFormVector(0, 0, 1, a, b), -0.5f, 0, 0);
    EXPECT_VEC_NEAR(TFormNormal(0, 0, 1, a, b), -1, 0, 0);
    // A normal under a non-uniform scale follows the inverse transpose: the plane y + z = 0
    // stretched along y has the normal (0, 1/2, 1), normalised.
    const int s = CreatePivot();
    ScaleEntity(s, 1, 2, 1);
    // n normalises (0, 1/2, 1), whose squared length is 1/4 + 1 = 1.25.
    const float n = 1 / std::sqrt(1.25f);
    EXPECT_VEC_NEAR(TFormNormal(0, 1, 1, s, 0), 0, 0.5f * n, n);
    const float r2 = std::sqrt(0.5f);
    // Going back into s undoes the stretch and recovers (0, 1, 1) normalised.
    EXPECT_VEC_NEAR(TFormNormal(0, 0.5f * n, n, 0, s), 0, r2, r2);
}

TEST_F(EntityTransform, MeasuresBetweenEntities) {
    const int e = CreatePivot();
    const int t = CreatePivot();
    auto deltaYaw = [&] { return cmd<float>("#DeltaYaw%src_entity%dest_entity", e, t); };
    auto deltaPitch = [&] { return cmd<float>("#DeltaPitch%src_entity%dest_entity", e, t); };
    PositionEntity(t, 3, 4, 0);
    EXPECT_FLOAT_EQ(cmd<float>("#EntityDistance%source_entity%destination_entity", e, t), 5);
    PositionEntity(t, 0, 0, 5);
    EXPECT_FLOAT_EQ(deltaYaw(), 0);
    PositionEntity(t, 0, 0, -5);
    // Straight behind reads −180, not +180.
    EXPECT_FLOAT_EQ(deltaYaw(), -180);
    PositionEntity(t, -1, 0, 0);
    EXPECT_NEAR(deltaYaw(), 90, 1e-4f);   // turning yaw by +90 faces −x
    PositionEntity(t, 0, 1, 1);
    // Up and forward at 45° gives −45, because an upward turn is negative pitch.
    EXPECT_NEAR(deltaPitch(), -45, 1e-4f);
    RotateEntity(e, 0, 179, 0);
    PositionEntity(t, 0, 0, -1);   // target behind at yaw 180; facing 179 needs +1
    // The result wraps to the short way round, +1, rather than −359.
    EXPECT_NEAR(deltaYaw(), 1, 1e-3f);
    // A bare direction uses the same signs: (1, 0, 1) needs yaw −45, and (0, −1, 1), which points
    // down and forward, needs pitch +45.
    EXPECT_NEAR(cmd<float>("#VectorYaw#x#y#z", 1.0f, 0.0f, 1.0f), -45, 1e-4f);
    EXPECT_NEAR(cmd<float>("#VectorPitch#x#y#z", 0.0f, -1.0f, 1.0f), 45, 1e-4f);
}

TEST_F(EntityTransform, MatrixElementsOfWorldTransform) {
    const int e = CreatePivot();
    PositionEntity(e, 1, 2, 3);
    RotateEntity(e, 0, 90, 0);
    auto element = [&](int row, int col) { return cmd<float>("#GetMatElement%entity%row%column", e, row, col); };
    // Rows 0 to 2 hold the world images of X, Y and Z, and row 3 holds the position; yaw 90 sends
    // X to (0, 0, 1) and Z to (−1, 0, 0).
    EXPECT_NEAR(element(0, 2), 1, EPS);
    EXPECT_NEAR(element(2, 0), -1, EPS);
    EXPECT_NEAR(element(1, 1), 1, EPS);
    EXPECT_FLOAT_EQ(element(3, 1), 2);
    EXPECT_FLOAT_EQ(element(7, 2), 3);
    EXPECT_FLOAT_EQ(element(0, 3), 0);
    // Column 3 of an axis row reads 0, and a negative row returns 0.
    EXPECT_FLOAT_EQ(element(-1, 0), 0);
}

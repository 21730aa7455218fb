// Keyframe animation: key stores and sequences made with SetAnimKey and AddAnimSeq, the playback
// modes, speed, transitions, SetAnimTime, ExtractAnimSeq, LoadAnimSeq, skinned meshes from the chunked
// format, copies, freed members, and the queries on entities without animation.
#include "model_fixture.h"
#include "scene/animation.h"
#include "scene/object.h"

using namespace modelfiles;

namespace {

// A mesh "body" (three vertices) with a bone "bone" that rises from y 0 to 5 over ten frames.
Bytes skinnedZ3D(float top = 5) {
    Z3D z;
    z.begin("ZK3D").i(1);
    z.node("body");
    z.begin("MESH").i(-1).begin("VRTS").i(0).i(0).i(0);
    for (int v = 0; v < 3; ++v) {
        z.f(static_cast<float>(v)).f(0).f(0);
    }
    z.end().begin("TRIS").i(-1).i(0).i(1).i(2).end().end();
    // The 10 here matches the AnimLength of 10 that the tests below expect for the loaded mesh.
    z.begin("ANIM").i(0).i(10).f(30).end();
    z.node("bone", 0, 1, 0);
    // Vertices 0, 1 and 2 each appear with weight 1. At frame 5 the bone has moved from y 1 to
    // 3.5, so posed vertex 2 moves from (2, 0, 0) to (2, 2.5, 0).
    z.begin("BONE").i(0).f(1).i(1).f(1).i(2).f(1).end();
    // Keys at frames 0 and 10 hold y 1 and 1 + top. At frame 5 that is 3.5 for top 5 and 11 for
    // top 20, the values the skinned and LoadAnimSeq tests check.
    z.begin("KEYS").i(1).i(0).f(0).f(1).f(0).i(10).f(0).f(1 + top).f(0).end();
    z.end().end().end();
    return z.b;
}

}  // namespace

class Animation : public ModelFixture {
protected:
    static void SetAnimKey(int e, int frame) {
        // Each key records position, rotation and scale.
        cmd<void>("SetAnimKey%entity%frame%pos_key=1%rot_key=1%scale_key=1", e, frame, 1, 1, 1);
    }
    static int AddAnimSeq(int e, int length) { return cmd<int>("%AddAnimSeq%entity%length", e, length); }
    static void SetAnimTime(int e, float t, int seq = 0) { cmd<void>("SetAnimTime%entity#time%anim_seq=0", e, t, seq); }

    // A pivot moving from x 0 to 10 and turning from yaw 0 to 90 over ten frames.
    int sliding() {
        // The first key records the start pose before the pivot is moved, and the second records
        // the end pose; AddAnimSeq then makes sequence 0 over frames 0 to 10.
        const int p = CreatePivot();
        SetAnimKey(p, 0);
        PositionEntity(p, 10, 0, 0);
        RotateEntity(p, 0, 90, 0);
        SetAnimKey(p, 10);
        EXPECT_EQ(AddAnimSeq(p, 10), 0);
        return p;
    }
};

TEST_F(Animation, KeysAtKnownTimes) {
    const int p = sliding();
    // Interpolation is linear: 2.5 of 10 frames gives x 2.5 and yaw 90 × 0.25 = 22.5.
    SetAnimTime(p, 2.5f);
    EXPECT_VEC_NEAR(localPosition(p), 2.5f, 0, 0);
    EXPECT_NEAR(EntityYaw(p), 22.5f, 0.01);
    // 15 wraps by the length 10 to 5. Setting the time does not start playback, so Animating stays
    // 0.
    SetAnimTime(p, 15);   // wrapped into the sequence
    EXPECT_FLOAT_EQ(AnimTime(p), 5);
    EXPECT_VEC_NEAR(localPosition(p), 5, 0, 0);
    EXPECT_NEAR(EntityYaw(p), 45, 0.01);
    EXPECT_EQ(Animating(p), 0);
}

TEST_F(Animation, PlaybackModes) {
    struct Case {
        int mode;
        float speed;
        int updates;
        float time;
        int animating;
    };
    // Fields are mode, speed, number of one-unit updates, expected time and Animating. Traces: the
    // loop case gives 12 mod 10 = 2; ping-pong climbs to 10 and falls back 2 to 8, and over 22
    // updates goes 10 up, 10 down, 2 up to 2; speed −1 starts at 10, so 3 updates reach 7; speed
    // 0.5 over 4 updates gives 2.
    const Case cases[] = {
        {1, 1, 12, 2, 1},     // loop wraps
        {2, 1, 12, 8, 1},     // ping-pong turns at 10
        {2, 1, 22, 2, 1},     // and at 0
        {3, 1, 12, 10, 0},    // one-shot stops at the end
        {3, -1, 3, 7, 1},     // negative speed starts at the last frame
        {3, -1, 12, 0, 0},
        {1, 0.5f, 4, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speed << " updates " << c.updates);
        const int p = sliding();
        Animate(p, c.mode, c.speed);
        EXPECT_FLOAT_EQ(AnimTime(p), c.speed < 0 ? 10.0f : 0.0f);
        for (int i = 0; i < c.updates; ++i) {
            UpdateWorld(1);
        }
        EXPECT_NEAR(AnimTime(p), c.time, 1e-4);
        // The pivot's x moves one unit per frame, so its x equals the animation time.
        EXPECT_NEAR(EntityX(p), c.time, 1e-4);
        EXPECT_EQ(Animating(p), c.animating);
        EXPECT_EQ(AnimLength(p), 10);
        // Each case frees its pivot, so the next case starts from a fresh one.
        FreeEntity(p);
    }
}

TEST_F(Animation, TransitionBlendsToTheFirstFrameBeforePlaying) {
    const int p = sliding();
    PositionEntity(p, 100, 0, 0);
    // The last argument is a transition of 10 frames. After 5 updates x is halfway from 100 to
    // frame 0's value of 0, which is 50, and time has not moved. After the next 5 updates the
    // transition ends and playback advances 5 frames, so x is 5.
    Animate(p, 1, 1, 0, 10);
    EXPECT_EQ(Animating(p), 1);
    UpdateWorld(5);
    EXPECT_NEAR(EntityX(p), 50, 1e-3);
    EXPECT_FLOAT_EQ(AnimTime(p), 0);
    UpdateWorld(5);   // the transition ends, then playback moves on by the same step
    EXPECT_NEAR(EntityX(p), 5, 1e-3);
}

TEST_F(Animation, ExtractedSequencesStartAtZero) {
    const int p = sliding();
    // Frames 5 to 10 become sequence 1, returned here, with length 5.
    EXPECT_EQ(cmd<int>("%ExtractAnimSeq%entity%first_frame%last_frame%anim_seq=0", p, 5, 10, 0), 1);
    Animate(p, 3, 1, 1);
    EXPECT_EQ(AnimSeq(p), 1);
    EXPECT_EQ(AnimLength(p), 5);
    EXPECT_NEAR(EntityX(p), 10, 1e-4) << "frame 0 of the new sequence holds the key of frame 10";
    // Speed 0 selects the sequence without playing it.
    Animate(p, 3, 0, 1);
    EXPECT_EQ(Animating(p), 0);
    Animate(p, 1, 1, 7);   // no such sequence: nothing happens
    EXPECT_EQ(AnimSeq(p), 1);
}

TEST_F(Animation, EntitiesWithoutAnimation) {
    const int p = CreatePivot();
    // Entities without animation give −1 for sequence, time and length, and −1 from ExtractAnimSeq
    // and LoadAnimSeq.
    EXPECT_EQ(AnimSeq(p), -1);
    EXPECT_FLOAT_EQ(AnimTime(p), -1);
    EXPECT_EQ(AnimLength(p), -1);
    EXPECT_EQ(Animating(p), 0);
    EXPECT_EQ(cmd<int>("%ExtractAnimSeq%entity%first_frame%last_frame%anim_seq=0", p, 0, 5, 0), -1);
    EXPECT_EQ(cmd<int>("%LoadAnimSeq%entity$file", p, zkStrMake("x.z3d")), -1);
    EXPECT_RUNTIME_ERROR(Animate(p, 1), "Entity has no animation");
    EXPECT_RUNTIME_ERROR(SetAnimTime(p, 1), "Entity has not animation");
    EXPECT_RUNTIME_ERROR(Animate(0, 1), "Entity does not exist");
}

TEST_F(Animation, SkinnedMeshFollowsItsBone) {
    const int body = LoadAnimMesh(write("skin.z3d", skinnedZ3D()));
    ASSERT_NE(body, 0);
    const int bone = FindChild(body, "bone");
    ASSERT_NE(bone, 0);
    // A bone is loaded as a pivot child of the mesh.
    EXPECT_EQ(EntityClass(bone), "Pivot");
    EXPECT_EQ(AnimLength(body), 10);
    EXPECT_EQ(Animating(body), 0) << "LoadAnimMesh leaves the animation stopped at its start";
    SetAnimTime(body, 5);
    EXPECT_VEC_NEAR(localPosition(bone), 0, 3.5f, 0);

    MeshModel* m = mesh(body);
    EXPECT_EQ(m->renderSpace(), 1);
    // The mesh and the bone both receive beginRender before deformSkin, which writes posed
    // vertices while the stored ones stay at rest.
    m->beginRender(1);
    static_cast<Object*>(Scene::findEntity(bone))->beginRender(1);
    ASSERT_TRUE(deformSkin(*m));
    Surface& s = *m->mesh().surfaces()[0];
    ASSERT_EQ(s.posedVertices().size(), 3u);
    EXPECT_VEC_NEAR(s.posedVertices()[2].coords, 2, 2.5f, 0);
    EXPECT_VEC_NEAR(s.vertex(2).coords, 2, 0, 0);   // the stored vertices stay at rest
}

TEST_F(Animation, LoadAnimSeqTakesTracksByName) {
    const int body = LoadAnimMesh(write("skin.z3d", skinnedZ3D()));
    // The new file's tracks are matched to the loaded entity by the name "bone" and become
    // sequence 1.
    EXPECT_EQ(cmd<int>("%LoadAnimSeq%entity$file", body, zkStrMake(write("high.z3d", skinnedZ3D(20)).c_str())), 1);
    Animate(body, 3, 0, 1);
    SetAnimTime(body, 5, 1);
    EXPECT_VEC_NEAR(localPosition(FindChild(body, "bone")), 0, 11, 0);
    EXPECT_EQ(cmd<int>("%LoadAnimSeq%entity$file", body, zkStrMake(path("missing.z3d").c_str())), -1);
}

TEST_F(Animation, CopiesAnimateTheirOwnEntitiesAndFreedMembersAreDropped) {
    const int body = LoadAnimMesh(write("skin.z3d", skinnedZ3D()));
    const int copy = CopyEntity(body);
    // Copies keep their own time. The copy at time 8 has y 1 + 5 × 0.8 = 5, and the original, left
    // at time 0, stays at y 1.
    SetAnimTime(copy, 8);
    EXPECT_VEC_NEAR(localPosition(FindChild(copy, "bone")), 0, 5, 0);
    EXPECT_VEC_NEAR(localPosition(FindChild(body, "bone")), 0, 1, 0);

    // After its bone is freed, the mesh still animates and still deforms.
    FreeEntity(FindChild(body, "bone"));
    Animate(body, 1);
    UpdateWorld(3);
    mesh(body)->beginRender(1);
    EXPECT_TRUE(deformSkin(*mesh(body)));
    EXPECT_FLOAT_EQ(AnimTime(body), 3);
    FreeEntity(body);
    // Freeing the original does not affect the copy: time 5 gives y 3.5.
    SetAnimTime(copy, 5);
    EXPECT_VEC_NEAR(localPosition(FindChild(copy, "bone")), 0, 3.5f, 0);
}

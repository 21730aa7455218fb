// Entity commands with bad handles or without a scene, the scene's lifecycle, and the world update
// and capture/tween of objects.
#include "commands/scene_checks.h"
#include "scene/entity.h"
#include "langrt/handle_pool.h"
#include "scene/object.h"
#include "scene_fixture.h"

using EntityCommands = SceneFixture;

// Each bad handle must be rejected in both debugMode settings. The list covers a freed handle,
// zero, plain small and negative numbers, a forged value, the next handle after a live one, and a
// live handle with bit 28 flipped, so a lookup must match more than the slot.
TEST_F(EntityCommands, StaleAndForgedHandlesRaiseInEveryMode) {
    const int e = CreatePivot();
    const int freed = CreatePivot();
    FreeEntity(freed);
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug" : "release");
        debugMode = debug;
        for (int bad : {freed, 0, 1, -1, 0x12345678, e + 1, e ^ (1 << 28)}) {
            SCOPED_TRACE(bad);
            EXPECT_RUNTIME_ERROR(EntityX(bad), "Entity does not exist");
            EXPECT_RUNTIME_ERROR(PositionEntity(bad, 1, 2, 3), "Entity does not exist");
            EXPECT_RUNTIME_ERROR(CopyEntity(bad), "Entity does not exist");
            EXPECT_RUNTIME_ERROR(cmd<float>("#DeltaYaw%src_entity%dest_entity", e, bad), "Entity does not exist");
            EXPECT_RUNTIME_ERROR(cmd<void>("PointEntity%entity%target#roll=0", e, bad, 0.0f), "Entity does not exist");
            EXPECT_RUNTIME_ERROR(cmd<void>("ResetEntity%entity", bad), "Entity does not exist");
            // Zero is left out of these checks; TFormPoint with 0 for both spaces is shown further
            // down to return its point unchanged.
            if (bad != 0) {
                EXPECT_RUNTIME_ERROR(FreeEntity(bad), "Entity does not exist");
                EXPECT_RUNTIME_ERROR(CreatePivot(bad), "Parent entity does not exist");
                EXPECT_RUNTIME_ERROR(EntityParent(e, bad), "Parent entity does not exist");
                EXPECT_RUNTIME_ERROR(TFormPoint(0, 0, 0, bad, 0), "Entity does not exist");
                EXPECT_RUNTIME_ERROR(TFormPoint(0, 0, 0, 0, bad), "Entity does not exist");
            }
        }
    }
    // Every failed PointEntity and DeltaYaw call that named e left it where it was.
    EXPECT_FLOAT_EQ(EntityX(e), 0);
}

TEST_F(EntityCommands, WithoutASceneCommandsRaiseTheirMessages) {
    const int e = CreatePivot();
    // Once the scene ends, the create, update and capture commands report the missing mode, while
    // EntityX reports the handle itself, since it no longer resolves.
    Scene::end();
    for (bool debug : {true, false}) {
        debugMode = debug;
        EXPECT_RUNTIME_ERROR(CreatePivot(), "3D Graphics mode not set");
        EXPECT_RUNTIME_ERROR(cmd<void>("UpdateWorld#elapsed_time=1", 1.0f), "3D Graphics mode not set");
        EXPECT_RUNTIME_ERROR(cmd<void>("CaptureWorld"), "3D Graphics mode not set");
        EXPECT_RUNTIME_ERROR(EntityX(e), "Entity does not exist");
        EXPECT_RUNTIME_ERROR(requireDevice(), "3D Graphics mode not set");
    }
    cmd<void>("ClearWorld%entities=1%brushes=1%textures=1", 1, 1, 1);   // nothing to clear
    // Coordinate transforms with no entity spaces need no scene and return the point as given.
    EXPECT_VEC_NEAR(TFormPoint(1, 2, 3, 0, 0), 1, 2, 3);
}

TEST_F(EntityCommands, HandlesOfAnEndedSceneStayInvalid) {
    const int old = CreatePivot();
    Scene::end();
    // A new scene hands out handles unlike the ended one's, so the old handle stays dead.
    Scene::startWithoutDevice();
    const int fresh = CreatePivot();
    EXPECT_NE(fresh, old);
    EXPECT_RUNTIME_ERROR(EntityX(old), "Entity does not exist");
    // Starting with a null device raises, and the running scene still has no device.
    EXPECT_RUNTIME_ERROR(Scene::start(nullptr), "Unable to create 3D Scene");
    EXPECT_RUNTIME_ERROR(requireDevice(), "3D Graphics mode not set");
}

TEST_F(EntityCommands, TFormedStartsAtZeroWithEachScene) {
    // The last TFormPoint result belongs to its scene and reads zero again in the next one.
    TFormPoint(1, 2, 3, 0, 0);
    Scene::end();
    Scene::startWithoutDevice();
    EXPECT_VEC_NEAR(tformed(), 0, 0, 0);
}

// [SECTION] Update and capture
TEST_F(EntityCommands, UpdateWorldMeasuresVelocityOfEnabledObjects) {
    const int e = CreatePivot();
    const int hidden = CreatePivot();
    Object* obj = Scene::findEntity(e)->getObject();
    Object* off = Scene::findEntity(hidden)->getObject();
    // This first update sets the baseline. The shown entity then moves 2 units over an elapsed
    // 0.5, giving velocity 2 / 0.5 = 4, and its previous transform becomes the new place. The
    // hidden one is skipped and keeps velocity 0.
    cmd<void>("UpdateWorld#elapsed_time=1", 1.0f);
    TranslateEntity(e, 2, 0, 0);
    TranslateEntity(hidden, 2, 0, 0);
    cmd<void>("HideEntity%entity", hidden);
    cmd<void>("UpdateWorld#elapsed_time=1", 0.5f);
    EXPECT_VEC_NEAR(obj->velocity(), 4, 0, 0);
    EXPECT_FLOAT_EQ(obj->elapsed(), 0.5f);
    EXPECT_VEC_NEAR(obj->previousWorldTform().v, 2, 0, 0);
    EXPECT_VEC_NEAR(off->velocity(), 0, 0, 0);
    // ResetEntity zeroes the measured velocity.
    cmd<void>("ResetEntity%entity", e);
    EXPECT_VEC_NEAR(obj->velocity(), 0, 0, 0);
}

TEST_F(EntityCommands, TweenedRenderTransformInterpolatesFromCapture) {
    const int p = CreatePivot();
    const int c = CreatePivot(p);
    PositionEntity(c, 0, 0, 2);
    // The capture records the start poses that beginRender blends towards the current ones.
    cmd<void>("CaptureWorld");
    PositionEntity(p, 10, 0, 0);
    RotateEntity(p, 0, 90, 0);
    ScaleEntity(p, 3, 3, 3);
    PositionEntity(c, 0, 0, 4);

    Object* po = Scene::findEntity(p)->getObject();
    Object* co = Scene::findEntity(c)->getObject();
    // At tween 0.5 the parent is halfway in each part: x 0→10 gives 5, yaw 0→90 gives 45, scale
    // 1→3 gives 2. The child's z of 3 is scaled by 2 to 6 along the parent's k axis.
    ASSERT_TRUE(po->beginRender(0.5f));
    ASSERT_TRUE(co->beginRender(0.5f));
    const Transform& pr = po->renderTform();
    EXPECT_VEC_NEAR(pr.v, 5, 0, 0);
    const float r2 = std::sqrt(0.5f);
    EXPECT_VEC_NEAR(pr.m.k, -2 * r2, 0, 2 * r2);   // yaw 45, scale 2
    EXPECT_VEC_NEAR(co->renderTform().v, 5 - 6 * r2, 0, 6 * r2);   // child at z 3 inside the tweened parent

    // At tween 1 the render transform is the current world transform: z 4 × scale 3 = 12 along the
    // yawed −x axis, from x 10, gives −2.
    po->beginRender(1.0f);
    co->beginRender(1.0f);
    EXPECT_VEC_NEAR(co->renderTform().v, -2, 0, 0);
    EXPECT_EQ(co->renderTform(), Scene::findEntity(c)->worldTform());
}

TEST_F(EntityCommands, UncapturedObjectsRenderAtTheirCurrentPlacement) {
    const int e = CreatePivot();
    PositionEntity(e, 1, 2, 3);
    Object* obj = Scene::findEntity(e)->getObject();
    // An object that was never captured ignores the tween.
    obj->beginRender(0.25f);
    EXPECT_VEC_NEAR(obj->renderTform().v, 1, 2, 3);
    const int copy = CopyEntity(e);
    cmd<void>("CaptureWorld");
    EXPECT_TRUE(obj->captured());
    // Hiding after a capture leaves the captured flag that the first CaptureWorld set while the
    // copy was shown.
    cmd<void>("HideEntity%entity", copy);
    cmd<void>("CaptureWorld");
    PositionEntity(copy, 5, 5, 5);
    Object* co = Scene::findEntity(copy)->getObject();
    EXPECT_TRUE(co->captured()) << "captured while it was shown";
}

// When every entity handle is in use, creation fails with a message and leaves nothing behind.
TEST_F(EntityCommands, RunningOutOfHandlesRaisesAndFreesThePartialCopy) {
    const int parent = CreatePivot();
    CreatePivot(parent);
    // The pool is filled to one below its limit. Copying the parent needs two slots, for it and
    // its child, so the copy fails and the count shows the half-made copy was freed.
    const int limit = static_cast<int>(HandlePool<Entity, Entity*>::MAX_SLOTS);
    while (Scene::current()->entityCount() < limit - 1) {
        CreatePivot();
    }
    const int before = Scene::current()->entityCount();
    EXPECT_RUNTIME_ERROR(CopyEntity(parent), "Too many entities");
    EXPECT_EQ(Scene::current()->entityCount(), before);
    // This takes the last slot, so the next creation fails.
    CreatePivot();
    EXPECT_RUNTIME_ERROR(CreatePivot(), "Too many entities");
    // Clearing entities frees every slot, and creation works again.
    cmd<void>("ClearWorld%entities=1%brushes=1%textures=1", 1, 0, 0);
    EXPECT_EQ(Scene::current()->entityCount(), 0);
    EXPECT_NE(CreatePivot(), 0);
}

// The hierarchy: parenting, children, names, copy and free of subtrees, visibility traversal, and
// the two dirty bits of the transform caches.
#include "scene/entity.h"
#include "scene/object.h"
#include "scene_fixture.h"

using Hierarchy = SceneFixture;

namespace {

// Returns the handles in the order the scene's visibility traversal yields them, so tests compare
// both membership and order.
std::vector<int> visibleHandles() {
    std::vector<Object*> objs;
    Scene::current()->collectVisibleObjects(objs);
    std::vector<int> handles;
    for (Object* o : objs) {
        handles.push_back(o->handle());
    }
    return handles;
}

}  // namespace

TEST_F(Hierarchy, ChildrenInAttachOrder) {
    const int p = CreatePivot();
    const int a = CreatePivot(p), b = CreatePivot(p), c = CreatePivot();
    EntityParent(c, p);
    // GetChild counts from 1 in attach order, and 0 or one past the count returns 0; c was
    // attached after a and b, so it comes third.
    EXPECT_EQ(cmd<int>("%CountChildren%entity", p), 3);
    EXPECT_EQ(cmd<int>("%GetChild%entity%index", p, 1), a);
    EXPECT_EQ(cmd<int>("%GetChild%entity%index", p, 3), c);
    EXPECT_EQ(cmd<int>("%GetChild%entity%index", p, 4), 0);
    EXPECT_EQ(cmd<int>("%GetChild%entity%index", p, 0), 0);
    EXPECT_EQ(cmd<int>("%GetParent%entity", b), p);
    EXPECT_EQ(cmd<int>("%GetParent%entity", p), 0);
    // The detached entity is appended as the last root, and b moves up to index 1.
    EntityParent(a, 0);   // back to the end of the root list
    EXPECT_EQ(cmd<int>("%GetChild%entity%index", p, 1), b);
    EXPECT_EQ(Entity::lastRoot(), entity(a));
}

TEST_F(Hierarchy, EntityParentGlobalKeepsWorldPlacementLocalKeepsLocal) {
    const int p = CreatePivot();
    PositionEntity(p, 10, 0, 0);
    RotateEntity(p, 0, 90, 0);
    ScaleEntity(p, 2, 2, 2);
    const int c = CreatePivot();
    PositionEntity(c, 1, 2, 3);
    RotateEntity(c, 10, 20, 30);
    // Mode 1 keeps c's world placement, so its local values absorb the parent's position, yaw and
    // scale 2.
    EntityParent(c, p, 1);
    EXPECT_VEC_NEAR(worldPosition(c), 1, 2, 3);
    EXPECT_NEAR(EntityPitch(c, 1), 10, 1e-3f);
    EXPECT_NEAR(EntityYaw(c, 1), 20, 1e-3f);
    EXPECT_NEAR(EntityRoll(c, 1), 30, 1e-3f);
    // Scale stays 1 in the world: the x axis keeps unit length.
    EXPECT_NEAR(TFormVector(1, 0, 0, c, 0).length(), 1, EPS);

    const int d = CreatePivot();
    PositionEntity(d, 1, 2, 3);
    // Mode 0 keeps d's local (1, 2, 3): scaled to (2, 4, 6), yawed to (−6, 4, 2) and offset by
    // (10, 0, 0), it lands at (4, 4, 2).
    EntityParent(d, p, 0);
    EXPECT_VEC_NEAR(localPosition(d), 1, 2, 3);
    EXPECT_VEC_NEAR(worldPosition(d), 10 - 6, 4, 2);
}

// Scale 0 is a common way to hide an entity; re-parenting it keeps its rotation and position.
TEST_F(Hierarchy, EntityParentGlobalOfAZeroScaledEntity) {
    const int p = CreatePivot();
    PositionEntity(p, 3, 0, 0);
    RotateEntity(p, 0, 90, 0);
    const int c = CreatePivot();
    PositionEntity(c, 1, 2, 3);
    RotateEntity(c, 0, 30, 0);
    ScaleEntity(c, 0, 0, 0);
    // Without a mode, EntityParent keeps the world yaw 30 and the position (1, 2, 3) here,
    // although the entity's scale is 0.
    EntityParent(c, p);
    EXPECT_NEAR(EntityYaw(c, 1), 30, 1e-3f);
    EXPECT_VEC_NEAR(worldPosition(c), 1, 2, 3);
    ScaleEntity(c, 1, 1, 1);
    // Forward at world yaw 30 is (−sin 30°, 0, cos 30°), so one unit ahead of (1, 2, 3) lies at
    // (0.5, 2, 3 + cos 30°).
    EXPECT_VEC_NEAR(TFormPoint(0, 0, 1, c, 0), 1 - 0.5f, 2, 3 + std::cos(30 * DEG_TO_RAD));
}

TEST_F(Hierarchy, ParentingToSelfOrDescendantIsRefusedInEveryMode) {
    const int a = CreatePivot(), b = CreatePivot(a), c = CreatePivot(b);
    // The refusal must hold with debugMode both on and off, and a grandchild or a child gives the
    // same message as the entity itself.
    for (bool debug : {true, false}) {
        debugMode = debug;
        EXPECT_RUNTIME_ERROR(EntityParent(a, a), "Entity cannot be parented to itself!");
        EXPECT_RUNTIME_ERROR(EntityParent(a, c), "Entity cannot be parented to itself!");
        EXPECT_RUNTIME_ERROR(EntityParent(b, c, 0), "Entity cannot be parented to itself!");
    }
    // The refused calls leave the tree as it was.
    EXPECT_EQ(cmd<int>("%GetParent%entity", a), 0);
    EXPECT_EQ(cmd<int>("%GetParent%entity", c), b);
    EntityParent(c, a);   // moving a descendant up is fine
    EXPECT_EQ(cmd<int>("%GetParent%entity", c), a);
}

TEST_F(Hierarchy, NamesClassAndFindChildInPreOrder) {
    const int root = CreatePivot();
    const int a = CreatePivot(root), a1 = CreatePivot(a), b = CreatePivot(root);
    NameEntity(root, "ship");
    NameEntity(a1, "gun");
    NameEntity(b, "gun");
    // FindChild matches whole, case-sensitive names and checks the entity itself before its
    // descendants in pre-order, so a1 under a is found before b.
    auto find = [](int e, const char* name) { return cmd<int>("%FindChild%entity$name", e, zkStrMake(name)); };
    EXPECT_EQ(find(root, "ship"), root);
    EXPECT_EQ(find(root, "gun"), a1);
    EXPECT_EQ(find(b, "gun"), b);
    EXPECT_EQ(find(a, "Gun"), 0);
    EXPECT_EQ(find(root, "gu"), 0);
    EXPECT_EQ(EntityName(a1), "gun");
    EXPECT_EQ(EntityName(a), "");
    EXPECT_EQ(zkStrTake(cmd<zkString*>("$EntityClass%entity", a)), "Pivot");
}

TEST_F(Hierarchy, CopyEntityCopiesTheSubtreeShown) {
    const int p = CreatePivot();
    const int a = CreatePivot(p), b = CreatePivot(p), a1 = CreatePivot(a);
    NameEntity(a, "a");
    NameEntity(a1, "a1");
    NameEntity(b, "b");
    PositionEntity(a1, 0, 0, 7);
    RotateEntity(a, 0, 90, 0);
    cmd<void>("HideEntity%entity", p);
    cmd<void>("HideEntity%entity", a1);
    const int target = CreatePivot();
    PositionEntity(target, 100, 0, 0);

    // The copy goes under the target at (100, 0, 0); a1's (0, 0, 7) under a's yaw 90 is (−7, 0,
    // 0), so its copy sits at (93, 0, 0).
    const int copy = CopyEntity(p, target);
    EXPECT_NE(copy, p);
    EXPECT_EQ(cmd<int>("%GetParent%entity", copy), target);
    ASSERT_EQ(cmd<int>("%CountChildren%entity", copy), 2);
    const int ca = cmd<int>("%GetChild%entity%index", copy, 1);
    const int cb = cmd<int>("%GetChild%entity%index", copy, 2);
    EXPECT_EQ(EntityName(ca), "a");
    EXPECT_EQ(EntityName(cb), "b");
    const int ca1 = cmd<int>("%GetChild%entity%index", ca, 1);
    EXPECT_EQ(EntityName(ca1), "a1");
    EXPECT_NE(ca1, a1);
    EXPECT_VEC_NEAR(worldPosition(ca1), 93, 0, 0);
    // Hidden flags are not copied: the copies are shown and enabled, though p and a1 are hidden.
    EXPECT_TRUE(entity(copy)->visible());
    EXPECT_TRUE(entity(ca1)->visible() && entity(ca1)->enabled());
    EXPECT_FALSE(entity(a1)->visible()) << "the source keeps its flags";

    // Copying into the source's own subtree copies the subtree as it was.
    const int inner = CopyEntity(p, a1);
    // The copy holds only a and b, and a1 gains just the copy, so the new entity is not copied
    // into itself.
    EXPECT_EQ(cmd<int>("%CountChildren%entity", inner), 2);
    EXPECT_EQ(cmd<int>("%CountChildren%entity", a1), 1);
}

TEST_F(Hierarchy, FreeEntityFreesTheSubtreeOnly) {
    const int p = CreatePivot();
    const int a = CreatePivot(p), a1 = CreatePivot(a), b = CreatePivot(p);
    const int other = CreatePivot();
    const int before = Scene::current()->entityCount();
    // Handle 0 is ignored, and freeing a removes a and its child a1, two entities.
    FreeEntity(0);
    FreeEntity(a);
    EXPECT_EQ(Scene::current()->entityCount(), before - 2);
    EXPECT_EQ(cmd<int>("%CountChildren%entity", p), 1);
    EXPECT_EQ(cmd<int>("%GetChild%entity%index", p, 1), b);
    EXPECT_RUNTIME_ERROR(EntityX(a1), "Entity does not exist");
    FreeEntity(p);
    EXPECT_RUNTIME_ERROR(EntityX(b), "Entity does not exist");
    EXPECT_EQ(Entity::firstRoot(), entity(other));
    // ClearWorld with entities set frees every entity and empties the root list.
    cmd<void>("ClearWorld%entities=1%brushes=1%textures=1", 1, 1, 1);
    EXPECT_EQ(Scene::current()->entityCount(), 0);
    EXPECT_EQ(Entity::firstRoot(), nullptr);
    EXPECT_RUNTIME_ERROR(EntityX(other), "Entity does not exist");
}

TEST_F(Hierarchy, HiddenParentHidesSubtreeWithoutTouchingChildFlags) {
    const int p = CreatePivot();
    const int a = CreatePivot(p), a1 = CreatePivot(a);
    const int q = CreatePivot();
    // The traversal is pre-order, with roots in creation order.
    EXPECT_EQ(visibleHandles(), (std::vector<int>{p, a, a1, q}));
    cmd<void>("HideEntity%entity", a);
    EXPECT_EQ(visibleHandles(), (std::vector<int>{p, q}));
    // Hiding a drops its subtree from the traversal but leaves a1's own flag set, so showing a
    // brings a1 back.
    EXPECT_TRUE(entity(a1)->visible());
    cmd<void>("ShowEntity%entity", a);
    EXPECT_EQ(visibleHandles(), (std::vector<int>{p, a, a1, q}));
}

// A deep chain is walked without recursion: copy, world transform and free all work.
TEST_F(Hierarchy, DeepChainNeedsNoStack) {
    int e = CreatePivot();
    const int top = e;
    // Each of the 100000 children sits one unit along X from its parent; the tolerance of 1
    // absorbs the float rounding of the sum.
    for (int i = 0; i < 100000; ++i) {
        e = CreatePivot(e);
        entity(e)->setLocalPosition({1, 0, 0});
    }
    EXPECT_NEAR(EntityX(e, 1), 100000, 1);
    const int copy = CopyEntity(top);
    // The chain is 100001 entities (top plus 100000 children), and the copy doubles that.
    EXPECT_EQ(Scene::current()->entityCount(), 2 * 100001);
    FreeEntity(top);
    FreeEntity(copy);
    EXPECT_EQ(Scene::current()->entityCount(), 0);
}

// [SECTION] Dirty bits
TEST_F(Hierarchy, MovingAParentMarksOnlyItsLocalAndItsSubtreesWorld) {
    const int a = CreatePivot(), b = CreatePivot(a), c = CreatePivot(b);
    const int sibling = CreatePivot();
    PositionEntity(b, 0, 1, 0);
    PositionEntity(c, 0, 0, 1);
    // Reading c's world position computes the caches along the chain, so a and c start clean.
    EXPECT_VEC_NEAR(worldPosition(c), 0, 1, 1);
    EntityX(sibling, 1);
    EXPECT_EQ(entity(a)->dirtyFlags() & Entity::WORLD_STALE, 0u);
    EXPECT_EQ(entity(c)->dirtyFlags(), 0u);

    PositionEntity(a, 5, 0, 0);
    // Moving a marks both of a's own caches, only the world caches of its descendants, and leaves
    // the unrelated sibling untouched.
    EXPECT_EQ(entity(a)->dirtyFlags(), Entity::LOCAL_STALE | Entity::WORLD_STALE);
    EXPECT_EQ(entity(b)->dirtyFlags(), Entity::WORLD_STALE);
    EXPECT_EQ(entity(c)->dirtyFlags(), Entity::WORLD_STALE);
    EXPECT_EQ(entity(sibling)->dirtyFlags(), 0u);

    EXPECT_VEC_NEAR(worldPosition(c), 5, 1, 1);   // the grandchild sees the move
    // Reading c rebuilt the chain from a down and cleared a's bits.
    EXPECT_EQ(entity(a)->dirtyFlags(), 0u);
    TurnEntity(a, 0, 90, 0);
    MoveEntity(a, 0, 0, 1);
    // a, yawed 90, steps from (5, 0, 0) to (4, 0, 0); b keeps (4, 1, 0), and c's (0, 0, 1) turns
    // to (−1, 0, 0), giving (3, 1, 0).
    EXPECT_VEC_NEAR(worldPosition(c), 3, 1, 0);
    EXPECT_VEC_NEAR(worldPosition(b), 4, 1, 0);
}

// Invalidation stops at an already-marked entity (whose subtree is marked already), and reading a
// parent's world transform leaves its children marked until they are read.
TEST_F(Hierarchy, InvalidationStopsAtMarkedEntities) {
    const int a = CreatePivot(), b = CreatePivot(a), c = CreatePivot(b);
    EntityX(c, 1);
    PositionEntity(b, 1, 0, 0);
    EXPECT_EQ(entity(c)->dirtyFlags(), Entity::WORLD_STALE);
    // Reading a leaves b and c marked, and b keeps the local mark from its own move, so moving a
    // finds b already marked and stops there.
    EntityX(a, 1);
    PositionEntity(a, 0, 2, 0);
    EXPECT_EQ(entity(b)->dirtyFlags(), Entity::LOCAL_STALE | Entity::WORLD_STALE);
    // c adds a's (0, 2, 0) and b's (1, 0, 0); computing it also clears b.
    EXPECT_VEC_NEAR(worldPosition(c), 1, 2, 0);
    EXPECT_EQ(entity(b)->dirtyFlags(), 0u);
}

// The mesh collision tree: box queries find exactly the triangles whose boxes meet the query while
// reaching only a few leaves, the tree follows geometry edits, and the count of examined triangles.
#include <set>
#include <utility>

#include "collide_fixture.h"

namespace {

class MeshColliderTest : public CollideFixture {
protected:
    // A grid of cells × cells quads (two triangles each) on y = 0, one unit per cell.
    static int gridMesh(int cells) {
        const int m = CreateMesh();
        const int s = CreateSurface(m);
        for (int z = 0; z < cells; ++z) {
            for (int x = 0; x < cells; ++x) {
                addQuad(s, {x + 0.5f, 0, z + 0.5f}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
            }
        }
        return m;
    }
};

TEST_F(MeshColliderTest, QueryFindsExactlyTheTrianglesWhoseBoxesMeet) {
    const int m = gridMesh(32);   // 2,048 triangles
    const MeshCollider& tree = mesh(m)->mesh().collider();
    ASSERT_EQ(tree.triangles().size(), 2048u);
    const Box queries[] = {{{3.2f, -1, 7.7f}, {4.1f, 1, 8.3f}}, {{-5, -1, -5}, {0.5f, 1, 0.5f}},
                           {{10, -1, 0}, {20, 1, 32}}, {{0, 1, 0}, {32, 2, 32}}};
    for (const Box& q : queries) {
        std::set<std::pair<int, int>> found;
        const int reached = tree.query(q, [&](const ColliderTriangle& t) { found.insert({t.surface, t.triangle}); });
        std::set<std::pair<int, int>> expected;
        for (const ColliderTriangle& t : tree.triangles()) {
            Box b;
            b.update(t.a);
            b.update(t.b);
            b.update(t.c);
            if (boxesOverlap(b, q)) {
                expected.insert({t.surface, t.triangle});
            }
        }
        EXPECT_EQ(found, expected);
        EXPECT_GE(reached, static_cast<int>(found.size()));
        // Leaves hold at most 16 triangles; a small query reaches only a few of them.
        if (expected.size() <= 8) {
            EXPECT_LE(reached, 4 * MeshCollider::LEAF_TRIANGLES);
        }
    }
}

TEST_F(MeshColliderTest, PicksCountOnlyTheLeavesReached) {
    const int m = gridMesh(32);
    EntityPickMode(m, 2);
    UpdateWorld();
    EXPECT_EQ(trianglesExamined(), 0);
    EXPECT_EQ(LinePick({5.3f, 2, 5.6f}, {0, -4, 0}), m);
    EXPECT_VEC_NEAR(picked(), 5.3f, 0, 5.6f);
    const int examined = trianglesExamined();
    EXPECT_GT(examined, 0);
    EXPECT_LE(examined, 4 * MeshCollider::LEAF_TRIANGLES);
    UpdateWorld();
    EXPECT_EQ(trianglesExamined(), 0);
}

TEST_F(MeshColliderTest, TreeFollowsGeometryEdits) {
    int s = 0;
    const int m = quadMesh({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, &s);
    EXPECT_EQ(mesh(m)->mesh().collider().triangles().size(), 2u);
    AddVertex(s, 5, 0, 5);
    AddVertex(s, 6, 0, 5);
    AddVertex(s, 5, 0, 4);
    AddTriangle(s, 4, 5, 6);
    AddTriangle(s, 4, 5, 60);   // a corner outside the surface is left out
    const MeshCollider& tree = mesh(m)->mesh().collider();
    EXPECT_EQ(tree.triangles().size(), 3u);
    EXPECT_VEC_NEAR(tree.box().max, 6, 0, 5);
}

}  // namespace

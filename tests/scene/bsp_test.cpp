// BSP levels: the node tree, clusters and visibility vectors, faces grouped by texture and lightmap,
// patches, solid, sky and non-solid faces, collision triangles, lighting modes, ambient light, the
// faces a render pass queues, generated grid levels, and short or foreign files.
#include "model_fixture.h"
#include "render_pass_fixture.h"
#include "scene/bsp.h"

using namespace modelfiles;

namespace {

// Node 0 splits at file x = 0 (engine z = 0): behind it leaf 1 (cluster 1); in front node 1 splits at
// file z = 50 (engine y = 50): above it leaf 2 (no cluster), below it leaf 0 (cluster 0). Neither
// cluster sees the other. Faces: 0 (lightmapped) and 5 (a 3 × 3 patch) in leaf 0, 1 in leaf 1,
// 2 in both, 3 a sky face and 4 a non-solid face in leaf 1.
Bytes twoClusters() {
    BSPFile f;
    f.texture("wall", 0, 1);
    f.texture("sky", 0x4, 1);
    f.texture("water", 0, 0);
    f.plane(1, 0, 0, 0);
    f.plane(0, 0, 1, 50);
    f.node(0, 1, -2, {-100, -100, -100, 100, 100, 100});
    f.node(1, -3, -1, {0, -100, -100, 100, 100, 100});
    f.leaf(0, {0, -100, -100, 100, 100, 50}, 0, 3);
    f.leaf(1, {-100, -100, -100, 0, 100, 100}, 3, 4);
    f.leaf(-1, {0, -100, 50, 100, 100, 100}, 0, 0);
    for (int face : {0, 2, 5, 1, 2, 3, 4}) {
        f.leafFace(face);
    }
    for (int v = 0; v < 15; ++v) {
        f.vertex(static_cast<float>(v), static_cast<float>(v % 3), 0, 10, 20, 30);
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            f.vertex(10.0f * i, 10.0f * j, i == 1 && j == 1 ? 8.0f : 0.0f);
        }
    }
    f.meshVert(0), f.meshVert(1), f.meshVert(2);
    f.face(0, 1, 0, 3, 0, 3, 0);
    f.face(0, 3, 3, 3, 0, 3, -1);
    f.face(0, 1, 6, 3, 0, 3, -1);
    f.face(1, 1, 9, 3, 0, 3, -1);
    f.face(2, 1, 12, 3, 0, 3, -1);
    f.face(0, 2, 15, 9, 0, 0, -1, 3, 3);
    f.lightmap(255, 0, 255);
    f.visibility(2, 1, {0x01, 0x02});
    return f.build();
}

// Six planes around the cube of half size s centred at the origin.
std::array<FrustumPlane, 6> cube(float s) {
    return {{{{1, 0, 0}, s}, {{-1, 0, 0}, s}, {{0, 1, 0}, s}, {{0, -1, 0}, s}, {{0, 0, 1}, s}, {{0, 0, -1}, s}}};
}

std::vector<int> drawn(BSPLevel& level, const Vector3& eye, const std::array<FrustumPlane, 6>& planes) {
    std::vector<int> faces;
    for (const BSPBatch& b : level.collectVisible(eye, planes.data())) {
        faces.insert(faces.end(), b.faces.begin(), b.faces.end());
    }
    return faces;
}

}  // namespace

class BSPLevels : public ModelFixture {
protected:
    MemoryBufferDevice device;   // outlives the levels, which free their buffers through it
    void SetUp() override {
        ModelFixture::SetUp();
        write("wall.png", std::string("picture"));
    }
    int load(float gamma = 0) {
        return cmd<int>("%LoadBSP$file#gamma_adj=0%parent=0", zkStrMake(write("level.bsp", twoClusters()).c_str()),
                        gamma, 0);
    }
    static BSPLevel& level(int h) { return Scene::findEntity(h)->getModel()->getBSPModel()->level(); }
};

TEST_F(BSPLevels, LoadsGroupsFacesAndPatches) {
    const int h = load();
    ASSERT_NE(h, 0);
    EXPECT_EQ(EntityClass(h), "BSP");
    BSPLevel& l = level(h);
    // Faces in walk order: 0, 2, 5 (leaf 0), then 1; the sky and non-solid faces are not drawn.
    ASSERT_EQ(l.faces().size(), 4u);
    ASSERT_EQ(l.groups().size(), 2u);
    EXPECT_EQ(l.groups()[0].lightmap, 0);
    EXPECT_EQ(l.groups()[1].lightmap, -1);
    const BSPFace& patch = l.faces()[2];
    EXPECT_EQ(patch.vertexCount, 25);
    EXPECT_EQ(patch.triangleCount, 32);
    const Surface& s = *l.groups()[1].surface;
    EXPECT_EQ(s.countVertices(), 3 + 25 + 3);
    // File (x, y, z) becomes (−y, z, x); colours opaque; the patch's middle lies on the surface.
    EXPECT_VEC_NEAR(l.groups()[0].surface->vertex(2).coords, -2, 0, 2);
    EXPECT_EQ(l.groups()[0].surface->vertex(0).color, 0xFF0A141Eu);
    EXPECT_VEC_NEAR(s.vertex(patch.firstVertex + 12).coords, -10, 2, 10);
    // Collision: every file vertex, then the 3 × 3 patch grid; solid and sky faces, not water.
    EXPECT_EQ(l.collisionVertices().size(), 24u + 9u);
    EXPECT_EQ(l.collisionTriangles().size(), 4u + 8u);
    EXPECT_VEC_NEAR(l.collisionVertices()[24 + 4], -10, 2, 10);
    // Textures take coordinate set 1; the lightmap adds in set 0.
    EXPECT_EQ(l.textures()[0].frameCount(), 1);
    EXPECT_EQ(l.textures()[0].coords(), 1);
    EXPECT_EQ(l.textures()[1].frameCount(), 0);
    ASSERT_EQ(l.lightmaps().size(), 1u);
    EXPECT_EQ(l.lightmaps()[0].blend(), 3);
    EXPECT_EQ(FileCanvases::pic(l.lightmaps()[0].frame(0))->pixels[77], 0xFFFF00FFu);
}

// A sphere dropped onto the patch (its middle at engine (-10, 2, 10)) comes to rest on it; a line
// pick down through the same point finds the level.
TEST_F(BSPLevels, SpheresCollideWithTheSolidFacesAndPicksFindThem) {
    const int h = load();
    ASSERT_NE(h, 0);
    cmd<void>("EntityType%entity%collision_type%recursive=0", h, 2, 0);
    cmd<void>("Collisions%source_type%destination_type%method%response", 1, 2, 2, 2);
    const int sphere = cmd<int>("%CreatePivot%parent=0", 0);
    cmd<void>("EntityType%entity%collision_type%recursive=0", sphere, 1, 0);
    cmd<void>("EntityRadius%entity#x_radius#y_radius=0", sphere, 0.5f, 0.0f);
    cmd<void>("PositionEntity%entity#x#y#z%global=0", sphere, -10.0f, 20.0f, 10.0f, 0);
    cmd<void>("ResetEntity%entity", sphere);
    cmd<void>("PositionEntity%entity#x#y#z%global=0", sphere, -10.0f, -20.0f, 10.0f, 0);
    cmd<void>("UpdateWorld#elapsed_time=1", 1.0f);
    const float y = cmd<float>("#EntityY%entity%global=0", sphere, 1);
    EXPECT_GT(y, 2.0f);
    EXPECT_LT(y, 3.0f);
    EXPECT_EQ(cmd<int>("%CountCollisions%entity", sphere), 1);
    EXPECT_EQ(cmd<int>("%CollisionEntity%entity%collision_index", sphere, 1), h);

    cmd<void>("EntityPickMode%entity%pick_geometry%obscurer=1", h, 2, 1);
    EXPECT_EQ(cmd<int>("%LinePick#x#y#z#dx#dy#dz#radius=0", -10.0f, 20.0f, 10.0f, 0.0f, -40.0f, 0.0f, 0.0f), h);
}

TEST_F(BSPLevels, VisibilityCullsTheClusterThatCannotBeSeen) {
    BSPLevel& l = level(load());
    const auto all = cube(1000);
    EXPECT_EQ(l.clusterAt({0, 0, 10}), 0);
    EXPECT_EQ(l.clusterAt({0, 0, -10}), 1);
    EXPECT_EQ(l.clusterAt({0, 80, 10}), -1);
    EXPECT_EQ(drawn(l, {0, 0, 10}, all), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(drawn(l, {0, 0, -10}, all), (std::vector<int>{3, 1})) << "face 2 of both leaves is drawn once";
    // Outside every cluster everything in the frustum is drawn; a plane can cut leaf 1 away.
    EXPECT_EQ(drawn(l, {0, 80, 10}, all).size(), 4u);
    auto front = all;
    front[5] = {{0, 0, 1}, -1};
    EXPECT_EQ(drawn(l, {0, 80, 10}, front), (std::vector<int>{0, 1, 2}));
}

// A pass queues the faces of the visible leaves as ranges of their groups' buffers, with each
// group's own brush, in collection order once the queue is drawn from its end. From cluster 0
// looking towards cluster 1 only cluster 0's faces come; from outside every cluster all four.
TEST_F(BSPLevels, RenderQueuesTheVisibleClustersFaces) {
    const int h = load();
    BSPModel* model = Scene::findEntity(h)->getModel()->getBSPModel();
    cmd<void>("EntityColor%entity#red#green#blue", h, 255.0f, 0.0f, 0.0f);
    BSPLevel& l = level(h);
    const struct {
        Vector3 eye;
        std::vector<int> faces;
    } cases[] = {{{0, 0, 10}, {0, 1, 2}}, {{0, 80, 200}, {0, 1, 2, 3}}, {{0, 0, -10}, {3, 1}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(model->beginRender(1.0f));
        HandPass hand(device, lookingBack(c.eye));
        RenderPass pass = hand.pass();
        model->render(pass);
        EXPECT_TRUE(hand.queues.items[1].empty());
        int expected = 0;
        for (int f : c.faces) {
            expected += l.faces()[f].triangleCount;
        }
        EXPECT_EQ(hand.triangles(0), expected) << c.eye.y << " " << c.eye.z;
        // Drawn from the end: the first face collected comes first, with its group's brush.
        const RenderItem& first = hand.queues.items[0].back();
        const BSPFace& face = l.faces()[c.faces[0]];
        Surface& group = *l.groups()[face.group].surface;
        EXPECT_EQ(first.firstTriangle, face.firstTriangle);
        EXPECT_EQ(first.firstVertex, 0) << "the group's indices count from the buffer's start";
        EXPECT_GE(first.vertexCount, face.firstVertex + face.vertexCount);
        EXPECT_EQ(first.buffer, group.getVertexBuffer(device));
        EXPECT_EQ(first.brush, &group.brush()) << "the entity brush is not applied to level faces";
    }
    // Behind the level's node boxes nothing is queued.
    ASSERT_TRUE(model->beginRender(1.0f));
    HandPass away(device, lookingBack({0, 0, -150}));
    RenderPass pass = away.pass();
    model->render(pass);
    EXPECT_TRUE(away.queues.empty());
}

// The generated grid levels (benchmarks draw them): one cluster per cell, found by the node tree,
// each seeing only its neighbours.
TEST_F(BSPLevels, GridLevelsHaveOneClusterPerCell) {
    const std::shared_ptr<BSPLevel> l = [] {
        const Bytes b = gridLevel(4, 2, 64, 1, 3, {255, 255, 255});
        return BSPLevel::load(b.data(), b.size(), 0);
    }();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->faces().size(), 64u);
    EXPECT_EQ(l->groups().size(), 3u);
    // File (x, y, z) is the engine's (z, −x, y): cell (i, j) centres at engine (−64j − 32, y, 64i + 32).
    const auto centre = [](int i, int j) { return Vector3(-64.0f * j - 32, 10, 64.0f * i + 32); };
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(l->clusterAt(centre(c % 4, c / 4)), c);
    }
    const auto everything = cube(1000);
    EXPECT_EQ(drawn(*l, centre(0, 0), everything).size(), 4u * 4u) << "cells (0..1, 0..1)";
    EXPECT_EQ(drawn(*l, centre(1, 1), everything).size(), 9u * 4u);
}

TEST_F(BSPLevels, LightingModesAndAmbient) {
    const int h = load();
    BSPLevel& l = level(h);
    const Brush& lit = l.groups()[0].surface->brush();
    EXPECT_EQ(lit.fx(), FX_SECOND_AMBIENT);
    EXPECT_TRUE(lit.texture(0) == l.lightmaps()[0]);
    EXPECT_TRUE(lit.texture(1) == l.textures()[0]);
    EXPECT_EQ(l.groups()[1].surface->brush().fx(), FX_SECOND_AMBIENT | FX_EMISSIVE_VERTEX);
    cmd<void>("BSPLighting%bsp%use_lightmaps", h, 0);
    const Brush& off = l.groups()[0].surface->brush();
    EXPECT_EQ(off.fx(), FX_SECOND_AMBIENT | FX_EMISSIVE_VERTEX);
    EXPECT_TRUE(off.texture(0) == l.textures()[0]);
    EXPECT_FALSE(off.texture(1).valid());
    cmd<void>("BSPLighting%bsp%use_lightmaps", h, 1);
    EXPECT_TRUE(l.groups()[0].surface->brush().texture(0) == l.lightmaps()[0]);
    cmd<void>("BSPAmbientLight%bsp#red#green#blue", h, 255.0f, 255.0f, 255.0f);
    EXPECT_VEC_NEAR(l.ambient(), 1, 1, 1);
    EXPECT_RUNTIME_ERROR(cmd<void>("BSPLighting%bsp%use_lightmaps", CreateMesh(), 1), "Entity is not a BSP Model");
    const int copy = CopyEntity(h);
    EXPECT_EQ(&level(copy), &l);
}

TEST_F(BSPLevels, ShortOrForeignFilesLoadNothing) {
    const Bytes b = twoClusters();
    for (size_t n = 0; n < b.size(); n += (n < 400 ? 1 : 97)) {
        EXPECT_EQ(BSPLevel::load(b.data(), n, 0), nullptr) << n;
    }
    Bytes v45 = b;
    v45[4] = 45;
    EXPECT_EQ(BSPLevel::load(v45.data(), v45.size(), 0), nullptr);
    EXPECT_EQ(cmd<int>("%LoadBSP$file#gamma_adj=0%parent=0", zkStrMake(path("none.bsp").c_str()), 0.0f, 0), 0);
    EXPECT_EQ(textureDirectory(), "");
}

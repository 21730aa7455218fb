// MD2 models: reading the file (unique vertices, reversed winding, axis order, frame count), frame
// interpolation, the AnimateMD2 modes and ranges, transitions counted in updates, copies, culling and
// queueing in a render pass, and short or foreign files.
#include "model_fixture.h"
#include "render_pass_fixture.h"
#include "scene/md2.h"

using namespace modelfiles;

namespace {

// Ten frames of one triangle; in frame f the file x of vertex 0 is 10·f (the engine's z).
Bytes tenFrames() {
    std::vector<MD2Frame> frames;
    for (int f = 0; f < 10; ++f) {
        MD2Frame fr{{1, 1, 1}, {0, 0, 0}, {}};
        fr.verts = {{static_cast<uint8_t>(10 * f), 0, 0, 0}, {0, 1, 0, 5}, {0, 0, 1, 32}};
        frames.push_back(fr);
    }
    return md2File(64, 32, {{0, 0}, {32, 0}, {0, 16}}, {{0, 1, 2, 0, 1, 2}}, frames);
}

}  // namespace

class MD2Models : public ModelFixture {
protected:
    MemoryBufferDevice device;   // outlives the models, which free their buffers through it
    int load() { return cmd<int>("%LoadMD2$file%parent=0", zkStrMake(write("ten.md2", tenFrames()).c_str()), 0); }
    static void AnimateMD2(int m, int mode, float speed, int first, int last, float transition = 0) {
        cmd<void>("AnimateMD2%md2%mode=1#speed=1%first_frame=0%last_frame=9999#transition=0", m, mode, speed, first,
                  last, transition);
    }
    static float MD2AnimTime(int m) { return cmd<float>("#MD2AnimTime%md2", m); }
    static int MD2Animating(int m) { return cmd<int>("%MD2Animating%md2", m); }
    static MD2Model* md2(int h) { return Scene::findEntity(h)->getModel()->getMD2Model(); }
    // z of vertex 0 in the pose the model shows now.
    static float poseZ(int h) {
        md2(h)->buildPose();
        return md2(h)->surface().vertex(0).coords.z;
    }
};

TEST_F(MD2Models, LoadsFramesTrianglesAndCoordinates) {
    const int m = load();
    ASSERT_NE(m, 0);
    EXPECT_EQ(EntityClass(m), "MD2");
    EXPECT_EQ(cmd<int>("%MD2AnimLength%md2", m), 10);
    const Surface& s = md2(m)->surface();
    ASSERT_EQ(s.countVertices(), 3);
    ASSERT_EQ(s.countTriangles(), 1);
    EXPECT_EQ(s.triangle(0).verts[1], 2);   // corners 0, 2, 1
    EXPECT_FLOAT_EQ(s.vertex(1).texCoords[0][0], 0.5f);
    EXPECT_FLOAT_EQ(s.vertex(2).texCoords[0][1], 0.5f);
    // File (x, y, z) is the engine's (z, x, y).
    EXPECT_VEC_NEAR(s.vertex(1).coords, 1, 0, 0);
    EXPECT_VEC_NEAR(s.vertex(2).coords, 0, 1, 0);
    EXPECT_VEC_NEAR(md2(m)->box().max, 1, 1, 90);
    const Vector3& n = md2Normals()[5];
    EXPECT_VEC_NEAR(s.vertex(1).normal, n.x, n.y, n.z);
    EXPECT_EQ(MD2Animating(m), 0);
}

TEST_F(MD2Models, HalfwayBetweenTwoFrames) {
    const int m = load();
    AnimateMD2(m, 1, 0.5f, 0, 9);
    UpdateWorld(1);
    EXPECT_FLOAT_EQ(MD2AnimTime(m), 0.5f);
    EXPECT_NEAR(poseZ(m), 5, 1e-4);
    UpdateWorld(3);
    EXPECT_NEAR(poseZ(m), 20, 1e-4);
}

TEST_F(MD2Models, RangesAndModes) {
    const int m = load();
    AnimateMD2(m, 1, 1, 0, 9);
    for (int i = 0; i < 8; ++i) {
        UpdateWorld(1);
    }
    EXPECT_EQ(md2(m)->frameA(), 8);
    EXPECT_EQ(md2(m)->frameB(), 0) << "a loop blends from its second-last frame back to the first";
    UpdateWorld(1);
    EXPECT_FLOAT_EQ(MD2AnimTime(m), 0);

    AnimateMD2(m, 3, 1, 10, 5);   // swapped and clamped: frames 5 to 9
    EXPECT_FLOAT_EQ(MD2AnimTime(m), 5);
    for (int i = 0; i < 6; ++i) {
        UpdateWorld(1);
    }
    EXPECT_FLOAT_EQ(MD2AnimTime(m), 9);
    EXPECT_EQ(MD2Animating(m), 0);
    EXPECT_NEAR(poseZ(m), 90, 1e-4);

    AnimateMD2(m, 2, -1, 0, 4);   // ping-pong with a negative speed starts at the last frame
    EXPECT_FLOAT_EQ(MD2AnimTime(m), 4);
    for (int i = 0; i < 6; ++i) {
        UpdateWorld(1);
    }
    EXPECT_FLOAT_EQ(MD2AnimTime(m), 2);
    AnimateMD2(m, 1, -1, 0, 4);   // a loop starts at the first frame and wraps downward
    UpdateWorld(1);
    EXPECT_FLOAT_EQ(MD2AnimTime(m), 3);
}

// Culled with the frames' box brought into the model's space; otherwise the pose now shown (here
// halfway from frame 0 to frame 1) is uploaded and queued whole with the render brush.
TEST_F(MD2Models, RenderCullsWithTheBoxAndQueuesThePose) {
    const int m = load();
    AnimateMD2(m, 1, 0.5f, 0, 9);
    UpdateWorld(1);
    const struct {
        Vector3 at;
        bool drawn;
    } cases[] = {{{0, 0, 0}, true}, {{0, 0, -200}, false}, {{500, 0, 0}, false}, {{-50, 0, 0}, true}};
    for (const auto& c : cases) {
        PositionEntity(m, c.at.x, c.at.y, c.at.z);
        ASSERT_TRUE(md2(m)->beginRender(1.0f));
        HandPass hand(device, lookingForward({0.5f, 0.5f, -10}));
        RenderPass pass = hand.pass();
        md2(m)->render(pass);
        EXPECT_TRUE(hand.queues.items[1].empty());
        ASSERT_EQ(hand.queues.items[0].size(), c.drawn ? 1u : 0u) << c.at.x << " " << c.at.z;
        if (!c.drawn) {
            continue;
        }
        const RenderItem& item = hand.queues.items[0][0];
        EXPECT_EQ(item.vertexCount, 3);
        EXPECT_EQ(item.triangleCount, 1);
        EXPECT_EQ(item.brush, &md2(m)->renderBrush());
        const auto* buffer = MemoryBufferDevice::get(item.buffer);
        EXPECT_NEAR(buffer->vertices[0].z, 5, 1e-4);
        EXPECT_EQ(buffer->vertices[1].color, 0xFFFFFFFFu);
        EXPECT_EQ(buffer->indices[1], 2) << "the file's winding reversed";
    }
}

TEST_F(MD2Models, TransitionTakesTenUpdatesWhateverTheirStep) {
    const int m = load();
    AnimateMD2(m, 1, 1, 5, 9, 10);
    for (int i = 0; i < 5; ++i) {
        UpdateWorld(7);
    }
    EXPECT_NEAR(poseZ(m), 25, 1e-3) << "half way from frame 0 to frame 5";
    for (int i = 0; i < 4; ++i) {
        UpdateWorld(7);
    }
    EXPECT_EQ(MD2Animating(m), 1);
    EXPECT_FLOAT_EQ(MD2AnimTime(m), 5);
    UpdateWorld(0.5f);
    EXPECT_FLOAT_EQ(MD2AnimTime(m), 5.5f);
}

TEST_F(MD2Models, CopiesStartStoppedAtFrameZero) {
    const int m = load();
    AnimateMD2(m, 1, 1, 0, 9);
    UpdateWorld(3);
    const int c = CopyEntity(m);
    EXPECT_EQ(MD2Animating(c), 0);
    EXPECT_NEAR(poseZ(c), 0, 1e-4);
    EXPECT_NEAR(poseZ(m), 30, 1e-4);
    EXPECT_RUNTIME_ERROR(MD2Animating(CreatePivot()), "Entity is not a model");
    EXPECT_RUNTIME_ERROR(MD2Animating(CreateMesh()), "Entity is not an MD2 Model");
}

TEST_F(MD2Models, ShortOrForeignFilesLoadNothing) {
    const Bytes b = tenFrames();
    for (size_t n = 0; n < b.size(); ++n) {
        EXPECT_EQ(MD2Model::load(b.data(), n), nullptr) << n;
    }
    Bytes v7 = b;
    v7[4] = 7;
    EXPECT_EQ(cmd<int>("%LoadMD2$file%parent=0", zkStrMake(write("v7.md2", v7).c_str()), 0), 0);
    EXPECT_EQ(cmd<int>("%LoadMD2$file%parent=0", zkStrMake(path("none.md2").c_str()), 0), 0);
}

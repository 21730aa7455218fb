// Sprites: the quad each pass builds (corners, handle, rotation, scale, the four view modes, texture
// coordinates, winding, culling), the shared slot buffer, LoadSprite's blend by flags, the tween of
// rotation and scale, and the commands' checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "device_scene_fixture.h"
#include "scene/sprite.h"

// Wraps the sprite commands so tests call them as programs do, and reads back the quad a single
// pass writes for one sprite.
class SpriteTest : public DeviceSceneFixture {
protected:
    // The file goes in as a runtime string with parent 0; the handle comes back as 0 when the
    // picture cannot be loaded, as the missing-file check further down relies on.
    static int LoadSprite(const char* file, int flags) {
        return cmd<int>("%LoadSprite$file%texture_flags=1%parent=0", zkStrMake(file), flags, 0);
    }
    static void RotateSprite(int s, float a) { cmd<void>("RotateSprite%sprite#angle", s, a); }
    static void ScaleSprite(int s, float x, float y) { cmd<void>("ScaleSprite%sprite#x_scale#y_scale", s, x, y); }
    static void HandleSprite(int s, float x, float y) { cmd<void>("HandleSprite%sprite#x_handle#y_handle", s, x, y); }
    static void SpriteViewMode(int s, int m) { cmd<void>("SpriteViewMode%sprite%view_mode", s, m); }

    // Renders sprite s in one pass of eye; the four corners written into its slot (none when nothing
    // was queued).
    static std::vector<Vector3> corners(int s, const Transform& eye, float tween = 1.0f) {
        Sprite* sprite = entity<Sprite>(s);
        Pass pass(eye);
        pass.render(*sprite, tween);
        std::vector<Vector3> out;
        // An empty queue means the pass culled the sprite, so the caller gets no corners rather
        // than whatever the slot held before; the culling checks test for exactly this empty
        // result.
        if (pass.items().empty()) {
            return out;
        }
        // Each sprite owns four consecutive vertices in the shared buffer, starting at 4 × slot,
        // so slot 3 reads vertices 12 to 15.
        const gxVertex* v = vertices(Sprite::sharedBuffer()) + 4 * sprite->slot();
        for (int n = 0; n < 4; ++n) {
            out.emplace_back(v[n].x, v[n].y, v[n].z);
        }
        return out;
    }
};

constexpr float NEAR_EPS = 1e-4f;

// The sizes are compared with ASSERT first so the loop never indexes past the shorter vector; a
// mismatch ends the enclosing test body.
#define EXPECT_CORNERS(actual, expected)                                                   \
    do {                                                                                   \
        const std::vector<Vector3> a_ = (actual), e_ = (expected);                         \
        ASSERT_EQ(a_.size(), e_.size());                                                   \
        for (size_t n_ = 0; n_ < a_.size(); ++n_) {                                        \
            EXPECT_NEAR(a_[n_].x, e_[n_].x, NEAR_EPS) << "corner " << n_ << " x";          \
            EXPECT_NEAR(a_[n_].y, e_[n_].y, NEAR_EPS) << "corner " << n_ << " y";          \
            EXPECT_NEAR(a_[n_].z, e_[n_].z, NEAR_EPS) << "corner " << n_ << " z";          \
        }                                                                                  \
    } while (0)

// The corners p + x·ax + y·ay for the quad corners (−1, 1), (1, 1), (1, −1), (−1, −1).
static std::vector<Vector3> quad(const Vector3& p, const Vector3& ax, const Vector3& ay) {
    // The order is top left, top right, bottom right, bottom left, as the sprite writes them; p =
    // (0, 0, 10) with unit x and y axes gives (−1, 1, 10), (1, 1, 10), (1, −1, 10), (−1, −1, 10).
    return {p - ax + ay, p + ax + ay, p + ax - ay, p - ax - ay};
}

// [SECTION] Geometry

TEST_F(SpriteTest, ADefaultSpriteIsAWhiteTwoUnitQuadFacingTheEye) {
    const int s = CreateSprite();
    PositionEntity(s, 0, 0, 10);
    Sprite* sprite = entity<Sprite>(s);
    Pass pass(Transform{});
    pass.render(*sprite);
    ASSERT_EQ(pass.queues.items[0].size(), 1u);   // full-bright, opaque
    const RenderItem& item = pass.queues.items[0][0];
    EXPECT_EQ(item.buffer, Sprite::sharedBuffer());
    // A slot holds four vertices and two triangles, so the item starts at vertex 4 × slot and
    // triangle 2 × slot; the index offset below is 3 × firstTriangle, which is 6 × slot.
    EXPECT_EQ(item.firstVertex, 4 * sprite->slot());
    EXPECT_EQ(item.vertexCount, 4);
    EXPECT_EQ(item.firstTriangle, 2 * sprite->slot());
    EXPECT_EQ(item.triangleCount, 2);
    EXPECT_EQ(item.brush->fx() & 1, 1);
    EXPECT_EQ(sprite->renderSpace(), 1);

    const gxVertex* v = vertices(item.buffer) + item.firstVertex;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float xy[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(Vector3(v[n].x, v[n].y, v[n].z), Vector3(xy[n][0], xy[n][1], 10)) << n;
        // Sprite normals are written as zero.
        EXPECT_EQ(Vector3(v[n].nx, v[n].ny, v[n].nz), Vector3());
        EXPECT_EQ(v[n].color, 0xFFFFFFFFu);
        EXPECT_EQ(v[n].u0, uv[n][0]);
        EXPECT_EQ(v[n].v0, uv[n][1]);
        EXPECT_EQ(v[n].u1, uv[n][0]);
        EXPECT_EQ(v[n].v1, uv[n][1]);
    }
    // The two triangles share corner 0 and the diagonal from corner 0 to corner 2.
    const uint16_t* idx = indices(item.buffer) + 3 * item.firstTriangle;
    EXPECT_EQ(std::vector<uint16_t>(idx, idx + 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

struct QuadCase {
    const char* name;
    std::function<void(int sprite)> setup;
    Transform eye;
    std::vector<Vector3> expected;
};

TEST_F(SpriteTest, QuadFollowsHandleRotationScaleAndViewMode) {
    const Vector3 p{0, 0, 10};
    // At 45 degrees cosine and sine are both √0.5, so the turned axes are (h, h, 0) and (−h, h,
    // 0).
    const float h = std::sqrt(0.5f);
    // An eye rolled 30 degrees, and one looking along +x and 30 degrees down.
    const Transform rolled = eyeAt({}, 0, 0, 30);
    // A height of 5.7735 is 10 × tan 30°, so this eye, 10 units back along x and pitched 30
    // degrees down, looks straight at p.
    const Transform down = eyeAt({-10, 5.7735f, 10}, 30, -90, 0);
    const QuadCase cases[] = {
        {"handle (0, -1) puts the bottom edge on the position", [](int s) { HandleSprite(s, 0, -1); }, {},
         quad({0, 1, 10}, {1, 0, 0}, {0, 1, 0})},
        {"RotateSprite 90 turns a quarter counter-clockwise", [](int s) { RotateSprite(s, 90); }, {},
         quad(p, {0, 1, 0}, {-1, 0, 0})},
        {"RotateSprite 45", [](int s) { RotateSprite(s, 45); }, {}, quad(p, {h, h, 0}, {-h, h, 0})},
        {"ScaleSprite in mode 1", [](int s) { ScaleSprite(s, 2, 0.5f); }, {}, quad(p, {2, 0, 0}, {0, 0.5f, 0})},
        {"ScaleEntity is ignored in mode 1", [](int s) { ScaleEntity(s, 2, 3, 1); }, {},
         quad(p, {1, 0, 0}, {0, 1, 0})},
        {"ScaleEntity is ignored in mode 3",
         [](int s) {
             SpriteViewMode(s, 3);
             ScaleEntity(s, 2, 3, 1);
         },
         {}, quad(p, {1, 0, 0}, {0, 1, 0})},
        {"ScaleEntity counts in mode 2",
         [](int s) {
             SpriteViewMode(s, 2);
             ScaleEntity(s, 2, 3, 1);
         },
         {}, quad(p, {2, 0, 0}, {0, 3, 0})},
        {"ScaleEntity counts in mode 4",
         [](int s) {
             SpriteViewMode(s, 4);
             ScaleEntity(s, 2, 3, 1);
         },
         {}, quad(p, {2, 0, 0}, {0, 3, 0})},
        {"mode 2 uses the entity's own turn",
         [](int s) {
             SpriteViewMode(s, 2);
             RotateEntity(s, 0, 0, 90);
         },
         rolled, quad(p, rotationQuatDegrees(0, 0, 90).axisI(), rotationQuatDegrees(0, 0, 90).axisJ())},
        {"mode 1 rolls with the eye", [](int) {}, rolled, quad(p, rolled.m.i, rolled.m.j)},
        {"mode 3 faces the view direction keeping the entity's up", [](int s) { SpriteViewMode(s, 3); }, rolled,
         quad(p, {1, 0, 0}, {0, 1, 0})},
        {"mode 3 with the entity rolled",
         [](int s) {
             SpriteViewMode(s, 3);
             RotateEntity(s, 0, 0, 90);
         },
         {}, quad(p, rotationQuatDegrees(0, 0, 90).axisI(), rotationQuatDegrees(0, 0, 90).axisJ())},
        {"mode 4 turns upright towards the camera's yaw only", [](int s) { SpriteViewMode(s, 4); }, down,
         quad(p, down.m.i, {0, 1, 0})},
        {"mode 1 looking down", [](int) {}, down, quad(p, down.m.i, down.m.j)},
    };
    // Each case makes a fresh sprite and frees it afterwards, so no handle, turn, scale or view
    // mode set by one case carries into the next.
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int s = CreateSprite();
        PositionEntity(s, p.x, p.y, p.z);
        c.setup(s);
        EXPECT_CORNERS(corners(s, c.eye), c.expected);
        FreeEntity(s);
    }
}

// A mirrored pass swaps the second and third index of each triangle: {0, 1, 2, 0, 2, 3} becomes
// {0, 2, 1, 0, 3, 2}.
TEST_F(SpriteTest, MirrorPassesReverseTheWindingAndSpritesBehindTheEyeAreNotQueued) {
    const int s = CreateSprite();
    PositionEntity(s, 0, 0, 10);
    Sprite* sprite = entity<Sprite>(s);
    const uint16_t* idx = nullptr;
    for (const bool mirrored : {true, false}) {
        Pass pass(Transform{}, mirrored);
        pass.render(*sprite);
        ASSERT_EQ(pass.items().size(), 1u);
        // Six indices per slot, read at 6 × slot.
        idx = indices(Sprite::sharedBuffer()) + 6 * sprite->slot();
        const std::vector<uint16_t> expected =
            mirrored ? std::vector<uint16_t>{0, 2, 1, 0, 3, 2} : std::vector<uint16_t>{0, 1, 2, 0, 2, 3};
        EXPECT_EQ(std::vector<uint16_t>(idx, idx + 6), expected);
    }
    // Behind the eye, beyond the far range, and just off the side: nothing queued.
    for (const Vector3& at : {Vector3{0, 0, -10}, Vector3{0, 0, 1002}, Vector3{12, 0, 10}}) {
        PositionEntity(s, at.x, at.y, at.z);
        EXPECT_TRUE(corners(s, Transform{}).empty()) << at.x << " " << at.z;
    }
    // A corner still inside keeps it.
    PositionEntity(s, 10.9f, 0, 10);
    EXPECT_FALSE(corners(s, Transform{}).empty());
}

TEST_F(SpriteTest, RenderingHalfwayAfterCaptureTweensRotationAndScale) {
    const int s = CreateSprite();
    PositionEntity(s, 0, 0, 10);
    cmd<void>("CaptureWorld");
    RotateSprite(s, 90);
    ScaleSprite(s, 3, 3);
    // The factor 2 makes these axes length 2 at 45 degrees: halfway between the captured rotation
    // 0 and scale 1 and the current 90 and 3, the tween gives 45 degrees and scale 2.
    const float h = std::sqrt(0.5f) * 2;
    EXPECT_CORNERS(corners(s, {}, 0.5f), quad({0, 0, 10}, {h, h, 0}, {-h, h, 0}));
    Sprite* sprite = entity<Sprite>(s);
    // The tweened rotation is kept in radians, so 45 degrees reads as π/4.
    EXPECT_NEAR(sprite->renderRotation(), PI_F / 4, 1e-6f);
    EXPECT_FLOAT_EQ(sprite->renderScaleX(), 2.0f);
    // At tween 1 the current values apply in full: a quarter turn at scale 3 gives the axes (0, 3,
    // 0) and (−3, 0, 0).
    EXPECT_CORNERS(corners(s, {}, 1.0f), quad({0, 0, 10}, {0, 3, 0}, {-3, 0, 0}));
}

// [SECTION] The shared buffer

TEST_F(SpriteTest, SlotsGrowByBlocksShareOneBufferAndRestartWhenTheLastSpriteGoes) {
    // No slots are held and no buffer exists until the first sprite is made.
    EXPECT_EQ(Sprite::slotCapacity(), 0);
    EXPECT_EQ(Sprite::sharedBuffer(), nullptr);
    std::vector<int> sprites;
    // These checks take SLOT_BLOCK to be 256, the block the first buffer is sized for.
    for (int n = 0; n < Sprite::SLOT_BLOCK; ++n) {
        sprites.push_back(CreateSprite());
        EXPECT_EQ(entity<Sprite>(sprites.back())->slot(), n);
    }
    gxVertexBuffer* first = Sprite::sharedBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->vertexCount(), 4 * 256);
    EXPECT_EQ(first->triangleCapacity(), 2 * 256);

    // Slot 256 does not fit the first block, so capacity grows by one block to 512 and a buffer of
    // that size takes over.
    sprites.push_back(CreateSprite());   // the 257th: a new block and a new buffer
    EXPECT_EQ(entity<Sprite>(sprites.back())->slot(), 256);
    EXPECT_EQ(Sprite::slotCapacity(), 512);
    EXPECT_EQ(Sprite::sharedBuffer()->vertexCount(), 4 * 512);
    EXPECT_EQ(Sprite::sharedBuffer()->triangleCapacity(), 2 * 512);

    // A freed slot is handed out again; a copy gets a slot of its own and the sprite's settings.
    FreeEntity(sprites[7]);
    const int again = CreateSprite();
    EXPECT_EQ(entity<Sprite>(again)->slot(), 7);
    ScaleSprite(again, 2, 3);
    const int copy = cmd<int>("%CopyEntity%entity%parent=0", again, 0);
    EXPECT_EQ(entity<Sprite>(copy)->slot(), 257);
    EXPECT_EQ(entity<Sprite>(copy)->scaleY(), 3.0f);
    sprites[7] = again;
    sprites.push_back(copy);

    // Once every sprite is freed, capacity returns to zero, the buffer goes, and slot numbering
    // starts again at 0.
    for (int e : sprites) {
        FreeEntity(e);
    }
    EXPECT_EQ(Sprite::slotCapacity(), 0);
    EXPECT_EQ(Sprite::sharedBuffer(), nullptr);
    EXPECT_EQ(entity<Sprite>(CreateSprite())->slot(), 0);
}

// [SECTION] Commands

TEST_F(SpriteTest, LoadSpriteBlendsByItsFlags) {
    // 2 x 2: black, red / grey, white.
    const std::string file = writePicture("zk_sprite.tga", {0x000000, 0xFF0000, 0x808080, 0xFFFFFF});
    // Flag 4 (masked) gives blend 0 even alongside 2, as case 6 shows; flag 2 without 4 gives
    // blend 1; with neither, blend is 3. Every case keeps fx bit 1 set and a canvas on layer 0.
    const struct {
        int flags, blend;
    } cases[] = {{4, 0}, {2, 1}, {1, 3}, {6, 0}, {3, 1}, {0, 3}};
    for (const auto& c : cases) {
        const int s = LoadSprite(file.c_str(), c.flags);
        ASSERT_NE(s, 0) << c.flags;
        const Model* m = entity<Sprite>(s);
        EXPECT_EQ(m->brush().blend(), c.blend) << c.flags;
        EXPECT_EQ(m->brush().fx() & 1, 1);
        EXPECT_NE(m->brush().state().layers[0].canvas, nullptr);
    }
    // Masked: drawn opaque with the alpha test.
    const Model* masked = entity<Sprite>(LoadSprite(file.c_str(), 4));
    EXPECT_EQ(masked->brush().blendType(), 0);
    EXPECT_NE(masked->brush().fx() & 0x2000, 0);

    // A failed load returns 0 and adds no entity to the scene.
    const int before = Scene::current()->entityCount();
    EXPECT_EQ(LoadSprite("no/such/picture.png", 2), 0);
    EXPECT_EQ(Scene::current()->entityCount(), before);
}

TEST_F(SpriteTest, SpriteCommandsCheckTheirEntity) {
    const int s = CreateSprite();
    EXPECT_EQ(zkStrTake(cmd<zkString*>("$EntityClass%entity", s)), "Sprite");
    // A view mode of 7 is stored as given.
    SpriteViewMode(s, 7);   // not validated
    EXPECT_EQ(entity<Sprite>(s)->viewMode(), 7);
    const int pivot = cmd<int>("%CreatePivot%parent=0", 0);
    const int mesh = cmd<int>("%CreateMesh%parent=0", 0);
    // Each command fails with its own message: handle 0 does not exist, a pivot is not a model, a
    // mesh is a model but not a sprite, and a parent handle that is not in use is refused.
    EXPECT_RUNTIME_ERROR(RotateSprite(0, 1), "Entity does not exist");
    EXPECT_RUNTIME_ERROR(ScaleSprite(pivot, 1, 1), "Entity is not a model");
    EXPECT_RUNTIME_ERROR(HandleSprite(mesh, 1, 1), "Entity is not a sprite");
    EXPECT_RUNTIME_ERROR(CreateSprite(s + 12345), "Parent entity does not exist");
}

// Terrains, MD2 models and BSP levels drawn by the world renderer on a real device, checked by the
// pixels they leave in the back buffer; lightmaps made while a level loads carry its texels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "langrt/string.h"
#include "model_writers.h"
#include "render_fixture.h"
#include "scene/bsp.h"

using namespace modelfiles;

class DrawablePixels : public RenderFixture {
protected:
    static constexpr int W = WIDTH, H = HEIGHT;

    void SetUp() override {
        RenderFixture::SetUp();
        dir =
            std::filesystem::temp_directory_path() / ("zk_pixels_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        RenderFixture::TearDown();
        std::filesystem::remove_all(dir);
    }

    std::string write(const std::string& name, const Bytes& b) const {
        const std::string p = (dir / name).string();
        writeFile(p, b);
        return p;
    }
    int LoadBSP(const Bytes& level) {
        return cmd<int>("%LoadBSP$file#gamma_adj=0%parent=0", zkStrMake(write("level.bsp", level).c_str()), 0.0f, 0);
    }
    static BSPLevel& level(int h) { return Scene::findEntity(h)->getModel()->getBSPModel()->level(); }

    // An orthographic camera one world unit per pixel (400 × 300 units), clearing to blue, at p
    // looking along +z, or straight down when `down` (then +z is up on screen).
    static int camera(const Vector3& p, bool down = false) {
        const int c = cmd<int>("%CreateCamera%parent=0", 0);
        cmd<void>("CameraProjMode%camera%mode", c, 2);
        cmd<void>("CameraRange%camera#near#far", c, 1.0f, 1000.0f);
        cmd<void>("CameraZoom%camera#zoom", c, 2.0f / W);
        cmd<void>("CameraClsColor%camera#red#green#blue", c, 0.0f, 0.0f, 255.0f);
        cmd<void>("PositionEntity%entity#x#y#z%global=0", c, p.x, p.y, p.z, 0);
        cmd<void>("RotateEntity%entity#pitch#yaw#roll%global=0", c, down ? 90.0f : 0.0f, 0.0f, 0.0f, 0);
        return c;
    }
    static void paintRed(int e) {
        cmd<void>("EntityColor%entity#red#green#blue", e, 255.0f, 0.0f, 0.0f);
        cmd<void>("EntityFX%entity%fx", e, 1 | 16);  // full bright, both sides
    }
    // The back buffer's colour at the screen point of world point p for a camera at c looking along
    // +z (x right, y up) or down (x right, z up).
    uint32_t pixelAt(const Vector3& c, const Vector3& p, bool down = false) const {
        const int x = static_cast<int>(p.x - c.x) + W / 2;
        const int y = H / 2 - static_cast<int>(down ? p.z - c.z : p.y - c.y);
        return pixel(x, y);
    }

    std::filesystem::path dir;
};

// The texels of a lightmap reach the display canvas behind its texture.
TEST_F(DrawablePixels, LightmapCanvasesHoldTheLevelsTexels) {
    const int h = LoadBSP(gridLevel(1, 1, 64, 0, 1, {10, 200, 30}));
    ASSERT_NE(h, 0);
    ASSERT_EQ(level(h).lightmaps().size(), 1u);
    gxCanvas* lightmap = level(h).lightmaps()[0].frame(0);
    ASSERT_NE(lightmap, nullptr);
    for (const auto& p : {std::pair{0, 0}, std::pair{77, 5}, std::pair{127, 127}}) {
        EXPECT_EQ(lightmap->getPixelFast(p.first, p.second) & 0xFFFFFFu, 0x0AC81Eu) << p.first << "," << p.second;
    }
}

constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF;

// A ramp rising along z to 0.5 on the left half and to 1 on the right, scaled to 80 × 40 × 80 and
// seen from the front: its outline is the two heights.
TEST_F(DrawablePixels, TerrainOutlineFollowsTheHeights) {
    const int t = cmd<int>("%CreateTerrain%grid_size%parent=0", 8, 0);
    for (int z = 0; z < 8; ++z) {
        for (int x = 0; x < 8; ++x) {
            const float h = static_cast<float>(z) / 7.0f * (x >= 4 ? 1.0f : 0.5f);
            cmd<void>("ModifyTerrain%terrain%terrain_x%terrain_z#height%realtime=0", t, x, z, h, 0);
        }
    }
    cmd<void>("ScaleEntity%entity#x_scale#y_scale#z_scale%global=0", t, 10.0f, 40.0f, 10.0f, 0);
    paintRed(t);
    const Vector3 eye(40, 20, -100);
    camera(eye);
    RenderWorld();
    const struct {
        Vector3 p;
        uint32_t colour;
    } cases[] = {{{15, 15, 0}, RED},   {{15, 25, 0}, BLUE}, {{60, 35, 0}, RED}, {{60, 45, 0}, BLUE},
                 {{-10, 10, 0}, BLUE}, {{90, 10, 0}, BLUE}, {{60, -5, 0}, BLUE}};
    for (const auto& c : cases) {
        EXPECT_TRUE(colourNear(pixelAt(eye, c.p), c.colour)) << c.p.x << ", " << c.p.y;
    }
}

// A triangle 40 units wide that moves 40 units right from each frame to the next, drawn halfway
// between frames 0 and 1: only points of the halfway pose are covered.
TEST_F(DrawablePixels, MD2ModelDrawnHalfwayBetweenTwoFrames) {
    std::vector<MD2Frame> frames;
    for (int f = 0; f < 10; ++f) {
        // File axes (x, y, z) are the engine's (z, x, y): the frame moves along the engine's x.
        frames.push_back({{1, 1, 1}, {0, 40.0f * f, 0}, {{0, 0, 0, 0}, {0, 0, 40, 0}, {0, 40, 0, 0}}});
    }
    const Bytes file = md2File(64, 64, {{0, 0}, {0, 0}, {0, 0}}, {{0, 1, 2, 0, 1, 2}}, frames);
    const int m = cmd<int>("%LoadMD2$file%parent=0", zkStrMake(write("slide.md2", file).c_str()), 0);
    ASSERT_NE(m, 0);
    paintRed(m);
    cmd<void>("AnimateMD2%md2%mode=1#speed=1%first_frame=0%last_frame=9999#transition=0", m, 1, 0.5f, 0, 9, 0.0f);
    cmd<void>("UpdateWorld#elapsed_time=1", 1.0f);
    const Vector3 eye(40, 20, -100);
    camera(eye);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixelAt(eye, {30, 20, 0}), RED)) << "covered only by the halfway pose";
    EXPECT_TRUE(colourNear(pixelAt(eye, {50, 5, 0}), RED));
    EXPECT_TRUE(colourNear(pixelAt(eye, {10, 5, 0}), BLUE)) << "frame 0 alone";
    EXPECT_TRUE(colourNear(pixelAt(eye, {70, 5, 0}), BLUE)) << "frame 1 alone";
}

// Four cells of a level seen from above the first: with each cluster seeing only itself the other
// cells stay empty; when neighbours see each other all four are drawn. Lightmaps light the faces
// (green), adding to the level's ambient light (red makes yellow); without them the white vertex
// colours do.
TEST_F(DrawablePixels, BSPCellsThatCannotBeSeenStayEmpty) {
    const struct {
        int reach;
        bool lighting;
        float ambientRed;
        uint32_t lit;
    } cases[] = {{0, true, 0, 0x00FF00}, {1, true, 0, 0x00FF00}, {1, true, 255, 0xFFFF00}, {1, false, 0, 0xFFFFFF}};
    for (const auto& c : cases) {
        const int h = LoadBSP(gridLevel(2, 1, 64, c.reach, 1, {0, 255, 0}));
        ASSERT_NE(h, 0);
        cmd<void>("BSPLighting%bsp%use_lightmaps", h, c.lighting ? 1 : 0);
        cmd<void>("BSPAmbientLight%bsp#red#green#blue", h, c.ambientRed, 0.0f, 0.0f);
        // File (x, y) of cell (i, j) is the engine's z = 64i.., x = −64j..: cell (0, 0) centres at
        // engine (−32, 0, 32).
        const Vector3 eye(-32, 50, 32);
        const int cam = camera(eye, true);
        RenderWorld();
        const uint32_t other = c.reach > 0 ? c.lit : BLUE;
        EXPECT_TRUE(colourNear(pixelAt(eye, {-32, 0, 32}, true), c.lit)) << c.reach;
        EXPECT_TRUE(colourNear(pixelAt(eye, {-32, 0, 80}, true), other)) << "cell (1, 0)";
        EXPECT_TRUE(colourNear(pixelAt(eye, {-90, 0, 32}, true), other)) << "cell (0, 1)";
        EXPECT_TRUE(colourNear(pixelAt(eye, {30, 0, 32}, true), BLUE)) << "outside the level";
        cmd<void>("FreeEntity%entity", cam);
        cmd<void>("FreeEntity%entity", h);
    }
}

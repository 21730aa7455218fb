// Sprites and ground planes through RenderWorld, read back from the back buffer: where a sprite's
// quad lands and which texel each corner shows, sprites sharing a state drawn with one draw call, a
// plane filling the view below the horizon with its texture repeating once per unit, and two
// transparent copies of one plane each drawn with their own cells.
#include <string>
#include <vector>

#include "graphics/render_device.h"
#include "langrt/string.h"
#include "render_fixture.h"

class SpriteRenderTest : public RenderFixture {
protected:
    // A 2 × 2 picture: red, green / blue, white (top row first).
    std::string quadrantPicture() {
        return writePicture("zk_sprite_render.tga", {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    }
};

// With zoom 1 the view at distance 10 is 20 units wide: 20 pixels per unit, so a sprite at (0, 0, 10)
// covers x 180..220 and y 130..170.
TEST_F(SpriteRenderTest, ASpriteCoversItsQuadWithItsTextureTheRightWayUp) {
    CreateCamera();
    const int s = cmd<int>("%LoadSprite$file%texture_flags=1%parent=0", zkStrMake(quadrantPicture().c_str()),
                           1 | 16 | 32, 0);   // colour, clamped: added onto black
    ASSERT_NE(s, 0);
    PositionEntity(s, 0, 0, 10);
    RenderWorld();
    EXPECT_EQ(cmd<int>("%TrisRendered"), 2);
    EXPECT_TRUE(colourNear(pixel(183, 133), 0xFF0000));
    EXPECT_TRUE(colourNear(pixel(216, 133), 0x00FF00));
    EXPECT_TRUE(colourNear(pixel(183, 166), 0x0000FF));
    EXPECT_TRUE(colourNear(pixel(216, 166), 0xFFFFFF));
    for (const auto& outside : {std::pair{177, 150}, {223, 150}, {200, 127}, {200, 173}}) {
        EXPECT_TRUE(colourNear(pixel(outside.first, outside.second), 0x000000)) << outside.first << "," << outside.second;
    }
    // Turned a quarter: the red corner moves from the top left to the bottom left.
    cmd<void>("RotateSprite%sprite#angle", s, 90.0f);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(183, 166), 0xFF0000));
    EXPECT_TRUE(colourNear(pixel(183, 133), 0x00FF00));
}

TEST_F(SpriteRenderTest, SpritesSharingAStateAreOneDrawCall) {
    CreateCamera();
    std::vector<int> sprites;
    for (int i = 0; i < 40; ++i) {
        const int s = CreateSprite();
        EntityColor(s, 255, 128, 0);
        EntityAlpha(s, 0.5f);
        PositionEntity(s, -9.5f + 0.5f * i, (i % 5) - 2.0f, 10.0f + 0.1f * i);
        sprites.push_back(s);
    }
    gxRenderDevice* device = Scene::current()->device();
    const int64_t before = device->stats().drawCalls;
    RenderWorld();
    EXPECT_EQ(device->stats().drawCalls - before, 1);
    EXPECT_EQ(cmd<int>("%TrisRendered"), 80);
    // Half orange over black where only the first sprite (x -10..30, y 170..210) covers.
    EXPECT_TRUE(colourNear(pixel(2, 205), 0x7F4000, 4));
}

// A camera 5 above the plane looking 10 degrees down sees the plane up to the horizon (at row 115
// with the far range bounding it just below); the sky stays clear.
TEST_F(SpriteRenderTest, APlaneFillsTheViewBelowTheHorizon) {
    const int camera = CreateCamera();
    CameraClsColor(camera, 0, 0, 255);
    PositionEntity(camera, 0, 5, 0);
    RotateEntity(camera, 10, 0, 0);
    const int plane = CreatePlane(4);
    EntityColor(plane, 0, 255, 0);
    EntityFX(plane, 1);
    RenderWorld();
    for (const auto& ground : {std::pair{200, 125}, {5, 295}, {395, 295}, {5, 125}, {395, 125}, {200, 299}}) {
        EXPECT_TRUE(colourNear(pixel(ground.first, ground.second), 0x00FF00)) << ground.first << "," << ground.second;
    }
    for (const auto& sky : {std::pair{200, 105}, {5, 5}, {395, 5}}) {
        EXPECT_TRUE(colourNear(pixel(sky.first, sky.second), 0x0000FF)) << sky.first << "," << sky.second;
    }
    EXPECT_GT(cmd<int>("%TrisRendered"), 0);
    EXPECT_LE(cmd<int>("%TrisRendered"), 16 * 3);
}

// Looking straight down from 10 units: 20 pixels per unit, x to the right and z up the screen. Each
// unit of the plane shows the whole texture once.
TEST_F(SpriteRenderTest, APlanesTextureRepeatsOncePerUnit) {
    const int camera = CreateCamera();
    PositionEntity(camera, 0, 10, 0);
    RotateEntity(camera, 90, 0, 0);
    const int plane = CreatePlane(1);
    EntityFX(plane, 1);
    const int tex = cmd<int>("%LoadTexture$file%flags=1", zkStrMake(quadrantPicture().c_str()), 1);
    cmd<void>("EntityTexture%entity%texture%frame=0%index=0", plane, tex, 0, 0);
    RenderWorld();
    // uv = (x, z): u = 0.25 and 0.75 are the left and right texels, v = 0.25 and 0.75 the top and
    // bottom rows of the picture. Pixel centres fall 0.025 units off the texel centres, so filtering
    // mixes in a tenth of the neighbours.
    const struct {
        float x, z;
        uint32_t rgb;
    } samples[] = {{0.25f, 0.25f, 0xFF0000}, {0.75f, 0.25f, 0x00FF00}, {0.25f, 0.75f, 0x0000FF},
                   {0.75f, 0.75f, 0xFFFFFF}, {1.25f, 0.25f, 0xFF0000}, {-0.75f, -0.75f, 0xFF0000},
                   {-4.25f, 3.75f, 0xFFFFFF}};
    for (const auto& s : samples) {
        const int px = 200 + static_cast<int>(s.x * 20), py = 150 - static_cast<int>(s.z * 20) - 1;
        EXPECT_TRUE(colourNear(pixel(px, py), s.rgb, 32)) << s.x << "," << s.z;
    }
}

// Two transparent copies of one plane, 10 and 2 units below the camera: each is drawn with the cells
// of its own footprint (the near one's cover only the middle fifth of the far one's), so both cover
// the whole view: half green over half red everywhere.
TEST_F(SpriteRenderTest, TransparentCopiesOfAPlaneEachDrawTheirOwnCells) {
    const int camera = CreateCamera();
    PositionEntity(camera, 0, 10, 0);
    RotateEntity(camera, 90, 0, 0);
    const int far = CreatePlane(2);
    EntityColor(far, 255, 0, 0);
    EntityFX(far, 1);
    EntityAlpha(far, 0.5f);
    const int near = cmd<int>("%CopyEntity%entity%parent=0", far, 0);
    PositionEntity(near, 0, 8, 0);
    EntityColor(near, 0, 255, 0);
    RenderWorld();
    for (const auto& at : {std::pair{3, 3}, {396, 296}, {200, 150}, {396, 3}}) {
        EXPECT_TRUE(colourNear(pixel(at.first, at.second), 0x3F7F00)) << at.first << "," << at.second;
    }
}

// Past 16384 sprites the shared buffer holds more than 65536 vertices; the last sprite still draws,
// in one draw call with the first.
TEST_F(SpriteRenderTest, SpritesBeyondSixteenBitVertexNumbersStillDraw) {
    CreateCamera();
    std::vector<int> sprites;
    for (int i = 0; i <= 16384; ++i) {
        sprites.push_back(CreateSprite());
        PositionEntity(sprites.back(), 0, 0, -10);   // behind the camera: not drawn
    }
    for (int s : {sprites.front(), sprites.back()}) {
        EntityColor(s, 0, 255, 0);
        EntityAlpha(s, 0.5f);
    }
    PositionEntity(sprites.front(), -5, 0, 10);
    PositionEntity(sprites.back(), 5, 0, 10);
    gxRenderDevice* device = Scene::current()->device();
    const int64_t before = device->stats().drawCalls;
    RenderWorld();
    EXPECT_EQ(device->stats().drawCalls - before, 1);
    EXPECT_EQ(cmd<int>("%TrisRendered"), 4);
    EXPECT_TRUE(colourNear(pixel(100, 150), 0x007F00));
    EXPECT_TRUE(colourNear(pixel(300, 150), 0x007F00));
}

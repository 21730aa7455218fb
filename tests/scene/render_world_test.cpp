// The world renderer over a real device: cameras and their viewports, the render passes (ordered,
// opaque, transparent), alpha and auto-fade, fog, projection modes, clearing, tweening, mirrors and
// lights, read back from the back buffer.
#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "langrt/string.h"
#include "model_writers.h"
#include "render_fixture.h"
#include "scene/terrain.h"
#include "support/case_name.h"

namespace {

std::string tempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

}  // namespace

// A red cube straight ahead at distance 5 fills the middle of the view: with zoom 1 the view at the
// cube's front face (z = 4) is 8 units wide and 6 high, so the cube spans x 150..250 and y 100..200.
TEST_F(RenderFixture, OpaqueCubeFillsItsPartOfTheView) {
    const int camera = CreateCamera();
    CameraClsColor(camera, 0, 0, 255);
    flatCube(0xFF0000, 0, 0, 5);
    const int behind = flatCube(0x00FF00, 0, 0, -5);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), 0xFF0000));
    EXPECT_TRUE(colourNear(pixel(153, 103), 0xFF0000));
    EXPECT_TRUE(colourNear(pixel(147, 150), 0x0000FF));
    EXPECT_TRUE(colourNear(pixel(200, 97), 0x0000FF));
    EXPECT_TRUE(colourNear(pixel(5, 5), 0x0000FF));
    // The cube behind the camera is culled whole: only the 12 triangles of the first are drawn.
    EXPECT_EQ(cmd<int>("%TrisRendered"), 12);
    EXPECT_EQ(cmd<int>("%EntityInView%entity%camera", behind, camera), 0);
}

// [SECTION] Cameras
struct CameraOrderCase {
    int fullOrder;       // order of the camera clearing the whole view red
    uint32_t rightHalf;  // what the right half shows; the other camera clears it green
};

class CameraOrderTest : public RenderFixture, public ::testing::WithParamInterface<CameraOrderCase> {};

TEST_P(CameraOrderTest, LargerOrderDrawsFirst) {
    const int full = CreateCamera();
    CameraClsColor(full, 255, 0, 0);
    EntityOrder(full, GetParam().fullOrder);
    const int right = CreateCamera();
    CameraViewport(right, 200, 0, 200, 300);
    CameraClsColor(right, 0, 255, 0);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(100, 150), 0xFF0000));
    EXPECT_TRUE(colourNear(pixel(300, 150), GetParam().rightHalf));
}

INSTANTIATE_TEST_SUITE_P(Orders, CameraOrderTest,
                         ::testing::Values(CameraOrderCase{1, 0x00FF00}, CameraOrderCase{-1, 0xFF0000}));

// With its own viewport a camera draws its view into that rectangle only: the cube in the middle of
// the right half's view lands in the middle of the right half.
TEST_F(RenderFixture, ViewportPlacesTheView) {
    const int camera = CreateCamera();
    CameraViewport(camera, 200, 0, 200, 300);
    flatCube(0xFFFFFF, 0, 0, 5);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(300, 150), 0xFFFFFF));
    EXPECT_TRUE(colourNear(pixel(100, 150), 0x000000));
}

struct ProjectionCase {
    const char* name;
    int mode;
    float zoom;
    float scale;  // of the cube, centred 5 ahead
    int edge;     // first covered column of the symmetric cube image (0: the whole width)
};

class ProjectionTest : public RenderFixture, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(ProjectionTest, ViewWidthFollowsZoomAndMode) {
    const ProjectionCase& c = GetParam();
    const int camera = CreateCamera();
    cmd<void>("CameraProjMode%camera%mode", camera, c.mode);
    cmd<void>("CameraZoom%camera#zoom", camera, c.zoom);
    const int cube = flatCube(0xFFFFFF, 0, 0, 5);
    ScaleEntity(cube, c.scale, c.scale, c.scale);
    RenderWorld();
    if (c.edge > 0) {
        EXPECT_TRUE(colourNear(pixel(c.edge - 3, 150), 0x000000)) << c.name;
    }
    EXPECT_TRUE(colourNear(pixel(c.edge + 3, 150), 0xFFFFFF)) << c.name;
    EXPECT_TRUE(colourNear(pixel(200, 150), 0xFFFFFF)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ProjectionTest,
    ::testing::Values(
        // Perspective, zoom 1: 8 units wide at the front face (z = 4); the cube covers the middle quarter.
        ProjectionCase{"perspective", 1, 1.0f, 1.0f, 150},
        // Zoom 2 halves the visible width: the same cube covers the middle half.
        ProjectionCase{"perspective zoom 2", 1, 2.0f, 1.0f, 100},
        // Orthographic with near 1 and zoom 1: 2 units wide whatever the depth; a cube 2 wide fills it.
        ProjectionCase{"orthographic", 2, 1.0f, 1.0f, 0}, ProjectionCase{"orthographic half", 2, 1.0f, 0.5f, 100},
        // Zoom 2: 1 unit wide; a cube half a unit wide covers the middle half.
        ProjectionCase{"orthographic zoom 2", 2, 2.0f, 0.25f, 100}),
    CaseName());

TEST_F(RenderFixture, ProjectionModeZeroDrawsNothing) {
    const int camera = CreateCamera();
    CameraClsColor(camera, 255, 0, 0);
    cmd<void>("CameraProjMode%camera%mode", camera, 0);
    flatCube(0xFFFFFF, 0, 0, 5);
    RenderWorld();
    EXPECT_EQ(cmd<int>("%TrisRendered"), 0);
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x000000));
}

// CameraClsMode 0, 0 keeps the colour and the depth of the last frame: a green cube behind where the
// red one was stays hidden after the red one is hidden.
TEST_F(RenderFixture, ClsModeOffKeepsColourAndDepth) {
    const int camera = CreateCamera();
    const int red = flatCube(0xFF0000, 0, 0, 5);
    RenderWorld();
    cmd<void>("HideEntity%entity", red);
    flatCube(0x00FF00, 0, 0, 10);
    cmd<void>("CameraClsMode%camera%cls_color%cls_zbuffer", camera, 0, 0);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), 0xFF0000));
    // Clearing only the depth shows the green cube over the old red frame.
    cmd<void>("CameraClsMode%camera%cls_color%cls_zbuffer", camera, 0, 1);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x00FF00));
    EXPECT_TRUE(colourNear(pixel(160, 110), 0xFF0000));  // outside the farther, smaller green cube
}

// Linear fog from 10 to 20: full colour before the fog starts, fog colour past its end, halfway at 15.
TEST_F(RenderFixture, FogBlendsTowardsTheFogColourWithDepth) {
    const int camera = CreateCamera();
    cmd<void>("CameraFogMode%camera%mode", camera, 1);
    cmd<void>("CameraFogRange%camera#near#far", camera, 10.0f, 20.0f);
    cmd<void>("CameraFogColor%camera#red#green#blue", camera, 0.0f, 0.0f, 255.0f);
    struct {
        float z;  // of the front face
        uint32_t expected;
    } const cases[] = {{5.0f, 0xFF0000}, {15.0f, 0x800080}, {25.0f, 0x0000FF}};
    std::vector<int> cubes;
    for (const auto& c : cases) {
        for (int e : cubes) {
            cmd<void>("HideEntity%entity", e);
        }
        const int cube = flatCube(0xFF0000, 0, 0, c.z + 1.0f);
        cubes.push_back(cube);
        RenderWorld();
        EXPECT_TRUE(colourNear(pixel(200, 150), c.expected, 4)) << "front face at " << c.z;
    }
}

// [SECTION] Passes
struct OverlapCase {
    const char* name;
    bool transparentFirst;  // created before the opaque cube
    float transparentZ;     // the opaque red cube is at 10
    uint32_t centre;
};

class OverlapTest : public RenderFixture, public ::testing::WithParamInterface<OverlapCase> {};

// Half-transparent green over opaque red gives half of each; behind it, the red hides it.
TEST_P(OverlapTest, TransparentDrawnAfterOpaqueWithDepthTest) {
    const OverlapCase& c = GetParam();
    CreateCamera();
    int glass = 0;
    if (c.transparentFirst) {
        glass = flatCube(0x00FF00, 0, 0, c.transparentZ);
    }
    flatCube(0xFF0000, 0, 0, 10);
    if (!c.transparentFirst) {
        glass = flatCube(0x00FF00, 0, 0, c.transparentZ);
    }
    EntityAlpha(glass, 0.5f);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), c.centre)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Orders, OverlapTest,
                         ::testing::Values(OverlapCase{"in front, made first", true, 5.0f, 0x808000},
                                           OverlapCase{"in front, made last", false, 5.0f, 0x808000},
                                           OverlapCase{"behind, made first", true, 15.0f, 0xFF0000},
                                           OverlapCase{"behind, made last", false, 15.0f, 0xFF0000}));

// Two half-transparent cubes are drawn farthest first whatever their creation order: blue (far) over
// black, then green (near) over that.
TEST_F(RenderFixture, TransparentModelsDrawnFarthestFirst) {
    CreateCamera();
    const int green = flatCube(0x00FF00, 0, 0, 5);
    const int blue = flatCube(0x0000FF, 0, 0, 10);
    EntityAlpha(green, 0.5f);
    EntityAlpha(blue, 0.5f);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x008040));
}

struct OrderCase {
    int order;
    float greenZ;  // a red cube of order 0 stands at 10
    uint32_t centre;
};

class EntityOrderTest : public RenderFixture, public ::testing::WithParamInterface<OrderCase> {};

// Order > 0 draws before everything without depth, so it never hides normal models; order < 0 draws
// after everything, on top.
TEST_P(EntityOrderTest, OrderedModelsIgnoreDepth) {
    CreateCamera();
    flatCube(0xFF0000, 0, 0, 10);
    EntityOrder(flatCube(0x00FF00, 0, 0, GetParam().greenZ), GetParam().order);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), GetParam().centre));
}

INSTANTIATE_TEST_SUITE_P(Orders, EntityOrderTest,
                         ::testing::Values(OrderCase{0, 5.0f, 0x00FF00}, OrderCase{0, 15.0f, 0xFF0000},
                                           OrderCase{1, 5.0f, 0xFF0000}, OrderCase{-1, 15.0f, 0x00FF00}));

// Among models on top, −1 is drawn before −2.
TEST_F(RenderFixture, NegativeOrdersDrawMinusOneFirst) {
    CreateCamera();
    EntityOrder(flatCube(0x0000FF, 0, 0, 5), -2);
    EntityOrder(flatCube(0x00FF00, 0, 0, 5), -1);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x0000FF));
}

// Cameras of equal order draw in creation order, whatever the hierarchy: the third camera, a child
// of the first, still draws last.
TEST_F(RenderFixture, EqualCameraOrdersDrawInCreationOrder) {
    const int first = CreateCamera();
    CameraClsColor(first, 255, 0, 0);
    const int second = CreateCamera();
    CameraViewport(second, 100, 0, 300, 300);
    CameraClsColor(second, 0, 255, 0);
    const int third = CreateCamera();
    CameraViewport(third, 250, 0, 150, 300);
    CameraClsColor(third, 0, 0, 255);
    EntityParent(third, first);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(50, 150), 0xFF0000));
    EXPECT_TRUE(colourNear(pixel(175, 150), 0x00FF00));
    EXPECT_TRUE(colourNear(pixel(325, 150), 0x0000FF));
}

// Ordered models of equal order draw in creation order, in front (order 1) and on top (order -1),
// whatever the hierarchy: three nested cubes made largest first each show inside the previous one,
// also the last, a child of the first.
TEST_F(RenderFixture, EqualModelOrdersDrawInCreationOrder) {
    CreateCamera();
    for (int order : {1, -1}) {
        std::vector<int> cubes;
        const std::pair<uint32_t, float> made[] = {{0xFF0000, 1.5f}, {0x00FF00, 1.0f}, {0x0000FF, 0.5f}};
        for (const auto& [rgb, scale] : made) {
            cubes.push_back(flatCube(rgb, 0, 0, 5));
            ScaleEntity(cubes.back(), scale, scale, scale);
            EntityOrder(cubes.back(), order);
        }
        EntityParent(cubes[2], cubes[0]);
        RenderWorld();
        // Front faces: red x 114..286, green 150..250, blue 178..222.
        EXPECT_TRUE(colourNear(pixel(130, 150), 0xFF0000)) << order;
        EXPECT_TRUE(colourNear(pixel(165, 150), 0x00FF00)) << order;
        EXPECT_TRUE(colourNear(pixel(200, 150), 0x0000FF)) << order;
        for (auto it = cubes.rbegin(); it != cubes.rend(); ++it) {
            FreeEntity(*it);
        }
    }
}

// [SECTION] Alpha, auto-fade and tweening
struct AlphaCase {
    const char* name;
    float alpha;
    float fadeNear, fadeFar;  // 0, 0: no auto-fade
    float distance;
    uint32_t centre;  // a white cube over black
    int triangles;
};

class AlphaTest : public RenderFixture, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(AlphaTest, AlphaAndFadeDecideHowTheModelShows) {
    const AlphaCase& c = GetParam();
    CreateCamera();
    const int cube = flatCube(0xFFFFFF, 0, 0, c.distance);
    EntityAlpha(cube, c.alpha);
    if (c.fadeFar > 0.0f) {
        cmd<void>("EntityAutoFade%entity#near#far", cube, c.fadeNear, c.fadeFar);
    }
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), c.centre)) << c.name;
    EXPECT_EQ(cmd<int>("%TrisRendered"), c.triangles) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AlphaTest,
                         ::testing::Values(AlphaCase{"alpha 1", 1.0f, 0, 0, 5, 0xFFFFFF, 12},
                                           AlphaCase{"alpha 0 not drawn", 0.0f, 0, 0, 5, 0x000000, 0},
                                           AlphaCase{"alpha 0.5 blended", 0.5f, 0, 0, 5, 0x808080, 12},
                                           AlphaCase{"before the fade", 1.0f, 10, 20, 5, 0xFFFFFF, 12},
                                           AlphaCase{"halfway faded", 1.0f, 10, 20, 15, 0x808080, 12},
                                           AlphaCase{"faded and half alpha", 0.5f, 10, 20, 15, 0x404040, 12},
                                           AlphaCase{"at the fade's end", 1.0f, 10, 20, 20, 0x000000, 0}));

// RenderWorld 0.5 after CaptureWorld draws the cube halfway between its captured and current place
// and alpha; RenderWorld 1 draws the current state.
TEST_F(RenderFixture, TweenPlacesAndFadesHalfway) {
    CreateCamera();
    const int cube = flatCube(0xFFFFFF, -4, 0, 10);
    cmd<void>("CaptureWorld");
    PositionEntity(cube, 4, 0, 10);
    EntityAlpha(cube, 0.0f);
    RenderWorld(0.5f);
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x808080));
    RenderWorld(1.0f);
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x000000));
    EXPECT_EQ(cmd<int>("%TrisRendered"), 0);
    // A model that was never captured keeps its own alpha under any tween.
    cmd<void>("HideEntity%entity", cube);
    const int fresh = flatCube(0xFFFFFF, 0, 0, 5);
    EntityAlpha(fresh, 0.5f);
    RenderWorld(0.5f);
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x808080));
}

// [SECTION] Mirrors and lights
// A one-sided square above the eye level, reflected by a mirror in the y = 0 plane: the reflection
// appears below, so the mirror pass turned the culling round with the winding.
TEST_F(RenderFixture, MirrorDrawsTheReflectedWorld) {
    CreateCamera();
    const int mesh = cmd<int>("%CreateMesh%parent=0", 0);
    const int surface = cmd<int>("%CreateSurface%mesh%brush=0", mesh, 0);
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (const auto& c : corners) {
        cmd<int>("%AddVertex%surface#x#y#z#u=0#v=0#w=1", surface, c[0], c[1], 0.0f, 0.0f, 0.0f, 1.0f);
    }
    cmd<int>("%AddTriangle%surface%v0%v1%v2", surface, 0, 1, 2);
    cmd<int>("%AddTriangle%surface%v0%v1%v2", surface, 0, 2, 3);
    EntityFX(mesh, 1);
    EntityColor(mesh, 255, 255, 0);
    PositionEntity(mesh, 0, 2, 10);
    // The view at z = 10 is 15 units high: the square (y 1..3) covers rows 90..130, its reflection
    // (y −3..−1) rows 170..210.
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 110), 0xFFFF00));
    EXPECT_TRUE(colourNear(pixel(200, 190), 0x000000));
    cmd<int>("%CreateMirror%parent=0", 0);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 110), 0xFFFF00));
    EXPECT_TRUE(colourNear(pixel(200, 190), 0xFFFF00));
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x000000));
}

struct LightCase {
    const char* name;
    int type;
    float yaw;  // of the light; 0 shines along +z, onto the cube's front face
    float red, green, blue;
    uint32_t face;  // the front face's colour, with the ambient light off
};

class LightTest : public RenderFixture, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LightTest, LightsTheFacesItShinesOn) {
    const LightCase& c = GetParam();
    CreateCamera();
    cmd<void>("AmbientLight#red#green#blue", 0.0f, 0.0f, 0.0f);
    const int light = CreateLight(c.type);
    cmd<void>("LightColor%light#red#green#blue", light, c.red, c.green, c.blue);
    RotateEntity(light, 0, c.yaw, 0);
    if (c.type == 2) {
        cmd<void>("LightRange%light#range", light, 1000.0f);
    }
    PositionEntity(CreateCube(), 0, 0, 5);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), c.face, 4)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LightTest,
                         ::testing::Values(LightCase{"white ahead", 1, 0, 255, 255, 255, 0xFFFFFF},
                                           LightCase{"red ahead", 1, 0, 255, 0, 0, 0xFF0000},
                                           LightCase{"turned away", 1, 180, 255, 255, 255, 0x000000},
                                           // A point light at the eye, range 1000: full strength at 4.
                                           LightCase{"point", 2, 180, 0, 255, 0, 0x00FF00}));

// [SECTION] Small meshes placed on the processor
// A lit field of turned, stretched cubes (opaque, transparent, ordered, one a child of another) looks
// the same whether small meshes are placed on the processor and batched or drawn one by one: only
// rounding on edges may differ, far less than one misplaced or mislit cube would; the triangle count
// is the same.
TEST_F(RenderFixture, PlacedSmallMeshesShowAsSeparateDraws) {
    CreateCamera();
    const int light = CreateLight(1);
    RotateEntity(light, 30, 20, 0);
    int parent = 0;
    for (int i = 0; i < 24; ++i) {
        const int cube = CreateCube();
        EntityColor(cube, static_cast<float>(60 + 8 * i), static_cast<float>(200 - 6 * i), 128);
        PositionEntity(cube, static_cast<float>(i % 6) * 2.2f - 5.5f, static_cast<float>(i / 6) * 2.0f - 3.0f,
                       14.0f + static_cast<float>(i % 3));
        RotateEntity(cube, 7.0f * i, 11.0f * i, 3.0f * i);
        ScaleEntity(cube, 0.8f + 0.05f * (i % 4), 0.9f, 0.7f + 0.04f * (i % 5));
        if (i % 5 == 2) {
            EntityAlpha(cube, 0.6f);
        }
        if (i == 7) {
            EntityOrder(cube, -1);
        }
        if (i == 12) {
            parent = cube;
        } else if (i == 13) {
            EntityParent(cube, parent);
        }
    }
    gxRenderDevice* device = Scene::current()->device();
    const auto frame = [&](bool placed, int* tris) {
        device->setSmallMeshBatching(placed);
        RenderWorld();
        *tris = cmd<int>("%TrisRendered");
        std::vector<uint32_t> out;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                out.push_back(pixel(x, y));
            }
        }
        return out;
    };
    int separateTris = 0, placedTris = 0;
    const std::vector<uint32_t> separate = frame(false, &separateTris);
    const std::vector<uint32_t> placed = frame(true, &placedTris);
    EXPECT_EQ(placedTris, separateTris);
    EXPECT_EQ(placedTris, 24 * 12);
    int differing = 0;
    for (size_t i = 0; i < separate.size(); ++i) {
        differing += !colourNear(placed[i], separate[i], 3);
    }
    EXPECT_LE(differing, 60);
}

// [SECTION] Textures and skinned meshes
// An uncompressed 2 x 2 TGA, top row first: red, green / blue, white. Clamped, its texels show as
// the four quarters of the cube's front face (u and v 0..1 from its top-left corner); near the face's
// corners the filtered texture is exactly the corner texel.
TEST_F(RenderFixture, TexturedCubeShowsItsPicture) {
    const std::array<uint32_t, 4> texels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::string file = writePicture("zk_render_cube.tga", texels);
    CreateCamera();
    const int cube = flatCube(0xFFFFFF, 0, 0, 5);
    const int texture = cmd<int>("%LoadTexture$file%flags=1", zkStrMake(file.c_str()), 1 | 16 | 32);
    ASSERT_NE(texture, 0);
    cmd<void>("EntityTexture%entity%texture%frame=0%index=0", cube, texture, 0, 0);
    RenderWorld();
    const int at[4][2] = {{158, 108}, {242, 108}, {158, 192}, {242, 192}};
    for (int q = 0; q < 4; ++q) {
        EXPECT_TRUE(colourNear(pixel(at[q][0], at[q][1]), texels[q])) << "quarter " << q;
    }
    // The entity colour tints the picture.
    EntityColor(cube, 255, 255, 0);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(242, 192), 0xFFFF00));
    EXPECT_TRUE(colourNear(pixel(158, 192), 0x000000));
}

// A square skinned to one bone is posed in world space: with the mesh 10 ahead and the bone moved 2
// to the right, the square covers x 1..3 at z 10 (columns 220..260), not a second time placed by the
// mesh.
TEST_F(RenderFixture, SkinnedMeshDrawnWhereItsBonePutsIt) {
    modelfiles::Z3D z;
    z.begin("ZK3D").i(1);
    z.node("body");
    z.begin("MESH").i(-1).begin("VRTS").i(0).i(0).i(0);
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (const auto& c : corners) {
        z.f(c[0]).f(c[1]).f(0);
    }
    z.end().begin("TRIS").i(-1).i(0).i(1).i(2).i(0).i(2).i(3).end().end();
    z.node("bone");
    z.begin("BONE").i(0).f(1).i(1).f(1).i(2).f(1).i(3).f(1).end();
    z.end().end().end();
    const std::string file = tempPath("zk_render_skin.z3d");
    modelfiles::writeFile(file, z.b);
    CreateCamera();
    const int body = cmd<int>("%LoadAnimMesh$file%parent=0", zkStrMake(file.c_str()), 0);
    ASSERT_NE(body, 0);
    EntityFX(body, 1);
    PositionEntity(body, 0, 0, 10);
    PositionEntity(cmd<int>("%FindChild%entity$name", body, zkStrMake("bone")), 2, 0, 0);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(240, 150), 0xFFFFFF));
    EXPECT_TRUE(colourNear(pixel(215, 150), 0x000000));
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x000000));
    std::remove(file.c_str());
}

// [SECTION] Statistics
TEST_F(RenderFixture, StatsReportCollisionAndTerrainFigures) {
    const int a = CreateCube();
    const int b = CreateCube();
    PositionEntity(b, 0, 0, 3);
    cmd<void>("EntityType%entity%collision_type%recursive=0", a, 1, 0);
    cmd<void>("EntityType%entity%collision_type%recursive=0", b, 2, 0);
    cmd<void>("Collisions%source_type%destination_type%method%response", 1, 2, 2, 1);
    cmd<void>("UpdateWorld#elapsed_time=1", 1.0f);
    PositionEntity(a, 0, 0, 2);
    cmd<void>("UpdateWorld#elapsed_time=1", 1.0f);
    EXPECT_GT(cmd<float>("#Stats3D%type", 0), 0.0f);
    cmd<void>("EntityType%entity%collision_type%recursive=0", a, 0, 0);
    cmd<void>("UpdateWorld#elapsed_time=1", 1.0f);
    EXPECT_EQ(cmd<float>("#Stats3D%type", 0), 0.0f);
    EXPECT_EQ(cmd<float>("#Stats3D%type", 1), static_cast<float>(Terrain::largestVertexCount()));
    EXPECT_EQ(cmd<float>("#Stats3D%type", 2), static_cast<float>(Terrain::largestTriangleCount()));
    EXPECT_EQ(cmd<float>("#Stats3D%type", 3), 0.0f);
}

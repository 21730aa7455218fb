// Cameras, lights and mirrors as entities: defaults taken from the graphics buffer, CameraProject,
// EntityInView at the frustum's edges, CameraPick through a camera, the command checks, and lights
// and rendering in a scene without a render device.
#include "scene/camera.h"

#include "graphics/display_host.h"
#include "graphics/render_device.h"
#include "render_fixture.h"
#include "scene/light.h"
#include "scene_fixture.h"
#include "support/case_name.h"

namespace {

// Looks up the light entity by handle and returns the record its device light holds; most checks
// call this again after each command, so they read the record as it stands at that moment.
const gxLightRecord& deviceLight(int light) { return Scene::findEntity(light)->getLight()->deviceLight()->record(); }

}  // namespace

// [SECTION] Projection
struct ProjectCase {
    const char* name;
    // The CameraProjMode value; the cases use 1 for perspective and 2 for orthographic.
    int mode;
    float x, y, z;
    // Expected ProjectedX, ProjectedY and ProjectedZ; cases whose point is behind the camera or
    // past the far plane expect 0, 0, 0.
    float px, py, pz;
};

class ProjectTest : public RenderFixture, public ::testing::WithParamInterface<ProjectCase> {};

// A camera at (10, 0, 0) looking along +z with the 400 x 300 viewport (view 2 × 1.5 at near 1).
TEST_P(ProjectTest, ProjectsIntoTheViewport) {
    const ProjectCase& c = GetParam();
    const int camera = CreateCamera();
    PositionEntity(camera, 10, 0, 0);
    cmd<void>("CameraProjMode%camera%mode", camera, c.mode);
    CameraViewport(camera, 50, 20, 400, 300);  // x and y are not added
    cmd<void>("CameraProject%camera#x#y#z", camera, c.x, c.y, c.z);
    // CameraProject leaves its result in global state, so these reads must come after it.
    EXPECT_NEAR(cmd<float>("#ProjectedX"), c.px, 1e-3f) << c.name;
    EXPECT_NEAR(cmd<float>("#ProjectedY"), c.py, 1e-3f) << c.name;
    EXPECT_NEAR(cmd<float>("#ProjectedZ"), c.pz, 1e-3f) << c.name;
}

// Orthographic: the point sits 0.5 right of and 0.375 below the camera, so x = 200 + 0.5 / 2 × 400
// = 300 and y = 150 + 0.375 / 1.5 × 300 = 225; its z of -5, behind the camera, still gives
// ProjectedZ 1.
INSTANTIATE_TEST_SUITE_P(Points, ProjectTest,
                         ::testing::Values(ProjectCase{"centre", 1, 10, 0, 50, 200, 150, 1},
                                           ProjectCase{"right", 1, 11, 0, 2, 300, 150, 1},  // x/z/w = 0.5/2 = 0.25
                                           ProjectCase{"up", 1, 10, 1, 2, 200, 50, 1},      // y/z/h = 0.5/1.5
                                           ProjectCase{"behind", 1, 11, 1, -5, 0, 0, 0},
                                           ProjectCase{"past far", 1, 10, 0, 1001, 0, 0, 0},
                                           ProjectCase{"at far", 1, 10, 0, 1000, 200, 150, 1},
                                           ProjectCase{"orthographic", 2, 10.5f, -0.375f, -5, 300, 225, 1}),
                         CaseName());

// [SECTION] In view
struct InViewCase {
    const char* name;
    bool mesh;  // a cube (bounding box test) or a pivot (position test)
    float x, z;
    // The EntityInView result: 1 in view, 0 not.
    int expected;
};

class InViewTest : public RenderFixture, public ::testing::WithParamInterface<InViewCase> {};

// The camera looks along +z with a 90° horizontal view: the side planes are x = ±z.
TEST_P(InViewTest, TestsAgainstTheCameraFrustum) {
    const InViewCase& c = GetParam();
    const int camera = CreateCamera();
    // A cube is tested by its bounding box, so any overlap with the frustum counts; a pivot is
    // tested by its position alone.
    const int e = c.mesh ? CreateCube() : cmd<int>("%CreatePivot%parent=0", 0);
    PositionEntity(e, c.x, 0, c.z);
    EXPECT_EQ(cmd<int>("%EntityInView%entity%camera", e, camera), c.expected) << c.name;
}

// The edges are inclusive: a pivot at x = z = 10 is in view but one at x = 10.01 is not; near is 1
// and far 1000. If the cube spans one unit each way, at x = -11 it reaches x = -10 and crosses the
// plane x = -z, while at x = -12.5 it ends at -11.5, wholly outside.
INSTANTIATE_TEST_SUITE_P(Edges, InViewTest,
                         ::testing::Values(InViewCase{"pivot ahead", false, 0, 10, 1},
                                           InViewCase{"pivot on the right edge", false, 10, 10, 1},
                                           InViewCase{"pivot past the right edge", false, 10.01f, 10, 0},
                                           InViewCase{"pivot behind", false, 0, -1, 0},
                                           InViewCase{"pivot before near", false, 0, 0.99f, 0},
                                           InViewCase{"pivot past far", false, 0, 1000.5f, 0},
                                           InViewCase{"cube straddling the left edge", true, -11, 10, 1},
                                           InViewCase{"cube past the left edge", true, -12.5f, 10, 0},
                                           InViewCase{"cube around the eye", true, 0, 0, 1},
                                           InViewCase{"cube behind", true, 0, -2.5f, 0}),
                         CaseName());

// [SECTION] Picking and settings
TEST_F(RenderFixture, CameraPickCastsThroughTheCamera) {
    const int camera = CreateCamera();
    PositionEntity(camera, 0, 0, -5);
    const int cube = CreateCube();
    cmd<void>("EntityPickMode%entity%pick_geometry%obscurer=1", cube, 2, 1);
    // Through the viewport's centre the ray runs along +z from z = -5 and first meets the cube's
    // front face at z = -1.
    EXPECT_EQ(cmd<int>("%CameraPick%camera#viewport_x#viewport_y", camera, 200.0f, 150.0f), cube);
    EXPECT_NEAR(cmd<float>("#PickedZ"), -1.0f, 1e-3f);
    // Column 230 looks 0.15 to the right per unit ahead: at the front face (4 ahead), x = 0.6.
    EXPECT_EQ(cmd<int>("%CameraPick%camera#viewport_x#viewport_y", camera, 230.0f, 150.0f), cube);
    EXPECT_NEAR(cmd<float>("#PickedX"), 0.6f, 1e-3f);
    // Without zoom the corner pixel looks 0.975 right per unit ahead, so at 4 ahead it is 3.9
    // off-centre and misses; a zoom of 4 cuts that to about 0.98 and 0.73, which hit the front
    // face.
    EXPECT_EQ(cmd<int>("%CameraPick%camera#viewport_x#viewport_y", camera, 5.0f, 5.0f), 0);
    cmd<void>("CameraZoom%camera#zoom", camera, 4.0f);
    EXPECT_EQ(cmd<int>("%CameraPick%camera#viewport_x#viewport_y", camera, 5.0f, 5.0f), cube);
}

TEST_F(RenderFixture, NewCameraTakesTheBufferViewport) {
    // A new camera copies this viewport from the back buffer; its frustum keeps the width 2 at
    // near 1 and takes the height from the aspect, 2 × 50 / 100 = 1.
    gxDisplayOf(*host)->backBuffer()->setViewport(10, 20, 100, 50);
    Camera* camera = Scene::findEntity(CreateCamera())->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->viewportX(), 10);
    EXPECT_EQ(camera->viewportY(), 20);
    EXPECT_EQ(camera->viewportWidth(), 100);
    EXPECT_EQ(camera->viewportHeight(), 50);
    EXPECT_FLOAT_EQ(camera->frustumWidth(), 2.0f);
    EXPECT_FLOAT_EQ(camera->frustumHeight(), 1.0f);
    // The frustum's size scales with the near distance: doubling near to 2 doubles the width to 4,
    // and the far points move to z = 100.
    cmd<void>("CameraRange%camera#near#far", camera->handle(), 2.0f, 100.0f);
    EXPECT_FLOAT_EQ(camera->frustumWidth(), 4.0f);
    EXPECT_FLOAT_EQ(camera->frustum().point(4).z, 100.0f);
}

TEST_F(RenderFixture, CommandsCheckTheEntityClass) {
    const int pivot = cmd<int>("%CreatePivot%parent=0", 0);
    const int camera = CreateCamera();
    EXPECT_RUNTIME_ERROR(cmd<void>("CameraZoom%camera#zoom", pivot, 2.0f), "Entity is not a camera");
    EXPECT_RUNTIME_ERROR(cmd<int>("%EntityInView%entity%camera", camera, pivot), "Entity is not a camera");
    // Handle 0 fails the existence check before any class check.
    EXPECT_RUNTIME_ERROR(cmd<int>("%EntityInView%entity%camera", 0, camera), "Entity does not exist");
    EXPECT_RUNTIME_ERROR(cmd<void>("LightColor%light#red#green#blue", camera, 1.0f, 1.0f, 1.0f),
                         "Entity is not a light");
    EXPECT_RUNTIME_ERROR(EntityOrder(pivot, 1), "Entity is not a model or camera");
    EXPECT_RUNTIME_ERROR(cmd<void>("EntityAutoFade%entity#near#far", camera, 1.0f, 2.0f), "Entity is not a model");
    // A parent handle that names no entity makes creation fail.
    EXPECT_RUNTIME_ERROR(CreateCamera(0x7FFFFFF0), "Parent entity does not exist");
    EXPECT_STREQ(Scene::findEntity(camera)->className(), "Camera");
    EXPECT_STREQ(Scene::findEntity(CreateLight())->className(), "Light");
    EXPECT_STREQ(Scene::findEntity(cmd<int>("%CreateMirror%parent=0", 0))->className(), "Mirror");
}

// A light's device record goes with its entity; a copy has a record of its own.
TEST_F(RenderFixture, LightsLiveAndDieWithTheirEntities) {
    CreateCamera();
    PositionEntity(CreateCube(), 0, 0, 5);
    // With black ambient, the cube's centre pixel is lit only by whichever lights are still alive.
    cmd<void>("AmbientLight#red#green#blue", 0.0f, 0.0f, 0.0f);
    const int light = CreateLight();
    const int copy = cmd<int>("%CopyEntity%entity%parent=0", light, 0);
    // Freeing the original must leave the copy's own device record in place, so the cube is still
    // lit.
    cmd<void>("FreeEntity%entity", light);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), 0xFFFFFF));
    // Once the copy goes too, no light is left and the pixel turns black.
    cmd<void>("FreeEntity%entity", copy);
    RenderWorld();
    EXPECT_TRUE(colourNear(pixel(200, 150), 0x000000));
}

// The light commands reach the device record; each render pass places it at its entity, shining
// along the entity's +z.
TEST_F(RenderFixture, LightSettingsReachTheDeviceLight) {
    struct {
        int type;
        gxLightType kind;
    } const types[] = {{1, LIGHT_DIRECTIONAL}, {2, LIGHT_POINT}, {3, LIGHT_SPOT}, {7, LIGHT_DIRECTIONAL}};
    for (const auto& t : types) {
        EXPECT_EQ(deviceLight(CreateLight(t.type)).type, t.kind) << t.type;
    }
    struct {
        float inner, outer;  // degrees given
        float theta, phi;    // radians kept
    } const cones[] = {{10, 20, 10 * DEG_TO_RAD, 20 * DEG_TO_RAD},
                       {-5, 20, 0, 20 * DEG_TO_RAD},
                       {30, 10, 30 * DEG_TO_RAD, 30 * DEG_TO_RAD},
                       {200, 100, PI_F, PI_F}};
    const int light = CreateLight(3);
    for (const auto& c : cones) {
        cmd<void>("LightConeAngles%light#inner_angle#outer_angle", light, c.inner, c.outer);
        EXPECT_NEAR(deviceLight(light).theta, c.theta, 1e-5f) << c.inner << " " << c.outer;
        EXPECT_NEAR(deviceLight(light).phi, c.phi, 1e-5f) << c.inner << " " << c.outer;
    }
    cmd<void>("LightRange%light#range", light, 50.0f);
    // The linear attenuation is the reciprocal of the range: 1 / 50 = 0.02.
    EXPECT_FLOAT_EQ(deviceLight(light).attenuation[1], 0.02f);
    cmd<void>("LightColor%light#red#green#blue", light, 255.0f, 51.0f, 0.0f);
    // Colour channels are divided by 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(deviceLight(light).diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(deviceLight(light).diffuse[1], 0.2f);
    EXPECT_FLOAT_EQ(deviceLight(light).diffuse[2], 0.0f);
    PositionEntity(light, 1, 2, 3);
    RotateEntity(light, 0, 90, 0);
    // Position and direction are copied from the entity only during a render pass, so the record
    // is read after RenderWorld.
    RenderWorld();
    const gxLightRecord& r = deviceLight(light);
    EXPECT_FLOAT_EQ(r.position[0], 1.0f);
    EXPECT_FLOAT_EQ(r.position[1], 2.0f);
    EXPECT_FLOAT_EQ(r.position[2], 3.0f);
    // A yaw of 90° turns the entity's +z towards -x.
    EXPECT_NEAR(r.direction[0], -1.0f, 1e-5f);
    EXPECT_NEAR(r.direction[1], 0.0f, 1e-5f);
    EXPECT_NEAR(r.direction[2], 0.0f, 1e-5f);
}

// [SECTION] Without a render device
TEST_F(SceneFixture, CamerasAndLightsWorkWithoutADevice) {
    // Type 3 makes a spot light, so the cone command below also applies without a device.
    const int light = cmd<int>("%CreateLight%type=1%parent=0", 3, 0);
    cmd<void>("LightColor%light#red#green#blue", light, 255.0f, 0.0f, 0.0f);
    cmd<void>("LightRange%light#range", light, 10.0f);
    cmd<void>("LightConeAngles%light#inner_angle#outer_angle", light, 10.0f, 20.0f);
    const int camera = cmd<int>("%CreateCamera%parent=0", 0);
    cmd<void>("CameraProject%camera#x#y#z", camera, 0.0f, 0.0f, 5.0f);
    // Projection needs no device: a point 5 ahead of the default camera still projects with
    // ProjectedZ 1.
    EXPECT_FLOAT_EQ(cmd<float>("#ProjectedZ"), 1.0f);
    cmd<void>("RenderWorld#tween=1", 1.0f);
    // Rendering without a device draws no triangles and leaves the statistics at zero.
    EXPECT_EQ(cmd<int>("%TrisRendered"), 0);
    EXPECT_FLOAT_EQ(cmd<float>("#Stats3D%type", 7), 0.0f);
}

// The backdrop under the full-screen picture: while the opaque picture covers the screen the three
// backdrop layers are not drawn, the frame is the same to the pixel as one that draws them, and they
// are drawn again once the picture is hidden.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/camera.h"
#include "game/flow.h"
#include "missions_fixture.h"

namespace {

using namespace missions;

std::string drawnframe(const char* file) {
    zk::RenderWorld(1);
    zk::SaveBuffer(zk::BackBuffer(), file);
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Backdrop : public MissionFixture {};

TEST_F(Backdrop, LayersAreSkippedWhileTheFullScreenPictureCoversThem) {
    run(
        [] {
            game::dobkgs();
            zk::RenderWorld(1);
            const int open = zk::TrisRendered();

            game::showfullscreen("gfx/mappic.jpg");
            game::dobkgs();
            const std::string covered = drawnframe("covered.bmp");
            // The picture's 16 tiles (two triangles each) are drawn; the game camera, and with it the
            // three layers (two triangles each), draws nothing.
            EXPECT_LE(zk::TrisRendered(), open + 32 - 6);

            game::coverbkgs(false);  // the layers drawn under the picture anyway
            const std::string underneath = drawnframe("underneath.bmp");
            EXPECT_EQ(zk::TrisRendered(), open + 32);
            ASSERT_FALSE(covered.empty());
            EXPECT_TRUE(covered == underneath) << "hiding the covered layers changed the picture";

            game::coverbkgs(true);
            game::hidefullscreen();  // shows the layers again before any dobkgs
            zk::RenderWorld(1);
            EXPECT_EQ(zk::TrisRendered(), open);
        },
        &quickstart);
}

}  // namespace

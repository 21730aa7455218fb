// Terrains, MD2 models and BSP levels drawn by the world renderer on a real device, checked by the
// pixels they leave in the back buffer; lightmaps made while a level loads carry its texels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "commands/command_group.h"
#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/graphics_group.h"
#include "langrt/string.h"
#include "model_writers.h"
#include "scene/bsp.h"
#include "scene/scene.h"
#include "support/host_fixture.h"

using namespace modelfiles;

class DrawablePixels : public HostFixture {
protected:
    static constexpr int W = 160, H = 120;

    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(graphicsCreate());
        commands().clear();
        zarnik3dLink([](const char* name, void* address) { commands()[name] = address; });
        zarnik3dCreate();
        openGraphicsMode(W, H, 0, 2, true);
        ASSERT_NE(Scene::current(), nullptr);
        dir = std::filesystem::temp_directory_path() /
              ("zk_pixels_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        zarnik3dDestroy();
        graphicsDestroy();
        HostFixture::TearDown();
        std::filesystem::remove_all(dir);
    }

    static std::map<std::string, void*>& commands() {
        static std::map<std::string, void*> table;
        return table;
    }
    template <typename R, typename... A>
    static R cmd(const char* signature, A... args) {
        return reinterpret_cast<R (*)(A...)>(commands().at(signature))(args...);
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

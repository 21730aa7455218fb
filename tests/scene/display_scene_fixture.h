// A scene on a real 3D display: a live host whose graphics open a 3D mode of 400 x 300, so the scene
// runs on the display's render device, with the shared scene commands, a reader of back-buffer pixels
// and small pictures written for the test (removed after it).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/command_group.h"
#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/graphics_group.h"
#include "graphics/render_device.h"
#include "scene/scene.h"
#include "scene_commands.h"

class DisplaySceneFixture : public SceneCommandFixture {
protected:
    static constexpr int WIDTH = 400, HEIGHT = 300;

    void SetUp() override {
        SceneCommandFixture::SetUp();
        ASSERT_TRUE(graphicsCreate());
        zarnik3dCreate();
        openGraphicsMode(WIDTH, HEIGHT, 0, 2, true);
        ASSERT_NE(device(), nullptr);
    }
    void TearDown() override {
        zarnik3dDestroy();
        graphicsDestroy();
        for (const std::string& f : pictures_) {
            std::remove(f.c_str());
        }
        SceneCommandFixture::TearDown();
    }

    static gxRenderDevice* device() { return Scene::current() ? Scene::current()->device() : nullptr; }

    // The back buffer's pixel at (x, y) as 0xRRGGBB.
    uint32_t pixel(int x, int y) const { return gxDisplayOf(*host)->backBuffer()->getPixelFast(x, y) & 0xFFFFFFu; }

    // An uncompressed 2 x 2 TGA in the temporary folder, top row first, texels as 0xAARRGGBB (alpha
    // written only withAlpha); removed when the test ends.
    std::string writePicture(const char* name, const std::array<uint32_t, 4>& texels, bool withAlpha = false) {
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        std::vector<uint8_t> f = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0,
                                  static_cast<uint8_t>(withAlpha ? 32 : 24), static_cast<uint8_t>(withAlpha ? 0x28 : 0x20)};
        for (uint32_t t : texels) {
            f.push_back(static_cast<uint8_t>(t));
            f.push_back(static_cast<uint8_t>(t >> 8));
            f.push_back(static_cast<uint8_t>(t >> 16));
            if (withAlpha) {
                f.push_back(static_cast<uint8_t>(t >> 24));
            }
        }
        FILE* out = std::fopen(path.c_str(), "wb");
        EXPECT_NE(out, nullptr) << path;
        if (out) {
            std::fwrite(f.data(), 1, f.size(), out);
            std::fclose(out);
        }
        pictures_.push_back(path);
        return path;
    }

private:
    std::vector<std::string> pictures_;
};

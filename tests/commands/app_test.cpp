// The engine services of zk/app.h as a program uses them: the frame hook at Flip and at the wait
// steps of Delay and WaitTimer, the virtual clock behind MilliSecs, pushed events reaching the
// input commands through the pump, the focus state, and the frame saved as a 24-bit BMP.
#include "zk/app.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "commands/command_group.h"
#include "support/host_fixture.h"
#include "zk/zk.h"

namespace {

int hookCalls = 0;

// A program's groups with graphics and input, a 64 x 48 window, and the virtual clock at 20 ms.
class App : public HostFixture {
protected:
    void SetUp() override {
        setenv("ZK_CLOCK_STEP_MS", "20", 1);
        HostFixture::SetUp();
        unsetenv("ZK_CLOCK_STEP_MS");
        ASSERT_TRUE(basicCreate());
        ASSERT_TRUE(graphicsCreate());
        ASSERT_TRUE(inputCreate());
        zarnik3dCreate();
        zk::Graphics(64, 48, 32, 2);
        hookCalls = 0;
    }
    void TearDown() override {
        zk::SetFrameHook(nullptr);
        zarnik3dDestroy();
        inputDestroy();
        graphicsDestroy();
        basicDestroy();
        HostFixture::TearDown();
    }
};

// The pixel (x, y) of a 24-bit BMP as 0xRRGGBB, checking the header on the way.
uint32_t bmpPixel(const std::vector<unsigned char>& f, int x, int y) {
    const auto u32 = [&f](size_t at) { return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24; };
    EXPECT_EQ(f[28] | f[29] << 8, 24);
    const int w = static_cast<int>(u32(18));
    const int h = static_cast<int>(u32(22));
    const size_t row = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    const size_t at = u32(10) + row * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x) * 3;
    return f[at + 2] << 16 | f[at + 1] << 8 | f[at];
}

std::vector<unsigned char> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(App, HookRunsPerFlipAndWaitStepOnTheVirtualClock) {
    zk::SetFrameHook([] { ++hookCalls; });
    EXPECT_EQ(zk::MilliSecs(), 100000);
    zk::Flip(0);
    zk::Flip(1);
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(zk::FrameCount(), 2);
    EXPECT_EQ(zk::MilliSecs(), 100040);
    zk::Delay(5000);  // one step, no wait
    EXPECT_EQ(hookCalls, 3);
    EXPECT_EQ(zk::FrameCount(), 2);
    EXPECT_EQ(zk::MilliSecs(), 105040);
    const int timer = zk::CreateTimer(50);  // every 20 ms from 105040
    EXPECT_EQ(zk::WaitTimer(timer), 1);
    EXPECT_EQ(zk::MilliSecs(), 105060);
    zk::Flip(0);
    zk::Flip(0);
    EXPECT_EQ(zk::WaitTimer(timer), 2) << "two ticks passed: no wait";
    EXPECT_EQ(hookCalls, 6);
    zk::FreeTimer(timer);
    zk::SetFrameHook(nullptr);
    zk::Flip(0);
    EXPECT_EQ(hookCalls, 6);
}

TEST_F(App, PushedEventsReachTheInputCommandsAndAHookCanEndAPause) {
    zk::SetFrameHook([] {
        if (++hookCalls == 1) {
            zk::PushKey(57, true);
            zk::PushMouseMove(40, 30);
            zk::PushMouseButton(2, true);
            zk::SetVirtualJoystick(0.5f, -1.0f);
            zk::PushJoyButton(3, true);
        }
    });
    zk::Flip(0);
    EXPECT_EQ(zk::KeyDown(57), 1);
    EXPECT_EQ(zk::KeyHit(57), 1);
    EXPECT_EQ(zk::MouseX(), 40);
    EXPECT_EQ(zk::MouseY(), 30);
    EXPECT_EQ(zk::MouseDown(2), 1);
    int port = 0;  // the virtual joystick comes after any real one
    while (zk::JoyType(port + 1) != 0) {
        ++port;
    }
    EXPECT_NEAR(zk::JoyX(port), 0.5f, 1e-4f);
    EXPECT_EQ(zk::JoyY(port), -1.0f);
    EXPECT_EQ(zk::JoyDown(3, port), 1);
    // The hook closes the window while the program waits: the wait ends the program.
    zk::SetFrameHook([] { zk::PushClose(); });
    try {
        zk::Delay(100000);
        ADD_FAILURE() << "Delay returned";
    } catch (const zkEx& ex) {
        EXPECT_EQ(ex.message, nullptr);
    }
}

TEST_F(App, FocusFollowsTheWindowsFocusEvents) {
    EXPECT_TRUE(zk::HasFocus());
    zk::PushFocus(false);
    zk::Flip(0);
    EXPECT_FALSE(zk::HasFocus());
    zk::PushFocus(true);
    zk::Delay(10);
    EXPECT_TRUE(zk::HasFocus());
}

TEST_F(App, SaveFrameWritesTheFrameShown) {
    const auto dir = std::filesystem::temp_directory_path() / ("zk_app_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // A window, full screen, and a window with a camera clearing it (as the game draws).
    for (int mode : {2, 1, 3}) {
        if (mode == 3) {
            zk::Graphics3D(640, 480, 32, 2);
            zk::SetBuffer(zk::BackBuffer());
            zk::CameraClsColor(zk::CreateCamera(), 255, 0, 0);
            zk::RenderWorld();
        } else {
            zk::Graphics(640, 480, 32, mode);
            zk::SetBuffer(zk::BackBuffer());
            zk::ClsColor(255, 0, 0);
            zk::Cls();
        }
        zk::Color(0, 0, 255);
        zk::Rect(10, 20, 5, 5, 1);
        zk::Flip(0);
        if (mode == 1) {
            zk::ClsColor(0, 255, 0);
            zk::Cls();  // the next frame, not shown yet
        }
        const auto file = dir / ("frame" + std::to_string(mode) + ".bmp");
        ASSERT_TRUE(zk::SaveFrame(file.string())) << "mode " << mode;
        const std::vector<unsigned char> bytes = readFile(file);
        ASSERT_GE(bytes.size(), 54u + 640u * 3u * 480u);
        EXPECT_EQ(bmpPixel(bytes, 0, 0), 0xFF0000u) << "mode " << mode;
        EXPECT_EQ(bmpPixel(bytes, 12, 22), 0x0000FFu) << "mode " << mode;
    }
    EXPECT_FALSE(zk::SaveFrame((dir / "missing" / "x.bmp").string()));
    std::filesystem::remove_all(dir);
}

// Input that scripted play pushes through the player's path: the virtual joystick read by the joystick
// commands, and pointer moves and window mouse events mapped through the full-screen letterbox to
// the display pixels that MouseX and MouseY report.
#include <SDL.h>

#include <cmath>

#include "graphics/display.h"
#include "graphics/display_host.h"
#include "input/virtual_joystick.h"
#include "input_fixture.h"

namespace {

class ScriptedInput : public InputFixture {
protected:
    void TearDown() override {
        if (gxDisplayOf(*host)) {
            gxCloseGraphics(*host, gxDisplayOf(*host));
        }
        InputFixture::TearDown();
    }

    // A window mouse event as the platform delivers it, through one pass of the pump.
    void windowMouseAt(int wx, int wy) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = wx;
        ev.motion.y = wy;
        SDL_PushEvent(&ev);
        host->pumpMessages();
    }
};

TEST_F(ScriptedInput, VirtualJoystickIsTheNextPortAndReadsAsSet) {
    const int port = call("%JoyType%port=0", 0) == 0 ? 0 : input->joystickCount();
    EXPECT_FALSE(setVirtualJoystickButton(17, true)) << "16 buttons";
    ASSERT_TRUE(setVirtualJoystickAxes(1.0f, -0.5f));
    EXPECT_EQ(call("%JoyType%port=0", port), 1) << "a gamepad";
    EXPECT_EQ(call<float>("#JoyX%port=0", port), 1.0f);
    EXPECT_NEAR(call<float>("#JoyY%port=0", port), -0.5f, 1e-4f);
    ASSERT_TRUE(setVirtualJoystickAxes(-3.0f, NAN));
    EXPECT_EQ(call<float>("#JoyX%port=0", port), -1.0f) << "clamped";
    EXPECT_NEAR(call<float>("#JoyY%port=0", port), 0.0f, 1e-4f);
    ASSERT_TRUE(setVirtualJoystickButton(2, true));
    EXPECT_EQ(call("%JoyDown%button%port=0", 2, port), 1);
    EXPECT_EQ(call("%JoyHit%button%port=0", 2, port), 1);
    ASSERT_TRUE(setVirtualJoystickButton(2, false));
    EXPECT_EQ(call("%JoyDown%button%port=0", 2, port), 0);
    // A new input group finds the device, still held where it was.
    inputDestroy();
    ASSERT_TRUE(inputCreate());
    input = gxInputOf(*host);
    EXPECT_EQ(call<float>("#JoyX%port=0", port), -1.0f);
    // The host's end detaches it.
    const int before = SDL_NumJoysticks();
    inputDestroy();
    releaseVirtualJoystick();
    ASSERT_TRUE(inputCreate());
    input = gxInputOf(*host);
    EXPECT_EQ(SDL_NumJoysticks(), before - 1);
}

TEST_F(ScriptedInput, PointerMapsThroughTheFullScreenLetterbox) {
    ASSERT_NE(gxOpenGraphics(*host, 800, 600, 0, 0, 0), nullptr);
    ASSERT_EQ(host->displayKind(), DISPLAY_FULLSCREEN);
    // Whatever the desktop, make the window wider than 4:3: bars left and right.
    SDL_SetWindowFullscreen(host->window(), 0);
    SDL_SetWindowSize(host->window(), 1280, 720);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(host->window(), &ww, &wh);
    ASSERT_EQ(ww, 1280);
    ASSERT_EQ(wh, 720);
    // The display shows as 960 x 720 from x = 160: 1.2 window pixels per display pixel.
    const struct {
        int wx, wy, x, y;
    } cases[] = {{160, 0, 0, 0},      {640, 360, 400, 300}, {1119, 719, 799, 599}, {100, 500, 0, 416},
                 {1200, 30, 799, 25}, {161, 1, 0, 0},       {162, 2, 1, 1}};
    for (const auto& c : cases) {
        windowMouseAt(c.wx, c.wy);
        EXPECT_EQ(call("%MouseX"), c.x) << c.wx << "," << c.wy;
        EXPECT_EQ(call("%MouseY"), c.y) << c.wx << "," << c.wy;
    }
    // Pushed moves name display pixels and land on them exactly.
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{1, 1}, std::pair{400, 300}, std::pair{799, 599}, std::pair{333, 17}}) {
        host->pushMouseMove(x, y);
        host->pumpMessages();
        EXPECT_EQ(call("%MouseX"), x);
        EXPECT_EQ(call("%MouseY"), y);
    }
}

}  // namespace

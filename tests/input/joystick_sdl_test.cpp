// Joysticks: SDL virtual devices attached before the input group is created, driven through SDL's
// virtual joystick API and read through the joystick commands. The poll clock is a test clock so
// that the 3 ms poll limit is exact.
#include <SDL.h>

#include "input_fixture.h"

namespace {

// The poll clock. It starts at 1000 and moves only when nextPoll or a test adds to it.
uint32_t testNow = 1000;

uint32_t testClock() {
    return testNow;
}

class JoystickTest : public InputFixture {
protected:
    void SetUp() override {
        // Skips InputFixture::SetUp because the virtual devices must exist before inputCreate. It
        // repeats that fixture's steps after attaching them and adds the test clock.
        HostFixture::SetUp();
        // The host window never has the keyboard focus here; let SDL deliver device data anyway.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // SDL's arguments are axes, buttons and hats. The pad has 8 axes, 12 buttons and 1 hat;
        // the stick has 3 axes, 4 buttons and no hat.
        padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 8, 12, 1);
        stickIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 4, 0);
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        ASSERT_GE(stickIndex, 0) << SDL_GetError();
        ASSERT_TRUE(inputCreate());
        input = gxInputOf(*host);
        input->setClock(testClock);
        // The test's own handles are what it uses to set the virtual devices' values.
        pad = SDL_JoystickOpen(padIndex);
        stick = SDL_JoystickOpen(stickIndex);
        ASSERT_NE(pad, nullptr);
        ASSERT_NE(stick, nullptr);
        // SDL starts a virtual gamepad's triggers (axes 4 and 5) at their minimum; centre every axis.
        for (int axis = 0; axis < 8; ++axis) {
            SDL_JoystickSetVirtualAxis(pad, axis, 0);
        }
        // Moves the clock so the first query reads the centred axes.
        nextPoll();
    }

    void TearDown() override {
        // Undoes SetUp in reverse: handles closed and the input group destroyed before the devices
        // are detached.
        SDL_JoystickClose(stick);
        SDL_JoystickClose(pad);
        InputFixture::TearDown();
        SDL_JoystickDetachVirtual(stickIndex);
        SDL_JoystickDetachVirtual(padIndex);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    // Lets the poll interval pass, so the next query reads the device again.
    void nextPoll() { testNow += gxJoystick::POLL_INTERVAL_MS; }

    // Each setter moves the clock past the poll interval, so the next command reads the new value.
    void setPadAxis(int axis, int value) {
        SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
        nextPoll();
    }
    void setPadButton(int button, bool down) {
        SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
        nextPoll();
    }
    void setPadHat(Uint8 value) {
        SDL_JoystickSetVirtualHat(pad, 0, value);
        nextPoll();
    }

    int padIndex = -1;
    int stickIndex = -1;
    SDL_Joystick* pad = nullptr;
    SDL_Joystick* stick = nullptr;
};

TEST_F(JoystickTest, TypesByPortAndNoneBeyondTheList) {
    ASSERT_EQ(input->joystickCount(), 2);
    // The pad on port 0 reads type 1 and the stick on port 1 type 2. Ports past the list, or
    // negative ones, read 0.
    EXPECT_EQ(call("%JoyType%port=0", 0), 1);
    EXPECT_EQ(call("%JoyType%port=0", 1), 2);
    EXPECT_EQ(call("%JoyType%port=0", 2), 0);
    EXPECT_EQ(call("%JoyType%port=0", -1), 0);
}

TEST_F(JoystickTest, AxesAreNormalisedToPlusMinusOne) {
    // -32768 reads -1 and 32767 reads 1. A centred axis reads close to 0, not exactly 0.
    setPadAxis(0, -32768);
    EXPECT_FLOAT_EQ(call<float>("#JoyX%port=0", 0), -1.0f);
    setPadAxis(0, 32767);
    EXPECT_FLOAT_EQ(call<float>("#JoyX%port=0", 0), 1.0f);
    EXPECT_NEAR(call<float>("#JoyY%port=0", 0), 0.0f, 1e-4f);
    // Each SDL axis feeds its own command: Z, then pitch, yaw, roll (x 180 degrees), then U, V.
    const char* const commands[] = {"#JoyZ%port=0",    "#JoyPitch%port=0", "#JoyYaw%port=0",
                                    "#JoyRoll%port=0", "#JoyU%port=0",     "#JoyV%port=0"};
    const float scale[] = {1.0f, 180.0f, 180.0f, 180.0f, 1.0f, 1.0f};
    for (int axis = 2; axis < 8; ++axis) {
        setPadAxis(axis, -32768);
        for (int i = 0; i < 6; ++i) {
            // For example, axis 3 at its minimum gives -180 on JoyPitch and 0 on the other five
            // commands.
            const float expected = i == axis - 2 ? -scale[i] : 0.0f;
            EXPECT_NEAR(call<float>(commands[i], 0), expected, 0.01f) << "axis " << axis << " " << commands[i];
        }
        setPadAxis(axis, 0);
    }
}

TEST_F(JoystickTest, DirectionsUseAThirdOfTheRange) {
    struct Case {
        int raw;  // -9830 is about -0.30, -11141 about -0.34
        int dir;
    };
    // A direction needs more than a third of the range. -9830 / 32768 is about -0.30 and reads 0,
    // while -11141 is about -0.34 and reads -1. Axes 6 and 7 feed U and V.
    const Case cases[] = {{-32768, -1}, {-11141, -1}, {-9830, 0}, {0, 0}, {9830, 0}, {11141, 1}, {32767, 1}};
    const char* const commands[] = {"%JoyXDir%port=0", "%JoyYDir%port=0", "%JoyZDir%port=0", "%JoyUDir%port=0",
                                    "%JoyVDir%port=0"};
    const int axes[] = {0, 1, 2, 6, 7};
    for (int i = 0; i < 5; ++i) {
        for (const Case& c : cases) {
            setPadAxis(axes[i], c.raw);
            EXPECT_EQ(call(commands[i], 0), c.dir) << commands[i] << " " << c.raw;
        }
        setPadAxis(axes[i], 0);
    }
}

TEST_F(JoystickTest, HatInDegreesOrMinusOneWhenCentred) {
    // Degrees run clockwise from up, so right-up is 45 and left-up is 315. Centred reads -1.
    EXPECT_EQ(call("%JoyHat%port=0", 0), -1);
    const struct {
        Uint8 hat;
        int degrees;
    } cases[] = {{SDL_HAT_UP, 0},         {SDL_HAT_RIGHTUP, 45}, {SDL_HAT_RIGHT, 90},   {SDL_HAT_DOWN, 180},
                 {SDL_HAT_LEFTDOWN, 225}, {SDL_HAT_LEFTUP, 315}, {SDL_HAT_CENTERED, -1}};
    for (const auto& c : cases) {
        setPadHat(c.hat);
        EXPECT_EQ(call("%JoyHat%port=0", 0), c.degrees) << int(c.hat);
    }
}

TEST_F(JoystickTest, ButtonsAreNumberedFromOne) {
    // SDL buttons 0 and 11 are buttons 1 and 12.
    setPadButton(0, true);
    setPadButton(11, true);
    EXPECT_EQ(call("%JoyDown%button%port=0", 1, 0), 1);
    EXPECT_EQ(call("%JoyDown%button%port=0", 12, 0), 1);
    EXPECT_EQ(call("%JoyDown%button%port=0", 2, 0), 0);
    EXPECT_EQ(call("%JoyHit%button%port=0", 1, 0), 1);
    // A hit is reported once and then cleared.
    EXPECT_EQ(call("%JoyHit%button%port=0", 1, 0), 0);
    // GetJoy and WaitJoy take queued presses oldest first: 1, then 12, then nothing.
    EXPECT_EQ(call("%GetJoy%port=0", 0), 1);
    EXPECT_EQ(call("%WaitJoy%port=0", 0), 12);
    EXPECT_EQ(call("%GetJoy%port=0", 0), 0);
    setPadButton(0, false);
    EXPECT_EQ(call("%JoyDown%button%port=0", 1, 0), 0);
    // Press again: a new hit and a queued button for JoyWait.
    setPadButton(0, true);
    // JoyWait takes the queued press but leaves the hit, so JoyHit still reports it.
    EXPECT_EQ(call("%JoyWait%port=0", 0), 1);
    EXPECT_EQ(call("%JoyHit%button%port=0", 1, 0), 1);
}

TEST_F(JoystickTest, PollsAtMostOncePerInterval) {
    EXPECT_EQ(call("%JoyDown%button%port=0", 3, 0), 0);
    SDL_JoystickSetVirtualButton(pad, 2, 1);
    // One millisecond short of the interval, the stored state still holds; on reaching the
    // interval the device is read again.
    testNow += gxJoystick::POLL_INTERVAL_MS - 1;
    EXPECT_EQ(call("%JoyDown%button%port=0", 3, 0), 0);  // within the interval: the stored state
    testNow += 1;
    EXPECT_EQ(call("%JoyDown%button%port=0", 3, 0), 1);
}

TEST_F(JoystickTest, FlushJoyEmptiesHitsAndQueuesButKeepsHeldButtons) {
    setPadButton(4, true);
    call<void>("FlushJoy");
    // FlushJoy empties the queue and the hits, but a held button still reads as down.
    EXPECT_EQ(call("%GetJoy%port=0", 0), 0);
    EXPECT_EQ(call("%JoyHit%button%port=0", 5, 0), 0);
    EXPECT_EQ(call("%JoyDown%button%port=0", 5, 0), 1);
}

TEST_F(JoystickTest, MissingAxesReadCentredAndMissingHatReadsMinusOne) {
    // The stick has three axes and no hat. U and roll read centred at 0, and the hat reads -1.
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    nextPoll();
    EXPECT_FLOAT_EQ(call<float>("#JoyX%port=0", 1), -1.0f);
    EXPECT_EQ(call<float>("#JoyU%port=0", 1), 0.0f);
    EXPECT_EQ(call<float>("#JoyRoll%port=0", 1), 0.0f);
    EXPECT_EQ(call("%JoyHat%port=0", 1), -1);
}

TEST_F(JoystickTest, PortsWithoutAJoystickGiveZeroAtOnce) {
    for (int port : {2, -1, 1000}) {
        // Ports with no joystick give 0 even for the hat, where a joystick would give -1. WaitJoy
        // and JoyWait return at once instead of waiting. An out-of-range button on a real port
        // also gives 0.
        EXPECT_EQ(call<float>("#JoyX%port=0", port), 0.0f);
        EXPECT_EQ(call("%JoyHat%port=0", port), 0);
        EXPECT_EQ(call("%JoyXDir%port=0", port), 0);
        EXPECT_EQ(call("%JoyDown%button%port=0", 1, port), 0);
        EXPECT_EQ(call("%JoyHit%button%port=0", 1, port), 0);
        EXPECT_EQ(call("%GetJoy%port=0", port), 0);
        EXPECT_EQ(call("%WaitJoy%port=0", port), 0);
        EXPECT_EQ(call("%JoyWait%port=0", port), 0);
    }
    EXPECT_EQ(call("%JoyDown%button%port=0", 999, 0), 0);
}

TEST_F(JoystickTest, ResetForgetsButtonsAndRereadsTheDevice) {
    setPadButton(0, true);
    setPadHat(SDL_HAT_RIGHT);
    EXPECT_EQ(call("%JoyDown%button%port=0", 1, 0), 1);
    // A reset makes the next query poll at once, without the clock moving, so the hat reads 90.
    // FlushJoy then leaves nothing queued.
    host->inputEvents()->reset();
    // The next query polls again at once, so the hat never reads as 0 (straight up) after a reset.
    EXPECT_EQ(call("%JoyHat%port=0", 0), 90);
    call<void>("FlushJoy");
    EXPECT_EQ(call("%GetJoy%port=0", 0), 0);
}

}  // namespace

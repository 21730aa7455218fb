// Mouse: position, speed, wheel, buttons with hits and queue, flushing and MoveMouse.
#include <climits>

#include "input_fixture.h"

namespace {

// Adds nothing to InputFixture: each test feeds events through the fixture's helpers and reads the
// results back through the commands' calls.
class MouseTest : public InputFixture {};

TEST_F(MouseTest, MotionSetsPositionAndSpeedIsTheChangeSinceTheLastCall) {
    EXPECT_EQ(call("%MouseX"), 0);
    EXPECT_EQ(call("%MouseY"), 0);
    moveMouseTo(120, 45);
    EXPECT_EQ(call("%MouseX"), 120);
    EXPECT_EQ(call("%MouseY"), 45);
    // The speed reference starts at 0,0, so the first read reports the whole move (120 and 45).
    // Each read moves the reference to the current position, so an immediate second read gives 0.
    EXPECT_EQ(call("%MouseXSpeed"), 120);
    EXPECT_EQ(call("%MouseYSpeed"), 45);
    EXPECT_EQ(call("%MouseXSpeed"), 0);
    EXPECT_EQ(call("%MouseYSpeed"), 0);
    moveMouseTo(100, 60);
    // Measured from the last read at 120,45: 100 - 120 = -20 and 60 - 45 = 15.
    EXPECT_EQ(call("%MouseXSpeed"), -20);
    EXPECT_EQ(call("%MouseYSpeed"), 15);
}

TEST_F(MouseTest, MoveMouseSetsPositionAndTheSpeedReference) {
    moveMouseTo(10, 10);
    // MoveMouse moves the speed reference as well as the position, so the earlier move to 10,10 no
    // longer counts and the next speed read is 0.
    call<void>("MoveMouse%x%y", 100, 50);
    EXPECT_EQ(call("%MouseX"), 100);
    EXPECT_EQ(call("%MouseY"), 50);
    EXPECT_EQ(call("%MouseXSpeed"), 0);
    moveMouseTo(130, 40);
    // Measured from the MoveMouse point 100,50: 130 - 100 = 30 and 40 - 50 = -10.
    EXPECT_EQ(call("%MouseXSpeed"), 30);
    EXPECT_EQ(call("%MouseYSpeed"), -10);
}

TEST_F(MouseTest, SpeedAcrossTheEndsOfIntIsHeldToInt) {
    // The reference is put at the ends of int: 120 - INT_MIN does not fit in an int and is
    // expected held at INT_MAX, while 45 - INT_MAX fits and comes back exact.
    call<void>("MoveMouse%x%y", INT_MIN, INT_MAX);
    moveMouseTo(120, 45);
    EXPECT_EQ(call("%MouseXSpeed"), INT_MAX);
    EXPECT_EQ(call("%MouseYSpeed"), 45 - INT_MAX);
    EXPECT_EQ(call("%MouseXSpeed"), 0);
}

TEST_F(MouseTest, WheelCountsNotches) {
    turnWheel(1);
    // MouseZ is the running total of notches, and MouseZSpeed is the change since its last read.
    EXPECT_EQ(call("%MouseZ"), 1);
    EXPECT_EQ(call("%MouseZSpeed"), 1);
    EXPECT_EQ(call("%MouseZSpeed"), 0);
    turnWheel(-3);
    // Starting from 1, three notches down gives a total of -2 and a speed of -3.
    EXPECT_EQ(call("%MouseZ"), -2);
    EXPECT_EQ(call("%MouseZSpeed"), -3);
    // Part of a notch (a fine-grained wheel) counts once the notch is complete.
    host->inputEvents()->mouseWheel(-60);
    // Two -60 deltas together make one notch here: after the first, Z stays at -2, and after the
    // second, it reaches -3.
    EXPECT_EQ(call("%MouseZ"), -2);
    host->inputEvents()->mouseWheel(-60);
    EXPECT_EQ(call("%MouseZ"), -3);
}

TEST_F(MouseTest, ButtonsHaveHitsDownFlagsAndAQueue) {
    pressButton(1);
    pressButton(2);
    releaseButton(2);
    pressButton(2);
    EXPECT_EQ(call("%MouseDown%button", 1), 1);
    EXPECT_EQ(call("%MouseDown%button", 3), 0);
    // Button 2 went down twice, so it has 2 hits, and the read clears the count.
    EXPECT_EQ(call("%MouseHit%button", 2), 2);
    EXPECT_EQ(call("%MouseHit%button", 2), 0);
    // The queue keeps every press in order (1, 2, 2), and the three reading commands each take the
    // next one until it is empty.
    EXPECT_EQ(call("%GetMouse"), 1);
    EXPECT_EQ(call("%WaitMouse"), 2);
    EXPECT_EQ(call("%MouseWait"), 2);
    EXPECT_EQ(call("%GetMouse"), 0);
    releaseButton(1);
    EXPECT_EQ(call("%MouseDown%button", 1), 0);
    // Only buttons 1 to 3 exist.
    pressButton(4);
    // Presses of buttons 0 and 4 are not queued and set no flag.
    pressButton(0);
    EXPECT_EQ(call("%GetMouse"), 0);
    EXPECT_EQ(call("%MouseDown%button", 4), 0);
    EXPECT_EQ(call("%MouseHit%button", -1), 0);
}

TEST_F(MouseTest, FlushMouseKeepsPositionAndHeldButtons) {
    moveMouseTo(7, 8);
    turnWheel(2);
    pressButton(3);
    // Flushing clears only the hits and the queue. Position, wheel total and the down flags
    // survive.
    call<void>("FlushMouse");
    EXPECT_EQ(call("%GetMouse"), 0);
    EXPECT_EQ(call("%MouseHit%button", 3), 0);
    EXPECT_EQ(call("%MouseDown%button", 3), 1);
    EXPECT_EQ(call("%MouseX"), 7);
    EXPECT_EQ(call("%MouseY"), 8);
    EXPECT_EQ(call("%MouseZ"), 2);
}

TEST_F(MouseTest, ResetForgetsPositionWheelAndButtons) {
    moveMouseTo(7, 8);
    turnWheel(2);
    pressButton(1);
    // A reset clears position, wheel total, down flags and queue alike.
    host->inputEvents()->reset();
    EXPECT_EQ(call("%MouseX"), 0);
    EXPECT_EQ(call("%MouseY"), 0);
    EXPECT_EQ(call("%MouseZ"), 0);
    EXPECT_EQ(call("%MouseDown%button", 1), 0);
    EXPECT_EQ(call("%GetMouse"), 0);
}

}  // namespace

// Keyboard: hits, down flags, the 32-entry queue, flushing, resets and the wait command.
#include "input_fixture.h"

namespace {

constexpr int KEY_A = 30;
constexpr int KEY_B = 48;
constexpr int KEY_LSHIFT = 42;

class KeyboardTest : public InputFixture {};

TEST_F(KeyboardTest, KeyHitCountsPressesSinceTheLastCall) {
    tapKey(KEY_A);
    tapKey(KEY_A);
    EXPECT_EQ(call("%KeyHit%key", KEY_A), 2);
    EXPECT_EQ(call("%KeyHit%key", KEY_A), 0);
    EXPECT_EQ(call("%KeyHit%key", KEY_B), 0);
}

// The pump delivers one press for a held key (it drops the system's auto-repeats): one hit, and
// the key stays down until it is released.
TEST_F(KeyboardTest, HeldKeyIsOneHitAndStaysDown) {
    pressKey(KEY_A);
    EXPECT_EQ(call("%KeyDown%key", KEY_A), 1);
    EXPECT_EQ(call("%KeyHit%key", KEY_A), 1);
    EXPECT_EQ(call("%KeyDown%key", KEY_A), 1);
    EXPECT_EQ(call("%KeyHit%key", KEY_A), 0);
    releaseKey(KEY_A);
    EXPECT_EQ(call("%KeyDown%key", KEY_A), 0);
    EXPECT_EQ(call("%KeyHit%key", KEY_A), 0);
}

// The system's auto-repeated presses of a held key count for nothing.
TEST_F(KeyboardTest, AutoRepeatedPressesAreIgnored) {
    pressKey(KEY_A);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pushKeyEvent(KEY_A, true, true));
    }
    releaseKey(KEY_A);
    EXPECT_EQ(call("%KeyHit%key", KEY_A), 1);
    EXPECT_EQ(call("%GetKey"), 'a');
    EXPECT_EQ(call("%GetKey"), 0);
}

TEST_F(KeyboardTest, QueueKeepsTheFirst32PressesThenGivesZero) {
    gxInputDevice* keyboard = input->keyboard();
    for (int code = 1; code <= 40; ++code) {
        tapKey(code);
    }
    for (int code = 1; code <= 32; ++code) {
        EXPECT_EQ(keyboard->getKey(), code);
    }
    EXPECT_EQ(keyboard->getKey(), 0);
    // A press that found the queue full still counts and sets the down flag.
    pressKey(40);
    EXPECT_EQ(call("%KeyHit%key", 40), 2);
    EXPECT_EQ(call("%KeyDown%key", 40), 1);
    // Reading makes room again.
    EXPECT_EQ(keyboard->getKey(), 40);
}

TEST_F(KeyboardTest, FlushKeysEmptiesHitsAndQueueButKeepsHeldKeys) {
    pressKey(KEY_A);
    tapKey(KEY_B);
    call<void>("FlushKeys");
    EXPECT_EQ(call("%GetKey"), 0);
    EXPECT_EQ(call("%KeyHit%key", KEY_A), 0);
    EXPECT_EQ(call("%KeyHit%key", KEY_B), 0);
    EXPECT_EQ(call("%KeyDown%key", KEY_A), 1);
}

// The host resets input when a display opens or closes, on suspend and resume, and on
// EnableDirectInput: held keys, pending hits and queued keys are forgotten.
TEST_F(KeyboardTest, ResetForgetsEverything) {
    for (bool enable : {true, false}) {
        pressKey(KEY_A);
        call<void>("EnableDirectInput%enable", enable ? 1 : 0);
        EXPECT_EQ(call("%DirectInputEnabled"), enable ? 1 : 0);
        EXPECT_EQ(call("%KeyDown%key", KEY_A), 0);
        EXPECT_EQ(call("%KeyHit%key", KEY_A), 0);
        EXPECT_EQ(call("%GetKey"), 0);
    }
    pressKey(KEY_B);
    host->inputEvents()->reset();
    EXPECT_EQ(call("%KeyDown%key", KEY_B), 0);
    EXPECT_EQ(call("%GetKey"), 0);
}

TEST_F(KeyboardTest, CodesOutsideTheKeyRangeReadAsZero) {
    tapKey(0);
    tapKey(-5);
    tapKey(256);
    EXPECT_EQ(call("%GetKey"), 0);
    for (int code : {0, -1, 256, 100000}) {
        EXPECT_EQ(call("%KeyDown%key", code), 0) << code;
        EXPECT_EQ(call("%KeyHit%key", code), 0) << code;
    }
}

TEST_F(KeyboardTest, WaitKeySkipsKeysWithoutCharacter) {
    pressKey(KEY_LSHIFT);
    pressKey(KEY_A);
    EXPECT_EQ(call("%WaitKey"), 'A');
    EXPECT_EQ(call("%GetKey"), 0);  // the Shift press was consumed
}

TEST_F(KeyboardTest, OpenInputRegistersTheSinkOnceAndCloseRemovesIt) {
    EXPECT_EQ(host->inputEvents(), input);
    EXPECT_EQ(gxOpenInput(*host), nullptr);
    inputDestroy();
    EXPECT_EQ(host->inputEvents(), nullptr);
    EXPECT_EQ(gxInputOf(*host), nullptr);
    ASSERT_TRUE(inputCreate());
    input = gxInputOf(*host);
    EXPECT_EQ(host->inputEvents(), input);
}

}  // namespace

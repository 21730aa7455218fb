// Speech and narration lines: how long a speech stays, how fast it is typed, how its box fades in,
// a narration hiding the speech text while the box and name go on, and the game's float text.
#include "game/hud_messages.h"

#include <string>

#include "hud_fixture.h"

namespace {

using namespace game;

// Adds nothing to HudFixture: each test passes its body to run, which builds the HUD first and
// tears it down afterwards.
class HudMessagesTest : public HudFixture {};

// Exactly 40 characters, which the first test asserts. The 320-tick stay and the 60-frame typing
// checked below are the values expected for this length.
const std::string fortyletters = "Voziro fighters inbound, hold the line!!";

TEST_F(HudMessagesTest, FortyLetterSpeechStays320TicksTypedIn60BoxHalfIn50Frames) {
    ASSERT_EQ(fortyletters.size(), 40u);
    run([] {
        // The name gains a trailing colon and the timer is set at once, before any frame has run.
        speechmessage("Commander Hale", fortyletters);
        EXPECT_EQ(gui_getstring(gui_speechname), "Commander Hale:");
        EXPECT_EQ(messagespeechtime, 320);
        // After 59 frames the last letter is still missing, and the 60th frame completes the line.
        // Each playframe runs dongui twice and then dohud once.
        for (int frame = 1; frame <= 59; ++frame) {
            playframe();
        }
        EXPECT_EQ(gui_getstring(gui_speechtext), fortyletters.substr(0, 39));
        playframe();
        EXPECT_EQ(gui_getstring(gui_speechtext), fortyletters);
        EXPECT_TRUE(shownat(gui_speechtext, 163, 405));
        // The box fade already reached 0.5 at frame 50 (see the next test) and holds there.
        EXPECT_NEAR(fadealpha(gui_speechbox), 0.5f, 1e-5);
        // Together with the 60 frames above, this makes 319 frames, so the timer has fallen one
        // per frame from 320 to 1. The next frame brings it to 0.
        for (int frame = 61; frame < 320; ++frame) {
            playframe();
        }
        EXPECT_EQ(messagespeechtime, 1);
        EXPECT_TRUE(shownat(gui_speechbox, 260, 400));
        playframe();
        EXPECT_EQ(messagespeechtime, 0);
        // The fade-out: the box from 0.5 at 0.005 a tick, twice a frame, is gone after about 50 frames.
        for (int frame = 1; frame <= 51; ++frame) {
            playframe();
        }
        EXPECT_FALSE(shownat(gui_speechbox, 260, 400));
        EXPECT_FALSE(shownat(gui_speechtext, 163, 405));
    });
}

TEST_F(HudMessagesTest, SpeechBoxReachesHalfAlphaAfter50Frames) {
    run([] {
        speechmessage("Hale", "Go.");
        // The fade rises 0.005 a tick and runs twice a frame, so it gains 0.01 a frame: 0.49 after
        // 49 frames, 0.5 after 50.
        for (int frame = 1; frame <= 49; ++frame) {
            playframe();
        }
        EXPECT_LT(fadealpha(gui_speechbox), 0.5f);
        playframe();
        EXPECT_NEAR(fadealpha(gui_speechbox), 0.5f, 1e-5);
    });
}

TEST_F(HudMessagesTest, NarrationHidesSpeechTextWhileBoxAndNameFadeOnTheirOwn) {
    run([] {
        speechmessage("Hale", fortyletters);
        for (int frame = 1; frame <= 10; ++frame) {
            playframe();
        }
        ASSERT_TRUE(shownat(gui_speechtext, 163, 405));
        // The speech text is hidden at once, before the next frame runs.
        narrationmessage("The Voziro fleet crossed the border at dawn, and the outer colonies fell silent.");
        EXPECT_FALSE(shownat(gui_speechtext, 163, 405));
        for (int frame = 1; frame <= 100; ++frame) {
            playframe();
            ASSERT_FALSE(shownat(gui_speechtext, 163, 405)) << "frame " << frame;
        }
        EXPECT_TRUE(shownat(gui_narrationtext, 123, 105));
        EXPECT_TRUE(shownat(gui_speechbox, 260, 400));
        EXPECT_NEAR(fadealpha(gui_speechbox), 0.5f, 1e-5);
        // 10 + 100 frames have passed, one tick each, so the narration does not pause the speech
        // timer.
        EXPECT_EQ(messagespeechtime, 320 - 110);
        // The typewriter serves the narration alone: it is not typed twice as fast.
        EXPECT_EQ(gui_getstring(gui_narrationtext).size(), 66u);
    });
}

TEST_F(HudMessagesTest, StopHidesBothLinesAndEndsTheirTimers) {
    run([] {
        speechmessage("Hale", "Hold.");
        narrationmessage("Later.");
        playframe();
        // One frame after the stop, both timers are 0 and both lines are hidden.
        stophudmessages();
        playframe();
        EXPECT_EQ(messagespeechtime, 0);
        EXPECT_EQ(messagenarrationtime, 0);
        EXPECT_FALSE(shownat(gui_speechbox, 260, 400));
        EXPECT_FALSE(shownat(gui_narrationtext, 123, 105));
    });
}

// Six significant digits, so 12345678 becomes 12345700.0 and 59.99999 becomes 60.0. Whole numbers
// keep ".0", and exponents have three digits.
TEST(FloatText, SixSignificantDigitsAndExponentForms) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1, "1.0"},
        {0.5f, "0.5"},
        {100, "100.0"},
        {0.001f, "0.001"},
        {0.0001f, "1.e-004"},
        {123456, "123456.0"},
        {12345678, "12345700.0"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {0, "0.0"},
        {1e10f, "1.e+010"},
        {1.5e-5f, "1.5e-005"},
        {123456789.0f, "1.23457e+008"},
        {1000000, "1000000.0"},
        {59.99999f, "60.0"},
        {47.5f, "47.5"},
    };
    for (const auto& c : cases) {
        // Streaming the input value names the failing case.
        EXPECT_EQ(floattext(c.value), c.text) << c.value;
    }
}

}  // namespace

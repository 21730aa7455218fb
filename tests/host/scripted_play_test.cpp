// The host's services for scripted play: the focus state, the virtual clock (MilliSecs, Delay,
// timers), the frame hook at Flip and at wait steps, and events pushed into the real pump.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/tick_timer.h"
#include "support/host_fixture.h"
#include "support/stand_in_view.h"

namespace {

// Keeps each call to the input sink as a string, so a test can compare the exact order of what the
// pump delivered.
struct RecordingInput : gxInputEvents {
    std::vector<std::string> events;
    void keyDown(int key) override { events.push_back("down " + std::to_string(key)); }
    void keyUp(int key) override { events.push_back("up " + std::to_string(key)); }
    void mouseMove(int x, int y) override { events.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    void mouseButton(int button, bool down) override {
        events.push_back("button " + std::to_string(button) + (down ? " down" : " up"));
    }
    void mouseWheel(int delta) override { events.push_back("wheel " + std::to_string(delta)); }
    void reset() override { events.push_back("reset"); }
};

// Records the virtual clock at each call.
std::vector<uint32_t> hookTimes;
// A frame hook has no captures, so the times it sees live in a global that SetUp clears.
void recordingHook() {
    hookTimes.push_back(hostMillis());
}

class ScriptedPlay : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The recorder becomes the host's sink before any test pushes events.
        host->setInputEvents(&input);
        hookTimes.clear();
    }
    void TearDown() override {
        gxHost::setFrameHook(nullptr);
        // Restarts the clock with -1, which the environment test shows is not a virtual step, so
        // later tests do not inherit a virtual clock from this one.
        hostClockStart(-1);
        host->setInputEvents(nullptr);
        HostFixture::TearDown();
    }
    RecordingInput input;
};

TEST_F(ScriptedPlay, FocusStartsGainedAndFollowsTheLastFocusEvent) {
    EXPECT_TRUE(host->hasFocus());
    host->pushFocus(false);
    EXPECT_TRUE(host->pumpMessages());
    EXPECT_FALSE(host->hasFocus());
    host->pushFocus(false);
    host->pushFocus(true);
    EXPECT_TRUE(host->pumpMessages());
    EXPECT_TRUE(host->hasFocus());
    // Three focus events were pumped, and each of them resets input, gain as well as loss.
    EXPECT_EQ(input.events, (std::vector<std::string>{"reset", "reset", "reset"}));
    gxHost::destroy(host);
    // A new host starts focused whatever the old one's last focus event was.
    host = gxHost::create("", &debugger);
    EXPECT_TRUE(host->hasFocus()) << "a new window is focused";
}

TEST_F(ScriptedPlay, PushedKeysButtonsAndCloseTakeThePumpsPath) {
    host->pushKey(30, true);
    host->pushKey(157, true);  // right Ctrl, an extended key
    host->pushKey(0, true);    // no key: nothing pushed
    host->pushKey(30, false);
    host->pushMouseButton(2, true);
    host->pushMouseButton(4, true);  // not a button
    host->pushMouseButton(2, false);
    EXPECT_TRUE(host->pumpMessages());
    // Key 0 and button 4 never reach the sink. Right Ctrl arrives as 157, its extended code.
    EXPECT_EQ(input.events, (std::vector<std::string>{"down 30", "down 157", "up 30", "button 2 down", "button 2 up"}));
    // With a quit prompt set and no one to answer it headless, the close is accepted and the pump
    // returns false.
    host->setTitle("Game", "Really quit?");  // headless, the prompt's answer is OK
    host->pushClose();
    EXPECT_FALSE(host->pumpMessages());
}

TEST_F(ScriptedPlay, ClockStepComesFromTheEnvironment) {
    const struct {
        const char* value;  // null: unset
        bool isVirtual;
        int step;
    } cases[] = {{nullptr, false, 0}, {"16", true, 16}, {"0", true, 0},           {"-1", false, 0},
                 {"16ms", false, 0},  {"", false, 0},   {"99999999999", false, 0}};
    for (const auto& c : cases) {
        if (c.value) {
            setenv("ZK_CLOCK_STEP_MS", c.value, 1);
        } else {
            unsetenv("ZK_CLOCK_STEP_MS");
        }
        gxHost::destroy(host);
        // The step is read when the host is created, so each case needs a fresh host. Only a
        // plain, non-negative integer in range gives a virtual clock. Suffixes, empty text,
        // negatives and overflow all fall back to the real clock.
        host = gxHost::create("", &debugger);
        EXPECT_EQ(hostClockIsVirtual(), c.isVirtual) << (c.value ? c.value : "unset");
        EXPECT_EQ(hostClockStep(), c.step) << (c.value ? c.value : "unset");
        if (c.isVirtual) {
            EXPECT_EQ(hostMillis(), VIRTUAL_CLOCK_START);
        }
    }
    // Later tests must not see a step left over from the last case.
    unsetenv("ZK_CLOCK_STEP_MS");
}

TEST_F(ScriptedPlay, VirtualClockMovesOnlyByFramesAndDelays) {
    hostClockStart(16);
    gxHost::setFrameHook(recordingHook);
    EXPECT_EQ(hostMillis(), VIRTUAL_CLOCK_START);
    // Each frame step adds 16 ms and runs the hook after the clock moves, so the hook sees 16 and
    // then 32.
    host->frameStep();
    host->frameStep();
    EXPECT_EQ(hostMillis(), VIRTUAL_CLOCK_START + 32);
    EXPECT_EQ(host->frameCount(), 2u);
    const uint32_t realStart = hostRealMillis();
    // On the virtual clock a delay is one step of its whole length: 32 + 60000 = 60032 in the
    // hook's record. No real time passes; the 30 s bound only checks that no real wait happened.
    EXPECT_TRUE(host->programDelay(60000));  // one step, no wait
    EXPECT_LT(hostRealMillis() - realStart, 30000u);
    EXPECT_TRUE(host->programDelay(0));  // no time, no step
    EXPECT_EQ(hookTimes,
              (std::vector<uint32_t>{VIRTUAL_CLOCK_START + 16, VIRTUAL_CLOCK_START + 32, VIRTUAL_CLOCK_START + 60032}));
    gxHost::setFrameHook(nullptr);
    // Without a hook the step still counts a frame, but nothing new is recorded.
    host->frameStep();
    EXPECT_EQ(hookTimes.size(), 3u);
    EXPECT_EQ(host->frameCount(), 3u);
}

TEST_F(ScriptedPlay, AHookThatFlipsDoesNotRunAgainInside) {
    hostClockStart(16);
    gxHost::setFrameHook([] {
        hookTimes.push_back(hostMillis());
        // The hook flips inside itself. The inner step moves the clock to 32 and counts a frame,
        // but the hook is not entered a second time.
        gxHost::current()->frameStep();
    });
    host->frameStep();
    EXPECT_EQ(hookTimes, (std::vector<uint32_t>{VIRTUAL_CLOCK_START + 16}));
    EXPECT_EQ(hostMillis(), VIRTUAL_CLOCK_START + 32);
    EXPECT_EQ(host->frameCount(), 2u);
}

TEST_F(ScriptedPlay, VirtualTimerWaitsByMovingTheClockToItsNextTick) {
    hostClockStart(10);
    gxHost::setFrameHook([] { hookTimes.push_back(hostMillis()); });
    // The period is 1000 / 60 = 16 ms. The first wait moves the clock straight to the tick at 16
    // and returns one tick.
    gxTickTimer* timer = host->createTimer(60);  // a period of 16 ms
    EXPECT_EQ(host->waitTimer(timer), 1);
    EXPECT_EQ(hostMillis(), VIRTUAL_CLOCK_START + 16);
    host->frameStep();  // 26: no tick pending yet
    // At 26 the next tick is 32, so the wait moves the clock there.
    EXPECT_EQ(host->waitTimer(timer), 1);
    EXPECT_EQ(hostMillis(), VIRTUAL_CLOCK_START + 32);
    for (int i = 0; i < 5; ++i) {
        host->frameStep();  // 82: ticks at 48, 64 and 80 passed
    }
    // Five frames from 32 reach 82. The ticks at 48, 64 and 80 have passed since the last wait, so
    // the wait returns all 3 without moving the clock.
    EXPECT_EQ(host->waitTimer(timer), 3);  // returns at once, no step
    EXPECT_EQ(hostMillis(), VIRTUAL_CLOCK_START + 82);
    // The hook also runs when a wait moves the clock, which is why 16 and 32 appear among the
    // frame times.
    EXPECT_EQ(hookTimes,
              (std::vector<uint32_t>{VIRTUAL_CLOCK_START + 16, VIRTUAL_CLOCK_START + 26, VIRTUAL_CLOCK_START + 32,
                                     VIRTUAL_CLOCK_START + 42, VIRTUAL_CLOCK_START + 52, VIRTUAL_CLOCK_START + 62,
                                     VIRTUAL_CLOCK_START + 72, VIRTUAL_CLOCK_START + 82}));
    host->freeTimer(timer);
}

TEST_F(ScriptedPlay, RealDelayRunsTheHookAtItsWaitStepsAndTheHookCanEndIt) {
    // The hook cannot capture, so the host reaches it through a static.
    static gxHost* self = nullptr;
    self = host;
    gxHost::setFrameHook([] {
        hookTimes.push_back(0);
        self->pushClose();
    });
    const uint32_t realStart = hostRealMillis();
    // Without hostClockStart the clock is real. The delay waits in steps and runs the hook at each
    // step. The close the hook pushes ends the delay after the first step, and the delay returns
    // false.
    EXPECT_FALSE(host->programDelay(60000)) << "the close pushed by the hook ends the delay";
    EXPECT_LT(hostRealMillis() - realStart, 30000u);
    EXPECT_EQ(hookTimes.size(), 1u);
}

TEST_F(ScriptedPlay, HookRunsWhileSuspendedAndCanEndTheSuspension) {
    static gxHost* self = nullptr;
    self = host;
    // Losing focus suspends only in full screen. While suspended the hook still runs, and its
    // focus gain ends the suspension; the debugger sees one stop and one run.
    const StandInView fullScreen(host, DISPLAY_FULLSCREEN);
    gxHost::setFrameHook([] {
        hookTimes.push_back(0);
        self->pushFocus(true);
    });
    host->pushFocus(false);  // suspends in full screen; the hook's focus gain resumes
    EXPECT_TRUE(host->pumpMessages());
    EXPECT_FALSE(host->suspended());
    EXPECT_TRUE(host->hasFocus());
    EXPECT_EQ(hookTimes.size(), 1u);
    EXPECT_EQ(debugger.stops, 1);
    EXPECT_EQ(debugger.runs, 1);
}

}  // namespace

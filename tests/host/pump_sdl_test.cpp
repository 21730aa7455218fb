// The pump's behaviour on real SDL events: private requests, close, focus, keys, buttons, wheel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/scancodes.h"
#include "support/host_fixture.h"
#include "support/stand_in_view.h"

namespace {

// Each callback becomes one string, so a test can compare the exact order of everything the pump
// delivered.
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

// A repeat value other than 0 marks the event as auto-repeat, which the pump drops.
void pushKey(Uint32 type, SDL_Scancode code, Uint8 repeat = 0, Uint16 mod = 0) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat;
    ev.key.keysym.scancode = code;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
}

void pushButton(Uint32 type, Uint8 button) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = button;
    SDL_PushEvent(&ev);
}

void pushWheel(int y, Uint32 direction) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.y = y;
    ev.wheel.direction = direction;
    SDL_PushEvent(&ev);
}

void pushWindowEvent(SDL_WindowEventID id, SDL_Window* window) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = id;
    // A null window gives ID 0.
    ev.window.windowID = window ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&ev);
}

class Pump : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        host->setInputEvents(&input);
    }
    // The recorder is detached before the host is torn down, so the host holds no pointer to it
    // afterwards.
    void TearDown() override {
        host->setInputEvents(nullptr);
        HostFixture::TearDown();
    }
    RecordingInput input;
};

}  // namespace

TEST_F(Pump, EmptyQueueKeepsRunning) {
    EXPECT_TRUE(host->pumpMessages());
    EXPECT_TRUE(host->delayMillis(0));
    // A delay of zero or below returns at once and still reports that the program is running.
    EXPECT_TRUE(host->delayMillis(-5));
}

TEST_F(Pump, KeysArriveAsScanCodesWithoutAutoRepeat) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_A, 1);
    pushKey(SDL_KEYUP, SDL_SCANCODE_A);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_RCTRL);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN);
    pushKey(SDL_KEYUP, SDL_SCANCODE_KP_ENTER);
    EXPECT_TRUE(host->pumpMessages());
    // The repeated A and the unknown scancode give nothing, so six pushed key events yield four
    // calls.
    EXPECT_EQ(input.events, (std::vector<std::string>{"down 30", "up 30", "down 157", "up 156"}));
}

TEST_F(Pump, ButtonsAndWheel) {
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1);
    pushWheel(2, SDL_MOUSEWHEEL_NORMAL);
    pushWheel(1, SDL_MOUSEWHEEL_FLIPPED);
    EXPECT_TRUE(host->pumpMessages());
    // X1 gives no call. A wheel step is worth 120, so 2 normal steps give 240 and 1 flipped step
    // gives -120.
    EXPECT_EQ(input.events,
              (std::vector<std::string>{"button 1 down", "button 2 up", "button 3 down", "wheel 240", "wheel -120"}));
}

TEST_F(Pump, SuspendedPumpWaitsForTheResumeRequestFromAnotherThread) {
    // The suspend request comes from a thread that is joined before the pump runs, so it is
    // already queued.
    std::thread([] { gxHost::postSuspendRequest(); }).join();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_B);  // arrives while suspended: not routed
    std::thread resumer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gxHost::postResumeRequest();
    });
    // The pump stays inside this call until the other thread's resume request arrives about 50 ms
    // later. Input is reset once on suspend and once on resume, and the debugger sees one stop and
    // one run.
    EXPECT_TRUE(host->pumpMessages());
    resumer.join();
    EXPECT_FALSE(host->suspended());
    EXPECT_EQ(debugger.stops, 1);
    EXPECT_EQ(debugger.runs, 1);
    EXPECT_EQ(input.events, (std::vector<std::string>{"reset", "reset"}));
}

TEST_F(Pump, EndRequestDropsTheDebugger) {
    gxHost::postEndRequest();
    EXPECT_FALSE(host->pumpMessages());
    EXPECT_FALSE(host->running());
    EXPECT_EQ(host->debugger(), nullptr);
    // After the end request, even a long delay returns false.
    EXPECT_FALSE(host->delayMillis(1000));
}

TEST_F(Pump, ClosingTheWindowEndsTheProgram) {
    for (const char* prompt : {"", "Really quit?"}) {
        host->setTitle("Game", prompt);
        pushWindowEvent(SDL_WINDOWEVENT_CLOSE, host->window());
        EXPECT_FALSE(host->pumpMessages()) << prompt;  // headless, the prompt's answer is OK
        gxHost::destroy(host);
        // A fresh host lets the next prompt and TearDown work on a live host.
        host = gxHost::create("", &debugger);
    }
}

TEST_F(Pump, FocusChangesInAWindowResetInput) {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, host->window());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, host->window());
    EXPECT_TRUE(host->pumpMessages());
    EXPECT_FALSE(host->suspended());
    EXPECT_EQ(input.events, (std::vector<std::string>{"reset", "reset"}));
}

TEST_F(Pump, ReportedErrorEndsAtTheNextPumpAndSilencesLaterReports) {
    host->reportError("Entity does not exist");
    EXPECT_TRUE(host->suspended());
    EXPECT_EQ(debugger.stops, 1);
    ASSERT_EQ(debugger.messages.size(), 1u);
    EXPECT_TRUE(debugger.messages[0].serious);
    // The error suspends the host at once and sends one serious message. The next pump ends the
    // program, and the later info report reaches the debugger no more.
    EXPECT_FALSE(host->pumpMessages());
    host->reportInfo("Program has ended");
    EXPECT_EQ(debugger.messages.size(), 1u);
}

TEST_F(Pump, RequestsWithoutHostAreIgnored) {
    gxHost::destroy(host);
    // With no host the request is dropped, so it doesn't end the host created afterwards.
    gxHost::postEndRequest();
    host = gxHost::create("", &debugger);
    EXPECT_TRUE(host->pumpMessages());
}

TEST_F(Pump, FullScreenSuspendsOnFocusLossAndAltTab) {
    const StandInView fullScreen(host, DISPLAY_FULLSCREEN);
    // In full screen the focus loss and focus gain stop and run the debugger once each.
    host->suspendHost();  // in full screen only steps aside; the focus loss suspends
    EXPECT_FALSE(host->suspended());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, host->window());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, host->window());
    EXPECT_TRUE(host->pumpMessages());
    EXPECT_EQ(debugger.stops, 1);
    EXPECT_EQ(debugger.runs, 1);
    EXPECT_FALSE(host->suspended());

    // Releasing Tab with left Alt held, followed by a focus gain, counts as a second stop and run.
    pushKey(SDL_KEYUP, SDL_SCANCODE_TAB, 0, KMOD_LALT);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, host->window());
    EXPECT_TRUE(host->pumpMessages());
    EXPECT_EQ(debugger.stops, 2);
    EXPECT_EQ(debugger.runs, 2);
}

// SDL_QUIT ends the program even though a quit prompt is set.
TEST_F(Pump, TerminationSignalEndsWithoutPrompt) {
    host->setTitle("Game", "Really quit?");
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
    EXPECT_FALSE(host->pumpMessages());
}

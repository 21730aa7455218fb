// Fixed-window displays on an X server (a private Xvfb started for the suite): the buffer renders
// straight into the window's framebuffer and Flip swaps without copying pixels, while read-back
// after Flip, 2D drawing over rendering and a change of the window's size keep working.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "graphics_fixture.h"

extern char** environ;

namespace {

// An X server of our own; display stays empty when none can be started.
struct PrivateXServer {
    pid_t pid = 0;
    std::string display;

    void start() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "1024x768x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid = 0;
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
        } else {
            display = ":" + number;
        }
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = 0;
        }
        display.clear();
    }
};

PrivateXServer& xServer() {
    static PrivateXServer server;
    return server;
}

class WindowFramebuffer : public GraphicsTest {
protected:
    static void SetUpTestSuite() { xServer().start(); }
    static void TearDownTestSuite() { xServer().stop(); }

    void SetUp() override {
        if (xServer().display.empty()) {
            GTEST_SKIP() << "no X server (Xvfb) to open a window on";
        }
        saveEnv("DISPLAY", &savedDisplay_);
        saveEnv("SDL_VIDEODRIVER", &savedDriver_);
        setenv("DISPLAY", xServer().display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        started_ = true;
        GraphicsTest::SetUp();
    }
    void TearDown() override {
        if (!started_) {
            return;
        }
        GraphicsTest::TearDown();
        restoreEnv("DISPLAY", savedDisplay_);
        restoreEnv("SDL_VIDEODRIVER", savedDriver_);
    }

    // Fills a rectangle of the buffer with a colour through OpenGL, as the 3D device renders.
    void render(gxCanvas* buffer, int x, int y, int w, int h, uint32_t rgb) {
        ASSERT_TRUE(display()->bindRenderTarget(buffer));
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, buffer->height() - (y + h), w, h);
        glClearColor(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    uint32_t readPixel(int x, int y) {
        return static_cast<uint32_t>(call<int>("%ReadPixel%x%y%buffer=0", x, y, call<int>("%FrontBuffer")));
    }

private:
    static void saveEnv(const char* name, std::string* out) {
        const char* v = std::getenv(name);
        *out = v ? v : "";
    }
    static void restoreEnv(const char* name, const std::string& value) {
        if (value.empty()) {
            unsetenv(name);
        } else {
            setenv(name, value.c_str(), 1);
        }
    }
    bool started_ = false;
    std::string savedDisplay_, savedDriver_;
};

}  // namespace

TEST_F(WindowFramebuffer, OnlyFixedWindowsRenderIntoTheWindow) {
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    const struct {
        int mode;
        bool intoWindow;
    } cases[] = {{2, true}, {3, false}};
    for (const auto& c : cases) {
        call<void>("Graphics3D%width%height%depth=0%mode=0", 320, 240, 0, c.mode);
        EXPECT_EQ(display()->rendersIntoWindow(display()->backBuffer()), c.intoWindow) << "mode " << c.mode;
        EXPECT_EQ(display()->glFramebuffer(display()->backBuffer()) == 0, c.intoWindow) << "mode " << c.mode;
    }
}

TEST_F(WindowFramebuffer, FlipSwapsWithoutCopiesAndThePixelsStay) {
    call<void>("Graphics3D%width%height%depth=0%mode=0", 320, 240, 0, 2);
    gxCanvas* back = display()->backBuffer();
    ASSERT_TRUE(display()->rendersIntoWindow(back));
    const gxSyncStats before = gxDisplay::syncStats();
    for (int frame = 0; frame < 5; ++frame) {
        render(back, 0, 0, 320, 240, 0xFF0000);
        call<void>("Flip%vwait=1", 0);
    }
    render(back, 0, 0, 100, 100, 0x0000FF);
    call<void>("Flip%vwait=1", 0);
    EXPECT_EQ(gxDisplay::syncStats().uploads, before.uploads);
    EXPECT_EQ(gxDisplay::syncStats().readbacks, before.readbacks);

    // Read back from the window after the swaps: both renderings are there.
    EXPECT_EQ(readPixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(readPixel(200, 200), 0xFFFF0000u);
    EXPECT_EQ(gxDisplay::syncStats().readbacks, before.readbacks + 1);

    // 2D drawing reaches the window at the next Flip, and later rendering draws over it.
    call<void>("Color%red%green%blue", 0, 255, 0);
    call<void>("Rect%x%y%width%height%solid=1", 150, 150, 20, 20, 1);
    call<void>("Flip%vwait=1", 0);
    EXPECT_EQ(gxDisplay::syncStats().uploads, before.uploads + 1);
    render(back, 160, 160, 20, 20, 0xFFFF00);
    call<void>("Flip%vwait=1", 0);
    EXPECT_EQ(readPixel(155, 155), 0xFF00FF00u);
    EXPECT_EQ(readPixel(165, 165), 0xFFFFFF00u);
    EXPECT_EQ(readPixel(10, 10), 0xFF0000FFu);
}

// The window's size is fixed; if something changes it anyway, the buffer goes back to a
// framebuffer object of its own (pixels rendered just before the change may be lost with the
// window's old framebuffer) and everything drawn from then on behaves as before.
TEST_F(WindowFramebuffer, ChangedWindowSizeMovesTheBufferOut) {
    call<void>("Graphics3D%width%height%depth=0%mode=0", 320, 240, 0, 2);
    gxCanvas* back = display()->backBuffer();
    ASSERT_TRUE(display()->rendersIntoWindow(back));
    render(back, 0, 0, 320, 240, 0xFF0000);
    call<void>("Flip%vwait=1", 0);
    SDL_SetWindowSize(host->window(), 400, 300);
    call<void>("Color%red%green%blue", 0, 0, 255);
    call<void>("Rect%x%y%width%height%solid=1", 0, 0, 10, 10, 1);
    call<void>("Flip%vwait=1", 0);
    EXPECT_FALSE(display()->rendersIntoWindow(back));
    EXPECT_NE(display()->glFramebuffer(back), 0u);
    EXPECT_EQ(readPixel(5, 5), 0xFF0000FFu);
    render(back, 20, 20, 10, 10, 0x00FF00);
    call<void>("Flip%vwait=1", 0);
    EXPECT_EQ(readPixel(25, 25), 0xFF00FF00u);
    EXPECT_EQ(readPixel(5, 5), 0xFF0000FFu);
}

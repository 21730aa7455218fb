/*
 * Checks host services that need no input: system properties, tick timers that read the clock, and
 * starting another program. Each test gets a live host from HostFixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "host/tick_timer.h"
#include "support/host_fixture.h"
#include "support/process.h"

using Services = HostFixture;

TEST_F(Services, SystemProperties) {
    // appdir ends in a slash and names the directory of the test binary. Keys match without regard
    // to case. Windows-only keys and unknown keys give empty text.
    const std::string appdir = host->systemProperty("appdir");
    ASSERT_FALSE(appdir.empty());
    EXPECT_EQ(appdir.back(), '/');
    EXPECT_EQ(host->systemProperty("APPDIR"), appdir);
    EXPECT_EQ(access((appdir + "test_host").c_str(), X_OK), 0);
    EXPECT_EQ(host->systemProperty("cpu"), "Intel");
    EXPECT_EQ(host->systemProperty("os"), "Linux");
    EXPECT_EQ(host->systemProperty("tempdir").back(), '/');
    EXPECT_EQ(host->systemProperty("apphinstance"), "4194304");
    EXPECT_FALSE(host->systemProperty("apphwnd").empty());
    for (const char* key :
         {"windowsdir", "systemdir", "direct3d7", "direct3ddevice7", "directdraw7", "directinput7", "nosuchkey", ""}) {
        EXPECT_EQ(host->systemProperty(key), "") << key;
    }
}

TEST_F(Services, TimerPeriodIsIntegerDivision) {
    const struct {
        int hertz;
        int period;
    } cases[] = {{60, 16}, {1, 1000}, {1000, 1}, {3, 333}, {2000, 0}};
    for (const auto& c : cases) {
        gxTickTimer* t = host->createTimer(c.hertz);
        EXPECT_EQ(t->periodMillis(), c.period) << c.hertz;
        host->freeTimer(t);
        EXPECT_FALSE(host->timerExists(t));
    }
    EXPECT_EQ(host->createTimer(0), nullptr);  // CreateTimer raises "Integer divide by zero" first
}

TEST_F(Services, WaitTimerCountsTicksSinceTheLastWait) {
    // At 1000 Hz the period is 1 ms, so 30 ms asleep leaves more than one tick pending.
    gxTickTimer* t = host->createTimer(1000);
    EXPECT_GE(host->waitTimer(t), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GT(host->waitTimer(t), 1);  // ticks missed while not waiting are all counted
    host->freeTimer(t);
    host->freeTimer(t);  // already gone: ignored
}

// Timers read the clock instead of owning a thread each: a program with a hundred fast timers does
// not keep a hundred threads waking a thousand times a second (nor a hundred runnable when behind).
TEST_F(Services, TimersOwnNoThread) {
    // Counts this process's threads through the entries in /proc/self/task.
    const auto threads = [] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            ++n;
        }
        return n;
    };
    const size_t before = threads();
    std::vector<gxTickTimer*> timers;
    for (int i = 0; i < 100; ++i) {
        timers.push_back(host->createTimer(1000));
    }
    EXPECT_EQ(threads(), before);
    EXPECT_GE(host->waitTimer(timers.back()), 1);
    for (gxTickTimer* t : timers) {
        host->freeTimer(t);
    }
}

TEST_F(Services, ShellExecuteStartsAProgramWithoutAShell) {
    EXPECT_FALSE(host->shellExecute(""));
    const std::string dir = makeTempDir();
    const std::string file = dir + "/made by child";
    // The extra spaces and the double-quoted argument are split into a program and its arguments
    // with no shell in between. /bin/sh here is only the child program that writes the file.
    ASSERT_TRUE(host->shellExecute(("  /bin/sh   -c  \"echo started > '" + file + "'\"  ").c_str()));
    std::string text;
    // The child runs on its own, so the test polls for its file for up to 500 × 10 ms = 5 s.
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::getline(in, text);
    }
    EXPECT_EQ(text, "started");
    unlink(file.c_str());
    rmdir(dir.c_str());
}

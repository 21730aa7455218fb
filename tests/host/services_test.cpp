#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "host/tick_timer.h"
#include "support/host_fixture.h"
#include "support/process.h"

using Services = HostFixture;

TEST_F(Services, SystemProperties) {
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
    for (const char* key : {"windowsdir", "systemdir", "direct3d7", "direct3ddevice7", "directdraw7", "directinput7",
                            "nosuchkey", ""}) {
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
    EXPECT_EQ(host->createTimer(0), nullptr);   // CreateTimer raises "Integer divide by zero" first
}

TEST_F(Services, WaitTimerCountsTicksSinceTheLastWait) {
    gxTickTimer* t = host->createTimer(1000);
    EXPECT_GE(host->waitTimer(t), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GT(host->waitTimer(t), 1);   // ticks missed while not waiting are all counted
    host->freeTimer(t);
    host->freeTimer(t);   // already gone: ignored
}

TEST_F(Services, ShellExecuteStartsAProgramWithoutAShell) {
    EXPECT_FALSE(host->shellExecute(""));
    const std::string dir = makeTempDir();
    const std::string file = dir + "/made by child";
    ASSERT_TRUE(host->shellExecute(("  /bin/sh   -c  \"echo started > '" + file + "'\"  ").c_str()));
    std::string text;
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::getline(in, text);
    }
    EXPECT_EQ(text, "started");
    unlink(file.c_str());
    rmdir(dir.c_str());
}

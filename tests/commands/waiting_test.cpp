// Every command that waits or presents a frame pumps the host's messages and, once the program must
// end, ends it quietly: zkEx without a message, nothing shown.
#include <gtest/gtest.h>

#include <functional>

#include "commands/command_group.h"
#include "host/host.h"
#include "input/virtual_joystick.h"
#include "support/host_fixture.h"
#include "zk/zk.h"

namespace {

// Every group created in table order around each test, as a run creates them, with a display open.
class Waiting : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        for (int g = 0; g < libraryGroupCount(); ++g) {
            if (libraryGroups()[g].create != nullptr) {
                ASSERT_TRUE(libraryGroups()[g].create()) << libraryGroups()[g].name;
            }
            created = g + 1;
        }
        zk::Graphics(320, 200, 0, 2);
    }
    void TearDown() override {
        for (int g = created - 1; g >= 0; --g) {
            if (libraryGroups()[g].destroy != nullptr) {
                libraryGroups()[g].destroy();
            }
        }
        HostFixture::TearDown();
    }
    int created = 0;
};

TEST_F(Waiting, EveryWaitingCommandEndsQuietlyWhenTheProgramMustEnd) {
    const int timer = zk::CreateTimer(1);
    const int server = zk::CreateTCPServer(0);
    ASSERT_TRUE(setVirtualJoystickAxes(0, 0)) << "WaitJoy waits only on a port with a joystick";
    ASSERT_NE(zk::JoyType(0), 0);
    const struct {
        const char* name;
        std::function<void()> call;
    } commands[] = {
        {"Delay", [] { zk::Delay(10000); }},
        {"WaitTimer", [&] { zk::WaitTimer(timer); }},
        {"WaitKey", [] { zk::WaitKey(); }},
        {"WaitMouse", [] { zk::WaitMouse(); }},
        {"WaitJoy", [] { zk::WaitJoy(); }},
        {"Flip", [] { zk::Flip(); }},
        {"VWait", [] { zk::VWait(); }},
        {"Input", [] { zk::Input("?"); }},
        {"Print", [] { zk::Print("text"); }},
        {"Write", [] { zk::Write("text"); }},
        {"AcceptTCPStream", [&] { zk::AcceptTCPStream(server); }},
        {"Graphics", [] { zk::Graphics(320, 200, 0, 2); }},
        {"EndGraphics", [] { zk::EndGraphics(); }},
    };
    gxHost::postEndRequest();
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "returned";
        } catch (const zkEx& ex) {
            EXPECT_EQ(ex.message, nullptr) << ex.message;
        }
    }
    EXPECT_TRUE(debugger.messages.empty());
}

}  // namespace

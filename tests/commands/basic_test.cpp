/*
 * Tests the basic command group by calling its routines through the addresses it registers, as
 * compiled code does. SetUp clears the shared registration list and runs basicLink with collect,
 * which appends each name and address in the order they are registered. It then creates the group,
 * and TearDown destroys it before the host fixture is torn down. fn looks a signature up in that
 * list and casts its address to the requested function type. Each test then drives one routine and
 * checks its result against the fixture's recording debugger, the host or the process environment.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "commands/command_group.h"
#include "langrt/string.h"
#include "support/host_fixture.h"

namespace {

// File-scope rather than a fixture member because basicLink takes a plain function pointer, and
// collect can capture nothing. Entries keep registration order and duplicates are kept.
std::vector<std::pair<std::string, void*>> registrations;

void collect(const char* name, void* address) {
    registrations.emplace_back(name, address);
}

// Calls the basic group's routines through their registered addresses, as compiled code does.
class Basic : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Cleared before each link, so the list holds this run's registrations only; otherwise the
        // order test would see the names of earlier tests too.
        registrations.clear();
        basicLink(collect);
        ASSERT_TRUE(basicCreate());
    }
    void TearDown() override {
        basicDestroy();
        HostFixture::TearDown();
    }

    template <typename Fn>
    Fn fn(const std::string& name) {
        for (const auto& [n, address] : registrations) {
            if (n == name) {
                // The first entry with the exact signature wins. The cast relies on the caller's
                // Fn matching the routine's real parameters and result.
                return reinterpret_cast<Fn>(address);
            }
        }
        ADD_FAILURE() << "not registered: " << name;
        return nullptr;
    }

    using StrFn = zkString* (*)(zkString*);
    using VoidStrFn = void (*)(zkString*);
    using VoidStr2Fn = void (*)(zkString*, zkString*);
    using IntIntFn = int (*)(int);
    using VoidIntFn = void (*)(int);
};

}  // namespace

TEST_F(Basic, RegistersItsNamesInTableOrder) {
    std::ifstream tsv(std::string(ZK_SOURCE_DIR) + "/tests/data/commands.tsv");
    std::vector<std::string> expected;
    std::string line;
    while (std::getline(tsv, line)) {
        // rfind at position 0 is a prefix test; substr(6) drops the five letters of "basic" and
        // the tab, so "basic\tEnd" yields "End".
        if (line.rfind("basic\t", 0) == 0) {
            expected.push_back(line.substr(6));
        }
    }
    std::vector<std::string> names;
    for (const auto& r : registrations) {
        names.push_back(r.first);
    }
    EXPECT_EQ(expected.size(), 18u);
    EXPECT_EQ(names, expected);
}

TEST_F(Basic, RuntimeErrorCutsItsMessageTo255Characters) {
    const std::string longText(300, 'x');
    // 300 characters go in and only the first 255 come out in the error text; an empty message
    // stays empty.
    EXPECT_RUNTIME_ERROR(fn<VoidStrFn>("RuntimeError$message")(zkStrMake(longText)), std::string(255, 'x').c_str());
    EXPECT_RUNTIME_ERROR(fn<VoidStrFn>("RuntimeError$message")(zkStrMake("")), "");
    ASSERT_EQ(debugger.messages.size(), 2u);
    EXPECT_EQ(debugger.messages[0].text, std::string(255, 'x'));
    EXPECT_TRUE(debugger.messages[0].serious);
}

TEST_F(Basic, EndAndEndRequestThrowWithoutMessage) {
    EXPECT_RUNTIME_ERROR(fn<void (*)()>("End")(), "");
    gxHost::postEndRequest();
    // With an end request posted, a 1000 ms Delay raises a runtime error without a message instead
    // of waiting.
    EXPECT_RUNTIME_ERROR(fn<VoidIntFn>("Delay%millisecs")(1000), "");
    EXPECT_TRUE(debugger.messages.empty());
}

TEST_F(Basic, StopSuspendsUntilResumed) {
    // Posted before Stop, so Stop's suspension ends at once and the debugger counts one stop and
    // one run.
    gxHost::postResumeRequest();
    fn<void (*)()>("Stop")();
    EXPECT_EQ(debugger.stops, 1);
    EXPECT_EQ(debugger.runs, 1);
    EXPECT_FALSE(host->suspended());
}

TEST_F(Basic, EnvironmentVariables) {
    auto setEnv = fn<VoidStr2Fn>("SetEnv$env_var$value");
    auto getEnv = fn<StrFn>("$GetEnv$env_var");
    setEnv(zkStrMake("ZK_BASIC_TEST"), zkStrMake("a=b"));
    EXPECT_EQ(zkStrTake(getEnv(zkStrMake("ZK_BASIC_TEST"))), "a=b");
    // An empty value removes the variable from the process environment, and GetEnv then returns an
    // empty string.
    setEnv(zkStrMake("ZK_BASIC_TEST"), zkStrMake(""));
    EXPECT_EQ(std::getenv("ZK_BASIC_TEST"), nullptr);
    EXPECT_EQ(zkStrTake(getEnv(zkStrMake("ZK_BASIC_TEST"))), "");
}

TEST_F(Basic, StringArgumentsAreReleased) {
    // Each call below gets freshly made strings and its results are freed, so an equal count
    // afterwards means the routines released their arguments.
    const int before = zkStrActiveCount();
    fn<VoidStr2Fn>("AppTitle$title$close_prompt=\"\"")(zkStrMake("Title"), zkStrMake(""));
    fn<VoidStrFn>("DebugLog$text")(zkStrMake("logged"));
    zkStrFree(fn<StrFn>("$SystemProperty$property")(zkStrMake("CPU")));
    zkStrFree(fn<zkString* (*)()>("$CommandLine")());
    EXPECT_EQ(zkStrActiveCount(), before);
    EXPECT_EQ(host->title(), "Title");
    EXPECT_EQ(debugger.logs, (std::vector<std::string>{"logged"}));
}

TEST_F(Basic, DebugHooksReachTheDebugger) {
    fn<void (*)(int, int)>("_zkDebugStmt")(3, 4);
    fn<void (*)(int, int, int)>("_zkDebugEnter")(5, 6, 7);
    fn<void (*)()>("_zkDebugLeave")();
    EXPECT_EQ(debugger.statements, (std::vector<std::vector<int>>{{3, 4}}));
    EXPECT_EQ(debugger.enters, (std::vector<std::vector<int>>{{5, 6, 7}}));
    EXPECT_EQ(debugger.leaves, 1);
}

TEST_F(Basic, TimersByHandle) {
    auto create = fn<IntIntFn>("%CreateTimer%hertz");
    auto wait = fn<IntIntFn>("%WaitTimer%timer");
    auto free = fn<VoidIntFn>("FreeTimer%timer");
    const int timer = create(1000);
    EXPECT_NE(timer, 0);
    EXPECT_GE(wait(timer), 1);
    free(timer);
    // A second free of the same handle and a made-up handle are both ignored; only waiting on a
    // freed or unknown handle raises an error.
    free(timer);  // unknown handles are ignored
    free(12345);
    EXPECT_RUNTIME_ERROR(wait(timer), "Timer does not exist");
    EXPECT_RUNTIME_ERROR(wait(0x55AA55), "Timer does not exist");
    // A rate of 0 hertz raises the runtime error "Integer divide by zero".
    EXPECT_RUNTIME_ERROR(create(0), "Integer divide by zero");
}

TEST_F(Basic, MilliSecsCountsFromBootNotFromProgramStart) {
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // rfind finds the last ')', the end of the command name, which may itself contain spaces or
    // parentheses. Skipping ") " starts the stream at field 3, so the loop below reads fields 3 to
    // 22 and leaves field 22 in field.
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) {  // field 22: start time in clock ticks since boot
        fields >> field;
    }
    // Clock ticks to milliseconds; for example, 250000 ticks at 100 ticks a second give 2500000
    // ms.
    const long long startMillis = std::stoll(field) * 1000 / sysconf(_SC_CLK_TCK);
    // Read as unsigned so that a count past the int range still compares as a large value.
    const auto now = static_cast<unsigned>(fn<int (*)()>("%MilliSecs")());
    EXPECT_GE(now, static_cast<unsigned>(startMillis));
}

/*
 * Checks how runProgram orders a run: library groups are created in order, the module runs, and
 * the groups are destroyed in reverse. It uses a fake group table whose create and destroy hooks
 * append "createN"/"destroyN" to the shared events vector. failAt picks the group whose create
 * fails, and the fixture resets both before each test. Later tests drive runtimeEntry()->execute
 * with the real groups, checking the FPU mode and trimmed command line inside the run, the state
 * restored afterwards, and how errors and a second host are handled. A last test maps fault
 * signals to their message text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/host.h"
#include "langrt/error.h"
#include "startup/fault_translation.h"
#include "startup/fpu_control.h"
#include "startup/module_image_writer.h"
#include "startup/module_linker.h"
#include "startup/runtime_entry.h"
#include "support/host_fixture.h"

namespace {

std::vector<std::string> events;
int failAt = -1;  // index of the group whose create fails

template <int N>
bool createGroup() {
    // The group's number goes into events before success is decided, so a failing group still
    // shows "createN".
    events.push_back("create" + std::to_string(N));
    return N != failAt;
}
template <int N>
void destroyGroup() {
    events.push_back("destroy" + std::to_string(N));
}
void noLink(RegisterSymbolFn) {}

// langrt has no create or destroy hooks and never appears in events. The events therefore skip
// index 1. The last field is the text that follows "Startup Error: " when that group's create
// fails.
const LibraryGroup GROUPS[] = {
    {"g0", noLink, createGroup<0>, destroyGroup<0>, "g0_create failed"},
    {"langrt", noLink, nullptr, nullptr, nullptr},
    {"g2", noLink, createGroup<2>, destroyGroup<2>, "g2_create failed"},
    {"g3", noLink, createGroup<3>, destroyGroup<3>, nullptr},
};

void moduleReturns() {
    events.push_back("module");
}
void moduleRaises() {
    events.push_back("module");
    runtimeError("Entity does not exist");
}
void moduleEnds() {
    endSilently();
}

class RunProgram : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        events.clear();
        failAt = -1;
    }
    const char* run(ModuleEntryFn entry) { return runProgram(host, entry, GROUPS, 4, false); }
};

}  // namespace

// Create order is 0, 2, 3; the module runs; destroy order is the exact reverse. Ending normally
// posts one non-serious "Program has ended".
TEST_F(RunProgram, CreatesInOrderRunsAndDestroysInReverse) {
    EXPECT_EQ(run(moduleReturns), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"create0", "create2", "create3", "module", "destroy3", "destroy2",
                                                "destroy0"}));
    ASSERT_EQ(debugger.messages.size(), 1u);
    EXPECT_EQ(debugger.messages[0].text, "Program has ended");
    EXPECT_FALSE(debugger.messages[0].serious);
}

// g2's create fails, so g3 is never created and g2 itself is not destroyed; only g0, which
// succeeded, is torn down. runProgram returns "Unable to start program", and the group's text goes
// to the debugger.
TEST_F(RunProgram, GroupFailureDestroysEarlierGroupsAndRunsNoModuleCode) {
    failAt = 2;
    EXPECT_STREQ(run(moduleReturns), "Unable to start program");
    EXPECT_EQ(events, (std::vector<std::string>{"create0", "create2", "destroy0"}));
    ASSERT_EQ(debugger.messages.size(), 1u);
    EXPECT_EQ(debugger.messages[0].text, "Startup Error: g2_create failed");
    EXPECT_FALSE(debugger.messages[0].serious);
}

// An end request posted before the run skips the module. All groups are still created and
// destroyed, and no message is posted.
TEST_F(RunProgram, PendingEndRequestSkipsTheModule) {
    gxHost::postEndRequest();
    EXPECT_EQ(run(moduleReturns), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"create0", "create2", "create3", "destroy3", "destroy2", "destroy0"}));
    EXPECT_TRUE(debugger.messages.empty());
}

TEST_F(RunProgram, RuntimeErrorAndEndTearDown) {
    // A runtime error still tears down every group and comes back as runProgram's return value.
    // The debugger gets one serious message.
    EXPECT_STREQ(run(moduleRaises), "Entity does not exist");
    EXPECT_EQ(events.back(), "destroy0");
    ASSERT_EQ(debugger.messages.size(), 1u);
    EXPECT_TRUE(debugger.messages[0].serious);

    events.clear();
    debugger.messages.clear();
    gxHost::destroy(host);
    host = gxHost::create("", &debugger);
    // endSilently tears down like a normal return, but posts no "Program has ended".
    EXPECT_EQ(run(moduleEnds), nullptr);
    EXPECT_EQ(events.back(), "destroy0");
    EXPECT_TRUE(debugger.messages.empty());
}

// [SECTION] execute with the real groups

namespace {

// These globals are filled by recordRunState inside execute and checked after it returns.
FpuState fpuInsideRun;
float floatDivision;
std::string commandLineInsideRun;

void recordRunState() {
    fpuInsideRun = currentFpu();
    // volatile keeps the division from being folded at compile time, so it runs under the FPU mode
    // execute has set. The test expects infinity from it.
    volatile float zero = 0.0f;
    floatDivision = 1.0f / zero;
    commandLineInsideRun = gxHost::current()->commandLine();
}

// Links an image that passes its command line to RuntimeError, followed by a DebugLog that must
// never run.
ModuleEntryFn linkRaisingImage() {
    ModuleImageWriter w;
    w.emitProlog();
    w.emitCall("_fcommandline");
    w.emitMovRdiRax();
    w.emitCall("_fruntimeerror");
    w.emitCall("_fcommandline");
    w.emitMovRdiRax();
    w.emitCall("_fdebuglog");
    w.emitEpilogRet();
    // entry is null when linking fails; the caller asserts on that before running it.
    const LinkResult r = linkModule(w.bytes(), collectRuntimeSymbols(*runtimeEntry()));
    return r.entry;
}

}  // namespace

TEST(Execute, SetsFloatingPointAndTrimsTheCommandLine) {
    const FpuState before = currentFpu();
    RecordingDebugger debugger;
    // The command line "  -x  " reaches the program trimmed to "-x". FPU control words are checked
    // inside the run and compared with their earlier values after it, and no host is left current.
    runtimeEntry()->execute(recordRunState, "  -x  ", &debugger);
    EXPECT_EQ(fpuInsideRun.mxcsr & 0xFFC0u, RUN_MXCSR);  // the low six bits are sticky flags
    EXPECT_EQ(fpuInsideRun.x87, RUN_X87);
    EXPECT_TRUE(std::isinf(floatDivision));
    EXPECT_EQ(commandLineInsideRun, "-x");
    const FpuState after = currentFpu();
    EXPECT_EQ(after.x87, before.x87);
    EXPECT_EQ(after.mxcsr & 0xFFC0u, before.mxcsr & 0xFFC0u);
    EXPECT_EQ(gxHost::current(), nullptr);
    ASSERT_EQ(debugger.messages.size(), 1u);
    EXPECT_EQ(debugger.messages[0].text, "Program has ended");
}

TEST(Execute, RuntimeErrorLeavesImageCodeThroughTheSavedContext) {
    const ModuleEntryFn entry = linkRaisingImage();
    ASSERT_NE(entry, nullptr);
    RecordingDebugger debugger;
    // RuntimeError leaves the image code without returning into it, so the DebugLog after it never
    // runs and logs stay empty. The message is the trimmed " boom " and is serious.
    runtimeEntry()->execute(entry, " boom ", &debugger);
    releaseModuleImage(entry);
    ASSERT_EQ(debugger.messages.size(), 1u);
    EXPECT_EQ(debugger.messages[0].text, "boom");
    EXPECT_TRUE(debugger.messages[0].serious);
    EXPECT_TRUE(debugger.logs.empty());
    EXPECT_EQ(gxHost::current(), nullptr);
}

TEST(Execute, SecondHostMeansNothingRuns) {
    RecordingDebugger outer;
    gxHost* host = gxHost::create("", &outer);
    ASSERT_NE(host, nullptr);
    RecordingDebugger inner;
    // Zeroing first means an x87 of 0 afterwards shows recordRunState never ran while another host
    // was live.
    fpuInsideRun = {};
    runtimeEntry()->execute(recordRunState, "", &inner);
    EXPECT_EQ(fpuInsideRun.x87, 0);
    EXPECT_TRUE(inner.messages.empty());
    gxHost::destroy(host);
}

TEST(FaultText, MapsSignalsToMessages) {
    EXPECT_STREQ(faultText(SIGSEGV, SEGV_MAPERR, false), "Memory access violation");
    // A SEGV with the third argument true reads as stack overflow. A SIGFPE code other than
    // integer divide falls back to "Unknown runtime exception".
    EXPECT_STREQ(faultText(SIGSEGV, SEGV_MAPERR, true), "Stack overflow!");
    EXPECT_STREQ(faultText(SIGBUS, BUS_ADRERR, false), "Memory access violation");
    EXPECT_STREQ(faultText(SIGILL, ILL_ILLOPN, false), "Illegal instruction");
    EXPECT_STREQ(faultText(SIGFPE, FPE_INTDIV, false), "Integer divide by zero");
    EXPECT_STREQ(faultText(SIGFPE, FPE_FLTINV, false), "Unknown runtime exception");
}

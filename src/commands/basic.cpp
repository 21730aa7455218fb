// The basic command group: ending and stopping the program, the window title and close prompt,
// runtime errors, shell execution, delays, time, the command line, system properties, environment
// variables, periodic timers, debug logging and the three debug hooks. Create and destroy reset and
// release the language runtime's state.
#include <cstdlib>
#include <cstring>

#include "commands/command_group.h"
#include "host/clock.h"
#include "host/host.h"
#include "langrt/error.h"
#include "langrt/handle_pool.h"
#include "langrt/langrt_state.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"

namespace {

HandlePool<gxTickTimer, gxTickTimer*> timers{HANDLE_TIMER};

gxHost& host() {
    gxHost* h = gxHost::current();
    ZK_ASSERT(h != nullptr && "basic commands run only inside execute()");
    return *h;
}

// Pumps the host's messages; ends the program silently when it must end.
void pumpOrEnd() {
    if (!host().pumpMessages()) {
        endSilently();
    }
}

// SetEnv hands "name=value" to the environment update: the name ends at the first '=', and an empty
// value removes the variable.
void putEnv(const std::string& assignment) {
    const size_t eq = assignment.find('=');
    const std::string name = assignment.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : assignment.substr(eq + 1);
    if (name.empty()) {
        return;
    }
    if (value.empty()) {
        unsetenv(name.c_str());
    } else {
        setenv(name.c_str(), value.c_str(), 1);
    }
}

}  // namespace

static void cmdEnd() {
    endSilently();
}

static void cmdStop() {
    host().suspendHost();
    pumpOrEnd();
}

static void cmdAppTitle(zkString* title, zkString* closePrompt) {
    const ZkStrArg t(title);
    const ZkStrArg p(closePrompt);
    host().setTitle(t.c_str(), p.c_str());
}

static void cmdRuntimeError(zkString* message) {
    static char buffer[256];
    const std::string text = zkStrTake(message);
    const size_t n = std::min<size_t>(text.size(), 255);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    runtimeError(buffer);
}

static void cmdExecFile(zkString* command) {
    {
        const ZkStrArg c(command);
        host().shellExecute(c.c_str());
    }
    pumpOrEnd();
}

static void cmdDelay(int millisecs) {
    if (!host().programDelay(millisecs)) {
        endSilently();
    }
}

static int cmdMilliSecs() {
    return static_cast<int>(hostMillis());
}

static zkString* cmdCommandLine() {
    return zkStrMake(host().commandLine());
}

static zkString* cmdSystemProperty(zkString* property) {
    const ZkStrArg p(property);
    return zkStrMake(host().systemProperty(p.c_str()));
}

static zkString* cmdGetEnv(zkString* envVar) {
    const ZkStrArg v(envVar);
    const char* value = std::getenv(v.c_str());
    return zkStrMake(value ? value : "");
}

static void cmdSetEnv(zkString* envVar, zkString* value) {
    const ZkStrArg n(envVar);
    const ZkStrArg v(value);
    putEnv(n.str() + "=" + v.str());
}

static int cmdCreateTimer(int hertz) {
    if (hertz == 0) {  // the period is 1000 / hertz
        runtimeError("Integer divide by zero");
    }
    return timers.add(host().createTimer(hertz));
}

static int cmdWaitTimer(int timer) {
    const int ticks = host().waitTimer(&timers.require(timer));
    pumpOrEnd();
    return ticks;
}

static void cmdFreeTimer(int timer) {
    if (gxTickTimer* t = timers.take(timer)) {
        host().freeTimer(t);
    }
}

static void cmdDebugLog(zkString* text) {
    const ZkStrArg t(text);
    host().debugLog(t.c_str());
}

static void cmdDebugStmt(int a, int b) {
    host().debugStatement(a, b);
    pumpOrEnd();
}

static void cmdDebugEnter(int a, int b, int c) {
    host().debugEnter(a, b, c);
}

static void cmdDebugLeave() {
    host().debugLeave();
}

bool basicCreate() {
    langrtReset();
    return true;
}

void basicDestroy() {
    // The host destroys the timers themselves after the groups are gone.
    timers.clear();
    langrtRelease();
}

void basicLink(RegisterSymbolFn reg) {
    reg("End", ZK_ENTRY(cmdEnd));
    reg("Stop", ZK_ENTRY(cmdStop));
    reg("AppTitle$title$close_prompt=\"\"", ZK_ENTRY(cmdAppTitle));
    reg("RuntimeError$message", ZK_ENTRY(cmdRuntimeError));
    reg("ExecFile$command", ZK_ENTRY(cmdExecFile));
    reg("Delay%millisecs", ZK_ENTRY(cmdDelay));
    reg("%MilliSecs", ZK_ENTRY(cmdMilliSecs));
    reg("$CommandLine", ZK_ENTRY(cmdCommandLine));
    reg("$SystemProperty$property", ZK_ENTRY(cmdSystemProperty));
    reg("$GetEnv$env_var", ZK_ENTRY(cmdGetEnv));
    reg("SetEnv$env_var$value", ZK_ENTRY(cmdSetEnv));
    reg("%CreateTimer%hertz", ZK_ENTRY(cmdCreateTimer));
    reg("%WaitTimer%timer", ZK_ENTRY(cmdWaitTimer));
    reg("FreeTimer%timer", ZK_ENTRY(cmdFreeTimer));
    reg("DebugLog$text", ZK_ENTRY(cmdDebugLog));
    reg("_zkDebugStmt", ZK_ENTRY(cmdDebugStmt));
    reg("_zkDebugEnter", ZK_ENTRY(cmdDebugEnter));
    reg("_zkDebugLeave", ZK_ENTRY(cmdDebugLeave));
}

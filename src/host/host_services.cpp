// Host services over POSIX: periodic timers, shell execution without a shell, system properties
// and the millisecond clock.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/command_text.h"
#include "host/host.h"
#include "host/host_local.h"
#include "host/tick_timer.h"

extern "C" char** environ;
extern "C" const char __executable_start;  // start of the executable's image (GNU linkers)

namespace {

// The live timers, keyed by address (only one host exists at a time).
std::map<gxTickTimer*, std::unique_ptr<gxTickTimer>>& liveTimers() {
    static auto* timers = new std::map<gxTickTimer*, std::unique_ptr<gxTickTimer>>();
    return *timers;
}

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The path to start for a file name, as a shell would find it (a name with a slash as given, else
// the current folder and then PATH), or empty when it is not an executable program.
std::string findProgram(const std::string& file) {
    if (file.empty()) {
        return {};
    }
    if (file.find('/') != std::string::npos) {
        return isExecutableFile(file) ? file : std::string();
    }
    if (isExecutableFile("./" + file)) {
        return "./" + file;
    }
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        const std::string candidate = withTrailingSlash(dir.empty() ? "." : dir) + file;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

// Starts path with args, detached: a small thread reaps the child when it ends.
bool spawnDetached(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

uint32_t hostRealMillis() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t millis = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(millis);
}

// [SECTION] Virtual clock

namespace {

// The step is -1 while the clock is real. Both are atomic: other threads may read the clock.
std::atomic<int> virtualStep{-1};
std::atomic<uint32_t> virtualNow{VIRTUAL_CLOCK_START};

}  // namespace

uint32_t hostMillis() {
    return virtualStep.load() >= 0 ? virtualNow.load() : hostRealMillis();
}

void hostClockStart(int stepMillis) {
    virtualNow = VIRTUAL_CLOCK_START;
    virtualStep = stepMillis < 0 ? -1 : stepMillis;
}

void hostClockFromEnvironment() {
    const char* text = std::getenv("ZK_CLOCK_STEP_MS");
    if (text == nullptr || *text == '\0') {
        hostClockStart(-1);
        return;
    }
    char* end = nullptr;
    errno = 0;
    const long step = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || step < 0 || step > 1000000) {
        std::fprintf(stderr, "host: ZK_CLOCK_STEP_MS=%s is not a step from 0 to 1000000 ms; using the real clock\n",
                     text);
        hostClockStart(-1);
        return;
    }
    hostClockStart(static_cast<int>(step));
}

bool hostClockIsVirtual() {
    return virtualStep.load() >= 0;
}

int hostClockStep() {
    return std::max(0, virtualStep.load());
}

void hostClockAdvance(uint32_t ms) {
    if (hostClockIsVirtual()) {
        virtualNow += ms;
    }
}

// [SECTION] Timers

gxTickTimer::gxTickTimer(int periodMillis)
    : period_(periodMillis), virtual_(hostClockIsVirtual()), origin_(hostMillis()), start_(Clock::now()) {}

gxTickTimer::~gxTickTimer() = default;

uint32_t gxTickTimer::virtualTicks() const {
    if (period_ < 0) {
        return 0;
    }
    return (hostMillis() - origin_) / static_cast<uint32_t>(std::max(period_, 1));
}

// Periods passed on the steady clock, counted in 64 bits and wrapping as a 32-bit count would.
uint32_t gxTickTimer::realTicks() const {
    if (period_ < 0) {
        return 0;
    }
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(passed) / static_cast<uint64_t>(std::max(period_, 1)));
}

int gxTickTimer::pendingTicks() const {
    return static_cast<int>(virtualTicks() - ticksAtLastWait_);
}

uint32_t gxTickTimer::millisToNextTick() const {
    if (period_ < 0) {
        return 0;
    }
    const uint32_t period = static_cast<uint32_t>(std::max(period_, 1));
    return period - (hostMillis() - origin_) % period;
}

bool gxTickTimer::waitSignal(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    const bool ticks = !virtual_ && period_ >= 0;
    for (;;) {
        const uint32_t now = ticks ? realTicks() : 0;
        if (ticks && now != ticksSignalled_) {
            ticksSignalled_ = now;
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        auto wake = deadline;
        if (ticks) {
            // Sleeps until the next tick's boundary, or the deadline if that comes first.
            const auto next =
                start_ + std::chrono::milliseconds((static_cast<int64_t>(now) + 1) * std::max(period_, 1));
            wake = std::min(wake, next);
        }
        std::this_thread::sleep_until(wake);
    }
}

int gxTickTimer::takeTicks() {
    const uint32_t ticks = virtual_ ? virtualTicks() : realTicks();
    const uint32_t result = ticks - ticksAtLastWait_;
    ticksAtLastWait_ = ticks;
    ticksSignalled_ = ticks;
    return static_cast<int>(result);
}

gxTickTimer* gxHost::createTimer(int hertz) {
    if (hertz == 0) {
        return nullptr;
    }
    auto timer = std::make_unique<gxTickTimer>(1000 / hertz);
    gxTickTimer* raw = timer.get();
    liveTimers()[raw] = std::move(timer);
    return raw;
}

// Waits for the next tick in slices of 1000 ms. Between slices the queue is pumped, so a timer
// that never ticks still leaves the program closable; then the result is 0. A virtual timer with no
// tick pending moves the virtual clock to its next tick (one wait step); one that never ticks
// waits in real slices of 1000 ms, each a step of 1000 ms on the virtual clock.
int gxHost::waitTimer(gxTickTimer* timer) {
    if (!timerExists(timer)) {
        return 0;
    }
    if (timer->isVirtual()) {
        while (timer->pendingTicks() == 0) {
            if (timer->periodMillis() >= 0) {
                hostClockAdvance(timer->millisToNextTick());
                hostRunFrameHook();
                break;
            }
            if (!timer->waitSignal(1000)) {
                hostClockAdvance(1000);
                hostRunFrameHook();
            }
            if (!pumpMessages()) {
                return 0;
            }
        }
        return timer->takeTicks();
    }
    for (;;) {
        const bool ticked = timer->waitSignal(1000);
        hostRunFrameHook();
        if (ticked) {
            break;
        }
        if (!pumpMessages()) {
            return 0;
        }
    }
    return timer->takeTicks();
}

void gxHost::freeTimer(gxTickTimer* timer) {
    liveTimers().erase(timer);
}

bool gxHost::timerExists(gxTickTimer* timer) const {
    return liveTimers().count(timer) != 0;
}

void hostDestroyTimers(gxHost*) {
    liveTimers().clear();
}

// [SECTION] Shell execution

// Splits file and parameters as the process entry splits its command line, then starts the file
// when it is a program (parameters become its arguments) and otherwise hands it to the desktop's
// opener (documents, folders, addresses). No shell is involved.
bool gxHost::shellExecute(const char* command) {
    if (command == nullptr || *command == '\0') {
        return false;
    }
    const CommandSplit split = splitCommand(command);
    const std::string file(split.program);
    const std::string_view parameters = trimSpaces(split.arguments);
    if (file.empty()) {
        return false;
    }
    const std::string program = findProgram(file);
    if (!program.empty()) {
        std::vector<std::string> args{file};
        for (std::string& a : splitArguments(parameters)) {
            args.push_back(std::move(a));
        }
        return spawnDetached(program, args);
    }
    const std::string opener = findProgram("xdg-open");
    if (opener.empty()) {
        return false;
    }
    return spawnDetached(opener, {"xdg-open", file});
}

// [SECTION] System properties

std::string gxHost::systemProperty(const char* key) {
    std::string k = key ? key : "";
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (k == "cpu") {
        return "Intel";
    }
    if (k == "os") {
        utsname u{};
        return uname(&u) == 0 ? std::string(u.sysname) : std::string();
    }
    if (k == "appdir") {
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0) {
            return {};
        }
        const std::string exe(path, static_cast<size_t>(n));
        const size_t slash = exe.rfind('/');
        return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    }
    if (k == "apphwnd") {
        return hostWindowNumber(this);
    }
    if (k == "apphinstance") {
        return std::to_string(reinterpret_cast<uintptr_t>(&__executable_start));
    }
    if (k == "tempdir") {
        const char* tmp = std::getenv("TMPDIR");
        return withTrailingSlash(tmp && *tmp ? tmp : "/tmp");
    }
    // windowsdir, systemdir and the DirectX interface keys exist only on the original platform.
    return {};
}

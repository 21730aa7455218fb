// The command fuzzer: random sequences of calls over the whole command table, in process, with a 3D
// display open. Arguments are small and edge numbers, handles the commands returned (live, freed or
// with their bits disturbed), made-up numbers and strings; every call must return or raise a runtime
// error, never crash, hang or upset a sanitizer. Commands that wait for input or time, that replace
// the display, reach the network, call foreign code or take raw pointers are left out.
//
//   fuzz_commands [--seed N] [--calls N] [--seconds N] [--trace]
//
// Stops after --calls calls or --seconds seconds, whichever comes first (defaults: 1000000 calls, no
// time limit). --trace prints every call before making it, to find the one a crash happened in.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_group.h"
#include "host/host.h"
#include "langrt/error.h"
#include "langrt/string.h"
#include "support/allocation_limit.h"
#include "support/command_lookup.h"

namespace {

// [SECTION] Commands and their signatures

enum class Kind { Int, Float, String, None };

struct Command {
    std::string signature;
    void* entry;
    Kind result;
    std::vector<Kind> params;
};

Kind kindOf(char sigil) {
    return sigil == '%' ? Kind::Int : sigil == '#' ? Kind::Float : sigil == '$' ? Kind::String : Kind::None;
}

Command parse(const std::string& signature, void* entry) {
    Command c{signature, entry, Kind::None, {}};
    size_t at = 0;
    if (at < signature.size() && kindOf(signature[at]) != Kind::None) {
        c.result = kindOf(signature[at++]);
    }
    for (; at < signature.size(); ++at) {
        const Kind k = kindOf(signature[at]);
        if (k != Kind::None) {
            c.params.push_back(k);
        }
    }
    return c;
}

std::string nameOf(const std::string& signature) {
    size_t begin = 0;
    while (begin < signature.size() && (kindOf(signature[begin]) != Kind::None || signature[begin] == '!')) {
        ++begin;
    }
    size_t end = begin;
    while (end < signature.size() && kindOf(signature[end]) == Kind::None) {
        ++end;
    }
    return signature.substr(begin, end - begin);
}

// Left out: they wait for input or time, replace or close the display, reach the network or other
// processes, call foreign code, or take raw pointers of the language runtime (names with "_").
bool excluded(const std::string& group, const std::string& name) {
    static const std::set<std::string> names = {
        "Delay", "Input", "Stop", "ExecFile", "Graphics", "Graphics3D", "EndGraphics", "CallDLL", "SetEnv", "ChangeDir",
    };
    return group == "langrt" || group == "sockets" || group == "multiplay" || group == "userlibs" ||
           name.empty() || name[0] == '_' || names.count(name) > 0 || name.find("Wait") != std::string::npos;
}

// [SECTION] Arguments

class Arguments {
public:
    explicit Arguments(uint64_t seed) : rng_(seed) {}

    void remember(int value) {
        if (value != 0) {
            handles_[next_++ % handles_.size()] = value;
        }
    }

    int integer() {
        switch (pick(8)) {
        case 0:
        case 1:
        case 2: {   // a handle seen before: live, freed, or disturbed
            const int h = handles_[pick(handles_.size())];
            switch (pick(4)) {
            case 0:
                // A neighbour of the handle, wrapping at the ends of the range (no signed overflow).
                return static_cast<int>(static_cast<uint32_t>(h) + static_cast<uint32_t>(pick(3)) - 1u);
            case 1:
                return h ^ static_cast<int>(1u << pick(31));
            default:
                return h;
            }
        }
        case 3:
        case 4:
            return static_cast<int>(pick(12)) - 2;
        case 5: {
            static const int edges[] = {0, -1, 1, 255, 256, 1023, 1024, 65535, 65536, 1 << 20, std::numeric_limits<int>::max(),
                                        std::numeric_limits<int>::min(), std::numeric_limits<int>::max() - 1};
            return edges[pick(std::size(edges))];
        }
        case 6:
            return static_cast<int>(pick(640)) - 64;
        default:
            return static_cast<int>(static_cast<uint32_t>(rng_()));
        }
    }

    float number() {
        switch (pick(6)) {
        case 0: {
            static const float edges[] = {0.0f,     -0.0f,   1.0f,    -1.0f,   0.5f,     1e-38f, 1e-45f,
                                          1e30f,    -1e30f,  3.4e38f, 1e10f,   -1e10f,   360.0f, 90.0f,
                                          INFINITY, -INFINITY, NAN};
            return edges[pick(std::size(edges))];
        }
        case 1:
        case 2:
            return static_cast<float>(static_cast<int>(pick(21)) - 10);
        case 3:
            return std::uniform_real_distribution<float>(-1000.0f, 1000.0f)(rng_);
        case 4:
            return std::uniform_real_distribution<float>(-2.0f, 2.0f)(rng_);
        default: {
            const uint32_t bits = static_cast<uint32_t>(rng_());
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        }
    }

    // Relative names only (no "/", "\" or ".."): files live in the fuzzer's own folder.
    std::string text() {
        static const char* const pool[] = {"",       "a",     "x.bmp",   "x.png",  "x.x",     "x.3ds",
                                           "x.md2",  "x.bsp", "x.wav",   "x.dds",  "x.z3d",   "sub",
                                           "t.txt",  "  ",    "123",     "-5",     "1.5",     "abc,def",
                                           "Arial",  "Blitz", "cpu",     "os",     "appdir",  "*.txt",
                                           "x.ogg",  "x.jpg", "%s%n%x",  "x.tga",  "\xff\xfe", "t"};
        if (pick(5) > 0) {
            return pool[pick(std::size(pool))];
        }
        std::string s(pick(pick(8) == 0 ? 3000 : 12), ' ');
        for (char& c : s) {
            c = static_cast<char>(32 + pick(95));
            if (c == '/' || c == '\\' || c == '.') {
                c = '_';
            }
        }
        return s;
    }

    size_t pick(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }

private:
    std::mt19937_64 rng_;
    std::vector<int> handles_ = std::vector<int>(256, 0);
    size_t next_ = 0;
};

// [SECTION] Calling

// Every entry is called through one prototype: int-class arguments in the six integer registers,
// floats in the eight vector registers, and the arguments past those on the stack in order (no
// command has both more than six int-class and more than eight float arguments).
using Word = uint64_t;
using IntFn = Word (*)(Word, Word, Word, Word, Word, Word, float, float, float, float, float, float, float, float,
                       Word, Word, Word);
using FloatFn = float (*)(Word, Word, Word, Word, Word, Word, float, float, float, float, float, float, float, float,
                          Word, Word, Word);

std::atomic<uint64_t> callsMade{0};
std::atomic<const char*> currentCall{nullptr};

struct Counts {
    uint64_t returned = 0;
    uint64_t raised = 0;
};

// Calling an entry through that one prototype is the point, so clang's check of the called
// function's type (-fsanitize=function) is off here; everything the entry itself does stays checked.
#if defined(__clang__)
#define ZK_ANY_PROTOTYPE_CALLS __attribute__((no_sanitize("function")))
#else
#define ZK_ANY_PROTOTYPE_CALLS
#endif

ZK_ANY_PROTOTYPE_CALLS void callOnce(const Command& c, Arguments& args, bool trace, Counts& counts) {
    Word regs[6] = {};
    float floats[8] = {};
    Word stack[3] = {};
    int nInt = 0, nFloat = 0, nStack = 0;
    std::string traceLine;
    if (trace) {
        traceLine = c.signature + " (";
    }
    for (Kind k : c.params) {
        Word word = 0;
        float f = 0.0f;
        if (k == Kind::Int) {
            const int v = args.integer();
            word = static_cast<uint32_t>(v);
            traceLine += trace ? std::to_string(v) + " " : "";
        } else if (k == Kind::String) {
            const std::string t = args.text();
            word = reinterpret_cast<Word>(zkStrMake(t));
            traceLine += trace ? "\"" + t.substr(0, 40) + "\" " : "";
        } else {
            f = args.number();
            traceLine += trace ? std::to_string(f) + " " : "";
        }
        if (k == Kind::Float) {
            if (nFloat < 8) {
                floats[nFloat++] = f;
            } else {
                std::memcpy(&stack[nStack++], &f, sizeof f);
            }
        } else if (nInt < 6) {
            regs[nInt++] = word;
        } else {
            stack[nStack++] = word;
        }
    }
    if (trace) {
        std::fprintf(stderr, "%llu %s)\n", static_cast<unsigned long long>(callsMade.load()), traceLine.c_str());
    }
    currentCall = c.signature.c_str();
    try {
        if (c.result == Kind::Float) {
            const auto fn = reinterpret_cast<FloatFn>(c.entry);
            fn(regs[0], regs[1], regs[2], regs[3], regs[4], regs[5], floats[0], floats[1], floats[2], floats[3],
               floats[4], floats[5], floats[6], floats[7], stack[0], stack[1], stack[2]);
        } else {
            const auto fn = reinterpret_cast<IntFn>(c.entry);
            const Word r = fn(regs[0], regs[1], regs[2], regs[3], regs[4], regs[5], floats[0], floats[1], floats[2],
                              floats[3], floats[4], floats[5], floats[6], floats[7], stack[0], stack[1], stack[2]);
            if (c.result == Kind::String) {
                zkStrFree(reinterpret_cast<zkString*>(r));
            } else if (c.result == Kind::Int) {
                args.remember(static_cast<int>(static_cast<uint32_t>(r)));
            }
        }
        ++counts.returned;
    } catch (const zkEx&) {
        ++counts.raised;
    }
    currentCall = nullptr;
    ++callsMade;
}

// Ends the process with the command's name when one call takes longer than two minutes.
void watchdog() {
    uint64_t seen = callsMade.load();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(120));
        const uint64_t now = callsMade.load();
        const char* call = currentCall.load();
        if (now == seen && call != nullptr) {
            std::fprintf(stderr, "fuzz_commands: call %llu hangs: %s\n", static_cast<unsigned long long>(now), call);
            std::_Exit(3);
        }
        seen = now;
    }
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1, maxCalls = 1000000;
    double seconds = 0;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--calls" && i + 1 < argc) {
            maxCalls = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::strtod(argv[++i], nullptr);
        } else if (a == "--trace") {
            trace = true;
        } else {
            std::fprintf(stderr, "usage: fuzz_commands [--seed N] [--calls N] [--seconds N] [--trace]\n");
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    unsetenv("DISPLAY");

    char folder[] = "/tmp/zk_fuzz_commands_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        std::perror("fuzz_commands: temporary folder");
        return 2;
    }
    // No debugger: runtime errors are thrown and counted, and never end the host.
    gxHost* host = gxHost::create("", nullptr);
    if (!host) {
        std::fprintf(stderr, "fuzz_commands: no host\n");
        return 2;
    }
    int created = 0;
    for (; created < libraryGroupCount(); ++created) {
        const LibraryGroup& g = libraryGroups()[created];
        if (g.create && !g.create()) {
            std::fprintf(stderr, "fuzz_commands: %s\n", g.failureMessage ? g.failureMessage : g.name);
            return 2;
        }
    }
    debugMode = true;
    try {
        callCommand<void>("Graphics3D%width%height%depth=0%mode=0", 320, 240, 0, 2);
    } catch (const zkEx& ex) {
        std::fprintf(stderr, "fuzz_commands: no 3D display: %s\n", ex.message ? ex.message : "");
        return 2;
    }

    std::vector<Command> commands;
    for (int g = 0; g < libraryGroupCount(); ++g) {
        const LibraryGroup& group = libraryGroups()[g];
        static std::vector<std::pair<std::string, void*>>* into = nullptr;
        std::vector<std::pair<std::string, void*>> entries;
        into = &entries;
        group.link([](const char* name, void* address) { into->emplace_back(name, address); });
        into = nullptr;
        for (const auto& [signature, address] : entries) {
            if (!excluded(group.name, nameOf(signature))) {
                commands.push_back(parse(signature, address));
            }
        }
    }

    // Single allocations above 256 MB fail as on a smaller machine: they must become "Out of memory".
    const AllocationLimit limit(size_t{256} << 20);
    std::thread(watchdog).detach();
    Arguments args(seed);
    Counts counts;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while (callsMade < maxCalls && (seconds <= 0 || elapsed() < seconds)) {
        if (callsMade % 1000 == 0) {
            debugMode = args.pick(4) != 0;   // the handle checks on most of the time
        }
        callOnce(commands[args.pick(commands.size())], args, trace, counts);
    }
    std::printf("fuzz_commands: seed %llu, %zu commands, %llu calls in %.1f s: %llu returned, %llu raised\n",
                static_cast<unsigned long long>(seed), commands.size(), static_cast<unsigned long long>(callsMade.load()),
                elapsed(), static_cast<unsigned long long>(counts.returned), static_cast<unsigned long long>(counts.raised));
    std::fflush(stdout);

    debugMode = true;
    for (int g = created - 1; g >= 0; --g) {
        if (libraryGroups()[g].destroy) {
            libraryGroups()[g].destroy();
        }
    }
    gxHost::destroy(host);
    std::filesystem::remove_all(folder);
    return 0;
}

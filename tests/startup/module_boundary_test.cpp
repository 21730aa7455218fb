// The command boundary: a C++ exception other than zkEx escaping a command (a failed allocation, a
// library that throws) becomes a runtime error, "Out of memory" for allocation failures, both when
// module-image code calls the command and when code in the executable calls it (the C++ API, or its
// entry directly).
// Allocations of 1 GB and more are refused while the huge-string commands run, as on a machine
// without that much memory, so they fail the same way everywhere.
#include "langrt/module_boundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "langrt/string.h"
#include "startup/module_image_writer.h"
#include "startup/module_linker.h"
#include "startup/runtime_entry.h"
#include "support/allocation_limit.h"
#include "support/recording_debugger.h"
#include "zk/string.h"

namespace {

void throwsBadAlloc() {
    throw std::bad_alloc();
}
int throwsLengthError(int) {
    throw std::length_error("basic_string::_M_create");
}
void throwsLibraryError() {
    throw std::runtime_error("a library gave up");
}
void throwsInt() {
    throw 42;
}

struct Thrower {
    const char* key;      // the linker key image code calls it by
    void* entry;          // its entry thunk
    const char* message;  // the runtime error it must become
};

const Thrower THROWERS[] = {
    {"_fbadalloc", ZK_ENTRY(throwsBadAlloc), "Out of memory"},
    {"_flengtherror", ZK_ENTRY(throwsLengthError), "Out of memory"},
    {"_flibraryerror", ZK_ENTRY(throwsLibraryError), "Unknown runtime exception"},
    {"_fthrowsint", ZK_ENTRY(throwsInt), "Unknown runtime exception"},
};

// Runs an image made of the given calls and then a DebugLog that must never run, with every
// runtime symbol and the throwers linked; returns what the debugger saw.
RecordingDebugger runImage(const std::function<void(ModuleImageWriter&)>& body) {
    RuntimeSymbolMap symbols = collectRuntimeSymbols(*runtimeEntry());
    for (const Thrower& t : THROWERS) {
        symbols[t.key] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(t.entry));
    }
    ModuleImageWriter w;
    w.emitProlog();
    body(w);
    w.emitCall("_fcommandline");
    w.emitMovRdiRax();
    w.emitCall("_fdebuglog");
    w.emitEpilogRet();
    const LinkResult linked = linkModule(w.bytes(), symbols);
    RecordingDebugger debugger;
    EXPECT_EQ(linked.status, LinkResult::LINKED);
    if (linked.entry) {
        runtimeEntry()->execute(linked.entry, "never logged", &debugger);
        releaseModuleImage(linked.entry);
    }
    return debugger;
}

void expectRuntimeErrorMessage(const RecordingDebugger& debugger, const char* message) {
    ASSERT_EQ(debugger.messages.size(), 1u);
    EXPECT_EQ(debugger.messages[0].text, message);
    EXPECT_TRUE(debugger.messages[0].serious);
    EXPECT_TRUE(debugger.logs.empty()) << "the image went on after the error";
}

const char* messageOfDirectCall(const std::function<void()>& call) {
    try {
        call();
    } catch (const zkEx& ex) {
        return ex.message;
    }
    return "(returned)";
}

TEST(ModuleBoundary, ForeignExceptionsBecomeRuntimeErrorsForImageCode) {
    for (const Thrower& t : THROWERS) {
        SCOPED_TRACE(t.key);
        expectRuntimeErrorMessage(runImage([&](ModuleImageWriter& w) { w.emitCall(t.key); }), t.message);
    }
}

TEST(ModuleBoundary, ForeignExceptionsBecomeRuntimeErrorsForDirectCallers) {
    EXPECT_STREQ(messageOfDirectCall([] { reinterpret_cast<void (*)()>(THROWERS[0].entry)(); }), "Out of memory");
    EXPECT_STREQ(messageOfDirectCall([] { reinterpret_cast<int (*)(int)>(THROWERS[1].entry)(1); }), "Out of memory");
    EXPECT_STREQ(messageOfDirectCall([] { reinterpret_cast<void (*)()>(THROWERS[2].entry)(); }),
                 "Unknown runtime exception");
    EXPECT_STREQ(messageOfDirectCall([] { reinterpret_cast<void (*)()>(THROWERS[3].entry)(); }),
                 "Unknown runtime exception");
}

// Strings of 2 GB: more than this program lets anyone allocate.
const char* const HUGE_STRING_COMMANDS[] = {"_fstring", "_flset", "_frset"};

TEST(ModuleBoundary, HugeStringsRunOutOfMemoryInImageCode) {
    const AllocationLimit limit(size_t{1} << 30);
    for (const char* key : HUGE_STRING_COMMANDS) {
        SCOPED_TRACE(key);
        // Command(CommandLine(), 0x7FFFFFFF)
        expectRuntimeErrorMessage(runImage([&](ModuleImageWriter& w) {
                                      w.emitCall("_fcommandline");
                                      w.emitMovRdiRax();
                                      w.emitMovEsi(0x7FFFFFFF);
                                      w.emitCall(key);
                                  }),
                                  "Out of memory");
    }
}

TEST(ModuleBoundary, HugeStringsRunOutOfMemoryThroughTheCppApi) {
    const AllocationLimit limit(size_t{1} << 30);
    const struct {
        const char* name;
        std::function<std::string()> call;
    } cases[] = {
        {"String", [] { return zk::String("x", 0x7FFFFFFF); }},
        {"LSet", [] { return zk::LSet("x", 0x7FFFFFFF); }},
        {"RSet", [] { return zk::RSet("x", 0x7FFFFFFF); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(messageOfDirectCall([&] { c.call(); }), "Out of memory");
    }
}

}  // namespace

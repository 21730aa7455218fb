// The runtime executable as a user runs it: a bundled image linked, run and torn down, with the
// messages on stderr (ZK_DEBUGGER=stderr, no display) and the exit codes.
#include "support/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "startup/module_image_file.h"
#include "startup/module_image_writer.h"

namespace {

// The runtime executable: run bare to see how it fails without an image, and used by run() as the
// base that writeBundle packs each test image into.
const std::string RUNTIME = std::string(ZK_BINARY_DIR) + "/src/zkrun";
const std::string ZKBUNDLE = std::string(ZK_BINARY_DIR) + "/tools/zkbundle/zkbundle";

// Every child process gets this environment, and nothing from the test's own. With
// ZK_DEBUGGER=stderr all messages land on stderr, so r.err can be compared exactly. The SDL
// drivers and the empty DISPLAY keep the runtime from needing a screen or sound device.
const std::vector<std::string> ENV = {
    "ZK_DEBUGGER=stderr", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "DISPLAY=",
    // Let the runtime, not AddressSanitizer, handle the faults these tests provoke.
    "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:use_sigaltstack=0"};

// Each test gets its own temporary directory. "prog" and "img" are the only files written into it.
class BundledRun : public ::testing::Test {
protected:
    void SetUp() override { dir_ = makeTempDir(); }
    void TearDown() override {
        // Both files are removed before rmdir, because rmdir refuses a directory that still holds
        // files. An unlink of a file that was never written just fails and changes nothing.
        unlink((dir_ + "/prog").c_str());
        unlink((dir_ + "/img").c_str());
        rmdir(dir_.c_str());
    }

    // Bundles the image directly (so malformed images can be tried) and runs it with args.
    ProcessResult run(const ModuleImageWriter& w, const std::vector<std::string>& args = {}) {
        std::string error;
        // This uses EXPECT rather than ASSERT because ASSERT_* cannot be used in a function that
        // returns a value. A failed write is recorded and the run still goes ahead.
        EXPECT_TRUE(writeBundle(RUNTIME, w.bytes(), dir_ + "/prog", &error)) << error;
        // argv[0] is the bundle itself, so the runtime sees only the test's args as its command
        // line.
        std::vector<std::string> argv{dir_ + "/prog"};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv, ENV);
    }

    std::string dir_;
};

// main: DebugLog(CommandLine()); then the given tail.
ModuleImageWriter logCommandLineThen(const std::function<void(ModuleImageWriter&)>& tail) {
    ModuleImageWriter w;
    // Offset 0 is named __MAIN, so the code emitted next is main.
    w.symbol("__MAIN", 0);
    w.emitProlog();
    w.emitCall("_fcommandline");
    // The string returned by CommandLine (in rax) becomes the first argument (rdi) of DebugLog.
    w.emitMovRdiRax();
    w.emitCall("_fdebuglog");
    // The tail sits after the DebugLog and before the epilog, so it runs only once the command
    // line has been logged.
    tail(w);
    w.emitEpilogRet();
    return w;
}

}  // namespace

// Without an embedded image the runtime ends with exit code 255 and only the module error, before
// any program output.
TEST_F(BundledRun, RuntimeWithoutImageEndsWithModuleError) {
    const ProcessResult r = runProcess({RUNTIME}, ENV);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.err, "Unable to run Zarnik Basic module\n");
}

TEST_F(BundledRun, ProgramRunsOffItsEnd) {
    // The arguments are rejoined into one command line, with "two words" quoted back because it
    // holds a space. Running off the end of main adds "Program has ended" and exits 0.
    const ProcessResult r = run(logCommandLineThen([](ModuleImageWriter&) {}), {"-x", "two words"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "-x \"two words\"\nMessage: Program has ended\n");
}

TEST_F(BundledRun, EndLeavesTheImageSilently) {
    const ProcessResult r = run(logCommandLineThen([](ModuleImageWriter& w) {
                                    // End stops the program at once. The second DebugLog never
                                    // runs and no "Program has ended" follows, so stderr holds
                                    // only "once".
                                    w.emitCall("_fend");
                                    w.emitCall("_fcommandline");
                                    w.emitMovRdiRax();
                                    w.emitCall("_fdebuglog");
                                }),
                                {"once"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "once\n");
}

// The logged command line is then passed to RuntimeError as its message. The run ends there: no
// "Program has ended" follows and the exit code is still 0.
TEST_F(BundledRun, RuntimeErrorIsReportedAndEndsTheRun) {
    const ProcessResult r = run(logCommandLineThen([](ModuleImageWriter& w) {
                                    w.emitCall("_fcommandline");
                                    w.emitMovRdiRax();
                                    w.emitCall("_fruntimeerror");
                                    w.emitCall("_fend");
                                }),
                                {"boom"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "boom\nRuntime error: boom\n");
}

// A call to a name the runtime does not register fails at link time with the name in the message.
// Unlike a malformed image, this exits 0.
TEST_F(BundledRun, UnknownKeyStopsLinking) {
    ModuleImageWriter w;
    w.emitProlog();
    w.emitCall("_fnosuchcommand");
    w.emitEpilogRet();
    const ProcessResult r = run(w);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Can't find symbol: _fnosuchcommand\n");
}

// One code byte is emitted, so the symbol at offset 1 points at the code size itself. The runtime
// rejects this like a missing image, with exit code 255.
TEST_F(BundledRun, SymbolAtCodeSizeIsAModuleError) {
    ModuleImageWriter w;
    w.emit({0xC3});
    w.symbol("__MAIN", 0);
    w.symbol("past", 1);
    const ProcessResult r = run(w);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.err, "Unable to run Zarnik Basic module\n");
}

// Each case's bytes sit between prolog and epilog. The runtime, not AddressSanitizer (see ENV),
// catches the resulting signal, reports it as a runtime error and exits 0.
TEST_F(BundledRun, HardwareFaultsBecomeRuntimeErrors) {
    const struct {
        const char* name;
        std::vector<uint8_t> code;
        const char* message;
    } cases[] = {
        {"null read", {0x8B, 0x04, 0x25, 0x00, 0x00, 0x00, 0x00}, "Memory access violation"},  // mov eax, [0]
        {"ud2", {0x0F, 0x0B}, "Illegal instruction"},
        {"idiv by zero", {0x31, 0xC9, 0xB8, 0x01, 0x00, 0x00, 0x00, 0x99, 0xF7, 0xF9}, "Integer divide by zero"},
        {"endless recursion", {0xE8, 0xFB, 0xFF, 0xFF, 0xFF}, "Stack overflow!"},  // call self
    };
    for (const auto& c : cases) {
        ModuleImageWriter w;
        w.emitProlog();
        w.code().insert(w.code().end(), c.code.begin(), c.code.end());
        w.emitEpilogRet();
        const ProcessResult r = run(w);
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_EQ(r.err, std::string("Runtime error: ") + c.message + "\n") << c.name;
    }
}

TEST_F(BundledRun, ZkbundleWritesARunnableCopyAndRefusesBadImages) {
    ModuleImageWriter good = logCommandLineThen([](ModuleImageWriter&) {});
    ModuleImageWriter unknown;
    unknown.emitCall("_fnosuchcommand");
    for (const auto* w : {&good, &unknown}) {
        const auto bytes = w->bytes();
        FILE* f = std::fopen((dir_ + "/img").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // zkbundle takes the raw image file and the output path, in that order.
        const ProcessResult b = runProcess({ZKBUNDLE, dir_ + "/img", dir_ + "/prog"}, ENV);
        if (w == &good) {
            ASSERT_EQ(b.exitCode, 0) << b.err;
            const ProcessResult r = runProcess({dir_ + "/prog", "bundled"}, ENV);
            EXPECT_EQ(r.err, "bundled\nMessage: Program has ended\n");
            // Bundling the bundle replaces its image instead of stacking a second one.
            const std::string self = "ZK_RUNTIME_EXE=" + dir_ + "/prog";
            // ZK_RUNTIME_EXE makes zkbundle use the already bundled prog as its runtime base.
            // Reading back exactly the original bytes shows the bundle holds one image, not two.
            ASSERT_EQ(runProcess({ZKBUNDLE, dir_ + "/img", dir_ + "/prog"}, {self}).exitCode, 0);
            EXPECT_EQ(readEmbeddedImage(dir_ + "/prog"), bytes);
        } else {
            unlink((dir_ + "/prog").c_str());
            // An image that fails to link makes zkbundle exit 1, with the linker's message
            // somewhere in its stderr.
            EXPECT_EQ(b.exitCode, 1);
            EXPECT_NE(b.err.find("Can't find symbol: _fnosuchcommand"), std::string::npos) << b.err;
            EXPECT_NE(access((dir_ + "/prog").c_str(), F_OK), 0);
        }
    }
}

// Process entry: links the module image carried by this executable against the command table,
// splits the program name off the command line and runs the program. Link failures end the
// process here: "Unable to run Zarnik Basic module" with exit code -1, or "Can't find symbol: "
// + name with exit code 0. Setting ZK_DEBUGGER=stderr attaches the debugger that writes to stderr.
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/command_text.h"
#include "host/debugger.h"
#include "host/host.h"
#include "startup/module_image_file.h"
#include "startup/module_linker.h"
#include "startup/runtime_entry.h"

extern "C" const char __executable_start;

namespace {

// The process command line as the original platform hands it over: the program path in quotes,
// then the arguments separated by single spaces, those holding spaces (or empty) in quotes.
std::string processCommandLine(int argc, char** argv) {
    std::string line = "\"" + std::string(argc > 0 ? argv[0] : "") + "\"";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        line += ' ';
        line += quote ? "\"" + arg + "\"" : arg;
    }
    return line;
}

[[noreturn]] void failLink(const LinkResult& result) {
    gxHost::showMessageBox("", linkFailureText(result).c_str());
    std::exit(result.status == LinkResult::UNRESOLVED ? 0 : -1);
}

}  // namespace

int main(int argc, char** argv) {
    RuntimeEntry* runtime = runtimeEntry();
    runtime->startup(reinterpret_cast<uintptr_t>(&__executable_start));

    ModuleEntryFn entry = nullptr;
    const RuntimeSymbolMap symbols = collectRuntimeSymbols(*runtime);
    if (const auto image = readEmbeddedImage("/proc/self/exe")) {
        const LinkResult linked = linkModule(*image, symbols);
        if (linked.status != LinkResult::LINKED) {
            failLink(linked);
        }
        entry = linked.entry;
    } else if (zkBuiltinProgram != nullptr) {
        entry = zkBuiltinProgram;
    } else {
        failLink(LinkResult{});
    }

    const std::string line = processCommandLine(argc, argv);
    const std::string arguments(splitCommand(line).arguments);

    StderrDebugger stderrDebugger;
    const char* debuggerKind = std::getenv("ZK_DEBUGGER");
    Debugger* debugger = debuggerKind && std::strcmp(debuggerKind, "stderr") == 0 ? &stderrDebugger : nullptr;

    runtime->execute(entry, arguments.c_str(), debugger);
    runtime->shutdown();
    return 0;
}

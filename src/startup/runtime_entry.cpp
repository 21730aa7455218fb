// The runtime entry, the symbol registry and the run.
#include "startup/runtime_entry.h"

#include <string>

#include "host/command_text.h"
#include "host/debugger.h"
#include "host/host.h"
#include "langrt/error.h"
#include "startup/fault_translation.h"
#include "startup/fpu_control.h"
#include "startup/module_linker.h"

namespace {

// [SECTION] Symbol registry
// Ordered by the identity of the name text (the pointer registered), not by its content.
struct SymbolRegistry {
    // Keyed by pointer, so two names with the same text at different addresses are separate
    // entries.
    std::map<const char*, uint32_t> entries;
    // Meaningful only while nextSymbol walks the entries; reset to end whenever they are cleared.
    std::map<const char*, uint32_t>::iterator cursor;
};

SymbolRegistry& registry() {
    static auto* r = new SymbolRegistry();
    return *r;
}

// Registering the same pointer again replaces the earlier address.
void registerSymbol(const char* name, void* address) {
    const auto value = reinterpret_cast<uintptr_t>(address);
    ZK_ASSERT(value <= 0xFFFFFFFFu && "registered addresses must fit 32 bits: build the runtime without PIE");
    registry().entries.insert_or_assign(name, static_cast<uint32_t>(value));
}

uintptr_t instanceHandle = 0;
DefaultDebugger defaultDebugger;

}  // namespace

int RuntimeEntry::versionNumber() {
    return 65734;
}

// An empty registry is filled from every library group on the first call. The entries are then
// handed out in pointer order. The call after the last name empties the registry and returns null,
// so the next call fills it again.
const char* RuntimeEntry::nextSymbol() {
    SymbolRegistry& r = registry();
    if (r.entries.empty()) {
        const LibraryGroup* groups = libraryGroups();
        for (int i = 0; i < libraryGroupCount(); ++i) {
            groups[i].link(registerSymbol);
        }
        r.cursor = r.entries.begin();
    }
    if (r.cursor == r.entries.end()) {
        r.entries.clear();
        r.cursor = r.entries.end();
        return nullptr;
    }
    const char* name = r.cursor->first;
    ++r.cursor;
    return name;
}

// Looks up the pointer, not the text, so only a pointer returned by nextSymbol is found, and only
// before the walk has ended.
int RuntimeEntry::symbolValue(const char* name) {
    const auto& entries = registry().entries;
    const auto it = entries.find(name);
    return it == entries.end() ? -1 : static_cast<int>(it->second);
}

void RuntimeEntry::startup(uintptr_t instance) {
    instanceHandle = instance;
}

// Resets the cursor too, so a stale iterator into the cleared map is never used.
void RuntimeEntry::shutdown() {
    SymbolRegistry& r = registry();
    r.entries.clear();
    r.cursor = r.entries.end();
}

void RuntimeEntry::requestSuspend() {
    gxHost::postSuspendRequest();
}

void RuntimeEntry::requestResume() {
    gxHost::postResumeRequest();
}

void RuntimeEntry::requestEnd() {
    gxHost::postEndRequest();
}

void RuntimeEntry::memoryReport(std::ostream&) {}

// Sets the debug flag from the caller's argument before the null case is replaced by the default
// debugger.
void RuntimeEntry::execute(ModuleEntryFn entry, const char* commandLine, Debugger* debugger) {
    debugMode = debugger != nullptr;
    if (debugger == nullptr) {
        debugger = &defaultDebugger;
    }
    FaultTranslator faults;
    faults.install();
    const FpuState previousFpu = setRunFpu();

    // A null command line is treated as empty; the trimmed copy stays alive while the host is
    // created.
    const std::string line = std::string(trimSpaces(commandLine ? commandLine : ""));
    if (gxHost* host = gxHost::create(line.c_str(), debugger)) {
        // Tells runProgram whether the entry lies in a linked image copy rather than in the
        // executable.
        const bool imageCode = isModuleImageCode(reinterpret_cast<const void*>(entry));
        runProgram(host, entry, libraryGroups(), libraryGroupCount(), imageCode);
        gxHost::destroy(host);
    }

    // Undoes the set-up in reverse order. This runs even when the host could not be created.
    restoreFpu(previousFpu);
    faults.remove();
}

RuntimeEntry* runtimeEntry() {
    static RuntimeEntry* entry = new RuntimeEntry();
    return entry;
}

uintptr_t runtimeInstance() {
    return instanceHandle;
}

// [SECTION] The run

const char* runProgram(gxHost* host, ModuleEntryFn entry, const LibraryGroup* groups, int groupCount, bool imageCode) {
    // Static, so the message buffer stays valid after this call returns.
    static std::string startupError;
    int created = 0;  // groups[0 .. created) were created (or have no create)
    for (; created < groupCount; ++created) {
        const LibraryGroup& g = groups[created];
        if (g.create != nullptr && !g.create()) {
            startupError = std::string("Startup Error: ") + (g.failureMessage ? g.failureMessage : "");
            host->reportInfo(startupError.c_str());
            // Destroys only the groups already created, newest first: if group 2 fails, groups 1
            // then 0 are destroyed, and the failed group itself is not.
            for (int i = created - 1; i >= 0; --i) {
                if (groups[i].destroy != nullptr) {
                    groups[i].destroy();
                }
            }
            return "Unable to start program";
        }
    }

    const char* result = nullptr;
    try {
        // A false result ends the run before the module is called; the null message makes the
        // result null.
        if (!host->pumpMessages()) {
            throw zkEx{nullptr};
        }
        const GuardedCall call = callModuleGuarded(entry, imageCode);
        if (call.kind == GuardedCall::FAULT) {
            runtimeError(call.message);
        }
        // An escaped run becomes a thrown zkEx, so its message reaches result through the catch
        // below.
        if (call.kind == GuardedCall::ESCAPED) {
            throw zkEx{call.message};
        }
        host->reportInfo("Program has ended");
    } catch (const zkEx& ex) {
        result = ex.message;
    }

    // Every group is destroyed in reverse table order on each path that got past creation, whether
    // the run ended normally or by a caught zkEx.
    for (int i = groupCount - 1; i >= 0; --i) {
        if (groups[i].destroy != nullptr) {
            groups[i].destroy();
        }
    }
    return result;
}

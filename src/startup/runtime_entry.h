// RuntimeEntry: the one object through which the process entry talks to the runtime. Its ten
// operations keep their slot order (the order is part of the interface with the entry code).
// Also the SymbolRegistry it enumerates, and the run: execute() and the library groups' life.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>

#include "commands/command_group.h"

class Debugger;
class gxHost;

using ModuleEntryFn = void (*)();

class RuntimeEntry {
public:
    virtual ~RuntimeEntry() = default;
    virtual int versionNumber();                      // 0: always 65734 (0x100C6)
    virtual const char* nextSymbol();                 // 1: next registered name, or null (then the registry empties)
    virtual int symbolValue(const char* name);        // 2: the address registered under exactly this text, or -1
    virtual void startup(uintptr_t instance);         // 3: stores the process's instance handle
    virtual void shutdown();                          // 4: empties the registry
    virtual void requestSuspend();                    // 5: any thread; posts the suspend request when a host exists
    virtual void requestResume();                     // 6: any thread; posts the resume request
    virtual void requestEnd();                        // 7: any thread; posts the end request
    virtual void memoryReport(std::ostream& stream);  // 8: writes nothing
    // 9: runs the linked program: floating-point set-up, fault translation, host, groups, module.
    virtual void execute(ModuleEntryFn entry, const char* commandLine, Debugger* debugger);
};

// The process-wide RuntimeEntry, created on first request and never destroyed.
RuntimeEntry* runtimeEntry();

// The instance handle given to startup() (0 before).
uintptr_t runtimeInstance();

// Runs the program inside an existing host: creates the groups in table order (langrt has no
// create), calls the entry unless an end request is pending, and destroys the groups in reverse.
// imageCode says that entry is module-image code, which runtime errors leave through a saved
// context instead of an exception. Returns null after a normal end or End, the runtime error's
// message, or "Unable to start program" when a group failed to create.
const char* runProgram(gxHost* host, ModuleEntryFn entry, const LibraryGroup* groups, int groupCount, bool imageCode);

// The program built into the executable (the game), when one is linked in. The process entry runs
// it when the executable carries no module image.
extern "C" [[gnu::weak]] void zkBuiltinProgram();

// User-library loading over the shared-library layer, the error stubs, and the C-string ring.
#include "libs/userlibs.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "langrt/error.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"
#include "libs/shared_library.h"

namespace {

std::vector<void*>& loadedLibraries() {
    // Holds the handles of the libraries that opened, in load order, so that unloading can go from
    // the newest.
    static std::vector<void*> libraries;
    return libraries;
}

// The stubs are called from compiled code, so they go through the entry thunk like any command.
void libNotFound() {
    runtimeError("User lib not found");
}

void functionNotFound() {
    runtimeError("User lib function not found");
}

void storeAddress(uint32_t variable, void* address) {
    const auto value = reinterpret_cast<uint64_t>(address);
    // Writes the full 64-bit address into the 8 bytes at the variable's 32-bit address. memcpy
    // imposes no alignment on that address.
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(variable)), &value, sizeof value);
}

struct CStrSlot {
    char* buffer = nullptr;
    size_t capacity = 0;  // characters the buffer holds besides its NUL
};

constexpr int RING_SLOTS = 256;
// Slots keep their buffers between calls and grow only when a longer string arrives.
CStrSlot ring[RING_SLOTS];
uint32_t ringCounter = 0;

}  // namespace

void* userLibNotFoundStub() {
    return ZK_ENTRY(libNotFound);
}

void* userLibFunctionNotFoundStub() {
    return ZK_ENTRY(functionNotFound);
}

void zkLoadLibs(const void* table) {
    if (!table) {
        return;
    }
    const char* env = std::getenv("zarnikpath");
    // An unset variable gives an empty path, which turns off the second lookup.
    const std::string path = env ? env : "";
    const char* p = static_cast<const char*>(table);
    while (*p) {
        const std::string name = p;
        // Steps past the name and its NUL.
        p += name.size() + 1;
        void* library = openSharedLibrary(name);
        if (!library && !path.empty()) {
            library = openSharedLibrary(path + "/userlibs/" + name);
        }
        if (library) {
            // Only libraries that opened are kept, so userLibsLoadedCount counts just those.
            loadedLibraries().push_back(library);
        }
        // A NUL where a function name would start ends this library's list. The ++p below steps
        // past that NUL to the next library entry.
        while (*p) {
            const char* function = p;
            p += std::strlen(function) + 1;
            uint32_t variable;
            std::memcpy(&variable, p, sizeof variable);
            p += sizeof variable;
            // If the library did not open, every function it lists is bound to the library stub. A
            // symbol missing from an open library gets the function stub.
            void* address = library ? sharedLibrarySymbol(library, function) : userLibNotFoundStub();
            storeAddress(variable, address ? address : userLibFunctionNotFoundStub());
        }
        ++p;
    }
}

char* zkStrToCStr(zkString* str) {
    const ZkStrArg arg(str);
    // The mask works because 256 is a power of two. It stays in step when the 32-bit counter
    // wraps, since 2^32 is a multiple of 256.
    CStrSlot& slot = ring[ringCounter & (RING_SLOTS - 1)];
    ++ringCounter;
    const size_t length = arg.size();
    // capacity counts characters without the NUL, so a buffer whose capacity is at least length
    // always holds length + 1 bytes. It is reallocated only when it is too small.
    if (!slot.buffer || slot.capacity < length) {
        std::free(slot.buffer);
        slot.buffer = static_cast<char*>(std::malloc(length + 1));
        if (!slot.buffer) {
            // The capacity is zeroed before the error is raised, so it matches the null buffer
            // left in the slot.
            slot.capacity = 0;
            runtimeError("Out of memory");
        }
        slot.capacity = length;
    }
    // Copies length + 1 bytes, so the NUL is included.
    std::memcpy(slot.buffer, arg.c_str(), length + 1);
    return slot.buffer;
}

zkString* zkCStrToStr(const char* text) {
    return zkStrMake(text ? text : "");
}

void userLibsUnloadAll() {
    auto& libraries = loadedLibraries();
    while (!libraries.empty()) {
        closeSharedLibrary(libraries.back());
        libraries.pop_back();
    }
    for (CStrSlot& slot : ring) {
        std::free(slot.buffer);
        slot = CStrSlot{};
    }
    ringCounter = 0;
}

int userLibsLoadedCount() {
    return static_cast<int>(loadedLibraries().size());
}

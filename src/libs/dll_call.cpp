// The CallDLL library cache and the call itself. On x86-64 the bank addresses go to the function
// as full pointers; the sizes as 32-bit integers. The caller cleans up the arguments, so
// functions declared with fewer parameters work as well.
#include "libs/dll_call.h"

#include <map>

#include "libs/bank.h"
#include "libs/shared_library.h"

namespace {

struct CachedLibrary {
    void* handle;
    std::map<std::string, void*> functions;
};

std::map<std::string, CachedLibrary>& cache() {
    static std::map<std::string, CachedLibrary> libraries;
    return libraries;
}

using DLLFunction = int (*)(void* in, int inSize, void* out, int outSize);

}  // namespace

int callDLL(const std::string& library, const std::string& function, zkBank* in, zkBank* out) {
    auto lib = cache().find(library);
    if (lib == cache().end()) {
        void* handle = openSharedLibrary(library);
        if (!handle) {
            return 0;
        }
        lib = cache().emplace(library, CachedLibrary{handle, {}}).first;
    }
    auto fn = lib->second.functions.find(function);
    if (fn == lib->second.functions.end()) {
        void* address = sharedLibrarySymbol(lib->second.handle, function.c_str());
        if (!address) {
            return 0;
        }
        fn = lib->second.functions.emplace(function, address).first;
    }
    const auto call = reinterpret_cast<DLLFunction>(fn->second);
    return call(in ? in->data() : nullptr, in ? in->size() : 0, out ? out->data() : nullptr, out ? out->size() : 0);
}

void freeDLLCache() {
    for (auto& [name, lib] : cache()) {
        closeSharedLibrary(lib.handle);
    }
    cache().clear();
}

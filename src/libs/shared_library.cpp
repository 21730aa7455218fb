// Shared libraries over dlopen/dlsym.
#include "libs/shared_library.h"

#include <dlfcn.h>
#include <strings.h>

#include <vector>

#include "libs/file_access.h"

namespace {

// The names to try for a program's library name, most literal first.
std::vector<std::string> candidateNames(const std::string& name) {
    std::vector<std::string> names{name};
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // A dot counts as an extension only after the last slash: for "libs.v2/tools" the dot comes
    // before the slash, so the name has no extension and "libs.v2/tools.so" is added.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    // strcasecmp compares from the dot on, so "TOOLS.DLL" also adds "TOOLS.so", while any other
    // extension is tried only as given.
    if (hasExtension && strcasecmp(name.c_str() + dot, ".dll") == 0) {
        names.push_back(name.substr(0, dot) + ".so");
    } else if (!hasExtension) {
        names.push_back(name + ".so");  // a name without extension means a DLL on Windows
    }
    return names;
}

}  // namespace

void* openSharedLibrary(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    for (const std::string& candidate : candidateNames(hostPath(name))) {
        // RTLD_NOW resolves every symbol while loading, so a library with unresolved dependencies
        // fails here and the next candidate is tried.
        if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return library;
        }
        // For a bare candidate dlopen searches only the system paths, so "./" is also tried:
        // "tools.dll" tries tools.dll, ./tools.dll, tools.so, ./tools.so.
        if (candidate.find('/') == std::string::npos) {
            if (void* library = dlopen(("./" + candidate).c_str(), RTLD_NOW | RTLD_LOCAL)) {
                return library;
            }
        }
    }
    return nullptr;
}

void* sharedLibrarySymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

void closeSharedLibrary(void* library) {
    if (library) {
        dlclose(library);
    }
}

// Loading shared libraries named the way programs name them: a DLL name such as "tools.dll" is
// tried as given and in this system's form ("tools.so"), and a bare name is looked for through
// the system's library search and then in the current folder, as the Windows search order would.
#pragma once

#include <string>

// A library handle for dlsym, or null when no candidate loads. "\" separators are accepted.
void* openSharedLibrary(const std::string& name);
// The address of an exported symbol, or null.
void* sharedLibrarySymbol(void* library, const char* name);
void closeSharedLibrary(void* library);

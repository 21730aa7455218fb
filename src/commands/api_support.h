// Support for the generated C++ API (include/zk/*.h): finds a command's registered entry thunk by
// the exact text it is registered under.
#pragma once

// The address registered under exactly this signature. The table is collected once, on first use;
// a name that is not registered is a programming error of the generator (asserted).
void* apiCommandAddress(const char* registeredName);

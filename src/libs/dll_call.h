// CallDLL: calling an exported function of a shared library with two banks, through a cache of
// the libraries and functions found so far. The cache lives until the bank group is destroyed,
// the last step before the host goes.
#pragma once

#include <string>

class zkBank;

// Calls int function(void* in, int inSize, void* out, int outSize) of the library; a null bank
// passes a null address and size 0. The function's result, or 0 when the library or the function
// cannot be found (nothing is raised).
int callDLL(const std::string& library, const std::string& function, zkBank* in, zkBank* out);

// Unloads every cached library.
void freeDLLCache();

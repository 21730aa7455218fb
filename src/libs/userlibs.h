// User libraries: binding the functions of shared libraries that a module declares in its __LIBS
// table, the two error stubs bound in place of what cannot be found, and the conversions between
// runtime strings and C strings for calls into such libraries.
//
// On x86-64 a function address needs 64 bits: each variable named in the table is 8 bytes wide in
// an x86-64 image, and receives the full address, little-endian. Only the variable's own address
// in the table stays 32-bit (module images live below 4 GB).
#pragma once

#include <cstdint>

struct zkString;

// Loads the libraries of a __LIBS table (zero or more entries, then a NUL; an entry is the library
// name, NUL, zero or more functions, NUL; a function is its name, NUL, then the 32-bit address of
// its variable). A library that does not load as named is looked for in "$zarnikpath/userlibs/".
void zkLoadLibs(const void* table);

// A NUL-terminated copy of the string in the next of 256 ring slots (valid until 256 further
// conversions); releases the string.
char* zkStrToCStr(zkString* str);
// A new string with the bytes of a NUL-terminated text; a null address gives the empty string.
zkString* zkCStrToStr(const char* text);

// Userlibs group destroy: unloads the loaded libraries, the most recent first, and frees the ring.
void userLibsUnloadAll();
int userLibsLoadedCount();

// The two stubs, raising "User lib not found" and "User lib function not found" when called.
void* userLibNotFoundStub();
void* userLibFunctionNotFoundStub();

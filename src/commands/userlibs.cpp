// The userlibs group: the support routines compiled code calls to bind declared shared-library
// functions and to pass strings to them as C strings.
#include "libs/userlibs.h"

#include "commands/command_group.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"

static void supLoadLibs(const void* table) {
    zkLoadLibs(table);
}

static char* supStrToCStr(zkString* str) {
    return zkStrToCStr(str);
}

static zkString* supCStrToStr(const char* text) {
    return zkCStrToStr(text);
}

bool userlibsCreate() {
    return true;
}

// Unloads the libraries, the most recently loaded first.
void userlibsDestroy() {
    userLibsUnloadAll();
}

void userlibsLink(RegisterSymbolFn reg) {
    reg("_zkLoadLibs", ZK_ENTRY(supLoadLibs));
    reg("_zkStrToCStr", ZK_ENTRY(supStrToCStr));
    reg("_zkCStrToStr", ZK_ENTRY(supCStrToStr));
}

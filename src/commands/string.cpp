// The string command group: slicing, searching, case, field filling, conversions, date and time
// (libs/string_commands.cpp). Commands that take a string and return one hand the same object
// back; the others release their string arguments.
#include "langrt/string.h"

#include "commands/command_group.h"
#include "langrt/module_boundary.h"
#include "libs/string_commands.h"

static zkString* cmdString(zkString* string, int repeat) {
    // The edit lands in s.text() before give(), so the object handed back already holds the
    // result. repeat reaches strRepeat unchecked.
    ZkStrArg s(string);
    strRepeat(s.text(), repeat);
    return s.give();
}

static zkString* cmdLeft(zkString* string, int count) {
    ZkStrArg s(string);
    strLeft(s.text(), count);
    return s.give();
}

static zkString* cmdRight(zkString* string, int count) {
    ZkStrArg s(string);
    strRight(s.text(), count);
    return s.give();
}

// Only the first argument is edited; from and to are only read, through their views.
static zkString* cmdReplace(zkString* string, zkString* from, zkString* to) {
    ZkStrArg s(string);
    const ZkStrArg f(from);
    const ZkStrArg t(to);
    strReplace(s.text(), f.view(), t.view());
    return s.give();
}

// Searching reads both strings through views. from is passed as given, with the registration
// giving =1.
static int cmdInstr(zkString* string, zkString* find, int from) {
    const ZkStrArg s(string);
    const ZkStrArg f(find);
    return strInstr(s.view(), f.view(), from);
}

// start and count go through unchecked; the registration gives count =-1.
static zkString* cmdMid(zkString* string, int start, int count) {
    ZkStrArg s(string);
    strMid(s.text(), start, count);
    return s.give();
}

static zkString* cmdUpper(zkString* string) {
    ZkStrArg s(string);
    strUpper(s.text());
    return s.give();
}

static zkString* cmdLower(zkString* string) {
    ZkStrArg s(string);
    strLower(s.text());
    return s.give();
}

static zkString* cmdTrim(zkString* string) {
    ZkStrArg s(string);
    strTrim(s.text());
    return s.give();
}

// LSet and RSet pass the field size to the library unchecked, and the edit is made in place as in
// Left.
static zkString* cmdLSet(zkString* string, int size) {
    ZkStrArg s(string);
    strLSet(s.text(), size);
    return s.give();
}

static zkString* cmdRSet(zkString* string, int size) {
    ZkStrArg s(string);
    strRSet(s.text(), size);
    return s.give();
}

// Chr, Hex, Bin and the date and time commands take no string argument, so they build a new one
// with zkStrMake.
static zkString* cmdChr(int ascii) {
    return zkStrMake(strChr(ascii));
}

static int cmdAsc(zkString* string) {
    const ZkStrArg s(string);
    return strAsc(s.view());
}

// Returns the size of the stored text, narrowed to int.
static int cmdLen(zkString* string) {
    const ZkStrArg s(string);
    return static_cast<int>(s.size());
}

static zkString* cmdHex(int value) {
    return zkStrMake(strHex(value));
}

static zkString* cmdBin(int value) {
    return zkStrMake(strBin(value));
}

static zkString* cmdCurrentDate() {
    return zkStrMake(strCurrentDate());
}

static zkString* cmdCurrentTime() {
    return zkStrMake(strCurrentTime());
}

// Needs no setup: creation always succeeds, and stringDestroy has nothing to free.
bool stringCreate() {
    return true;
}

void stringDestroy() {}

void stringLink(RegisterSymbolFn reg) {
    // A name begins with $ when its handler returns a string and % when it returns an int. $
    // parameters take zkString pointers and % ones take ints.
    reg("$String$string%repeat", ZK_ENTRY(cmdString));
    reg("$Left$string%count", ZK_ENTRY(cmdLeft));
    reg("$Right$string%count", ZK_ENTRY(cmdRight));
    reg("$Replace$string$from$to", ZK_ENTRY(cmdReplace));
    reg("%Instr$string$find%from=1", ZK_ENTRY(cmdInstr));
    reg("$Mid$string%start%count=-1", ZK_ENTRY(cmdMid));
    reg("$Upper$string", ZK_ENTRY(cmdUpper));
    reg("$Lower$string", ZK_ENTRY(cmdLower));
    reg("$Trim$string", ZK_ENTRY(cmdTrim));
    reg("$LSet$string%size", ZK_ENTRY(cmdLSet));
    reg("$RSet$string%size", ZK_ENTRY(cmdRSet));
    reg("$Chr%ascii", ZK_ENTRY(cmdChr));
    reg("%Asc$string", ZK_ENTRY(cmdAsc));
    reg("%Len$string", ZK_ENTRY(cmdLen));
    reg("$Hex%value", ZK_ENTRY(cmdHex));
    reg("$Bin%value", ZK_ENTRY(cmdBin));
    reg("$CurrentDate", ZK_ENTRY(cmdCurrentDate));
    reg("$CurrentTime", ZK_ENTRY(cmdCurrentTime));
}

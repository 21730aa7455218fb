// The langrt group: the language-support routines that compiled code calls (strings, objects,
// arrays, vectors, data statements, numeric helpers), RuntimeStats, and the four type-code data
// objects. The routines live in langrt/; this file only registers them.
#include "commands/command_group.h"
#include "langrt/array.h"
#include "langrt/langrt_state.h"
#include "langrt/module_boundary.h"
#include "langrt/object.h"
#include "langrt/string.h"

// Takes no arguments and returns nothing; it is registered below as RuntimeStats, and
// langrtLogStats does all the work.
static void cmdRuntimeStats() {
    langrtLogStats();
}

// Returns the address of the descriptor passed in, not a copy, so whatever reads the registered
// symbol sees that very object. The const_cast is needed only because the result is handed on as a
// plain void*.
static void* dataObject(const zkTypeDesc& desc) {
    return const_cast<zkTypeDesc*>(&desc);
}

// Each reg call pairs a symbol name with either a ZK_ENTRY-wrapped routine or a raw data address.
// Unlike the signature strings in the input group, such as "%KeyDown%key", none of these names
// carries a type sign or parameter names.
void langrtLink(RegisterSymbolFn reg) {
    reg("_zkStrLoad", ZK_ENTRY(_zkStrLoad));
    reg("_zkStrRelease", ZK_ENTRY(_zkStrRelease));
    reg("_zkStrStore", ZK_ENTRY(_zkStrStore));
    reg("_zkStrConcat", ZK_ENTRY(_zkStrConcat));
    reg("_zkStrCompare", ZK_ENTRY(_zkStrCompare));
    reg("_zkStrToInt", ZK_ENTRY(_zkStrToInt));
    reg("_zkStrFromInt", ZK_ENTRY(_zkStrFromInt));
    reg("_zkStrToFloat", ZK_ENTRY(_zkStrToFloat));
    reg("_zkStrFromFloat", ZK_ENTRY(_zkStrFromFloat));
    reg("_zkStrConst", ZK_ENTRY(_zkStrConst));
    reg("_zkObjNew", ZK_ENTRY(_zkObjNew));
    reg("_zkObjDelete", ZK_ENTRY(_zkObjDelete));
    reg("_zkObjDeleteEach", ZK_ENTRY(_zkObjDeleteEach));
    reg("_zkObjRelease", ZK_ENTRY(_zkObjRelease));
    reg("_zkObjStore", ZK_ENTRY(_zkObjStore));
    reg("_zkObjCompare", ZK_ENTRY(_zkObjCompare));
    reg("_zkObjNext", ZK_ENTRY(_zkObjNext));
    reg("_zkObjPrev", ZK_ENTRY(_zkObjPrev));
    reg("_zkObjFirst", ZK_ENTRY(_zkObjFirst));
    reg("_zkObjLast", ZK_ENTRY(_zkObjLast));
    reg("_zkObjInsBefore", ZK_ENTRY(_zkObjInsBefore));
    reg("_zkObjInsAfter", ZK_ENTRY(_zkObjInsAfter));
    reg("_zkObjEachFirst", ZK_ENTRY(_zkObjEachFirst));
    reg("_zkObjEachNext", ZK_ENTRY(_zkObjEachNext));
    reg("_zkObjEachFirst2", ZK_ENTRY(_zkObjEachFirst2));
    reg("_zkObjEachNext2", ZK_ENTRY(_zkObjEachNext2));
    reg("_zkObjToStr", ZK_ENTRY(_zkObjToStr));
    reg("_zkObjToHandle", ZK_ENTRY(_zkObjToHandle));
    reg("_zkObjFromHandle", ZK_ENTRY(_zkObjFromHandle));
    reg("_zkNullObjEx", ZK_ENTRY(_zkNullObjEx));
    reg("_zkDimArray", ZK_ENTRY(_zkDimArray));
    reg("_zkUndimArray", ZK_ENTRY(_zkUndimArray));
    reg("_zkArrayBoundsEx", ZK_ENTRY(_zkArrayBoundsEx));
    reg("_zkVecAlloc", ZK_ENTRY(_zkVecAlloc));
    reg("_zkVecFree", ZK_ENTRY(_zkVecFree));
    reg("_zkVecBoundsEx", ZK_ENTRY(_zkVecBoundsEx));
    // The data-statement routines: _zkRestore and one read routine for each of int, float and
    // string.
    reg("_zkRestore", ZK_ENTRY(_zkRestore));
    reg("_zkReadInt", ZK_ENTRY(_zkReadInt));
    reg("_zkReadFloat", ZK_ENTRY(_zkReadFloat));
    reg("_zkReadStr", ZK_ENTRY(_zkReadStr));
    reg("_zkAbs", ZK_ENTRY(_zkAbs));
    reg("_zkSgn", ZK_ENTRY(_zkSgn));
    reg("_zkMod", ZK_ENTRY(_zkMod));
    reg("_zkFAbs", ZK_ENTRY(_zkFAbs));
    reg("_zkFSgn", ZK_ENTRY(_zkFSgn));
    reg("_zkFMod", ZK_ENTRY(_zkFMod));
    reg("_zkFPow", ZK_ENTRY(_zkFPow));
    // Like FlushKeys in the input group, its name has no sign because the command takes nothing
    // and returns nothing.
    reg("RuntimeStats", ZK_ENTRY(cmdRuntimeStats));
    // The four type-code descriptors go in through dataObject as object addresses, not through
    // ZK_ENTRY.
    reg("_zkIntType", dataObject(_zkIntType));
    reg("_zkFltType", dataObject(_zkFltType));
    reg("_zkStrType", dataObject(_zkStrType));
    reg("_zkCStrType", dataObject(_zkCStrType));
}

/*
 * Checks the language runtime's registration list: 52 names in exact order, each with a non-null
 * address, and four type-code data words with codes 1 to 4 stored below 4 GB. Entries called
 * through their registered pointers behave like the routines, including raising errors.
 * RuntimeStats logs its counters through the debugger.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "langrt/langrt_state.h"
#include "langrt/object.h"
#include "langrt/string.h"
#include "support/command_table.h"
#include "support/host_fixture.h"

TEST(LangrtGroup, RegistersItsFiftyTwoNamesInOrder) {
    const std::vector<std::string> expected = {
        "_zkStrLoad",      "_zkStrRelease",  "_zkStrStore",      "_zkStrConcat",     "_zkStrCompare",
        "_zkStrToInt",     "_zkStrFromInt",  "_zkStrToFloat",    "_zkStrFromFloat",  "_zkStrConst",
        "_zkObjNew",       "_zkObjDelete",   "_zkObjDeleteEach", "_zkObjRelease",    "_zkObjStore",
        "_zkObjCompare",   "_zkObjNext",     "_zkObjPrev",       "_zkObjFirst",      "_zkObjLast",
        "_zkObjInsBefore", "_zkObjInsAfter", "_zkObjEachFirst",  "_zkObjEachNext",   "_zkObjEachFirst2",
        "_zkObjEachNext2", "_zkObjToStr",    "_zkObjToHandle",   "_zkObjFromHandle", "_zkNullObjEx",
        "_zkDimArray",     "_zkUndimArray",  "_zkArrayBoundsEx", "_zkVecAlloc",      "_zkVecFree",
        "_zkVecBoundsEx",  "_zkRestore",     "_zkReadInt",       "_zkReadFloat",     "_zkReadStr",
        "_zkAbs",          "_zkSgn",         "_zkMod",           "_zkFAbs",          "_zkFSgn",
        "_zkFMod",         "_zkFPow",        "RuntimeStats",     "_zkIntType",       "_zkFltType",
        "_zkStrType",      "_zkCStrType",
    };
    // The whole list is compared at once, so an extra, missing or reordered name fails.
    EXPECT_EQ(registeredNames(langrtLink), expected);
    for (const auto& [name, address] : collectRegistrations(langrtLink)) {
        EXPECT_NE(address, nullptr) << name;
    }
}

TEST(LangrtGroup, TypeCodeDataObjectsAreThirtyTwoBitWords) {
    const std::pair<const char*, uint32_t> codes[] = {
        {"_zkIntType", 1}, {"_zkFltType", 2}, {"_zkStrType", 3}, {"_zkCStrType", 4}};
    for (const auto& [name, code] : codes) {
        // The entry is the address of the word itself, so reading through it gives the type code.
        const auto* word = registeredEntry<const uint32_t*>(langrtLink, name);
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(*word, code) << name;
        // Module images refer to them through 32-bit absolute fixups.
        EXPECT_LT(reinterpret_cast<uintptr_t>(word), uintptr_t{1} << 32) << name;
    }
}

TEST(LangrtGroup, RegisteredRoutinesAreTheRoutinesThroughTheirEntry) {
    using Concat = zkString* (*)(zkString*, zkString*);
    using Mod = int (*)(int, int);
    // The entry is cast to the routine's own signature and called through that pointer.
    const auto concat = registeredEntry<Concat>(langrtLink, "_zkStrConcat");
    EXPECT_EQ(zkStrTake(concat(zkStrMake("ab"), zkStrMake("cd"))), "abcd");
    const auto mod = registeredEntry<Mod>(langrtLink, "_zkMod");
    EXPECT_EQ(mod(-7, 3), -1);
    EXPECT_RUNTIME_ERROR(mod(1, 0), "Integer divide by zero");
}

class LangrtStats : public HostFixture {};

TEST_F(LangrtStats, RuntimeStatsCommandLogsThroughTheDebugger) {
    // Resetting first empties the runtime state, so each counter is 0.
    langrtReset();
    const auto stats = registeredEntry<void (*)()>(langrtLink, "RuntimeStats");
    stats();
    // Three lines in a fixed order, with the label padded before the colon.
    EXPECT_EQ(debugger.logs, (std::vector<std::string>{"Active strings :0", "Active objects :0", "Unreleased objs:0"}));
}

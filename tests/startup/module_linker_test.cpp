/*
 * Checks how linkModule turns byte images from ModuleImageWriter into runnable code. The module's
 * own symbols are joined with a RuntimeSymbolMap of 32-bit addresses, relative and absolute fixups
 * are patched, and the entry is placed at the first code byte. linkerKey maps command names to the
 * keys images call by, and linkFailureText turns a failed LinkResult into its message. The Linked
 * helper links in its constructor and releases the copy in its destructor, so each test frees what
 * it linked.
 */
#include "startup/module_linker.h"

#include <gtest/gtest.h>

#include <cstring>

#include "startup/module_image_writer.h"

namespace {

// A plain C routine the linked code calls with edi and esi, giving the 20 + 22 = 42 checked below.
extern "C" int testAdd(int a, int b) {
    return a + b;
}

uint32_t addressOf(const void* p) {
    // Truncates to 32 bits; the runtime map and the fixups hold 32-bit addresses.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

uint32_t fieldAt(void (*entry)(), uint32_t offset) {
    uint32_t v = 0;
    // Copies the 4 bytes at the given offset into the linked code, so the field may be unaligned.
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(entry) + offset, 4);
    return v;
}

// Links bytes and releases the copy at the end of the test.
class Linked {
public:
    Linked(const std::vector<uint8_t>& bytes, const RuntimeSymbolMap& runtime) : result(linkModule(bytes, runtime)) {}
    // A failed link has no entry, so there is nothing to release.
    ~Linked() {
        if (result.entry) {
            releaseModuleImage(result.entry);
        }
    }
    LinkResult result;
};

}  // namespace

TEST(LinkerKey, DerivesTheKeysModulesUse) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"_zkStrLoad", "__zkStrLoad"},
        {"%MilliSecs", "_fmillisecs"},
        {"AppTitle$title$close_prompt=\"\"", "_fapptitle"},
        {"$SystemProperty$property", "_fsystemproperty"},
        {"#ATan2#floata#floatb", "_fatan2"},
        {"End", "_fend"},
        {"!%Hidden_Cmd2%x", "_fhidden_cmd2"},
        {"_zkIntType", "__zkIntType"},
    };
    for (const auto& c : cases) {
        // Leading underscores gain one more; commands lose their type sigils, their parameter list
        // and a leading "!", are lowercased and take "_f", so "AppTitle$title$close_prompt=\"\""
        // becomes "_fapptitle".
        EXPECT_EQ(linkerKey(c.name), c.key) << c.name;
    }
}

TEST(ModuleLinker, EmptyTablesLinkWithEntryAtFirstByte) {
    ModuleImageWriter w;
    // A single ret byte with no symbol, fixup or runtime tables.
    w.emit({0xC3});
    Linked l(w.bytes(), {});
    ASSERT_EQ(l.result.status, LinkResult::LINKED);
    EXPECT_EQ(*reinterpret_cast<const uint8_t*>(l.result.entry), 0xC3);
    EXPECT_TRUE(isModuleImageCode(reinterpret_cast<const void*>(l.result.entry)));
    // The linked copy lies below 2^31, so its addresses fit the 32-bit fields.
    EXPECT_LT(reinterpret_cast<uintptr_t>(l.result.entry), uintptr_t{1} << 31);
}

TEST(ModuleLinker, SymbolMustLieInsideTheCode) {
    // With 16 code bytes, offset 15 is the last byte and offset 16 lies one past the end.
    for (const uint32_t offset : {15u, 16u}) {
        ModuleImageWriter w;
        w.code().assign(16, 0x90);
        w.symbol("last", offset);
        Linked l(w.bytes(), {});
        EXPECT_EQ(l.result.status, offset < 16 ? LinkResult::LINKED : LinkResult::MODULE_ERROR) << offset;
    }
}

TEST(ModuleLinker, RelativeFixupToRuntimeRoutine) {
    ModuleImageWriter w;
    w.emit({0x90, 0x90, 0x90});
    w.emitCall("_ftestadd");
    // Three nops come first, so the call opcode sits at 3 and its 32-bit field at 4.
    const uint32_t field = 4;
    const RuntimeSymbolMap runtime{{"_ftestadd", addressOf(reinterpret_cast<const void*>(&testAdd))}};
    Linked l(w.bytes(), runtime);
    ASSERT_EQ(l.result.status, LinkResult::LINKED);
    const uint32_t a = addressOf(reinterpret_cast<const void*>(l.result.entry)) + field;
    // The relative field holds the target minus the end of the field: for a field at base + 4, the
    // target minus (base + 8).
    EXPECT_EQ(fieldAt(l.result.entry, field), runtime.at("_ftestadd") - a - 4);
}

TEST(ModuleLinker, LinkedCodeCallsRuntimeRoutineAndReadsAbsoluteAddress) {
    ModuleImageWriter w;
    w.symbol("__MAIN", 0);
    w.emitProlog();
    w.emitMovEdi(20);
    w.emitMovEsi(22);
    w.emitCall("_ftestadd");
    w.emitEpilogRet();
    const uint32_t movAt = w.here();
    // The second routine starts after main's ret, at movAt, and can be called on its own.
    w.emit({0xB8});  // second routine: mov eax, imm32 (address of __DATA + 3); ret
    w.absolute("__DATA", w.here());
    // The field starts at 3; the absolute fixup adds the address of __DATA, giving base + dataAt +
    // 3.
    w.emit32(3);
    w.emit({0xC3});
    const uint32_t dataAt = w.here();
    w.symbol("__DATA", dataAt);
    w.emit32(0);
    const RuntimeSymbolMap runtime{{"_ftestadd", addressOf(reinterpret_cast<const void*>(&testAdd))}};
    Linked l(w.bytes(), runtime);
    ASSERT_EQ(l.result.status, LinkResult::LINKED);
    const auto base = reinterpret_cast<uintptr_t>(l.result.entry);
    // Calling the entry runs main, which returns testAdd(20, 22).
    EXPECT_EQ(reinterpret_cast<int (*)()>(l.result.entry)(), 42);
    EXPECT_EQ(reinterpret_cast<uint32_t (*)()>(base + movAt)(), static_cast<uint32_t>(base) + dataAt + 3);
}

TEST(ModuleLinker, ModuleSymbolShadowsRuntimeSymbol) {
    ModuleImageWriter w;
    w.code().assign(8, 0);
    w.symbol("_fend", 4);
    // The field starts at 0 in zeroed code, so after patching it holds only the chosen address.
    w.absolute("_fend", 0);
    Linked l(w.bytes(), {{"_fend", 0x1000}});
    ASSERT_EQ(l.result.status, LinkResult::LINKED);
    // The module's own _fend at offset 4 wins over the runtime 0x1000.
    EXPECT_EQ(fieldAt(l.result.entry, 0), addressOf(reinterpret_cast<const void*>(l.result.entry)) + 4);
}

TEST(ModuleLinker, UnknownKeyStopsWithItsName) {
    ModuleImageWriter w;
    w.code().assign(8, 0x90);
    w.relative("_fnosuchcommand", 0);
    // The runtime map has other keys, but none matching the fixup.
    Linked l(w.bytes(), {{"_fend", 0x1000}});
    EXPECT_EQ(l.result.status, LinkResult::UNRESOLVED);
    EXPECT_EQ(linkFailureText(l.result), "Can't find symbol: _fnosuchcommand");
}

TEST(ModuleLinker, MalformedImagesEndWithModuleError) {
    ModuleImageWriter good;
    good.code().assign(8, 0x90);
    good.symbol("x", 0);
    const std::vector<uint8_t> goodBytes = good.bytes();

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});                                                            // no image at all
    bad.push_back({0x10, 0, 0, 0, 0x90});                                         // code runs past the end
    bad.push_back(std::vector<uint8_t>(goodBytes.begin(), goodBytes.end() - 2));  // record past the end
    auto noNul = goodBytes;
    noNul.resize(4 + 8 + 4 + 1);  // name without its NUL
    bad.push_back(noNul);
    // Field 5 needs bytes 5..8 of an 8-byte code, and 0xFFFFFFFE wraps around when 4 is added, so
    // a simple sum would pass it.
    for (const uint32_t field : {5u, 0xFFFFFFFEu}) {  // fixup field outside the code
        ModuleImageWriter w;
        w.code().assign(8, 0x90);
        w.absolute("x", field);
        w.symbol("x", 0);
        bad.push_back(w.bytes());
    }
    for (size_t i = 0; i < bad.size(); ++i) {
        Linked l(bad[i], {});
        EXPECT_EQ(l.result.status, LinkResult::MODULE_ERROR) << i;
        EXPECT_EQ(linkFailureText(l.result), "Unable to run Zarnik Basic module");
    }
}

TEST(ModuleLinker, NegativeCountsMeanNoRecords) {
    // A code size of 1, then the ret byte.
    std::vector<uint8_t> bytes = {1, 0, 0, 0, 0xC3};
    for (int t = 0; t < 3; ++t) {
        // Three count words of 0xFFFFFFFF, each read as −1 and treated as zero records, so the
        // image links.
        bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    }
    Linked l(bytes, {});
    EXPECT_EQ(l.result.status, LinkResult::LINKED);
}

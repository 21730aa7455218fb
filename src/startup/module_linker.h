// The module linker: copies a module image into executable memory below 2 GB, resolves every
// reference in it to a module symbol or a runtime symbol, and patches the references in place.
//
// Image layout (all integers 32-bit little-endian, no padding anywhere): code size, code bytes,
// then three tables (symbols, relative fixups, absolute fixups), each a count followed by records
// of a NUL-terminated name and a 32-bit offset into the code.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class RuntimeEntry;

// Linker key -> address of every registered runtime symbol.
using RuntimeSymbolMap = std::map<std::string, uint32_t, std::less<>>;

// The key modules use for a registered name: "_" + name for names starting with an underscore,
// otherwise "_f" + the lower-case command name (sigils, parameters and a leading '!' removed).
std::string linkerKey(std::string_view registeredName);

// Enumerates the registry (nextSymbol / symbolValue) into a key map; a later name with the same
// key replaces the earlier one.
RuntimeSymbolMap collectRuntimeSymbols(RuntimeEntry& runtime);

// [SECTION] Parsing
struct ModuleRecord {
    std::string_view name;  // points into the image bytes
    uint32_t offset;
};

struct ModuleLayout {
    std::span<const uint8_t> code;
    std::vector<ModuleRecord> symbols;
    std::vector<ModuleRecord> relativeFixups;
    std::vector<ModuleRecord> absoluteFixups;
};

// Reads the image's structure. False when a field or record runs past the end of the bytes.
// Counts of zero or less mean no records. Bytes after the last table are ignored.
bool parseModuleImage(std::span<const uint8_t> image, ModuleLayout* layout);

// Checks what the linker checks before patching: every symbol lies inside the code and every
// fixup field's four bytes lie inside the code. On failure, *why says what is wrong.
bool checkModuleLayout(const ModuleLayout& layout, std::string* why);

// [SECTION] Linking
struct LinkResult {
    enum Status { LINKED, MODULE_ERROR, UNRESOLVED };
    Status status = MODULE_ERROR;
    void (*entry)() = nullptr;  // the first byte of the image copy (LINKED only)
    std::string missing;        // the name that could not be resolved (UNRESOLVED only)
};

// Links an image. MODULE_ERROR when the image is malformed (a record past the end, a symbol outside
// the code, a fixup field outside the code) or memory cannot be had; UNRESOLVED at the first
// fixup name that neither the module nor the runtime defines. Module symbols shadow runtime ones.
// The image copy stays mapped for the life of the process.
LinkResult linkModule(std::span<const uint8_t> image, const RuntimeSymbolMap& runtime);

// The message shown for a link failure: "Unable to run Zarnik Basic module" or
// "Can't find symbol: " + name.
std::string linkFailureText(const LinkResult& result);

// True when the address lies inside a linked image copy (the code has no unwind tables).
bool isModuleImageCode(const void* address);

// Unmaps an image copy made by linkModule (tests and benchmarks only: a real run keeps it).
void releaseModuleImage(void (*entry)());

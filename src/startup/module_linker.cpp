// Linking a module image against the runtime's command table.
#include "startup/module_linker.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include "startup/runtime_entry.h"

namespace {

// The linked image copies, as (base, mapped length).
struct MappedImage {
    // Start address of the mapping, recorded from the pointer mmap returned, so the entry pointer
    // given to releaseModuleImage matches it exactly.
    uintptr_t base;
    size_t length;
};
// The list is created on first use and never deleted, so it is never destroyed at process exit.
std::vector<MappedImage>& mappedImages() {
    static auto* images = new std::vector<MappedImage>();
    return *images;
}

// Tests ASCII ranges directly, so a byte above 127 never counts as alphanumeric, whatever the
// locale.
bool isAlnumC(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

class ImageReader {
public:
    explicit ImageReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Reads little-endian. pos_ never passes the end of the bytes, so the subtraction cannot wrap;
    // on failure pos_ is left unchanged.
    bool u32(uint32_t* value) {
        if (bytes_.size() - pos_ < 4) {
            return false;
        }
        *value = static_cast<uint32_t>(bytes_[pos_]) | static_cast<uint32_t>(bytes_[pos_ + 1]) << 8 |
                 static_cast<uint32_t>(bytes_[pos_ + 2]) << 16 | static_cast<uint32_t>(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }

    // Returns a view into the image, not a copy, so the image bytes must outlive the layout.
    bool bytes(size_t count, std::span<const uint8_t>* out) {
        if (bytes_.size() - pos_ < count) {
            return false;
        }
        *out = bytes_.subspan(pos_, count);
        pos_ += count;
        return true;
    }

    // The name runs from the current position to the first NUL byte, which is skipped. With no NUL
    // left, it fails before moving. The offset must follow at once, so "ab\0" followed by only two
    // bytes fails in u32.
    bool record(ModuleRecord* rec) {
        const auto* start = bytes_.data() + pos_;
        const auto* nul = static_cast<const uint8_t*>(std::memchr(start, 0, bytes_.size() - pos_));
        if (nul == nullptr) {
            return false;
        }
        const size_t length = static_cast<size_t>(nul - start);
        rec->name = std::string_view(reinterpret_cast<const char*>(start), length);
        pos_ += length + 1;
        return u32(&rec->offset);
    }

    bool table(std::vector<ModuleRecord>* records) {
        uint32_t count = 0;
        if (!u32(&count)) {
            return false;
        }
        // The count is read as signed, so 0xFFFFFFFF becomes -1 and is treated like zero: no
        // records, success, and reading continues after the count.
        const int32_t n = static_cast<int32_t>(count);
        if (n <= 0) {
            return true;
        }
        // Every record needs at least five bytes; a count beyond that runs past the end.
        if (static_cast<size_t>(n) > (bytes_.size() - pos_) / 5) {
            return false;
        }
        records->resize(static_cast<size_t>(n));
        for (ModuleRecord& rec : *records) {
            if (!record(&rec)) {
                return false;
            }
        }
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// The size check comes first because codeSize - 4 would wrap for sizes below four. With 10 code
// bytes, offsets 0 to 6 pass and 7 fails.
bool fieldInside(uint32_t offset, size_t codeSize) {
    return codeSize >= 4 && offset <= codeSize - 4;
}

}  // namespace

// "_foo" gives "__foo". "%LoadSound$filename" loses its leading '%' and stops at '$', giving
// "_floadsound". "!Foo" loses '!' and gives "_ffoo". Only one sigil after the '!' is stripped.
std::string linkerKey(std::string_view name) {
    if (!name.empty() && name.front() == '_') {
        return "_" + std::string(name);
    }
    if (!name.empty() && name.front() == '!') {
        name.remove_prefix(1);
    }
    if (!name.empty() && !isAlnumC(name.front())) {
        name.remove_prefix(1);
    }
    std::string key = "_f";
    for (const char c : name) {
        if (!isAlnumC(c) && c != '_') {
            break;
        }
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// symbolValue is asked right after nextSymbol with the same pointer, while the registry is still
// full. A -1 result would be stored as 0xFFFFFFFF.
RuntimeSymbolMap collectRuntimeSymbols(RuntimeEntry& runtime) {
    RuntimeSymbolMap map;
    while (const char* name = runtime.nextSymbol()) {
        map.insert_or_assign(linkerKey(name), static_cast<uint32_t>(runtime.symbolValue(name)));
    }
    return map;
}

// The && chain stops at the first failure, so a failed parse can leave some of the layout filled
// in.
bool parseModuleImage(std::span<const uint8_t> image, ModuleLayout* layout) {
    ImageReader reader(image);
    uint32_t codeSize = 0;
    return reader.u32(&codeSize) && reader.bytes(codeSize, &layout->code) && reader.table(&layout->symbols) &&
           reader.table(&layout->relativeFixups) && reader.table(&layout->absoluteFixups);
}

bool checkModuleLayout(const ModuleLayout& layout, std::string* why) {
    const size_t size = layout.code.size();
    for (const ModuleRecord& s : layout.symbols) {
        // A symbol may sit on any code byte, including the last one, so the test is offset < size.
        if (s.offset >= size) {
            *why = "symbol " + std::string(s.name) + " lies outside the code";
            return false;
        }
    }
    for (const auto* table : {&layout.relativeFixups, &layout.absoluteFixups}) {
        for (const ModuleRecord& f : *table) {
            if (!fieldInside(f.offset, size)) {
                *why = "fixup field for " + std::string(f.name) + " at offset " + std::to_string(f.offset) +
                       " lies outside the code";
                return false;
            }
        }
    }
    return true;
}

LinkResult linkModule(std::span<const uint8_t> image, const RuntimeSymbolMap& runtime) {
    LinkResult result;
    ModuleLayout layout;
    std::string why;
    if (!parseModuleImage(image, &layout) || !checkModuleLayout(layout, &why)) {
        return result;
    }

    // Copy the code into read-write-execute memory in the low 2 GB, so that 32-bit fields reach it.
    // The rest of the last page holds 'ret', so running off the end of the code returns.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds the code size up to whole pages, with at least one page. With 4096-byte pages, 5000
    // bytes map 8192, and an empty code maps 4096.
    const size_t length = std::max<size_t>(page, (layout.code.size() + page - 1) / page * page);
    void* mem =
        mmap(nullptr, length, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (mem == MAP_FAILED) {
        return result;
    }
    auto* base = static_cast<uint8_t*>(mem);
    std::memcpy(base, layout.code.data(), layout.code.size());
    std::memset(base + layout.code.size(), 0xC3, length - layout.code.size());
    // MAP_32BIT places the mapping below 4 GB, so this truncation keeps the whole address.
    const auto base32 = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base));

    // Text-keyed lookups go through hash maps: the same answers as ordered maps, in linear time.
    std::unordered_map<std::string_view, uint32_t> module;
    // Module symbols are stored as absolute addresses. If a name appears twice, the later record
    // replaces the earlier one.
    module.reserve(layout.symbols.size());
    for (const ModuleRecord& s : layout.symbols) {
        module.insert_or_assign(s.name, base32 + s.offset);
    }
    std::unordered_map<std::string_view, uint32_t> commands;
    commands.reserve(runtime.size());
    for (const auto& [key, address] : runtime) {
        commands.emplace(key, address);
    }
    // The module map is searched first, so a module symbol hides a runtime command with the same
    // key.
    auto resolve = [&](std::string_view name, uint32_t* address) {
        if (auto it = module.find(name); it != module.end()) {
            *address = it->second;
            return true;
        }
        if (auto it = commands.find(name); it != commands.end()) {
            *address = it->second;
            return true;
        }
        return false;
    };
    auto patch = [&](const std::vector<ModuleRecord>& fixups, bool relative) {
        for (const ModuleRecord& f : fixups) {
            uint32_t target = 0;
            if (!resolve(f.name, &target)) {
                result.missing = std::string(f.name);
                return false;
            }
            uint32_t field = 0;
            std::memcpy(&field, base + f.offset, 4);
            // The stored field is an addend. For a relative fixup with base 0x10000, offset 0x20
            // and target 0x10100, it adds 0xE0, so 0xFFFFFFFC becomes 0xDC (modulo 2^32). An
            // absolute fixup adds the target itself.
            field += relative ? target - (base32 + f.offset) : target;
            std::memcpy(base + f.offset, &field, 4);
        }
        return true;
    };
    // Relative fixups are patched before absolute ones. At the first unresolved name the whole
    // copy is unmapped, so fields already patched are discarded along with it.
    if (!patch(layout.relativeFixups, true) || !patch(layout.absoluteFixups, false)) {
        munmap(mem, length);
        result.status = LinkResult::UNRESOLVED;
        return result;
    }
    // Recorded only on success, so isModuleImageCode finds only fully linked copies.
    mappedImages().push_back({reinterpret_cast<uintptr_t>(base), length});
    result.status = LinkResult::LINKED;
    result.entry = reinterpret_cast<void (*)()>(base);
    return result;
}

std::string linkFailureText(const LinkResult& result) {
    if (result.status == LinkResult::UNRESOLVED) {
        return "Can't find symbol: " + result.missing;
    }
    return "Unable to run Zarnik Basic module";
}

// A linear scan over every linked copy; the end of each range is exclusive.
bool isModuleImageCode(const void* address) {
    const auto a = reinterpret_cast<uintptr_t>(address);
    for (const MappedImage& m : mappedImages()) {
        if (a >= m.base && a < m.base + m.length) {
            return true;
        }
    }
    return false;
}

// Only the exact start address matches, so a pointer into the middle of a copy, or an unknown one,
// does nothing.
void releaseModuleImage(void (*entry)()) {
    auto& images = mappedImages();
    const auto base = reinterpret_cast<uintptr_t>(entry);
    for (auto it = images.begin(); it != images.end(); ++it) {
        if (it->base == base) {
            munmap(reinterpret_cast<void*>(it->base), it->length);
            images.erase(it);
            return;
        }
    }
}

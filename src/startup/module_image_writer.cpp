// Writing module images.
#include "startup/module_image_writer.h"

namespace {

// Least significant byte first, the order the trailer and the image format both use.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 24));
}

}  // namespace

void ModuleImageWriter::emit32(uint32_t value) {
    put32(code_, value);
}

void ModuleImageWriter::emitCall(const std::string& name) {
    emit({0xE8});
    // The fixup offset is taken after the E8 opcode, so it points at the 32-bit field, not at the
    // instruction.
    relative(name, here());
    // A call's displacement counts from the end of the field, four bytes past its start, which the
    // -4 in the field accounts for.
    emit32(static_cast<uint32_t>(-4));
}

void ModuleImageWriter::emitMovEdi(uint32_t value) {
    emit({0xBF});
    emit32(value);
}

void ModuleImageWriter::emitMovEsi(uint32_t value) {
    emit({0xBE});
    emit32(value);
}

std::vector<uint8_t> ModuleImageWriter::bytes() const {
    std::vector<uint8_t> out;
    // Code size first, so a reader knows where the tables start.
    put32(out, static_cast<uint32_t>(code_.size()));
    out.insert(out.end(), code_.begin(), code_.end());
    // Each table is its record count, then for each record the name ending in a zero byte and its
    // 32-bit offset.
    for (const auto* table : {&symbols_, &relative_, &absolute_}) {
        put32(out, static_cast<uint32_t>(table->size()));
        for (const Record& r : *table) {
            out.insert(out.end(), r.name.begin(), r.name.end());
            out.push_back(0);
            put32(out, r.offset);
        }
    }
    return out;
}

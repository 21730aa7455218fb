// ModuleImageWriter: builds images in the module format (code, symbols, relative and absolute
// fixups) with a few x86-64 instruction helpers. Used by the tools that make images and by tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class ModuleImageWriter {
public:
    // Appends raw code bytes.
    void emit(std::initializer_list<uint8_t> bytes) { code_.insert(code_.end(), bytes); }
    // Appends a 32-bit little-endian value.
    void emit32(uint32_t value);
    // Appends "call rel32" to name: the field holds -4 and gets a relative fixup.
    void emitCall(const std::string& name);
    // Appends "mov edi, imm32" / "mov esi, imm32" (first and second integer argument).
    void emitMovEdi(uint32_t value);
    void emitMovEsi(uint32_t value);
    // Appends "mov rdi, rax" (pass the previous result as the first argument).
    void emitMovRdiRax() { emit({0x48, 0x89, 0xC7}); }
    // Stack alignment around calls: "sub rsp, 8" at entry, "add rsp, 8; ret" at exit.
    void emitProlog() { emit({0x48, 0x83, 0xEC, 0x08}); }
    void emitEpilogRet() { emit({0x48, 0x83, 0xC4, 0x08, 0xC3}); }

    uint32_t here() const { return static_cast<uint32_t>(code_.size()); }
    std::vector<uint8_t>& code() { return code_; }

    void symbol(const std::string& name, uint32_t offset) { symbols_.push_back({name, offset}); }
    void relative(const std::string& name, uint32_t offset) { relative_.push_back({name, offset}); }
    void absolute(const std::string& name, uint32_t offset) { absolute_.push_back({name, offset}); }

    // The image bytes: code size, code, then the three tables.
    std::vector<uint8_t> bytes() const;

private:
    struct Record {
        std::string name;
        uint32_t offset;
    };
    std::vector<uint8_t> code_;
    std::vector<Record> symbols_;
    std::vector<Record> relative_;
    std::vector<Record> absolute_;
};

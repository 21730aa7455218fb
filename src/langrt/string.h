// zkString: the runtime's pooled byte strings, and the helpers every command handler uses to take,
// release and make them. Ownership: an argument belongs to the callee, a result to the caller.
#pragma once

#include <string>
#include <string_view>

struct zkString {
    std::string text;   // the bytes; std::string keeps the terminating NUL for system calls
    zkString* next;     // link in the used or the free list
    zkString* prev;
};

// [SECTION] Pool
zkString* zkStrMake(std::string_view bytes);   // a new string owned by the caller
zkString* zkStrMakeInt(int value);             // as _zkStrFromInt
zkString* zkStrMakeFloat(float value);         // as _zkStrFromFloat
void zkStrFree(zkString* str);                 // releases a string; null is ignored
std::string zkStrTake(zkString* str);          // copies the text out and releases the string

int zkStrActiveCount();                        // strings constructed and not yet released
int zkStrPoolCapacity();                       // objects allocated in blocks so far
void zkStrPoolReset();                         // basic group create: empty both lists, zero the counter
void zkStrReleaseAll();                        // basic group destroy: release every string in use

// Float to text with six significant digits, as used everywhere a float becomes text.
std::string zkFloatToText(float value);

// [SECTION] Handler helpers
// Holds a string argument for the length of a handler and releases it at scope exit.
class ZkStrArg {
public:
    explicit ZkStrArg(zkString* str) : str_(str) {}
    ~ZkStrArg() { zkStrFree(str_); }
    ZkStrArg(const ZkStrArg&) = delete;
    ZkStrArg& operator=(const ZkStrArg&) = delete;

    const std::string& str() const { return str_->text; }
    const char* c_str() const { return str_->text.c_str(); }
    std::string_view view() const { return str_->text; }
    size_t size() const { return str_->text.size(); }

private:
    zkString* str_;
};

// An owned string for C++ callers (the game): releases what it holds, moves, never copies.
class ZkStr {
public:
    ZkStr() = default;
    explicit ZkStr(zkString* owned) : str_(owned) {}
    explicit ZkStr(std::string_view bytes) : str_(zkStrMake(bytes)) {}
    ~ZkStr() { zkStrFree(str_); }
    ZkStr(ZkStr&& other) noexcept : str_(other.str_) { other.str_ = nullptr; }
    ZkStr& operator=(ZkStr&& other) noexcept {
        if (this != &other) {
            zkStrFree(str_);
            str_ = other.str_;
            other.str_ = nullptr;
        }
        return *this;
    }
    ZkStr(const ZkStr&) = delete;
    ZkStr& operator=(const ZkStr&) = delete;

    // Hands the string over (to a command argument, for example); this holder becomes empty.
    zkString* give() {
        zkString* s = str_ ? str_ : zkStrMake("");
        str_ = nullptr;
        return s;
    }
    // A new string with the same bytes, to pass on while keeping this one.
    zkString* copy() const { return zkStrMake(view()); }
    std::string_view view() const { return str_ ? std::string_view(str_->text) : std::string_view(); }
    std::string str() const { return std::string(view()); }

private:
    zkString* str_ = nullptr;
};

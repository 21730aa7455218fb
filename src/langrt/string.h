// zkString: the runtime's pooled byte strings, the ten _zk string routines that compiled code calls,
// and the helpers every command handler uses to take, release and make strings.
// Ownership: a string argument belongs to the callee (released, or handed back as the result); a
// string result is new and belongs to the caller; a variable owns the string it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct zkString {
    std::string text;  // the bytes; std::string keeps the terminating NUL for system calls
    zkString* next;    // link in the pool's free list
    bool inUse;        // false while on the free list (catches a double release)
};

// [SECTION] Pool
zkString* zkStrMake(std::string_view bytes);  // a new string owned by the caller
zkString* zkStrMakeInt(int value);            // as _zkStrFromInt
zkString* zkStrMakeFloat(float value);        // as _zkStrFromFloat
void zkStrFree(zkString* str);                // releases a string; null is ignored
std::string zkStrTake(zkString* str);         // copies the text out and releases the string ("" for null)

int zkStrActiveCount();   // strings constructed and not yet released
int zkStrPoolCapacity();  // objects allocated in blocks so far
void zkStrPoolReset();    // basic group create: empty both lists, zero the counter
void zkStrReleaseAll();   // basic group destroy: release every string in use

// [SECTION] Number text
// Float to text: six significant digits, ".0" after whole numbers, exponential form with a
// three-digit exponent below 0.001 or from 1e8 upward; "NaN", "Infinity", "-Infinity".
std::string zkFloatToText(float value);
// The same into a buffer of at least ZK_FLOAT_TEXT_MAX bytes (NUL-terminated); returns the length.
constexpr std::size_t ZK_FLOAT_TEXT_MAX = 24;
std::size_t zkFloatToChars(float value, char* out);
// The C library's decimal integer conversion (leading space, sign, digits), clamped to 32 bits.
int zkTextToInt(const char* text);
// The C library's floating conversion to double, rounded to single precision.
float zkTextToFloat(const char* text);

// [SECTION] Language-support routines (registered by the langrt group)
zkString* _zkStrLoad(zkString** var);              // a copy of *var, or "" when it is null
void _zkStrRelease(zkString* str);                 // null ignored
void _zkStrStore(zkString** var, zkString* str);   // releases the old value, takes ownership of str
zkString* _zkStrConcat(zkString* a, zkString* b);  // appends b to a, releases b, returns a
int _zkStrCompare(zkString* a, zkString* b);       // -1, 0, 1 (unsigned bytes; shorter is smaller)
int _zkStrToInt(zkString* str);                    // releases str
zkString* _zkStrFromInt(int value);
float _zkStrToFloat(zkString* str);  // releases str
zkString* _zkStrFromFloat(float value);
zkString* _zkStrConst(const char* text);  // a fresh string with the NUL-terminated bytes

// [SECTION] Handler helpers
// Holds a string argument for the length of a handler and releases it at scope exit, unless the
// handler hands the same object back as its result with give(). A null argument reads as "".
class ZkStrArg {
public:
    explicit ZkStrArg(zkString* str) : str_(str) {}
    ~ZkStrArg() { zkStrFree(str_); }
    ZkStrArg(const ZkStrArg&) = delete;
    ZkStrArg& operator=(const ZkStrArg&) = delete;

    const std::string& str() const { return str_ ? str_->text : empty(); }
    const char* c_str() const { return str().c_str(); }
    std::string_view view() const { return str(); }
    size_t size() const { return str().size(); }

    // The argument's bytes for commands that work in place and return the same object.
    std::string& text() {
        if (!str_) {
            str_ = zkStrMake("");
        }
        return str_->text;
    }
    // Hands the (possibly modified) argument back as the result; this holder becomes empty.
    zkString* give() {
        zkString* s = str_ ? str_ : zkStrMake("");
        str_ = nullptr;
        return s;
    }

private:
    static const std::string& empty() {
        static const std::string e;
        return e;
    }
    zkString* str_;
};

// An owned string for C++ callers (the game): releases what it holds, moves, never copies
// implicitly. Pass it to a routine or command with give() (ownership moves) or copy() (it keeps
// its own); wrap a string result with ZkStr(result).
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
    bool empty() const { return view().empty(); }

private:
    zkString* str_ = nullptr;
};

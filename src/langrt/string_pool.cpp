// The string pool: zkString objects come in blocks of 512 and are never returned to the system
// while the process runs. Free objects form a stack threaded through `next`, so a string made right
// after a release reuses the object still in cache; strings in use are found again through the
// blocks and their in-use flags when the run ends.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "langrt/error.h"
#include "langrt/string.h"

namespace {

constexpr int BLOCK_SIZE = 512;

std::vector<zkString*> blocks;
zkString* freeHead = nullptr;
int activeStrings = 0;

// Raw objects on the free list hold no constructed std::string; a string is constructed when the
// object is taken and destroyed when it is released. The block is threaded so that objects are
// taken in address order.
void growPool() {
    auto* block = static_cast<zkString*>(std::malloc(sizeof(zkString) * BLOCK_SIZE));
    if (!block) {
        throw std::bad_alloc();
    }
    blocks.push_back(block);
    for (int i = BLOCK_SIZE - 1; i >= 0; --i) {
        block[i].inUse = false;
        block[i].next = freeHead;
        freeHead = &block[i];
    }
}

inline void destroyText(zkString* s) {
    using std::string;
    s->text.~string();
    s->inUse = false;
    s->next = freeHead;
    freeHead = s;
}

// Takes a free object; its text is constructed by the caller.
inline zkString* take() {
    if (!freeHead) {
        growPool();
    }
    zkString* s = freeHead;
    freeHead = s->next;
    s->inUse = true;
    s->next = nullptr;
    ++activeStrings;
    return s;
}

inline zkString* make(std::string_view bytes) {
    zkString* s = take();
    new (&s->text) std::string(bytes);
    return s;
}

inline void release(zkString* str) {
    if (!str) {
        return;
    }
    ZK_ASSERT(str->inUse && "a string was released twice: every argument is released exactly once");
    destroyText(str);
    --activeStrings;
}

}  // namespace

zkString* zkStrMake(std::string_view bytes) {
    return make(bytes);
}

// The two routines of string literals sit beside the pool so that their fast path is inlined:
// every evaluation of a literal makes a string.
// Copies n ≤ 15 bytes with a few fixed-size moves, reading and writing only [0, n).
inline void copySmall(char* dst, const char* src, size_t n) {
    if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) {
            dst[i] = src[i];
        }
    }
}

zkString* _zkStrConst(const char* text) {
    if (!text) {
        return make(std::string_view());
    }
    // Most literals fit the string's own 15-byte buffer: they are measured and copied inline,
    // without calls to strlen and memcpy, which cost more than the rest of the routine.
    size_t n = 0;
    while (n < 15 && text[n] != '\0') {
        ++n;
    }
    if (n == 15 && text[15] != '\0') {
        return make(std::string_view(text));
    }
    static const char zeros[16] = {};
    zkString* s = take();
    new (&s->text) std::string(zeros, 15);
    s->text.resize(n);
    copySmall(s->text.data(), text, n);
    return s;
}

void _zkStrRelease(zkString* str) {
    release(str);
}

zkString* zkStrMakeInt(int value) {
    char buf[16];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return make(std::string_view(buf, static_cast<size_t>(end - buf)));
}

zkString* zkStrMakeFloat(float value) {
    char buf[ZK_FLOAT_TEXT_MAX];
    const size_t n = zkFloatToChars(value, buf);
    return zkStrMake(std::string_view(buf, n));
}

void zkStrFree(zkString* str) {
    release(str);
}

std::string zkStrTake(zkString* str) {
    if (!str) {
        return std::string();
    }
    std::string out = std::move(str->text);
    zkStrFree(str);
    return out;
}

int zkStrActiveCount() {
    return activeStrings;
}

int zkStrPoolCapacity() {
    return static_cast<int>(blocks.size()) * BLOCK_SIZE;
}

void zkStrPoolReset() {
    // Strings still in use at a reset are abandoned: their objects go back to the free list.
    for (zkString* block : blocks) {
        for (int i = 0; i < BLOCK_SIZE; ++i) {
            if (block[i].inUse) {
                destroyText(&block[i]);
            }
        }
    }
    activeStrings = 0;
}

void zkStrReleaseAll() {
    for (zkString* block : blocks) {
        for (int i = 0; i < BLOCK_SIZE; ++i) {
            if (block[i].inUse) {
                zkStrFree(&block[i]);
            }
        }
    }
}

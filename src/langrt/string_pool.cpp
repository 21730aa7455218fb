// The string pool: zkString objects come in blocks of 512, sit on a used or a free list, and are
// never returned to the system while the process runs.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "langrt/error.h"
#include "langrt/string.h"

namespace {

constexpr int BLOCK_SIZE = 512;

struct StrList {
    zkString* head = nullptr;
    zkString* tail = nullptr;

    void append(zkString* s) {
        s->next = nullptr;
        s->prev = tail;
        if (tail) {
            tail->next = s;
        } else {
            head = s;
        }
        tail = s;
    }
    void remove(zkString* s) {
        if (s->prev) {
            s->prev->next = s->next;
        } else {
            head = s->next;
        }
        if (s->next) {
            s->next->prev = s->prev;
        } else {
            tail = s->prev;
        }
    }
    zkString* popFront() {
        zkString* s = head;
        if (s) {
            remove(s);
        }
        return s;
    }
};

StrList usedList;
StrList freeList;
int activeStrings = 0;
int poolCapacity = 0;

// Raw objects on the free list hold no constructed std::string; a string is constructed when the
// object is taken and destroyed when it is released.
void growPool() {
    auto* block = static_cast<zkString*>(std::malloc(sizeof(zkString) * BLOCK_SIZE));
    if (!block) {
        throw std::bad_alloc();
    }
    for (int i = 0; i < BLOCK_SIZE; ++i) {
        block[i].inUse = false;
        freeList.append(&block[i]);
    }
    poolCapacity += BLOCK_SIZE;
}

}  // namespace

zkString* zkStrMake(std::string_view bytes) {
    if (!freeList.head) {
        growPool();
    }
    zkString* s = freeList.popFront();
    new (&s->text) std::string(bytes);
    s->inUse = true;
    usedList.append(s);
    ++activeStrings;
    return s;
}

zkString* zkStrMakeInt(int value) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%d", value);
    return zkStrMake(std::string_view(buf, static_cast<size_t>(n)));
}

zkString* zkStrMakeFloat(float value) {
    char buf[ZK_FLOAT_TEXT_MAX];
    const size_t n = zkFloatToChars(value, buf);
    return zkStrMake(std::string_view(buf, n));
}

void zkStrFree(zkString* str) {
    if (!str) {
        return;
    }
    ZK_ASSERT(str->inUse && "a string was released twice: every argument is released exactly once");
    usedList.remove(str);
    using std::string;
    str->text.~string();
    str->inUse = false;
    --activeStrings;
    freeList.append(str);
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
    return poolCapacity;
}

void zkStrPoolReset() {
    // Strings still in use at a reset are abandoned with their objects returned to the free list.
    while (zkString* s = usedList.popFront()) {
        using std::string;
        s->text.~string();
        s->inUse = false;
        freeList.append(s);
    }
    activeStrings = 0;
}

void zkStrReleaseAll() {
    while (usedList.head) {
        zkStrFree(usedList.head);
    }
}

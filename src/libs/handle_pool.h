// HandlePool: the registry of one kind of object handed to programs (streams, banks, directory
// listings). A handle is a 32-bit id made of a slot index and a generation, so a stale, wrong or
// forged handle fails the lookup in every build instead of reaching freed or foreign memory.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "langrt/error.h"

// Holder is what a slot keeps: std::unique_ptr<T> for a pool that owns its objects, T* for a
// registry of objects owned elsewhere.
template <typename T, typename Holder = std::unique_ptr<T>>
class HandlePool {
public:
    static constexpr int SLOT_BITS = 20;   // up to about a million live objects of one kind
    static constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;
    static constexpr uint32_t GENERATION_LIMIT = 1u << (31 - SLOT_BITS);   // handles stay positive

    // Stores the object and returns its handle (never 0).
    int add(Holder object) {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.front();
            free_.pop_front();
        } else {
            ZK_ASSERT(slots_.size() < SLOT_MASK && "too many live objects of one kind");
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        Slot& s = slots_[slot];
        s.object = std::move(object);
        ++count_;
        return makeHandle(slot, s.generation);
    }

    // The live object of a handle, or null for 0, a stale handle or a made-up number.
    T* get(int handle) const {
        const Slot* s = find(handle);
        return s ? &*s->object : nullptr;
    }

    // Takes the object out of the pool (the handle becomes stale); an empty holder when unknown.
    Holder take(int handle) {
        Slot* s = find(handle);
        if (!s) {
            return Holder{};
        }
        Holder object = std::move(s->object);
        s->object = Holder{};
        s->generation = s->generation + 1 < GENERATION_LIMIT ? s->generation + 1 : 1;
        free_.push_back(static_cast<uint32_t>(s - slots_.data()));   // oldest freed slot is reused first
        --count_;
        return object;
    }

    int size() const { return count_; }

    // Calls fn(handle, T*) for every live object, in slot order.
    template <typename Fn>
    void forEach(Fn&& fn) const {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].object) {
                fn(makeHandle(static_cast<uint32_t>(i), slots_[i].generation), &*slots_[i].object);
            }
        }
    }

    // Every live handle, in slot order: a snapshot to iterate while taking objects out.
    std::vector<int> handles() const {
        std::vector<int> out;
        forEach([&](int h, T*) { out.push_back(h); });
        return out;
    }

private:
    struct Slot {
        Holder object{};
        uint32_t generation = 1;
    };

    static int makeHandle(uint32_t slot, uint32_t generation) {
        return static_cast<int>((generation << SLOT_BITS) | (slot + 1));
    }

    Slot* find(int handle) const {
        const uint32_t h = static_cast<uint32_t>(handle);
        const uint32_t slotPlusOne = h & SLOT_MASK;
        if (handle <= 0 || slotPlusOne == 0 || slotPlusOne > slots_.size()) {
            return nullptr;
        }
        const Slot& s = slots_[slotPlusOne - 1];
        if (!s.object || s.generation != (h >> SLOT_BITS)) {
            return nullptr;
        }
        return const_cast<Slot*>(&s);
    }

    std::vector<Slot> slots_;
    std::deque<uint32_t> free_;
    int count_ = 0;
};

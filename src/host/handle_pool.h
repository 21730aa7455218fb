// HandlePool: 32-bit handles for runtime objects made of a slot index and a generation, so that a
// stale, wrong or forged handle fails lookup instead of touching memory. Handles are positive and
// never 0 (0 means "none" to programs). The pool stores values (usually a pointer or unique_ptr);
// it checks range and generation in every build.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class HandlePool {
public:
    // Stores value and returns its new handle; 0 when the pool is full (about a million live values).
    int add(T value) {
        uint32_t slot;
        if (free_.empty() && slots_.size() >= SLOT_MASK) {
            return 0;
        }
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        Slot& s = slots_[slot];
        s.value = std::move(value);
        s.live = true;
        ++live_;
        return makeHandle(slot, s.generation);
    }

    // The value of a live handle, or null for 0, stale, wrong or forged handles.
    T* find(int handle) {
        Slot* s = slotOf(handle);
        return s ? &s->value : nullptr;
    }
    const T* find(int handle) const { return const_cast<HandlePool*>(this)->find(handle); }

    // Removes a live handle and returns its value; a stale handle gives a default value.
    T take(int handle) {
        Slot* s = slotOf(handle);
        if (!s) {
            return T{};
        }
        T value = std::move(s->value);
        s->value = T{};
        s->live = false;
        s->generation = (s->generation + 1) & GEN_MASK;
        free_.push_back(static_cast<uint32_t>(s - slots_.data()));
        --live_;
        return value;
    }

    // Removes every value; all handles handed out so far become stale.
    void clear() {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].live) {
                take(makeHandle(static_cast<uint32_t>(i), slots_[i].generation));
            }
        }
    }

    // Calls fn(handle, value) for every live value, in slot order.
    template <typename Fn>
    void forEach(Fn&& fn) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].live) {
                fn(makeHandle(static_cast<uint32_t>(i), slots_[i].generation), slots_[i].value);
            }
        }
    }

    int size() const { return live_; }

private:
    static constexpr int SLOT_BITS = 20;
    static constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;
    static constexpr uint32_t GEN_MASK = (1u << (31 - SLOT_BITS)) - 1;

    struct Slot {
        T value{};
        uint32_t generation = 0;
        bool live = false;
    };

    static int makeHandle(uint32_t slot, uint32_t generation) {
        return static_cast<int>((generation << SLOT_BITS) | (slot + 1));
    }

    Slot* slotOf(int handle) {
        if (handle <= 0) {
            return nullptr;
        }
        const uint32_t h = static_cast<uint32_t>(handle);
        const uint32_t index = h & SLOT_MASK;
        if (index == 0 || index > slots_.size()) {
            return nullptr;
        }
        Slot& s = slots_[index - 1];
        if (!s.live || s.generation != (h >> SLOT_BITS)) {
            return nullptr;
        }
        return &s;
    }

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    int live_ = 0;
};

// gxHandlePool: 32-bit handles made of a slot index and a generation, so that a stale, forged or
// foreign handle fails its look-up instead of reaching freed memory. Handle 0 is never issued.
#pragma once

#include <cstdint>
#include <vector>

template <typename T>
class gxHandlePool {
public:
    // A new handle for obj (not owned).
    int add(T* obj) {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back({nullptr, 1});
        }
        slots_[slot].obj = obj;
        return makeHandle(slot, slots_[slot].generation);
    }

    // Forgets a handle; later look-ups of it fail. Unknown handles are ignored.
    void remove(int handle) {
        const uint32_t slot = slotOf(handle);
        if (!get(handle)) {
            return;
        }
        slots_[slot].obj = nullptr;
        slots_[slot].generation = (slots_[slot].generation + 1) & GEN_MASK;
        if (slots_[slot].generation == 0) {
            slots_[slot].generation = 1;
        }
        free_.push_back(slot);
    }

    // The object of a live handle, or null.
    T* get(int handle) const {
        if (handle == 0) {
            return nullptr;
        }
        const uint32_t slot = slotOf(handle);
        if (slot >= slots_.size() || slots_[slot].generation != genOf(handle)) {
            return nullptr;
        }
        return slots_[slot].obj;
    }

private:
    // Low 20 bits: slot + 1; next 11 bits: generation (the sign bit stays clear).
    static constexpr uint32_t SLOT_BITS = 20;
    static constexpr uint32_t GEN_MASK = 0x7FF;
    static int makeHandle(uint32_t slot, uint32_t gen) { return static_cast<int>((gen << SLOT_BITS) | (slot + 1)); }
    static uint32_t slotOf(int handle) { return (static_cast<uint32_t>(handle) & ((1u << SLOT_BITS) - 1)) - 1; }
    static uint32_t genOf(int handle) { return (static_cast<uint32_t>(handle) >> SLOT_BITS) & GEN_MASK; }

    struct Slot {
        T* obj;
        uint32_t generation;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

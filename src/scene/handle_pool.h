// HandlePool: 32-bit handles for objects handed to programs (entities, brushes, textures, surfaces).
// A handle packs a kind tag, a slot index and the slot's generation, so a stale, forged or foreign
// handle fails the lookup instead of reaching memory. The pool does not own its objects.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// Kind tags: a handle of one kind never finds an object of another.
enum HandleKind : uint32_t { HANDLE_ENTITY = 1, HANDLE_BRUSH = 2, HANDLE_TEXTURE = 3, HANDLE_SURFACE = 4 };

template <typename T>
class HandlePool {
public:
    // Layout of a handle (always positive): bits 28..30 kind, bits 18..27 generation, bits 0..17 slot.
    static constexpr uint32_t SLOT_BITS = 18;
    static constexpr uint32_t GENERATION_BITS = 10;
    static constexpr uint32_t MAX_SLOTS = 1u << SLOT_BITS;
    static constexpr uint32_t GENERATIONS = 1u << GENERATION_BITS;

    explicit HandlePool(HandleKind kind) : kind_(kind) {}
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    // Records obj and returns its new handle; 0 only when every slot is live.
    int add(T* obj) {
        if (freeSlots_.empty() && slots_.size() == MAX_SLOTS) {
            recycleRetired();
        }
        uint32_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.front();
            freeSlots_.pop_front();
        } else if (slots_.size() < MAX_SLOTS) {
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back({nullptr, 0});
        } else {
            return 0;
        }
        slots_[slot].object = obj;
        ++live_;
        return makeHandle(slot, slots_[slot].generation);
    }

    // The object of a live handle of this pool, else null (0, stale, forged or another kind).
    T* find(int handle) const {
        const uint32_t h = static_cast<uint32_t>(handle);
        if (h >> 31 || (h >> (SLOT_BITS + GENERATION_BITS)) != kind_) {
            return nullptr;
        }
        const uint32_t slot = h & (MAX_SLOTS - 1);
        const uint32_t generation = (h >> SLOT_BITS) & (GENERATIONS - 1);
        if (slot >= slots_.size() || slots_[slot].generation != generation) {
            return nullptr;
        }
        return slots_[slot].object;
    }

    // Forgets a live handle (its slot's generation moves on); returns the object, or null.
    T* remove(int handle) {
        T* obj = find(handle);
        if (obj == nullptr) {
            return nullptr;
        }
        const uint32_t slot = static_cast<uint32_t>(handle) & (MAX_SLOTS - 1);
        Slot& s = slots_[slot];
        s.object = nullptr;
        s.generation = (s.generation + 1) & (GENERATIONS - 1);
        --live_;
        // Slots are reused oldest-freed first; a slot whose generations are used up is retired until
        // no fresh slot remains, so a stale handle keeps failing for as long as possible.
        if (s.generation == 0) {
            retired_.push_back(slot);
        } else {
            freeSlots_.push_back(slot);
        }
        return obj;
    }

    int liveCount() const { return live_; }

    // Calls fn(handle, object) for every live handle, in slot order.
    template <typename Fn>
    void forEach(Fn fn) const {
        for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
            if (slots_[slot].object != nullptr) {
                fn(makeHandle(slot, slots_[slot].generation), slots_[slot].object);
            }
        }
    }

private:
    struct Slot {
        T* object;
        uint32_t generation;
    };

    int makeHandle(uint32_t slot, uint32_t generation) const {
        return static_cast<int>((kind_ << (SLOT_BITS + GENERATION_BITS)) | (generation << SLOT_BITS) | slot);
    }

    void recycleRetired() {
        freeSlots_.insert(freeSlots_.end(), retired_.begin(), retired_.end());
        retired_.clear();
    }

    uint32_t kind_;
    std::vector<Slot> slots_;
    std::deque<uint32_t> freeSlots_;   // oldest freed first
    std::vector<uint32_t> retired_;
    int live_ = 0;
};

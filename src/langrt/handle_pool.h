// HandlePool: the registry of one kind of object handed to programs (streams, banks, directory
// listings, entities, brushes, textures, surfaces...). A handle is a positive 32-bit id made of a kind
// tag, a slot index and the slot's generation, so a stale, forged or foreign handle fails the lookup
// in every build instead of reaching freed or unrelated memory. require() is the one lookup that
// raises the kind's runtime error ("Entity does not exist" ...) for a handle that finds nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "langrt/error.h"

// Kind tags: a handle of one kind never finds an object of another. 0 is for pools that need no tag.
enum HandleKind : uint32_t {
    HANDLE_UNTAGGED = 0,
    HANDLE_ENTITY = 1,
    HANDLE_BRUSH = 2,
    HANDLE_TEXTURE = 3,
    HANDLE_SURFACE = 4,
    HANDLE_CANVAS = 5,
    HANDLE_MOVIE = 6,
    HANDLE_TIMER = 7,
    HANDLE_TCP_SERVER = 8,
    HANDLE_IMAGE = 9,
    HANDLE_FONT = 10,
    HANDLE_STREAM = 11,
    HANDLE_BANK = 12,
    HANDLE_DIRECTORY = 13,
    HANDLE_SOUND = 14,
};

// The runtime error for a handle of the kind that finds nothing.
constexpr const char* handleMissingMessage(HandleKind kind) {
    switch (kind) {
        case HANDLE_ENTITY:
            return "Entity does not exist";
        case HANDLE_BRUSH:
            return "Brush does not exist";
        case HANDLE_TEXTURE:
            return "Texture does not exist";
        case HANDLE_SURFACE:
            return "Surface does not exist";
        case HANDLE_CANVAS:
            return "Buffer does not exist";
        case HANDLE_MOVIE:
            return "Movie does not exist";
        case HANDLE_TIMER:
            return "Timer does not exist";
        case HANDLE_TCP_SERVER:
            return "TCP Server does not exist";
        case HANDLE_IMAGE:
            return "Image does not exist";
        case HANDLE_FONT:
            return "Font does not exist";
        case HANDLE_STREAM:
            return "Stream does not exist";
        case HANDLE_BANK:
            return "zkBank does not exist";
        case HANDLE_DIRECTORY:
            return "Directory does not exist";
        case HANDLE_SOUND:
            return "Sound does not exist";
        case HANDLE_UNTAGGED:
            break;
    }
    return "Object does not exist";
}

// A filter of require() that accepts every object.
struct AcceptAnyHandle {
    template <typename U>
    bool operator()(const U*) const {
        return true;
    }
};

// Holder is what a slot keeps: std::unique_ptr<T> for a pool that owns its objects, T* for a
// registry of objects owned elsewhere.
template <typename T, typename Holder = std::unique_ptr<T>>
class HandlePool {
public:
    // Layout of a handle (bit 31 always clear): bits 27..30 kind, 18..26 generation, 0..17 slot.
    static constexpr uint32_t SLOT_BITS = 18;
    static constexpr uint32_t GENERATION_BITS = 9;
    static constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;
    static constexpr uint32_t MAX_SLOTS = SLOT_MASK;  // slot + 1 is stored, so the top value is unused
    static constexpr uint32_t GENERATIONS = 1u << GENERATION_BITS;

    explicit HandlePool(HandleKind kind = HANDLE_UNTAGGED) : kind_(kind) {}
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    // Stores the object and returns its handle; 0 only when every slot is live.
    int add(Holder object) {
        if (freeSlots_.empty() && slots_.size() == MAX_SLOTS) {
            recycleRetired();
        }
        uint32_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.front();
            freeSlots_.pop_front();
        } else if (slots_.size() < MAX_SLOTS) {
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        } else {
            return 0;
        }
        slots_[slot].object = std::move(object);
        ++live_;
        return makeHandle(slot, slots_[slot].generation);
    }

    // The live object of a handle, or null for 0, a stale handle, another kind or a made-up number.
    T* get(int handle) const {
        const Slot* s = find(handle);
        return s ? &*s->object : nullptr;
    }

    // The live object of a handle; raises the kind's message when there is none. U names a derived
    // kind held in the pool (a file among the streams): an object of another kind counts as missing,
    // and so does one the filter rejects (a canvas of another display). message replaces the kind's
    // ("Parent entity does not exist", "File does not exist").
    template <typename U = T, typename Filter = AcceptAnyHandle>
    U& require(int handle, const char* message = nullptr, Filter&& accept = {}) const {
        U* object = nullptr;
        if constexpr (std::is_same_v<U, T>) {
            object = get(handle);
        } else {
            object = dynamic_cast<U*>(get(handle));
        }
        if (object == nullptr || !accept(object)) {
            runtimeError(message != nullptr ? message : handleMissingMessage(static_cast<HandleKind>(kind_)));
        }
        return *object;
    }

    // Takes the object out of the pool (the handle becomes stale); an empty holder when unknown.
    Holder take(int handle) {
        Slot* s = find(handle);
        if (!s) {
            return Holder{};
        }
        Holder object = std::move(s->object);
        s->object = Holder{};
        s->generation = (s->generation + 1) & (GENERATIONS - 1);
        // Slots are reused oldest-freed first; a slot whose generations are used up is retired until
        // no fresh slot remains, so a stale handle keeps failing for as long as possible.
        const auto slot = static_cast<uint32_t>(s - slots_.data());
        if (s->generation == 0) {
            retired_.push_back(slot);
        } else {
            freeSlots_.push_back(slot);
        }
        --live_;
        return object;
    }

    int size() const { return live_; }

    // Drops every object (an owning pool deletes them); every handle given so far becomes stale.
    void clear() {
        for (int h : handles()) {
            take(h);
        }
    }

    // Calls fn(handle, T*) for every live object, in slot order.
    template <typename Fn>
    void forEach(Fn&& fn) const {
        for (uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].object) {
                fn(makeHandle(i, slots_[i].generation), &*slots_[i].object);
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
        uint32_t generation = 0;
    };

    int makeHandle(uint32_t slot, uint32_t generation) const {
        return static_cast<int>((kind_ << (SLOT_BITS + GENERATION_BITS)) | (generation << SLOT_BITS) | (slot + 1));
    }

    // slot + 1 is stored so that no handle is 0, whatever the kind and generation.
    Slot* find(int handle) const {
        const auto h = static_cast<uint32_t>(handle);
        if (handle <= 0 || (h >> (SLOT_BITS + GENERATION_BITS)) != kind_) {
            return nullptr;
        }
        const uint32_t slotPlusOne = h & SLOT_MASK;
        const uint32_t generation = (h >> SLOT_BITS) & (GENERATIONS - 1);
        if (slotPlusOne == 0 || slotPlusOne > slots_.size()) {
            return nullptr;
        }
        const Slot& s = slots_[slotPlusOne - 1];
        if (!s.object || s.generation != generation) {
            return nullptr;
        }
        return const_cast<Slot*>(&s);
    }

    void recycleRetired() {
        freeSlots_.insert(freeSlots_.end(), retired_.begin(), retired_.end());
        retired_.clear();
    }

    uint32_t kind_;
    std::vector<Slot> slots_;
    std::deque<uint32_t> freeSlots_;  // oldest freed first
    std::vector<uint32_t> retired_;
    int live_ = 0;
};

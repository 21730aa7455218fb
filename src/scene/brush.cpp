// Brush records: the block pool, copy-on-write, the effective blend type, equality, combining a
// surface brush with a render brush, and the live set of brushes made by commands.
#include "scene/brush.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "langrt/error.h"
#include "langrt/handle_pool.h"

// A record shared by Brush handles: refs counts the handles, and nextFree means something only
// while the record sits on the library's free list.
struct BrushRecord {
    int refs = 1;
    int blend = 0;
    int slotsInUse = 0;
    uint8_t blendKnown = 0;   // cleared by every change of blend, alpha, FX or textures
    gxRenderState state;
    Texture textures[Brush::MAX_TEXTURES];
    BrushRecord* nextFree = nullptr;
};

namespace {

// Owns the records in blocks of BLOCK. Records are never handed back to the system, only threaded
// back onto freeList, so pointers into a block stay valid.
struct BrushLibrary {
    static constexpr int BLOCK = 64;
    std::vector<std::unique_ptr<BrushRecord[]>> blocks;
    BrushRecord* freeList = nullptr;
    int liveRecords = 0;
    HandlePool<Brush> live{HANDLE_BRUSH};
};

BrushLibrary& lib() {
    // Never destroyed: records and frame sets may be released by other objects' destructors at exit.
    static BrushLibrary* library = new BrushLibrary;
    return *library;
}

BrushRecord* acquireRecord() {
    BrushLibrary& l = lib();
    // When the free list is empty, a new block of 64 is chained in order, so the next 64
    // acquisitions come from it front to back without allocating.
    if (l.freeList == nullptr) {
        l.blocks.push_back(std::make_unique<BrushRecord[]>(BrushLibrary::BLOCK));
        BrushRecord* block = l.blocks.back().get();
        for (int i = 0; i < BrushLibrary::BLOCK; ++i) {
            block[i].nextFree = i + 1 < BrushLibrary::BLOCK ? &block[i + 1] : nullptr;
        }
        l.freeList = block;
    }
    BrushRecord* r = l.freeList;
    l.freeList = r->nextFree;
    ++l.liveRecords;
    return r;
}

void releaseRecord(BrushRecord* r) {
    // Only the last handle returns the record. Resetting to a default record puts refs back to 1,
    // so a record taken again starts as a fresh default brush.
    if (--r->refs > 0) {
        return;
    }
    *r = BrushRecord{};   // drops the texture references
    BrushLibrary& l = lib();
    r->nextFree = l.freeList;
    l.freeList = r;
    --l.liveRecords;
}

// Works out the alpha-test flag and the effective blend type.
void updateBlendType(BrushRecord& r) {
    gxRenderState& s = r.state;
    // Whether frame 0 is masked sets or clears the alpha-test flag, whatever FX was set.
    if (r.textures[0].frame0Masked()) {
        s.fx |= FX_ALPHA_TEST;
    } else {
        s.fx &= ~FX_ALPHA_TEST;
    }
    // Blend values other than 0 and 1 are used as the type directly. Blend 1 becomes alpha when
    // any used slot is transparent; blend 0 only when slot 0 is the sole slot and transparent.
    // Otherwise vertex alpha or alpha below 1 decides: blend 1 with alpha 0.5 and opaque textures
    // gives alpha, and with alpha 1 gives opaque.
    int type = -1;
    if (r.blend != 0 && r.blend != 1) {
        type = r.blend;
    } else if (r.blend == 1) {
        for (int i = 0; i < r.slotsInUse; ++i) {
            if (r.textures[i].transparent()) {
                type = BLEND_ALPHA;
            }
        }
    } else if (r.slotsInUse == 1 && r.textures[0].transparent()) {
        type = BLEND_ALPHA;
    }
    if (type < 0) {
        type = (s.fx & FX_VERTEX_ALPHA) || s.alpha < 1.0f ? BLEND_ALPHA : BLEND_OPAQUE;
    }
    s.blend = type;
    r.blendKnown = 1;
}

void countSlots(BrushRecord& r) {
    r.slotsInUse = 0;
    // Gaps count: canvases in slots 0 and 3 give 4 slots in use.
    for (int i = 0; i < Brush::MAX_TEXTURES; ++i) {
        if (r.state.layers[i].canvas != nullptr) {
            r.slotsInUse = i + 1;
        }
    }
}

}  // namespace

// [SECTION] Handles
Brush::Brush() : rec_(acquireRecord()) {}

Brush::Brush(const Brush& b) : rec_(b.rec_) {
    ++rec_->refs;
}

Brush& Brush::operator=(const Brush& b) {
    // The source's count goes up before this record is released, so assigning a brush to itself,
    // or to a handle sharing its record, never frees the record.
    ++b.rec_->refs;
    releaseRecord(rec_);
    rec_ = b.rec_;
    return *this;
}

Brush::~Brush() {
    releaseRecord(rec_);
}

BrushRecord& Brush::edit() {
    // A shared record is copied into a new one, and the copy keeps the pool link it was acquired
    // with. Clearing blendKnown on every path makes the next read of state recompute the blend
    // type.
    if (rec_->refs > 1) {
        BrushRecord* copy = acquireRecord();
        BrushRecord* next = copy->nextFree;
        *copy = *rec_;
        copy->refs = 1;
        copy->nextFree = next;
        --rec_->refs;
        rec_ = copy;
    }
    rec_->blendKnown = 0;
    return *rec_;
}

int Brush::liveRecords() {
    return lib().liveRecords;
}

// [SECTION] Reading
const gxRenderState& Brush::state() const {
    // The cached type lives in the record, so every handle sharing it sees the result.
    if (!rec_->blendKnown) {
        updateBlendType(*rec_);
    }
    return rec_->state;
}

int Brush::blend() const {
    return rec_->blend;
}

int Brush::fx() const {
    return state().fx;
}

int Brush::slotsInUse() const {
    return rec_->slotsInUse;
}

const Texture& Brush::texture(int slot) const {
    return rec_->textures[slot];
}

int Brush::blendType() const {
    return state().blend;
}

// [SECTION] Changing
void Brush::setColor(float red, float green, float blue) {
    gxRenderState& s = edit().state;
    s.red = red;
    s.green = green;
    s.blue = blue;
}

void Brush::setAlpha(float alpha) {
    edit().state.alpha = alpha;
}

void Brush::setShininess(float shininess) {
    edit().state.shininess = shininess;
}

void Brush::setBlend(int blend) {
    edit().blend = blend;
}

void Brush::setFX(int fx) {
    edit().state.fx = fx;
}

void Brush::setTexture(int slot, const Texture& texture, int frame) {
    BrushRecord& r = edit();
    r.textures[slot] = texture;
    r.state.layers[slot] = {texture.frame(frame), texture.matrix(), texture.blend(), texture.coords()};
    countSlots(r);
}

// [SECTION] Comparing and combining
bool Brush::operator==(const Brush& b) const {
    // state() runs on both sides first, so the effective blend types and alpha-test flags are
    // current before the bytes are compared.
    return rec_ == b.rec_ || std::memcmp(&state(), &b.state(), sizeof(gxRenderState)) == 0;
}

bool Brush::operator<(const Brush& b) const {
    return rec_ != b.rec_ && std::memcmp(&state(), &b.state(), sizeof(gxRenderState)) < 0;
}

Brush Brush::combine(const Brush& s, const Brush& e) {
    Brush out(s);
    BrushRecord& r = out.edit();
    const BrushRecord& er = *e.rec_;
    // Colours and alpha multiply (alpha 0.5 with 0.5 gives 0.25), shininess adds, a nonzero blend
    // of e wins, and the FX flags are joined.
    r.state.red *= er.state.red;
    r.state.green *= er.state.green;
    r.state.blue *= er.state.blue;
    r.state.alpha *= er.state.alpha;
    r.state.shininess += er.state.shininess;
    if (er.blend != 0) {
        r.blend = er.blend;
    }
    r.state.fx |= er.state.fx;
    // Each valid texture of e replaces that slot of s; the slots in use become the larger of the
    // two counts.
    for (int i = 0; i < MAX_TEXTURES; ++i) {
        if (er.textures[i].valid()) {
            r.textures[i] = er.textures[i];
            r.state.layers[i] = er.state.layers[i];
        }
    }
    r.slotsInUse = std::max(r.slotsInUse, er.slotsInUse);
    return out;
}

// [SECTION] Live set
int registerBrush(const Brush& b) {
    const int handle = lib().live.add(std::make_unique<Brush>(b));
    // A handle of 0 from the pool means no handle was free.
    if (handle == 0) {
        runtimeError("Too many brushes");
    }
    return handle;
}

Brush* findBrush(int handle) {
    return lib().live.get(handle);
}

Brush& requireBrush(int handle) {
    Brush* b = findBrush(handle);
    if (b == nullptr) {
        runtimeError("Brush does not exist");
    }
    return *b;
}

Brush brushOrDefault(int handle) {
    return handle == 0 ? Brush() : requireBrush(handle);
}

void freeBrush(int handle) {
    lib().live.take(handle);
}

void freeAllBrushes() {
    for (int h : lib().live.handles()) {
        lib().live.take(h);
    }
}

int liveBrushCount() {
    return lib().live.size();
}

// Brush: a handle to a shared, copy-on-write brush record (colour, alpha, shininess, blend, effect
// flags and up to eight texture slots). Records come from a pool that grows in blocks of 64, so
// painting thousands of surfaces with one brush costs one record; the effective blend type is worked
// out once per change. Also the live set of brushes made by commands.
#pragma once

#include <cstdint>

#include "graphics/render_records.h"
#include "scene/math.h"
#include "scene/texture.h"

struct BrushRecord;

// A brush's state block is the device's render state (graphics/render_records.h): colour, alpha,
// shininess, the effective blend type worked out by the brush, effect flags (FX_*) and eight texture
// layers, each pointing at its texture's matrix.

class Brush {
public:
    static constexpr int MAX_TEXTURES = 8;

    Brush();   // a record of its own: white, alpha 1, shininess 0, blend 0, FX 0, no textures
    Brush(const Brush& b);
    Brush& operator=(const Brush& b);
    ~Brush();

    // [SECTION] Reading
    // The render state with its effective blend type (and alpha-test flag) up to date.
    const gxRenderState& state() const;
    int blend() const;        // the blend value as set (0 default, 1 alpha, 2 multiply, 3 add)
    int fx() const;           // FX as set, with the alpha-test flag kept by the brush
    int slotsInUse() const;   // highest slot with a canvas + 1
    const Texture& texture(int slot) const;   // slot 0..7
    int blendType() const;
    bool transparent() const { return blendType() != BLEND_OPAQUE; }
    bool sharesRecordWith(const Brush& b) const { return rec_ == b.rec_; }

    // [SECTION] Changing (the record is copied first when other handles share it)
    void setColor(float red, float green, float blue);   // 0..1 per component
    void setAlpha(float alpha);
    void setShininess(float shininess);
    void setBlend(int blend);
    void setFX(int fx);
    // Slot 0..7 takes the texture and the canvas of its frame (none when the frame does not exist).
    void setTexture(int slot, const Texture& texture, int frame);

    // Equal when the render state blocks, texture slots included, are byte-identical; the same bytes
    // give a strict order.
    bool operator==(const Brush& b) const;
    bool operator<(const Brush& b) const;

    // The brush a surface is drawn with: surface brush s merged with the model's render brush e.
    static Brush combine(const Brush& s, const Brush& e);

    // Records in use across all brushes (for measuring sharing).
    static int liveRecords();

private:
    BrushRecord& edit();
    BrushRecord* rec_;
};

// [SECTION] The live set of brushes made by commands
// Registers a new handle sharing b; raises "Too many brushes" when none is left.
int registerBrush(const Brush& b);
Brush* findBrush(int handle);      // null for 0, stale or forged handles
Brush& requireBrush(int handle);   // "Brush does not exist"
Brush brushOrDefault(int handle);  // 0 gives a default brush; otherwise as requireBrush
void freeBrush(int handle);        // 0 and unknown handles are ignored
void freeAllBrushes();
int liveBrushCount();

// Brush: a handle to a shared, copy-on-write brush record (colour, alpha, shininess, blend, effect
// flags and up to eight texture slots). Records come from a pool that grows in blocks of 64, so
// painting thousands of surfaces with one brush costs one record; the effective blend type is worked
// out once per change. Also the live set of brushes made by commands.
#pragma once

#include <cstdint>

#include "langrt/handle_pool.h"
#include "scene/math.h"
#include "scene/texture.h"

class gxCanvas;
struct BrushRecord;

// Effect flags of brushes and entities.
enum BrushFX : int {
    FX_FULLBRIGHT = 1,
    FX_VERTEX_COLOR = 2,
    FX_FLAT = 4,
    FX_NO_FOG = 8,
    FX_NO_CULL = 16,
    FX_VERTEX_ALPHA = 32,
    FX_ALPHA_TEST = 8192,       // kept by the brush itself: slot 0's texture is masked
    FX_SECOND_AMBIENT = 16384,
    FX_EMISSIVE_VERTEX = 32768,
};

// Effective blend types.
enum BlendType : int { BLEND_OPAQUE = 0, BLEND_ALPHA = 1, BLEND_MULTIPLY = 2, BLEND_ADD = 3 };

// One texture layer of the render state: what the device needs to set up a texture stage.
struct BrushSlot {
    gxCanvas* canvas = nullptr;             // the texture frame, or null for an empty slot
    const Transform* matrix = nullptr;      // the texture's 2D matrix, or null for none
    int blend = 0;                          // texture blend mode (0 not applied ... 5 multiply ×2)
    int coords = 0;                         // coordinate set (bit 0: uv set 0 or 1)
};

// The render state block handed to the device for each surface. It has no padding bytes, so two
// blocks compare (and order) byte by byte.
struct BrushState {
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float shininess = 0.0f;
    float alpha = 1.0f;
    int blendType = BLEND_OPAQUE;   // effective blend type, worked out by the brush
    int fx = 0;
    int reserved = 0;
    BrushSlot slots[8];
};

class Brush {
public:
    static constexpr int MAX_TEXTURES = 8;

    Brush();   // a record of its own: white, alpha 1, shininess 0, blend 0, FX 0, no textures
    Brush(const Brush& b);
    Brush& operator=(const Brush& b);
    ~Brush();

    // [SECTION] Reading
    // The render state with its effective blend type (and alpha-test flag) up to date.
    const BrushState& state() const;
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
const HandlePool<Brush>& brushHandles();   // every live brush
void freeBrush(int handle);        // 0 and unknown handles are ignored
void freeAllBrushes();
int liveBrushCount();

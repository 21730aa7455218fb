// The records the 3D scene and the render device share, defined once here: the placement (gxTform),
// the vertex as it reaches the device (gxVertex), the per-surface render state with its texture
// layers (gxRenderState, which brushes keep as their state block) and the effect flags. The scene
// writes these records directly; nothing is converted or reinterpreted on the way to the device.
#pragma once

#include <cstdint>

class gxCanvas;

// A placement: rows i, j, k (the images of the unit axes) and the translation t.
struct gxTform {
    float m[4][3];
};

// Effect flags of brushes, entities and render states.
enum RenderFX : int {
    FX_FULLBRIGHT = 1,    // no lighting: full ambient, lights off
    FX_VERTEX_COLOR = 2,  // vertex colours are the material's diffuse and ambient colour
    FX_FLAT = 4,          // flat shading
    FX_NO_FOG = 8,
    FX_NO_CULL = 16,             // both faces drawn
    FX_VERTEX_ALPHA = 32,        // vertex alpha; an alpha-tested state then tests against 0
    FX_ALPHA_TEST = 8192,        // kept by the brush itself: slot 0's texture is masked
    FX_SECOND_AMBIENT = 16384,   // lit by point lights only, with the second ambient colour
    FX_EMISSIVE_VERTEX = 32768,  // vertex colours are emitted
};

// Effective blend types of a render state.
enum BlendType : int { BLEND_OPAQUE = 0, BLEND_ALPHA = 1, BLEND_MULTIPLY = 2, BLEND_ADD = 3 };

// One texture layer of a render state: what the device needs to set up a texture stage.
struct gxTextureLayer {
    gxCanvas* canvas = nullptr;       // the texture frame, or null for an empty layer
    const gxTform* matrix = nullptr;  // texture coordinate transform (u' = u·i + v·j + t), or null
    int blend = 0;                    // 0 none, 1 alpha, 2 multiply, 3 add, 4 dot3, 5 multiply ×2
    int coords = 0;                   // coordinate set (bit 0: uv set 0 or 1)
};

// The state of one surface: material colour, shininess, alpha, effective blend type, effect flags
// and eight texture layers. It has no padding bytes, so two states compare (and order) byte by byte.
struct gxRenderState {
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float shininess = 0.0f;
    float alpha = 1.0f;
    int blend = BLEND_OPAQUE;
    int fx = 0;
    int reserved = 0;
    gxTextureLayer layers[8];
};
static_assert(sizeof(gxRenderState) == 8 * sizeof(float) + 8 * sizeof(gxTextureLayer), "render states have no padding");

// The 44-byte vertex: position, normal, ARGB colour (alpha 24..31, blue 0..7), two coordinate sets.
struct gxVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u0, v0, u1, v1;
};
static_assert(sizeof(gxVertex) == 44, "vertices are 44 bytes");

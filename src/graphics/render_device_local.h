// Private to the device layer: the values its cached render states and texture-stage states take
// (the classic fixed-function vocabulary), shared by the state logic and its OpenGL translation.
#pragma once

#include <cstdint>

namespace rdv {

constexpr uint32_t UNKNOWN = 0x55555555u;   // what every cache slot holds before its first use

enum : uint32_t { ZB_FALSE = 0, ZB_TRUE = 1, ZB_USEW = 2 };
enum : uint32_t { FILL_WIREFRAME = 2, FILL_SOLID = 3 };
enum : uint32_t { SHADE_FLAT = 1, SHADE_GOURAUD = 2 };
enum : uint32_t { CMP_GREATER = 5 };
enum : uint32_t { BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_SRCALPHA = 5, BLEND_INVSRCALPHA = 6, BLEND_DESTCOLOR = 9 };
enum : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum : uint32_t { FOG_NONE = 0, FOG_LINEAR = 3 };
enum : uint32_t { MCS_MATERIAL = 0, MCS_COLOR1 = 1 };
enum : uint32_t { ANTIALIAS_NONE = 0, ANTIALIAS_SORTINDEPENDENT = 2 };

// Texture stage operations and arguments.
enum : uint32_t {
    TOP_DISABLE = 1,
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_ADD = 7,
    TOP_BLENDTEXTUREALPHA = 13,
    TOP_DOTPRODUCT3 = 24,
};
enum : uint32_t { TA_CURRENT = 1, TA_TEXTURE = 2 };
enum : uint32_t { FILTER_LINEAR = 2 };
enum : uint32_t { ADDRESS_WRAP = 1, ADDRESS_CLAMP = 3 };
// Coordinate index: the low bits pick the vertex's coordinate set, the high word generates them.
enum : uint32_t {
    TCI_PASSTHRU = 0,
    TCI_CAMERASPACENORMAL = 0x10000,
    TCI_CAMERASPACEPOSITION = 0x20000,
    TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000,
};
enum : uint32_t { TTFF_DISABLE = 0, TTFF_COUNT2 = 2, TTFF_COUNT3 = 3 };

}  // namespace rdv

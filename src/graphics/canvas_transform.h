// Canvas transforms shared by LoadBuffer and the image commands.
#pragma once

#include <cstdint>

#include "graphics/canvas.h"

// A new canvas (made by src's display, flags 0) holding src mapped by the matrix (a, b, c, d) about
// the handle point (hx, hy), whose own handle keeps that point; filter selects bilinear sampling.
// Null when the matrix is singular or the result is empty; raises "Out of memory" when the result
// is larger than any canvas may be (its bounds outside the int range included).
// The pixel count of the canvas transformCanvas would make (0 when it would make none), without
// making it; raises "Out of memory" as transformCanvas does.
int64_t transformedPixels(gxCanvas* src, float a, float b, float c, float d, int hx, int hy);
gxCanvas* transformCanvas(gxCanvas* src, float a, float b, float c, float d, int hx, int hy, bool filter);

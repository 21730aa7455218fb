// The part of a texture cell that can change a pixel on screen. Many of the game's pictures are mostly
// transparent or black (glows, shots, HUD frames); a quad cut down to the texels that show fills far
// fewer pixels and draws the same picture.
#pragma once

namespace game {

// A cut of a quad: its kept edges as fractions of the full quad (0 = left/top edge, 1 = right/bottom edge)
// and the texture coordinates at those edges. An empty cut (left >= right or top >= bottom) shows nothing.
struct cellcrop {
    float left = 0, top = 0, right = 1, bottom = 1;
    float uleft = 0, vtop = 0, uright = 1, vbottom = 1;
    bool empty() const { return left >= right || top >= bottom; }
};

// Cuts a quad mapping the texture rectangle (uleft, vtop)-(uright, vbottom) to the texels that can show:
// alpha above 0, and for additive blending also a colour above black. The cut keeps a margin of texels
// that show nothing, so bilinear sampling inside the cut is the same as on the full quad and every pixel
// outside it would have been left unchanged. A texture that cannot be read gives the full quad back.
cellcrop cropcell(int texture, bool additive, float uleft, float vtop, float uright, float vbottom);

// Forgets what was read of every texture (call when textures are freed, as handles may be reused).
void forgettexturebounds();

}  // namespace game

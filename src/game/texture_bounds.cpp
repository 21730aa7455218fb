// Reads a texture once into a mask of texels that can show and answers, per cell rectangle, the cut of a
// quad that keeps only those texels (with a margin for bilinear filtering). Results are cached by
// texture and rectangle: explosions change their cell every frame.
#include "game/texture_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "zk/zk.h"

namespace game {

namespace {

struct texturemask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> shows;  // per texel: 1 alpha above 0, 2 also a colour above black
};

std::map<int, texturemask> masks;
std::map<std::tuple<int, bool, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, cellcrop> crops;

std::uint32_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

const texturemask& maskof(int texture) {
    const auto found = masks.find(texture);
    if (found != masks.end()) {
        return found->second;
    }
    texturemask& m = masks[texture];
    const int w = zk::TextureWidth(texture);
    const int h = zk::TextureHeight(texture);
    const int buffer = w > 0 && h > 0 ? zk::TextureBuffer(texture) : 0;
    if (buffer == 0) {
        return m;
    }
    m.width = w;
    m.height = h;
    m.shows.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    zk::LockBuffer(buffer);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto argb = static_cast<std::uint32_t>(zk::ReadPixelFast(x, y, buffer));
            std::uint8_t v = 0;
            if ((argb >> 24) != 0) {
                v = (argb & 0xffffff) != 0 ? 2 : 1;
            }
            m.shows[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = v;
        }
    }
    zk::UnlockBuffer(buffer);
    return m;
}

// Kept edges along one axis: the quad maps texel coordinates t0 … t1 (t0 < t1); shown texels lie in
// first … last. Returns the fractions of the quad to keep.
void cutaxis(float t0, float t1, int first, int last, float& from, float& to) {
    // A bilinear sample at texel coordinate t reads texels floor(t - 0.5) and the one after: below
    // first - 1 or above last + 2 it reads only texels that show nothing.
    const float e0 = static_cast<float>(first - 1);
    const float e1 = static_cast<float>(last + 2);
    from = std::clamp((e0 - t0) / (t1 - t0), 0.0f, 1.0f);
    to = std::clamp((e1 - t0) / (t1 - t0), 0.0f, 1.0f);
}

}  // namespace

cellcrop cropcell(int texture, bool additive, float uleft, float vtop, float uright, float vbottom) {
    cellcrop full;
    full.uleft = uleft;
    full.vtop = vtop;
    full.uright = uright;
    full.vbottom = vbottom;
    if (texture == 0 || !(uright > uleft) || !(vbottom > vtop)) {
        return full;
    }
    const auto key = std::make_tuple(texture, additive, bits(uleft), bits(vtop), bits(uright), bits(vbottom));
    const auto cached = crops.find(key);
    if (cached != crops.end()) {
        return cached->second;
    }
    const texturemask& m = maskof(texture);
    cellcrop c = full;
    if (m.width > 0 && m.height > 0) {
        const float w = static_cast<float>(m.width), h = static_cast<float>(m.height);
        const float tx0 = uleft * w, tx1 = uright * w, ty0 = vtop * h, ty1 = vbottom * h;
        // Every texel the full quad can sample (edge clamping keeps reads inside the texture).
        const int x0 = std::clamp(static_cast<int>(std::floor(tx0 - 0.5f)), 0, m.width - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor(tx1 - 0.5f)) + 1, 0, m.width - 1);
        const int y0 = std::clamp(static_cast<int>(std::floor(ty0 - 0.5f)), 0, m.height - 1);
        const int y1 = std::clamp(static_cast<int>(std::floor(ty1 - 0.5f)) + 1, 0, m.height - 1);
        const std::uint8_t need = additive ? 2 : 1;
        int left = m.width, right = -1, top = m.height, bottom = -1;
        for (int y = y0; y <= y1; ++y) {
            const std::uint8_t* row = &m.shows[static_cast<std::size_t>(y) * static_cast<std::size_t>(m.width)];
            for (int x = x0; x <= x1; ++x) {
                if (row[x] >= need) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) {
            c.left = c.top = 0;
            c.right = c.bottom = 0;
        } else {
            cutaxis(tx0, tx1, left, right, c.left, c.right);
            cutaxis(ty0, ty1, top, bottom, c.top, c.bottom);
        }
        c.uleft = uleft + c.left * (uright - uleft);
        c.uright = uleft + c.right * (uright - uleft);
        c.vtop = vtop + c.top * (vbottom - vtop);
        c.vbottom = vtop + c.bottom * (vbottom - vtop);
        if (c.left == 0) {
            c.uleft = uleft;  // untouched edges keep their exact coordinates
        }
        if (c.right == 1) {
            c.uright = uright;
        }
        if (c.top == 0) {
            c.vtop = vtop;
        }
        if (c.bottom == 1) {
            c.vbottom = vbottom;
        }
    }
    crops[key] = c;
    return c;
}

void forgettexturebounds() {
    masks.clear();
    crops.clear();
}

}  // namespace game

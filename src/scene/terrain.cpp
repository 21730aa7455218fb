// Terrain entity: the byte height grid, the error tree and its realtime update, the surface point
// under a world point, creation (flat or from a height-map picture) and the terrain argument check.
// Mesh building, drawing and the collision query live in terrain_mesh.cpp.
#include "scene/terrain.h"

#include "scene/collision.h"

#include <algorithm>
#include <cmath>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "host/host.h"
#include "langrt/error.h"
#include "scene/mesh.h"
#include "scene/pivot.h"
#include "scene/terrain_local.h"

namespace {

// A height 0..1 (or more) as the byte the tree stores: 255 from 1 up, else rounded up.
uint8_t heightByte(float h) { return h >= 1.0f ? 255 : static_cast<uint8_t>(std::ceil(h * 255.0f)); }

// True when grid point p lies inside triangle (a, l, r) or on one of its edges.
bool containsPoint(int ax, int az, int lx, int lz, int rx, int rz, int px, int pz) {
    const int64_t d1 = int64_t(lx - ax) * (pz - az) - int64_t(lz - az) * (px - ax);
    const int64_t d2 = int64_t(rx - lx) * (pz - lz) - int64_t(rz - lz) * (px - lx);
    const int64_t d3 = int64_t(ax - rx) * (pz - rz) - int64_t(az - rz) * (px - rx);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

}  // namespace

// [SECTION] Entity
Terrain::Terrain(int shift)
    : shift_(shift),
      size_(1 << shift),
      mask_(size_ - 1),
      nodeLimit_(2u * uint32_t(size_) * uint32_t(size_)),
      heights_(size_t(size_) * size_t(size_), 0),
      tree_(size_t(nodeLimit_) * 2, 0) {
    terrainReserveVertices(detail_ + 32);
}

Terrain::~Terrain() { releaseBuffer(); }

Entity* Terrain::clone() const { return new Pivot(static_cast<const Object&>(*this)); }

// [SECTION] Heights
float Terrain::height(int x, int z) const {
    if (x < 0 || z < 0 || x > size_ || z > size_) {
        return 0.0f;
    }
    return sample(x, z);
}

void Terrain::setSampleByte(int x, int z, uint8_t value) {
    heights_[index(x, z)] = value;
    treeValid_ = false;
}

void Terrain::modify(int x, int z, float height, bool realtime) {
    if (x < 0 || z < 0 || x > size_ || z > size_) {
        return;
    }
    const float scaled = height * 255.0f;
    const uint8_t value = scaled >= 255.0f ? 255 : scaled > 0.0f ? static_cast<uint8_t>(scaled) : 0;
    heights_[index(x, z)] = value;
    if (!treeValid_) {
        return;
    }
    if (!realtime) {
        treeValid_ = false;
        return;
    }
    // Every grid point that reads this sample: column 0 is also column size, row 0 also row size.
    const int sx = x & mask_, sz = z & mask_;
    int points[8];
    int count = 0;
    for (const int px : {sx, sx == 0 ? size_ : -1}) {
        for (const int pz : {sz, sz == 0 ? size_ : -1}) {
            if (px >= 0 && pz >= 0) {
                points[2 * count] = px;
                points[2 * count + 1] = pz;
                ++count;
            }
        }
    }
    evaluateNode(2, size_, 0, size_, size_, 0, 0, points, count);
    evaluateNode(3, 0, size_, 0, 0, size_, size_, points, count);
}

Vector3 Terrain::surfacePoint(const Vector3& world) {
    const Transform& w = worldTform();
    const Vector3 local = w.inverse() * world;
    // H with coordinates far outside (or not numbers) reading 0 without overflowing an int.
    const auto h = [this](double x, double z) {
        if (!(x >= 0.0 && z >= 0.0 && x <= size_ && z <= size_)) {
            return 0.0f;
        }
        return sample(static_cast<int>(x), static_cast<int>(z));
    };
    const double x0 = std::floor(double(local.x)), z0 = std::floor(double(local.z));
    const float fx = local.x - float(x0), fz = local.z - float(z0);
    const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * fx;
    const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * fx;
    return w * Vector3(local.x, a + (b - a) * fz, local.z);
}

// [SECTION] Error tree
void Terrain::buildErrorTree() {
    evaluateNode(2, size_, 0, size_, size_, 0, 0, nullptr, 0);
    evaluateNode(3, 0, size_, 0, 0, size_, size_, nullptr, 0);
    treeValid_ = true;
}

uint32_t Terrain::evaluateNode(uint32_t n, int ax, int az, int lx, int lz, int rx, int rz, const int* points,
                               int count) {
    const float ha = sample(ax, az), hl = sample(lx, lz), hr = sample(rx, rz);
    uint32_t maxHeight = heightByte(std::max({ha, hl, hr}));
    if (n >= nodeLimit_) {
        return maxHeight;
    }
    if (points != nullptr) {
        bool inside = false;
        for (int i = 0; i < count && !inside; ++i) {
            inside = containsPoint(ax, az, lx, lz, rx, rz, points[2 * i], points[2 * i + 1]);
        }
        if (!inside) {
            return uint32_t(tree_[2 * n]) << 8 | tree_[2 * n + 1];
        }
    }
    const int mx = (lx + rx) / 2, mz = (lz + rz) / 2;
    const float e = std::fabs(sample(mx, mz) - (hl + hr) * 0.5f);
    uint32_t error = e >= 1.0f ? 255 : static_cast<uint32_t>(std::ceil((e - 0.000001f) * 255.0f));
    const uint32_t c0 = evaluateNode(2 * n, mx, mz, rx, rz, ax, az, points, count);
    const uint32_t c1 = evaluateNode(2 * n + 1, mx, mz, ax, az, lx, lz, points, count);
    error = std::max({error, c0 >> 8, c1 >> 8});
    maxHeight = std::max({maxHeight, c0 & 255, c1 & 255});
    tree_[2 * n] = static_cast<uint8_t>(error);
    tree_[2 * n + 1] = static_cast<uint8_t>(maxHeight);
    return error << 8 | maxHeight;
}

uint8_t Terrain::errorByte(uint32_t id) {
    if (!treeValid_) {
        buildErrorTree();
    }
    return id < nodeLimit_ ? tree_[2 * id] : 0;
}

uint8_t Terrain::maxHeightByte(uint32_t id) {
    if (!treeValid_) {
        buildErrorTree();
    }
    return id < nodeLimit_ ? tree_[2 * id + 1] : 0;
}

// [SECTION] Creation and checks
namespace {

// The shift of a power-of-two grid size 1 .. MAX_SIZE, else -1.
int sizeShift(int size) {
    if (size < 1 || size > Terrain::MAX_SIZE || (size & (size - 1)) != 0) {
        return -1;
    }
    int shift = 0;
    while ((1 << shift) != size) {
        ++shift;
    }
    return shift;
}

// Frees a canvas of the display when the load leaves, whether by return or by a runtime error.
struct CanvasGuard {
    gxDisplay* display;
    gxCanvas* canvas;
    ~CanvasGuard() { display->freeCanvas(canvas); }
};

}  // namespace

Terrain* createTerrain(int gridSize) {
    const int shift = sizeShift(gridSize);
    if (shift < 0) {
        runtimeError("Illegal terrain size");
    }
    return new Terrain(shift);
}

Terrain* loadTerrain(const std::string& file) {
    gxHost* host = gxHost::current();
    gxDisplay* display = host ? gxDisplayOf(*host) : nullptr;
    gxCanvas* canvas = display ? display->loadCanvas(file, CANVAS_SYSMEM_ARGB) : nullptr;
    if (canvas == nullptr) {
        runtimeError("Unable to load heightmap image");
    }
    CanvasGuard guard{display, canvas};
    const int size = canvas->width();
    if (canvas->height() != size) {
        runtimeError("Terrain must be square");
    }
    const int shift = sizeShift(size);
    if (shift < 0) {
        runtimeError("Illegal terrain size");
    }
    auto* terrain = new Terrain(shift);
    canvas->lock();
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const uint32_t argb = canvas->getPixelFast(column, row);
            const uint32_t grey = std::max({(argb >> 16) & 255, (argb >> 8) & 255, argb & 255});
            terrain->setSampleByte(column, size - 1 - row, static_cast<uint8_t>(grey));
        }
    }
    canvas->unlock();
    return terrain;
}

bool Terrain::collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) {
    int examined = 0;
    const bool hit = collide(line.o, line.o + line.d, radius, tform, [&](const Vector3 (&corners)[3]) {
        ++examined;
        if (!sweepTriangle(line, radius, corners[0], corners[1], corners[2], rec)) {
            return false;
        }
        rec.surface = 0;
        rec.triangle = -1;
        return true;
    });
    addTrianglesExamined(examined);
    return hit;
}

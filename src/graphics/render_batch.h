// The draws the render device gathers into one OpenGL call, kept apart from OpenGL. A batch holds
// either ranges of one vertex buffer drawn with the device's world matrix (from the second range on,
// their indices are gathered with each range's first vertex added), or small meshes placed by their
// own world matrices on the processor into vertices of the batch's own, drawn with the view matrix
// alone. Either way the triangles keep the order of the calls that queued them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/render_records.h"

class gxVertexBuffer;

// The highest of count indices, or −1 when one of them reaches limit or beyond.
int gxHighestIndex(const uint16_t* indices, int count, int limit);

// Vertices placed by a world matrix (4 × 4, row-major, for row vectors): positions by the whole
// matrix, normals by the inverse transpose of its 3 × 3 part (normals are renormalised by the device
// anyway, so only their direction matters). Coordinates too large to stay finite (vertices parked
// far away by moving them to about 1.7e38) are held at ±1e30, still far beyond any far plane, so no
// infinity or NaN reaches a draw.
void gxPlaceVertices(const gxVertex* from, int count, const float world[16], gxVertex* out);

class gxDrawBatch {
public:
    enum Kind { EMPTY, RANGES, PLACED };
    // Placed batches stay within 16-bit indices.
    static constexpr int MAX_PLACED_VERTICES = 65536;

    Kind kind() const { return kind_; }
    int items() const { return items_; }

    // [SECTION] Ranges of one buffer
    gxVertexBuffer* buffer() const { return buffer_; }
    // Adds a range of buffer (bufferIndices: the buffer's whole index array; none of the range's
    // indices is above highest); the batch must be empty or hold ranges of the same buffer.
    void addRange(gxVertexBuffer* buffer, const uint16_t* bufferIndices, int firstVertex, int firstTriangle,
                  int triangleCount, int highest);
    // Whether pending ranges read vertices [first, last) or indices [first, last) of the buffer.
    bool readsVertices(const gxVertexBuffer* buffer, int first, int last) const {
        return kind_ == RANGES && buffer == buffer_ && last > first && first < vertexHi_ && last > vertexLo_;
    }
    bool readsIndices(const gxVertexBuffer* buffer, int first, int last) const {
        return kind_ == RANGES && buffer == buffer_ && last > first && first < 3 * triangleHi_ &&
               last > 3 * triangleLo_;
    }
    // One range: drawn straight from the buffer's own indices.
    int firstVertex() const { return firstVertex_; }
    int firstTriangle() const { return firstTriangle_; }
    int triangleCount() const { return triangleCount_; }
    // Two or more: every range's indices with its first vertex added.
    const std::vector<uint32_t>& gatheredIndices() const { return gathered_; }

    // [SECTION] Placed meshes
    // Whether vertexCount more vertices fit.
    bool placedRoom(int vertexCount) const { return placedVertices_ + vertexCount <= MAX_PLACED_VERTICES; }
    // Adds vertexCount vertices placed by world and triangleCount triangles indexing them (every
    // index below vertexCount); the batch must be empty or hold placed meshes with room for them.
    void addPlaced(const gxVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                   const float world[16]);
    const gxVertex* placedVertices() const { return vertices_.get(); }
    int placedVertexCount() const { return placedVertices_; }
    const uint16_t* placedIndices() const { return indices_.data(); }
    int placedIndexCount() const { return static_cast<int>(placedIndexCount_); }

    // Empties the batch (keeping its storage).
    void clear();

private:
    Kind kind_ = EMPTY;
    int items_ = 0;
    gxVertexBuffer* buffer_ = nullptr;
    int firstVertex_ = 0, firstTriangle_ = 0, triangleCount_ = 0;  // the first range
    int vertexLo_ = 0, vertexHi_ = 0;                              // the vertices and triangles the ranges read
    int triangleLo_ = 0, triangleHi_ = 0;
    const uint16_t* bufferIndices_ = nullptr;
    std::vector<uint32_t> gathered_;
    // Room for MAX_PLACED_VERTICES, made at the first placed mesh and never cleared (every vertex
    // drawn is written first).
    std::unique_ptr<gxVertex[]> vertices_;
    int placedVertices_ = 0;
    std::vector<uint16_t> indices_;   // the first placedIndexCount_ are the batch's
    size_t placedIndexCount_ = 0;
};

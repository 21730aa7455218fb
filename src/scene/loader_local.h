// What the model loaders share: a reader that never leaves its buffer, the loader-matrix tests, and
// building surfaces from a vertex list and faces painted with brushes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scene/brush.h"
#include "scene/math.h"
#include "scene/mesh.h"

// [SECTION] ByteReader
// Little-endian reads from [data, data + size). A read past the end (or the current limit) returns
// 0 and marks the reader failed; it never touches memory outside the buffer.
class ByteReader {
public:
    ByteReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    bool failed() const { return failed_; }
    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    size_t left(size_t end) const { return end > pos_ ? end - pos_ : 0; }
    bool has(size_t n) const { return !failed_ && n <= size_ - pos_; }
    // Moves to p (at most the end of the buffer).
    void seek(size_t p) {
        if (p > size_) {
            failed_ = true;
            p = size_;
        }
        pos_ = p;
    }
    void skip(size_t n) { seek(n <= size_ - pos_ ? pos_ + n : size_ + 1); }

    uint8_t u8() { return static_cast<uint8_t>(read<1>()); }
    uint16_t u16() { return static_cast<uint16_t>(read<2>()); }
    uint32_t u32() { return static_cast<uint32_t>(read<4>()); }
    int32_t i32() { return static_cast<int32_t>(read<4>()); }
    float f32() {
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double f64() {
        const uint64_t bits = read<8>();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    Vector3 vec3() {
        const float x = f32(), y = f32();
        return {x, y, f32()};
    }
    // A zero-terminated string that ends before end (a missing terminator fails).
    std::string cstr(size_t end) {
        end = end < size_ ? end : size_;
        std::string s;
        while (pos_ < end && data_[pos_] != 0) {
            s += static_cast<char>(data_[pos_++]);
        }
        if (pos_ >= end) {
            failed_ = true;
            return s;
        }
        ++pos_;
        return s;
    }
    const unsigned char* at(size_t p) const { return data_ + p; }

private:
    template <int N>
    uint64_t read() {
        if (!has(N)) {
            failed_ = true;
            pos_ = size_;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < N; ++i) {
            v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        }
        pos_ += N;
        return v;
    }

    const unsigned char* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// [SECTION] Loader matrix
// In use when any element of the 3×3 part differs from the identity's by more than 0.000001, or the
// translation is not 0.
bool matrixInUse(const Transform& m);
// L·local·L⁻¹ when the matrix is in use, else local.
Transform throughLoaderMatrix(const Transform& loader, const Transform& local, bool inUse);

// [SECTION] Building surfaces
struct LoadedFace {
    int v[3];
    int brush;   // index into the loader's brush list; −1 for a default brush
};

// Makes surfaces for the faces: faces with equal brushes share a surface (a new one is started when
// 16-bit indices run out), and each surface gets its own copy of every vertex it uses. Faces with a
// corner outside the vertex list are dropped.
void buildSurfaces(MeshData& mesh, const std::vector<Vertex>& vertices, const std::vector<LoadedFace>& faces,
                   const std::vector<Brush>& brushes);
// A texture loaded for a model (flags as given, filters and the texture directory apply); a texture
// with no frames when nothing could be loaded.
Texture loadModelTexture(const std::string& file, int flags);

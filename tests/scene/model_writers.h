// Writers for small model files of every format the scene reads (chunked z3d, .x text and binary,
// .3ds, MD2, Quake III BSP), so tests and benchmarks build exactly the files they check.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace modelfiles {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first (little-endian), whatever the host byte order; for example, 0x01020304
// becomes the bytes 04 03 02 01.
inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}
// Writes two bytes, low byte first; callers cast wider ints down, so only the low 16 bits reach
// the file.
inline void put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
// memcpy reinterprets the float's bits as a uint32_t, so the exact bit pattern is written
// little-endian, 4 bytes per float.
inline void putf(Bytes& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(b, v);
}
// Appends the characters and then one terminating zero, so "ab" takes 3 bytes.
inline void putStr(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
// Overwrites 4 bytes that must already exist at [at, at+4); it fills length fields that begin()
// reserved as zero.
inline void patch32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// Binary mode, so the bytes land unchanged with no newline translation.
inline void writeFile(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// Binary mode here too, so text files keep exactly the line endings given in s.
inline void writeFile(const std::string& path, const std::string& s) {
    std::ofstream(path, std::ios::binary) << s;
}

// [SECTION] Chunked z3d: tag + length chunks, nested with begin/end.
struct Z3D {
    Bytes b;
    // Stack of offsets of the length fields of chunks begun but not yet ended, innermost last;
    // each end() must match an earlier begin().
    std::vector<size_t> open;
    // Copies exactly 4 tag characters with no terminator, then reserves a zero length that end()
    // patches.
    Z3D& begin(const char* tag) {
        b.insert(b.end(), tag, tag + 4);
        open.push_back(b.size());
        put32(b, 0);
        return *this;
    }
    Z3D& end() {
        const size_t at = open.back();
        open.pop_back();
        // The length counts only what follows the length field. For example, begin("NODE") on an
        // empty buffer puts the field at 4; s("a") adds 2 bytes, making the size 10, so the length
        // is 10 − 4 − 4 = 2.
        patch32(b, at, static_cast<uint32_t>(b.size() - at - 4));
        return *this;
    }
    Z3D& i(int v) {
        put32(b, static_cast<uint32_t>(v));
        return *this;
    }
    Z3D& f(float v) {
        putf(b, v);
        return *this;
    }
    Z3D& s(const std::string& v) {
        putStr(b, v);
        return *this;
    }
    // NODE header: name, position, scale, rotation (w, x, y, z).
    Z3D& node(const std::string& name, float x = 0, float y = 0, float z = 0) {
        // Leaves the NODE chunk open so children can nest inside it; the caller must end() it. The
        // position is x, y, z, the scale is 1, 1, 1 and the rotation is the identity 1, 0, 0, 0.
        begin("NODE").s(name).f(x).f(y).f(z).f(1).f(1).f(1).f(1).f(0).f(0).f(0);
        return *this;
    }
};

// [SECTION] .3ds: 16-bit id + 32-bit length including the 6-byte header.
struct Chunks3DS {
    Bytes b;
    std::vector<size_t> open;
    // The chunk starts 2 bytes before the recorded offset, at its 16-bit id.
    Chunks3DS& begin(uint16_t id) {
        put16(b, id);
        open.push_back(b.size());
        put32(b, 0);
        return *this;
    }
    Chunks3DS& end() {
        const size_t at = open.back();
        open.pop_back();
        // Here the length includes the whole 6-byte header, so it is measured from at − 2. An
        // empty chunk at the start gives at = 2 and size 6, so the length is 6 − 2 + 2 = 6.
        patch32(b, at, static_cast<uint32_t>(b.size() - at + 2));
        return *this;
    }
    // Keeps only the low 16 bits of v.
    Chunks3DS& u16(int v) {
        put16(b, static_cast<uint16_t>(v));
        return *this;
    }
    Chunks3DS& i32(int v) {
        put32(b, static_cast<uint32_t>(v));
        return *this;
    }
    Chunks3DS& f(float v) {
        putf(b, v);
        return *this;
    }
    Chunks3DS& s(const std::string& v) {
        putStr(b, v);
        return *this;
    }
};

// [SECTION] .x binary tokens
struct XBinary {
    Bytes b;
    // The 16 header characters are written with no terminator, and every token follows them
    // directly.
    XBinary() {
        const std::string header = "xof 0302bin 0032";
        b.assign(header.begin(), header.end());
    }
    // Token 1, then a 32-bit character count and the raw characters with no terminator.
    XBinary& name(const std::string& n) {
        put16(b, 1);
        put32(b, static_cast<uint32_t>(n.size()));
        b.insert(b.end(), n.begin(), n.end());
        return *this;
    }
    // Laid out like name() but with token 2, and always followed by the extra 16-bit token 20.
    XBinary& str(const std::string& n) {
        put16(b, 2);
        put32(b, static_cast<uint32_t>(n.size()));
        b.insert(b.end(), n.begin(), n.end());
        put16(b, 20);
        return *this;
    }
    XBinary& open() {
        put16(b, 10);
        return *this;
    }
    XBinary& close() {
        put16(b, 11);
        return *this;
    }
    // The count is the number of elements, not bytes; {1, 2, 3} takes 2 + 4 + 12 = 18 bytes.
    XBinary& ints(const std::vector<int>& v) {
        put16(b, 6);
        put32(b, static_cast<uint32_t>(v.size()));
        for (int x : v) {
            put32(b, static_cast<uint32_t>(x));
        }
        return *this;
    }
    // Same layout as ints(), each element being the 32-bit float pattern.
    XBinary& floats(const std::vector<float>& v) {
        put16(b, 7);
        put32(b, static_cast<uint32_t>(v.size()));
        for (float x : v) {
            putf(b, x);
        }
        return *this;
    }
};

// [SECTION] MD2
struct MD2Frame {
    float scale[3], translate[3];
    std::vector<std::array<uint8_t, 4>> verts;   // file axes x, y, z and normal index
};

// Lays out a 68-byte header (17 ints), then the texture coordinates (4 bytes each), the triangles
// (12 bytes each) and the frames, back to back. The vertex count comes from the first frame and
// frameSize is fixed, so every frame must hold that many verts. For example, 2 st, 1 triangle and
// 1 frame of 3 verts give the offsets 68, 76 and 88, with frameSize 52 and ofsEnd 140.
inline Bytes md2File(int skinW, int skinH, const std::vector<std::array<int16_t, 2>>& st,
                     const std::vector<std::array<uint16_t, 6>>& tris, const std::vector<MD2Frame>& frames) {
    const int nv = frames.empty() ? 0 : static_cast<int>(frames[0].verts.size());
    const int ofsST = 68, ofsTris = ofsST + 4 * static_cast<int>(st.size());
    const int ofsFrames = ofsTris + 12 * static_cast<int>(tris.size());
    // 12 bytes of scale, 12 of translate and a 16-byte name make 40, plus 4 bytes per vertex.
    const int frameSize = 40 + 4 * nv;
    const int ofsEnd = ofsFrames + frameSize * static_cast<int>(frames.size());
    Bytes b;
    // The skin and command-list counts are 0, so their offsets simply point at ofsEnd, past the
    // last frame.
    const int header[17] = {0x32504449, 8, skinW, skinH, frameSize, 0, nv, static_cast<int>(st.size()),
                            static_cast<int>(tris.size()), 0, static_cast<int>(frames.size()), ofsEnd, ofsST,
                            ofsTris, ofsFrames, ofsEnd, ofsEnd};
    for (int h : header) {
        put32(b, static_cast<uint32_t>(h));
    }
    for (const auto& p : st) {
        // The cast keeps the two's-complement bits, so negative coordinates are written
        // faithfully.
        put16(b, static_cast<uint16_t>(p[0]));
        put16(b, static_cast<uint16_t>(p[1]));
    }
    for (const auto& t : tris) {
        for (uint16_t v : t) {
            put16(b, v);
        }
    }
    for (const MD2Frame& f : frames) {
        for (float v : f.scale) {
            putf(b, v);
        }
        for (float v : f.translate) {
            putf(b, v);
        }
        // The 16-byte frame name is left all zeros.
        for (int i = 0; i < 16; ++i) {
            b.push_back(0);
        }
        for (const auto& v : f.verts) {
            b.insert(b.end(), v.begin(), v.end());
        }
    }
    return b;
}

// [SECTION] Quake III BSP
struct BSPFile {
    // The slot index is the lump number in the directory; all 17 slots start empty.
    std::vector<Bytes> lumps = std::vector<Bytes>(17);
    Bytes build() const {
        Bytes b;
        put32(b, 0x50534249);
        put32(b, 46);
        // An 8-byte header plus 17 directory entries of 8 bytes gives 144, where the first lump's
        // data begins. Lumps follow in index order with no padding, and an empty lump gets offset
        // 0 without moving the running offset.
        int offset = 8 + 17 * 8;
        for (const Bytes& l : lumps) {
            put32(b, static_cast<uint32_t>(l.empty() ? 0 : offset));
            put32(b, static_cast<uint32_t>(l.size()));
            offset += static_cast<int>(l.size());
        }
        for (const Bytes& l : lumps) {
            b.insert(b.end(), l.begin(), l.end());
        }
        return b;
    }
    // A 72-byte record: the name is cut or zero-padded to exactly 64 bytes, then flags and
    // contents.
    void texture(const std::string& name, int flags, int contents) {
        Bytes& l = lumps[1];
        std::string n = name;
        n.resize(64, '\0');
        l.insert(l.end(), n.begin(), n.end());
        put32(l, static_cast<uint32_t>(flags));
        put32(l, static_cast<uint32_t>(contents));
    }
    void plane(float nx, float ny, float nz, float dist) {
        for (float v : {nx, ny, nz, dist}) {
            putf(lumps[2], v);
        }
    }
    // A 36-byte record: the plane index, the front and back children (a negative child -(leaf+1)
    // names a leaf, as gridLevel uses), then an integer box of mins and maxs.
    void node(int plane, int front, int back, std::array<int, 6> box) {
        for (int v : {plane, front, back}) {
            put32(lumps[3], static_cast<uint32_t>(v));
        }
        for (int v : box) {
            put32(lumps[3], static_cast<uint32_t>(v));
        }
    }
    // A 48-byte record: cluster, a zero area, the box, the first index into the leaf-face lump and
    // a count, then two zeros.
    void leaf(int cluster, std::array<int, 6> box, int firstFace, int faces) {
        put32(lumps[4], static_cast<uint32_t>(cluster));
        put32(lumps[4], 0);
        for (int v : box) {
            put32(lumps[4], static_cast<uint32_t>(v));
        }
        for (int v : {firstFace, faces, 0, 0}) {
            put32(lumps[4], static_cast<uint32_t>(v));
        }
    }
    void leafFace(int f) { put32(lumps[5], static_cast<uint32_t>(f)); }
    // A 44-byte record: the position, two zeroed uv pairs, the normal (0, 0, 1), which is up in
    // file axes, and the colour with alpha 255.
    void vertex(float x, float y, float z, uint8_t r = 255, uint8_t g = 255, uint8_t bl = 255) {
        Bytes& l = lumps[10];
        for (float v : {x, y, z, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) {
            putf(l, v);
        }
        for (uint8_t c : {r, g, bl, uint8_t(255)}) {
            l.push_back(c);
        }
    }
    void meshVert(int m) { put32(lumps[11], static_cast<uint32_t>(m)); }
    // A 104-byte record: 12 ints (texture, −1, type, vertex and mesh-vertex ranges, lightmap, four
    // zeros), 12 zero floats, then width and height.
    void face(int texture, int type, int firstVertex, int nVertices, int firstMesh, int nMesh, int lightmap,
              int width = 0, int height = 0) {
        Bytes& l = lumps[13];
        for (int v : {texture, -1, type, firstVertex, nVertices, firstMesh, nMesh, lightmap, 0, 0, 0, 0}) {
            put32(l, static_cast<uint32_t>(v));
        }
        for (int i = 0; i < 12; ++i) {
            putf(l, 0.0f);
        }
        put32(l, static_cast<uint32_t>(width));
        put32(l, static_cast<uint32_t>(height));
    }
    // Each call appends another full 128 × 128 RGB map of 49152 bytes.
    void lightmap(uint8_t r, uint8_t g, uint8_t bl) {
        for (int i = 0; i < 128 * 128; ++i) {
            lumps[14].push_back(r);
            lumps[14].push_back(g);
            lumps[14].push_back(bl);
        }
    }
    // vectors should hold clusters × bytes bytes, one row per cluster.
    void visibility(int clusters, int bytes, const Bytes& vectors) {
        put32(lumps[16], static_cast<uint32_t>(clusters));
        put32(lumps[16], static_cast<uint32_t>(bytes));
        lumps[16].insert(lumps[16].end(), vectors.begin(), vectors.end());
    }
};

// A level of cells × cells square cells of `size` file units on the file's x-y plane (file z is up,
// the engine's y), split by a balanced node tree into one leaf per cell, each leaf its own cluster
// seeing the clusters at most `reach` cells away on both axes. Every cell holds perCell × perCell
// floor quads at file z = 0 (faces of type 1, two triangles each, front side up), spread over
// `textures` textures named "t0", "t1"... (not on disk) and one lightmap of the given colour.
inline Bytes gridLevel(int cells, int perCell, int size, int reach, int textures, std::array<uint8_t, 3> light) {
    BSPFile f;
    // textures must be at least 1, because each face picks face % textures.
    for (int t = 0; t < textures; ++t) {
        f.texture("t" + std::to_string(t), 0, 1);
    }
    f.lightmap(light[0], light[1], light[2]);
    // One set of six mesh vertices, relative to each face's first vertex, serves every face: the
    // triangles (0, 2, 1) and (0, 3, 2) over the corners written below.
    for (int m : {0, 2, 1, 0, 3, 2}) {
        f.meshVert(m);
    }
    // Leaves: faces and boxes, cell (i, j) at file x = i·size, y = j·size.
    const int step = size / perCell;
    int face = 0;
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const int x0 = i * size, y0 = j * size;
            // The leaf index and its cluster are both j·cells + i. Its faces are the contiguous
            // range starting at the running face counter, because faces are numbered globally in
            // the same loop order.
            f.leaf(j * cells + i, {x0, y0, -size, x0 + size, y0 + size, size}, face, perCell * perCell);
            for (int q = 0; q < perCell * perCell; ++q, ++face) {
                const float qx = static_cast<float>(x0 + (q % perCell) * step);
                const float qy = static_cast<float>(y0 + (q / perCell) * step);
                // Every face adds exactly 4 vertices, so face k's vertices start at 4k.
                const int first = 4 * face;
                f.vertex(qx, qy, 0);
                f.vertex(qx + static_cast<float>(step), qy, 0);
                f.vertex(qx + static_cast<float>(step), qy + static_cast<float>(step), 0);
                f.vertex(qx, qy + static_cast<float>(step), 0);
                f.face(face % textures, 1, first, 4, 0, 6, 0);
                // The leaf-face lump is therefore the identity list 0, 1, 2 and so on.
                f.leafFace(face);
            }
        }
    }
    // Nodes: split the cell range [i0, i1) × [j0, j1) across its longer side; a single cell is a leaf.
    int planes = 0, nodes = 0;
    std::vector<std::array<int, 9>> nodeList;
    // A single cell returns -(leaf+1); for example, cells = 4 and cell (2, 1) give leaf 6,
    // returned as −7. Otherwise it returns the node's index.
    const auto build = [&](auto&& self, int i0, int i1, int j0, int j1) -> int {
        if (i1 - i0 == 1 && j1 - j0 == 1) {
            return -(j0 * cells + i0 + 1);
        }
        // The slot is reserved before recursing, so the root is node 0 and parents come before
        // their children; the slot is filled once both children return.
        const int index = nodes++;
        nodeList.emplace_back();
        const bool alongX = i1 - i0 >= j1 - j0;
        // Ties split along x and mid rounds down: [0, 3) gives mid 1, front [1, 3) and back [0,
        // 1).
        const int mid = alongX ? (i0 + i1) / 2 : (j0 + j1) / 2;
        // The normal is +x or +y at mid·size, so the front child is the half with larger
        // coordinates.
        f.plane(alongX ? 1.0f : 0.0f, alongX ? 0.0f : 1.0f, 0, static_cast<float>(mid * size));
        const int plane = planes++;
        const int front = alongX ? self(self, mid, i1, j0, j1) : self(self, i0, i1, mid, j1);
        const int back = alongX ? self(self, i0, mid, j0, j1) : self(self, i0, i1, j0, mid);
        nodeList[index] = {plane, front, back, i0 * size, j0 * size, -size, i1 * size, j1 * size, size};
        return index;
    };
    build(build, 0, cells, 0, cells);
    for (const auto& n : nodeList) {
        f.node(n[0], n[1], n[2], {n[3], n[4], n[5], n[6], n[7], n[8]});
    }
    // Rows are rounded up to whole bytes: 5 clusters need 1 byte, 9 need 2.
    const int clusters = cells * cells, bytes = (clusters + 7) / 8;
    Bytes vis(static_cast<size_t>(clusters) * bytes, 0);
    for (int a = 0; a < clusters; ++a) {
        for (int b = 0; b < clusters; ++b) {
            // Chebyshev distance on cell coordinates, including the cluster itself; with cells = 3
            // and reach = 1, cluster 0 sees 0, 1, 3 and 4.
            if (std::abs(a % cells - b % cells) <= reach && std::abs(a / cells - b / cells) <= reach) {
                // Cluster b is bit b & 7 of byte b / 8 in row a.
                vis[static_cast<size_t>(a) * bytes + b / 8] |= static_cast<unsigned char>(1 << (b & 7));
            }
        }
    }
    f.visibility(clusters, bytes, vis);
    return f.build();
}

}  // namespace modelfiles

// Quake III BSP levels: reading the lumps (every count, offset and index checked against the file
// and the lumps it points into), the node tree and leaves, faces grouped by texture and lightmap,
// curved patches tessellated by midpoint subdivision, textures and lightmaps, visibility vectors,
// collision triangles, the brush set-up of the two lighting modes, and the visible-set walk.
#include "scene/bsp.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "graphics/render_device.h"
#include "scene/loader_local.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/texture_canvas.h"

namespace {

// Indices into the lump directory that the reader uses; LUMPS is the number of directory entries
// read after the header.
enum Lump { TEXTURES = 1, PLANES = 2, NODES = 3, LEAVES = 4, LEAF_FACES = 5, VERTICES = 10, MESH_VERTS = 11,
            FACES = 13, LIGHTMAPS = 14, VISIBILITY = 16, LUMPS = 17 };
// Record sizes in bytes; a lightmap is 128 × 128 RGB triples.
constexpr size_t TEXTURE_SIZE = 72, PLANE_SIZE = 16, NODE_SIZE = 36, LEAF_SIZE = 48, VERTEX_SIZE = 44,
                 FACE_SIZE = 104, LIGHTMAP_SIZE = 128 * 128 * 3;
// Group surfaces index their vertices with 16-bit numbers, so a group may hold at most 65536
// vertices.
constexpr int MAX_GROUP_VERTICES = 65536;

// File axes (x, y, z) become (−y, z, x).
Vector3 convert(const Vector3& p) {
    return {-p.y, p.z, p.x};
}

// A vertex as the tessellation averages it.
struct PatchVertex {
    Vector3 pos, normal;
    float st[2], lm[2];
    uint8_t rgba[4];
};

// The colour rounds halves up: channels 10 and 13 give 12.
PatchVertex mid(const PatchVertex& a, const PatchVertex& b) {
    PatchVertex m;
    m.pos = (a.pos + b.pos) * 0.5f;
    m.normal = (a.normal + b.normal) * 0.5f;
    for (int i = 0; i < 2; ++i) {
        m.st[i] = (a.st[i] + b.st[i]) * 0.5f;
        m.lm[i] = (a.lm[i] + b.lm[i]) * 0.5f;
    }
    for (int i = 0; i < 4; ++i) {
        m.rgba[i] = static_cast<uint8_t>((a.rgba[i] + b.rgba[i] + 1) / 2);
    }
    return m;
}

// One midpoint split of every quadratic piece of a control row (odd length): twice the pieces.
std::vector<PatchVertex> splitRow(const std::vector<PatchVertex>& c) {
    // A de Casteljau split at the middle of each piece: a row of 3 controls becomes 5 (c0, ab,
    // mid(ab, bc), bc, c2), and a row of 5 becomes 9. The pieces share end points, so each piece
    // pushes only its first point, and the row's last point is added after the loop.
    std::vector<PatchVertex> out;
    for (size_t i = 0; i + 2 < c.size(); i += 2) {
        const PatchVertex ab = mid(c[i], c[i + 1]), bc = mid(c[i + 1], c[i + 2]);
        out.push_back(c[i]);
        out.push_back(ab);
        out.push_back(mid(ab, bc));
        out.push_back(bc);
    }
    out.push_back(c.back());
    return out;
}

// Every piece's middle control point moved onto the curve.
std::vector<PatchVertex> onCurve(std::vector<PatchVertex> c) {
    // The new middle is the curve's point at t = 0.5. Controls 0, 2, 0 along one axis give 0.25·0
    // + 0.5·2 + 0.25·0 = 1. End points are kept.
    for (size_t i = 0; i + 2 < c.size(); i += 2) {
        c[i + 1] = mid(mid(c[i], c[i + 1]), mid(c[i + 1], c[i + 2]));
    }
    return c;
}

// The w × h control grid at the given subdivision level: the grid and its width.
std::vector<PatchVertex> tessellate(const std::vector<PatchVertex>& grid, int w, int h, int level, int* outW,
                                    int* outH) {
    // Runs one pass over the rows (alongU) or over the columns and writes the new length back into
    // gw or gh.
    auto apply = [](std::vector<PatchVertex> g, int& gw, int& gh, bool alongU, bool split) {
        const int lines = alongU ? gh : gw, len = alongU ? gw : gh;
        std::vector<std::vector<PatchVertex>> out(lines);
        for (int l = 0; l < lines; ++l) {
            std::vector<PatchVertex> line(len);
            for (int k = 0; k < len; ++k) {
                line[k] = alongU ? g[l * gw + k] : g[k * gw + l];
            }
            out[l] = split ? splitRow(line) : onCurve(line);
        }
        // Every line has the same length, so the first line's length serves for all.
        const int newLen = static_cast<int>(out[0].size());
        (alongU ? gw : gh) = newLen;
        std::vector<PatchVertex> r(static_cast<size_t>(gw) * gh);
        for (int l = 0; l < lines; ++l) {
            for (int k = 0; k < newLen; ++k) {
                (alongU ? r[l * gw + k] : r[k * gw + l]) = out[l][k];
            }
        }
        return r;
    };
    std::vector<PatchVertex> g = grid;
    // Each level splits along rows and then along columns, and the final pass moves the middle
    // points onto the surface. A 3 × 3 grid stays 3 × 3 at level 0 and becomes 5 × 5 at level 1.
    for (int i = 0; i < level; ++i) {
        g = apply(std::move(g), w, h, true, true);
        g = apply(std::move(g), w, h, false, true);
    }
    g = apply(std::move(g), w, h, true, false);
    g = apply(std::move(g), w, h, false, false);
    *outW = w;
    *outH = h;
    return g;
}

// Cell (i, j) of a grid of width gw: (i, i + gw, i + 1) and (i + gw + 1, i + 1, i + gw).
template <typename Fn>
void gridTriangles(int gw, int gh, Fn&& emit) {
    // Two triangles per cell: a 5 × 5 grid has 16 cells and gives 32 triangles.
    for (int j = 0; j + 1 < gh; ++j) {
        for (int k = 0; k + 1 < gw; ++k) {
            const int i = j * gw + k;
            emit(i, i + gw, i + 1);
            emit(i + gw + 1, i + 1, i + gw);
        }
    }
}

// A box is outside a plane only when all eight corners lie strictly behind it (normal · p + d <
// 0).
bool boxOutside(const Box& box, const FrustumPlane& p) {
    for (int c = 0; c < 8; ++c) {
        if (p.normal.dot(box.corner(c)) + p.d >= 0.0f) {
            return false;
        }
    }
    return true;
}

// The box is inside when no corner is behind the plane, so the plane cannot cut anything in the
// box.
bool boxInside(const Box& box, const FrustumPlane& p) {
    for (int c = 0; c < 8; ++c) {
        if (p.normal.dot(box.corner(c)) + p.d < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace

// [SECTION] Reading
class BSPReader {
public:
    BSPReader(const unsigned char* data, size_t size, float gamma) : r_(data, size), gamma_(gamma) {}
    std::shared_ptr<BSPLevel> read();

private:
    struct LumpInfo {
        size_t offset = 0, length = 0;
    };
    // Only whole records count: a 100-byte lump of 44-byte records holds 2.
    size_t count(int lump, size_t each) const { return lumps_[lump].length / each; }
    size_t at(int lump, size_t index, size_t each) const { return lumps_[lump].offset + index * each; }
    Box intBox(size_t pos);
    bool buildTree();
    int buildLeaf(int leaf);
    void examineFace(int face, BSPLeaf& leaf);
    PatchVertex fileVertex(int v);
    int groupFor(int texture, int lightmap, int vertices);
    void loadTextures();
    void loadLightmaps();

    ByteReader r_;
    float gamma_;
    LumpInfo lumps_[LUMPS];
    std::shared_ptr<BSPLevel> level_;
    std::vector<int> faceState_;   // −2 not examined, −1 not drawn, else the face record
    std::vector<int> leafIndex_;   // file leaf → level leaf
    std::vector<int> textureFlags_, textureContents_;
    std::map<std::pair<int, int>, int> currentGroup_;
    std::vector<std::vector<PatchVertex>> collisionPatches_;
    // Vertices and indices faces may still add (drawn and collision ones together): faces can share
    // file vertices, so without a budget a small file could ask for a huge level.
    int64_t budget_ = 0;
    // Leaf face entries the leaves may still read. In a sound file every leaf has its own range of
    // the list, but ranges may overlap: many leaves naming one long range would otherwise cost
    // time and memory in proportion to leaves × range from a few kilobytes.
    int64_t leafFaceBudget_ = 0;
    bool failed_ = false;
};

std::shared_ptr<BSPLevel> BSPLevel::load(const unsigned char* data, size_t size, float gamma) {
    return BSPReader(data, size, gamma).read();
}

// Six 32-bit integers: the minimum corner, then the maximum. convert negates one axis, so a file
// range of −10..20 on y becomes 10..−20 on x; sorting each axis again keeps the minimum below the
// maximum.
Box BSPReader::intBox(size_t pos) {
    r_.seek(pos);
    Vector3 a, b;
    a.x = static_cast<float>(r_.i32());
    a.y = static_cast<float>(r_.i32());
    a.z = static_cast<float>(r_.i32());
    b.x = static_cast<float>(r_.i32());
    b.y = static_cast<float>(r_.i32());
    b.z = static_cast<float>(r_.i32());
    a = convert(a);
    b = convert(b);
    return Box({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
               {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)});
}

std::shared_ptr<BSPLevel> BSPReader::read() {
    if (r_.u32() != 0x50534249u || r_.i32() != 46) {   // "IBSP"
        return nullptr;
    }
    // Each directory entry must lie inside the file. Comparing the length with the bytes left
    // after the offset avoids overflowing offset + length.
    for (LumpInfo& l : lumps_) {
        const int32_t offset = r_.i32(), length = r_.i32();
        if (offset < 0 || length < 0 || static_cast<size_t>(offset) > r_.size() ||
            static_cast<size_t>(length) > r_.size() - static_cast<size_t>(offset)) {
            return nullptr;
        }
        l.offset = static_cast<size_t>(offset);
        l.length = static_cast<size_t>(length);
    }
    // A file too short for the directory fails here.
    if (r_.failed()) {
        return nullptr;
    }
    level_ = std::make_shared<BSPLevel>();
    const size_t nTextures = count(TEXTURES, TEXTURE_SIZE);
    for (size_t t = 0; t < nTextures; ++t) {
        // Each texture's flags and contents follow its 64-byte name.
        r_.seek(at(TEXTURES, t, TEXTURE_SIZE) + 64);
        textureFlags_.push_back(r_.i32());
        textureContents_.push_back(r_.i32());
    }
    faceState_.assign(count(FACES, FACE_SIZE), -2);
    // Example: 1000 vertices and 3000 mesh vertices give 8 × 4000 + 65536 = 97536.
    budget_ = 8 * static_cast<int64_t>(count(VERTICES, VERTEX_SIZE) + count(MESH_VERTS, 4)) + 65536;
    leafIndex_.assign(count(LEAVES, LEAF_SIZE), -1);
    // Example: 500 entries give 2 × 500 + 1024 = 2024 readable entries.
    leafFaceBudget_ = 2 * static_cast<int64_t>(count(LEAF_FACES, 4)) + 1024;
    // Textures and lightmaps come first because faces check the lightmap count while the tree is
    // built, and the brush set-up below uses both lists.
    loadTextures();
    loadLightmaps();
    if (!buildTree() || failed_ || r_.failed()) {
        return nullptr;
    }
    // Visibility: cluster count, bytes per cluster, then the vectors.
    if (lumps_[VISIBILITY].length >= 8) {
        r_.seek(lumps_[VISIBILITY].offset);
        const int32_t n = r_.i32(), bytes = r_.i32();
        // The product is taken in 64 bits and must fit the lump after its 8-byte header; otherwise
        // no vectors are kept.
        if (n > 0 && bytes > 0 &&
            static_cast<uint64_t>(n) * static_cast<uint64_t>(bytes) <= lumps_[VISIBILITY].length - 8) {
            level_->clusterCount_ = n;
            level_->clusterBytes_ = bytes;
            const unsigned char* v = r_.at(lumps_[VISIBILITY].offset + 8);
            level_->vis_.assign(v, v + static_cast<size_t>(n) * static_cast<size_t>(bytes));
        }
    }
    // Collision vertices: every file vertex, then the patch vertices at collision detail.
    const size_t nVerts = count(VERTICES, VERTEX_SIZE);
    // This order fixes the collision numbering. Polygon triangles name file vertices directly, and
    // each patch's triangles were numbered from the file vertex count plus the sizes of the
    // patches before it.
    for (size_t v = 0; v < nVerts; ++v) {
        level_->collisionVertices_.push_back(fileVertex(static_cast<int>(v)).pos);
    }
    for (const auto& patch : collisionPatches_) {
        for (const PatchVertex& p : patch) {
            level_->collisionVertices_.push_back(p.pos);
        }
    }
    // Every face has been added to its group's surface by now, so each surface is told once.
    for (BSPGroup& g : level_->groups_) {
        g.surface->geometryChanged();
    }
    // One clear mark per face, which walkVisible expects on entry.
    level_->marks_.assign(level_->faces_.size(), 0);
    // setLighting sets the brushes up only when the value changes, so the groups are painted here
    // only if the level starts with lighting off.
    level_->setLighting(true);
    return r_.failed() ? nullptr : level_;
}

bool BSPReader::buildTree() {
    const size_t nNodes = count(NODES, NODE_SIZE), nPlanes = count(PLANES, PLANE_SIZE);
    // With no nodes, a file that has leaves gets file leaf 0 as the root, stored as −(index + 1),
    // so level leaf 0 becomes −1.
    if (nNodes == 0) {
        if (leafIndex_.empty()) {
            return true;
        }
        level_->root_ = -(buildLeaf(0) + 1);
        level_->tree_ = true;
        return true;
    }
    level_->nodes_.resize(nNodes);
    // Children are marked when pushed, so each node is reached once. A child seen a second time is
    // either a cycle or a shared subtree, and the load fails.
    std::vector<uint8_t> visited(nNodes, 0);
    std::vector<int> stack{0};
    visited[0] = 1;
    while (!stack.empty() && !failed_) {
        const int n = stack.back();
        stack.pop_back();
        BSPNode& node = level_->nodes_[n];
        r_.seek(at(NODES, n, NODE_SIZE));
        const int plane = r_.i32();
        const int children[2] = {r_.i32(), r_.i32()};
        // The node's box follows the plane and the two children.
        node.box = intBox(at(NODES, n, NODE_SIZE) + 12);
        if (plane < 0 || static_cast<size_t>(plane) >= nPlanes) {
            return false;
        }
        r_.seek(at(PLANES, plane, PLANE_SIZE));
        node.normal = convert(r_.vec3());
        // The distance is negated so that normal · p + d >= 0 puts p on the child 0 side, as
        // clusterAt and walkVisible test.
        node.d = -r_.f32();
        for (int c = 1; c >= 0; --c) {   // front child built first
            const int child = children[c];
            if (child >= 0) {
                if (static_cast<size_t>(child) >= nNodes || visited[child]) {
                    return false;   // out of range, or a cycle
                }
                visited[child] = 1;
                node.child[c] = child;
                stack.push_back(child);
            } else {
                node.child[c] = child;   // leaves are built in walk order below
            }
        }
    }
    // Leaves (and through them the faces and groups) in depth-first order, front before back.
    std::vector<int> walk{0};
    while (!walk.empty() && !failed_) {
        const int c = walk.back();
        walk.pop_back();
        if (c < 0) {
            // Leaf children are stored as −(leaf + 1): −1 is leaf 0 and −5 is leaf 4. The 64-bit
            // arithmetic keeps the most negative int from overflowing.
            const int64_t leaf = -(static_cast<int64_t>(c) + 1);
            if (leaf >= static_cast<int64_t>(leafIndex_.size())) {
                return false;
            }
            buildLeaf(static_cast<int>(leaf));
            continue;
        }
        // The back child is pushed first, so the front one is popped first and its leaves are
        // numbered first.
        walk.push_back(level_->nodes_[c].child[1]);
        walk.push_back(level_->nodes_[c].child[0]);
    }
    // File leaf numbers in the children become level leaf numbers: if file leaf 2 was built as
    // level leaf 0, child −3 becomes −1. Children of nodes the first walk never reached, and
    // out-of-range leaves, become −1.
    for (size_t n = 0; n < nNodes; ++n) {
        for (int& c : level_->nodes_[n].child) {
            if (c < 0) {
                const int64_t leaf = -(static_cast<int64_t>(c) + 1);
                c = visited[n] && leaf < static_cast<int64_t>(leafIndex_.size()) ? -(leafIndex_[leaf] + 1) : -1;
            }
        }
    }
    level_->root_ = 0;
    level_->tree_ = true;
    return true;
}

int BSPReader::buildLeaf(int leaf) {
    // A file leaf named by several nodes is built once and keeps its first number.
    if (leafIndex_[leaf] >= 0) {
        return leafIndex_[leaf];
    }
    // The leaf's number is recorded before its faces are read, and its contents are moved into the
    // slot at the end.
    const int index = static_cast<int>(level_->leaves_.size());
    leafIndex_[leaf] = index;
    level_->leaves_.emplace_back();
    r_.seek(at(LEAVES, leaf, LEAF_SIZE));
    // The cluster is at byte 0, the box at byte 8, and the first leaf face and count at byte 32 of
    // the record.
    const int cluster = r_.i32();
    const Box box = intBox(at(LEAVES, leaf, LEAF_SIZE) + 8);
    r_.seek(at(LEAVES, leaf, LEAF_SIZE) + 32);
    const int first = r_.i32(), n = r_.i32();
    BSPLeaf built;
    // Negative clusters become −1, which walkVisible skips.
    built.cluster = cluster < 0 ? -1 : cluster;
    built.box = box;
    const size_t nLeafFaces = count(LEAF_FACES, 4);
    // The range check compares with the entries left after first, so first + n cannot overflow.
    if (first >= 0 && n > 0 && static_cast<size_t>(first) <= nLeafFaces &&
        static_cast<size_t>(n) <= nLeafFaces - static_cast<size_t>(first)) {
        // Entries past the budget are skipped: the leaf keeps the faces it read so far.
        const int64_t affordable = std::min<int64_t>(n, leafFaceBudget_);
        leafFaceBudget_ -= affordable;
        for (int k = 0; k < affordable && !failed_; ++k) {
            r_.seek(at(LEAF_FACES, static_cast<size_t>(first) + k, 4));
            const int face = r_.i32();
            if (face >= 0 && static_cast<size_t>(face) < faceState_.size()) {
                examineFace(face, built);
            }
        }
    }
    level_->leaves_[index] = std::move(built);
    return index;
}

PatchVertex BSPReader::fileVertex(int v) {
    // 44 bytes: position 12, surface coordinates 8, lightmap coordinates 8, normal 12, colour 4.
    const size_t p = at(VERTICES, v, VERTEX_SIZE);
    r_.seek(p);
    PatchVertex out;
    out.pos = convert(r_.vec3());
    out.st[0] = r_.f32();
    out.st[1] = r_.f32();
    out.lm[0] = r_.f32();
    out.lm[1] = r_.f32();
    out.normal = convert(r_.vec3());
    for (uint8_t& c : out.rgba) {
        c = r_.u8();
    }
    return out;
}

int BSPReader::groupFor(int texture, int lightmap, int vertices) {
    // There is one current group per texture and lightmap pair. Example: a group holding 65000
    // vertices cannot take a face of 600 (65600 > 65536), so a new group becomes current and later
    // faces of the pair go there.
    auto it = currentGroup_.find({texture, lightmap});
    if (it != currentGroup_.end()) {
        const BSPGroup& g = level_->groups_[it->second];
        if (g.surface->countVertices() + vertices <= MAX_GROUP_VERTICES) {
            return it->second;
        }
    }
    // A new group for the pair (also when 16-bit indices of the current one would run out).
    BSPGroup g;
    g.texture = texture;
    g.lightmap = lightmap;
    g.surface = level_->mesh_->createSurface(Brush());
    level_->groups_.push_back(g);
    const int index = static_cast<int>(level_->groups_.size()) - 1;
    currentGroup_[{texture, lightmap}] = index;
    return index;
}

void BSPReader::examineFace(int face, BSPLeaf& leaf) {
    // The face was already examined. A drawn face joins this leaf's list too, so a face seen from
    // several leaves is listed in each; a dropped face adds nothing.
    if (faceState_[face] != -2) {
        if (faceState_[face] >= 0) {
            leaf.faces.push_back(faceState_[face]);
        }
        return;
    }
    // The face is marked not drawn before anything is read, so every early return also leaves it
    // dropped for later leaves.
    faceState_[face] = -1;
    r_.seek(at(FACES, face, FACE_SIZE));
    const int texture = r_.i32();
    r_.i32();   // effect
    const int type = r_.i32();
    const int firstVertex = r_.i32(), nVertices = r_.i32();
    const int firstMeshVert = r_.i32(), nMeshVerts = r_.i32();
    const int lightmap = r_.i32();
    // Skips 64 bytes: the 32 bytes read plus these 64 reach the width and height at byte 96, which
    // end the 104-byte record.
    r_.skip(4 * 4 + 12 + 24 + 12);
    const int width = r_.i32(), height = r_.i32();
    const size_t nFileVerts = count(VERTICES, VERTEX_SIZE), nFileMesh = count(MESH_VERTS, 4);
    if (r_.failed() || firstVertex < 0 || nVertices < 0 || static_cast<size_t>(firstVertex) > nFileVerts ||
        static_cast<size_t>(nVertices) > nFileVerts - static_cast<size_t>(firstVertex)) {
        return;
    }
    // Types 1 and 3 with a triangle list that divides by three are drawn as given, and type 2 is a
    // patch. Any other face is charged below and then dropped.
    const bool polygon = (type == 1 || type == 3) && nMeshVerts > 0 && nMeshVerts % 3 == 0;
    // The cost is charged before the type and texture tests, so dropped faces use budget too.
    // Example: a patch of 9 control vertices costs 45.
    const int64_t cost = polygon ? static_cast<int64_t>(nVertices) + nMeshVerts : 5 * static_cast<int64_t>(nVertices);
    if (cost > budget_) {
        return;
    }
    budget_ -= cost;
    if (!polygon && type != 2) {
        return;
    }
    bool drawn = true;
    // A face with no texture (−1) is drawn. A texture number out of range, or contents without bit
    // 1, drops the face and its collision too. Any of the 0x84 flag bits keeps the collision but
    // not the drawing.
    if (texture >= 0) {
        if (static_cast<size_t>(texture) >= textureFlags_.size() || !(textureContents_[texture] & 1)) {
            return;
        }
        drawn = (textureFlags_[texture] & 0x84) == 0;
    }
    // An out-of-range lightmap becomes −1, which setupBrushes paints without a lightmap.
    const int lm = lightmap >= 0 && static_cast<size_t>(lightmap) < level_->lightmaps_.size() ? lightmap : -1;

    std::vector<PatchVertex> draw;
    std::vector<int> tris;                 // into draw
    std::vector<std::array<int, 3>> hits;  // collision triangles (collision vertex numbers)
    if (polygon) {
        if (firstMeshVert < 0 || static_cast<size_t>(firstMeshVert) > nFileMesh ||
            static_cast<size_t>(nMeshVerts) > nFileMesh - static_cast<size_t>(firstMeshVert) ||
            nVertices > MAX_GROUP_VERTICES) {
            return;
        }
        for (int k = 0; k < nMeshVerts; ++k) {
            r_.seek(at(MESH_VERTS, static_cast<size_t>(firstMeshVert) + k, 4));
            const int m = r_.i32();
            // Mesh vertices count from the face's first vertex, so each must be below nVertices.
            if (m < 0 || m >= nVertices) {
                return;   // a mesh vertex outside the face's vertices: the face is dropped
            }
            tris.push_back(m);
        }
        for (size_t k = 0; k + 2 < tris.size(); k += 3) {
            // Collision triangles name file vertices, which are the first collision vertices.
            hits.push_back({firstVertex + tris[k], firstVertex + tris[k + 1], firstVertex + tris[k + 2]});
        }
        if (drawn) {
            for (int v = 0; v < nVertices; ++v) {
                draw.push_back(fileVertex(firstVertex + v));
            }
        }
    } else {
        // A patch needs an odd width and height of at least 3, and that many control vertices: 3 ×
        // 5 needs 15.
        if (width < 3 || height < 3 || width % 2 == 0 || height % 2 == 0 ||
            static_cast<int64_t>(width) * height > nVertices) {
            return;
        }
        std::vector<PatchVertex> grid;
        for (int v = 0; v < width * height; ++v) {
            grid.push_back(fileVertex(firstVertex + v));
        }
        int gw = 0, gh = 0;
        // Collision at level 0: the control grid with its middle points on the surface.
        std::vector<PatchVertex> coarse = tessellate(grid, width, height, 0, &gw, &gh);
        // The patch's first collision number is the file vertex count plus the sizes of the
        // patches already kept, matching the order read() appends them in.
        int base = static_cast<int>(nFileVerts);
        for (const auto& p : collisionPatches_) {
            base += static_cast<int>(p.size());
        }
        gridTriangles(gw, gh, [&](int a, int b, int c) { hits.push_back({base + a, base + b, base + c}); });
        collisionPatches_.push_back(std::move(coarse));
        if (drawn) {
            // Drawn at level 1: a 3 × 5 control grid gives 5 × 9 = 45 vertices and 64 triangles.
            draw = tessellate(grid, width, height, 1, &gw, &gh);
            // A patch too big for one group is not drawn but keeps its collision triangles.
            if (static_cast<int>(draw.size()) > MAX_GROUP_VERTICES) {
                draw.clear();
                drawn = false;
            }
            gridTriangles(gw, gh, [&](int a, int b, int c) {
                tris.push_back(a);
                tris.push_back(b);
                tris.push_back(c);
            });
        }
    }
    // Collision is kept for every face that got this far, drawn or not.
    level_->collisionTriangles_.insert(level_->collisionTriangles_.end(), hits.begin(), hits.end());
    if (!drawn) {
        return;
    }
    BSPFace rec;
    rec.group = groupFor(texture, lm, static_cast<int>(draw.size()));
    Surface& s = *level_->groups_[rec.group].surface;
    // The face's vertex and triangle ranges in its group's surface start where the surface ends
    // now.
    rec.firstVertex = s.countVertices();
    rec.vertexCount = static_cast<int>(draw.size());
    rec.firstTriangle = s.countTriangles();
    rec.triangleCount = static_cast<int>(tris.size() / 3);
    for (const PatchVertex& p : draw) {
        Vertex v;
        v.coords = p.pos;
        v.normal = p.normal;
        // Packed as 0xAARRGGBB with alpha fixed at 0xFF.
        v.color = 0xFF000000u | static_cast<uint32_t>(p.rgba[0]) << 16 | static_cast<uint32_t>(p.rgba[1]) << 8 |
                  p.rgba[2];
        // Coordinate set 0 holds the lightmap coordinates and set 1 the surface texture's,
        // matching setCoords(0) on lightmaps and setCoords(1) on textures.
        v.texCoords[0][0] = p.lm[0];
        v.texCoords[0][1] = p.lm[1];
        v.texCoords[1][0] = p.st[0];
        v.texCoords[1][1] = p.st[1];
        s.vertices().push_back(v);
    }
    for (size_t k = 0; k + 2 < tris.size(); k += 3) {
        // Face-local indices are shifted by the face's first vertex. They fit in 16 bits because
        // groupFor keeps a group within MAX_GROUP_VERTICES.
        s.triangles().push_back({{static_cast<uint16_t>(rec.firstVertex + tris[k]),
                                  static_cast<uint16_t>(rec.firstVertex + tris[k + 1]),
                                  static_cast<uint16_t>(rec.firstVertex + tris[k + 2])}});
    }
    // Later leaves reach this face through its record number.
    faceState_[face] = static_cast<int>(level_->faces_.size());
    level_->faces_.push_back(rec);
    leaf.faces.push_back(faceState_[face]);
}

void BSPReader::loadTextures() {
    const size_t n = count(TEXTURES, TEXTURE_SIZE);
    static const char* const EXTENSIONS[] = {".tga", ".jpg", ".png", ".dds"};
    for (size_t t = 0; t < n; ++t) {
        const unsigned char* p = r_.at(at(TEXTURES, t, TEXTURE_SIZE));
        size_t len = 0;
        // Names stop at the first zero byte or after 64 bytes.
        while (len < 64 && p[len] != 0) {
            ++len;
        }
        const std::string name(reinterpret_cast<const char*>(p), len);
        Texture tex;
        // The extensions are tried in order, and the first load with frames is kept. A texture is
        // pushed for every record even when none loads, so texture numbers still index the list.
        for (const char* ext : EXTENSIONS) {
            tex = Texture::load(name + ext, 1);
            if (tex.frameCount() > 0) {
                break;
            }
        }
        tex.setCoords(1);
        level_->textures_.push_back(tex);
    }
}

void BSPReader::loadLightmaps() {
    const size_t n = count(LIGHTMAPS, LIGHTMAP_SIZE);
    uint8_t g[256];
    for (int i = 0; i < 256; ++i) {
        // The exponent is 1 − gamma, and values are clamped to 0..255. Gamma 0 leaves values as
        // they are; gamma 0.5 turns 64 into 255 · (64 / 255)^0.5 ≈ 127.7, stored as 127.
        const double v = 255.0 * std::pow(i / 255.0, 1.0 - static_cast<double>(gamma_));
        g[i] = static_cast<uint8_t>(v >= 255.0 ? 255.0 : v > 0.0 ? v : 0.0);
    }
    std::vector<uint32_t> texels(128 * 128);
    for (size_t m = 0; m < n; ++m) {
        const unsigned char* p = r_.at(at(LIGHTMAPS, m, LIGHTMAP_SIZE));
        for (int i = 0; i < 128 * 128; ++i) {
            // Each RGB triple goes through the table and is packed as 0xFFRRGGBB.
            texels[i] = 0xFF000000u | static_cast<uint32_t>(g[p[3 * i]]) << 16 |
                        static_cast<uint32_t>(g[p[3 * i + 1]]) << 8 | g[p[3 * i + 2]];
        }
        Texture t = Texture::create(128, 128, 57, 1);
        // Pixels are set only when texture canvases exist and the texture got a frame.
        if (TextureCanvases* c = textureCanvases(); c != nullptr && t.frame(0) != nullptr) {
            c->setPixels(t.frame(0), texels.data());
        }
        t.setBlend(3);
        t.setCoords(0);
        level_->lightmaps_.push_back(t);
    }
}

// [SECTION] Level
BSPLevel::BSPLevel() : mesh_(std::make_unique<MeshData>()) {}

BSPLevel::~BSPLevel() = default;

void BSPLevel::setLighting(bool on) {
    if (on == lighting_) {
        return;
    }
    lighting_ = on;
    setupBrushes();
}

void BSPLevel::setupBrushes() {
    // Each group gets a fresh brush. With lighting on and a lightmap, the lightmap goes in slot 0
    // and the texture in slot 1. Otherwise the texture goes in slot 0 and FX_EMISSIVE_VERTEX is
    // added.
    for (BSPGroup& g : groups_) {
        Brush b;
        const Texture* tex = g.texture >= 0 && static_cast<size_t>(g.texture) < textures_.size()
                                 ? &textures_[g.texture] : nullptr;
        if (lighting_ && g.lightmap >= 0) {
            b.setFX(FX_SECOND_AMBIENT);
            b.setTexture(0, lightmaps_[g.lightmap], 0);
            if (tex != nullptr) {
                b.setTexture(1, *tex, 0);
            }
        } else {
            b.setFX(FX_SECOND_AMBIENT | FX_EMISSIVE_VERTEX);
            if (tex != nullptr) {
                b.setTexture(0, *tex, 0);
            }
        }
        g.surface->paint(b);
    }
}

int BSPLevel::clusterAt(const Vector3& p) const {
    int c = root_;
    // The guard allows at most one step more than there are nodes, so a malformed tree cannot loop
    // forever. A level whose root is a leaf skips the loop.
    for (size_t guard = 0; c >= 0 && guard <= nodes_.size(); ++guard) {
        const BSPNode& n = nodes_[c];
        c = n.child[n.normal.dot(p) + n.d >= 0.0f ? 0 : 1];
    }
    // Still being on a node after the guard, or having no tree at all, gives no cluster.
    if (c >= 0 || !tree_) {
        return -1;
    }
    const size_t leaf = static_cast<size_t>(-(c + 1));
    return leaf < leaves_.size() ? leaves_[leaf].cluster : -1;
}

bool BSPLevel::clusterVisible(int from, int to) const {
    // Unknown clusters, and a from cluster past the vector's bytes, count as visible. Otherwise
    // bit from of row to is read: from 10 and to 3 read byte 3 · clusterBytes + 1, bit 2.
    if (from < 0 || to < 0 || to >= clusterCount_ || from / 8 >= clusterBytes_) {
        return true;
    }
    return (vis_[static_cast<size_t>(to) * clusterBytes_ + from / 8] & (1 << (from & 7))) != 0;
}

const std::vector<int>& BSPLevel::walkVisible(const Vector3& eye, const FrustumPlane planes[6]) {
    // Only the lists filled by the last call are cleared; then the list count is brought up to the
    // group count.
    for (int g : drawOrder_) {
        pending_[g].clear();
    }
    drawOrder_.clear();
    pending_.resize(groups_.size());
    if (!tree_) {
        return drawOrder_;
    }
    const int eyeCluster = clusterAt(eye);
    // All six plane bits are set, so every plane still has to be tested.
    walk_.assign(1, {root_, 63});
    while (!walk_.empty()) {
        const auto [child, planeBits] = walk_.back();
        walk_.pop_back();
        if (child >= 0) {
            const BSPNode& n = nodes_[child];
            int bits = planeBits;
            bool outside = false;
            // A plane that holds the whole node box is dropped for the subtree below it, since
            // nothing there can cross it.
            for (int p = 0; p < 6 && bits != 0; ++p) {
                if (!(bits & (1 << p))) {
                    continue;
                }
                if (boxOutside(n.box, planes[p])) {
                    outside = true;
                    break;
                }
                if (boxInside(n.box, planes[p])) {
                    bits &= ~(1 << p);
                }
            }
            if (outside) {
                continue;
            }
            // The far side is pushed first, so the eye's side is walked first and groups are
            // collected near to far.
            const int near = n.normal.dot(eye) + n.d >= 0.0f ? 0 : 1;
            walk_.emplace_back(n.child[1 - near], bits);   // visited after the eye's side
            walk_.emplace_back(n.child[near], bits);
            continue;
        }
        const BSPLeaf& leaf = leaves_[static_cast<size_t>(-(child + 1))];
        if (leaf.cluster < 0) {
            continue;
        }
        // Bit c of the leaf cluster's vector: can the eye's cluster be seen from the leaf's?
        if (eyeCluster >= 0 && !clusterVisible(eyeCluster, leaf.cluster)) {
            continue;
        }
        bool outside = false;
        // Leaf boxes are tested against all six planes, whatever bits the walk carried.
        for (int p = 0; p < 6 && !outside; ++p) {
            outside = boxOutside(leaf.box, planes[p]);
        }
        if (outside) {
            continue;
        }
        for (int f : leaf.faces) {
            // A face listed by several visible leaves is collected once, and a group joins the
            // draw order with its first face.
            if (marks_[f]) {
                continue;
            }
            marks_[f] = 1;
            std::vector<int>& list = pending_[faces_[f].group];
            if (list.empty()) {
                drawOrder_.push_back(faces_[f].group);
            }
            list.push_back(f);
        }
    }
    // The marks are cleared so the next call starts with all faces unmarked. The returned list and
    // the pending lists stay as they are until the next call.
    for (int g : drawOrder_) {
        for (int f : pending_[g]) {
            marks_[f] = 0;
        }
    }
    return drawOrder_;
}

std::vector<BSPBatch> BSPLevel::collectVisible(const Vector3& eye, const FrustumPlane planes[6]) {
    std::vector<BSPBatch> batches;
    for (int g : walkVisible(eye, planes)) {
        // Copies each group's face list, so the batches outlive the next walk.
        batches.push_back({g, pending_[g]});
    }
    return batches;
}

// [SECTION] Model
BSPModel* BSPModel::loadFile(const std::string& file, float gamma) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Texture names are looked up relative to the file's directory while the level loads, and the
    // directory is reset afterwards.
    const size_t cut = file.find_last_of("/\\");
    setTextureDirectory(cut == std::string::npos ? std::string() : file.substr(0, cut + 1));
    std::shared_ptr<BSPLevel> level = BSPLevel::load(bytes.data(), bytes.size(), gamma);
    setTextureDirectory("");
    return level ? new BSPModel(std::move(level)) : nullptr;
}

void BSPModel::render(RenderPass& pass) {
    // The frustum is carried into the level's own space by the inverse render transform, so the
    // walk's planes and eye match the node and leaf boxes.
    const Frustum local = pass.frustum.transformed(renderTform().inverse());
    FrustumPlane planes[6];
    for (int i = 0; i < 6; ++i) {
        planes[i] = local.plane(i);
    }
    const std::vector<int>& groups = level_->walkVisible(local.eye(), planes);
    if (groups.empty()) {
        return;
    }
    if (Scene* scene = Scene::current(); scene != nullptr && scene->device() != nullptr) {
        const Vector3& a = level_->ambient();
        scene->device()->setAmbient2(a.x, a.y, a.z);
    }
    // A queue is drawn from its end, so the ranges go in backwards to be drawn in collection order.
    // Faces that follow each other in their group's buffer are drawn as one range. The device counts
    // a range's indices from its first vertex and the group's indices count from the buffer's start,
    // so every range starts at vertex 0 and reaches the last vertex of its faces.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        Surface& surface = *level_->groups()[*g].surface;
        gxVertexBuffer* buffer = surface.getVertexBuffer(pass.buffers);
        if (buffer == nullptr) {
            continue;
        }
        const std::vector<int>& faces = level_->pendingFaces(*g);
        // Example: for faces 4, 5 and 9 where only 4 and 5 are adjacent, face 9 is queued first
        // and then 4..5 as one range, so 4..5 draws before 9.
        for (size_t end = faces.size(); end > 0;) {
            // The longest run of consecutive faces ending at faces[end - 1].
            size_t begin = end - 1;
            const BSPFace* first = &level_->faces()[faces[begin]];
            while (begin > 0) {
                const BSPFace& before = level_->faces()[faces[begin - 1]];
                if (before.firstVertex + before.vertexCount != first->firstVertex ||
                    before.firstTriangle + before.triangleCount != first->firstTriangle) {
                    break;
                }
                first = &before;
                --begin;
            }
            const BSPFace& last = level_->faces()[faces[end - 1]];
            pass.queue(buffer, 0, last.firstVertex + last.vertexCount, first->firstTriangle,
                       last.firstTriangle + last.triangleCount - first->firstTriangle, surface.brush());
            end = begin;
        }
    }
}

// [SECTION] Collisions

const MeshCollider& BSPLevel::collider() {
    // Built once, on first use, from the collision triangles; each triangle keeps its index t.
    if (!collider_) {
        std::vector<ColliderTriangle> list;
        list.reserve(collisionTriangles_.size());
        for (size_t t = 0; t < collisionTriangles_.size(); ++t) {
            const auto& v = collisionTriangles_[t];
            list.push_back({collisionVertices_[v[0]], collisionVertices_[v[1]], collisionVertices_[v[2]], 0,
                            static_cast<int>(t)});
        }
        collider_ = std::make_unique<MeshCollider>();
        collider_->build(std::move(list));
    }
    return *collider_;
}

bool BSPModel::collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) {
    if (level_->collider().sweep(line, radius, tform, rec) == nullptr) {
        return false;
    }
    // Hits report surface 0 and triangle −1 rather than the collider's numbers.
    rec.surface = 0;
    rec.triangle = -1;
    return true;
}

// 3D Studio .3ds files: materials, named triangle meshes with their local matrices, and the
// keyframer's node tree with position, rotation and scale tracks. Every chunk is read inside its
// parent's bounds; a chunk whose length does not fit ends the reading of its parent.
#include <cmath>
#include <map>
#include <memory>

#include "scene/animation.h"
#include "scene/loader.h"
#include "scene/loader_local.h"
#include "scene/mesh.h"

namespace {

// Chunk ids.
enum ChunkId : uint16_t {
    CHUNK_MAIN = 0x4D4D,                // the file
    CHUNK_EDITOR = 0x3D3D,              // the meshes and materials
    CHUNK_KEYFRAMER = 0xB000,           // the node tree and its tracks
    CHUNK_OBJECT = 0x4000,              // a named object
    CHUNK_MATERIAL = 0xAFFF,            // a material
    CHUNK_COLOUR_FLOAT = 0x0010,        // three floats
    CHUNK_COLOUR_BYTES = 0x0011,        // three bytes
    CHUNK_MATERIAL_NAME = 0xA000,
    CHUNK_MATERIAL_DIFFUSE = 0xA020,    // a colour chunk
    CHUNK_MATERIAL_TEXTURE = 0xA200,    // a texture map
    CHUNK_MAP_FILE = 0xA300,            // the texture file name
    CHUNK_TRIANGLE_MESH = 0x4100,       // an object's mesh
    CHUNK_VERTICES = 0x4110,
    CHUNK_FACES = 0x4120,               // triangles, then their material groups
    CHUNK_FACE_MATERIAL = 0x4130,       // the faces that use a material
    CHUNK_TEXTURE_COORDS = 0x4140,
    CHUNK_MESH_MATRIX = 0x4160,         // the mesh's local matrix
    CHUNK_KEYFRAMER_HEADER = 0xB00A,    // the animation length
    CHUNK_NODE = 0xB002,                // a mesh node
    CHUNK_NODE_HEADER = 0xB010,         // name and parent
    CHUNK_NODE_INSTANCE = 0xB011,       // instance name
    CHUNK_NODE_PIVOT = 0xB013,
    CHUNK_NODE_ID = 0xB030,
    CHUNK_POSITION_TRACK = 0xB020,
    CHUNK_ROTATION_TRACK = 0xB021,
    CHUNK_SCALE_TRACK = 0xB022,
};

// Compared against a parent id read as 16 bits, so it is the largest value that field can hold.
constexpr int NO_PARENT = 0xFFFF;   // a node at the root of the tree

// end is the offset just past the chunk's body, where the reader resumes after the chunk.
struct Chunk {
    uint16_t id;
    size_t end;
};

struct NodeInfo {
    std::string name, instance;
    int parent = NO_PARENT;
    int id = -1;
    Vector3 pivot;
    AnimKeys keys;
};

class Reader3DS {
public:
    // flip_ holds when the loader matrix is in use and mirrors space (negative determinant), so
    // triangle winding and rotation angles are reversed to keep faces and turns the right way
    // round.
    Reader3DS(const unsigned char* data, size_t size, const Transform& matrix, int flags)
        : r_(data, size), L_(matrix), inUse_(matrixInUse(matrix)), flip_(inUse_ && matrix.m.determinant() < 0.0f),
          flags_(flags) {}
    Entity* read();

private:
    // The next chunk inside end; false at the end or when the chunk does not fit.
    bool chunk(size_t end, Chunk* c) {
        // Each chunk has a six-byte header: a 16-bit id and a 32-bit length that counts the header
        // too.
        if (r_.left(end) < 6) {
            return false;
        }
        c->id = r_.u16();
        const uint32_t length = r_.u32();
        // length < 6 is tested first so length − 6 cannot wrap; a bad length moves to end, ending
        // the caller's loop. Example: a chunk at offset 100 with length 20 has its header read by
        // 106 and ends at 120.
        if (length < 6 || length - 6 > r_.left(end)) {
            r_.seek(end);
            return false;
        }
        c->end = r_.pos() + (length - 6);
        return true;
    }
    // Points take the whole loader transform; directions and scales elsewhere take only its
    // matrix.
    Vector3 point(const Vector3& p) const { return inUse_ ? L_ * p : p; }
    void readEditor(size_t end);
    void readMaterial(size_t end);
    void readObject(size_t end);
    void readTriMesh(const std::string& name, size_t end);
    void readKeyframer(size_t end);
    void readNode(size_t end);
    void readTrack(uint16_t id, AnimKeys& keys, size_t end);
    Vector3 colour(size_t end);

    ByteReader r_;
    Transform L_;
    bool inUse_, flip_;
    int flags_;
    MeshModel* root_ = nullptr;
    std::map<std::string, Brush> materials_;
    std::map<std::string, MeshModel*> meshes_;   // named meshes not yet taken by a keyframer node
    std::map<int, MeshModel*> nodes_;            // keyframer node ids
    // The animation length from the keyframer header; keys beyond it are dropped, and it stays 0
    // when the file has no header.
    int length_ = 0;
};

Entity* Reader3DS::read() {
    Chunk main;
    // A file that does not start with a main chunk is rejected before anything is allocated.
    if (!chunk(r_.size(), &main) || main.id != CHUNK_MAIN) {
        return nullptr;
    }
    root_ = new MeshModel;
    Chunk c;
    while (chunk(main.end, &c)) {
        if (c.id == CHUNK_EDITOR) {
            readEditor(c.end);
        } else if (c.id == CHUNK_KEYFRAMER) {
            readKeyframer(c.end);
        }
        // Seeking to the child's end skips whatever its reader left unread, and any chunk of
        // unknown id.
        r_.seek(c.end);
    }
    if (!(flags_ & LOAD_NO_ANIMATION)) {
        // The animator is made even when no keys were read, with length_ as its length.
        root_->animationData().animator = std::make_unique<Animator>(root_, length_);
    }
    return root_;
}

void Reader3DS::readEditor(size_t end) {
    Chunk c;
    while (chunk(end, &c)) {
        if (c.id == CHUNK_OBJECT) {
            readObject(c.end);
        } else if (c.id == CHUNK_MATERIAL && !(flags_ & LOAD_ANIMATION_ONLY)) {
            readMaterial(c.end);
        }
        r_.seek(c.end);
    }
}

// The first colour subchunk decides; without one the colour is white.
Vector3 Reader3DS::colour(size_t end) {
    Chunk c;
    while (chunk(end, &c)) {
        if (c.id == CHUNK_COLOUR_FLOAT) {
            return r_.vec3();
        }
        if (c.id == CHUNK_COLOUR_BYTES) {
            // The bytes are read in separate declarators and then the list, which fixes the red,
            // green, blue reading order.
            const float red = r_.u8() / 255.0f, green = r_.u8() / 255.0f;
            return {red, green, r_.u8() / 255.0f};
        }
        r_.seek(c.end);
    }
    return {1.0f, 1.0f, 1.0f};
}

void Reader3DS::readMaterial(size_t end) {
    Brush b;
    std::string name, file;
    Chunk c;
    while (chunk(end, &c)) {
        if (c.id == CHUNK_MATERIAL_NAME) {
            name = r_.cstr(c.end);
        } else if (c.id == CHUNK_MATERIAL_DIFFUSE) {
            const Vector3 col = colour(c.end);
            b.setColor(col.x, col.y, col.z);
        } else if (c.id == CHUNK_MATERIAL_TEXTURE) {
            Chunk t;
            while (chunk(c.end, &t)) {
                if (t.id == CHUNK_MAP_FILE) {
                    file = r_.cstr(t.end);
                }
                r_.seek(t.end);
            }
        }
        r_.seek(c.end);
    }
    // A textured material is drawn white so the diffuse colour does not tint the texture, whatever
    // order the subchunks came in.
    if (!file.empty()) {
        b.setTexture(0, loadModelTexture(file, 0), 0);
        b.setColor(1.0f, 1.0f, 1.0f);
    }
    // A later material with the same name replaces the earlier one.
    materials_[name] = b;
}

void Reader3DS::readObject(size_t end) {
    // The object's name is a null-terminated string ahead of its subchunks.
    const std::string name = r_.cstr(end);
    Chunk c;
    while (chunk(end, &c)) {
        if (c.id == CHUNK_TRIANGLE_MESH) {
            readTriMesh(name, c.end);
        }
        r_.seek(c.end);
    }
}

void Reader3DS::readTriMesh(const std::string& name, size_t end) {
    // The mesh is made, parented and named in meshes_ even when geometry is skipped, so keyframer
    // nodes can still find it; a repeated name replaces the map entry while the earlier mesh stays
    // under root_.
    auto* mesh = new MeshModel;
    mesh->setName(name);
    mesh->setParent(root_);
    meshes_[name] = mesh;
    const bool geometry = !(flags_ & LOAD_ANIMATION_ONLY);
    std::vector<Vertex> verts;
    std::vector<LoadedFace> faces;
    std::vector<Brush> brushes;
    std::map<std::string, int> brushIndex;
    Transform local;
    Chunk c;
    while (chunk(end, &c)) {
        if (c.id == CHUNK_VERTICES && geometry) {
            const int n = r_.u16();
            // The count is limited to the 12-byte vertices the chunk holds, so a larger count
            // cannot read past it.
            verts.assign(std::min<size_t>(n, r_.left(c.end) / 12), Vertex());
            for (Vertex& v : verts) {
                v.coords = point(r_.vec3());
            }
        } else if (c.id == CHUNK_FACES && geometry) {
            const int n = r_.u16();
            faces.clear();
            // Each face is three 16-bit vertex indices and a flags word, eight bytes; a short
            // chunk ends the list early.
            for (int f = 0; f < n && r_.left(c.end) >= 8; ++f) {
                LoadedFace face;
                face.v[0] = r_.u16();
                face.v[1] = r_.u16();
                face.v[2] = r_.u16();
                r_.u16();   // edge flags
                // Exchanging two corners reverses the winding under a mirroring matrix.
                if (flip_) {
                    std::swap(face.v[1], face.v[2]);
                }
                // −1 until a material group claims the face; buildSurfaces then puts it under the
                // default brush.
                face.brush = -1;
                faces.push_back(face);
            }
            Chunk g;
            while (chunk(c.end, &g)) {
                if (g.id == CHUNK_FACE_MATERIAL) {
                    const std::string material = r_.cstr(g.end);
                    // Each material name is resolved once, including names that match no material
                    // (−1), so a material named by several groups becomes one brush entry.
                    auto it = brushIndex.find(material);
                    int b = -1;
                    if (it != brushIndex.end()) {
                        b = it->second;
                    } else {
                        auto m = materials_.find(material);
                        if (m != materials_.end()) {
                            b = static_cast<int>(brushes.size());
                            brushes.push_back(m->second);
                        }
                        brushIndex[material] = b;
                    }
                    const int count = r_.u16();
                    for (int k = 0; k < count && r_.left(g.end) >= 2; ++k) {
                        const int f = r_.u16();
                        // Face numbers past the faces read are ignored.
                        if (f < static_cast<int>(faces.size())) {
                            faces[f].brush = b;
                        }
                    }
                }
                r_.seek(g.end);
            }
        } else if (c.id == CHUNK_TEXTURE_COORDS && geometry) {
            const int n = r_.u16();
            // Both texture coordinate sets receive the pair; coordinates beyond the vertices read
            // are ignored.
            for (int i = 0; i < n && i < static_cast<int>(verts.size()) && r_.left(c.end) >= 8; ++i) {
                const float u = r_.f32(), v = 1.0f - r_.f32();
                verts[i].texCoords[0][0] = verts[i].texCoords[1][0] = u;
                verts[i].texCoords[0][1] = verts[i].texCoords[1][1] = v;
            }
        } else if (c.id == CHUNK_MESH_MATRIX && r_.left(c.end) >= 48) {
            // Four rows of three floats, 48 bytes: the axes i, j, k and the origin.
            const Vector3 i = r_.vec3(), j = r_.vec3(), k = r_.vec3(), o = r_.vec3();
            local = throughLoaderMatrix(L_, Transform({i, j, k}, o), inUse_);
        }
        r_.seek(c.end);
    }
    // With no matrix chunk local keeps its default; vertices read in file space go through its
    // inverse to become local to the mesh, so this placement brings them back.
    mesh->setWorldTform(local);
    if (geometry) {
        const Transform inverse = local.inverse();
        for (Vertex& v : verts) {
            v.coords = inverse * v.coords;
        }
        buildSurfaces(mesh->mesh(), verts, faces, brushes);
        mesh->mesh().updateNormals();
    }
}

void Reader3DS::readKeyframer(size_t end) {
    Chunk c;
    while (chunk(end, &c)) {
        if (c.id == CHUNK_KEYFRAMER_HEADER) {
            // Header body: a 16-bit word left unused, a name, then the animation length.
            r_.u16();
            r_.cstr(c.end);
            length_ = r_.u16();
        } else if (c.id == CHUNK_NODE) {
            readNode(c.end);
        }
        r_.seek(c.end);
    }
}

void Reader3DS::readTrack(uint16_t id, AnimKeys& keys, size_t end) {
    // Track header: a flags word, eight skipped bytes, the key count and two more skipped bytes.
    r_.u16();
    r_.skip(8);
    const int count = r_.u16();
    r_.skip(2);
    Quat rotation;
    for (int k = 0; k < count && !r_.failed() && r_.pos() < end; ++k) {
        const int frame = r_.i32();
        const uint16_t spline = r_.u16();
        // Each of the five lowest bits set in the spline flags adds one float of spline data,
        // which is skipped.
        for (int bit = 1; bit <= 16; bit <<= 1) {
            if (spline & bit) {
                r_.f32();
            }
        }
        // Rotation keys are relative: each angle-axis turn is composed onto the running rotation,
        // so two quarter turns about one axis store a quarter turn and then a half turn.
        if (id == CHUNK_ROTATION_TRACK) {
            float angle = r_.f32();
            Vector3 axis = r_.vec3();
            // A zero axis adds no turn, but the running total is still stored for the frame.
            if (axis.length() > 0.000001f) {
                if (flip_) {
                    angle = -angle;
                }
                if (inUse_) {
                    axis = L_.m * axis;
                }
                const Quat r(std::cos(angle / 2), axis.normalized() * std::sin(angle / 2));
                rotation = (r * rotation).normalized();
            }
            // A key past the animation length is not stored, but its turn stays in the running
            // total.
            if (frame <= length_) {
                keys.rotation[frame] = rotation;
            }
        } else {
            const Vector3 v = r_.vec3();
            if (frame > length_) {
                continue;
            }
            if (id == CHUNK_POSITION_TRACK) {
                keys.position[frame] = point(v);
            } else {
                // Scale is a per-axis factor, so only the matrix part applies; under the default
                // 3ds matrix the y and z factors change places.
                keys.scale[frame] = inUse_ ? L_.m * v : v;
            }
        }
    }
}

void Reader3DS::readNode(size_t end) {
    NodeInfo node;
    Chunk c;
    while (chunk(end, &c)) {
        switch (c.id) {
        case CHUNK_NODE_HEADER:
            // The node's name, two 16-bit words skipped, then the parent's node id.
            node.name = r_.cstr(c.end);
            r_.u16();
            r_.u16();
            node.parent = r_.u16();
            break;
        case CHUNK_NODE_INSTANCE:
            node.instance = r_.cstr(c.end);
            break;
        case CHUNK_NODE_PIVOT:
            node.pivot = point(r_.vec3());
            break;
        case CHUNK_NODE_ID:
            node.id = r_.u16();
            break;
        case CHUNK_POSITION_TRACK:
        case CHUNK_ROTATION_TRACK:
        case CHUNK_SCALE_TRACK:
            if (!(flags_ & LOAD_NO_ANIMATION)) {
                readTrack(c.id, node.keys, c.end);
            }
            break;
        default:
            break;
        }
        r_.seek(c.end);
    }
    // Nodes must come after their parent: a parent id not yet seen drops the node, leaving any
    // mesh it names where it was.
    MeshModel* parent = root_;
    if (node.parent != NO_PARENT) {
        auto it = nodes_.find(node.parent);
        if (it == nodes_.end()) {
            return;
        }
        parent = it->second;
    }
    MeshModel* mesh = nullptr;
    // A dummy node has no geometry of its own; it becomes an empty entity named by its instance
    // name.
    if (node.name == "$$$DUMMY") {
        mesh = new MeshModel;
        mesh->setName(node.instance);
        mesh->setParent(root_);
    } else {
        auto it = meshes_.find(node.name);
        if (it == meshes_.end()) {
            return;
        }
        mesh = it->second;
        // Erasing the name means a second node naming the same mesh finds nothing and is dropped.
        meshes_.erase(it);
        if (node.pivot != Vector3()) {
            // Shifting the geometry by the negated pivot makes the pivot the mesh's origin.
            mesh->mesh().transform(Transform(Matrix3(), -node.pivot));
        }
    }
    // Skipping a parent that is the mesh itself or lies below it keeps a malformed file from
    // making a cycle.
    if (parent != mesh && !mesh->isSelfOrAncestorOf(parent)) {
        mesh->changeParent(parent, true);
    }
    if (!node.keys.empty()) {
        mesh->animationData().keys = std::move(node.keys);
    }
    // A node without an id cannot be named as a parent by later nodes.
    if (node.id >= 0) {
        nodes_[node.id] = mesh;
    }
}

}  // namespace

// The reader lives only for this call; the returned hierarchy, or null, is the caller's to
// register or free.
Entity* load3DS(const unsigned char* data, size_t size, const Transform& matrix, int flags) {
    return Reader3DS(data, size, matrix, flags).read();
}

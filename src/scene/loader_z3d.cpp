// The engine's chunked model format ("ZK3D"): textures, brushes and a node tree of meshes, bones and
// keys. Every chunk's length is checked against its parent's end before anything is read from it;
// a chunk that does not fit, a nesting deeper than MAX_DEPTH or a read past the end fails the load.
#include <memory>

#include "scene/animation.h"
#include "scene/loader.h"
#include "scene/loader_local.h"
#include "scene/mesh.h"
#include "scene/pivot.h"

namespace {

// Depth counts from 0 at a top-level node, so node chunks can nest 128 levels (depths 0 to 127)
// before readNode fails.
constexpr int MAX_DEPTH = 128;
// Texture coordinate sets and floats per set accepted in a vertex list (two of each are used).
constexpr int MAX_COORD_SETS = 8;
constexpr int MAX_FLOATS_PER_SET = 4;

// Compares exactly four bytes with no terminator, so name must have at least four characters.
bool tagIs(const char* tag, const char* name) {
    return tag[0] == name[0] && tag[1] == name[1] && tag[2] == name[2] && tag[3] == name[3];
}

// Entities read so far that have no parent yet; freed unless released.
struct Orphans {
    // Ownership passes on by nulling an entry (readNode) or clearing the list (read); entries
    // still present when the guard is destroyed, as on any early return, are freed with their
    // subtrees.
    std::vector<Entity*> list;
    ~Orphans() {
        for (Entity* e : list) {
            if (e != nullptr) {
                freeLoadedHierarchy(e);
            }
        }
    }
};

// Collects one node's MESH data until the node is built: brush is the mesh-wide brush index (-1
// for none), normals records whether vertices carried normals, and boned whether any BONE weight
// landed on them.
struct MeshBuild {
    bool present = false;
    int brush = -1;
    bool normals = false;
    bool boned = false;
    std::vector<Vertex> vertices;
    std::vector<LoadedFace> faces;
};

// A single-use reader. textures_, brushes_ and bones_ fill in file order, so a brush can use only
// textures listed before it.
class Z3DReader {
public:
    Z3DReader(const unsigned char* data, size_t size, int flags) : r_(data, size), flags_(flags) {}
    Entity* read();

private:
    // Reads a chunk header inside [pos, end): false (and failed) when it does not fit.
    bool chunk(size_t end, char tag[4], size_t* bodyEnd);
    void readTextures(size_t end);
    void readBrushes(size_t end);
    Entity* readNode(size_t end, int depth);
    void readMesh(MeshBuild& mesh, size_t end);
    void readVertices(MeshBuild& mesh, size_t end);
    void readBone(int bone, size_t end);
    void readKeys(AnimKeys& keys, size_t end);
    // Every loop tests this, so a failure at any depth stops all enclosing loops too.
    bool failed() const { return failed_ || r_.failed(); }

    ByteReader r_;
    int flags_;
    bool failed_ = false;
    std::vector<Texture> textures_;
    std::vector<Brush> brushes_;
    // Indexed by bone number in the order BONE chunks are met; a slot stays null until its node is
    // built.
    std::vector<Object*> bones_;
    std::vector<MeshBuild*> meshes_;   // the nodes being read, innermost last
};

bool Z3DReader::chunk(size_t end, char tag[4], size_t* bodyEnd) {
    if (r_.left(end) < 8) {
        failed_ = true;
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        tag[i] = static_cast<char>(r_.u8());
    }
    const int32_t length = r_.i32();
    // left(end) is measured after the 8 header bytes, so with 20 bytes before the header a length
    // of 12 fits and 13 fails.
    if (length < 0 || static_cast<size_t>(length) > r_.left(end)) {
        failed_ = true;
        return false;
    }
    *bodyEnd = r_.pos() + static_cast<size_t>(length);
    return true;
}

Entity* Z3DReader::read() {
    char tag[4];
    size_t end = 0;
    // The whole data must be one ZK3D chunk, and bytes after its body are ignored.
    if (!chunk(r_.size(), tag, &end) || !tagIs(tag, "ZK3D")) {
        return nullptr;
    }
    // The 32-bit value after the header must be below 2, or the data is refused.
    if (r_.i32() >= 2 || failed()) {
        return nullptr;
    }
    Orphans result;
    while (r_.pos() < end && !failed()) {
        size_t body = 0;
        if (!chunk(end, tag, &body)) {
            break;
        }
        // With LOAD_ANIMATION_ONLY, TEXS and BRUS bodies are skipped by the seek below.
        if (tagIs(tag, "TEXS") && !(flags_ & LOAD_ANIMATION_ONLY)) {
            readTextures(body);
        } else if (tagIs(tag, "BRUS") && !(flags_ & LOAD_ANIMATION_ONLY)) {
            readBrushes(body);
        } else if (tagIs(tag, "NODE")) {
            // Only the last top-level node is the result.
            for (Entity* e : result.list) {
                freeLoadedHierarchy(e);
            }
            result.list.clear();
            // Bone numbers restart for each top-level node.
            bones_.clear();
            if (Entity* node = readNode(body, 0)) {
                result.list.push_back(node);
            }
        }
        // Seeking to the body's end skips unknown chunks and any bytes a reader left unread.
        r_.seek(body);
    }
    if (failed() || result.list.empty()) {
        return nullptr;
    }
    Entity* root = result.list.back();
    // Clearing the list hands the root to the caller instead of letting Orphans free it.
    result.list.clear();
    return root;
}

void Z3DReader::readTextures(size_t end) {
    while (r_.pos() < end && !failed()) {
        const std::string file = r_.cstr(end);
        const int flags = r_.i32();
        const int blend = r_.i32();
        const float uOffset = r_.f32(), vOffset = r_.f32();
        const float uScale = r_.f32(), vScale = r_.f32();
        const float rotation = r_.f32();
        // The fixed fields are read before the bound is checked, so a record cut short by end
        // fails the whole load.
        if (failed() || r_.pos() > end) {
            failed_ = true;
            return;
        }
        // The low 16 bits go to the texture loader; bit 0x10000 selects coordinate set 1.
        Texture t = loadModelTexture(file, flags & 0xFFFF);
        if (flags & 0x10000) {
            t.setCoords(1);
        }
        t.setBlend(blend);
        // The stored values are the texture's own offsets, factors and angle (the commands negate
        // and invert what they are given; these setters undo that).
        if (uOffset != 0.0f || vOffset != 0.0f) {
            t.setPosition(-uOffset, -vOffset);
        }
        if (uScale != 1.0f || vScale != 1.0f) {
            // For example, stored scales (2, 0.5) give setScale(0.5, 2).
            t.setScale(1.0f / uScale, 1.0f / vScale);
        }
        if (rotation != 0.0f) {
            t.setRotation(-rotation * RAD_TO_DEG);
        }
        textures_.push_back(t);
    }
}

void Z3DReader::readBrushes(size_t end) {
    const int32_t slots = r_.i32();
    // Every brush ends with this many 4-byte texture indices, so the count is capped by the bytes
    // left divided by 4.
    if (slots < 0 || static_cast<size_t>(slots) > r_.left(end) / 4) {
        failed_ = true;
        return;
    }
    while (r_.pos() < end && !failed()) {
        Brush b;
        r_.cstr(end);   // the brush name is not kept
        const float red = r_.f32(), green = r_.f32(), blue = r_.f32(), alpha = r_.f32();
        const float shininess = r_.f32();
        const int blend = r_.i32();
        const int fx = r_.i32();
        b.setColor(red, green, blue);
        b.setAlpha(alpha);
        b.setShininess(shininess);
        b.setBlend(blend);
        b.setFX(fx);
        for (int i = 0; i < slots && !failed(); ++i) {
            const int t = r_.i32();
            // Each index is consumed, but slots beyond Brush::MAX_TEXTURES and indices outside
            // textures_ leave the slot unset; with two textures, index 5 is ignored.
            if (i < Brush::MAX_TEXTURES && t >= 0 && t < static_cast<int>(textures_.size())) {
                b.setTexture(i, textures_[t], 0);
            }
        }
        if (failed() || r_.pos() > end) {
            failed_ = true;
            return;
        }
        brushes_.push_back(b);
    }
}

void Z3DReader::readVertices(MeshBuild& mesh, size_t end) {
    const int flags = r_.i32();
    const int sets = r_.i32();
    const int perSet = r_.i32();
    if (failed() || sets < 0 || sets > MAX_COORD_SETS || perSet < 0 || perSet > MAX_FLOATS_PER_SET) {
        failed_ = true;
        return;
    }
    mesh.normals = (flags & 1) != 0;
    // Bytes per vertex: 12 for position, 12 for normal, 16 for colour, 4 per coordinate float;
    // flags 3 with one set of 2 floats gives 12+12+16+8 = 48.
    const size_t size = 12 + ((flags & 1) ? 12 : 0) + ((flags & 2) ? 16 : 0) + static_cast<size_t>(sets * perSet) * 4;
    mesh.vertices.clear();
    // size is at least 12, so the division is safe and the reservation stays within the chunk.
    mesh.vertices.reserve(r_.left(end) / size);
    // Only whole vertices are read; a trailing partial vertex is dropped.
    while (r_.left(end) >= size) {
        Vertex& v = mesh.vertices.emplace_back();
        v.coords = r_.vec3();
        if (flags & 1) {
            v.normal = r_.vec3();
        }
        if (flags & 2) {
            uint32_t argb = 0;
            const int shift[4] = {16, 8, 0, 24};   // red, green, blue, alpha
            for (int c = 0; c < 4; ++c) {
                float f = r_.f32();
                f = f > 1.0f ? 1.0f : f > 0.0f ? f : 0.0f;   // NaN gives 0
                // Each channel, clamped to [0, 1], becomes 0 to 255 and is packed at its shift
                // into an ARGB word; red 1.0 gives 255 << 16.
                argb |= static_cast<uint32_t>(f * 255.0f) << shift[c];
            }
            v.color = argb;
        }
        for (int s = 0; s < sets; ++s) {
            for (int k = 0; k < perSet; ++k) {
                const float f = r_.f32();
                // Every float is consumed to keep the next vertex aligned, but only the first two
                // of the first two sets are kept.
                if (s < 2 && k < 2) {
                    v.texCoords[s][k] = f;
                }
            }
        }
    }
}

void Z3DReader::readMesh(MeshBuild& mesh, size_t end) {
    mesh.present = true;
    // The mesh-wide brush index is range-checked only when the node is built.
    mesh.brush = r_.i32();
    char tag[4];
    while (r_.pos() < end && !failed()) {
        size_t body = 0;
        if (!chunk(end, tag, &body)) {
            return;
        }
        if (tagIs(tag, "VRTS")) {
            readVertices(mesh, body);
        } else if (tagIs(tag, "TRIS")) {
            // One brush index applies to each triangle in this TRIS chunk; further TRIS chunks add
            // to the same list.
            const int brush = r_.i32();
            while (r_.left(body) >= 12) {
                LoadedFace f;
                f.v[0] = r_.i32();
                f.v[1] = r_.i32();
                f.v[2] = r_.i32();
                f.brush = brush;
                mesh.faces.push_back(f);
            }
        }
        r_.seek(body);
    }
}

void Z3DReader::readBone(int bone, size_t end) {
    // The weights apply to the vertices of the innermost mesh node around this one.
    MeshBuild* target = nullptr;
    // Starts at meshes_.size() - 2, skipping this node's own entry, and goes outwards to the root,
    // stopping at the first node with a MESH chunk.
    for (size_t i = meshes_.size(); i-- > 1;) {
        if (meshes_[i - 1]->present) {
            target = meshes_[i - 1];
            break;
        }
    }
    while (r_.left(end) >= 8) {
        const int vertex = r_.i32();
        const float weight = r_.f32();
        // Entries are consumed but dropped when no mesh encloses the bone, the bone number is 255
        // or more, or the vertex index is outside that mesh.
        if (target == nullptr || bone >= 255 || vertex < 0 || vertex >= static_cast<int>(target->vertices.size())) {
            continue;
        }
        Vertex& v = target->vertices[vertex];
        for (int k = 0; k < 4; ++k) {
            // A slot holding 255 counts as free; a vertex that already has four bones drops the
            // new weight, yet the mesh is still marked boned.
            if (v.bones[k] == 255) {
                v.bones[k] = static_cast<uint8_t>(bone);
                v.weights[k] = weight;
                break;
            }
        }
        target->boned = true;
    }
}

void Z3DReader::readKeys(AnimKeys& keys, size_t end) {
    const int flags = r_.i32();
    // Record size from the flag bits: 4 for the frame, 12 position, 12 scale, 16 rotation; flags 5
    // give 4+12+16 = 32 bytes.
    const size_t size = 4 + ((flags & 1) ? 12 : 0) + ((flags & 2) ? 12 : 0) + ((flags & 4) ? 16 : 0);
    while (r_.left(end) >= size && !failed()) {
        const int frame = r_.i32();
        if (flags & 1) {
            keys.position[frame] = r_.vec3();
        }
        if (flags & 2) {
            keys.scale[frame] = r_.vec3();
        }
        if (flags & 4) {
            const float w = r_.f32(), x = r_.f32(), y = r_.f32(), z = r_.f32();
            keys.rotation[frame] = Quat(w, x, y, z);
        }
    }
}

Entity* Z3DReader::readNode(size_t end, int depth) {
    if (depth >= MAX_DEPTH) {
        failed_ = true;
        return nullptr;
    }
    const std::string name = r_.cstr(end);
    const Vector3 position = r_.vec3();
    const Vector3 scale = r_.vec3();
    const float w = r_.f32(), x = r_.f32(), y = r_.f32(), z = r_.f32();
    const Quat rotation(w, x, y, z);
    if (failed() || r_.pos() > end) {
        failed_ = true;
        return nullptr;
    }
    MeshBuild mesh;
    AnimKeys keys;
    Orphans kids;
    int bone = -1, frames = -1;
    // Pushed so that BONE chunks in descendant nodes can find this mesh; it is popped after the
    // loop, before any later return.
    meshes_.push_back(&mesh);
    char tag[4];
    while (r_.pos() < end && !failed()) {
        size_t body = 0;
        if (!chunk(end, tag, &body)) {
            break;
        }
        if (tagIs(tag, "MESH")) {
            readMesh(mesh, body);
        } else if (tagIs(tag, "ANIM")) {
            // Only the frame count is kept; the int before it and the float after it are
            // discarded.
            r_.i32();
            frames = r_.i32();
            r_.f32();
        } else if (tagIs(tag, "BONE")) {
            // A node gets one bone number at its first BONE chunk; the slot receives the node once
            // it is built.
            if (bone < 0) {
                bone = static_cast<int>(bones_.size());
                bones_.push_back(nullptr);
            }
            readBone(bone, body);
        } else if (tagIs(tag, "KEYS")) {
            if (!(flags_ & LOAD_NO_ANIMATION)) {
                readKeys(keys, body);
            }
        } else if (tagIs(tag, "NODE")) {
            // A failing child returns null with failed_ set, so the loop ends and Orphans skips
            // the null.
            kids.list.push_back(readNode(body, depth + 1));
        }
        r_.seek(body);
    }
    meshes_.pop_back();
    if (failed()) {
        return nullptr;
    }

    Object* node = nullptr;
    MeshModel* meshModel = nullptr;
    // A node with a BONE chunk becomes a Pivot; any other node becomes a MeshModel, even without a
    // MESH chunk.
    if (bone >= 0) {
        node = new Pivot;
        bones_[bone] = node;
    } else {
        meshModel = new MeshModel;
        node = meshModel;
    }
    node->setName(name);
    node->setLocalPosition(position);
    node->setLocalScale(scale);
    node->setLocalRotation(rotation);
    // Nulling each entry after parenting stops kids from freeing the children now attached to
    // node.
    for (Entity*& kid : kids.list) {
        kid->setParent(node);
        kid = nullptr;
    }
    if (!keys.empty()) {
        node->animationData().keys = std::move(keys);
    }
    if (meshModel != nullptr && mesh.present && !(flags_ & LOAD_ANIMATION_ONLY)) {
        buildSurfaces(meshModel->mesh(), mesh.vertices, mesh.faces, brushes_);
        // Normals are computed only when the vertex list carried none.
        if (!mesh.normals) {
            meshModel->mesh().updateNormals();
        }
        if (mesh.brush >= 0 && mesh.brush < static_cast<int>(brushes_.size())) {
            meshModel->setBrush(brushes_[mesh.brush]);
        }
    }
    if (flags_ & LOAD_NO_ANIMATION) {
        return node;
    }
    if (meshModel != nullptr && mesh.boned) {
        if (!(flags_ & LOAD_ANIMATION_ONLY)) {
            // Rest transforms relative to the mesh: the bones as they stand at load.
            const Transform meshInverse = meshModel->worldTform().inverse();
            std::vector<Transform> rest;
            for (Object* b : bones_) {
                // Bones not yet built get the identity; the others get the inverse of their load
                // pose relative to the mesh.
                rest.push_back(b ? (meshInverse * b->worldTform()).inverse() : Transform());
            }
            auto skin = std::make_unique<Skin>();
            skin->setBones(bones_, std::move(rest));
            meshModel->animationData().skin = std::move(skin);
            meshModel->setRenderSpace(1);
        }
        // A boned mesh always gets an animator, with 0 frames unless ANIM gave a positive count;
        // other nodes get one only after an ANIM chunk, since frames starts at -1.
        meshModel->animationData().animator = std::make_unique<Animator>(node, frames > 0 ? frames : 0);
    } else if (frames >= 0) {
        node->animationData().animator = std::make_unique<Animator>(node, frames);
    }
    return node;
}

}  // namespace

Entity* loadZ3D(const unsigned char* data, size_t size, const Transform&, int flags) {
    return Z3DReader(data, size, flags).read();
}

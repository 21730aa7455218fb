// The model-file dispatcher: extension to loader, the loader matrix table, the texture directory
// while a model loads, LoadMesh's flattening and LoadAnimMesh's first pose; plus what the loaders
// share (loader-matrix tests, building surfaces).
#include "scene/loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <vector>

#include "scene/animation.h"
#include "scene/loader_local.h"
#include "scene/mesh.h"
#include "scene/object.h"

namespace {

// The table is allocated on first use and never freed, so it stays usable by code that runs during
// static destruction.
std::map<std::string, Transform>& matrices() {
    static auto* table = new std::map<std::string, Transform>;
    return *table;
}

// Each char reaches tolower as unsigned char, since a negative char value is undefined for it.
std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Whole file into memory; false when it cannot be opened or read.
bool readFile(const std::string& file, std::vector<unsigned char>* out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    // The size comes from seeking to the end; a negative tellg means the stream cannot report a
    // position.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return false;
    }
    in.seekg(0, std::ios::beg);
    out->resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out->data()), size);
    // An empty file counts as read, so the loader receives zero bytes and rejects or accepts them
    // itself.
    return static_cast<bool>(in) || size == 0;
}

// Sets the texture directory for the length of one load.
struct TextureDirectoryScope {
    // The directory keeps its trailing separator: "models/tank.x" gives "models/", while a bare
    // file name gives an empty directory.
    explicit TextureDirectoryScope(const std::string& file) {
        const size_t cut = file.find_last_of("/\\");
        setTextureDirectory(cut == std::string::npos ? std::string() : file.substr(0, cut + 1));
    }
    // Runs when the loader returns, so the directory never outlives the one load.
    ~TextureDirectoryScope() { setTextureDirectory(""); }
};

}  // namespace

// [SECTION] Loader matrices
void resetLoaderMatrices() {
    // Clears entries added by setLoaderMatrix or by lookups of other extensions before the two
    // defaults go back.
    matrices().clear();
    matrices()["x"] = Transform();
    matrices()["3ds"] = Transform({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {});
}

void setLoaderMatrix(const std::string& ext, const Matrix3& m) {
    matrices()[ext] = Transform(m, {});
}

Transform loaderMatrix(const std::string& ext) {
    return matrices()[ext];
}

// Any of the nine matrix entries or three offsets more than 0.000001 from the identity's makes the
// matrix count as in use; the 3ds default differs at j.y and so is in use, the x default is not.
bool matrixInUse(const Transform& m) {
    const float a[12] = {m.m.i.x, m.m.i.y, m.m.i.z, m.m.j.x, m.m.j.y, m.m.j.z,
                         m.m.k.x, m.m.k.y, m.m.k.z, m.v.x,   m.v.y,   m.v.z};
    static const float id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int n = 0; n < 12; ++n) {
        if (std::fabs(a[n] - id[n]) > 0.000001f) {
            return true;
        }
    }
    return false;
}

// Conjugating re-expresses a local transform in the converted space: a point already taken through
// loader is taken back, moved by local in file space, then converted again.
Transform throughLoaderMatrix(const Transform& loader, const Transform& local, bool inUse) {
    return inUse ? loader * local * loader.inverse() : local;
}

// [SECTION] Loading
Entity* loadModelFile(const std::string& file, int flags) {
    // The extension is everything after the first dot of the name (lower case). The file itself is
    // opened under the name as given: file names are case-sensitive here.
    const std::string lower = lowerCase(file);
    // Example: "tank.old.x" gives the extension "old.x", which has no loader, so the result is
    // null.
    const size_t dot = lower.find('.');
    if (dot == std::string::npos) {
        return nullptr;
    }
    const std::string ext = lower.substr(dot + 1);
    Entity* (*loader)(const unsigned char*, size_t, const Transform&, int) = nullptr;
    if (ext == "x") {
        loader = loadX;
    } else if (ext == "3ds") {
        loader = load3DS;
    } else if (ext == "z3d") {
        loader = loadZ3D;
    } else {
        return nullptr;
    }
    // The lookup adds an identity entry for the extension when it is absent, even if the read
    // below then fails.
    const Transform matrix = loaderMatrix(ext);
    std::vector<unsigned char> bytes;
    if (!readFile(file, &bytes)) {
        return nullptr;
    }
    // Made only after a successful read, so a missing file leaves the texture directory untouched.
    TextureDirectoryScope dir(file);
    return loader(bytes.data(), bytes.size(), matrix, flags);
}

// Each pass descends to a childless entity, deletes it and climbs to its parent; the walk ends
// right after the root itself is deleted.
void freeLoadedHierarchy(Entity* root) {
    Entity* n = root;
    for (;;) {
        while (n->firstChild() != nullptr) {
            n = n->firstChild();
        }
        Entity* up = n->parent();
        const bool last = n == root;
        delete n;
        if (last) {
            return;
        }
        n = up;
    }
}

MeshModel* loadFlatMesh(const std::string& file) {
    Entity* root = loadModelFile(file, LOAD_NO_ANIMATION);
    if (root == nullptr) {
        return nullptr;
    }
    auto* flat = new MeshModel;
    // Children before their parent: a post-order walk.
    std::vector<Entity*> post;
    // Each entity is pushed twice: unexpanded, which queues its children in reverse so the first
    // child is handled first, then expanded, which emits it after all its descendants.
    std::vector<std::pair<Entity*, bool>> stack{{root, false}};
    while (!stack.empty()) {
        auto [e, expanded] = stack.back();
        stack.pop_back();
        if (expanded) {
            post.push_back(e);
            continue;
        }
        stack.push_back({e, true});
        std::vector<Entity*> kids;
        for (Entity* c = e->firstChild(); c != nullptr; c = c->nextSibling()) {
            kids.push_back(c);
        }
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back({*it, false});
        }
    }
    for (Entity* e : post) {
        Model* model = e->getModel();
        MeshModel* mesh = model ? model->getMeshModel() : nullptr;
        if (mesh != nullptr) {
            // Vertices are moved into the hierarchy's world space in place, since the loaded
            // meshes are freed right after; added to flat, they keep their placement under an
            // identity transform.
            mesh->mesh().transform(mesh->worldTform());
            flat->mesh().add(mesh->mesh());
        }
    }
    freeLoadedHierarchy(root);
    return flat;
}

Entity* loadAnimMesh(const std::string& file) {
    Entity* root = loadModelFile(file, 0);
    if (root == nullptr) {
        return nullptr;
    }
    Object* obj = root->getObject();
    // Only a root that carries an animator is posed; any other hierarchy is returned exactly as
    // loaded.
    if (obj != nullptr && obj->animation() != nullptr && obj->animation()->animator) {
        obj->animation()->animator->animate(1, 0.0f, 0, 0.0f);
    }
    return root;
}

int loadAnimSeq(Animator& animator, const std::string& file) {
    Entity* root = loadModelFile(file, LOAD_ANIMATION_ONLY);
    if (root == nullptr) {
        return -1;
    }
    Object* obj = root->getObject();
    const ObjectAnimation* a = obj ? obj->animation() : nullptr;
    // Without an animator in the file nothing is added, and the result is the number of the
    // Animator's current last sequence, −1 when it has none.
    const int last = a && a->animator ? animator.addSequencesFrom(*a->animator) : animator.countSequences() - 1;
    freeLoadedHierarchy(root);
    return last;
}

// [SECTION] Building surfaces
void buildSurfaces(MeshData& mesh, const std::vector<Vertex>& vertices, const std::vector<LoadedFace>& faces,
                   const std::vector<Brush>& brushes) {
    const int nv = static_cast<int>(vertices.size());
    const int nb = static_cast<int>(brushes.size());
    // Brush indices with equal brushes share one group (−1 and invalid indices: the default brush).
    std::vector<int> group(nb + 1, -1);
    std::vector<Brush> groupBrush;
    const Brush plain;
    auto groupOf = [&](int b) {
        const int slot = b >= 0 && b < nb ? b : nb;
        if (group[slot] < 0) {
            const Brush& br = slot < nb ? brushes[slot] : plain;
            int g = 0;
            // Groups are found by comparing brushes, so indices holding equal brushes share one
            // group and one set of surfaces; brushes {A, B, A} give groups 0, 1, 0.
            while (g < static_cast<int>(groupBrush.size()) && !(groupBrush[g] == br)) {
                ++g;
            }
            if (g == static_cast<int>(groupBrush.size())) {
                groupBrush.push_back(br);
            }
            group[slot] = g;
        }
        return group[slot];
    };
    std::vector<std::vector<int>> groupFaces;
    for (size_t f = 0; f < faces.size(); ++f) {
        const LoadedFace& face = faces[f];
        // A face that names a vertex outside the array is dropped and never creates a group.
        if (face.v[0] < 0 || face.v[0] >= nv || face.v[1] < 0 || face.v[1] >= nv || face.v[2] < 0 ||
            face.v[2] >= nv) {
            continue;
        }
        const int g = groupOf(face.brush);
        if (g >= static_cast<int>(groupFaces.size())) {
            groupFaces.resize(g + 1);
        }
        groupFaces[g].push_back(static_cast<int>(f));
    }
    // remap holds a vertex's index in the current surface; touched lists the entries set, so a
    // reset costs only what was used instead of nv.
    std::vector<int> remap(nv, -1);
    std::vector<int> touched;
    for (size_t g = 0; g < groupFaces.size(); ++g) {
        Surface* s = nullptr;
        for (int f : groupFaces[g]) {
            // A face adds at most three vertices, so a surface is cut once it holds more than
            // 65533: the last face added then reaches index 65535 at most, the top of the 16-bit
            // index range.
            if (s == nullptr || s->countVertices() > 65536 - 3) {
                s = mesh.createSurface(groupBrush[g]);
                // A new surface starts with an empty remap, so a vertex shared across the cut is
                // copied into both surfaces.
                for (int t : touched) {
                    remap[t] = -1;
                }
                touched.clear();
            }
            int idx[3];
            for (int c = 0; c < 3; ++c) {
                const int v = faces[f].v[c];
                if (remap[v] < 0) {
                    remap[v] = s->countVertices();
                    s->vertices().push_back(vertices[v]);
                    touched.push_back(v);
                }
                idx[c] = remap[v];
            }
            s->triangles().push_back({{static_cast<uint16_t>(idx[0]), static_cast<uint16_t>(idx[1]),
                                       static_cast<uint16_t>(idx[2])}});
        }
        if (s != nullptr) {
            s->geometryChanged();
        }
        // Reset per group as well, since each group's surfaces hold their own copies of shared
        // vertices.
        for (int t : touched) {
            remap[t] = -1;
        }
        touched.clear();
    }
}

Texture loadModelTexture(const std::string& file, int flags) {
    return Texture::load(file, flags);
}

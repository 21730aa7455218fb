// MD2 models: reading the file (header, texture coordinates, triangles, packed frames), the
// AnimateMD2 state machine and its per-update step, and building the blended pose. Every count and
// offset of the header is checked against the file size before anything is read or allocated.
#include "scene/md2.h"

#include <cmath>
#include <fstream>
#include <map>

#include "scene/loader_local.h"
#include "scene/mesh.h"
#include "scene/render_pass.h"

// Read-only model data built once by load and shared through data_ by each copy; box covers the
// decoded positions of every frame.
struct MD2Data {
    Box box;
    // vertices counts unique (file vertex, texture coordinate) pairs, so it can exceed the
    // header's vertex count.
    int frames = 0, vertices = 0, triangles = 0;
    std::vector<Vector3> scale, translate;   // per frame, engine axis order
    std::vector<uint8_t> packed;             // frames × vertices × (x, y, z, normal index)
    // Two floats (u, v) per unique vertex, already divided by the skin size.
    std::vector<float> uv;                   // per unique vertex
    std::vector<Triangle> tris;
};

namespace {

// The standard table in the file's axis order.
const float FILE_NORMALS[162][3] = {
    {-0.525731f, 0.000000f, 0.850651f}, {-0.442863f, 0.238856f, 0.864188f}, {-0.295242f, 0.000000f, 0.955423f},
    {-0.309017f, 0.500000f, 0.809017f}, {-0.162460f, 0.262866f, 0.951056f}, {0.000000f, 0.000000f, 1.000000f},
    {0.000000f, 0.850651f, 0.525731f}, {-0.147621f, 0.716567f, 0.681718f}, {0.147621f, 0.716567f, 0.681718f},
    {0.000000f, 0.525731f, 0.850651f}, {0.309017f, 0.500000f, 0.809017f}, {0.525731f, 0.000000f, 0.850651f},
    {0.295242f, 0.000000f, 0.955423f}, {0.442863f, 0.238856f, 0.864188f}, {0.162460f, 0.262866f, 0.951056f},
    {-0.681718f, 0.147621f, 0.716567f}, {-0.809017f, 0.309017f, 0.500000f}, {-0.587785f, 0.425325f, 0.688191f},
    {-0.850651f, 0.525731f, 0.000000f}, {-0.864188f, 0.442863f, 0.238856f}, {-0.716567f, 0.681718f, 0.147621f},
    {-0.688191f, 0.587785f, 0.425325f}, {-0.500000f, 0.809017f, 0.309017f}, {-0.238856f, 0.864188f, 0.442863f},
    {-0.425325f, 0.688191f, 0.587785f}, {-0.716567f, 0.681718f, -0.147621f}, {-0.500000f, 0.809017f, -0.309017f},
    {-0.525731f, 0.850651f, 0.000000f}, {0.000000f, 0.850651f, -0.525731f}, {-0.238856f, 0.864188f, -0.442863f},
    {0.000000f, 0.955423f, -0.295242f}, {-0.262866f, 0.951056f, -0.162460f}, {0.000000f, 1.000000f, 0.000000f},
    {0.000000f, 0.955423f, 0.295242f}, {-0.262866f, 0.951056f, 0.162460f}, {0.238856f, 0.864188f, 0.442863f},
    {0.262866f, 0.951056f, 0.162460f}, {0.500000f, 0.809017f, 0.309017f}, {0.238856f, 0.864188f, -0.442863f},
    {0.262866f, 0.951056f, -0.162460f}, {0.500000f, 0.809017f, -0.309017f}, {0.850651f, 0.525731f, 0.000000f},
    {0.716567f, 0.681718f, 0.147621f}, {0.716567f, 0.681718f, -0.147621f}, {0.525731f, 0.850651f, 0.000000f},
    {0.425325f, 0.688191f, 0.587785f}, {0.864188f, 0.442863f, 0.238856f}, {0.688191f, 0.587785f, 0.425325f},
    {0.809017f, 0.309017f, 0.500000f}, {0.681718f, 0.147621f, 0.716567f}, {0.587785f, 0.425325f, 0.688191f},
    {0.955423f, 0.295242f, 0.000000f}, {1.000000f, 0.000000f, 0.000000f}, {0.951056f, 0.162460f, 0.262866f},
    {0.850651f, -0.525731f, 0.000000f}, {0.955423f, -0.295242f, 0.000000f}, {0.864188f, -0.442863f, 0.238856f},
    {0.951056f, -0.162460f, 0.262866f}, {0.809017f, -0.309017f, 0.500000f}, {0.681718f, -0.147621f, 0.716567f},
    {0.850651f, 0.000000f, 0.525731f}, {0.864188f, 0.442863f, -0.238856f}, {0.809017f, 0.309017f, -0.500000f},
    {0.951056f, 0.162460f, -0.262866f}, {0.525731f, 0.000000f, -0.850651f}, {0.681718f, 0.147621f, -0.716567f},
    {0.681718f, -0.147621f, -0.716567f}, {0.850651f, 0.000000f, -0.525731f}, {0.809017f, -0.309017f, -0.500000f},
    {0.864188f, -0.442863f, -0.238856f}, {0.951056f, -0.162460f, -0.262866f}, {0.147621f, 0.716567f, -0.681718f},
    {0.309017f, 0.500000f, -0.809017f}, {0.425325f, 0.688191f, -0.587785f}, {0.442863f, 0.238856f, -0.864188f},
    {0.587785f, 0.425325f, -0.688191f}, {0.688191f, 0.587785f, -0.425325f}, {-0.147621f, 0.716567f, -0.681718f},
    {-0.309017f, 0.500000f, -0.809017f}, {0.000000f, 0.525731f, -0.850651f}, {-0.525731f, 0.000000f, -0.850651f},
    {-0.442863f, 0.238856f, -0.864188f}, {-0.295242f, 0.000000f, -0.955423f}, {-0.162460f, 0.262866f, -0.951056f},
    {0.000000f, 0.000000f, -1.000000f}, {0.295242f, 0.000000f, -0.955423f}, {0.162460f, 0.262866f, -0.951056f},
    {-0.442863f, -0.238856f, -0.864188f}, {-0.309017f, -0.500000f, -0.809017f}, {-0.162460f, -0.262866f, -0.951056f},
    {0.000000f, -0.850651f, -0.525731f}, {-0.147621f, -0.716567f, -0.681718f}, {0.147621f, -0.716567f, -0.681718f},
    {0.000000f, -0.525731f, -0.850651f}, {0.309017f, -0.500000f, -0.809017f}, {0.442863f, -0.238856f, -0.864188f},
    {0.162460f, -0.262866f, -0.951056f}, {0.238856f, -0.864188f, -0.442863f}, {0.500000f, -0.809017f, -0.309017f},
    {0.425325f, -0.688191f, -0.587785f}, {0.716567f, -0.681718f, -0.147621f}, {0.688191f, -0.587785f, -0.425325f},
    {0.587785f, -0.425325f, -0.688191f}, {0.000000f, -0.955423f, -0.295242f}, {0.000000f, -1.000000f, 0.000000f},
    {0.262866f, -0.951056f, -0.162460f}, {0.000000f, -0.850651f, 0.525731f}, {0.000000f, -0.955423f, 0.295242f},
    {0.238856f, -0.864188f, 0.442863f}, {0.262866f, -0.951056f, 0.162460f}, {0.500000f, -0.809017f, 0.309017f},
    {0.716567f, -0.681718f, 0.147621f}, {0.525731f, -0.850651f, 0.000000f}, {-0.238856f, -0.864188f, -0.442863f},
    {-0.500000f, -0.809017f, -0.309017f}, {-0.262866f, -0.951056f, -0.162460f}, {-0.850651f, -0.525731f, 0.000000f},
    {-0.716567f, -0.681718f, -0.147621f}, {-0.716567f, -0.681718f, 0.147621f}, {-0.525731f, -0.850651f, 0.000000f},
    {-0.500000f, -0.809017f, 0.309017f}, {-0.238856f, -0.864188f, 0.442863f}, {-0.262866f, -0.951056f, 0.162460f},
    {-0.864188f, -0.442863f, 0.238856f}, {-0.809017f, -0.309017f, 0.500000f}, {-0.688191f, -0.587785f, 0.425325f},
    {-0.681718f, -0.147621f, 0.716567f}, {-0.442863f, -0.238856f, 0.864188f}, {-0.587785f, -0.425325f, 0.688191f},
    {-0.309017f, -0.500000f, 0.809017f}, {-0.147621f, -0.716567f, 0.681718f}, {-0.425325f, -0.688191f, 0.587785f},
    {-0.162460f, -0.262866f, 0.951056f}, {0.442863f, -0.238856f, 0.864188f}, {0.162460f, -0.262866f, 0.951056f},
    {0.309017f, -0.500000f, 0.809017f}, {0.147621f, -0.716567f, 0.681718f}, {0.000000f, -0.525731f, 0.850651f},
    {0.425325f, -0.688191f, 0.587785f}, {0.587785f, -0.425325f, 0.688191f}, {0.688191f, -0.587785f, 0.425325f},
    {-0.955423f, 0.295242f, 0.000000f}, {-0.951056f, 0.162460f, 0.262866f}, {-1.000000f, 0.000000f, 0.000000f},
    {-0.850651f, 0.000000f, 0.525731f}, {-0.955423f, -0.295242f, 0.000000f}, {-0.951056f, -0.162460f, 0.262866f},
    {-0.864188f, 0.442863f, -0.238856f}, {-0.951056f, 0.162460f, -0.262866f}, {-0.809017f, 0.309017f, -0.500000f},
    {-0.864188f, -0.442863f, -0.238856f}, {-0.951056f, -0.162460f, -0.262866f}, {-0.809017f, -0.309017f, -0.500000f},
    {-0.681718f, 0.147621f, -0.716567f}, {-0.681718f, -0.147621f, -0.716567f}, {-0.850651f, 0.000000f, -0.525731f},
    {-0.688191f, 0.587785f, -0.425325f}, {-0.587785f, 0.425325f, -0.688191f}, {-0.425325f, 0.688191f, -0.587785f},
    {-0.425325f, -0.688191f, -0.587785f}, {-0.587785f, -0.425325f, -0.688191f}, {-0.688191f, -0.587785f, -0.425325f},
};

// The file's (x, y, z) in the engine's order: (y, z, x).
Vector3 engineAxes(float x, float y, float z) {
    // Frame scales, translations, packed bytes and the normal table all go through this order, so
    // they agree component by component.
    return {y, z, x};
}

}  // namespace

// Built on the first call as a function-local static and kept for the program's life; its indices
// match the file's normal indices 0 to 161.
const Vector3* md2Normals() {
    static const auto* table = [] {
        auto* t = new Vector3[162];
        for (int i = 0; i < 162; ++i) {
            t[i] = engineAxes(FILE_NORMALS[i][0], FILE_NORMALS[i][1], FILE_NORMALS[i][2]);
        }
        return t;
    }();
    return table;
}

// [SECTION] Reading
MD2Model* MD2Model::load(const unsigned char* bytes, size_t size) {
    ByteReader r(bytes, size);
    const uint32_t magic = r.u32();
    const int32_t version = r.i32();
    if (r.failed() || magic != 0x32504449u || version != 8) {   // "IDP2"
        return nullptr;
    }
    // Fifteen 32-bit header fields after magic and version; only the skin size, four counts and
    // three offsets below are used.
    int32_t h[15];
    for (int32_t& v : h) {
        v = r.i32();
    }
    if (r.failed()) {
        return nullptr;
    }
    const int skinWidth = h[0], skinHeight = h[1];
    // Counts and offsets are widened to 64 bits so the size checks cannot overflow.
    const int64_t nVerts = h[4], nST = h[5], nTris = h[6], nFrames = h[8];
    const int64_t ofsST = h[10], ofsTris = h[11], ofsFrames = h[12];
    // True when count records of each bytes fit between offset and the end; dividing rather than
    // multiplying avoids overflow. With size 1000, offset 900 and each 12, at most 8 records fit.
    const auto fits = [size](int64_t offset, int64_t count, int64_t each) {
        return offset >= 0 && count >= 0 && offset <= static_cast<int64_t>(size) &&
               count <= (static_cast<int64_t>(size) - offset) / each;
    };
    // At least one frame is required; each frame record is 40 bytes plus 4 per file vertex.
    if (nFrames <= 0 || nVerts < 0 || !fits(ofsST, nST, 4) || !fits(ofsTris, nTris, 12) || !fits(ofsFrames, nFrames, 40 + 4 * nVerts)) {
        return nullptr;
    }
    auto data = std::make_shared<MD2Data>();
    MD2Data& d = *data;
    // Unique (vertex, texture coordinate) pairs in triangle order; triangles stored as corners 0, 2, 1.
    std::map<std::pair<int, int>, int> unique;
    std::vector<int> fileVertex;
    for (int64_t t = 0; t < nTris; ++t) {
        // Each triangle is 12 bytes: three vertex indices, then three texture-coordinate indices,
        // all 16-bit.
        r.seek(static_cast<size_t>(ofsTris + 12 * t));
        int vi[3], ti[3];
        for (int& v : vi) {
            v = r.u16();
        }
        for (int& v : ti) {
            v = r.u16();
        }
        int corner[3];
        for (int c = 0; c < 3; ++c) {
            // Any index past its count refuses the whole file.
            if (vi[c] >= nVerts || ti[c] >= nST) {
                return nullptr;
            }
            // A pair already seen reuses its index; a new pair takes the next index and reads its
            // texture coordinate.
            auto [it, added] = unique.try_emplace({vi[c], ti[c]}, static_cast<int>(fileVertex.size()));
            if (added) {
                // Triangle corners are 16-bit, so at most 65536 unique vertices are allowed.
                if (fileVertex.size() >= 65536) {
                    return nullptr;
                }
                fileVertex.push_back(vi[c]);
                r.seek(static_cast<size_t>(ofsST + 4 * ti[c]));
                const auto s = static_cast<int16_t>(r.u16());
                const auto tt = static_cast<int16_t>(r.u16());
                // A zero skin size gives coordinates 0 rather than infinities.
                d.uv.push_back(skinWidth != 0 ? static_cast<float>(s) / static_cast<float>(skinWidth) : 0.0f);
                d.uv.push_back(skinHeight != 0 ? static_cast<float>(tt) / static_cast<float>(skinHeight) : 0.0f);
                r.seek(static_cast<size_t>(ofsTris + 12 * t + 12));
            }
            corner[c] = it->second;
        }
        d.tris.push_back({{static_cast<uint16_t>(corner[0]), static_cast<uint16_t>(corner[2]),
                           static_cast<uint16_t>(corner[1])}});
    }
    // Unique vertices repeat file vertices; a file whose frames would unpack to far more than its own
    // size is refused rather than allocated.
    if (static_cast<uint64_t>(nFrames) * fileVertex.size() * 4 > 16 * static_cast<uint64_t>(size) + 65536) {
        // A 10000-byte file with 100 frames and 500 unique vertices needs 200000 bytes against a
        // limit of 225536, so it loads.
        return nullptr;
    }
    d.frames = static_cast<int>(nFrames);
    d.vertices = static_cast<int>(fileVertex.size());
    d.triangles = static_cast<int>(d.tris.size());
    // Four bytes per unique vertex per frame, in engine axis order.
    d.packed.resize(static_cast<size_t>(d.frames) * d.vertices * 4);
    r.seek(static_cast<size_t>(ofsFrames));
    for (int f = 0; f < d.frames; ++f) {
        // Frame records are read in sequence: six floats, then the vertices 40 bytes after the
        // record's start.
        const size_t start = r.pos();
        const float sx = r.f32(), sy = r.f32(), sz = r.f32();
        const float tx = r.f32(), ty = r.f32(), tz = r.f32();
        const Vector3 scale = engineAxes(sx, sy, sz), translate = engineAxes(tx, ty, tz);
        d.scale.push_back(scale);
        d.translate.push_back(translate);
        const size_t verts = start + 40;
        for (int v = 0; v < d.vertices; ++v) {
            // Each unique vertex reads the bytes of its file vertex, and several unique vertices
            // can share one.
            const unsigned char* p = r.at(verts + 4 * static_cast<size_t>(fileVertex[v]));
            uint8_t* out = &d.packed[(static_cast<size_t>(f) * d.vertices + v) * 4];
            // Bytes are reordered as (y, z, x), matching engineAxes, so the per-frame scale and
            // translate apply component by component.
            out[0] = p[1];
            out[1] = p[2];
            out[2] = p[0];
            // A normal index outside the table falls back to entry 0.
            out[3] = p[3] < 162 ? p[3] : 0;
            // The box grows over every frame, so it bounds the model in any pose.
            d.box.update(translate + mulComponents(scale, Vector3(out[0], out[1], out[2])));
        }
        // Steps to the next frame record by the file's vertex count, not the unique count.
        r.seek(verts + 4 * static_cast<size_t>(nVerts));
    }
    if (r.failed()) {
        return nullptr;
    }
    // Builds the normal table before any pose is computed.
    md2Normals();
    return new MD2Model(std::move(data));
}

MD2Model* MD2Model::loadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    // Reads the whole file into memory and parses it with load; a file that cannot be opened gives
    // null.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return load(bytes.data(), bytes.size());
}

// [SECTION] Model
MD2Model::MD2Model(std::shared_ptr<const MD2Data> data) : data_(std::move(data)), pose_(std::make_unique<MeshData>()) {
    // One surface holds the whole model: its vertex count is the unique count, and the data's
    // triangles index into it.
    Surface* s = pose_->createSurface(Brush());
    s->vertices().resize(data_->vertices);
    s->triangles().assign(data_->tris.begin(), data_->tris.end());
    for (int v = 0; v < data_->vertices; ++v) {
        s->vertices()[v].texCoords[0][0] = data_->uv[2 * v];
        s->vertices()[v].texCoords[0][1] = data_->uv[2 * v + 1];
    }
    s->geometryChanged();
    // Fills positions and normals from the current animation state before the model is first
    // drawn.
    buildPose();
}

// A copy shares the immutable MD2Data but gets its own pose mesh, so copies can show different
// frames.
MD2Model::MD2Model(const MD2Model& src) : Model(src), data_(src.data_), pose_(std::make_unique<MeshData>()) {
    Surface* s = pose_->createSurface(Brush());
    const Surface& from = src.surface();
    s->vertices() = from.vertices();
    s->triangles() = from.triangles();
    s->geometryChanged();
    buildPose();
}

MD2Model::~MD2Model() = default;

Entity* MD2Model::clone() const {
    return new MD2Model(*this);
}

int MD2Model::frameCount() const {
    return data_->frames;
}

const Box& MD2Model::box() const {
    return data_->box;
}

Surface& MD2Model::surface() const {
    // The pose mesh holds just the one surface that either constructor creates.
    return *pose_->surfaces()[0];
}

// [SECTION] Animation
void MD2Model::animateMD2(int mode, float speed, int first, int last, float transition) {
    // Frames are put in ascending order and clamped to [0, frames - 1]; with 10 frames, (12, 3)
    // becomes first 3, last 9.
    if (last < first) {
        std::swap(first, last);
    }
    const int top = data_->frames - 1;
    first = first < 0 ? 0 : first > top ? top : first;
    last = last < 0 ? 0 : last > top ? top : last;
    // A positive transition captures the pose now shown as the start of a cross-fade. progress_
    // grows by 1/transition on each animate call, so transition counts updates, not time: 4 gives
    // four steps.
    if (transition > 0.0f) {
        // Capture the pose now shown, then blend from it.
        std::vector<float> captured(static_cast<size_t>(data_->vertices) * 6);
        for (int v = 0; v < data_->vertices; ++v) {
            Vector3 p, n;
            poseVertex(v, &p, &n);
            float* out = &captured[static_cast<size_t>(v) * 6];
            out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = n.x, out[4] = n.y, out[5] = n.z;
        }
        transition_ = std::move(captured);
        progress_ = 0.0f;
        rate_ = 1.0f / transition;
        mode |= TRANSITION;
    } else {
        mode &= ~TRANSITION;
    }
    speed_ = speed;
    first_ = first;
    last_ = last;
    length_ = last - first;
    // Mode 1 always starts at first; other modes start at last when speed is negative, playing the
    // range backwards.
    const float start = static_cast<float>((mode & ~TRANSITION) == 1 ? first : speed < 0.0f ? last : first);
    mode_ = mode;
    time_ = start;
    // With zero speed or a range of one frame there is nothing to play: only a pending transition
    // is kept, and the pose holds the start frame.
    if (speed == 0.0f || length_ == 0) {
        mode_ &= TRANSITION;
        fraction_ = 0.0f;
        frameA_ = frameB_ = static_cast<int>(start);
    }
}

void MD2Model::animate(float elapsed) {
    Object::animate(elapsed);
    // mode_ 0 means no playback and no transition.
    if (mode_ == 0) {
        return;
    }
    // time_ does not advance during a transition; once it ends, playback continues from time_.
    if (mode_ & TRANSITION) {
        progress_ += rate_;
        // A small tolerance keeps n steps of 1/n from falling just short of 1.
        if (progress_ < 1.0f - 0.00001f) {
            return;
        }
        mode_ &= ~TRANSITION;
        if (mode_ == 0) {
            return;
        }
    }
    const float first = static_cast<float>(first_), last = static_cast<float>(last_);
    // For range 0 to 10 at time 9.5 with a step of 1: mode 1 wraps to 0.5, mode 2 reflects to 9.5
    // and reverses speed, and any other mode stops at 10 and clears mode_.
    time_ += elapsed * speed_;
    if (time_ >= last) {
        if (mode_ == 1) {
            time_ -= static_cast<float>(length_);
        } else if (mode_ == 2) {
            time_ = last - (time_ - last);
            speed_ = -speed_;
        } else {
            time_ = last;
            mode_ = 0;
        }
    } else if (time_ < first) {
        if (mode_ == 1) {
            time_ += static_cast<float>(length_);
        } else if (mode_ == 2) {
            time_ = first + (first - time_);
            speed_ = -speed_;
        } else {
            time_ = first;
            mode_ = 0;
        }
    }
    // A step longer than the range could leave the time outside it; keep it inside.
    time_ = time_ < first ? first : time_ > last ? last : time_;
    frameA_ = static_cast<int>(std::floor(time_));
    frameB_ = frameA_ + 1;
    // In mode 1, the last frame stands for first: at time 9.5 in range 0 to 10, frame 9 blends
    // into frame 0.
    if (mode_ == 1 && frameB_ == last_) {
        frameB_ = first_;
    }
    // fraction_ is the weight of frameB_ in poseVertex.
    fraction_ = time_ - static_cast<float>(frameA_);
}

// [SECTION] Pose
void MD2Model::poseVertex(int v, Vector3* position, Vector3* normal) const {
    const MD2Data& d = *data_;
    const Vector3* normals = md2Normals();
    const int top = d.frames - 1;
    // Decodes frame f of vertex v as translate plus scale times the packed bytes, with the table
    // normal.
    const auto at = [&](int f, Vector3* p, Vector3* n) {
        f = f < 0 ? 0 : f > top ? top : f;   // frame b can be one past the last frame, with weight 0
        const uint8_t* e = &d.packed[(static_cast<size_t>(f) * d.vertices + v) * 4];
        *p = d.translate[f] + mulComponents(d.scale[f], Vector3(e[0], e[1], e[2]));
        *n = normals[e[3]];
    };
    Vector3 pa, na, pb, nb;
    float t = fraction_;
    // During a transition the pose blends from the captured pose to the frame at time_ by
    // progress_, instead of between frameA_ and frameB_.
    if ((mode_ & TRANSITION) && !transition_.empty()) {
        const float* b = &transition_[static_cast<size_t>(v) * 6];
        pa = {b[0], b[1], b[2]};
        na = {b[3], b[4], b[5]};
        at(static_cast<int>(time_), &pb, &nb);
        t = progress_;
    } else {
        at(frameA_, &pa, &na);
        at(frameB_, &pb, &nb);
    }
    *position = pa + (pb - pa) * t;
    *normal = na + (nb - na) * t;
}

void MD2Model::buildPose() {
    Surface& s = surface();
    VertexArray& verts = s.vertices();
    // Stops at the smaller of the data's and the surface's vertex counts.
    for (int v = 0; v < data_->vertices && v < static_cast<int>(verts.size()); ++v) {
        poseVertex(v, &verts[v].coords, &verts[v].normal);
    }
    s.markForUpload(0);
}

void MD2Model::render(RenderPass& pass) {
    // The frustum is moved into model space and tested against the all-frames box, so a culled
    // model never builds its pose.
    if (pass.frustum.transformed(renderTform().inverse()).outside(box())) {
        return;
    }
    // The pose is rebuilt here at render time; animate only advances the frame state.
    buildPose();
    Surface& s = surface();
    gxVertexBuffer* buffer = s.getVertexBuffer(pass.buffers);
    // Nothing is queued when the surface has no vertex buffer for this pass.
    if (buffer != nullptr) {
        pass.queue(buffer, 0, s.countVertices(), 0, s.deviceTriangles(), renderBrush());
    }
}

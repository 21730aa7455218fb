// Texture records and frame sets: loading (filters, texture directory, plain, animated and cube
// pictures), sharing of frame sets through one registry, the 2D transform, and the live set of
// textures made by commands.
#include "scene/texture.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>
#include <vector>

#include "langrt/error.h"
#include "langrt/handle_pool.h"
#include "scene/texture_canvas.h"

// The frames of one load (or of one CreateTexture, then not registered and nameless).
struct FrameSet {
    // Counts the TextureRecords sharing the set, plus each reuse through findOrLoad. The last
    // releaseSet frees its canvases.
    int refs = 1;
    // True only for sets in the registry, where they are matched on name, flags and all four frame
    // parameters together.
    bool registered = false;
    std::string name;
    int flags = 0;
    int width = 0, height = 0, first = 0, count = 0;
    std::vector<gxCanvas*> canvases;
};

struct TextureRecord {
    // Counts the Texture handles that point at this record.
    int refs = 1;
    FrameSet* set = nullptr;
    int blend = 2;
    int coords = 0;
    uint8_t transparent = 0;
    float uScale = 1.0f, vScale = 1.0f, uOffset = 0.0f, vOffset = 0.0f, angle = 0.0f;
    uint8_t transformed = 0;   // set once scale, rotation or offset was given
    gxTform matrix{};          // kept up to date with every change, so brushes may point at it
};

namespace {

struct TextureLibrary {
    // While this is null, nothing loads and no canvas is freed.
    TextureCanvases* canvases = nullptr;
    std::vector<FrameSet*> frameSets;   // the registry of loaded frame sets
    // Substring filters, stored lowercased, each with the flags it adds.
    std::vector<std::pair<std::string, int>> filters;
    std::string directory;
    HandlePool<Texture> live{HANDLE_TEXTURE};
};

TextureLibrary& lib() {
    // Never destroyed: records and frame sets may be released by other objects' destructors at exit.
    static TextureLibrary* library = new TextureLibrary;
    return *library;
}

std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Drops one reference. At zero, the canvases are freed through the seam if it is still set, a
// registered set leaves the registry, and the set is deleted.
void releaseSet(FrameSet* set) {
    if (--set->refs > 0) {
        return;
    }
    if (TextureCanvases* c = lib().canvases) {
        for (gxCanvas* canvas : set->canvases) {
            c->free(canvas);
        }
    }
    if (set->registered) {
        auto& sets = lib().frameSets;
        sets.erase(std::find(sets.begin(), sets.end(), set));
    }
    delete set;
}

// [SECTION] Loading frames
// A cube strip: six faces side by side, each copied into its face of one cube canvas.
std::vector<gxCanvas*> loadCube(TextureCanvases& c, const std::string& path, int flags) {
    std::vector<gxCanvas*> out;
    // The strip is loaded into system memory for copying, with only the colour, alpha, mask and
    // high-colour flags. The full flags go to the cube canvas.
    gxCanvas* strip = c.load(path, (flags & (TEX_COLOR | TEX_ALPHA | TEX_MASKED | TEX_HIGH_COLOR)) | TEX_SYSTEM_MEMORY);
    if (strip == nullptr) {
        return out;
    }
    const int w = c.width(strip), h = c.height(strip);
    // The width must split into six equal faces: a 384 × 64 strip gives six 64 × 64 faces.
    // Otherwise no frame comes back, and the strip is still freed.
    if (w % 6 == 0 && w > 0) {
        const int face = w / 6;
        if (gxCanvas* cube = c.create(face, h, flags)) {
            for (int i = 0; i < 6; ++i) {
                c.setCubeFace(cube, i);
                c.copy(cube, 0, 0, strip, i * face, 0, face, h);
            }
            // The cube is left with face 1 selected.
            c.setCubeFace(cube, 1);
            out.push_back(cube);
        }
    }
    c.free(strip);
    return out;
}

// count frames of width × height cut from the picture, starting at frame first, row by row.
std::vector<gxCanvas*> loadAnim(TextureCanvases& c, const std::string& path, int flags, int width, int height,
                                int first, int count) {
    std::vector<gxCanvas*> out;
    gxCanvas* pic = c.load(path, (flags & (TEX_COLOR | TEX_ALPHA | TEX_MASKED | TEX_HIGH_COLOR)) | TEX_SYSTEM_MEMORY);
    if (pic == nullptr) {
        return out;
    }
    const int iw = c.width(pic), ih = c.height(pic);
    const int perRow = iw / width;
    // Checks in 64 bits that the picture holds frames first to first + count - 1. A 256 × 128
    // picture of 64 × 64 frames holds 4 × 2 = 8, so first 5 with count 3 fits and starts at (64,
    // 64). A frame wider than the picture makes perRow 0 and fails here, before the modulo.
    if (static_cast<long long>(ih / height) * perRow >= static_cast<long long>(first) + count) {
        int x = width * (first % perRow), y = height * (first / perRow);
        for (int n = 0; n < count; ++n) {
            gxCanvas* frame = c.create(width, height, flags);
            // A failed create stops early and returns the frames made so far.
            if (frame == nullptr) {
                break;
            }
            c.copy(frame, 0, 0, pic, x, y, width, height);
            out.push_back(frame);
            // Moves to the next row when another frame would not fit on this one.
            if (x + 2 * width > iw) {
                x = 0;
                y += height;
            } else {
                x += width;
            }
        }
    }
    c.free(pic);
    return out;
}

std::vector<gxCanvas*> loadFrames(const std::string& path, int flags, int width, int height, int first, int count) {
    TextureCanvases* c = lib().canvases;
    if (c == nullptr) {
        return {};
    }
    // The cube flag wins over frame parameters. Cutting frames needs all four parameters valid;
    // otherwise one plain canvas is loaded.
    if (flags & TEX_CUBE_MAP) {
        return loadCube(*c, path, flags);
    }
    if (width > 0 && height > 0 && first >= 0 && count > 0) {
        return loadAnim(*c, path, flags, width, height, first, count);
    }
    gxCanvas* canvas = c->load(path, flags);
    return canvas ? std::vector<gxCanvas*>{canvas} : std::vector<gxCanvas*>{};
}

// The registered set of (name, flags, frame parameters) with a new reference, or a freshly loaded
// and registered one; null when the file yields no frame.
FrameSet* findOrLoad(const std::string& name, const std::string& path, int flags, int width, int height, int first,
                     int count) {
    // A linear search. A match takes a new reference instead of loading again.
    for (FrameSet* s : lib().frameSets) {
        if (s->name == name && s->flags == flags && s->width == width && s->height == height && s->first == first &&
            s->count == count) {
            ++s->refs;
            return s;
        }
    }
    std::vector<gxCanvas*> frames = loadFrames(path, flags, width, height, first, count);
    // Nothing is registered for a file that yields no frame.
    if (frames.empty()) {
        return nullptr;
    }
    auto* set = new FrameSet{1, true, name, flags, width, height, first, count, std::move(frames)};
    lib().frameSets.push_back(set);
    return set;
}

std::string fullPath(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(file, ec);
    // On failure the name is used as given. Otherwise it is made absolute and lexically
    // normalised, so different spellings of one path share a key.
    return ec ? file : p.lexically_normal().string();
}

void updateMatrix(TextureRecord* r) {
    const float c = std::cos(r->angle), s = std::sin(r->angle);
    // The first two rows hold the rotated, scaled u and v axes, and the last row holds the offset.
    // transformCoords applies them to (u, v) as a row vector.
    r->matrix = {{{c * r->uScale, -s * r->vScale, 0.0f},
                  {s * r->uScale, c * r->vScale, 0.0f},
                  {0.0f, 0.0f, 1.0f},
                  {r->uOffset, r->vOffset, 0.0f}}};
    // Marks the record so that matrix() stops returning null.
    r->transformed = 1;
}

}  // namespace

// [SECTION] Canvases seam
void setTextureCanvases(TextureCanvases* canvases) {
    lib().canvases = canvases;
}

TextureCanvases* textureCanvases() {
    return lib().canvases;
}

// [SECTION] Handles
Texture::Texture(const Texture& t) : rec_(t.rec_) {
    if (rec_) {
        ++rec_->refs;
    }
}

// The new reference is taken before the old one is released, so self-assignment never drops the
// count to zero.
Texture& Texture::operator=(const Texture& t) {
    if (t.rec_) {
        ++t.rec_->refs;
    }
    release();
    rec_ = t.rec_;
    return *this;
}

Texture::~Texture() {
    release();
}

void Texture::release() {
    // The last handle deletes the record and drops its reference to the set.
    if (rec_ && --rec_->refs == 0) {
        releaseSet(rec_->set);
        delete rec_;
    }
    rec_ = nullptr;
}

// [SECTION] Construction
Texture Texture::load(const std::string& file, int flags, int width, int height, int first, int count) {
    const int eff = effectiveTextureFlags(file, flags);
    std::string name = file;
    // A leading "./" or ".\" is dropped before any lookup.
    if (name.rfind(".\\", 0) == 0 || name.rfind("./", 0) == 0) {
        name.erase(0, 2);
    }
    FrameSet* set = nullptr;
    const std::string& dir = lib().directory;
    // With a texture directory set, the base name is tried there first. "./Tex/Wall.PNG" with
    // directory "gfx/" gets the key "gfx/wall.png" and loads "gfx/Wall.PNG". Keys are lowercased;
    // paths are not.
    if (!dir.empty()) {
        const size_t cut = name.find_last_of("/\\");
        const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
        set = findOrLoad(dir + lowerCase(base), dir + base, eff, width, height, first, count);
    }
    if (set == nullptr) {
        // The fallback key is the lowercased absolute path.
        set = findOrLoad(lowerCase(fullPath(name)), name, eff, width, height, first, count);
    }
    if (set == nullptr) {
        return Texture();
    }
    auto* rec = new TextureRecord;
    rec->set = set;
    // Masked textures get alpha from effectiveTextureFlags but are not counted as transparent.
    rec->transparent = (eff & TEX_ALPHA) && !(eff & TEX_MASKED);
    return Texture(rec);
}

Texture Texture::create(int width, int height, int flags, int frames) {
    auto* set = new FrameSet;
    // Created sets are never registered, so each create gets its own frames.
    set->flags = flags | TEX_SURFACE;
    if (TextureCanvases* c = lib().canvases) {
        // The frames of one texture share a budget (each charged at least 64 KB for its canvas and
        // device texture): a huge frame count stops there, as it would when memory runs out,
        // instead of taking all of it first.
        int64_t budget = MAX_TEXTURE_FRAME_BYTES;
        for (int i = 0; i < frames; ++i) {
            gxCanvas* canvas = c->create(width, height, set->flags);
            if (canvas == nullptr) {
                break;
            }
            set->canvases.push_back(canvas);
            // Each frame costs width × height × 4 bytes, and at least 65536: a 256 × 256 frame
            // costs 262144, a 16 × 16 one 65536. The loop stops once the remaining budget cannot
            // pay for another frame of the same cost.
            const int64_t cost = std::max<int64_t>(int64_t{c->width(canvas)} * c->height(canvas) * 4, 65536);
            budget -= cost;
            if (budget < cost) {
                break;
            }
        }
    }
    // A record is returned even when no canvas was made.
    auto* rec = new TextureRecord;
    rec->set = set;
    rec->transparent = (set->flags & TEX_ALPHA) && !(set->flags & TEX_MASKED);
    return Texture(rec);
}

// [SECTION] Queries
int Texture::frameCount() const {
    return rec_ ? static_cast<int>(rec_->set->canvases.size()) : 0;
}

gxCanvas* Texture::frame(int index) const {
    // Out-of-range indexes and null handles give null.
    return index >= 0 && index < frameCount() ? rec_->set->canvases[index] : nullptr;
}

int Texture::width() const {
    gxCanvas* c = frame(0);
    return c && lib().canvases ? lib().canvases->width(c) : 0;
}

int Texture::height() const {
    gxCanvas* c = frame(0);
    return c && lib().canvases ? lib().canvases->height(c) : 0;
}

int Texture::flags() const {
    return rec_ ? rec_->set->flags : 0;
}

bool Texture::transparent() const {
    return rec_ && rec_->transparent;
}

bool Texture::frame0Masked() const {
    gxCanvas* c = frame(0);
    return c && lib().canvases && (lib().canvases->flags(c) & TEX_MASKED);
}

const std::string& Texture::name() const {
    static const std::string none;
    return rec_ ? rec_->set->name : none;
}

int Texture::blend() const {
    return rec_ ? rec_->blend : 0;
}

int Texture::coords() const {
    return rec_ ? rec_->coords : 0;
}

const gxTform* Texture::matrix() const {
    // Null until a scale, rotation or position has been set.
    return rec_ && rec_->transformed ? &rec_->matrix : nullptr;
}

void Texture::transformCoords(float u, float v, float* uOut, float* vOut) const {
    // u' = u·m00 + v·m10 + m30. With no rotation, setScale(2, 2) and setPosition(0.25, 0) give u'
    // = 0.5u - 0.25.
    const gxTform* m = matrix();
    if (m == nullptr) {
        *uOut = u;
        *vOut = v;
        return;
    }
    *uOut = u * m->m[0][0] + v * m->m[1][0] + m->m[3][0];
    *vOut = u * m->m[0][1] + v * m->m[1][1] + m->m[3][1];
}

// [SECTION] Settings
void Texture::setBlend(int blend) {
    if (rec_) {
        rec_->blend = blend;
    }
}

void Texture::setCoords(int coords) {
    if (rec_) {
        rec_->coords = coords;
    }
}

void Texture::setScale(float uScale, float vScale) {
    if (rec_) {
        // Scales are stored as reciprocals, so setScale(2, 2) multiplies coordinates by 0.5.
        rec_->uScale = 1.0f / uScale;
        rec_->vScale = 1.0f / vScale;
        updateMatrix(rec_);
    }
}

void Texture::setRotation(float degrees) {
    if (rec_) {
        // Stored negated and in radians.
        rec_->angle = -degrees * DEG_TO_RAD;
        updateMatrix(rec_);
    }
}

void Texture::setPosition(float uOffset, float vOffset) {
    if (rec_) {
        // Offsets are stored negated.
        rec_->uOffset = -uOffset;
        rec_->vOffset = -vOffset;
        updateMatrix(rec_);
    }
}

void Texture::setCubeFace(int face) {
    gxCanvas* c = frame(0);
    // Faces outside 0–5 are ignored.
    if (c && lib().canvases && face >= 0 && face < 6) {
        lib().canvases->setCubeFace(c, face);
    }
}

void Texture::setCubeMode(int mode) {
    gxCanvas* c = frame(0);
    if (c && lib().canvases) {
        lib().canvases->setCubeMode(c, mode);
    }
}

// [SECTION] Filters and loader settings
void clearTextureFilters() {
    lib().filters.clear();
}

void addTextureFilter(const std::string& match, int flags) {
    lib().filters.emplace_back(lowerCase(match), flags);
}

void resetTextureFilters() {
    clearTextureFilters();
    // The empty match is a substring of every name, so by default every load gets the colour and
    // mipmap flags.
    addTextureFilter("", TEX_COLOR | TEX_MIPMAP);
}

int effectiveTextureFlags(const std::string& file, int flags) {
    const std::string lower = lowerCase(file);
    for (const auto& [match, extra] : lib().filters) {
        // Every matching filter adds its flags, not just the first.
        if (lower.find(match) != std::string::npos) {
            flags |= extra;
        }
    }
    flags |= TEX_SURFACE;
    // Masked implies colour and alpha.
    if (flags & TEX_MASKED) {
        flags |= TEX_COLOR | TEX_ALPHA;
    }
    return flags;
}

void setTextureDirectory(const std::string& dir) {
    lib().directory = dir;
}

const std::string& textureDirectory() {
    return lib().directory;
}

// Counts registered sets only; created sets are not included.
int activeFrameSets() {
    return static_cast<int>(lib().frameSets.size());
}

// [SECTION] Live set
int registerTexture(const Texture& t) {
    // The live set holds its own copy, so the texture lives until freeTexture. Handle 0 means the
    // pool refused it.
    const int handle = lib().live.add(std::make_unique<Texture>(t));
    if (handle == 0) {
        runtimeError("Too many textures");
    }
    return handle;
}

Texture* findTexture(int handle) {
    return lib().live.get(handle);
}

Texture& requireTexture(int handle) {
    Texture* t = findTexture(handle);
    if (t == nullptr) {
        runtimeError("Texture does not exist");
    }
    return *t;
}

void freeTexture(int handle) {
    // Taking the entry destroys that copy and releases its reference.
    lib().live.take(handle);
}

void freeAllTextures() {
    for (int h : lib().live.handles()) {
        lib().live.take(h);
    }
}

int liveTextureCount() {
    return lib().live.size();
}

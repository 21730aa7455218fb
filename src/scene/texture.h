// Texture: a handle to a shared, reference-counted texture record (frames, blend mode, coordinate
// set and the 2D transform), and the frame sets behind loaded textures, shared between loads of the
// same file with the same parameters. Also the texture filters that add flags to loaded files, the
// texture directory of the model loaders, and the live set of textures made by commands.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/render_records.h"
#include "scene/math.h"

class gxCanvas;
struct TextureRecord;

// Texture flags (command values, passed on to canvas creation).
enum TextureFlag : int {
    TEX_COLOR = 1,
    TEX_ALPHA = 2,
    TEX_MASKED = 4,
    TEX_MIPMAP = 8,
    TEX_CLAMP_U = 16,
    TEX_CLAMP_V = 32,
    TEX_SPHERE_MAP = 64,
    TEX_CUBE_MAP = 128,
    TEX_VIDEO_MEMORY = 256,
    TEX_HIGH_COLOR = 512,
    TEX_SURFACE = 65536,
    TEX_SYSTEM_MEMORY = 0x20000,   // canvas flag of the temporary pictures frames are cut from
};

class Texture {
public:
    Texture() = default;   // refers to no texture
    Texture(const Texture& t);
    Texture& operator=(const Texture& t);
    ~Texture();

    // [SECTION] Construction
    // Loads a file as the loading rules say (filters, texture directory, shared frame sets). width,
    // height, first and count describe the frames of an animation (all 0: a plain picture). A texture
    // with no frames when nothing could be loaded.
    static Texture load(const std::string& file, int flags, int width = 0, int height = 0, int first = 0,
                        int count = 0);
    // frames empty canvases of width × height; creation stops at the first canvas that cannot be made,
    // or once the frames have used MAX_TEXTURE_FRAME_BYTES (each charged at least 64 KB).
    static Texture create(int width, int height, int flags, int frames);
    static constexpr int64_t MAX_TEXTURE_FRAME_BYTES = int64_t{64} << 20;

    // [SECTION] Queries (a handle to no texture answers 0, null or "")
    bool valid() const { return rec_ != nullptr; }
    int frameCount() const;
    gxCanvas* frame(int index) const;   // null when the frame does not exist
    int width() const;                  // of frame 0's canvas
    int height() const;
    int flags() const;                  // the effective flags the frames were made with
    bool transparent() const;           // flags contain alpha and not masked
    bool frame0Masked() const;          // frame 0's canvas has the masked flag
    const std::string& name() const;    // the frame set's name; "" for created textures
    int blend() const;
    int coords() const;
    // The 2D texture matrix (u' = u·i + v·j + t, in the device's row form), or null until scale,
    // rotation or offset is set.
    const gxTform* matrix() const;
    // Coordinates after the texture's 2D transform (unchanged without one).
    void transformCoords(float u, float v, float* uOut, float* vOut) const;

    // [SECTION] Settings (ignored by a handle to no texture)
    void setBlend(int blend);
    void setCoords(int coords);
    void setScale(float uScale, float vScale);   // ScaleTexture: factors 1/uScale, 1/vScale
    void setRotation(float degrees);             // RotateTexture
    void setPosition(float uOffset, float vOffset);   // PositionTexture
    void setCubeFace(int face);
    void setCubeMode(int mode);

    bool operator==(const Texture& t) const { return rec_ == t.rec_; }

private:
    explicit Texture(TextureRecord* rec) : rec_(rec) {}
    void release();
    TextureRecord* rec_ = nullptr;
};

// [SECTION] Filters and loader settings
void clearTextureFilters();
void addTextureFilter(const std::string& match, int flags);   // match kept in lower case
void resetTextureFilters();   // at every scene start: one filter ("", colour + mipmapped)
// Flags a load of file gets: flags, OR every matching filter's, OR 65536 (and 1, 2 with 4).
int effectiveTextureFlags(const std::string& file, int flags);
// The directory model loaders load textures from first ("" for none).
void setTextureDirectory(const std::string& dir);
const std::string& textureDirectory();
int activeFrameSets();   // ActiveTextures

// [SECTION] The live set of textures made by commands
// Registers a new handle sharing t; raises "Too many textures" when none is left.
int registerTexture(const Texture& t);
Texture* findTexture(int handle);     // null for 0, stale or forged handles
Texture& requireTexture(int handle);  // "Texture does not exist"
void freeTexture(int handle);         // 0 and unknown handles are ignored
void freeAllTextures();
int liveTextureCount();

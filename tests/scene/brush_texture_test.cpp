// Brushes and textures: shared copy-on-write brush records, the effective blend type, combining and
// equality; textures over an in-memory set of canvases (the display's canvases are not part of the
// scene library): filters, shared frame sets, animation frames, cube strips, the 2D transform, and
// handle misuse.
#include <filesystem>
#include <map>
#include <memory>

#include "mesh_fixture.h"
#include "scene/texture_canvas.h"

namespace {

// Canvases in plain memory. Pictures are registered by name; pixel (x, y) of a loaded picture holds
// x << 16 | y, so frames cut from it tell where they came from.
class MemoryCanvases : public TextureCanvases {
public:
    // Every picture gets six faces, cube or not. face selects the face that copy reads and writes.
    // handle is 1000 plus the live count at creation, so a handle can repeat after a free.
    struct Pic {
        int w, h, flags;
        std::vector<uint32_t> faces[6];
        int face = 0, cubeMode = 1, handle;
    };

    // Maps a file name to its width and height; load succeeds only for names registered here.
    std::map<std::string, std::pair<int, int>> files;
    // Records every requested name, including failed ones, so tests can check how names were
    // rewritten and how often a file was loaded.
    std::vector<std::string> loads;
    // Canvases created and not yet freed; TearDown requires 0.
    int live = 0;

    gxCanvas* create(int w, int h, int flags) override {
        // A non-positive size makes creation fail with null.
        if (w <= 0 || h <= 0) {
            return nullptr;
        }
        auto* p = new Pic{w, h, flags, {}, 0, 1, 1000 + live};
        for (auto& f : p->faces) {
            f.assign(static_cast<size_t>(w) * h, 0);
        }
        // Cube-map canvases start with face 1 selected, which the cube strip test checks after
        // loading.
        if (flags & TEX_CUBE_MAP) {
            p->face = 1;
        }
        ++live;
        return reinterpret_cast<gxCanvas*>(p);
    }
    gxCanvas* load(const std::string& file, int flags) override {
        loads.push_back(file);
        auto it = files.find(file);
        if (it == files.end()) {
            return nullptr;
        }
        gxCanvas* c = create(it->second.first, it->second.second, flags);
        Pic* p = pic(c);
        for (int y = 0; y < p->h; ++y) {
            for (int x = 0; x < p->w; ++x) {
                // For example, pixel (64, 0) holds 64 << 16, so a frame cut from there starts with
                // that value.
                p->faces[0][y * p->w + x] = static_cast<uint32_t>(x << 16 | y);
            }
        }
        return c;
    }
    void free(gxCanvas* c) override {
        delete pic(c);
        --live;
    }
    int width(gxCanvas* c) override { return pic(c)->w; }
    int height(gxCanvas* c) override { return pic(c)->h; }
    int flags(gxCanvas* c) override { return pic(c)->flags; }
    // Copies a w × h block from the source's selected face into the destination's selected face,
    // so filling a cube face needs setCubeFace first.
    void copy(gxCanvas* dest, int x, int y, gxCanvas* src, int sx, int sy, int w, int h) override {
        Pic *d = pic(dest), *s = pic(src);
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                d->faces[d->face][(y + j) * d->w + x + i] = s->faces[s->face][(sy + j) * s->w + sx + i];
            }
        }
    }
    void setCubeFace(gxCanvas* c, int face) override { pic(c)->face = face; }
    void setCubeMode(gxCanvas* c, int mode) override { pic(c)->cubeMode = mode; }
    int bufferHandle(gxCanvas* c) override { return pic(c)->handle; }
    // Canvas pointers from this class are Pic pointers cast back and forth.
    static Pic* pic(gxCanvas* c) { return reinterpret_cast<Pic*>(c); }
    static uint32_t at(gxCanvas* c, int face, int x, int y) { return pic(c)->faces[face][y * pic(c)->w + x]; }
};

}  // namespace

class BrushesAndTextures : public MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        // Installed before each test; TearDown checks live only after the scene is torn down, so
        // the scene must free every canvas it made.
        setTextureCanvases(&canvases);
    }
    void TearDown() override {
        MeshFixture::TearDown();
        EXPECT_EQ(canvases.live, 0) << "every canvas freed with the scene";
        setTextureCanvases(nullptr);
    }

    static int LoadTexture(const char* file, int flags = 1) {
        return cmd<int>("%LoadTexture$file%flags=1", zkStrMake(file), flags);
    }
    static int LoadAnimTexture(const char* file, int flags, int w, int h, int first, int count) {
        return cmd<int>("%LoadAnimTexture$file%flags%width%height%first%count", zkStrMake(file), flags, w, h, first,
                        count);
    }
    static int ActiveTextures() { return cmd<int>("%ActiveTextures"); }
    // Dereferences the lookup directly, so these helpers are used only with handles known to
    // exist.
    static Brush& brush(int h) { return *findBrush(h); }
    static Texture& texture(int h) { return *findTexture(h); }

    MemoryCanvases canvases;
};

// [SECTION] Brushes
TEST_F(BrushesAndTextures, OneBrushPaintsAThousandSurfacesWithOneRecord) {
    const int m = CreateMesh();
    const int b = CreateBrush(10, 20, 30);
    // The baseline includes b's own record. Each new surface adds a default record (+1000), and
    // painting all of them with b drops those records back to the baseline.
    const int before = Brush::liveRecords();
    std::vector<int> surfaces;
    for (int i = 0; i < 1000; ++i) {
        surfaces.push_back(CreateSurface(m));   // each with a default brush of its own
    }
    EXPECT_EQ(Brush::liveRecords(), before + 1000);
    for (int s : surfaces) {
        PaintSurface(s, b);
    }
    EXPECT_EQ(Brush::liveRecords(), before);
    EXPECT_TRUE(surface(surfaces[999])->brush().sharesRecordWith(brush(b)));
}

TEST_F(BrushesAndTextures, CopyOnWrite) {
    const int m = CreateMesh();
    const int b = CreateBrush(255, 0, 0);
    const int s = CreateSurface(m, b);
    // Writing to b after painting leaves the surface's record untouched; 255 maps to 1.0.
    BrushColor(b, 0, 255, 0);   // the surface keeps the red it was painted with
    EXPECT_EQ(surface(s)->brush().state().red, 1.0f);
    EXPECT_EQ(brush(b).state().green, 1.0f);
    // GetSurfaceBrush shares the surface's record until a write such as BrushAlpha splits it off.
    const int copy = cmd<int>("%GetSurfaceBrush%surface", s);
    EXPECT_TRUE(brush(copy).sharesRecordWith(surface(s)->brush()));
    BrushAlpha(copy, 0.5f);
    EXPECT_EQ(surface(s)->brush().state().alpha, 1.0f);
    EXPECT_FALSE(brush(copy).sharesRecordWith(surface(s)->brush()));
    // CopyEntity shares the entity brush; a change through one entity leaves the other alone.
    const int a = CreateCube();
    cmd<void>("PaintEntity%entity%brush", a, b);
    const int twin = CopyEntity(a);
    cmd<void>("EntityAlpha%entity#alpha", twin, 0.25f);
    EXPECT_EQ(Scene::findEntity(a)->getModel()->brush().state().alpha, 1.0f);
    EXPECT_EQ(Scene::findEntity(twin)->getModel()->brush().state().alpha, 0.25f);
}

TEST_F(BrushesAndTextures, EffectiveBlendType) {
    canvases.files["/pics/alpha.png"] = {8, 8};
    // The same file is loaded with flags 2, 4 and 1, giving three textures.
    const int alphaTex = LoadTexture("/pics/alpha.png", 2);
    const int maskTex = LoadTexture("/pics/alpha.png", 4);
    const int plainTex = LoadTexture("/pics/alpha.png", 1);
    struct Case {
        const char* what;
        float alpha;
        int blend, fx, slot0, slot1, type;
    };
    // Fields are label, alpha, blend, fx, slot 0, slot 1 and expected type. Alpha below 1, vertex
    // alpha, or an alpha texture in slot 0 gives BLEND_ALPHA. An alpha texture in slot 1 counts
    // only with blend 1. A masked texture stays opaque but turns on FX_ALPHA_TEST, checked next.
    const Case cases[] = {
        {"default", 1, 0, 0, 0, 0, BLEND_OPAQUE},
        {"alpha 0.5", 0.5f, 0, 0, 0, 0, BLEND_ALPHA},
        {"add", 1, 3, 0, 0, 0, BLEND_ADD},
        {"multiply", 1, 2, 0, 0, 0, BLEND_MULTIPLY},
        {"vertex alpha", 1, 0, FX_VERTEX_ALPHA, 0, 0, BLEND_ALPHA},
        {"alpha texture", 1, 0, 0, alphaTex, 0, BLEND_ALPHA},
        {"masked texture", 1, 0, 0, maskTex, 0, BLEND_OPAQUE},
        {"two slots, blend 0", 1, 0, 0, plainTex, alphaTex, BLEND_OPAQUE},
        {"two slots, blend 1", 1, 1, 0, plainTex, alphaTex, BLEND_ALPHA},
        {"blend 1, opaque textures", 1, 1, 0, plainTex, 0, BLEND_OPAQUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int b = CreateBrush();
        BrushAlpha(b, c.alpha);
        BrushBlend(b, c.blend);
        cmd<void>("BrushFX%brush%fx", b, c.fx);
        if (c.slot0) {
            BrushTexture(b, c.slot0, 0, 0);
        }
        if (c.slot1) {
            BrushTexture(b, c.slot1, 0, 1);
        }
        EXPECT_EQ(brush(b).blendType(), c.type);
        EXPECT_EQ((brush(b).fx() & FX_ALPHA_TEST) != 0, c.slot0 == maskTex);
    }
    // The start filter adds 1 | 8 to the loaded flags. Mask flag 4 also ends with 2 and 1, so its
    // low three bits are all set.
    EXPECT_EQ(texture(alphaTex).flags(), 2 | 1 | 8 | TEX_SURFACE);
    EXPECT_EQ(texture(maskTex).flags() & 7, 7);
}

TEST_F(BrushesAndTextures, CombineWithTheRenderBrush) {
    const int m = CreateMesh();
    // 127.5 / 255 = 0.5. Combined with the entity's red 1 and green 0, the values multiply to 0.5
    // and 0.
    const int half = CreateBrush(127.5f, 127.5f, 127.5f);
    BrushBlend(half, 1);
    CreateSurface(m, half);
    MeshModel* model = mesh(m);
    cmd<void>("EntityColor%entity#red#green#blue", m, 255.0f, 0.0f, 0.0f);
    EXPECT_TRUE(model->renderBrushStale());
    // The entity change only marks the render brush stale; setRenderBrush rebuilds the per-surface
    // brushes.
    model->setRenderBrush(model->brush());
    gxRenderState s = model->surfaceBrushes()[0].state();
    EXPECT_FLOAT_EQ(s.red, 0.5f);
    EXPECT_FLOAT_EQ(s.green, 0.0f);
    EXPECT_EQ(model->surfaceBrushes()[0].blend(), 1);   // entity blend 0 keeps the surface's
    cmd<void>("EntityBlend%entity%blend", m, 3);
    model->setRenderBrush(model->brush());
    EXPECT_EQ(model->surfaceBrushes()[0].blendType(), BLEND_ADD);
    // A surface painted later is combined too.
    CreateSurface(m);
    EXPECT_EQ(model->surfaceBrushes().size(), 2u);
}

TEST_F(BrushesAndTextures, EqualBrushesAreFoundAndMerged) {
    const int a = CreateCube();
    const int b = CreateCube();
    PaintMesh(a, CreateBrush(1, 2, 3));
    PaintMesh(b, CreateBrush(1, 2, 3));
    // FindSurface matches a brush with equal state, not the same handle; a cube's single surface
    // is index 1.
    EXPECT_EQ(cmd<int>("%FindSurface%mesh%brush", a, CreateBrush(1, 2, 3)), GetSurface(a, 1));
    // AddMesh merges into b's surface that has an equal brush instead of adding a second surface.
    cmd<void>("AddMesh%source_mesh%dest_mesh", a, b);
    EXPECT_EQ(CountSurfaces(b), 1);
    const int other = CreateBrush(1, 2, 3);
    BrushAlpha(other, 0.5f);
    EXPECT_FALSE(brush(other) == surface(GetSurface(a, 1))->brush());
    // Brushes that are not equal still compare as less in one direction or the other.
    EXPECT_TRUE(surface(GetSurface(a, 1))->brush() < brush(other) || brush(other) < surface(GetSurface(a, 1))->brush());
}

TEST_F(BrushesAndTextures, BrushHandleMisuse) {
    const int b = CreateBrush();
    const int freed = CreateBrush();
    cmd<void>("FreeBrush%brush", freed);
    // FreeBrush with handle 0 raises nothing.
    cmd<void>("FreeBrush%brush", 0);
    const int t = cmd<int>("%CreateTexture%width%height%flags=0%frames=1", 4, 4, 0, 1);
    for (bool debug : {true, false}) {
        debugMode = debug;
        // A freed handle, handle 1, a never-issued handle and a texture handle are rejected in
        // both debug modes.
        for (int bad : {freed, 1, b + 1, t}) {
            EXPECT_RUNTIME_ERROR(BrushColor(bad, 1, 1, 1), "Brush does not exist");
            EXPECT_RUNTIME_ERROR(cmd<void>("FreeBrush%brush", bad), "Brush does not exist");
            EXPECT_RUNTIME_ERROR(cmd<void>("PaintEntity%entity%brush", CreateCube(), bad), "Brush does not exist");
            EXPECT_RUNTIME_ERROR(cmd<int>("%GetBrushTexture%brush%index=0", bad, 0), "Brush does not exist");
        }
        // Slot indexes outside 0 to 7 raise.
        EXPECT_RUNTIME_ERROR(BrushTexture(b, t, 0, 8), "Texture index out of range");
        EXPECT_RUNTIME_ERROR(BrushTexture(b, t, 0, -1), "Texture index out of range");
        EXPECT_RUNTIME_ERROR(cmd<void>("EntityTexture%entity%texture%frame=0%index=0", CreateCube(), t, 0, 9),
                             "Texture index out of range");
        EXPECT_RUNTIME_ERROR(cmd<void>("EntityColor%entity#red#green#blue", CreatePivot(), 1.0f, 1.0f, 1.0f),
                             "Entity is not a model");
    }
}

// [SECTION] Textures
TEST_F(BrushesAndTextures, LoadsShareFrameSets) {
    canvases.files["/pics/ship.png"] = {16, 8};
    const int base = ActiveTextures();
    // Loading the same file twice with the same flags gives two handles over one frame set with a
    // single canvas load. ActiveTextures counts frame sets, so the masked load adds a second one.
    const int a = LoadTexture("/pics/ship.png");
    const int b = LoadTexture("/pics/ship.png");
    EXPECT_NE(a, b);
    EXPECT_EQ(ActiveTextures(), base + 1);
    EXPECT_EQ(texture(a).frame(0), texture(b).frame(0));
    EXPECT_EQ(canvases.loads.size(), 1u);
    const int masked = LoadTexture("/pics/ship.png", 4);
    EXPECT_EQ(ActiveTextures(), base + 2);
    EXPECT_EQ(cmd<int>("%TextureWidth%texture", a), 16);
    EXPECT_EQ(cmd<int>("%TextureHeight%texture", masked), 8);
    EXPECT_EQ(zkStrTake(cmd<zkString*>("$TextureName%texture", a)), "/pics/ship.png");
    // b still holds the set, so freeing a leaves the count unchanged.
    cmd<void>("FreeTexture%texture", a);
    EXPECT_EQ(ActiveTextures(), base + 2);
    cmd<void>("FreeTexture%texture", b);
    EXPECT_EQ(ActiveTextures(), base + 1);
    // A brush keeps its own reference: the frame set lives on after FreeTexture.
    const int br = CreateBrush();
    BrushTexture(br, masked);
    cmd<void>("FreeTexture%texture", masked);
    EXPECT_EQ(ActiveTextures(), base + 1);
    cmd<void>("FreeBrush%brush", br);
    EXPECT_EQ(ActiveTextures(), base);
    // Every canvas is gone once the last holder is released; a failed load creates no set.
    EXPECT_EQ(canvases.live, 0);
    EXPECT_EQ(LoadTexture("/pics/missing.png"), 0);
    EXPECT_EQ(ActiveTextures(), base);
}

TEST_F(BrushesAndTextures, NamesFiltersAndDirectory) {
    const std::string cwd = std::filesystem::current_path().string();
    canvases.files["Gfx/Ship.PNG"] = {4, 4};
    // The leading ".\\" is stripped and the file is opened with its case kept, while name() is the
    // lowercased absolute path under the working directory.
    const int t = LoadTexture(".\\Gfx/Ship.PNG", 0);
    ASSERT_NE(t, 0);
    EXPECT_EQ(canvases.loads.back(), "Gfx/Ship.PNG");
    std::string lower = cwd + "/gfx/ship.png";
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_EQ(texture(t).name(), lower);
    EXPECT_EQ(texture(t).flags(), 1 | 8 | TEX_SURFACE);   // the start filter ("", 9)

    cmd<void>("ClearTextureFilters");
    // Clearing removes the start filter. "SH" matches "ship" regardless of case, and flag 4 grows
    // to 1 | 2 | 4; a file that matches no filter gets only TEX_SURFACE.
    cmd<void>("TextureFilter$match_text%texture_flags=0", zkStrMake("SH"), 4);
    EXPECT_EQ(effectiveTextureFlags("gfx/ship.png", 0), 1 | 2 | 4 | TEX_SURFACE);
    EXPECT_EQ(effectiveTextureFlags("gfx/rock.png", 0), TEX_SURFACE);

    // With a texture directory set, only the file name of the given path is kept and looked up
    // there: "c:\\art\\Hull.png" opens "/models/Hull.png".
    setTextureDirectory("/models/");
    canvases.files["/models/Hull.png"] = {2, 2};
    const int hull = LoadTexture("c:\\art\\Hull.png");
    EXPECT_EQ(texture(hull).name(), "/models/hull.png");
    // Reset so later tests load from the given paths.
    setTextureDirectory("");
}

TEST_F(BrushesAndTextures, AnimationFramesAreCutRowByRow) {
    canvases.files["/pics/anim.png"] = {100, 70};   // 3 frames of 32 × 32 per row, 2 rows
    // 100 / 32 gives 3 frames per row and 70 / 32 gives 2 rows, 6 in all. Starting at frame 2 and
    // taking 3 gives frames 2, 3 and 4, at (64, 0), (0, 32) and (32, 32).
    const int t = LoadAnimTexture("/pics/anim.png", 1, 32, 32, 2, 3);
    ASSERT_NE(t, 0);
    ASSERT_EQ(texture(t).frameCount(), 3);
    const uint32_t origins[3] = {64u << 16 | 0, 0u << 16 | 32, 32u << 16 | 32};
    for (int f = 0; f < 3; ++f) {
        gxCanvas* c = texture(t).frame(f);
        EXPECT_EQ(MemoryCanvases::at(c, 0, 0, 0), origins[f]) << f;
        EXPECT_EQ(MemoryCanvases::at(c, 0, 31, 31), origins[f] + (31u << 16) + 31) << f;
        EXPECT_EQ(cmd<int>("%TextureBuffer%texture%frame=0", t, f), MemoryCanvases::pic(c)->handle);
    }
    // A frame index outside 0 to 2 gives buffer 0.
    EXPECT_EQ(cmd<int>("%TextureBuffer%texture%frame=0", t, 3), 0);
    EXPECT_EQ(cmd<int>("%TextureBuffer%texture%frame=0", t, -1), 0);
    EXPECT_EQ(LoadAnimTexture("/pics/anim.png", 1, 32, 32, 4, 3), 0);   // needs 7 of 6 frames
    // Only the three frames remain; the full picture and the failed attempt's canvases were freed.
    EXPECT_EQ(canvases.live, 3);   // the temporary pictures are gone
}

TEST_F(BrushesAndTextures, CubeStripsFillSixFaces) {
    canvases.files["/pics/sky.png"] = {60, 10};
    canvases.files["/pics/odd.png"] = {50, 10};
    // Flag 128 cuts the 60 × 10 strip into six 10 × 10 faces. Pixel (3, 4) of face f comes from (f
    // × 10 + 3, 4) of the strip.
    const int t = LoadTexture("/pics/sky.png", 128);
    ASSERT_NE(t, 0);
    gxCanvas* cube = texture(t).frame(0);
    EXPECT_EQ(cmd<int>("%TextureWidth%texture", t), 10);
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(MemoryCanvases::at(cube, face, 3, 4), static_cast<uint32_t>((face * 10 + 3) << 16 | 4)) << face;
    }
    // Loading leaves face 1 selected, as the canvas was created.
    EXPECT_EQ(MemoryCanvases::pic(cube)->face, 1);
    cmd<void>("SetCubeFace%texture%face", t, 4);
    cmd<void>("SetCubeMode%texture%mode", t, 6);
    EXPECT_EQ(MemoryCanvases::pic(cube)->face, 4);
    EXPECT_EQ(MemoryCanvases::pic(cube)->cubeMode, 6);
    // 50 is not six times the height of 10, so the cube load fails.
    EXPECT_EQ(LoadTexture("/pics/odd.png", 128), 0);
}

TEST_F(BrushesAndTextures, TextureTransform) {
    const int t = cmd<int>("%CreateTexture%width%height%flags=0%frames=1", 8, 8, 0, 2);
    EXPECT_EQ(texture(t).frameCount(), 2);
    EXPECT_EQ(texture(t).name(), "");
    // A texture has no matrix until it is scaled, rotated or positioned.
    EXPECT_EQ(texture(t).matrix(), nullptr);
    float u, v;
    cmd<void>("ScaleTexture%texture#u_scale#v_scale", t, 2.0f, 4.0f);
    // Scale divides the coordinates: 1 / 2 = 0.5 and 1 / 4 = 0.25.
    texture(t).transformCoords(1, 1, &u, &v);
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    cmd<void>("ScaleTexture%texture#u_scale#v_scale", t, 1.0f, 1.0f);
    cmd<void>("RotateTexture%texture#angle", t, 90.0f);
    cmd<void>("PositionTexture%texture#u_offset#v_offset", t, 0.25f, 0.5f);
    texture(t).transformCoords(1, 0, &u, &v);   // u' = u cos a + v sin a − 0.25, v' = −u sin a + v cos a − 0.5
    EXPECT_NEAR(u, -0.25f, EPS);
    EXPECT_NEAR(v, 0.5f, EPS);
    // A brush given the texture afterwards points at its matrix and takes its blend and coordinate set.
    cmd<void>("TextureBlend%texture%blend", t, 3);
    cmd<void>("TextureCoords%texture%coords", t, 1);
    const int b = CreateBrush();
    // Frame 1 goes into slot 2, and slotsInUse becomes the highest used slot plus one, 3.
    BrushTexture(b, t, 1, 2);
    const gxTextureLayer& slot = brush(b).state().layers[2];
    EXPECT_EQ(slot.canvas, texture(t).frame(1));
    EXPECT_EQ(slot.matrix, texture(t).matrix());
    EXPECT_EQ(slot.blend, 3);
    EXPECT_EQ(slot.coords, 1);
    EXPECT_EQ(brush(b).slotsInUse(), 3);
    BrushTexture(b, t, 5, 0);   // no frame 5: the slot has no canvas
    // Later use of a lower slot leaves the count at 3.
    EXPECT_EQ(brush(b).state().layers[0].canvas, nullptr);
    EXPECT_EQ(brush(b).slotsInUse(), 3);
    // GetBrushTexture shares the slot's texture; an empty slot gives a handle to no texture.
    const int shared = cmd<int>("%GetBrushTexture%brush%index=0", b, 2);
    EXPECT_TRUE(texture(shared) == texture(t));
    const int none = cmd<int>("%GetBrushTexture%brush%index=0", b, 7);
    EXPECT_EQ(cmd<int>("%TextureWidth%texture", none), 0);
    EXPECT_EQ(cmd<int>("%TextureBuffer%texture%frame=0", none, 0), 0);
}

TEST_F(BrushesAndTextures, LoadBrushAndClearWorld) {
    canvases.files["/pics/tile.png"] = {4, 4};
    // A file that cannot be loaded gives brush handle 0.
    EXPECT_EQ(cmd<int>("%LoadBrush$file%texture_flags=1#u_scale=1#v_scale=1", zkStrMake("/pics/none.png"), 1, 1.0f,
                       1.0f),
              0);
    // u scale 2 maps coordinate 1 to 0.5, checked below.
    const int b = cmd<int>("%LoadBrush$file%texture_flags=1#u_scale=1#v_scale=1", zkStrMake("/pics/tile.png"), 1, 2.0f,
                           1.0f);
    ASSERT_NE(b, 0);
    EXPECT_EQ(liveTextureCount(), 0);   // the brush's texture is not registered
    const Texture& t = brush(b).texture(0);
    float u, v;
    t.transformCoords(1, 1, &u, &v);
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_EQ(brush(b).state().red, 1.0f);
    const int tex = LoadTexture("/pics/tile.png");
    // These arguments clear only brushes, so the loaded texture survives; the next call clears
    // textures, after which no frame set is left.
    cmd<void>("ClearWorld%entities=1%brushes=1%textures=1", 0, 1, 0);
    EXPECT_RUNTIME_ERROR(BrushAlpha(b, 1), "Brush does not exist");
    EXPECT_EQ(cmd<int>("%TextureWidth%texture", tex), 4);
    cmd<void>("ClearWorld%entities=1%brushes=1%textures=1", 0, 0, 1);
    EXPECT_RUNTIME_ERROR(cmd<int>("%TextureWidth%texture", tex), "Texture does not exist");
    EXPECT_EQ(ActiveTextures(), 0);
}

TEST_F(BrushesAndTextures, TextureHandleMisuseAndLimits) {
    const int t = cmd<int>("%CreateTexture%width%height%flags=0%frames=1", 4, 4, 0, 1);
    const int gone = cmd<int>("%CreateTexture%width%height%flags=0%frames=1", 4, 4, 0, 1);
    cmd<void>("FreeTexture%texture", gone);
    cmd<void>("FreeTexture%texture", 0);
    const int b = CreateBrush();
    for (bool debug : {true, false}) {
        debugMode = debug;
        for (int bad : {gone, 2, t + 1, b}) {
            EXPECT_RUNTIME_ERROR(cmd<void>("TextureBlend%texture%blend", bad, 1), "Texture does not exist");
            EXPECT_RUNTIME_ERROR(cmd<void>("FreeTexture%texture", bad), "Texture does not exist");
            EXPECT_RUNTIME_ERROR(BrushTexture(b, bad), "Texture does not exist");
            EXPECT_RUNTIME_ERROR(cmd<zkString*>("$TextureName%texture", bad), "Texture does not exist");
        }
        EXPECT_RUNTIME_ERROR(cmd<int>("%CreateTexture%width%height%flags=0%frames=1", 4, 4, 0, 0),
                             "Illegal number of texture frames");
    }
    // A huge frame count stops at the texture's budget: 64 MB, each frame charged at least 64 KB.
    const int many = cmd<int>("%CreateTexture%width%height%flags=0%frames=1", 4, 4, 0, 1000000000);
    // 64 MB / 64 KB = 1024 frames.
    EXPECT_EQ(findTexture(many)->frameCount(), 1024);
    cmd<void>("FreeTexture%texture", many);
    // Without canvases (no display) a created texture has no frames and loads fail.
    setTextureCanvases(nullptr);
    const int empty = cmd<int>("%CreateTexture%width%height%flags=0%frames=1", 4, 4, 0, 1);
    EXPECT_EQ(cmd<int>("%TextureWidth%texture", empty), 0);
    EXPECT_EQ(LoadTexture("/pics/any.png"), 0);
    setTextureCanvases(&canvases);
    // After the scene ends, scene commands raise, and every canvas has been freed.
    Scene::end();
    EXPECT_RUNTIME_ERROR(LoadTexture("/pics/any.png"), "3D Graphics mode not set");
    EXPECT_RUNTIME_ERROR(CreateBrush(), "3D Graphics mode not set");
    EXPECT_EQ(canvases.live, 0);
}

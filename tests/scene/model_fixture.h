// The mesh fixture with a scratch folder for model files, the loading and animation commands, and
// canvases in plain memory so that textures named by model files load when the test created the file.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "mesh_fixture.h"
#include "model_writers.h"
#include "scene/texture_canvas.h"

// Canvases that only remember their size; a picture "loads" when a file of that path exists.
class FileCanvases : public TextureCanvases {
public:
    // Each gxCanvas pointer handed out is really a Pic. pixels stays empty until setPixels fills
    // it.
    struct Pic {
        int w, h, flags;
        std::vector<uint32_t> pixels;
    };
    // live counts canvases created minus canvases freed; TearDown expects it to be back at 0.
    int live = 0;
    gxCanvas* create(int w, int h, int flags) override {
        ++live;
        // The returned pointer is a Pic cast to gxCanvas*, and pic() casts it back.
        return reinterpret_cast<gxCanvas*>(new Pic{w, h, flags, {}});
    }
    gxCanvas* load(const std::string& file, int flags) override {
        // File contents are ignored: any existing path yields a 4×4 canvas, and a missing one
        // yields null.
        return std::filesystem::exists(file) ? create(4, 4, flags) : nullptr;
    }
    void free(gxCanvas* c) override {
        --live;
        delete pic(c);
    }
    int width(gxCanvas* c) override { return pic(c)->w; }
    int height(gxCanvas* c) override { return pic(c)->h; }
    int flags(gxCanvas* c) override { return pic(c)->flags; }
    // Copying and cube-face settings do nothing here, and bufferHandle always returns 0.
    void copy(gxCanvas*, int, int, gxCanvas*, int, int, int, int) override {}
    void setCubeFace(gxCanvas*, int) override {}
    void setCubeMode(gxCanvas*, int) override {}
    int bufferHandle(gxCanvas*) override { return 0; }
    bool setPixels(gxCanvas* c, const uint32_t* argb) override {
        // This copies w·h pixels from argb, so the caller must supply at least that many.
        pic(c)->pixels.assign(argb, argb + pic(c)->w * pic(c)->h);
        return true;
    }
    static Pic* pic(gxCanvas* c) { return reinterpret_cast<Pic*>(c); }
};

class ModelFixture : public MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        // These canvases are installed after the base setup, so every texture loaded during the
        // test uses them.
        setTextureCanvases(&canvases);
        // The folder name carries the process id and the test name, so concurrent runs and
        // different tests never share files.
        dir = std::filesystem::temp_directory_path() /
              ("zk_models_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The base teardown runs first so the scene frees its canvases before live is checked; the
        // canvases are uninstalled only afterwards.
        MeshFixture::TearDown();
        EXPECT_EQ(canvases.live, 0) << "every canvas freed with the scene";
        setTextureCanvases(nullptr);
        // ZK_MODEL_SEEDS=<folder> keeps the model files the tests wrote (seed corpora for fuzzing).
        if (const char* seeds = std::getenv("ZK_MODEL_SEEDS")) {
            std::filesystem::create_directories(seeds);
            // Files of the same name from earlier tests are overwritten in the seed folder.
            for (const auto& f : std::filesystem::directory_iterator(dir)) {
                std::filesystem::copy_file(f.path(), std::filesystem::path(seeds) / f.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        // The scratch folder is removed whether or not seeds were kept.
        std::filesystem::remove_all(dir);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    template <typename T>
    std::string write(const std::string& name, const T& content) const {
        // The full path is returned so it can be passed straight to LoadMesh or LoadAnimMesh.
        modelfiles::writeFile(path(name), content);
        return path(name);
    }

    static int LoadMesh(const std::string& f, int parent = 0) {
        return cmd<int>("%LoadMesh$file%parent=0", zkStrMake(f.c_str()), parent);
    }
    static int LoadAnimMesh(const std::string& f, int parent = 0) {
        return cmd<int>("%LoadAnimMesh$file%parent=0", zkStrMake(f.c_str()), parent);
    }
    static void LoaderMatrix(const char* ext, Matrix3 m) {
        // The matrix is passed row by row: i, then j, then k.
        cmd<void>("LoaderMatrix$file_ext#xx#xy#xz#yx#yy#yz#zx#zy#zz", zkStrMake(ext), m.i.x, m.i.y, m.i.z, m.j.x,
                  m.j.y, m.j.z, m.k.x, m.k.y, m.k.z);
    }
    static void Animate(int e, int mode, float speed = 1, int seq = 0, float transition = 0) {
        // When omitted, mode and speed default to 1 and sequence and transition to 0, matching the
        // defaults in the command signature.
        cmd<void>("Animate%entity%mode=1#speed=1%sequence=0#transition=0", e, mode, speed, seq, transition);
    }
    static void UpdateWorld(float elapsed = 1) { cmd<void>("UpdateWorld#elapsed_time=1", elapsed); }
    static int Animating(int e) { return cmd<int>("%Animating%entity", e); }
    static float AnimTime(int e) { return cmd<float>("#AnimTime%entity", e); }
    static int AnimLength(int e) { return cmd<int>("%AnimLength%entity", e); }
    static int AnimSeq(int e) { return cmd<int>("%AnimSeq%entity", e); }
    static int CountChildren(int e) { return cmd<int>("%CountChildren%entity", e); }
    static int GetChild(int e, int i) { return cmd<int>("%GetChild%entity%index", e, i); }
    static int FindChild(int e, const char* n) { return cmd<int>("%FindChild%entity$name", e, zkStrMake(n)); }
    static std::string EntityClass(int e) { return zkStrTake(cmd<zkString*>("$EntityClass%entity", e)); }

    FileCanvases canvases;
    std::filesystem::path dir;
};

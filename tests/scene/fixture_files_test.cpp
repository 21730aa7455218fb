// Damaged model files kept as regression fixtures (tests/scene/fixtures, mostly found by fuzzing):
// each is read by the reader of its extension and must load as nothing or as a hierarchy that can be
// freed, without reading outside its bytes.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "model_fixture.h"
#include "scene/bsp.h"
#include "scene/loader.h"
#include "scene/md2.h"

TEST(DamagedModelFiles, LoadWithoutHarm) {
    const std::filesystem::path folder = std::filesystem::path(ZK_SOURCE_DIR) / "tests/scene/fixtures";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        for (int flags = 0; flags < 3; ++flags) {
            Entity* e = nullptr;
            if (ext == ".z3d") {
                e = loadZ3D(b.data(), b.size(), Transform(), flags);
            } else if (ext == ".x") {
                e = loadX(b.data(), b.size(), Transform(), flags);
            } else if (ext == ".3ds") {
                e = load3DS(b.data(), b.size(), loaderMatrix("3ds"), flags);
            }
            if (e != nullptr) {
                freeLoadedHierarchy(e);
            }
        }
        if (ext == ".md2") {
            delete MD2Model::load(b.data(), b.size());
        } else if (ext == ".bsp") {
            if (auto level = BSPLevel::load(b.data(), b.size(), 0)) {
                const FrustumPlane planes[6] = {{{1, 0, 0}, 1e4f}, {{-1, 0, 0}, 1e4f}, {{0, 1, 0}, 1e4f},
                                             {{0, -1, 0}, 1e4f}, {{0, 0, 1}, 1e4f}, {{0, 0, -1}, 1e4f}};
                level->collectVisible({0, 0, 0}, planes);
            }
        }
    }
    EXPECT_GT(files, 0);
}

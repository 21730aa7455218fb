// Damaged model and picture files kept as regression fixtures (tests/scene/fixtures, mostly found by fuzzing):
// each is read by the reader of its extension without reading outside its bytes, and either must be
// rejected or loads what the table below says. A fixture missing from the table fails the test.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "model_fixture.h"
#include "graphics/surface.h"
#include "scene/bsp.h"
#include "scene/loader.h"
#include "scene/md2.h"

namespace {

using FileBytes = std::vector<unsigned char>;

// Loads a model file with every loader flag combination; true when any of them gave a hierarchy.
bool loadsModel(const std::string& ext, const FileBytes& b) {
    bool loaded = false;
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
            loaded = true;
            freeLoadedHierarchy(e);
        }
    }
    return loaded;
}

bool loadsLevel(const FileBytes& b) {
    const std::shared_ptr<BSPLevel> level = BSPLevel::load(b.data(), b.size(), 0);
    if (level) {
        const FrustumPlane planes[6] = {{{1, 0, 0}, 1e4f}, {{-1, 0, 0}, 1e4f}, {{0, 1, 0}, 1e4f},
                                     {{0, -1, 0}, 1e4f}, {{0, 0, 1}, 1e4f}, {{0, 0, -1}, 1e4f}};
        level->collectVisible({0, 0, 0}, planes);
    }
    return level != nullptr;
}

struct Expectation {
    bool rejected;
    std::function<void(const FileBytes&)> check;   // more about what a loaded file holds (optional)
};

const std::map<std::string, Expectation>& expectations() {
    static const std::map<std::string, Expectation> table = {
        // A mesh whose face names vertices it does not have, then a chunk longer than its parent: the
        // reading of the parent ends there and the rest loads.
        {"3ds_bad_lengths.3ds", {false, nullptr}},
        {"bsp_node_cycle.bsp", {true, nullptr}},
        {"md2_huge_counts.md2", {true, nullptr}},
        {"x_deep_nesting.x", {true, nullptr}},
        // A 142-byte picture whose header claims 60468 × 24755 pixels: refused from its header,
        // before the picture library allocates gigabytes for it.
        {"picture_huge_tga_header.tga", {true, nullptr}},
        // A DDS file named .pcx whose header claims 11264 x 4227860480 pixels: the picture library
        // would allocate 2.9 GB for it; our own decoder refuses it from its header.
        {"picture_dds_content_huge.pcx", {true, nullptr}},
        {"z3d_deep_nesting.z3d", {true, nullptr}},
        // 128 leaves each naming the same 1024 entries of the leaf face list (all face 0): the leaves
        // together keep no more face references than twice the list plus a fixed allowance.
        {"bsp_repeated_faces.bsp",
         {false,
          [](const FileBytes& b) {
              const std::shared_ptr<BSPLevel> level = BSPLevel::load(b.data(), b.size(), 0);
              ASSERT_NE(level, nullptr);
              EXPECT_EQ(level->faces().size(), 1u);
              size_t references = 0;
              for (const BSPLeaf& leaf : level->leaves()) {
                  references += leaf.faces.size();
              }
              EXPECT_LE(references, 2u * 1024u + 1024u);
              EXPECT_EQ(level->leaves()[0].faces.size(), 1024u) << "the first leaves keep their faces";
          }}},
    };
    return table;
}

TEST(DamagedModelFiles, LoadOrAreRejectedAsListed) {
    const std::filesystem::path folder = std::filesystem::path(ZK_SOURCE_DIR) / "tests/scene/fixtures";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        std::ifstream in(entry.path(), std::ios::binary);
        const FileBytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(name);
        ++files;
        bool loaded = false;
        if (ext == ".md2") {
            MD2Model* model = MD2Model::load(b.data(), b.size());
            loaded = model != nullptr;
            delete model;
        } else if (ext == ".bsp") {
            loaded = loadsLevel(b);
        } else if (ext == ".tga" || ext == ".pcx") {
            loaded = loadSurface(entry.path().string(), 0, nullptr) != nullptr;
        } else {
            loaded = loadsModel(ext, b);
        }
        const auto it = expectations().find(name);
        if (it == expectations().end()) {
            ADD_FAILURE() << "no expectation for this fixture (it " << (loaded ? "loads" : "is rejected") << ")";
            continue;
        }
        EXPECT_EQ(loaded, !it->second.rejected);
        if (it->second.check) {
            it->second.check(b);
        }
    }
    EXPECT_EQ(files, static_cast<int>(expectations().size()));
}

}  // namespace

// Model files through LoadMesh and LoadAnimMesh: the chunked z3d format, .x files in text and binary
// encodings, .3ds files with their keyframer, the loader matrices, LoadMesh's flattening, the
// dispatch by extension, and truncated files of every format.
#include <algorithm>

#include "model_fixture.h"
#include "scene/animation.h"
#include "scene/loader.h"

using namespace modelfiles;

namespace {

// A parent mesh "root" at (10, 0, 0) painted with brush 0 (textured "skin.png"), with a child mesh
// "child" at (0, 5, 0) whose triangle uses brush 0 as its surface brush.
Bytes twoNodeZ3D() {
    Z3D z;
    z.begin("ZK3D").i(1);
    z.begin("TEXS").s("skin.png").i(1).i(3).f(0).f(0).f(1).f(1).f(0).end();
    z.begin("BRUS").i(1).s("red").f(1).f(0).f(0).f(1).f(0).i(0).i(0).i(0).end();
    z.node("root", 10, 0, 0);
    z.begin("MESH").i(0);
    z.begin("VRTS").i(0).i(1).i(2);
    const float square[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& p : square) {
        z.f(p[0]).f(p[1]).f(0).f(p[0]).f(p[1]);
    }
    z.end();
    z.begin("TRIS").i(-1).i(0).i(1).i(2).i(0).i(2).i(3).end();
    z.end();
    z.node("child", 0, 5, 0);
    z.begin("MESH").i(-1);
    z.begin("VRTS").i(1).i(0).i(0);
    for (int v = 0; v < 3; ++v) {
        z.f(static_cast<float>(v == 1)).f(static_cast<float>(v == 2)).f(0).f(0).f(0).f(-1);
    }
    z.end();
    z.begin("TRIS").i(0).i(0).i(1).i(2).end();
    z.end();
    z.end();   // child
    z.end();   // root
    z.end();   // ZK3D
    return z.b;
}

const char* X_TEXT = R"(xof 0302txt 0032
// a template definition is skipped
template Dummy {
 <3D82AB43-62DA-11cf-AB39-0020AF71E433>
 DWORD x;
}
Material Red {
 1.0;0.0;0.0;1.0;;
 0.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
}
Frame Body {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,2.0,0.0,1.0;;
 }
 Mesh Pentagon {
  6;
  0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;, 0.5;-1;0;, 5;5;5;;
  2;
  5;0,1,2,3,4;,
  3;0,1,2;;
  MeshMaterialList {
   2;
   2;
   0,
   1;;
   {Red}
   Material {
    0.0;0.0;1.0;1.0;;
    0.0;
    0.0;0.0;0.0;;
    0.0;0.0;0.0;;
    TextureFilename { "skin.png"; }
   }
  }
  MeshTextureCoords {
   6;
   0;0;, 0;1;, 1;1;, 1;0;, 0.5;0.5;, 0;0;;
  }
 }
 Frame Arm {
  FrameTransformMatrix {
   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.0,0.0,0.0,1.0;;
  }
 }
}
AnimationSet Walk {
 Animation {
  {Arm}
  AnimationKey {
   2;
   2;
   0;3;1.0,0.0,0.0;;,
   10;3;5.0,0.0,0.0;;;
  }
 }
}
)";

// The same file in the binary encoding.
Bytes xBinary() {
    XBinary x;
    auto material = [&](float r, float g, float b, const char* texture) {
        x.open().floats({r, g, b, 1, 0, 0, 0, 0, 0, 0, 0});
        if (texture != nullptr) {
            x.name("TextureFilename").open().str(texture).close();
        }
        x.close();
    };
    put16(x.b, 31);   // a template definition: skipped
    x.name("Dummy").open();
    put16(x.b, 41);
    x.name("x");
    put16(x.b, 20);
    x.close();
    x.name("Material").name("Red");
    material(1, 0, 0, nullptr);
    x.name("Frame").name("Body").open();
    x.name("FrameTransformMatrix").open().floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1}).close();
    x.name("Mesh").name("Pentagon").open().ints({6});
    x.floats({0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0.5f, -1, 0, 5, 5, 5});
    x.ints({2, 5, 0, 1, 2, 3, 4, 3, 0, 1, 2});
    x.name("MeshMaterialList").open().ints({2, 2, 0, 1}).open().name("Red").close();
    x.name("Material");
    material(0, 0, 1, "skin.png");
    x.close();
    x.name("MeshTextureCoords").open().ints({6}).floats({0, 0, 0, 1, 1, 1, 1, 0, 0.5f, 0.5f, 0, 0}).close();
    x.close();   // Mesh
    x.name("Frame").name("Arm").open();
    x.name("FrameTransformMatrix").open().floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}).close();
    x.close();
    x.close();   // Body
    x.name("AnimationSet").name("Walk").open().name("Animation").open().open().name("Arm").close();
    x.name("AnimationKey").open().ints({2, 2, 0, 3}).floats({1, 0, 0}).ints({10, 3}).floats({5, 0, 0}).close();
    x.close().close();
    return x.b;
}

// Mesh "Box" (one triangle painted with material "Mat"), a dummy "Helper" under it, and a node
// whose parent id was never defined. Box turns by 90° about the file's z axis at frame 10.
Bytes boxes3DS() {
    Chunks3DS c;
    c.begin(0x4D4D);
    c.begin(0x3D3D);
    c.begin(0xAFFF).begin(0xA000).s("Mat").end().begin(0xA020).begin(0x0011);
    c.b.push_back(255), c.b.push_back(0), c.b.push_back(0);
    c.end().end().end();
    c.begin(0x4000).s("Box").begin(0x4100);
    c.begin(0x4110).u16(3).f(0).f(0).f(0).f(1).f(0).f(0).f(0).f(1).f(0).end();
    c.begin(0x4120).u16(1).u16(0).u16(1).u16(2).u16(0);
    c.begin(0x4130).s("Mat").u16(1).u16(0).end();
    c.end();
    c.begin(0x4140).u16(3).f(0).f(0).f(1).f(0).f(0).f(0.25f).end();
    c.begin(0x4160);
    for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) {
        c.f(v);
    }
    c.end();
    c.end().end();   // 0x4100, 0x4000
    c.end();         // 0x3D3D
    c.begin(0xB000);
    c.begin(0xB00A).u16(5).s("scene").u16(20).end();
    auto node = [&](const char* name, int parent, int id, const char* instance) {
        c.begin(0xB002);
        c.begin(0xB030).u16(id).end();
        c.begin(0xB010).s(name).u16(0).u16(0).u16(parent).end();
        if (instance != nullptr) {
            c.begin(0xB011).s(instance).end();
        }
    };
    node("Box", 0xFFFF, 0, nullptr);
    c.begin(0xB021).u16(0).i32(0).i32(0).u16(1).u16(0);
    c.i32(10).u16(0).f(3.14159265f / 2).f(0).f(0).f(1).end();
    c.end();
    node("$$$DUMMY", 0, 1, "Helper");
    c.end();
    node("$$$DUMMY", 7, 2, "Orphan");
    c.end();
    c.end();   // 0xB000
    c.end();   // 0x4D4D
    return c.b;
}

}  // namespace

class ModelLoading : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        write("skin.png", std::string("picture"));
    }
    static Surface* surf(int mesh, int index) { return surface(GetSurface(mesh, index)); }
};

// [SECTION] Chunked format
TEST_F(ModelLoading, ChunkedFileLoadsItsHierarchyBrushesAndTextures) {
    const int root = LoadAnimMesh(write("two.z3d", twoNodeZ3D()));
    ASSERT_NE(root, 0);
    EXPECT_EQ(EntityName(root), "root");
    EXPECT_EQ(EntityClass(root), "Mesh");
    EXPECT_VEC_NEAR(localPosition(root), 10, 0, 0);
    ASSERT_EQ(CountChildren(root), 1);
    const int child = GetChild(root, 1);
    EXPECT_EQ(EntityName(child), "child");
    EXPECT_VEC_NEAR(worldPosition(child), 10, 5, 0);

    ASSERT_EQ(CountSurfaces(root), 1);
    const Surface* s = surf(root, 1);
    EXPECT_EQ(s->countVertices(), 4);
    EXPECT_EQ(s->countTriangles(), 2);
    EXPECT_VEC_NEAR(s->vertex(2).coords, 1, 1, 0);
    EXPECT_FLOAT_EQ(s->vertex(2).texCoords[0][0], 1);
    // No normals in the file: UpdateNormals gives the face normal.
    EXPECT_VEC_NEAR(s->vertex(0).normal, 0, 0, -1);
    // The MESH brush is the entity brush: red, with the texture (blend 3) in slot 0.
    const Brush& entity = mesh(root)->brush();
    EXPECT_FLOAT_EQ(entity.state().green, 0);
    EXPECT_EQ(entity.texture(0).frameCount(), 1);
    EXPECT_EQ(entity.texture(0).blend(), 3);
    EXPECT_EQ(entity.texture(0).name(), path("skin.png"));

    // The child's triangle is painted with brush 0; its stored normals are kept.
    const Surface* cs = surf(child, 1);
    EXPECT_TRUE(cs->brush().sharesRecordWith(entity) || cs->brush() == entity);
    EXPECT_VEC_NEAR(cs->vertex(1).normal, 0, 0, -1);
}

TEST_F(ModelLoading, LoadMeshFlattensWithWorldTransforms) {
    const int m = LoadMesh(write("two.z3d", twoNodeZ3D()));
    ASSERT_NE(m, 0);
    EXPECT_EQ(CountChildren(m), 0);
    EXPECT_VEC_NEAR(localPosition(m), 0, 0, 0);
    // Child first (its own surface brush), then the root's default-brush surface.
    ASSERT_EQ(CountSurfaces(m), 2);
    EXPECT_VEC_NEAR(surf(m, 1)->vertex(1).coords, 11, 5, 0);
    EXPECT_VEC_NEAR(surf(m, 2)->vertex(0).coords, 10, 0, 0);
    EXPECT_VEC_NEAR(surf(m, 2)->vertex(2).coords, 11, 1, 0);
}

TEST_F(ModelLoading, DispatchByExtensionAndVersion) {
    const Bytes z = twoNodeZ3D();
    EXPECT_EQ(LoadMesh(write("model.two.z3d", z)), 0) << "the extension is everything after the first dot";
    EXPECT_EQ(LoadMesh(write("model.obj", z)), 0);
    EXPECT_EQ(LoadMesh(write("noextension", z)), 0);
    EXPECT_EQ(LoadMesh(path("missing.z3d")), 0);
    Bytes v2 = z;
    v2[8] = 2;   // version
    EXPECT_EQ(LoadMesh(write("v2.z3d", v2)), 0);
    EXPECT_NE(LoadMesh(write("UPPER.Z3D", z)), 0);
    EXPECT_EQ(textureDirectory(), "");
}

// [SECTION] .x files
TEST_F(ModelLoading, XTextAndBinaryLoadTheSameHierarchy) {
    for (const std::string& file : {write("a.x", std::string(X_TEXT)), write("b.x", xBinary())}) {
        SCOPED_TRACE(file);
        const int root = LoadAnimMesh(file);
        ASSERT_NE(root, 0);
        const int body = FindChild(root, "Body");
        ASSERT_NE(body, 0);
        EXPECT_VEC_NEAR(localPosition(body), 0, 2, 0);
        EXPECT_NE(FindChild(body, "Arm"), 0);
        // Two materials, two surfaces: the five-corner face fans into three triangles.
        ASSERT_EQ(CountSurfaces(body), 2);
        const Surface* red = surf(body, 1);
        EXPECT_EQ(red->countTriangles(), 3);
        EXPECT_EQ(red->countVertices(), 5);
        EXPECT_EQ(TriangleVertex(GetSurface(body, 1), 2, 0), 0);
        EXPECT_VEC_NEAR(red->vertex(4).coords, 0.5f, -1, 0);
        EXPECT_FLOAT_EQ(red->brush().state().red, 1);
        EXPECT_FLOAT_EQ(red->brush().state().blue, 0);
        const Surface* textured = surf(body, 2);
        EXPECT_EQ(textured->countTriangles(), 1);
        EXPECT_EQ(textured->brush().texture(0).frameCount(), 1);
        EXPECT_FLOAT_EQ(textured->brush().state().blue, 1);
        EXPECT_FLOAT_EQ(textured->brush().state().red, 1) << "a textured material is white";
        EXPECT_FLOAT_EQ(red->vertex(1).texCoords[1][1], 1);
        // The animation: Arm moves from x 1 to 5 over 10 frames.
        EXPECT_EQ(AnimLength(root), 10);
        cmd<void>("SetAnimTime%entity#time%anim_seq=0", root, 5.0f, 0);
        EXPECT_VEC_NEAR(localPosition(FindChild(root, "Arm")), 3, 0, 0);
    }
}

TEST_F(ModelLoading, XMirroredByTheLoaderMatrixKeepsItsFacesVisible) {
    LoaderMatrix("x", Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, -1}));
    const std::string tri = "xof 0302txt 0032\nMesh { 3; 0;0;1;, 0;1;1;, 1;0;1;; 1; 3;0,1,2;; }\n";
    const int m = LoadMesh(write("tri.x", tri));
    ASSERT_NE(m, 0);
    const int s = GetSurface(m, 1);
    EXPECT_VEC_NEAR(vertexPos(s, TriangleVertex(s, 0, 0)), 0, 0, -1);
    EXPECT_VEC_NEAR(vertexPos(s, TriangleVertex(s, 0, 1)), 1, 0, -1);
    EXPECT_VEC_NEAR(vertexPos(s, TriangleVertex(s, 0, 2)), 0, 1, -1);
    // The face looked at the origin from z = 1 (normal −z); mirrored to z = −1 it still does.
    EXPECT_GT(vertexNormal(s, 0).z, 0);
}

// [SECTION] .3ds files
TEST_F(ModelLoading, ThreeDSSwapsAxesAndBuildsItsKeyframerTree) {
    const int root = LoadAnimMesh(write("boxes.3ds", boxes3DS()));
    ASSERT_NE(root, 0);
    EXPECT_EQ(CountChildren(root), 1) << "the node with an undefined parent is dropped";
    const int box = FindChild(root, "Box");
    ASSERT_NE(box, 0);
    const int helper = FindChild(box, "Helper");
    ASSERT_NE(helper, 0);
    EXPECT_EQ(EntityClass(helper), "Mesh");
    EXPECT_EQ(FindChild(root, "Orphan"), 0);

    const int s = GetSurface(box, 1);
    // y and z exchanged, corners stored as (a, c, b).
    EXPECT_VEC_NEAR(vertexPos(s, TriangleVertex(s, 0, 1)), 0, 0, 1);
    EXPECT_VEC_NEAR(vertexPos(s, TriangleVertex(s, 0, 2)), 1, 0, 0);
    EXPECT_FLOAT_EQ(VertexV(s, TriangleVertex(s, 0, 2)), 1.0f);   // v flipped
    EXPECT_FLOAT_EQ(surface(s)->brush().state().green, 0);
    EXPECT_FLOAT_EQ(surface(s)->brush().state().red, 1);
    // The rotation about the file's z axis is a turn about y with its angle negated.
    EXPECT_EQ(AnimLength(root), 20);
    cmd<void>("SetAnimTime%entity#time%anim_seq=0", root, 10.0f, 0);
    EXPECT_NEAR(EntityYaw(box), -90, 0.01);
}

// [SECTION] Damaged files
namespace {

// The cuts of a binary .x file that leave only whole top-level objects: after the header or after an
// object's closing brace, and one byte later (a lone byte is no token).
std::vector<size_t> binaryCleanCuts(const Bytes& b) {
    std::vector<size_t> cuts = {16, 17};
    size_t p = 16;
    int depth = 0;
    const auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
    while (p + 2 <= b.size()) {
        const int id = b[p] | b[p + 1] << 8;
        p += 2;
        if (id == 1 || id == 2) {
            p += 4 + u32(p) + (id == 2 ? 2 : 0);
        } else if (id == 3) {
            p += 4;
        } else if (id == 6 || id == 7) {
            p += 4 + 4 * size_t{u32(p)};
        } else if (id == 10) {
            ++depth;
        } else if (id == 11 && --depth == 0) {
            cuts.push_back(p);
            cuts.push_back(p + 1);
        }
    }
    return cuts;
}

// The cuts of a text .x file that leave only whole top-level objects: after the header or after an
// object's closing brace, and anywhere in the white space and comments that follow.
std::vector<size_t> textCleanCuts(const std::string& t) {
    std::vector<size_t> cuts;
    const auto quietFrom = [&](size_t q) {
        for (;;) {
            cuts.push_back(q);
            if (q < t.size() && std::isspace(static_cast<unsigned char>(t[q]))) {
                ++q;
            } else if (t.compare(q, 2, "//") == 0) {
                while (q + 1 < t.size() && t[q] != '\n') {
                    cuts.push_back(++q);
                }
            } else {
                return;
            }
        }
    };
    quietFrom(16);
    int depth = 0;
    for (size_t p = 16; p < t.size(); ++p) {
        if (t[p] == '{') {
            ++depth;
        } else if (t[p] == '}' && --depth == 0) {
            quietFrom(p + 1);
        }
    }
    return cuts;
}

}  // namespace

// A file cut inside an object loads nothing; a .x file cut between top-level objects loads the
// objects before the cut (none at all gives an empty hierarchy): the frame hierarchy once the Frame is complete, the animation only with
// the whole file.
TEST_F(ModelLoading, TruncatedFilesLoadNothingOrTheirCompleteObjects) {
    const Bytes z = twoNodeZ3D(), t = boxes3DS(), xb = xBinary();
    const std::string xt = X_TEXT;
    for (size_t n = 0; n < z.size(); ++n) {
        EXPECT_EQ(loadZ3D(z.data(), n, Transform(), 0), nullptr) << n;
    }
    for (size_t n = 0; n < t.size(); ++n) {
        EXPECT_EQ(load3DS(t.data(), n, Transform(), 0), nullptr) << n;
    }
    // frameStart: where the top-level Frame begins (the first "Frame" in either encoding).
    const auto checkCuts = [](const unsigned char* data, size_t size, const std::vector<size_t>& ends) {
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        const size_t frameStart = bytes.find("Frame");
        ASSERT_FALSE(ends.empty());
        for (size_t n = 0; n <= size; ++n) {
            SCOPED_TRACE(n);
            Entity* e = loadX(data, n, Transform(), 0);
            const bool atEnd = std::find(ends.begin(), ends.end(), n) != ends.end();
            EXPECT_EQ(e != nullptr, atEnd);
            if (e == nullptr) {
                continue;
            }
            // A cut between objects after the Frame's start comes after its end.
            const bool frameDone = n > frameStart;
            Entity* body = e->findInSubtree("Body");
            EXPECT_EQ(body != nullptr, frameDone);
            if (body != nullptr) {
                EXPECT_NE(body->findInSubtree("Arm"), nullptr);
                EXPECT_EQ(body->countChildren(), 1);
            }
            freeLoadedHierarchy(e);
        }
    };
    {
        SCOPED_TRACE("binary");
        checkCuts(xb.data(), xb.size(), binaryCleanCuts(xb));
    }
    {
        SCOPED_TRACE("text");
        checkCuts(reinterpret_cast<const unsigned char*>(xt.data()), xt.size(), textCleanCuts(xt));
    }
}

// A binary .x file of a million GUIDs and a million empty lists inside one frame: the tokenizer
// reads past them in a loop, not one stack frame each.
TEST_F(ModelLoading, BinaryXLongRunsOfEmptyTokensLoad) {
    XBinary x;
    x.name("Frame").name("Long").open();
    for (int i = 0; i < 1000000; ++i) {
        put16(x.b, 5);
        x.b.insert(x.b.end(), 16, 0xAB);
        x.ints({});
    }
    x.close();
    Entity* e = loadX(x.b.data(), x.b.size(), Transform(), 0);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->findInSubtree("Long"), nullptr);
    freeLoadedHierarchy(e);
}

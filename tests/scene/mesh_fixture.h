// The scene fixture with the mesh, surface, brush and texture commands most tests use.
#pragma once

#include "scene/mesh.h"
#include "scene_fixture.h"

// Each helper runs a command through cmd<T> with a signature string. A command name starting with
// % goes with cmd<int>, # with cmd<float>, and no sign with cmd<void>. Each parameter's sign
// matches the argument passed, and a parameter written with =value shows its default.
class MeshFixture : public SceneFixture {
protected:
    static int CreateMesh(int parent = 0) { return cmd<int>("%CreateMesh%parent=0", parent); }
    // Shape constructors always pass parent 0; the fixture offers no parent argument for them.
    static int CreateSphere(int segments = 8) { return cmd<int>("%CreateSphere%segments=8%parent=0", segments, 0); }
    static int CreateCylinder(int segments, int solid) {
        // solid is passed as an int flag.
        return cmd<int>("%CreateCylinder%segments=8%solid=1%parent=0", segments, solid, 0);
    }
    static int CreateCone(int segments, int solid) {
        return cmd<int>("%CreateCone%segments=8%solid=1%parent=0", segments, solid, 0);
    }
    // Brush 0 is the default.
    static int CreateSurface(int mesh, int brush = 0) { return cmd<int>("%CreateSurface%mesh%brush=0", mesh, brush); }
    // Tests pass 1 for a mesh's first surface.
    static int GetSurface(int mesh, int index) { return cmd<int>("%GetSurface%mesh%surface_index", mesh, index); }
    static int CountSurfaces(int mesh) { return cmd<int>("%CountSurfaces%mesh", mesh); }
    static int AddVertex(int s, float x, float y, float z, float u = 0, float v = 0) {
        // The third texture coordinate w is always passed as 1.
        return cmd<int>("%AddVertex%surface#x#y#z#u=0#v=0#w=1", s, x, y, z, u, v, 1.0f);
    }
    static int AddTriangle(int s, int a, int b, int c) { return cmd<int>("%AddTriangle%surface%v0%v1%v2", s, a, b, c); }
    static int CountVertices(int s) { return cmd<int>("%CountVertices%surface", s); }
    static int CountTriangles(int s) { return cmd<int>("%CountTriangles%surface", s); }
    static void VertexCoords(int s, int i, float x, float y, float z) {
        cmd<void>("VertexCoords%surface%index#x#y#z", s, i, x, y, z);
    }
    // Each component is read by its own command.
    static Vector3 vertexPos(int s, int i) {
        return {cmd<float>("#VertexX%surface%index", s, i), cmd<float>("#VertexY%surface%index", s, i),
                cmd<float>("#VertexZ%surface%index", s, i)};
    }
    static Vector3 vertexNormal(int s, int i) {
        return {cmd<float>("#VertexNX%surface%index", s, i), cmd<float>("#VertexNY%surface%index", s, i),
                cmd<float>("#VertexNZ%surface%index", s, i)};
    }
    // set selects the texture coordinate set; set 0 is the default.
    static float VertexU(int s, int i, int set = 0) { return cmd<float>("#VertexU%surface%index%coord_set=0", s, i, set); }
    static float VertexV(int s, int i, int set = 0) { return cmd<float>("#VertexV%surface%index%coord_set=0", s, i, set); }
    static int TriangleVertex(int s, int t, int c) { return cmd<int>("%TriangleVertex%surface%index%vertex", s, t, c); }
    static float MeshWidth(int m) { return cmd<float>("#MeshWidth%mesh", m); }
    static float MeshHeight(int m) { return cmd<float>("#MeshHeight%mesh", m); }
    static float MeshDepth(int m) { return cmd<float>("#MeshDepth%mesh", m); }
    static int CreateBrush(float r = 255, float g = 255, float b = 255) {
        // Colour components are floats on a 0–255 scale, white by default.
        return cmd<int>("%CreateBrush#red=255#green=255#blue=255", r, g, b);
    }
    static void PaintSurface(int s, int brush) { cmd<void>("PaintSurface%surface%brush", s, brush); }
    static void PaintMesh(int m, int brush) { cmd<void>("PaintMesh%mesh%brush", m, brush); }
    static void BrushColor(int b, float r, float g, float bl) { cmd<void>("BrushColor%brush#red#green#blue", b, r, g, bl); }
    static void BrushAlpha(int b, float a) { cmd<void>("BrushAlpha%brush#alpha", b, a); }
    static void BrushBlend(int b, int blend) { cmd<void>("BrushBlend%brush%blend", b, blend); }
    static void BrushTexture(int b, int t, int frame = 0, int index = 0) {
        // frame and index default to 0.
        cmd<void>("BrushTexture%brush%texture%frame=0%index=0", b, t, frame, index);
    }

    // Follows the handle through the entity's model to its mesh model, so the handle must name a
    // mesh entity.
    static MeshModel* mesh(int handle) { return Scene::findEntity(handle)->getModel()->getMeshModel(); }
    // Maps a surface handle to its Surface.
    static Surface* surface(int handle) { return findSurface(handle); }
};

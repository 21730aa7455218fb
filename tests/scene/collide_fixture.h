// The mesh fixture with the picking and collision commands, quads built facing a given direction,
// and a ground-plane object that stands in for the plane model in pick and collision tests.
#pragma once

#include "mesh_fixture.h"
#include "scene/collision.h"
#include "scene/object.h"

// An object whose geometry test is the ground plane's: the upper side of its local y = 0.
class GroundPlane : public Object {
public:
    GroundPlane() = default;
    Entity* clone() const override { return new GroundPlane; }
    const char* className() const override { return "Plane"; }
    bool collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) override {
        return sweepGroundPlane(line, radius, tform, rec);
    }
};

class CollideFixture : public MeshFixture {
protected:
    // [SECTION] Geometry
    // Adds the quad centre ± u ± v to surface s as two triangles whose front faces look along
    // facing. Returns the index of the first triangle.
    static int addQuad(int s, const Vector3& centre, const Vector3& u, const Vector3& v, const Vector3& facing) {
        Vector3 p[4] = {centre - u + v, centre + u + v, centre + u - v, centre - u - v};
        if ((p[1] - p[0]).cross(p[2] - p[0]).dot(facing) < 0.0f) {
            std::swap(p[1], p[3]);
        }
        const int first = AddVertex(s, p[0].x, p[0].y, p[0].z);
        for (int i = 1; i < 4; ++i) {
            AddVertex(s, p[i].x, p[i].y, p[i].z);
        }
        const int t = AddTriangle(s, first, first + 1, first + 2);
        AddTriangle(s, first, first + 2, first + 3);
        return t;
    }
    // A mesh with one quad; its surface handle in *surf when asked.
    static int quadMesh(const Vector3& centre, const Vector3& u, const Vector3& v, const Vector3& facing,
                        int* surf = nullptr) {
        const int m = CreateMesh();
        const int s = CreateSurface(m);
        addQuad(s, centre, u, v, facing);
        if (surf != nullptr) {
            *surf = s;
        }
        return m;
    }
    // The floor y = 0 (facing up), size × size around the origin.
    static int floorMesh(float size = 50.0f) {
        return quadMesh({0, 0, 0}, {size, 0, 0}, {0, 0, size}, {0, 1, 0});
    }
    static int groundPlane() { return Scene::current()->addEntity(new GroundPlane, nullptr); }

    // [SECTION] Picking commands
    static void EntityPickMode(int e, int geometry, int obscurer = 1) {
        cmd<void>("EntityPickMode%entity%pick_geometry%obscurer=1", e, geometry, obscurer);
    }
    static int LinePick(const Vector3& o, const Vector3& d, float radius = 0.0f) {
        return cmd<int>("%LinePick#x#y#z#dx#dy#dz#radius=0", o.x, o.y, o.z, d.x, d.y, d.z, radius);
    }
    static int EntityPick(int e, float range) { return cmd<int>("%EntityPick%entity#range", e, range); }
    static int EntityVisible(int a, int b) { return cmd<int>("%EntityVisible%src_entity%dest_entity", a, b); }
    static Vector3 picked() { return {cmd<float>("#PickedX"), cmd<float>("#PickedY"), cmd<float>("#PickedZ")}; }
    static Vector3 pickedNormal() {
        return {cmd<float>("#PickedNX"), cmd<float>("#PickedNY"), cmd<float>("#PickedNZ")};
    }
    static float PickedTime() { return cmd<float>("#PickedTime"); }
    static int PickedEntity() { return cmd<int>("%PickedEntity"); }
    static int PickedSurface() { return cmd<int>("%PickedSurface"); }
    static int PickedTriangle() { return cmd<int>("%PickedTriangle"); }
    static void HideEntity(int e) { cmd<void>("HideEntity%entity", e); }
    static void ShowEntity(int e) { cmd<void>("ShowEntity%entity", e); }

    // [SECTION] Collision commands
    static void Collisions(int src, int dst, int method, int response) {
        cmd<void>("Collisions%source_type%destination_type%method%response", src, dst, method, response);
    }
    static void ClearCollisions() { cmd<void>("ClearCollisions"); }
    static void EntityType(int e, int type, int recursive = 0) {
        cmd<void>("EntityType%entity%collision_type%recursive=0", e, type, recursive);
    }
    static int GetEntityType(int e) { return cmd<int>("%GetEntityType%entity", e); }
    static void EntityRadius(int e, float x, float y = 0.0f) {
        cmd<void>("EntityRadius%entity#x_radius#y_radius=0", e, x, y);
    }
    static void EntityBox(int e, float x, float y, float z, float w, float h, float d) {
        cmd<void>("EntityBox%entity#x#y#z#width#height#depth", e, x, y, z, w, h, d);
    }
    static int EntityCollided(int e, int type) { return cmd<int>("%EntityCollided%entity%type", e, type); }
    static int CountCollisions(int e) { return cmd<int>("%CountCollisions%entity", e); }
    static Vector3 collisionPoint(int e, int i) {
        return {cmd<float>("#CollisionX%entity%collision_index", e, i),
                cmd<float>("#CollisionY%entity%collision_index", e, i),
                cmd<float>("#CollisionZ%entity%collision_index", e, i)};
    }
    static Vector3 collisionNormal(int e, int i) {
        return {cmd<float>("#CollisionNX%entity%collision_index", e, i),
                cmd<float>("#CollisionNY%entity%collision_index", e, i),
                cmd<float>("#CollisionNZ%entity%collision_index", e, i)};
    }
    static float CollisionTime(int e, int i) { return cmd<float>("#CollisionTime%entity%collision_index", e, i); }
    static int CollisionEntity(int e, int i) { return cmd<int>("%CollisionEntity%entity%collision_index", e, i); }
    static int CollisionSurface(int e, int i) { return cmd<int>("%CollisionSurface%entity%collision_index", e, i); }
    static int CollisionTriangle(int e, int i) { return cmd<int>("%CollisionTriangle%entity%collision_index", e, i); }
    static void ResetEntity(int e) { cmd<void>("ResetEntity%entity", e); }
    static void UpdateWorld(float elapsed = 1.0f) { cmd<void>("UpdateWorld#elapsed_time=1", elapsed); }

    // A pivot of collision type 1 with radius r, placed at p and reset there.
    static int mover(const Vector3& p, float r = 0.5f) {
        const int e = CreatePivot();
        PositionEntity(e, p.x, p.y, p.z);
        EntityRadius(e, r);
        EntityType(e, 1);
        return e;
    }
    // Moves e to p and runs one world update.
    static Vector3 moveTo(int e, const Vector3& p) {
        PositionEntity(e, p.x, p.y, p.z);
        UpdateWorld();
        return worldPosition(e);
    }
};

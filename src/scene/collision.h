// The geometric tests shared by picking and the collision pass: a sphere of some radius swept along a
// segment against a sphere, a triangle (face, edges, corners), a box and the ground plane, each
// lowering a CollisionRecord when it finds an earlier acceptable contact. Also the records kept per
// contact and the count of triangles examined (Stats3D value 0).
#pragma once

#include "scene/math.h"

// The nearest contact found so far along a segment: its time (fraction of the segment), the normal
// at the contact (world space), and for triangle contacts the surface handle and triangle index.
struct CollisionRecord {
    float time = 1.0f;
    Vector3 normal;
    int surface = 0;
    int triangle = -1;   // low 16 bits of the index within the surface; −1 before any triangle contact
};

// One contact of the world update, kept on both entities: the other entity's handle, the contact
// point (world space) and the record of the sweep that found it.
struct Collision {
    int entity = 0;
    Vector3 point;
    CollisionRecord record;
};
static_assert(sizeof(Collision) == 40, "collision records are 40 bytes");

// [SECTION] Tests
// Each test takes the segment line.o + t·line.d (t in 0..1) and the radius of the sphere swept along
// it, and succeeds only with a contact that passes the acceptance rule: not later than rec.time (the
// plane test: earlier), approaching the surface (normal·d < 0), and not starting more than 0.001
// behind the tangent plane at the contact. On success rec.time and rec.normal are set; the triangle
// test leaves rec.surface and rec.triangle to its caller.

// The acceptance rule for a contact at time t with unit normal n.
bool acceptContact(const Line& line, float t, const Vector3& n, const CollisionRecord& rec);
// Against the sphere of radius targetRadius + radius at centre.
bool sweepSphere(const Line& line, float radius, const Vector3& centre, float targetRadius, CollisionRecord& rec);
// Against the triangle a, b, c (world space) from its front side, where the corners run clockwise in
// the left-handed frame: the face first, then (radius > 0 and the face missed) its edges and corners.
bool sweepTriangle(const Line& line, float radius, const Vector3& a, const Vector3& b, const Vector3& c,
                   CollisionRecord& rec);
// A triangle with what the triangle test derives from its corners alone: the unit face normal and,
// for each edge i (corner i to corner i + 1), the unit normal of the plane through the edge and
// corner i + n, facing into the prism over the triangle. A mesh that is swept against many times
// under one placement works these out once.
struct PreparedTriangle {
    Vector3 a, b, c;
    Vector3 n;
    Vector3 side[3];
};
void prepareTriangle(const Vector3& a, const Vector3& b, const Vector3& c, PreparedTriangle& out);
// The same test as sweepTriangle, to the bit, on a prepared triangle.
bool sweepPreparedTriangle(const Line& line, float radius, const PreparedTriangle& t, CollisionRecord& rec);
// Against the outward faces of box placed by tform with its rows normalised (rotation and position
// kept, scale dropped); each face plane is moved out by radius and the contact must lie on the face.
bool sweepBox(const Line& line, float radius, const Box& box, const Transform& tform, CollisionRecord& rec);
// Against the upper side of the plane y = 0 of the space placed by tform (moved up by radius there);
// the normal is the local +y taken through the transposed inverse of tform's matrix.
bool sweepGroundPlane(const Line& line, float radius, const Transform& tform, CollisionRecord& rec);

// [SECTION] Statistics
// Triangles examined by triangle tests since the last reset (the start of each UpdateWorld).
int trianglesExamined();
void addTrianglesExamined(int count);
void resetTrianglesExamined();

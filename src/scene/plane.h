// PlaneModel (class "Plane"): the endless ground plane y = 0 of its own space, facing +y. Every pass
// covers the part of it inside the view frustum with a segments × segments grid of cells, each clipped
// to a convex polygon of 3 to 5 corners and fan-triangulated. It takes part in picks and collisions
// through the ground-plane sweep (upper side only). Copies share the plane record (the segments) but
// each keeps its own device buffer, so copies waiting together in the transparent pass never
// overwrite each other's cells.
#pragma once

#include <memory>
#include <vector>

#include "scene/math.h"
#include "scene/model.h"

class gxVertexBuffer;
class SurfaceBufferDevice;
class Frustum;

// A corner of a plane cell in the plane's (x, z).
struct PlanePoint {
    float x = 0.0f, z = 0.0f;
};

// One clipped cell: 3 to 5 corners, clockwise seen from above (+y), so its fan faces up.
struct PlaneCell {
    PlanePoint corners[5];
    int count = 0;
};

// The cells covering the part of y = 0 inside frustum (given in the plane's space), at most
// segments² of them; out is cleared first. Nothing when no part of the plane is inside.
void planeCells(const Frustum& frustum, int segments, std::vector<PlaneCell>& out);

class PlaneModel : public Model {
public:
    static constexpr int MAX_SEGMENTS = 20;

    explicit PlaneModel(int segments);   // 1..MAX_SEGMENTS (the command checks)
    ~PlaneModel() override;
    Entity* clone() const override { return new PlaneModel(*this); }   // shares the plane record
    const char* className() const override { return "Plane"; }
    PlaneModel* getPlaneModel() override { return this; }
    // The upper side of y = 0 placed by tform (sweepGroundPlane).
    bool collide(const Line& line, float radius, const Transform& tform, CollisionRecord& rec) override;
    // Writes the visible cells into this plane's buffer and queues them with the render brush.
    void render(RenderPass& pass) override;

    int segments() const;
    // The device buffer of the last pass (segments²·5 vertices, segments²·3 triangles), or null.
    gxVertexBuffer* buffer() const { return buffer_; }

private:
    struct Record;
    PlaneModel(const PlaneModel& src);
    void releaseBuffer();

    std::shared_ptr<Record> rec_;
    SurfaceBufferDevice* device_ = nullptr;
    gxVertexBuffer* buffer_ = nullptr;
};

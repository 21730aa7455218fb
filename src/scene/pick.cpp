// Picking: the world pick, entity picks, camera pick segments and the visibility test.
#include "scene/pick.h"

#include "scene/object.h"
#include "scene/scene.h"
#include "scene/world.h"

Line cameraPickLine(const CameraPickView& view, float vx, float vy) {
    // Maps vx from 0..width to −0.5..+0.5 of the frustum width; b is flipped because viewport y
    // grows downward, so the top edge gives +0.5 of the height.
    const float a = (vx / view.viewportWidth - 0.5f) * view.frustumWidth;
    const float b = (0.5f - vy / view.viewportHeight) * view.frustumHeight;
    if (view.orthographic) {
        // Orthographic rays are parallel: each starts on the camera's z = 0 plane at (a, b) and
        // runs straight ahead to the far range.
        const Vector3 from = view.world * Vector3(a, b, 0.0f);
        const Vector3 to = view.world * Vector3(a, b, view.farRange);
        return {from, to - from};
    }
    // (a, b) lies on the near plane; scaling it by far/near keeps it on the same ray out to the
    // far plane. Near 1 and far 1000 give a factor of 1000.
    const float depth = view.farRange / view.nearRange;
    const Vector3 from = view.world.v;
    const Vector3 to = view.world * Vector3(a * depth, b * depth, view.farRange);
    return {from, to - from};
}

bool pickTest(Object& obj, const Line& line, float radius, const Transform& tform, CollisionRecord& rec) {
    switch (obj.pickGeometry()) {
        case 1:
            return sweepSphere(line, radius, tform.v, obj.collisionRadii().x, rec);
        case 2:
            return obj.collide(line, radius, tform, rec);
        case 3:
            return sweepBox(line, radius, obj.collisionBox(), tform, rec);
        default:
            return false;
    }
}

// Every test lowers the shared record's time, so the last object that succeeds is the nearest.
int pickWorld(Scene& scene, const Line& line, float radius) {
    World& world = scene.world();
    Collision& picked = world.picked();
    // Time 1 is the segment's end, so only contacts before the end can count as hits.
    picked.record.time = 1.0f;
    std::vector<Object*>& objects = world.pickScratch();
    scene.collectEnabledObjects(objects);
    Object* result = nullptr;
    for (Object* obj : objects) {
        if (obj->pickGeometry() != 0 && pickTest(*obj, line, radius, obj->worldTform(), picked.record)) {
            result = obj;
        }
    }
    picked.entity = result ? result->handle() : 0;
    if (result != nullptr) {
        // The contact time gives the sphere's centre on the segment; stepping back along the
        // normal by the radius gives the surface point, which is the centre itself when the radius
        // is 0.
        picked.point = line * picked.record.time - picked.record.normal * radius;
    }
    return picked.entity;
}

int pickFromEntity(Scene& scene, Entity& entity, float range) {
    const Transform& world = entity.worldTform();
    // The segment is range long along the k row of the world matrix and has no thickness.
    return pickWorld(scene, Line(world.v, world.m.k * range), 0.0f);
}

bool objectsVisible(Scene& scene, Object& src, Object& dest) {
    std::vector<Object*>& objects = scene.world().pickScratch();
    scene.collectEnabledObjects(objects);
    const Vector3 from = src.worldPosition();
    const Line line(from, dest.worldPosition() - from);
    for (Object* obj : objects) {
        // The two objects themselves are skipped, so their own geometry never hides them from each
        // other.
        if (obj == &src || obj == &dest || obj->pickGeometry() == 0 || !obj->obscurer()) {
            continue;
        }
        // A new record for each obscurer: any contact blocks the view, so no nearest hit is
        // needed.
        CollisionRecord rec;
        if (pickTest(*obj, line, 0.0f, obj->worldTform(), rec)) {
            return false;
        }
    }
    return true;
}

const Collision& pickedResult() {
    static const Collision none;
    Scene* scene = Scene::current();
    return scene ? scene->world().picked() : none;
}

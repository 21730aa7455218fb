// Picking: a segment, optionally thickened to a sphere, cast through the enabled objects that have a
// pick geometry (1 sphere, 2 their own polygons, 3 box). The nearest hit becomes the picked result
// kept by the World. CameraPick builds the segment from a viewport position through a camera's view;
// EntityVisible asks whether an obscurer blocks the line between two objects.
#pragma once

#include "scene/collision.h"
#include "scene/math.h"

class Entity;
class Object;
class Scene;

// What CameraPick needs of a camera (filled by the camera class through Object::cameraPickView).
struct CameraPickView {
    Transform world;              // the camera's world transform
    float frustumWidth = 2.0f;    // width of the view at the near plane: 2·near/zoom
    float frustumHeight = 2.0f;   // frustumWidth × viewport height / viewport width
    float viewportWidth = 1.0f;   // viewport size in pixels
    float viewportHeight = 1.0f;
    float nearRange = 1.0f;       // camera range
    float farRange = 1000.0f;
    bool orthographic = false;
};

// The pick segment through viewport position (vx, vy), relative to the viewport's top-left corner:
// from the eye (or, orthographic, from the near point) to the far plane, in world space.
Line cameraPickLine(const CameraPickView& view, float vx, float vy);

// The test of obj's pick geometry (0 never hits) against rec, with obj placed by tform.
bool pickTest(Object& obj, const Line& line, float radius, const Transform& tform, CollisionRecord& rec);

// The world pick: the nearest enabled pickable object along line with radius; sets the picked result
// (on a miss only the entity, 0, and the time, 1). Returns the picked entity's handle or 0.
int pickWorld(Scene& scene, const Line& line, float radius);
// EntityPick: from the entity's world position along range × the k row of its world matrix.
int pickFromEntity(Scene& scene, Entity& entity, float range);
// EntityVisible: false when an enabled obscurer other than the two blocks the line between them.
bool objectsVisible(Scene& scene, Object& src, Object& dest);

// The last picked result; the scene-start values (time 1, triangle −1) when no scene is open.
const Collision& pickedResult();

// The world renderer: RenderWorld draws every visible entity once per active camera (and once more
// per mirror) into the device's target, cameras largest order first and equal orders in creation
// order, in passes: ordered models in front (order > 0, no depth), normal opaque models, the
// transparent models sorted farthest first (depth tested, not written), then ordered models on top
// (order < 0); ordered models of equal order in creation order. Also the render statistics
// TrisRendered and Stats3D.
#pragma once

class Scene;
class Model;
struct Vector3;

// RenderWorld(tween): draws the scene with every object placed between its captured and current
// placement by tween (1 = current). Without a render device nothing is drawn, but objects are still
// prepared and listeners refreshed. Storage is reused from one call to the next.
void renderWorld(Scene& scene, float tween);

// The per-pass step of every model before it is asked to render: auto-fade by the distance from eye,
// then the render brush refreshed from the entity brush with the final alpha (setRenderBrush when it
// changed). False when the model is faded out.
bool prepareModel(Model& model, const Vector3& eye);

// Triangles the device drew during the last RenderWorld.
int trisRendered();
// Stats3D: 0 triangles examined by collision tests during the last UpdateWorld, 1 and 2 the largest
// vertex and triangle counts of terrain drawing; 0 for other types.
float stats3D(int type);

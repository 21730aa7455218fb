// The argument checks of the 3D commands: the scene and its device, entity, brush, texture and
// surface handles (through the handle pools, which raise the kind's message), the entity kinds a
// command needs, and vertex, triangle, coordinate-set and collision indices.
#pragma once

class Entity;
class Object;
class Model;
class MeshModel;
class Scene;
class Sprite;
class Surface;
class Terrain;
class Texture;
class gxRenderDevice;
class Brush;
struct Collision;

Scene& requireScene();                // "3D Graphics mode not set"
gxRenderDevice* requireDevice();      // "3D Graphics mode not set" also when the scene has no device
Entity* requireEntity(int handle);    // "Entity does not exist"
Entity* optionalEntity(int handle);   // 0 gives null; otherwise as requireEntity
Entity* optionalParent(int handle);   // 0 gives null; "Parent entity does not exist"
Object* requireObject(int handle);    // as requireEntity, then "Entity is not an object"
Model* requireModel(int handle);      // as requireEntity, then "Entity is not a model"
MeshModel* requireMesh(int handle);   // as requireEntity, then "Entity is not a mesh"
Sprite* requireSprite(int handle);    // as requireModel, then "Entity is not a sprite"
Terrain* requireTerrain(int handle);  // as requireModel, then "Entity is not a terrain"
// Contact index (from 1) of the object entity: as requireObject, then "Collision index out of range".
const Collision& requireCollision(int entity, int index);

Brush& requireBrush(int handle);                    // "Brush does not exist"
Brush brushOrDefault(int handle);                   // 0 gives a default brush; otherwise as requireBrush
Texture& requireTexture(int handle);                // "Texture does not exist"
Surface& requireSurface(int handle);                // "Surface does not exist"
void requireVertex(const Surface& s, int index);    // "Vertex index out of range"
void requireTriangle(const Surface& s, int index);  // "Triangle index out of range"
void requireCoordSet(int set);                      // "Texture coordinate set out of range"

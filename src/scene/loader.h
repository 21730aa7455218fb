// Model files: the dispatcher that picks a loader by file extension (.x, .3ds and the chunked "z3d"
// format), the loader matrix table, and LoadMesh's flattening of a loaded hierarchy into one mesh.
// Loaders build entity hierarchies that are not yet registered with the scene; the caller registers
// them (Scene::addEntity) or frees them (freeLoadedHierarchy).
#pragma once

#include <string>

#include "scene/math.h"

class Animator;
class Entity;
class MeshModel;

// Load flags.
enum LoadFlag : int {
    LOAD_NO_ANIMATION = 1,   // the result will be flattened: no animation imported
    LOAD_ANIMATION_ONLY = 2, // no geometry, materials or textures
};

// [SECTION] Loader matrices
// At every scene start: "x" identity, "3ds" with y and z exchanged.
void resetLoaderMatrices();
// LoaderMatrix: rows (xx,xy,xz), (yx,yy,yz), (zx,zy,zz) for the extension text exactly as given.
void setLoaderMatrix(const std::string& ext, const Matrix3& m);
// The extension's matrix; an absent entry is added as the identity.
Transform loaderMatrix(const std::string& ext);

// [SECTION] Loading
// Loads a model file with the load flags; null when there is no loader for the extension or the
// file cannot be read or is not of its format. The texture directory is the file's while it loads.
Entity* loadModelFile(const std::string& file, int flags);
// LoadMesh: the loaded hierarchy flattened into one new mesh with identity placement (its meshes
// taken through their world transforms inside the hierarchy, children first); null on failure.
MeshModel* loadFlatMesh(const std::string& file);
// LoadAnimMesh: the hierarchy as loaded; an animated root is posed at the start of sequence 0 and
// left stopped.
Entity* loadAnimMesh(const std::string& file);
// LoadAnimSeq: the file's animation (load flags 2) added to an Animator as new sequences; the loaded
// hierarchy is freed. The number of the last sequence, or −1 when the file cannot be loaded.
int loadAnimSeq(Animator& animator, const std::string& file);
// Frees a hierarchy that was never registered with the scene.
void freeLoadedHierarchy(Entity* root);

// [SECTION] Loaders over a file's bytes (used by the dispatcher and the fuzz targets)
Entity* loadZ3D(const unsigned char* data, size_t size, const Transform& matrix, int flags);
Entity* loadX(const unsigned char* data, size_t size, const Transform& matrix, int flags);
Entity* load3DS(const unsigned char* data, size_t size, const Transform& matrix, int flags);

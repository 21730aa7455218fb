// The zarnik3d command group: the 3D scene's commands (entities, meshes and surfaces, textures and
// brushes, cameras, lights and the world renderer, picking and collisions, terrains, model loading,
// animation, MD2 models and BSP levels).
// Handlers check their handles, convert angles, colours and flags, and call the scene library (src/scene).
#include "commands/command_group.h"
#include "commands/scene_checks.h"
#include "graphics/canvas.h"
#include "graphics/graphics_group.h"
#include "graphics/render_device.h"
#include "langrt/error.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"
#include "scene/animation.h"
#include "scene/brush.h"
#include "scene/bsp.h"
#include "scene/camera.h"
#include "scene/entity.h"
#include "scene/entity_measure.h"
#include "scene/light.h"
#include "scene/listener.h"
#include "scene/loader.h"
#include "scene/md2.h"
#include "scene/mesh.h"
#include "scene/object.h"
#include "scene/pick.h"
#include "scene/pivot.h"
#include "scene/plane.h"
#include "scene/render_world.h"
#include "scene/scene.h"
#include "scene/scene_device.h"
#include "scene/sprite.h"
#include "scene/terrain.h"
#include "scene/texture.h"
#include "scene/texture_canvas.h"
#include "scene/world.h"

// [SECTION] Device settings
static int cmdHWTexUnits() {
    // Every device command goes through requireDevice. It raises "3D Graphics mode not set" when
    // there is no current scene or the scene has no device.
    return requireDevice()->textureUnits();
}

static int cmdGfxDriverCaps3D() {
    return requireDevice()->capabilityLevel();
}

// Flags are tested with != 0, so any nonzero int turns the setting on.
static void cmdHWMultiTex(int enable) {
    requireDevice()->setMultitex(enable != 0);
}

static void cmdWBuffer(int enable) {
    requireDevice()->setWBuffer(enable != 0);
}

static void cmdDither(int enable) {
    requireDevice()->setDither(enable != 0);
}

static void cmdAntiAlias(int enable) {
    requireDevice()->setAntialias(enable != 0);
}

static void cmdWireFrame(int enable) {
    requireDevice()->setWireframe(enable != 0);
}

static void cmdAmbientLight(float red, float green, float blue) {
    // Components arrive on the 0..255 scale and are multiplied by 1/255: 255 gives 1.0 and 128
    // gives about 0.502. No clamping is done, so 510 reaches the device as 2.0.
    constexpr float scale = 1.0f / 255.0f;
    requireDevice()->setAmbient(red * scale, green * scale, blue * scale);
}

// [SECTION] Entities and hierarchy
static int cmdCreatePivot(int parent) {
    // addEntity takes the new entity and its parent (null for 0) and returns the handle given back
    // to the caller. The same order of scene check, parent check, then allocation recurs in every
    // create command below.
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);  // first: a bad parent raises before the pivot is made
    return scene.addEntity(new Pivot, p);
}

static int cmdCopyEntity(int entity, int parent) {
    // The entity is checked before the scene, then the parent. copyEntity hands back the copy,
    // whose handle is returned.
    Entity* e = requireEntity(entity);
    Scene& scene = requireScene();
    return scene.copyEntity(e, optionalParent(parent))->handle();
}

static void cmdFreeEntity(int entity) {
    // Handle 0 is accepted and does nothing; any other handle must exist.
    if (entity != 0) {
        Entity* e = requireEntity(entity);
        Scene::current()->freeEntity(e);
    }
}

static void cmdHideEntity(int entity) {
    // Hiding clears both the enabled and the visible flag, and ShowEntity sets both back.
    Entity* e = requireEntity(entity);
    e->setEnabled(false);
    e->setVisible(false);
}

static void cmdShowEntity(int entity) {
    Entity* e = requireEntity(entity);
    e->setVisible(true);
    e->setEnabled(true);
    // When the shown entity is also an Object, it gets the same reset that ResetEntity applies.
    if (Object* obj = e->getObject()) {
        obj->reset();
    }
}

static void cmdEntityParent(int entity, int parent, int global) {
    Entity* e = requireEntity(entity);
    // Called only for its check, so with no scene the mode error wins over any parent error.
    requireScene();
    Entity* p = optionalParent(parent);
    // isSelfOrAncestorOf rejects the entity itself and any entity in its subtree, which keeps the
    // hierarchy free of cycles. For example, with B a child of A, EntityParent(A, B) raises.
    // Parent 0 skips the test.
    if (p != nullptr && e->isSelfOrAncestorOf(p)) {
        runtimeError("Entity cannot be parented to itself!");
    }
    // global is passed on as a bool. The registration gives it =1, unlike the =0 of the placement
    // commands.
    e->changeParent(p, global != 0);
}

static int cmdGetParent(int entity) {
    Entity* p = requireEntity(entity)->parent();
    // A root entity gives 0, the same value the optional handle checks read as none.
    return p ? p->handle() : 0;
}

static int cmdCountChildren(int entity) {
    return requireEntity(entity)->countChildren();
}

static int cmdGetChild(int entity, int index) {
    // index goes to child unchecked, and a null result comes back as 0.
    Entity* c = requireEntity(entity)->child(index);
    return c ? c->handle() : 0;
}

static int cmdFindChild(int entity, zkString* name) {
    ZkStrArg nameArg(name);
    // The name is searched for in the entity's whole subtree; no match gives 0.
    Entity* found = requireEntity(entity)->findInSubtree(nameArg.str());
    return found ? found->handle() : 0;
}

static void cmdNameEntity(int entity, zkString* name) {
    ZkStrArg nameArg(name);
    requireEntity(entity)->setName(nameArg.str());
}

static zkString* cmdEntityName(int entity) {
    return zkStrMake(requireEntity(entity)->name());
}

static zkString* cmdEntityClass(int entity) {
    return zkStrMake(requireEntity(entity)->className());
}

static void cmdClearWorld(int entities, int brushes, int textures) {
    // Without a current scene this does nothing instead of raising. The registration sets all
    // three flags to =1.
    if (Scene* scene = Scene::current()) {
        scene->clearWorld(entities != 0, brushes != 0, textures != 0);
    }
}

// [SECTION] Placement
static void cmdPositionEntity(int entity, float x, float y, float z, int global) {
    Entity* e = requireEntity(entity);
    // global picks the frame: nonzero sets the world position, and 0 sets the local one.
    global ? e->setWorldPosition({x, y, z}) : e->setLocalPosition({x, y, z});
}

static void cmdMoveEntity(int entity, float x, float y, float z) {
    // MoveEntity has no global flag and hands the vector straight to move. TranslateEntity below
    // forwards its flag as a bool.
    requireEntity(entity)->move({x, y, z});
}

static void cmdTranslateEntity(int entity, float x, float y, float z, int global) {
    requireEntity(entity)->translate({x, y, z}, global != 0);
}

static void cmdRotateEntity(int entity, float pitch, float yaw, float roll, int global) {
    Entity* e = requireEntity(entity);
    // The angles are in degrees and are turned into a quaternion before being set. RotateEntity
    // sets the rotation outright, while TurnEntity below hands the same kind of quaternion to
    // turn.
    const Quat q = rotationQuatDegrees(pitch, yaw, roll);
    global ? e->setWorldRotation(q) : e->setLocalRotation(q);
}

static void cmdTurnEntity(int entity, float pitch, float yaw, float roll, int global) {
    requireEntity(entity)->turn(rotationQuatDegrees(pitch, yaw, roll), global != 0);
}

static void cmdPointEntity(int entity, int target, float roll) {
    Entity* e = requireEntity(entity);
    // The target must exist, and only its world position is used. roll is converted from degrees
    // to radians with DEG_TO_RAD.
    e->pointAt(requireEntity(target)->worldPosition(), roll * DEG_TO_RAD);
}

static void cmdScaleEntity(int entity, float x, float y, float z, int global) {
    Entity* e = requireEntity(entity);
    // Uses the same world-or-local choice as PositionEntity.
    global ? e->setWorldScale({x, y, z}) : e->setLocalScale({x, y, z});
}

static void cmdAlignToVector(int entity, float x, float y, float z, int axis, float rate) {
    // axis and rate pass through unchecked; the registration gives rate =1.
    requireEntity(entity)->alignToVector({x, y, z}, axis, rate);
}

// [SECTION] Read-back
static float cmdEntityX(int entity, int global) {
    Entity* e = requireEntity(entity);
    // The read-backs take the same flag: nonzero reads world values and 0 reads local ones.
    return global ? e->worldPosition().x : e->localPosition().x;
}

static float cmdEntityY(int entity, int global) {
    Entity* e = requireEntity(entity);
    return global ? e->worldPosition().y : e->localPosition().y;
}

static float cmdEntityZ(int entity, int global) {
    Entity* e = requireEntity(entity);
    return global ? e->worldPosition().z : e->localPosition().z;
}

static float cmdEntityPitch(int entity, int global) {
    // The angles come from the entity_measure helpers, given the flag as a bool, with no unit
    // conversion here.
    return entityPitch(requireEntity(entity), global != 0);
}

static float cmdEntityYaw(int entity, int global) {
    return entityYaw(requireEntity(entity), global != 0);
}

static float cmdEntityRoll(int entity, int global) {
    return entityRoll(requireEntity(entity), global != 0);
}

static float cmdGetMatElement(int entity, int row, int column) {
    // Reads the world matrix. row and column are not range-checked in this handler.
    return worldMatrixElement(requireEntity(entity), row, column);
}

// [SECTION] Relations
static void cmdTFormPoint(float x, float y, float z, int source, int dest) {
    // 0 for source or dest passes null, and the source is fetched into a local so it is checked
    // before dest. The result is stored with Scene::setTformed and read only through TFormedX,
    // TFormedY and TFormedZ.
    Entity* s = optionalEntity(source);
    Scene::setTformed(tformPoint({x, y, z}, s, optionalEntity(dest)));
}

static void cmdTFormVector(float x, float y, float z, int source, int dest) {
    Entity* s = optionalEntity(source);
    Scene::setTformed(tformVector({x, y, z}, s, optionalEntity(dest)));
}

static void cmdTFormNormal(float x, float y, float z, int source, int dest) {
    Entity* s = optionalEntity(source);
    Scene::setTformed(tformNormal({x, y, z}, s, optionalEntity(dest)));
}

static float cmdTFormedX() {
    // Scene::tformed() is static, so the value is tied to no scene or entity; each of the three
    // TForm commands sets it.
    return Scene::tformed().x;
}

static float cmdTFormedY() {
    return Scene::tformed().y;
}

static float cmdTFormedZ() {
    return Scene::tformed().z;
}

static float cmdVectorYaw(float x, float y, float z) {
    // vectorYaw gives radians, converted to degrees here; VectorPitch does the same.
    return vectorYaw({x, y, z}) * RAD_TO_DEG;
}

static float cmdVectorPitch(float x, float y, float z) {
    return vectorPitch({x, y, z}) * RAD_TO_DEG;
}

static float cmdDeltaYaw(int src, int dest) {
    // src is fetched first so it is checked before dest. deltaYaw's result is returned with no
    // unit conversion, unlike VectorYaw.
    Entity* s = requireEntity(src);
    return deltaYaw(s, requireEntity(dest));
}

static float cmdDeltaPitch(int src, int dest) {
    Entity* s = requireEntity(src);
    return deltaPitch(s, requireEntity(dest));
}

static float cmdEntityDistance(int source, int dest) {
    // Uses the same src-then-dest order of checks as DeltaYaw.
    Entity* s = requireEntity(source);
    return entityDistance(s, requireEntity(dest));
}

// [SECTION] World
static void cmdResetEntity(int entity) {
    // An entity with no Object raises "Entity is not an object".
    requireObject(entity)->reset();
}

static void cmdUpdateWorld(float elapsed) {
    // elapsed is passed as given; the registration gives =1.
    requireScene().updateWorld(elapsed);
}

static void cmdCaptureWorld() {
    requireScene().captureWorld();
}

// [SECTION] Meshes
static int cmdCreateMesh(int parent) {
    // Creates an empty mesh: nothing is built into it before it is added.
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    return scene.addEntity(new MeshModel, p);
}

static int cmdCreateCube(int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    auto* mesh = new MeshModel;
    // The geometry is built into the mesh data before addEntity, so the entity enters the scene
    // complete.
    makeCube(mesh->mesh());
    return scene.addEntity(mesh, p);
}

static void requireSegments(int segments, int lowest) {
    // The bounds are inclusive. With lowest 2, a sphere takes 2 to 100 segments, so 1 and 101
    // raise; cylinders and cones pass lowest 3.
    if (segments < lowest || segments > 100) {
        runtimeError("Illegal number of segments");
    }
}

static int cmdCreateSphere(int segments, int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    // The count is checked after the parent and before allocation, so a bad count leaves no mesh
    // behind.
    requireSegments(segments, 2);
    auto* mesh = new MeshModel;
    makeSphere(mesh->mesh(), segments);
    return scene.addEntity(mesh, p);
}

static int cmdCreateCylinder(int segments, int solid, int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    requireSegments(segments, 3);
    auto* mesh = new MeshModel;
    // solid is passed as a bool, as it is for the cone.
    makeCylinder(mesh->mesh(), segments, solid != 0);
    return scene.addEntity(mesh, p);
}

static int cmdCreateCone(int segments, int solid, int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    requireSegments(segments, 3);
    auto* mesh = new MeshModel;
    makeCone(mesh->mesh(), segments, solid != 0);
    return scene.addEntity(mesh, p);
}

static int cmdCopyMesh(int mesh, int parent) {
    // Copies geometry, not the entity. The source mesh data is added into a fresh, empty
    // MeshModel, which is then placed under the given parent; the source is checked before the
    // scene.
    MeshModel* src = requireMesh(mesh);
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    auto* copy = new MeshModel;
    copy->mesh().add(src->mesh());
    return scene.addEntity(copy, p);
}

static void cmdScaleMesh(int mesh, float x, float y, float z) {
    // The three mesh edits change the mesh data through transform, not the entity's placement.
    // ScaleMesh passes a diagonal matrix of x, y and z with an empty second part.
    requireMesh(mesh)->mesh().transform({{{x, 0, 0}, {0, y, 0}, {0, 0, z}}, {}});
}

static void cmdRotateMesh(int mesh, float pitch, float yaw, float roll) {
    // The degrees become a quaternion whose matrix is applied, with an empty second part.
    requireMesh(mesh)->mesh().transform({rotationQuatDegrees(pitch, yaw, roll).matrix(), {}});
}

static void cmdPositionMesh(int mesh, float x, float y, float z) {
    // Passes a default Matrix3 with x, y and z as the second part.
    requireMesh(mesh)->mesh().transform({Matrix3(), {x, y, z}});
}

static void cmdFitMesh(int mesh, float x, float y, float z, float width, float height, float depth, int uniform) {
    MeshModel* m = requireMesh(mesh);
    // The box is built from two opposite corners: x=1 with width 4 gives corners at 1 and 5 on
    // that axis. uniform goes to fit as a bool.
    Box box;
    box.update({x, y, z});
    box.update({x + width, y + height, z + depth});
    m->fit(box, uniform != 0);
}

static void cmdFlipMesh(int mesh) {
    requireMesh(mesh)->mesh().flip();
}

static void cmdPaintMesh(int mesh, int brush) {
    MeshModel* m = requireMesh(mesh);
    // Brush 0 gives a default brush, and the single copy b paints every surface in turn.
    const Brush b = brushOrDefault(brush);
    for (const auto& s : m->mesh().surfaces()) {
        s->paint(b);
    }
}

static void cmdAddMesh(int source, int dest) {
    MeshModel* src = requireMesh(source);
    MeshModel* dst = requireMesh(dest);
    // Using the same mesh as source and destination is refused before any data moves.
    if (src == dst) {
        runtimeError("A mesh cannot be added to itself");
    }
    dst->mesh().add(src->mesh());
}

static void cmdUpdateNormals(int mesh) {
    requireMesh(mesh)->mesh().updateNormals();
}

static void cmdLightMesh(int mesh, float red, float green, float blue, float range, float x, float y, float z) {
    // Colour, range and position go to light unchanged; the registration gives range and position
    // =0.
    requireMesh(mesh)->mesh().light({red, green, blue}, range, {x, y, z});
}

static float cmdMeshWidth(int mesh) {
    // Width, height and depth are read from the MeshModel itself.
    return requireMesh(mesh)->width();
}

static float cmdMeshHeight(int mesh) {
    return requireMesh(mesh)->height();
}

static float cmdMeshDepth(int mesh) {
    return requireMesh(mesh)->depth();
}

static int cmdMeshesIntersect(int meshA, int meshB) {
    // a is fetched first, so meshA is checked before meshB.
    MeshModel* a = requireMesh(meshA);
    return meshesIntersect(*a, *requireMesh(meshB));
}

static int cmdCountSurfaces(int mesh) {
    return requireMesh(mesh)->mesh().countSurfaces();
}

static int cmdGetSurface(int mesh, int index) {
    const MeshData& data = requireMesh(mesh)->mesh();
    // Surface indices count from 1. With 3 surfaces, 1 to 3 map to surfaces()[0] to [2], while 0
    // and 4 raise. The result is the surface's handle, not an index.
    if (index < 1 || index > data.countSurfaces()) {
        runtimeError("Surface Index out of range");
    }
    return data.surfaces()[index - 1]->handle();
}

static void cmdMeshCullBox(int mesh, float x, float y, float z, float width, float height, float depth) {
    // Unlike FitMesh, the box is given its two corners directly, with (x, y, z) first.
    requireMesh(mesh)->mesh().setCullBox({{x, y, z}, {x + width, y + height, z + depth}});
}

static int cmdFindSurface(int mesh, int brush) {
    MeshModel* m = requireMesh(mesh);
    // Brush 0 searches for the default brush; no match gives 0.
    Surface* s = m->mesh().findSurface(brushOrDefault(brush));
    return s ? s->handle() : 0;
}

static int cmdCreateSurface(int mesh, int brush) {
    MeshModel* m = requireMesh(mesh);
    // Returns the new surface's handle; the registration gives brush =0, which means the default
    // brush.
    return m->mesh().createSurface(brushOrDefault(brush))->handle();
}

static int cmdGetSurfaceBrush(int surface) {
    // The brush the surface holds goes through registerBrush, and the handle that call yields is
    // returned.
    return registerBrush(requireSurface(surface).brush());
}

static int cmdGetEntityBrush(int entity) {
    // Works as GetSurfaceBrush does, but for a model entity's brush.
    return registerBrush(requireModel(entity)->brush());
}

// [SECTION] Surfaces and vertices
static void cmdClearSurface(int surface, int vertices, int triangles) {
    // The two flags pick what is cleared; the registration gives both =1.
    requireSurface(surface).clear(vertices != 0, triangles != 0);
}

static void cmdPaintSurface(int surface, int brush) {
    Surface& s = requireSurface(surface);
    // Brush 0 paints with a default brush.
    s.paint(brushOrDefault(brush));
}

static int cmdAddVertex(int surface, float x, float y, float z, float u, float v, float) {
    // The unnamed last parameter is w: it is accepted to match the registered #w=1 and then
    // dropped. The result is whatever addVertex returns.
    return requireSurface(surface).addVertex({x, y, z}, u, v);
}

static int cmdAddTriangle(int surface, int v0, int v1, int v2) {
    // The vertex indices go to addTriangle unchecked in this handler.
    return requireSurface(surface).addTriangle(v0, v1, v2);
}

// The surface of a handle with index one of its vertices.
static Surface& vertexOf(int surface, int index) {
    Surface& s = requireSurface(surface);
    requireVertex(s, index);
    return s;
}

// The same for the read-back commands, which also need the scene.
static const Vertex& readVertex(int surface, int index) {
    requireScene();
    // The scene check comes first, so without a scene the mode error wins over handle and index
    // errors.
    const Surface& s = vertexOf(surface, index);
    return s.vertex(index);
}

static void cmdVertexCoords(int surface, int index, float x, float y, float z) {
    // The index is checked by vertexOf, then passed again to the surface setter.
    vertexOf(surface, index).setCoords(index, {x, y, z});
}

static void cmdVertexNormal(int surface, int index, float nx, float ny, float nz) {
    vertexOf(surface, index).setNormal(index, {nx, ny, nz});
}

// A colour component 0..255, clamped and truncated (NaN gives 0).
static uint32_t colorByte(float value) {
    // For example, 300 gives 255, 127.9 gives 127 and -5 gives 0.
    return value >= 255.0f ? 255u : value > 0.0f ? static_cast<uint32_t>(value) : 0u;
}

static void cmdVertexColor(int surface, int index, float red, float green, float blue, float alpha) {
    // Alpha comes on a 0..1 scale and is multiplied by 255 before clamping, while red, green and
    // blue are already 0..255. The bytes pack as alpha, red, green, blue from high to low. For
    // example, red 255, green 128, blue 0 and alpha 0.5 give 0x7FFF8000.
    const uint32_t argb =
        colorByte(alpha * 255.0f) << 24 | colorByte(red) << 16 | colorByte(green) << 8 | colorByte(blue);
    vertexOf(surface, index).setColor(index, argb);
}

static void cmdVertexTexCoords(int surface, int index, float u, float v, float, int set) {
    // w is unnamed and dropped, and the vertex is checked before the coordinate set.
    Surface& s = vertexOf(surface, index);
    requireCoordSet(set);
    s.setTexCoords(index, set, u, v);
}

static int cmdCountVertices(int surface) {
    return requireSurface(surface).countVertices();
}

static int cmdCountTriangles(int surface) {
    return requireSurface(surface).countTriangles();
}

static float cmdVertexX(int surface, int index) {
    return readVertex(surface, index).coords.x;
}

static float cmdVertexY(int surface, int index) {
    return readVertex(surface, index).coords.y;
}

static float cmdVertexZ(int surface, int index) {
    return readVertex(surface, index).coords.z;
}

static float cmdVertexNX(int surface, int index) {
    return readVertex(surface, index).normal.x;
}

static float cmdVertexNY(int surface, int index) {
    return readVertex(surface, index).normal.y;
}

static float cmdVertexNZ(int surface, int index) {
    return readVertex(surface, index).normal.z;
}

static float cmdVertexRed(int surface, int index) {
    // The read-backs undo VertexColor's packing: red is bits 16 to 23, returned on the 0..255
    // scale.
    return static_cast<float>((readVertex(surface, index).color >> 16) & 255);
}

static float cmdVertexGreen(int surface, int index) {
    return static_cast<float>((readVertex(surface, index).color >> 8) & 255);
}

static float cmdVertexBlue(int surface, int index) {
    return static_cast<float>(readVertex(surface, index).color & 255);
}

static float cmdVertexAlpha(int surface, int index) {
    // Alpha is the top byte divided by 255, so an alpha of 0.5 set through VertexColor reads back
    // as 127/255, about 0.498.
    return static_cast<float>(readVertex(surface, index).color >> 24) / 255.0f;
}

static float cmdVertexU(int surface, int index, int set) {
    // The set is checked before texCoords is indexed with it. U is element 0 and V is element 1.
    const Vertex& v = readVertex(surface, index);
    requireCoordSet(set);
    return v.texCoords[set][0];
}

static float cmdVertexV(int surface, int index, int set) {
    const Vertex& v = readVertex(surface, index);
    requireCoordSet(set);
    return v.texCoords[set][1];
}

static float cmdVertexW(int surface, int index, int set) {
    // Still runs both checks, then always returns 1.0, since neither AddVertex nor VertexTexCoords
    // stores a w.
    readVertex(surface, index);
    requireCoordSet(set);
    return 1.0f;
}

static int cmdTriangleVertex(int surface, int index, int corner) {
    const Surface& s = requireSurface(surface);
    requireTriangle(s, index);
    // Corners count from 0 to 2, and an out-of-range corner reuses the vertex message.
    if (corner < 0 || corner > 2) {
        runtimeError("Vertex index out of range");
    }
    return s.triangle(index).verts[corner];
}

// [SECTION] Textures
static int registerLoaded(const Texture& t) {
    // A texture with no frames is treated as a failed load and gives 0 instead of a handle.
    return t.frameCount() > 0 ? registerTexture(t) : 0;
}

static int cmdLoadTexture(zkString* file, int flags) {
    // The file name is converted before the scene check; the registration gives flags =1.
    ZkStrArg fileArg(file);
    requireScene();
    return registerLoaded(Texture::load(fileArg.str(), flags));
}

static int cmdLoadAnimTexture(zkString* file, int flags, int width, int height, int first, int count) {
    ZkStrArg fileArg(file);
    requireScene();
    // width, height, first and count go to Texture::load unchecked in this handler.
    return registerLoaded(Texture::load(fileArg.str(), flags, width, height, first, count));
}

static int cmdCreateTexture(int width, int height, int flags, int frames) {
    requireScene();
    // Only the frame count is checked: 0 or less raises, while width and height go through as
    // given.
    if (frames <= 0) {
        runtimeError("Illegal number of texture frames");
    }
    return registerTexture(Texture::create(width, height, flags, frames));
}

static void cmdFreeTexture(int texture) {
    // Texture 0 is ignored. Otherwise requireTexture runs only for its check, before the handle is
    // freed.
    if (texture != 0) {
        requireTexture(texture);
        freeTexture(texture);
    }
}

static void cmdTextureBlend(int texture, int blend) {
    requireTexture(texture).setBlend(blend);
}

static void cmdTextureCoords(int texture, int coords) {
    requireTexture(texture).setCoords(coords);
}

static void cmdScaleTexture(int texture, float uScale, float vScale) {
    requireTexture(texture).setScale(uScale, vScale);
}

static void cmdRotateTexture(int texture, float angle) {
    requireTexture(texture).setRotation(angle);
}

static void cmdPositionTexture(int texture, float uOffset, float vOffset) {
    requireTexture(texture).setPosition(uOffset, vOffset);
}

static int cmdTextureWidth(int texture) {
    return requireTexture(texture).width();
}

static int cmdTextureHeight(int texture) {
    return requireTexture(texture).height();
}

static zkString* cmdTextureName(int texture) {
    return zkStrMake(requireTexture(texture).name());
}

static void cmdSetCubeFace(int texture, int face) {
    requireTexture(texture).setCubeFace(face);
}

static void cmdSetCubeMode(int texture, int mode) {
    requireTexture(texture).setCubeMode(mode);
}

static int cmdTextureBuffer(int texture, int frame) {
    // Returns 0 when the frame lookup gives null or no texture-canvas registry exists; otherwise
    // it returns the canvas's buffer handle.
    gxCanvas* canvas = requireTexture(texture).frame(frame);
    return canvas && textureCanvases() ? textureCanvases()->bufferHandle(canvas) : 0;
}

static void cmdClearTextureFilters() {
    // Both filter commands require a scene, even though the filter list is reached through free
    // functions.
    requireScene();
    clearTextureFilters();
}

static void cmdTextureFilter(zkString* match, int flags) {
    ZkStrArg matchArg(match);
    requireScene();
    addTextureFilter(matchArg.str(), flags);
}

static int cmdActiveTextures() {
    // Needs no scene: the count comes straight from activeFrameSets.
    return activeFrameSets();
}

// [SECTION] Brushes
static void requireTextureIndex(int index) {
    // Texture slots count from 0 up to MAX_TEXTURES minus one, unlike the surface and collision
    // indices, which count from 1.
    if (index < 0 || index >= Brush::MAX_TEXTURES) {
        runtimeError("Texture index out of range");
    }
}

static int cmdCreateBrush(float red, float green, float blue) {
    // Components are divided by 255, so the registered default of 255 gives 1.0.
    requireScene();
    Brush b;
    b.setColor(red / 255.0f, green / 255.0f, blue / 255.0f);
    return registerBrush(b);
}

static int cmdLoadBrush(zkString* file, int flags, float uScale, float vScale) {
    ZkStrArg fileArg(file);
    requireScene();
    Texture t = Texture::load(fileArg.str(), flags);
    // A failed load returns 0 before any brush is made.
    if (t.frameCount() == 0) {
        return 0;
    }
    // The scale is applied only when it differs from 1,1. It is applied before setTexture, so the
    // texture handed to the brush already carries it.
    if (uScale != 1.0f || vScale != 1.0f) {
        t.setScale(uScale, vScale);
    }
    Brush b;
    // The loaded texture goes into slot 0, frame 0.
    b.setTexture(0, t, 0);
    return registerBrush(b);
}

static void cmdFreeBrush(int brush) {
    // Brush 0 is ignored, as in FreeTexture.
    if (brush != 0) {
        requireBrush(brush);
        freeBrush(brush);
    }
}

static void cmdBrushColor(int brush, float red, float green, float blue) {
    // Colour is divided by 255, while alpha and shininess below pass through unscaled.
    requireBrush(brush).setColor(red / 255.0f, green / 255.0f, blue / 255.0f);
}

static void cmdBrushAlpha(int brush, float alpha) {
    requireBrush(brush).setAlpha(alpha);
}

static void cmdBrushShininess(int brush, float shininess) {
    requireBrush(brush).setShininess(shininess);
}

static void cmdBrushTexture(int brush, int texture, int frame, int index) {
    // The checks run brush, then texture, then slot; frame is not checked here.
    Brush& b = requireBrush(brush);
    const Texture& t = requireTexture(texture);
    requireTextureIndex(index);
    b.setTexture(index, t, frame);
}

static int cmdGetBrushTexture(int brush, int index) {
    const Brush& b = requireBrush(brush);
    requireTextureIndex(index);
    // Registers the texture held in the slot and returns that handle.
    return registerTexture(b.texture(index));
}

static void cmdBrushBlend(int brush, int blend) {
    requireBrush(brush).setBlend(blend);
}

static void cmdBrushFX(int brush, int fx) {
    requireBrush(brush).setFX(fx);
}

static void cmdPaintEntity(int entity, int brush) {
    // Unlike PaintMesh and PaintSurface, brush 0 is not turned into a default here: it must name a
    // registered brush.
    Model* m = requireModel(entity);
    m->setBrush(requireBrush(brush));
}

static void cmdEntityColor(int entity, float red, float green, float blue) {
    requireModel(entity)->setColor(red / 255.0f, green / 255.0f, blue / 255.0f);
}

static void cmdEntityAlpha(int entity, float alpha) {
    requireModel(entity)->setAlpha(alpha);
}

static void cmdEntityShininess(int entity, float shininess) {
    requireModel(entity)->setShininess(shininess);
}

static void cmdEntityTexture(int entity, int texture, int frame, int index) {
    // Model::setTexture takes texture, frame and slot, while Brush::setTexture above takes slot,
    // texture and frame.
    Model* m = requireModel(entity);
    const Texture& t = requireTexture(texture);
    requireTextureIndex(index);
    m->setTexture(t, frame, index);
}

static void cmdEntityBlend(int entity, int blend) {
    requireModel(entity)->setBlend(blend);
}

static void cmdEntityFX(int entity, int fx) {
    requireModel(entity)->setFX(fx);
}

// [SECTION] Cameras, lights, mirrors and the world renderer
static Camera* requireCamera(int entity) {
    // The camera and light checks sit here beside their commands, and entity existence is checked
    // first.
    Camera* c = requireEntity(entity)->getCamera();
    if (c == nullptr) {
        runtimeError("Entity is not a camera");
    }
    return c;
}

static Light* requireLight(int entity) {
    Light* l = requireEntity(entity)->getLight();
    if (l == nullptr) {
        runtimeError("Entity is not a light");
    }
    return l;
}

static int cmdCreateCamera(int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    auto* camera = new Camera;
    // A new camera views the current buffer's viewport.
    if (const gxCanvas* buffer = graphicsState().buffer) {
        const gxRect& v = buffer->viewport();
        camera->setViewport(v.left, v.top, v.width(), v.height());
    }
    // Without a current buffer, the camera keeps whatever viewport its constructor set.
    return scene.addEntity(camera, p);
}

static void cmdCameraZoom(int camera, float zoom) {
    requireCamera(camera)->setZoom(zoom);
}

static void cmdCameraRange(int camera, float nearRange, float farRange) {
    requireCamera(camera)->setRange(nearRange, farRange);
}

static void cmdCameraClsColor(int camera, float red, float green, float blue) {
    // Both camera colour commands scale a Vector3 by 1/255, so 255 maps to 1.0.
    requireCamera(camera)->setClsColor(Vector3(red, green, blue) * (1.0f / 255.0f));
}

static void cmdCameraClsMode(int camera, int clsColor, int clsZBuffer) {
    // Both flags are passed as bools, one for the colour clear and one for the z-buffer clear.
    requireCamera(camera)->setClsMode(clsColor != 0, clsZBuffer != 0);
}

static void cmdCameraProjMode(int camera, int mode) {
    requireCamera(camera)->setProjMode(mode);
}

static void cmdCameraViewport(int camera, int x, int y, int width, int height) {
    requireCamera(camera)->setViewport(x, y, width, height);
}

static void cmdCameraFogColor(int camera, float red, float green, float blue) {
    requireCamera(camera)->setFogColor(Vector3(red, green, blue) * (1.0f / 255.0f));
}

static void cmdCameraFogRange(int camera, float nearDistance, float farDistance) {
    // near and far go through unchanged.
    requireCamera(camera)->setFogRange(nearDistance, farDistance);
}

static void cmdCameraFogMode(int camera, int mode) {
    requireCamera(camera)->setFogMode(mode);
}

static void cmdCameraProject(int camera, float x, float y, float z) {
    // project returns nothing here. ProjectedX, ProjectedY and ProjectedZ read the static
    // Camera::projected(), which belongs to no single camera.
    requireCamera(camera)->project({x, y, z});
}

static float cmdProjectedX() {
    return Camera::projected().x;
}

static float cmdProjectedY() {
    return Camera::projected().y;
}

static float cmdProjectedZ() {
    return Camera::projected().z;
}

static int cmdEntityInView(int entity, int camera) {
    // The entity is checked before the camera.
    Entity* e = requireEntity(entity);
    return requireCamera(camera)->inView(*e) ? 1 : 0;
}

static int cmdCreateLight(int type, int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    // type goes to the Light constructor unchecked; the registration gives =1.
    return scene.addEntity(new Light(type), p);
}

static void cmdLightColor(int light, float red, float green, float blue) {
    requireLight(light)->setColor(red / 255.0f, green / 255.0f, blue / 255.0f);
}

static void cmdLightRange(int light, float range) {
    requireLight(light)->setRange(range);
}

static void cmdLightConeAngles(int light, float inner, float outer) {
    // The angles pass unchanged, with no degree-to-radian step of the kind RotateSprite does.
    requireLight(light)->setConeAngles(inner, outer);
}

static int cmdCreateMirror(int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    return scene.addEntity(new Mirror, p);
}

static void cmdEntityOrder(int entity, int order) {
    Entity* e = requireEntity(entity);
    // Accepts a model or a camera, then sets the order on the entity's Object.
    if (e->getModel() == nullptr && e->getCamera() == nullptr) {
        runtimeError("Entity is not a model or camera");
    }
    e->getObject()->setRenderOrder(order);
}

static void cmdEntityAutoFade(int entity, float nearDistance, float farDistance) {
    // Always enables fading, with the given near and far distances.
    requireModel(entity)->setAutoFade(true, nearDistance, farDistance);
}

static void cmdRenderWorld(float tween) {
    // tween goes to renderWorld together with the current scene; the registration gives =1.
    renderWorld(requireScene(), tween);
}

static int cmdTrisRendered() {
    // TrisRendered and Stats3D need no scene.
    return trisRendered();
}

static float cmdStats3D(int type) {
    return stats3D(type);
}

// [SECTION] Ground planes and sprites
static int cmdCreatePlane(int segments, int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    // Segments must lie from 1 to MAX_SEGMENTS. The check comes after the parent and before
    // allocation.
    if (segments < 1 || segments > PlaneModel::MAX_SEGMENTS) {
        runtimeError("Illegal number of segments");
    }
    return scene.addEntity(new PlaneModel(segments), p);
}

static int cmdCreateSprite(int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    return scene.addEntity(createSprite(), p);
}

static int cmdLoadSprite(zkString* file, int flags, int parent) {
    ZkStrArg fileArg(file);
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    const Texture texture = Texture::load(fileArg.str(), flags);
    // A texture with no frames means a failed load: 0 comes back and no sprite is made. flags is
    // used both for the load and for loadedSprite.
    return texture.frameCount() > 0 ? scene.addEntity(loadedSprite(texture, flags), p) : 0;
}

static void cmdRotateSprite(int sprite, float angle) {
    // The degrees become radians before setRotation.
    requireSprite(sprite)->setRotation(angle * DEG_TO_RAD);
}

static void cmdScaleSprite(int sprite, float x, float y) {
    requireSprite(sprite)->setScale(x, y);
}

static void cmdHandleSprite(int sprite, float x, float y) {
    requireSprite(sprite)->setHandle(x, y);
}

static void cmdSpriteViewMode(int sprite, int mode) {
    requireSprite(sprite)->setViewMode(mode);
}

// [SECTION] Picking
static void cmdEntityPickMode(int entity, int geometry, int obscurer) {
    // obscurer becomes a bool; the registration gives =1.
    requireObject(entity)->setPickMode(geometry, obscurer != 0);
}

static int cmdCameraPick(int camera, float vx, float vy) {
    Entity* e = requireEntity(camera);
    CameraPickView view;
    // A non-camera and a camera whose cameraPickView fails both raise the same message. The ||
    // keeps getObject from being called on a non-camera.
    if (e->getCamera() == nullptr || !e->getObject()->cameraPickView(&view)) {
        runtimeError("Entity is not a camera");
    }
    // The line comes from the view and the viewport point, and is picked with radius 0.
    return pickWorld(requireScene(), cameraPickLine(view, vx, vy), 0.0f);
}

static int cmdLinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    // The line runs from (x, y, z) along (dx, dy, dz); the registration gives radius =0.
    return pickWorld(requireScene(), Line({x, y, z}, {dx, dy, dz}), radius);
}

static int cmdEntityPick(int entity, float range) {
    Entity* e = requireEntity(entity);
    return pickFromEntity(requireScene(), *e, range);
}

static int cmdEntityVisible(int src, int dest) {
    Object* s = requireObject(src);
    Object* d = requireObject(dest);
    // Both ends must be Objects, and src is checked first.
    return objectsVisible(requireScene(), *s, *d) ? 1 : 0;
}

static float cmdPickedX() {
    // The Picked readers take no handle; they read the shared pickedResult().
    return pickedResult().point.x;
}

static float cmdPickedY() {
    return pickedResult().point.y;
}

static float cmdPickedZ() {
    return pickedResult().point.z;
}

static float cmdPickedNX() {
    return pickedResult().record.normal.x;
}

static float cmdPickedNY() {
    return pickedResult().record.normal.y;
}

static float cmdPickedNZ() {
    return pickedResult().record.normal.z;
}

static float cmdPickedTime() {
    return pickedResult().record.time;
}

static int cmdPickedEntity() {
    return pickedResult().entity;
}

static int cmdPickedSurface() {
    return pickedResult().record.surface;
}

static int cmdPickedTriangle() {
    return pickedResult().record.triangle;
}

// [SECTION] Collisions
static void cmdCollisions(int sourceType, int destType, int method, int response) {
    // Rules go to the current scene's world, and ClearCollisions removes them.
    requireScene().world().addRule(sourceType, destType, method, response);
}

static void cmdClearCollisions() {
    requireScene().world().clearRules();
}

static void cmdEntityType(int entity, int type, int recursive) {
    Object* obj = requireObject(entity);
    // The object check runs before the range check. Valid types run from 0 to COLLISION_TYPES
    // minus one.
    if (type < 0 || type >= World::COLLISION_TYPES) {
        runtimeError("EntityType ID must be in the range 0...999");
    }
    // recursive is passed to setCollisionType as a bool.
    setCollisionType(*obj, type, recursive != 0);
}

static int cmdGetEntityType(int entity) {
    return requireObject(entity)->collisionType();
}

static void cmdEntityRadius(int entity, float xRadius, float yRadius) {
    // A y radius of 0 means the x radius is used for both: (2, 0) sets 2 and 2, while (2, 3) keeps
    // 3.
    requireObject(entity)->setCollisionRadii(xRadius, yRadius == 0.0f ? xRadius : yRadius);
}

static void cmdEntityBox(int entity, float x, float y, float z, float width, float height, float depth) {
    Object* obj = requireObject(entity);
    Box box;
    // The box is built from two corners, as in FitMesh.
    box.update({x, y, z});
    box.update({x + width, y + height, z + depth});
    obj->setCollisionBox(box);
}

static int cmdEntityCollided(int entity, int type) {
    return collidedWith(*requireObject(entity), type);
}

static int cmdCountCollisions(int entity) {
    // The collision readers below accept indices from 1 up to this count.
    return static_cast<int>(requireObject(entity)->collisions().size());
}

static float cmdCollisionX(int entity, int index) {
    // Each collision reader goes through requireCollision, so the index counts from 1.
    return requireCollision(entity, index).point.x;
}

static float cmdCollisionY(int entity, int index) {
    return requireCollision(entity, index).point.y;
}

static float cmdCollisionZ(int entity, int index) {
    return requireCollision(entity, index).point.z;
}

static float cmdCollisionNX(int entity, int index) {
    return requireCollision(entity, index).record.normal.x;
}

static float cmdCollisionNY(int entity, int index) {
    return requireCollision(entity, index).record.normal.y;
}

static float cmdCollisionNZ(int entity, int index) {
    return requireCollision(entity, index).record.normal.z;
}

static float cmdCollisionTime(int entity, int index) {
    return requireCollision(entity, index).record.time;
}

static int cmdCollisionEntity(int entity, int index) {
    return requireCollision(entity, index).entity;
}

static int cmdCollisionSurface(int entity, int index) {
    return requireCollision(entity, index).record.surface;
}

static int cmdCollisionTriangle(int entity, int index) {
    return requireCollision(entity, index).record.triangle;
}

// [SECTION] Terrains
static int cmdCreateTerrain(int gridSize, int parent) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    // gridSize goes to createTerrain unchecked.
    return scene.addEntity(createTerrain(gridSize), p);
}

static int cmdLoadTerrain(zkString* file, int parent) {
    ZkStrArg fileArg(file);
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    return scene.addEntity(loadTerrain(fileArg.str()), p);
}

static void cmdTerrainDetail(int terrain, int detail, int morph) {
    requireTerrain(terrain)->setDetail(detail, morph != 0);
}

static void cmdTerrainShading(int terrain, int enable) {
    requireTerrain(terrain)->setShading(enable != 0);
}

static float cmdTerrainX(int terrain, float x, float y, float z) {
    // Each of the three readers computes surfacePoint afresh and keeps one component.
    return requireTerrain(terrain)->surfacePoint({x, y, z}).x;
}

static float cmdTerrainY(int terrain, float x, float y, float z) {
    return requireTerrain(terrain)->surfacePoint({x, y, z}).y;
}

static float cmdTerrainZ(int terrain, float x, float y, float z) {
    return requireTerrain(terrain)->surfacePoint({x, y, z}).z;
}

static int cmdTerrainSize(int terrain) {
    return requireTerrain(terrain)->size();
}

static float cmdTerrainHeight(int terrain, int x, int z) {
    // Takes integer grid coordinates, unlike the world-space floats of TerrainX.
    return requireTerrain(terrain)->height(x, z);
}

static void cmdModifyTerrain(int terrain, int x, int z, float height, int realtime) {
    // realtime is passed as a bool; the registration gives =0.
    requireTerrain(terrain)->modify(x, z, height, realtime != 0);
}

// [SECTION] 3D sound
static int cmdCreateListener(int parent, float rolloff, float doppler, float distance) {
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    // Only one listener is allowed per scene, so a second raises. This check follows the parent
    // check.
    if (scene.listener() != nullptr) {
        runtimeError("Listener already created");
    }
    auto* listener = new Listener;
    // The listener is added first to get its handle, then made the scene's listener, then
    // activated with the three factors.
    const int handle = scene.addEntity(listener, p);
    scene.setListener(listener);
    listener->activate(rolloff, doppler, distance);
    return handle;
}

static int cmdEmitSound(int sound, int entity) {
    Object* obj = requireObject(entity);
    // The entity must be an Object and a listener must exist; sound goes on unchecked.
    if (requireScene().listener() == nullptr) {
        runtimeError("No Listener created");
    }
    return emitSound(obj, sound);
}

// [SECTION] Model loading
static void cmdLoaderMatrix(zkString* ext, float xx, float xy, float xz, float yx, float yy, float yz, float zx,
                            float zy, float zz) {
    ZkStrArg extArg(ext);
    // The nine values fill the matrix as three groups of three, in argument order, and it is
    // stored against the extension text. No scene is required.
    setLoaderMatrix(extArg.str(), Matrix3({xx, xy, xz}, {yx, yy, yz}, {zx, zy, zz}));
}

static int cmdLoadMesh(zkString* file, int parent) {
    ZkStrArg fileArg(file);
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    // A null load result gives 0, and nothing is added.
    MeshModel* mesh = loadFlatMesh(fileArg.str());
    return mesh ? scene.addEntity(mesh, p) : 0;
}

static int cmdLoadAnimMesh(zkString* file, int parent) {
    ZkStrArg fileArg(file);
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    // Adds the root entity the loader returns; null gives 0.
    Entity* root = loadAnimMesh(fileArg.str());
    return root ? scene.addEntity(root, p) : 0;
}

// [SECTION] Animation
static Animator* animatorOf(int entity) {
    const ObjectAnimation* a = requireObject(entity)->animation();
    // Returns null when the object has no animation or its animation has no animator. A non-object
    // still raises.
    return a ? a->animator.get() : nullptr;
}

static Animator& requireAnimator(int entity, const char* message) {
    // Each caller passes its own error text.
    Animator* an = animatorOf(entity);
    if (an == nullptr) {
        runtimeError(message);
    }
    return *an;
}

static void cmdAnimate(int entity, int mode, float speed, int sequence, float transition) {
    requireAnimator(entity, "Entity has no animation").animate(mode, speed, sequence, transition);
}

static void cmdSetAnimTime(int entity, float time, int seq) {
    requireAnimator(entity, "Entity has not animation").setTime(time, seq);
}

static void cmdSetAnimKey(int entity, int frame, int pos, int rot, int scale) {
    // Needs an Object but no animator; the three key flags become bools.
    setAnimKey(requireObject(entity), frame, pos != 0, rot != 0, scale != 0);
}

static int cmdAddAnimSeq(int entity, int length) {
    return addAnimSeq(requireObject(entity), length);
}

static int cmdExtractAnimSeq(int entity, int first, int last, int seq) {
    Animator* an = animatorOf(entity);
    // ExtractAnimSeq, LoadAnimSeq and the readers return -1 without an animator instead of
    // raising, whereas Animate and SetAnimTime raise.
    return an ? an->extractSequence(first, last, seq) : -1;
}

static int cmdLoadAnimSeq(int entity, zkString* file) {
    ZkStrArg fileArg(file);
    Animator* an = animatorOf(entity);
    return an ? loadAnimSeq(*an, fileArg.str()) : -1;
}

static int cmdAnimSeq(int entity) {
    Animator* an = animatorOf(entity);
    return an ? an->sequence() : -1;
}

static float cmdAnimTime(int entity) {
    Animator* an = animatorOf(entity);
    return an ? an->time() : -1.0f;
}

static int cmdAnimLength(int entity) {
    Animator* an = animatorOf(entity);
    return an ? an->length() : -1;
}

static int cmdAnimating(int entity) {
    Animator* an = animatorOf(entity);
    // Returns 1 only when an animator exists and its mode is nonzero.
    return an && an->mode() != 0 ? 1 : 0;
}

// [SECTION] MD2 models
static MD2Model* requireMD2(int entity) {
    // Goes through requireModel, so a non-model gets the model message first.
    MD2Model* m = requireModel(entity)->getMD2Model();
    if (m == nullptr) {
        runtimeError("Entity is not an MD2 Model");
    }
    return m;
}

static int cmdLoadMD2(zkString* file, int parent) {
    ZkStrArg fileArg(file);
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    MD2Model* m = MD2Model::loadFile(fileArg.str());
    // A failed load gives 0.
    return m ? scene.addEntity(m, p) : 0;
}

static void cmdAnimateMD2(int md2, int mode, float speed, int first, int last, float transition) {
    // The frames pass unchanged; the registration gives last_frame =9999.
    requireMD2(md2)->animateMD2(mode, speed, first, last, transition);
}

static float cmdMD2AnimTime(int md2) {
    return requireMD2(md2)->time();
}

static int cmdMD2AnimLength(int md2) {
    // The length reported is the model's frame count.
    return requireMD2(md2)->frameCount();
}

static int cmdMD2Animating(int md2) {
    return requireMD2(md2)->animating() ? 1 : 0;
}

// [SECTION] BSP levels
static BSPModel* requireBSP(int entity) {
    // Uses the same model-first order of checks as requireMD2.
    BSPModel* m = requireModel(entity)->getBSPModel();
    if (m == nullptr) {
        runtimeError("Entity is not a BSP Model");
    }
    return m;
}

static int cmdLoadBSP(zkString* file, float gamma, int parent) {
    ZkStrArg fileArg(file);
    Scene& scene = requireScene();
    Entity* p = optionalParent(parent);
    // gamma goes to the loader, with the registration giving =0; a failed load gives 0.
    BSPModel* m = BSPModel::loadFile(fileArg.str(), gamma);
    return m ? scene.addEntity(m, p) : 0;
}

static void cmdBSPAmbientLight(int bsp, float red, float green, float blue) {
    // The ambient colour is scaled by 1/255, as for cameras.
    requireBSP(bsp)->level().setAmbient(Vector3(red, green, blue) * (1.0f / 255.0f));
}

static void cmdBSPLighting(int bsp, int use) {
    requireBSP(bsp)->level().setLighting(use != 0);
}

// [SECTION] Group
bool zarnik3dCreate() {
    // The library is created before the device hooks are installed, and zarnik3dDestroy undoes the
    // two in reverse order. Creation always succeeds.
    Scene::createLibrary();
    installSceneDeviceHooks();
    return true;
}

void zarnik3dDestroy() {
    removeSceneDeviceHooks();
    Scene::destroyLibrary();
}

void zarnik3dLink(RegisterSymbolFn reg) {
    // The sigils follow the other groups: # float, % int, $ string and none for void before the
    // name, and the same marks on each parameter.
    reg("%HWTexUnits", ZK_ENTRY(cmdHWTexUnits));
    reg("%GfxDriverCaps3D", ZK_ENTRY(cmdGfxDriverCaps3D));
    reg("HWMultiTex%enable", ZK_ENTRY(cmdHWMultiTex));
    reg("WBuffer%enable", ZK_ENTRY(cmdWBuffer));
    reg("Dither%enable", ZK_ENTRY(cmdDither));
    reg("AntiAlias%enable", ZK_ENTRY(cmdAntiAlias));
    reg("WireFrame%enable", ZK_ENTRY(cmdWireFrame));
    reg("AmbientLight#red#green#blue", ZK_ENTRY(cmdAmbientLight));
    reg("%CreatePivot%parent=0", ZK_ENTRY(cmdCreatePivot));
    reg("%CopyEntity%entity%parent=0", ZK_ENTRY(cmdCopyEntity));
    reg("FreeEntity%entity", ZK_ENTRY(cmdFreeEntity));
    reg("HideEntity%entity", ZK_ENTRY(cmdHideEntity));
    reg("ShowEntity%entity", ZK_ENTRY(cmdShowEntity));
    reg("EntityParent%entity%parent%global=1", ZK_ENTRY(cmdEntityParent));
    reg("%GetParent%entity", ZK_ENTRY(cmdGetParent));
    reg("%CountChildren%entity", ZK_ENTRY(cmdCountChildren));
    reg("%GetChild%entity%index", ZK_ENTRY(cmdGetChild));
    reg("%FindChild%entity$name", ZK_ENTRY(cmdFindChild));
    reg("NameEntity%entity$name", ZK_ENTRY(cmdNameEntity));
    reg("$EntityName%entity", ZK_ENTRY(cmdEntityName));
    reg("$EntityClass%entity", ZK_ENTRY(cmdEntityClass));
    reg("ClearWorld%entities=1%brushes=1%textures=1", ZK_ENTRY(cmdClearWorld));
    reg("PositionEntity%entity#x#y#z%global=0", ZK_ENTRY(cmdPositionEntity));
    reg("MoveEntity%entity#x#y#z", ZK_ENTRY(cmdMoveEntity));
    reg("TranslateEntity%entity#x#y#z%global=0", ZK_ENTRY(cmdTranslateEntity));
    reg("RotateEntity%entity#pitch#yaw#roll%global=0", ZK_ENTRY(cmdRotateEntity));
    reg("TurnEntity%entity#pitch#yaw#roll%global=0", ZK_ENTRY(cmdTurnEntity));
    reg("PointEntity%entity%target#roll=0", ZK_ENTRY(cmdPointEntity));
    reg("ScaleEntity%entity#x_scale#y_scale#z_scale%global=0", ZK_ENTRY(cmdScaleEntity));
    reg("AlignToVector%entity#vector_x#vector_y#vector_z%axis#rate=1", ZK_ENTRY(cmdAlignToVector));
    reg("#EntityX%entity%global=0", ZK_ENTRY(cmdEntityX));
    reg("#EntityY%entity%global=0", ZK_ENTRY(cmdEntityY));
    reg("#EntityZ%entity%global=0", ZK_ENTRY(cmdEntityZ));
    reg("#EntityPitch%entity%global=0", ZK_ENTRY(cmdEntityPitch));
    reg("#EntityYaw%entity%global=0", ZK_ENTRY(cmdEntityYaw));
    reg("#EntityRoll%entity%global=0", ZK_ENTRY(cmdEntityRoll));
    reg("#GetMatElement%entity%row%column", ZK_ENTRY(cmdGetMatElement));
    reg("TFormPoint#x#y#z%source_entity%dest_entity", ZK_ENTRY(cmdTFormPoint));
    reg("TFormVector#x#y#z%source_entity%dest_entity", ZK_ENTRY(cmdTFormVector));
    reg("TFormNormal#x#y#z%source_entity%dest_entity", ZK_ENTRY(cmdTFormNormal));
    reg("#TFormedX", ZK_ENTRY(cmdTFormedX));
    reg("#TFormedY", ZK_ENTRY(cmdTFormedY));
    reg("#TFormedZ", ZK_ENTRY(cmdTFormedZ));
    reg("#VectorYaw#x#y#z", ZK_ENTRY(cmdVectorYaw));
    reg("#VectorPitch#x#y#z", ZK_ENTRY(cmdVectorPitch));
    reg("#DeltaYaw%src_entity%dest_entity", ZK_ENTRY(cmdDeltaYaw));
    reg("#DeltaPitch%src_entity%dest_entity", ZK_ENTRY(cmdDeltaPitch));
    reg("#EntityDistance%source_entity%destination_entity", ZK_ENTRY(cmdEntityDistance));
    reg("ResetEntity%entity", ZK_ENTRY(cmdResetEntity));
    reg("UpdateWorld#elapsed_time=1", ZK_ENTRY(cmdUpdateWorld));
    reg("CaptureWorld", ZK_ENTRY(cmdCaptureWorld));
    // Here parent has no =value, unlike the parent of every other create command.
    reg("%CreateListener%parent#rolloff_factor=1#doppler_scale=1#distance_scale=1", ZK_ENTRY(cmdCreateListener));
    reg("%EmitSound%sound%entity", ZK_ENTRY(cmdEmitSound));
    reg("%CreateMesh%parent=0", ZK_ENTRY(cmdCreateMesh));
    reg("%CreateCube%parent=0", ZK_ENTRY(cmdCreateCube));
    reg("%CreateSphere%segments=8%parent=0", ZK_ENTRY(cmdCreateSphere));
    reg("%CreateCylinder%segments=8%solid=1%parent=0", ZK_ENTRY(cmdCreateCylinder));
    reg("%CreateCone%segments=8%solid=1%parent=0", ZK_ENTRY(cmdCreateCone));
    reg("%CopyMesh%mesh%parent=0", ZK_ENTRY(cmdCopyMesh));
    reg("ScaleMesh%mesh#x_scale#y_scale#z_scale", ZK_ENTRY(cmdScaleMesh));
    reg("RotateMesh%mesh#pitch#yaw#roll", ZK_ENTRY(cmdRotateMesh));
    reg("PositionMesh%mesh#x#y#z", ZK_ENTRY(cmdPositionMesh));
    reg("FitMesh%mesh#x#y#z#width#height#depth%uniform=0", ZK_ENTRY(cmdFitMesh));
    reg("FlipMesh%mesh", ZK_ENTRY(cmdFlipMesh));
    reg("PaintMesh%mesh%brush", ZK_ENTRY(cmdPaintMesh));
    reg("AddMesh%source_mesh%dest_mesh", ZK_ENTRY(cmdAddMesh));
    reg("UpdateNormals%mesh", ZK_ENTRY(cmdUpdateNormals));
    reg("LightMesh%mesh#red#green#blue#range=0#x=0#y=0#z=0", ZK_ENTRY(cmdLightMesh));
    reg("#MeshWidth%mesh", ZK_ENTRY(cmdMeshWidth));
    reg("#MeshHeight%mesh", ZK_ENTRY(cmdMeshHeight));
    reg("#MeshDepth%mesh", ZK_ENTRY(cmdMeshDepth));
    reg("%MeshesIntersect%mesh_a%mesh_b", ZK_ENTRY(cmdMeshesIntersect));
    reg("%CountSurfaces%mesh", ZK_ENTRY(cmdCountSurfaces));
    reg("%GetSurface%mesh%surface_index", ZK_ENTRY(cmdGetSurface));
    reg("MeshCullBox%mesh#x#y#z#width#height#depth", ZK_ENTRY(cmdMeshCullBox));
    reg("%FindSurface%mesh%brush", ZK_ENTRY(cmdFindSurface));
    reg("%CreateSurface%mesh%brush=0", ZK_ENTRY(cmdCreateSurface));
    reg("%GetSurfaceBrush%surface", ZK_ENTRY(cmdGetSurfaceBrush));
    reg("%GetEntityBrush%entity", ZK_ENTRY(cmdGetEntityBrush));
    reg("ClearSurface%surface%clear_vertices=1%clear_triangles=1", ZK_ENTRY(cmdClearSurface));
    reg("PaintSurface%surface%brush", ZK_ENTRY(cmdPaintSurface));
    reg("%AddVertex%surface#x#y#z#u=0#v=0#w=1", ZK_ENTRY(cmdAddVertex));
    reg("%AddTriangle%surface%v0%v1%v2", ZK_ENTRY(cmdAddTriangle));
    reg("VertexCoords%surface%index#x#y#z", ZK_ENTRY(cmdVertexCoords));
    reg("VertexNormal%surface%index#nx#ny#nz", ZK_ENTRY(cmdVertexNormal));
    reg("VertexColor%surface%index#red#green#blue#alpha=1", ZK_ENTRY(cmdVertexColor));
    reg("VertexTexCoords%surface%index#u#v#w=1%coord_set=0", ZK_ENTRY(cmdVertexTexCoords));
    reg("%CountVertices%surface", ZK_ENTRY(cmdCountVertices));
    reg("%CountTriangles%surface", ZK_ENTRY(cmdCountTriangles));
    reg("#VertexX%surface%index", ZK_ENTRY(cmdVertexX));
    reg("#VertexY%surface%index", ZK_ENTRY(cmdVertexY));
    reg("#VertexZ%surface%index", ZK_ENTRY(cmdVertexZ));
    reg("#VertexNX%surface%index", ZK_ENTRY(cmdVertexNX));
    reg("#VertexNY%surface%index", ZK_ENTRY(cmdVertexNY));
    reg("#VertexNZ%surface%index", ZK_ENTRY(cmdVertexNZ));
    reg("#VertexRed%surface%index", ZK_ENTRY(cmdVertexRed));
    reg("#VertexGreen%surface%index", ZK_ENTRY(cmdVertexGreen));
    reg("#VertexBlue%surface%index", ZK_ENTRY(cmdVertexBlue));
    reg("#VertexAlpha%surface%index", ZK_ENTRY(cmdVertexAlpha));
    reg("#VertexU%surface%index%coord_set=0", ZK_ENTRY(cmdVertexU));
    reg("#VertexV%surface%index%coord_set=0", ZK_ENTRY(cmdVertexV));
    reg("#VertexW%surface%index%coord_set=0", ZK_ENTRY(cmdVertexW));
    reg("%TriangleVertex%surface%index%vertex", ZK_ENTRY(cmdTriangleVertex));
    reg("%LoadTexture$file%flags=1", ZK_ENTRY(cmdLoadTexture));
    reg("%LoadAnimTexture$file%flags%width%height%first%count", ZK_ENTRY(cmdLoadAnimTexture));
    reg("%CreateTexture%width%height%flags=0%frames=1", ZK_ENTRY(cmdCreateTexture));
    reg("FreeTexture%texture", ZK_ENTRY(cmdFreeTexture));
    reg("TextureBlend%texture%blend", ZK_ENTRY(cmdTextureBlend));
    reg("TextureCoords%texture%coords", ZK_ENTRY(cmdTextureCoords));
    reg("ScaleTexture%texture#u_scale#v_scale", ZK_ENTRY(cmdScaleTexture));
    reg("RotateTexture%texture#angle", ZK_ENTRY(cmdRotateTexture));
    reg("PositionTexture%texture#u_offset#v_offset", ZK_ENTRY(cmdPositionTexture));
    reg("%TextureWidth%texture", ZK_ENTRY(cmdTextureWidth));
    reg("%TextureHeight%texture", ZK_ENTRY(cmdTextureHeight));
    reg("$TextureName%texture", ZK_ENTRY(cmdTextureName));
    reg("SetCubeFace%texture%face", ZK_ENTRY(cmdSetCubeFace));
    reg("SetCubeMode%texture%mode", ZK_ENTRY(cmdSetCubeMode));
    reg("%TextureBuffer%texture%frame=0", ZK_ENTRY(cmdTextureBuffer));
    reg("ClearTextureFilters", ZK_ENTRY(cmdClearTextureFilters));
    reg("TextureFilter$match_text%texture_flags=0", ZK_ENTRY(cmdTextureFilter));
    reg("%ActiveTextures", ZK_ENTRY(cmdActiveTextures));
    reg("%CreateBrush#red=255#green=255#blue=255", ZK_ENTRY(cmdCreateBrush));
    reg("%LoadBrush$file%texture_flags=1#u_scale=1#v_scale=1", ZK_ENTRY(cmdLoadBrush));
    reg("FreeBrush%brush", ZK_ENTRY(cmdFreeBrush));
    reg("BrushColor%brush#red#green#blue", ZK_ENTRY(cmdBrushColor));
    reg("BrushAlpha%brush#alpha", ZK_ENTRY(cmdBrushAlpha));
    reg("BrushShininess%brush#shininess", ZK_ENTRY(cmdBrushShininess));
    reg("BrushTexture%brush%texture%frame=0%index=0", ZK_ENTRY(cmdBrushTexture));
    reg("%GetBrushTexture%brush%index=0", ZK_ENTRY(cmdGetBrushTexture));
    reg("BrushBlend%brush%blend", ZK_ENTRY(cmdBrushBlend));
    reg("BrushFX%brush%fx", ZK_ENTRY(cmdBrushFX));
    reg("PaintEntity%entity%brush", ZK_ENTRY(cmdPaintEntity));
    reg("EntityColor%entity#red#green#blue", ZK_ENTRY(cmdEntityColor));
    reg("EntityAlpha%entity#alpha", ZK_ENTRY(cmdEntityAlpha));
    reg("EntityShininess%entity#shininess", ZK_ENTRY(cmdEntityShininess));
    reg("EntityTexture%entity%texture%frame=0%index=0", ZK_ENTRY(cmdEntityTexture));
    reg("EntityBlend%entity%blend", ZK_ENTRY(cmdEntityBlend));
    reg("EntityFX%entity%fx", ZK_ENTRY(cmdEntityFX));
    reg("%CreateCamera%parent=0", ZK_ENTRY(cmdCreateCamera));
    reg("CameraZoom%camera#zoom", ZK_ENTRY(cmdCameraZoom));
    reg("CameraRange%camera#near#far", ZK_ENTRY(cmdCameraRange));
    reg("CameraClsColor%camera#red#green#blue", ZK_ENTRY(cmdCameraClsColor));
    reg("CameraClsMode%camera%cls_color%cls_zbuffer", ZK_ENTRY(cmdCameraClsMode));
    reg("CameraProjMode%camera%mode", ZK_ENTRY(cmdCameraProjMode));
    reg("CameraViewport%camera%x%y%width%height", ZK_ENTRY(cmdCameraViewport));
    reg("CameraFogColor%camera#red#green#blue", ZK_ENTRY(cmdCameraFogColor));
    reg("CameraFogRange%camera#near#far", ZK_ENTRY(cmdCameraFogRange));
    reg("CameraFogMode%camera%mode", ZK_ENTRY(cmdCameraFogMode));
    reg("CameraProject%camera#x#y#z", ZK_ENTRY(cmdCameraProject));
    reg("#ProjectedX", ZK_ENTRY(cmdProjectedX));
    reg("#ProjectedY", ZK_ENTRY(cmdProjectedY));
    reg("#ProjectedZ", ZK_ENTRY(cmdProjectedZ));
    reg("%EntityInView%entity%camera", ZK_ENTRY(cmdEntityInView));
    reg("%CreateLight%type=1%parent=0", ZK_ENTRY(cmdCreateLight));
    reg("LightColor%light#red#green#blue", ZK_ENTRY(cmdLightColor));
    reg("LightRange%light#range", ZK_ENTRY(cmdLightRange));
    reg("LightConeAngles%light#inner_angle#outer_angle", ZK_ENTRY(cmdLightConeAngles));
    reg("%CreateMirror%parent=0", ZK_ENTRY(cmdCreateMirror));
    reg("%CreatePlane%segments=1%parent=0", ZK_ENTRY(cmdCreatePlane));
    reg("EntityOrder%entity%order", ZK_ENTRY(cmdEntityOrder));
    reg("EntityAutoFade%entity#near#far", ZK_ENTRY(cmdEntityAutoFade));
    reg("RenderWorld#tween=1", ZK_ENTRY(cmdRenderWorld));
    reg("%TrisRendered", ZK_ENTRY(cmdTrisRendered));
    reg("#Stats3D%type", ZK_ENTRY(cmdStats3D));
    reg("%CreateSprite%parent=0", ZK_ENTRY(cmdCreateSprite));
    reg("%LoadSprite$file%texture_flags=1%parent=0", ZK_ENTRY(cmdLoadSprite));
    reg("RotateSprite%sprite#angle", ZK_ENTRY(cmdRotateSprite));
    reg("ScaleSprite%sprite#x_scale#y_scale", ZK_ENTRY(cmdScaleSprite));
    reg("HandleSprite%sprite#x_handle#y_handle", ZK_ENTRY(cmdHandleSprite));
    reg("SpriteViewMode%sprite%view_mode", ZK_ENTRY(cmdSpriteViewMode));
    reg("EntityPickMode%entity%pick_geometry%obscurer=1", ZK_ENTRY(cmdEntityPickMode));
    reg("%CameraPick%camera#viewport_x#viewport_y", ZK_ENTRY(cmdCameraPick));
    reg("%LinePick#x#y#z#dx#dy#dz#radius=0", ZK_ENTRY(cmdLinePick));
    reg("%EntityPick%entity#range", ZK_ENTRY(cmdEntityPick));
    reg("%EntityVisible%src_entity%dest_entity", ZK_ENTRY(cmdEntityVisible));
    reg("#PickedX", ZK_ENTRY(cmdPickedX));
    reg("#PickedY", ZK_ENTRY(cmdPickedY));
    reg("#PickedZ", ZK_ENTRY(cmdPickedZ));
    reg("#PickedNX", ZK_ENTRY(cmdPickedNX));
    reg("#PickedNY", ZK_ENTRY(cmdPickedNY));
    reg("#PickedNZ", ZK_ENTRY(cmdPickedNZ));
    reg("#PickedTime", ZK_ENTRY(cmdPickedTime));
    reg("%PickedEntity", ZK_ENTRY(cmdPickedEntity));
    reg("%PickedSurface", ZK_ENTRY(cmdPickedSurface));
    reg("%PickedTriangle", ZK_ENTRY(cmdPickedTriangle));
    reg("Collisions%source_type%destination_type%method%response", ZK_ENTRY(cmdCollisions));
    reg("ClearCollisions", ZK_ENTRY(cmdClearCollisions));
    reg("EntityType%entity%collision_type%recursive=0", ZK_ENTRY(cmdEntityType));
    reg("%GetEntityType%entity", ZK_ENTRY(cmdGetEntityType));
    reg("EntityRadius%entity#x_radius#y_radius=0", ZK_ENTRY(cmdEntityRadius));
    reg("EntityBox%entity#x#y#z#width#height#depth", ZK_ENTRY(cmdEntityBox));
    reg("%EntityCollided%entity%type", ZK_ENTRY(cmdEntityCollided));
    reg("%CountCollisions%entity", ZK_ENTRY(cmdCountCollisions));
    reg("#CollisionX%entity%collision_index", ZK_ENTRY(cmdCollisionX));
    reg("#CollisionY%entity%collision_index", ZK_ENTRY(cmdCollisionY));
    reg("#CollisionZ%entity%collision_index", ZK_ENTRY(cmdCollisionZ));
    reg("#CollisionNX%entity%collision_index", ZK_ENTRY(cmdCollisionNX));
    reg("#CollisionNY%entity%collision_index", ZK_ENTRY(cmdCollisionNY));
    reg("#CollisionNZ%entity%collision_index", ZK_ENTRY(cmdCollisionNZ));
    reg("#CollisionTime%entity%collision_index", ZK_ENTRY(cmdCollisionTime));
    reg("%CollisionEntity%entity%collision_index", ZK_ENTRY(cmdCollisionEntity));
    reg("%CollisionSurface%entity%collision_index", ZK_ENTRY(cmdCollisionSurface));
    reg("%CollisionTriangle%entity%collision_index", ZK_ENTRY(cmdCollisionTriangle));
    reg("LoaderMatrix$file_ext#xx#xy#xz#yx#yy#yz#zx#zy#zz", ZK_ENTRY(cmdLoaderMatrix));
    reg("%LoadMesh$file%parent=0", ZK_ENTRY(cmdLoadMesh));
    reg("%LoadAnimMesh$file%parent=0", ZK_ENTRY(cmdLoadAnimMesh));
    reg("%CreateTerrain%grid_size%parent=0", ZK_ENTRY(cmdCreateTerrain));
    reg("%LoadTerrain$heightmap_file%parent=0", ZK_ENTRY(cmdLoadTerrain));
    reg("TerrainDetail%terrain%detail_level%morph=0", ZK_ENTRY(cmdTerrainDetail));
    reg("TerrainShading%terrain%enable", ZK_ENTRY(cmdTerrainShading));
    reg("#TerrainX%terrain#world_x#world_y#world_z", ZK_ENTRY(cmdTerrainX));
    reg("#TerrainY%terrain#world_x#world_y#world_z", ZK_ENTRY(cmdTerrainY));
    reg("#TerrainZ%terrain#world_x#world_y#world_z", ZK_ENTRY(cmdTerrainZ));
    reg("%TerrainSize%terrain", ZK_ENTRY(cmdTerrainSize));
    reg("#TerrainHeight%terrain%terrain_x%terrain_z", ZK_ENTRY(cmdTerrainHeight));
    reg("ModifyTerrain%terrain%terrain_x%terrain_z#height%realtime=0", ZK_ENTRY(cmdModifyTerrain));
    reg("Animate%entity%mode=1#speed=1%sequence=0#transition=0", ZK_ENTRY(cmdAnimate));
    reg("SetAnimTime%entity#time%anim_seq=0", ZK_ENTRY(cmdSetAnimTime));
    reg("SetAnimKey%entity%frame%pos_key=1%rot_key=1%scale_key=1", ZK_ENTRY(cmdSetAnimKey));
    reg("%AddAnimSeq%entity%length", ZK_ENTRY(cmdAddAnimSeq));
    reg("%ExtractAnimSeq%entity%first_frame%last_frame%anim_seq=0", ZK_ENTRY(cmdExtractAnimSeq));
    reg("%LoadAnimSeq%entity$file", ZK_ENTRY(cmdLoadAnimSeq));
    reg("%AnimSeq%entity", ZK_ENTRY(cmdAnimSeq));
    reg("#AnimTime%entity", ZK_ENTRY(cmdAnimTime));
    reg("%AnimLength%entity", ZK_ENTRY(cmdAnimLength));
    reg("%Animating%entity", ZK_ENTRY(cmdAnimating));
    reg("%LoadMD2$file%parent=0", ZK_ENTRY(cmdLoadMD2));
    reg("AnimateMD2%md2%mode=1#speed=1%first_frame=0%last_frame=9999#transition=0", ZK_ENTRY(cmdAnimateMD2));
    reg("#MD2AnimTime%md2", ZK_ENTRY(cmdMD2AnimTime));
    reg("%MD2AnimLength%md2", ZK_ENTRY(cmdMD2AnimLength));
    reg("%MD2Animating%md2", ZK_ENTRY(cmdMD2Animating));
    reg("%LoadBSP$file#gamma_adj=0%parent=0", ZK_ENTRY(cmdLoadBSP));
    reg("BSPAmbientLight%bsp#red#green#blue", ZK_ENTRY(cmdBSPAmbientLight));
    reg("BSPLighting%bsp%use_lightmaps", ZK_ENTRY(cmdBSPLighting));
}

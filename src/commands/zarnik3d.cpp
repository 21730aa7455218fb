// The zarnik3d command group: the 3D scene's commands. Handlers check their handles, convert angles
// and flags, and call the scene library (src/scene).
#include "commands/command_group.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"
#include "scene/entity.h"
#include "scene/entity_measure.h"
#include "scene/object.h"
#include "scene/pivot.h"
#include "scene/scene.h"

// [SECTION] Entities and hierarchy
static int cmdCreatePivot(int parent) {
    Scene& scene = requireScene();
    return scene.addEntity(new Pivot, optionalParent(parent));
}

static int cmdCopyEntity(int entity, int parent) {
    Entity* e = requireEntity(entity);
    Scene& scene = requireScene();
    return scene.copyEntity(e, optionalParent(parent))->handle();
}

static void cmdFreeEntity(int entity) {
    if (entity != 0) {
        Entity* e = requireEntity(entity);
        Scene::current()->freeEntity(e);
    }
}

static void cmdHideEntity(int entity) {
    Entity* e = requireEntity(entity);
    e->setEnabled(false);
    e->setVisible(false);
}

static void cmdShowEntity(int entity) {
    Entity* e = requireEntity(entity);
    e->setVisible(true);
    e->setEnabled(true);
    if (Object* obj = e->getObject()) {
        obj->reset();
    }
}

static void cmdEntityParent(int entity, int parent, int global) {
    Entity* e = requireEntity(entity);
    requireScene();
    Entity* p = optionalParent(parent);
    if (p != nullptr && e->isSelfOrAncestorOf(p)) {
        runtimeError("Entity cannot be parented to itself!");
    }
    e->changeParent(p, global != 0);
}

static int cmdGetParent(int entity) {
    Entity* p = requireEntity(entity)->parent();
    return p ? p->handle() : 0;
}

static int cmdCountChildren(int entity) {
    return requireEntity(entity)->countChildren();
}

static int cmdGetChild(int entity, int index) {
    Entity* c = requireEntity(entity)->child(index);
    return c ? c->handle() : 0;
}

static int cmdFindChild(int entity, zkString* name) {
    ZkStrArg nameArg(name);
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
    if (Scene* scene = Scene::current()) {
        scene->clearWorld(entities != 0, brushes != 0, textures != 0);
    }
}

// [SECTION] Placement
static void cmdPositionEntity(int entity, float x, float y, float z, int global) {
    Entity* e = requireEntity(entity);
    global ? e->setWorldPosition({x, y, z}) : e->setLocalPosition({x, y, z});
}

static void cmdMoveEntity(int entity, float x, float y, float z) {
    requireEntity(entity)->move({x, y, z});
}

static void cmdTranslateEntity(int entity, float x, float y, float z, int global) {
    requireEntity(entity)->translate({x, y, z}, global != 0);
}

static void cmdRotateEntity(int entity, float pitch, float yaw, float roll, int global) {
    Entity* e = requireEntity(entity);
    const Quat q = rotationQuatDegrees(pitch, yaw, roll);
    global ? e->setWorldRotation(q) : e->setLocalRotation(q);
}

static void cmdTurnEntity(int entity, float pitch, float yaw, float roll, int global) {
    requireEntity(entity)->turn(rotationQuatDegrees(pitch, yaw, roll), global != 0);
}

static void cmdPointEntity(int entity, int target, float roll) {
    Entity* e = requireEntity(entity);
    e->pointAt(requireEntity(target)->worldPosition(), roll * DEG_TO_RAD);
}

static void cmdScaleEntity(int entity, float x, float y, float z, int global) {
    Entity* e = requireEntity(entity);
    global ? e->setWorldScale({x, y, z}) : e->setLocalScale({x, y, z});
}

static void cmdAlignToVector(int entity, float x, float y, float z, int axis, float rate) {
    requireEntity(entity)->alignToVector({x, y, z}, axis, rate);
}

// [SECTION] Read-back
static float cmdEntityX(int entity, int global) {
    Entity* e = requireEntity(entity);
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
    return entityPitch(requireEntity(entity), global != 0);
}

static float cmdEntityYaw(int entity, int global) {
    return entityYaw(requireEntity(entity), global != 0);
}

static float cmdEntityRoll(int entity, int global) {
    return entityRoll(requireEntity(entity), global != 0);
}

static float cmdGetMatElement(int entity, int row, int column) {
    return worldMatrixElement(requireEntity(entity), row, column);
}

// [SECTION] Relations
static void cmdTFormPoint(float x, float y, float z, int source, int dest) {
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
    return Scene::tformed().x;
}

static float cmdTFormedY() {
    return Scene::tformed().y;
}

static float cmdTFormedZ() {
    return Scene::tformed().z;
}

static float cmdVectorYaw(float x, float y, float z) {
    return vectorYaw({x, y, z}) * RAD_TO_DEG;
}

static float cmdVectorPitch(float x, float y, float z) {
    return vectorPitch({x, y, z}) * RAD_TO_DEG;
}

static float cmdDeltaYaw(int src, int dest) {
    Entity* s = requireEntity(src);
    return deltaYaw(s, requireEntity(dest));
}

static float cmdDeltaPitch(int src, int dest) {
    Entity* s = requireEntity(src);
    return deltaPitch(s, requireEntity(dest));
}

static float cmdEntityDistance(int source, int dest) {
    Entity* s = requireEntity(source);
    return entityDistance(s, requireEntity(dest));
}

// [SECTION] World
static void cmdResetEntity(int entity) {
    requireObject(entity)->reset();
}

static void cmdUpdateWorld(float elapsed) {
    requireScene().updateWorld(elapsed);
}

static void cmdCaptureWorld() {
    requireScene().captureWorld();
}

// [SECTION] Group
bool zarnik3dCreate() {
    Scene::createLibrary();
    return true;
}

void zarnik3dDestroy() {
    Scene::destroyLibrary();
}

void zarnik3dLink(RegisterSymbolFn reg) {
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
}

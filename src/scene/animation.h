// Keyframe animation: the key stores of objects, the Animator that plays numbered sequences of key
// tracks over a hierarchy (loop, ping-pong, one-shot, speed, transitions), and skins that let bone
// objects deform a mesh's vertices. Animators and skins refer to objects they do not own; an object
// that dies is dropped from every animator and skin that refers to it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "scene/math.h"

class Entity;
class Object;
class MeshModel;
class Animator;

// [SECTION] Key stores and tracks
// Three ordered maps from frame number to value. An object's key store collects keys until a
// sequence takes them; the same type holds one object's track of a sequence.
struct AnimKeys {
    std::map<int, Vector3> position;
    std::map<int, Vector3> scale;
    std::map<int, Quat> rotation;

    bool empty() const { return position.empty() && scale.empty() && rotation.empty(); }
    void clear() {
        position.clear();
        scale.clear();
        rotation.clear();
    }
    // The keys with frames first..last, renumbered so first becomes 0.
    AnimKeys extract(int first, int last) const;
};

// Skinned mesh: bone objects and their inverse rest transforms (relative to the mesh). Each render the
// mesh's vertices are posed by the bones' render transforms (deformSkin).
struct Skin {
    Skin();
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;
    void setBones(std::vector<Object*> bones, std::vector<Transform> restInverse);

    std::vector<Object*> bones;   // null once a bone was freed
    std::vector<Transform> restInverse;
};

// What an animated object keeps (Object::animationData).
struct ObjectAnimation {
    AnimKeys keys;
    std::unique_ptr<Animator> animator;
    std::unique_ptr<Skin> skin;
    int watchers = 0;   // animators and skins that list this object
};

// [SECTION] Animator
class Animator {
public:
    static constexpr int TRANSITION = 0x8000;   // mode bit while a transition runs

    // Collects root and every descendant object (depth first); sequence 0 gets length and, as
    // tracks, the objects' key stores, which are emptied. Playback state all 0.
    Animator(Object* root, int length);
    // A copy driving other objects: map gives the copy of each object (objects not in it are dropped).
    Animator(const Animator& src, const std::map<const Object*, Object*>& map);
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // AddAnimSeq: a sequence of length frames from the animated objects' key stores (emptied).
    int addSequence(int length);
    // ExtractAnimSeq: a sequence of length last − first from the keys first..last of sequence seq;
    // −1 when seq does not exist.
    int extractSequence(int first, int last, int seq);
    // LoadAnimSeq: one sequence per sequence of src, each object taking the track of the first object
    // of src with its name (empty when none). Returns the last sequence's number (−1 when none).
    int addSequencesFrom(const Animator& src);

    // Animate: mode 0 with speed 0 stops; an unknown sequence does nothing.
    void animate(int mode, float speed, int seq, float transition);
    // SetAnimTime: stops and poses sequence seq at time wrapped into 0..length.
    void setTime(float time, int seq);
    // The animate step of UpdateWorld.
    void update(float elapsed);

    int sequence() const { return seq_; }
    int mode() const { return mode_; }
    float time() const { return time_; }
    float speed() const { return speed_; }
    int length() const { return length_; }
    int countSequences() const { return static_cast<int>(sequences_.size()); }
    int sequenceLength(int seq) const { return sequences_[seq].length; }
    const std::vector<Object*>& objects() const { return objects_; }
    const AnimKeys& track(int seq, int object) const { return sequences_[seq].tracks[object]; }

    // An object freed elsewhere leaves the list (its place stays, so tracks keep their order).
    void forget(const Object* obj);

private:
    struct Sequence {
        int length = 0;
        std::vector<AnimKeys> tracks;   // one per animated object
    };
    struct Blend {
        bool animated[3] = {};   // position, scale, rotation
        Vector3 fromPosition, toPosition, fromScale, toScale;
        Quat fromRotation, toRotation;
    };
    void watch();
    void pose(int seq, float time);

    std::vector<Object*> objects_;
    std::vector<Sequence> sequences_;
    std::vector<Blend> blends_;
    int seq_ = 0, mode_ = 0, length_ = 0;
    float time_ = 0.0f, speed_ = 0.0f, progress_ = 0.0f, rate_ = 0.0f;
};

// [SECTION] Operations used by the loaders, the commands and the scene
// Track value at time t; channels without keys are left untouched (false).
bool evaluatePosition(const std::map<int, Vector3>& keys, float t, Vector3* out);
bool evaluateRotation(const std::map<int, Quat>& keys, float t, Quat* out);
// SetAnimKey: the entity's local placement as keys at frame.
void setAnimKey(Object* obj, int frame, bool position, bool rotation, bool scale);
// AddAnimSeq: makes the Animator when there is none (this becomes sequence 0).
int addAnimSeq(Object* obj, int length);
// Gives every animated object and skinned mesh of the copy (same shape as src) its own Animator and
// skin driving the copied objects.
void copyAnimation(const Entity* src, Entity* copy);
// Called by a dying object that animators or skins list.
void forgetAnimatedObject(const Object* obj);
// Poses a skinned mesh's vertices from its bones' render transforms into its surfaces' posed vertex
// lists (in world space), for the renderer to upload. False when the mesh has no skin.
bool deformSkin(MeshModel& mesh);

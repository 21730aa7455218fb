// Key tracks, the Animator's sequences and playback, skins, and the bookkeeping that keeps animators
// and skins from reaching objects that were freed.
#include "scene/animation.h"

#include <algorithm>
#include <cmath>

#include "scene/entity.h"
#include "scene/mesh.h"
#include "scene/object.h"

namespace {

// Every live animator and skin, searched when an object they list dies.
std::vector<Animator*>& liveAnimators() {
    // The list is allocated once and never deleted. It is therefore not destroyed at exit and
    // stays usable from destructors that run later.
    static auto* list = new std::vector<Animator*>;
    return *list;
}

std::vector<Skin*>& liveSkins() {
    static auto* list = new std::vector<Skin*>;
    return *list;
}

void addWatch(Object* obj) {
    if (obj != nullptr) {
        // Each appearance of an object in an animator's object list or in a skin's bones adds one.
        // forgetAnimatedObject skips its scans while the count is zero.
        ++obj->animationData().watchers;
    }
}

void dropWatch(Object* obj) {
    // An object without animation data has no count to decrease.
    if (obj != nullptr && obj->animation() != nullptr) {
        --obj->animation()->watchers;
    }
}

template <typename T>
void eraseOne(std::vector<T*>& list, T* item) {
    // Removes the first match only. Each animator and each skin registers itself once.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

// Time wrapped into 0..length (floating remainder made non-negative); 0 for an empty length.
float wrapTime(float t, float length) {
    // The negated test also sends NaN and negative lengths to 0.
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    float r = std::fmod(t, length);
    // fmod keeps the sign of t, so -2 over length 10 gives -2, which is moved to 8.
    if (r < 0.0f) {
        r += length;
    }
    return r;
}

template <typename V, typename Lerp>
bool evaluate(const std::map<int, V>& keys, float t, V* out, Lerp lerp) {
    if (keys.empty()) {
        return false;
    }
    const auto first = keys.begin();
    const auto last = std::prev(keys.end());
    // A single key, or a time at or before the first key, gives the first key. NaN fails every
    // comparison and also lands here.
    if (keys.size() == 1 || !(t > static_cast<float>(first->first))) {   // NaN included
        *out = first->second;
        return true;
    }
    // Times at or past the last key hold the last key.
    if (t >= static_cast<float>(last->first)) {
        *out = last->second;
        return true;
    }
    // b: the first key after t; a: the one before it.
    auto b = keys.upper_bound(static_cast<int>(std::floor(t)));
    auto a = std::prev(b);
    const float u = (t - static_cast<float>(a->first)) / static_cast<float>(b->first - a->first);
    *out = lerp(a->second, b->second, u);
    return true;
}

}  // namespace

// [SECTION] Key tracks
AnimKeys AnimKeys::extract(int first, int last) const {
    AnimKeys out;
    // Keys within first..last, both ends included, shift so that frame first becomes 0. With first
    // 10, a key at 15 lands at 5.
    for (auto it = position.lower_bound(first); it != position.end() && it->first <= last; ++it) {
        out.position[it->first - first] = it->second;
    }
    for (auto it = scale.lower_bound(first); it != scale.end() && it->first <= last; ++it) {
        out.scale[it->first - first] = it->second;
    }
    for (auto it = rotation.lower_bound(first); it != rotation.end() && it->first <= last; ++it) {
        out.rotation[it->first - first] = it->second;
    }
    return out;
}

bool evaluatePosition(const std::map<int, Vector3>& keys, float t, Vector3* out) {
    return evaluate(keys, t, out, [](const Vector3& a, const Vector3& b, float u) { return a + (b - a) * u; });
}

bool evaluateRotation(const std::map<int, Quat>& keys, float t, Quat* out) {
    return evaluate(keys, t, out, [](const Quat& a, const Quat& b, float u) { return slerp(a, b, u); });
}

// [SECTION] Skin
Skin::Skin() {
    // Registers the skin so that forgetAnimatedObject can clear its bones when one of them is
    // freed.
    liveSkins().push_back(this);
}

Skin::~Skin() {
    for (Object* b : bones) {
        dropWatch(b);
    }
    eraseOne(liveSkins(), this);
}

void Skin::setBones(std::vector<Object*> list, std::vector<Transform> rest) {
    for (Object* b : bones) {
        dropWatch(b);
    }
    // The old bones' watches are dropped before the list is replaced and the new ones are added,
    // so every count again matches the lists.
    bones = std::move(list);
    restInverse = std::move(rest);
    // restInverse is cut or padded to one entry per bone, so deformSkin can index it by bone.
    restInverse.resize(bones.size());
    for (Object* b : bones) {
        addWatch(b);
    }
}

// [SECTION] Animator
Animator::Animator(Object* root, int length) {
    // Walks root and its subtree in preorder. Index i of objects_ matches track i of every
    // sequence, which pose, animate and the copy constructor rely on.
    for (Entity* e = root; e != nullptr; e = Entity::nextPreorder(e, root, true)) {
        if (Object* obj = e->getObject()) {
            objects_.push_back(obj);
        }
    }
    watch();
    // The sequence added here takes the objects' pending keys and becomes sequence 0.
    addSequence(length);
}

Animator::Animator(const Animator& src, const std::map<const Object*, Object*>& map)
    : sequences_(src.sequences_), seq_(src.seq_), mode_(src.mode_ & ~TRANSITION), length_(src.length_),
      time_(src.time_), speed_(src.speed_) {
    for (const Object* obj : src.objects_) {
        auto it = obj ? map.find(obj) : map.end();
        // Objects missing from the map become null entries, so track indices stay aligned.
        objects_.push_back(it == map.end() ? nullptr : it->second);
    }
    watch();
}

void Animator::watch() {
    for (Object* obj : objects_) {
        addWatch(obj);
    }
    liveAnimators().push_back(this);
}

Animator::~Animator() {
    for (Object* obj : objects_) {
        dropWatch(obj);
    }
    eraseOne(liveAnimators(), this);
}

void Animator::forget(const Object* obj) {
    // Entries are cleared rather than removed, which keeps track indices aligned.
    for (Object*& o : objects_) {
        if (o == obj) {
            o = nullptr;
        }
    }
}

int Animator::addSequence(int length) {
    Sequence s;
    s.length = length;
    for (Object* obj : objects_) {
        AnimKeys& track = s.tracks.emplace_back();
        if (obj != nullptr && obj->animation() != nullptr) {
            // The pending keys move into this sequence and are cleared, so each set of recorded
            // keys ends up in one sequence only.
            track = std::move(obj->animation()->keys);
            obj->animation()->keys.clear();
        }
    }
    sequences_.push_back(std::move(s));
    return countSequences() - 1;
}

int Animator::extractSequence(int first, int last, int seq) {
    if (seq < 0 || seq >= countSequences()) {
        return -1;
    }
    Sequence s;
    // The length is last - first, which matches the rebased frame range.
    s.length = last - first;
    for (const AnimKeys& track : sequences_[seq].tracks) {
        s.tracks.push_back(track.extract(first, last));
    }
    sequences_.push_back(std::move(s));
    return countSequences() - 1;
}

int Animator::addSequencesFrom(const Animator& src) {
    for (const Sequence& from : src.sequences_) {
        Sequence s;
        s.length = from.length;
        // Tracks follow this animator's own object order and are matched to the source by object
        // name. The first source object with the same name wins, and objects without a match get
        // empty tracks.
        for (Object* obj : objects_) {
            AnimKeys& track = s.tracks.emplace_back();
            if (obj == nullptr) {
                continue;
            }
            for (size_t i = 0; i < src.objects_.size(); ++i) {
                if (src.objects_[i] != nullptr && src.objects_[i]->name() == obj->name()) {
                    track = from.tracks[i];
                    break;
                }
            }
        }
        sequences_.push_back(std::move(s));
    }
    // Returns the index of the last added sequence. With no source sequences this is the last
    // existing one.
    return countSequences() - 1;
}

void Animator::pose(int seq, float t) {
    // seq must be a valid index. animate and setTime check it before storing it in seq_.
    const Sequence& s = sequences_[seq];
    for (size_t i = 0; i < objects_.size(); ++i) {
        Object* obj = objects_[i];
        if (obj == nullptr) {
            continue;
        }
        const AnimKeys& track = s.tracks[i];
        Vector3 v;
        Quat q;
        // A channel with no keys is left as the object has it.
        if (evaluatePosition(track.position, t, &v)) {
            obj->setLocalPosition(v);
        }
        if (evaluatePosition(track.scale, t, &v)) {
            obj->setLocalScale(v);
        }
        if (evaluateRotation(track.rotation, t, &q)) {
            obj->setLocalRotation(q);
        }
    }
}

void Animator::animate(int mode, float speed, int seq, float transition) {
    // Mode 0 with speed 0 only stops playback, and the pose stays as it is.
    if (mode == 0 && speed == 0.0f) {
        mode_ = 0;
        return;
    }
    if (seq < 0 || seq >= countSequences()) {
        return;
    }
    seq_ = seq;
    mode_ = mode;
    length_ = sequences_[seq].length;
    speed_ = speed;
    // Forward playback starts at time 0; backward playback starts at the sequence's length.
    time_ = speed >= 0.0f ? 0.0f : static_cast<float>(length_);
    if (transition > 0.0f) {
        const Sequence& s = sequences_[seq];
        blends_.assign(objects_.size(), Blend{});
        for (size_t i = 0; i < objects_.size(); ++i) {
            Object* obj = objects_[i];
            if (obj == nullptr) {
                continue;
            }
            Blend& b = blends_[i];
            b.fromPosition = obj->localPosition();
            b.fromScale = obj->localScale();
            b.fromRotation = obj->localRotation();
            // The blend runs from the current pose to the sequence's pose at its start time.
            // animated records which channels have keys, and update leaves the others alone.
            b.animated[0] = evaluatePosition(s.tracks[i].position, time_, &b.toPosition);
            b.animated[1] = evaluatePosition(s.tracks[i].scale, time_, &b.toScale);
            b.animated[2] = evaluateRotation(s.tracks[i].rotation, time_, &b.toRotation);
        }
        mode_ |= TRANSITION;
        progress_ = 0.0f;
        // progress_ reaches 1 after transition time units. For example, a transition of 0.5 gives
        // rate 2, and five updates of 0.1 complete it.
        rate_ = 1.0f / transition;
        return;
    }
    pose(seq_, time_);
    // Speed 0 poses once and stops.
    if (speed == 0.0f) {
        mode_ = 0;
    }
}

void Animator::setTime(float time, int seq) {
    if (seq < 0 || seq >= countSequences()) {
        return;
    }
    // Setting a time stops playback. The time wraps into the sequence, so 23 over length 10 poses
    // at 3.
    mode_ = 0;
    seq_ = seq;
    length_ = sequences_[seq].length;
    time_ = wrapTime(time, static_cast<float>(length_));
    pose(seq_, time_);
}

void Animator::update(float elapsed) {
    if (mode_ == 0) {
        return;
    }
    if (mode_ & TRANSITION) {
        progress_ += elapsed * rate_;
        if (progress_ < 1.0f) {
            for (size_t i = 0; i < objects_.size() && i < blends_.size(); ++i) {
                Object* obj = objects_[i];
                const Blend& b = blends_[i];
                if (obj == nullptr) {
                    continue;
                }
                if (b.animated[0]) {
                    obj->setLocalPosition(b.fromPosition + (b.toPosition - b.fromPosition) * progress_);
                }
                if (b.animated[1]) {
                    obj->setLocalScale(b.fromScale + (b.toScale - b.fromScale) * progress_);
                }
                if (b.animated[2]) {
                    obj->setLocalRotation(slerp(b.fromRotation, b.toRotation, progress_));
                }
            }
            return;
        }
        mode_ &= ~TRANSITION;
        // When the blend ends, a transition alone or speed 0 snaps to the target pose and stops.
        // Otherwise playback goes on in this same call with the full elapsed time.
        if (mode_ == 0 || speed_ == 0.0f) {
            pose(seq_, time_);
            mode_ = 0;
            return;
        }
    }
    const float len = static_cast<float>(length_);
    time_ += elapsed * speed_;
    switch (mode_) {
    case 1:
        // Mode 1 loops.
        time_ = wrapTime(time_, len);
        break;
    case 2: {
        // Mode 2 plays back and forth: the time wraps over twice the length, and the second half
        // mirrors back with the speed reversed. With length 10, time 9, speed 2 and elapsed 1, the
        // time 11 becomes 9 and the speed becomes -2.
        const float s = wrapTime(time_, 2.0f * len);
        if (s >= len) {
            time_ = len - (s - len);
            speed_ = -speed_;
        } else {
            time_ = s;
        }
        break;
    }
    default:
        // Any other mode plays once, clamping at either end and stopping.
        if (time_ < 0.0f) {
            time_ = 0.0f;
            mode_ = 0;
        } else if (time_ >= len) {
            time_ = len;
            mode_ = 0;
        }
        break;
    }
    pose(seq_, time_);
}

// [SECTION] Operations
void setAnimKey(Object* obj, int frame, bool position, bool rotation, bool scale) {
    AnimKeys& keys = obj->animationData().keys;
    if (position) {
        // A key at the same frame is overwritten. Keys wait here until a sequence collects them.
        keys.position[frame] = obj->localPosition();
    }
    if (rotation) {
        keys.rotation[frame] = obj->localRotation();
    }
    if (scale) {
        keys.scale[frame] = obj->localScale();
    }
}

int addAnimSeq(Object* obj, int length) {
    ObjectAnimation& a = obj->animationData();
    if (!a.animator) {
        // The first call creates the animator, whose constructor gathers the subtree's pending
        // keys as sequence 0.
        a.animator = std::make_unique<Animator>(obj, length);
        return 0;
    }
    return a.animator->addSequence(length);
}

void copyAnimation(const Entity* src, Entity* copy) {
    std::map<const Object*, Object*> map;
    bool any = false;
    const Entity* s = src;
    Entity* c = copy;
    // Walks both trees in step, so the copy is expected to have the same shape. The walk stops at
    // the end of the shorter tree.
    while (s != nullptr && c != nullptr) {
        const Object* so = const_cast<Entity*>(s)->getObject();
        if (so != nullptr) {
            // Each source object maps to the copy's object at the same place, or to null when that
            // entity has none.
            map[so] = c->getObject();
            any = any || so->animation() != nullptr;
        }
        s = Entity::nextPreorder(s, src, true);
        c = Entity::nextPreorder(c, copy, true);
    }
    // There is nothing to copy when no source object has animation data.
    if (!any) {
        return;
    }
    for (const auto& [so, co] : map) {
        const ObjectAnimation* a = so->animation();
        if (a == nullptr || co == nullptr) {
            continue;
        }
        if (a->animator) {
            co->animationData().animator = std::make_unique<Animator>(*a->animator, map);
        }
        if (a->skin) {
            std::vector<Object*> bones;
            for (Object* b : a->skin->bones) {
                // Bones outside the copied tree become null, and deformSkin places them with the
                // mesh.
                auto it = b ? map.find(b) : map.end();
                bones.push_back(it == map.end() ? nullptr : it->second);
            }
            auto skin = std::make_unique<Skin>();
            skin->setBones(std::move(bones), a->skin->restInverse);
            co->animationData().skin = std::move(skin);
        }
    }
}

void forgetAnimatedObject(const Object* obj) {
    const ObjectAnimation* a = obj->animation();
    // A count of zero means no animator or skin lists the object, so the scans are skipped.
    if (a == nullptr || a->watchers <= 0) {
        return;
    }
    for (Animator* an : liveAnimators()) {
        an->forget(obj);
    }
    for (Skin* s : liveSkins()) {
        for (Object*& b : s->bones) {
            if (b == obj) {
                b = nullptr;
            }
        }
    }
}

// [SECTION] Skinning
bool deformSkin(MeshModel& mesh) {
    const ObjectAnimation* a = mesh.animation();
    if (a == nullptr || !a->skin || a->skin->bones.empty()) {
        return false;
    }
    const Skin& skin = *a->skin;
    // One matrix per bone: render transform × inverse rest transform (a freed bone stays at rest,
    // placed with the mesh).
    // Scratch kept between calls, so posing allocates nothing once warm.
    static std::vector<Transform> matrices;
    static std::vector<Matrix3> normals;
    matrices.resize(skin.bones.size());
    normals.resize(skin.bones.size());
    for (size_t b = 0; b < skin.bones.size(); ++b) {
        Object* bone = skin.bones[b];
        matrices[b] = bone ? bone->renderTform() * skin.restInverse[b] : mesh.renderTform();
        // The cofactor matrix carries normals. It differs from the inverse transpose only by the
        // determinant as a factor, and the normalization below removes its size.
        normals[b] = matrices[b].m.cofactor();
    }
    const size_t count = matrices.size();
    for (const auto& surface : mesh.mesh().surfaces()) {
        const VertexArray& from = surface->vertices();
        VertexArray& to = surface->posedVertices();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            const Vertex& v = from[i];
            Vertex& p = to[i];
            p = v;
            int n = 0;
            // Each vertex lists up to four bone indices, ended early by 255.
            while (n < 4 && v.bones[n] != 255) {
                ++n;
            }
            if (n <= 1) {
                // With one bone or none, the weight is not applied. No bone, or an index past the
                // last bone, uses bone 0.
                const size_t b = n == 0 || v.bones[0] >= count ? 0 : v.bones[0];
                p.coords = matrices[b] * v.coords;
                p.normal = (normals[b] * v.normal).normalized();
                continue;
            }
            Vector3 pos, nrm;
            for (int k = 0; k < n; ++k) {
                // An index past the last bone is skipped and its weight dropped, and the remaining
                // weights are not rescaled.
                if (v.bones[k] >= count) {
                    continue;
                }
                pos += (matrices[v.bones[k]] * v.coords) * v.weights[k];
                nrm += (normals[v.bones[k]] * v.normal) * v.weights[k];
            }
            p.coords = pos;
            p.normal = nrm.normalized();
        }
        // Called once per surface after all of its posed vertices are rewritten.
        surface->posedChanged();
    }
    return true;
}

// Object: reset, capture, the update bracket and the tweened render transform.
#include "scene/object.h"

#include "scene/animation.h"

Object::Object() = default;

// Only an object whose animation data was ever made calls forgetAnimatedObject, so objects that
// were never animated skip that call.
Object::~Object() {
    if (animation_) {
        forgetAnimatedObject(this);
    }
}

ObjectAnimation& Object::animationData() {
    if (!animation_) {
        animation_ = std::make_unique<ObjectAnimation>();
    }
    return *animation_;
}

Object::Object(const Object& src)
    : Entity(src, 0),
      collisionType_(src.collisionType_),
      renderOrder_(src.renderOrder_),
      radii_(src.radii_),
      box_(src.box_),
      pickGeometry_(src.pickGeometry_),
      obscurer_(src.obscurer_) {}

void Object::reset() {
    collisions_.clear();
    velocity_ = {};
    // Taking the current world transform as previous means the next endUpdate measures only the
    // movement made after the reset, not a jump that came before it.
    previousWorld_ = worldTform();
}

void Object::capture() {
    capturedPosition_ = localPosition();
    capturedScale_ = localScale();
    capturedRotation_ = localRotation();
    captured_ = 1;
}

void Object::animate(float elapsed) {
    if (animation_ && animation_->animator) {
        animation_->animator->update(elapsed);
    }
}

void Object::beginUpdate(float elapsed) {
    elapsed_ = elapsed;
    animate(elapsed);
}

void Object::endUpdate() {
    const Transform& world = worldTform();
    // Velocity is the world displacement divided by the elapsed value stored by beginUpdate, so
    // endUpdate must follow a beginUpdate: moving 3 units with elapsed 0.5 gives a velocity of 6.
    velocity_ = (world.v - previousWorld_.v) / elapsed_;
    previousWorld_ = world;
}

// [SECTION] Rendering
bool Object::beginRender(float tween) {
    if (!soundChannels_.empty()) {
        updateSoundChannels();
    }
    // With no tween, or no captured start, the render transform is simply the world transform and
    // is marked valid at once, so renderTform returns it without building anything.
    if (tween == 1.0f || !captured_) {
        render_ = worldTform();
        renderValid_ = 1;
        return true;
    }
    // Linear blend from the captured value to the current one: captured x 2, current x 6 and tween
    // 0.25 give x = 3.
    const Vector3 position = capturedPosition_ + (localPosition() - capturedPosition_) * tween;
    const Vector3 scale = capturedScale_ + (localScale() - capturedScale_) * tween;
    const Quat rotation = slerp(capturedRotation_, localRotation(), tween);
    // Only the local transform is tweened here; the product with the parent waits for renderTform,
    // because the parent may not have run beginRender yet.
    tweenLocal_ = {rotation.matrix().scaledRows(scale), position};
    renderValid_ = 0;
    return true;
}

const Transform& Object::renderTform() {
    if (renderValid_) {
        return render_;
    }
    // Ancestors still waiting for their render transform form one chain above this object; build it
    // from the top down.
    static std::vector<Object*> chain;
    // The static list keeps its storage between calls, so building a chain does not allocate each
    // time.
    chain.clear();
    // The walk stops at the first ancestor whose render transform is already valid, or at the
    // root. Grandchild and child stale under a valid parent give the chain [grandchild, child].
    for (Object* o = this; o != nullptr && !o->renderValid_;) {
        chain.push_back(o);
        o = o->parent() ? o->parent()->getObject() : nullptr;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Object* o = *it;
        Object* po = o->parent() ? o->parent()->getObject() : nullptr;
        // The parent is either valid or was built one step earlier in this reversed walk, so its
        // render_ is ready; an object without an Object parent uses its tweened local transform
        // alone.
        o->render_ = po ? po->render_ * o->tweenLocal_ : o->tweenLocal_;
        o->renderValid_ = 1;
    }
    return render_;
}

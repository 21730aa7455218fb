// The entity hierarchy: the root list, child lists, re-parenting, and the searches over them.
// Traversals walk the sibling and parent links, so arbitrarily deep hierarchies need no stack.
#include "scene/entity.h"

#include "langrt/error.h"
#include "scene/object.h"

// Both ends are null when the root list is empty; an entity with a null parent_ that is linked
// sits in this list.
Entity* Entity::rootFirst_ = nullptr;
Entity* Entity::rootLast_ = nullptr;

Entity::Entity(const Entity& src, int)
    : visible_(src.visible_),
      enabled_(src.enabled_),
      name_(src.name_),
      rotation_(src.rotation_),
      position_(src.position_),
      scale_(src.scale_) {}

Entity::~Entity() {
    ZK_ASSERT(firstChild_ == nullptr && "free the children before their parent");
    unlink();
}

// [SECTION] Links
void Entity::unlink() {
    if (!linked_) {
        return;
    }
    // References to the list ends let the same splice serve a parent's child list or the root
    // list.
    Entity*& first = parent_ ? parent_->firstChild_ : rootFirst_;
    Entity*& last = parent_ ? parent_->lastChild_ : rootLast_;
    (prev_ ? prev_->next_ : first) = next_;
    (next_ ? next_->prev_ : last) = prev_;
    // Clearing linked_ makes a later unlink, such as the one in the destructor, do nothing.
    next_ = prev_ = parent_ = nullptr;
    linked_ = false;
}

void Entity::linkAtEnd(Entity* parent) {
    Entity*& first = parent ? parent->firstChild_ : rootFirst_;
    Entity*& last = parent ? parent->lastChild_ : rootLast_;
    parent_ = parent;
    prev_ = last;
    next_ = nullptr;
    (last ? last->next_ : first) = this;
    last = this;
    linked_ = true;
}

void Entity::setParent(Entity* parent) {
    // The linked_ test matters because a new or cloned entity also has a null parent_; without it,
    // setParent(nullptr) would never put that entity into the root list.
    if (linked_ && parent == parent_) {
        return;
    }
    unlink();
    linkAtEnd(parent);
    // Invalidate after relinking, since the world transform is the new parent's world times local.
    invalidateWorld();
}

void Entity::changeParent(Entity* parent, bool global) {
    if (parent == parent_) {
        return;
    }
    if (global) {
        // Captured before relinking, because worldTform and worldRotation read the old parent
        // chain.
        const Transform world = worldTform();
        const Quat rotation = worldRotation();
        setParent(parent);
        setWorldTform(world);
        // A scale of 0 leaves no rotation in the matrix; take it from the rotation chain instead.
        if (world.m.determinant() == 0.0f) {
            setWorldRotation(rotation);
        }
    } else {
        setParent(parent);
        if (Object* obj = getObject()) {
            obj->reset();
        }
    }
}

// [SECTION] Searches
bool Entity::isSelfOrAncestorOf(const Entity* e) const {
    for (; e != nullptr; e = e->parent_) {
        if (e == this) {
            return true;
        }
    }
    return false;
}

int Entity::countChildren() const {
    int n = 0;
    for (const Entity* c = firstChild_; c != nullptr; c = c->next_) {
        ++n;
    }
    return n;
}

Entity* Entity::child(int index) const {
    if (index < 1) {
        return nullptr;
    }
    Entity* c = firstChild_;
    // The pre-decrement counts steps: index 1 returns firstChild_, index 3 steps twice, and an
    // index past the last child runs off the list and returns null.
    while (c != nullptr && --index > 0) {
        c = c->next_;
    }
    return c;
}

Entity* Entity::findInSubtree(const std::string& name) {
    // The search tests this entity itself first, so its own name can match.
    for (Entity* e = this; e != nullptr; e = nextPreorder(e, this, true)) {
        if (e->name_ == name) {
            return e;
        }
    }
    return nullptr;
}

Entity* Entity::nextPreorder(const Entity* e, const Entity* root, bool descend) {
    if (descend && e->firstChild_ != nullptr) {
        return e->firstChild_;
    }
    // Climbing stops on reaching root, so root's siblings are never visited; with root null the
    // climb ends only when a parent is null.
    while (e != root) {
        if (e->next_ != nullptr) {
            return e->next_;
        }
        e = e->parent_;
        if (e == nullptr) {
            return nullptr;
        }
    }
    return nullptr;
}

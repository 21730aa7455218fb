// The collision pass of the world update: each object with a collision type is swept as an
// ellipsoid from where the previous update left it to where it is now, against the objects of the
// types its rules name. Every contact is recorded on both objects; the mover stops at the first
// contact or slides along the planes it touches, at most World::MAX_CONTACTS times per update.
#include <cmath>

#include "scene/object.h"
#include "scene/world.h"

namespace {

// The plane n·p + c = 0 of a contact, pushed 0.001 out of the surface.
struct ContactPlane {
    Vector3 n;
    float c;
    float side(const Vector3& p) const { return n.dot(p) + c; }
    // Behind the plane beyond the rounding of the sums that built it: a point projected onto a
    // coplanar twin of this plane does not count as behind it.
    bool behind(const Vector3& p) const { return side(p) < -(0.0001f + 0.000001f * std::fabs(c)); }
};

bool testTarget(Object& target, int method, const Line& line, float radius, const Transform& tform,
                CollisionRecord& rec) {
    switch (method) {
        case 1:
            return sweepSphere(line, radius, tform.v, target.collisionRadii().x, rec);
        case 2:
            return target.collide(line, radius, tform, rec);
        case 3:
            return sweepBox(line, radius, target.collisionBox(), tform, rec);
        default:
            return false;
    }
}

bool nearlyZero(const Vector3& v) {
    return std::fabs(v.x) <= 0.000001f && std::fabs(v.y) <= 0.000001f && std::fabs(v.z) <= 0.000001f;
}

}  // namespace

// Works in a space scaled along y by x radius / y radius, where the ellipsoid is a sphere of the x
// radius; recorded points are scaled back, normals are kept as found.
void World::collide(Object& mover) {
    const Vector3 start = mover.previousWorldTform().v;
    const Vector3 current = mover.worldPosition();
    if (nearlyZero(current - start)) {
        return;
    }
    const float radius = mover.collisionRadii().x;
    const bool scaled = mover.collisionRadii().x != mover.collisionRadii().y;
    const float ys = scaled ? mover.collisionRadii().x / mover.collisionRadii().y : 1.0f;
    const Transform yScale({{1.0f, 0.0f, 0.0f}, {0.0f, ys, 0.0f}, {0.0f, 0.0f, 1.0f}}, {});

    Vector3 s(start.x, start.y * ys, start.z);
    Vector3 e(current.x, current.y * ys, current.z);
    const Vector3 firstMotion = e - s;
    float full = firstMotion.length();
    float horizontal = std::sqrt(firstMotion.x * firstMotion.x + firstMotion.z * firstMotion.z);

    const std::vector<CollisionRule>& ruleList = rules(mover.collisionType());
    ContactPlane planes[MAX_CONTACTS];
    int planeCount = 0;
    int contacts = 0;
    bool putBack = false;
    for (int pass = 0; pass < MAX_CONTACTS; ++pass) {
        // a. The nearest contact along s → e over every rule, in list order.
        const Line line(s, e - s);
        CollisionRecord best;
        Object* target = nullptr;
        const CollisionRule* rule = nullptr;
        for (const CollisionRule& r : ruleList) {
            for (Object* obj : objectsOfType(r.destType)) {
                if (obj == &mover) {
                    continue;
                }
                CollisionRecord candidate = best;
                candidate.surface = 0;
                candidate.triangle = -1;
                const Transform& placed = obj->previousWorldTform();
                if (testTarget(*obj, r.method, line, radius, scaled ? yScale * placed : placed, candidate)) {
                    best = candidate;
                    target = obj;
                    rule = &r;
                }
            }
        }
        // b. Free: the destination is reached.
        if (target == nullptr) {
            s = e;
            break;
        }
        // c. Record the contact on both objects.
        ++contacts;
        const Vector3 n = best.normal;
        const Vector3 centre = s + (e - s) * best.time;
        const Vector3 point = centre - n * radius;
        Collision record{target->handle(), {point.x, point.y / ys, point.z}, best};
        mover.collisions().push_back(record);
        record.entity = mover.handle();
        target->collisions().push_back(record);
        // d. Move onto the contact, 0.001 short of it: the plane the centre slides on runs through
        // the centre at the contact.
        const ContactPlane plane{n, -n.dot(centre) - 0.001f};
        const float t = -plane.side(s) / n.dot(e - s);
        if (t > 0.0f) {
            s += (e - s) * t;
            full *= 1.0f - t;
            horizontal *= 1.0f - t;
        }
        if (contacts == MAX_CONTACTS) {
            putBack = true;
            break;
        }
        // e. Stop.
        if (rule->response == 1) {
            break;
        }
        // f. Slide: the destination projected onto the contact plane, kept in front of the earlier
        // planes (along the crease of two, or not at all against three).
        Vector3 dest = e - n * plane.side(e);
        if (planeCount == 1 && planes[0].behind(dest)) {
            const Vector3 a = planes[0].n;
            if (std::fabs(a.dot(n)) >= 1.0f - 0.000001f) {
                putBack = true;
                break;
            }
            const Vector3 crease = a.cross(n).normalized();
            dest = s + crease * (dest - s).dot(crease);
        } else if (planeCount >= 2) {
            bool blocked = false;
            for (int i = 0; i < planeCount; ++i) {
                blocked = blocked || planes[i].behind(dest);
            }
            if (blocked) {
                break;
            }
        }
        // g. Only forward motion continues.
        Vector3 motion = dest - s;
        if (!(motion.dot(firstMotion) > 0.0f)) {
            break;
        }
        // h. Never further than the remaining distance (response 3: the remaining horizontal one).
        if (rule->response == 3) {
            const float h = std::sqrt(motion.x * motion.x + motion.z * motion.z);
            if (!(h > 0.000001f)) {
                break;
            }
            if (h > horizontal) {
                motion *= horizontal / h;
            }
        } else {
            const float len = motion.length();
            if (!(len > 0.000001f)) {
                break;
            }
            if (len > full) {
                motion *= full / len;
            }
        }
        // i. Sweep again towards the new destination.
        e = s + motion;
        planes[planeCount++] = plane;
    }
    if (contacts == 0) {
        return;
    }
    mover.setWorldPosition(putBack ? start : Vector3(s.x, s.y / ys, s.z));
}

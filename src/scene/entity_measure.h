// Measuring and relating entities: transforming points, vectors and normals between entity spaces,
// distances, the angles that point one entity at another, and the Euler angles of a rotation.
// Angles are in degrees, as the commands give them. A null entity stands for world space.
#pragma once

#include "scene/math.h"

class Entity;

// source world transform applied to p (when source is set), then the inverse of dest's.
Vector3 tformPoint(const Vector3& p, Entity* source, Entity* dest);
// As tformPoint with the matrices only.
Vector3 tformVector(const Vector3& v, Entity* source, Entity* dest);
// Source cofactor matrix, then dest's transposed matrix; normalised (NaN for a zero vector).
Vector3 tformNormal(const Vector3& n, Entity* source, Entity* dest);

float entityDistance(Entity* a, Entity* b);
// Yaw (pitch) change that would point src's forward axis at dest, in [−180, 180).
float deltaYaw(Entity* src, Entity* dest);
float deltaPitch(Entity* src, Entity* dest);

// Euler angles of the local rotation, or of the world rotation when global.
float entityPitch(Entity* e, bool global);
float entityYaw(Entity* e, bool global);
float entityRoll(Entity* e, bool global);

// GetMatElement: rows 0..2 of the world matrix, any row above 2 the position; columns 0..2 are x, y,
// z. Other rows and columns give 0.
float worldMatrixElement(Entity* e, int row, int column);

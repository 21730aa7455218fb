// Rotation construction, matrix splitting, interpolation and angle helpers of the scene maths.
#include "scene/math.h"

#include <algorithm>

Quat rotationQuat(float pitch, float yaw, float roll) {
    const Quat qPitch(std::cos(pitch / 2), -std::sin(pitch / 2), 0.0f, 0.0f);
    const Quat qYaw(std::cos(yaw / 2), 0.0f, std::sin(yaw / 2), 0.0f);
    const Quat qRoll(std::cos(roll / 2), 0.0f, 0.0f, -std::sin(roll / 2));
    return qRoll * qPitch * qYaw;
}

Quat rotationQuatDegrees(float pitch, float yaw, float roll) {
    return rotationQuat(pitch * DEG_TO_RAD, yaw * DEG_TO_RAD, roll * DEG_TO_RAD);
}

// The rows of the matrix are the axis rows of the quaternion, so element [r][c] is the usual rotation
// matrix element and the usual trace-based extraction applies.
Quat matrixQuat(const Matrix3& m) {
    const float m00 = m.i.x, m01 = m.i.y, m02 = m.i.z;
    const float m10 = m.j.x, m11 = m.j.y, m12 = m.j.z;
    const float m20 = m.k.x, m21 = m.k.y, m22 = m.k.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {0.25f / s, (m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
    }
    return q.normalized();
}

// Two rows with length give the frame (the third is their cross product, so it is orthonormal and
// right for the rotation); a zero-length row, as left by a scale of 0, is rebuilt from the others.
Quat splitMatrix(const Matrix3& m, Vector3* scale) {
    *scale = {m.i.length(), m.j.length(), m.k.length()};
    const bool hasI = scale->x > 0.0f, hasJ = scale->y > 0.0f, hasK = scale->z > 0.0f;
    Vector3 i, j, k;
    if (hasI && hasJ) {
        i = m.i / scale->x;
        j = (m.j - i * i.dot(m.j)).normalized();
        k = i.cross(j);
        if (k.dot(m.k) < 0.0f) {
            scale->z = -scale->z;
        }
    } else if (hasJ && hasK) {
        j = m.j / scale->y;
        k = (m.k - j * j.dot(m.k)).normalized();
        i = j.cross(k);
    } else if (hasI && hasK) {
        k = m.k / scale->z;
        i = (m.i - k * k.dot(m.i)).normalized();
        j = k.cross(i);
    } else {
        return Quat();
    }
    return matrixQuat({i, j, k});
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    Quat to = b;
    float d = a.dot(b);
    if (d < 0.0f) {
        to = -b;
        d = -d;
    }
    float wa = 1.0f - t, wb = t;
    if (1.0f - d > 0.000001f) {
        const float theta = std::acos(std::min(d, 1.0f));
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return a * wa + to * wb;
}

void Box::update(const Vector3& p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

float vectorYaw(const Vector3& v) {
    return -std::atan2(v.x, v.z);
}

float vectorPitch(const Vector3& v) {
    return -std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
}

// In float arithmetic on purpose: atan2 results of ±π come out as ±PI_F, and −PI_F must stay −π.
float wrapAngle(float radians) {
    const float twoPi = 2 * PI_F;
    float a = radians - twoPi * std::floor((radians + PI_F) / twoPi);
    if (a >= PI_F) {
        a -= twoPi;
    } else if (a < -PI_F) {
        a += twoPi;
    }
    return a;
}

// 3D maths of the scene: Vector3, Quat, Matrix3, Transform, Box and Line, with left-handed axes
// (+X right, +Y up, +Z forward). Matrix rows are the images of the unit axes; a rotation quaternion's
// axis rows and the pitch/yaw/roll order of rotationQuat are the conventions every angle command uses.
// Products and inverses return values: temporaries live on the caller's stack, never on the heap.
#pragma once

#include <cmath>

constexpr float PI_F = 3.14159265358979323846f;
constexpr float DEG_TO_RAD = PI_F / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / PI_F;

// [SECTION] Vector3
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(const Vector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr Vector3 operator-(const Vector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& b) { return *this = *this + b; }
    Vector3& operator-=(const Vector3& b) { return *this = *this - b; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3& b) const = default;

    constexpr float dot(const Vector3& b) const { return x * b.x + y * b.y + z * b.z; }
    // The ordinary cross product (a.y·b.z − a.z·b.y, a.z·b.x − a.x·b.z, a.x·b.y − a.y·b.x).
    constexpr Vector3 cross(const Vector3& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float distance(const Vector3& b) const { return (*this - b).length(); }
    Vector3 normalized() const { return *this / length(); }   // NaN components for a zero vector
};

// Component-wise product and quotient (scales).
constexpr Vector3 mulComponents(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr Vector3 divComponents(const Vector3& a, const Vector3& b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}

// [SECTION] Matrix3
struct Matrix3 {
    Vector3 i{1.0f, 0.0f, 0.0f}, j{0.0f, 1.0f, 0.0f}, k{0.0f, 0.0f, 1.0f};   // rows: images of X, Y, Z

    constexpr Matrix3() = default;
    constexpr Matrix3(const Vector3& i_, const Vector3& j_, const Vector3& k_) : i(i_), j(j_), k(k_) {}

    // v.x·i + v.y·j + v.z·k.
    constexpr Vector3 operator*(const Vector3& v) const { return i * v.x + j * v.y + k * v.z; }
    // Rows are this matrix applied to b's rows, so (A·B)·v = A·(B·v).
    constexpr Matrix3 operator*(const Matrix3& b) const { return {*this * b.i, *this * b.j, *this * b.k}; }
    constexpr bool operator==(const Matrix3& b) const = default;

    constexpr float determinant() const { return i.dot(j.cross(k)); }
    constexpr Matrix3 transposed() const { return {{i.x, j.x, k.x}, {i.y, j.y, k.y}, {i.z, j.z, k.z}}; }
    // The cofactor matrix: the inverse transposed, times the determinant (transforms normals).
    constexpr Matrix3 cofactor() const { return {j.cross(k), k.cross(i), i.cross(j)}; }
    // The general inverse: adjugate divided by the determinant (infinite or NaN when singular).
    constexpr Matrix3 inverse() const { return cofactor().transposed() * (1.0f / determinant()); }
    constexpr Matrix3 operator*(float s) const { return {i * s, j * s, k * s}; }

    // Rows scaled by the components of s (i by s.x, j by s.y, k by s.z).
    constexpr Matrix3 scaledRows(const Vector3& s) const { return {i * s.x, j * s.y, k * s.z}; }
};

// [SECTION] Quat
struct Quat {
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Quat() = default;
    constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}
    constexpr Quat(float w_, const Vector3& v) : w(w_), x(v.x), y(v.y), z(v.z) {}

    constexpr Vector3 vec() const { return {x, y, z}; }
    // Hamilton product: (aw·bw − av·bv, aw·bv + bw·av + av×bv). a⊗b is rotation a inside the frame of b.
    constexpr Quat operator*(const Quat& b) const {
        const Vector3 av = vec(), bv = b.vec();
        return {w * b.w - av.dot(bv), bv * w + av * b.w + av.cross(bv)};
    }
    constexpr Quat operator*(float s) const { return {w * s, x * s, y * s, z * s}; }
    constexpr Quat operator+(const Quat& b) const { return {w + b.w, x + b.x, y + b.y, z + b.z}; }
    constexpr Quat operator-() const { return {-w, -x, -y, -z}; }
    constexpr bool operator==(const Quat& b) const = default;

    constexpr Quat conj() const { return {w, -x, -y, -z}; }
    constexpr float dot(const Quat& b) const { return w * b.w + x * b.x + y * b.y + z * b.z; }
    float length() const { return std::sqrt(dot(*this)); }
    Quat normalized() const { return *this * (1.0f / length()); }

    // Axis rows of a unit quaternion.
    constexpr Vector3 axisI() const { return {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)}; }
    constexpr Vector3 axisJ() const { return {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)}; }
    constexpr Vector3 axisK() const { return {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}; }
    constexpr Matrix3 matrix() const { return {axisI(), axisJ(), axisK()}; }
};

// qRoll ⊗ qPitch ⊗ qYaw, angles in radians: yaw about the parent's Y axis, then pitch about the yawed
// X axis, then roll about the resulting Z axis.
Quat rotationQuat(float pitch, float yaw, float roll);
// The same from degrees, as the angle-taking commands give them.
Quat rotationQuatDegrees(float pitch, float yaw, float roll);
// The rotation of an orthonormal matrix (rows are the axis rows of the result).
Quat matrixQuat(const Matrix3& m);
// Spherical interpolation from a to b by t (b negated when the 4-component dot is negative; linear
// weights when the two are within 0.000001).
Quat slerp(const Quat& a, const Quat& b, float t);

// Orthonormalises m (i normalised, j made perpendicular to it, k = i × j) and returns its rotation.
// The per-row lengths go to scale; when the rows form a mirrored frame the z scale becomes negative,
// so that rotation and scale together rebuild the matrix. Rows of length 0 (scale 0) are rebuilt
// from the others; with fewer than two such rows the rotation is the identity.
Quat splitMatrix(const Matrix3& m, Vector3* scale);

// [SECTION] Transform
struct Transform {
    Matrix3 m;
    Vector3 v;

    constexpr Transform() = default;
    constexpr Transform(const Matrix3& m_, const Vector3& v_) : m(m_), v(v_) {}

    // m·p + v.
    constexpr Vector3 operator*(const Vector3& p) const { return m * p + v; }
    // (A.m·B.m, A.m·B.v + A.v).
    constexpr Transform operator*(const Transform& b) const { return {m * b.m, m * b.v + v}; }
    constexpr bool operator==(const Transform& b) const = default;
    // (m⁻¹, −(m⁻¹·v)).
    constexpr Transform inverse() const {
        const Matrix3 inv = m.inverse();
        return {inv, -(inv * v)};
    }
};

// [SECTION] Box and Line
struct Box {
    Vector3 min{10000000.0f, 10000000.0f, 10000000.0f};   // a default Box is empty
    Vector3 max{-10000000.0f, -10000000.0f, -10000000.0f};

    constexpr Box() = default;
    constexpr Box(const Vector3& lo, const Vector3& hi) : min(lo), max(hi) {}
    constexpr bool operator==(const Box& b) const = default;

    constexpr bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    constexpr Vector3 size() const { return max - min; }
    constexpr Vector3 centre() const { return (min + max) * 0.5f; }
    // Grows the box to contain p.
    void update(const Vector3& p);
    // Corner n (0..7): bit 0 picks max x, bit 1 max y, bit 2 max z.
    constexpr Vector3 corner(int n) const {
        return {(n & 1) ? max.x : min.x, (n & 2) ? max.y : min.y, (n & 4) ? max.z : min.z};
    }
};

// The segment origin + t·direction for t from 0 to 1.
struct Line {
    Vector3 o, d;

    constexpr Line() = default;
    constexpr Line(const Vector3& origin, const Vector3& direction) : o(origin), d(direction) {}
    constexpr Vector3 operator*(float t) const { return o + d * t; }
};

// [SECTION] Angles
// −atan2(x, z): the yaw that points the forward axis along the vector.
float vectorYaw(const Vector3& v);
// −atan2(y, √(x²+z²)): the pitch that points the forward axis along the vector.
float vectorPitch(const Vector3& v);
// a wrapped into [−π, π).
float wrapAngle(float radians);

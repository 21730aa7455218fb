/*
 * Tests the scene math library: the quaternion product convention, the order of matrix products,
 * Euler angles to quaternion checked against explicit axis matrices, transform inversion,
 * splitting a scaled matrix into rotation and scale, slerp, angle wrapping and box growth.
 * expectVec and expectMat compare component by component within a tolerance. arrayProduct is a
 * reference product that does not use Matrix3's own operator*, so the library's conventions are
 * checked against plain row-by-column arithmetic.
 */
#include <gtest/gtest.h>

#include "scene/math.h"

namespace {

// Default absolute tolerance per component; the transform round trip below uses a looser 1e-4.
constexpr float TOL = 1e-5f;

// Separate EXPECT_NEAR calls report which axis differs and let the test continue.
void expectVec(const Vector3& a, const Vector3& b, float tol = TOL) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Matrix3 is compared through its three rows i, j, k.
void expectMat(const Matrix3& a, const Matrix3& b, float tol = TOL) {
    expectVec(a.i, b.i, tol);
    expectVec(a.j, b.j, tol);
    expectVec(a.k, b.k, tol);
}

// Plain row-major 3×3 array product, rows times columns.
Matrix3 arrayProduct(const Matrix3& a, const Matrix3& b) {
    // Transposing b turns its columns into rows, so entry (r, c) of the product is row r of a
    // dotted with row c of bt; for example, entry (0, 1) is a.i · bt.j, the first row of a times
    // column 1 of b.
    const Matrix3 bt = b.transposed();
    auto row = [&](const Vector3& r) { return Vector3{r.dot(bt.i), r.dot(bt.j), r.dot(bt.k)}; };
    return {row(a.i), row(a.j), row(a.k)};
}

}  // namespace

// These identities fix the Hamilton convention and show that Quat takes the scalar part first,
// since i * i must equal Quat(-1, 0, 0, 0).
TEST(SceneMath, HamiltonProductOfBasisQuaternions) {
    const Quat i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
    EXPECT_EQ(i * j, k);
    EXPECT_EQ(j * k, i);
    EXPECT_EQ(k * i, j);
    EXPECT_EQ(j * i, -k);
    EXPECT_EQ(i * i, Quat(-1, 0, 0, 0));
}

TEST(SceneMath, MatrixProductAppliesRightOperandFirst) {
    const Matrix3 a({0, 0, 1}, {0, 1, 0}, {-1, 0, 0});   // yaw 90
    const Matrix3 b({1, 0, 0}, {0, 0, 1}, {0, -1, 0});   // pitch −90
    const Vector3 v(1, 2, 3);
    // (a * b) * v equal to a * (b * v) means the matrix product applies b to the vector first.
    expectVec((a * b) * v, a * (b * v));
    // a * v weights the rows by v's components: 1·(0,0,1) + 2·(0,1,0) + 3·(−1,0,0) = (−3, 2, 1),
    // so each row is the image of a basis axis.
    expectVec(a * v, {-3, 2, 1});
}

// The axis rows of rotationQuat(p, y, r) are those of Rz(r)·Rx(p)·Ry(y) as row products.
TEST(SceneMath, RotationQuatMatchesRowProductOfAxisRotations) {
    // Each axis alone, then two mixed triples, with angles past ±π/2 such as 3.0 and 2.5.
    const float angles[][3] = {{0.3f, 0, 0}, {0, 0.7f, 0}, {0, 0, -1.1f}, {0.4f, -2.0f, 0.9f}, {-1.2f, 3.0f, 2.5f}};
    for (const auto& a : angles) {
        const float p = a[0], y = a[1], r = a[2];
        // Each matrix lists the rotated axes as its rows, matching Matrix3's i, j, k layout.
        const Matrix3 rx({1, 0, 0}, {0, std::cos(p), std::sin(p)}, {0, -std::sin(p), std::cos(p)});
        const Matrix3 ry({std::cos(y), 0, std::sin(y)}, {0, 1, 0}, {-std::sin(y), 0, std::cos(y)});
        const Matrix3 rz({std::cos(r), std::sin(r), 0}, {-std::sin(r), std::cos(r), 0}, {0, 0, 1});
        // The nested row products give Rz·Rx·Ry, so roll's matrix is leftmost and yaw's is
        // rightmost.
        expectMat(rotationQuat(p, y, r).matrix(), arrayProduct(arrayProduct(rz, rx), ry));
    }
}

// The forward axis of (pitch p, yaw y, roll 0) is (−sin y·cos p, −sin p, cos y·cos p).
TEST(SceneMath, ForwardAxisOfPitchAndYaw) {
    // Angles in degrees, including yaw past 180 and pitch 89, where cos p is near zero.
    const float cases[][2] = {{0, 0}, {0, 90}, {30, 0}, {-45, 135}, {60, -30}, {89, 200}};
    for (const auto& c : cases) {
        const float p = c[0] * DEG_TO_RAD, y = c[1] * DEG_TO_RAD;
        // axisK is the third row; at yaw 90 and pitch 0 the formula gives (−1, 0, 0).
        expectVec(rotationQuat(p, y, 0).axisK(),
                  {-std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)});
    }
}

// A child's world rotation local ⊗ parent agrees with the matrix product parent · local.
TEST(SceneMath, QuatProductAgreesWithMatrixProduct) {
    const Quat local = rotationQuat(0.3f, -1.2f, 0.5f), parent = rotationQuat(-0.8f, 2.1f, 1.4f);
    // The order is reversed between the two forms: quaternion local * parent matches matrix parent
    // * local.
    expectMat((local * parent).matrix(), parent.matrix() * local.matrix());
}

TEST(SceneMath, InverseOfGeneralTransform) {
    // The matrix is not orthogonal (determinant 2·12 − 1·(−1) = 25), so its transpose would not
    // serve as its inverse.
    const Transform t({{2, 1, 0}, {0, 3, 1}, {1, 0, 4}}, {5, -6, 7});
    // Composing with its inverse must give the identity matrix and a zero translation.
    const Transform id = t.inverse() * t;
    expectMat(id.m, Matrix3());
    expectVec(id.v, {0, 0, 0});
    expectVec(t.inverse() * (t * Vector3(1, 2, 3)), {1, 2, 3}, 1e-4f);
}

TEST(SceneMath, SplitMatrixRebuildsRotationAndScale) {
    const Quat q = rotationQuat(0.4f, 1.0f, -0.6f);
    // Uniform, non-uniform and negative scales, then a zero on each axis in turn.
    for (const Vector3 s : {Vector3(1, 1, 1), Vector3(2, 0.5f, 3), Vector3(1, 1, -2), Vector3(0, 1, 2),
                            Vector3(3, 0, 1), Vector3(1, 2, 0)}) {
        Vector3 scale;
        // splitMatrix returns the rotation and writes the scale through the pointer.
        const Quat back = splitMatrix(q.matrix().scaledRows(s), &scale);
        // The scale must come back equal to s, including the sign of the −2 factor.
        expectVec(scale, s);
        // Rebuilding from the returned rotation and scale must reproduce the input matrix.
        expectMat(back.matrix().scaledRows(scale), q.matrix().scaledRows(s));
        // Only scales with a zero component go on to the stricter rotation check.
        if (s.x != 0 && s.y != 0 && s.z != 0) {
            continue;
        }
        SCOPED_TRACE("a zero scale keeps the rotation");
        // With one row scaled to zero, the recovered rotation must still equal q itself.
        expectMat(back.matrix(), q.matrix());
    }
    Vector3 scale;
    // An all-zero matrix gives the default Quat and a zero scale.
    EXPECT_EQ(splitMatrix(Matrix3() * 0.0f, &scale), Quat());
    expectVec(scale, {0, 0, 0});
}

TEST(SceneMath, SlerpHalfwayAndShortestPath) {
    // a is no rotation and b is a yaw of 90°, so halfway must be a yaw of 45°.
    const Quat a = rotationQuat(0, 0, 0), b = rotationQuat(0, PI_F / 2, 0);
    expectMat(slerp(a, b, 0.5f).matrix(), rotationQuat(0, PI_F / 4, 0).matrix());
    // The negated quaternion is the same rotation: interpolation still takes the short way.
    expectMat(slerp(a, -b, 0.5f).matrix(), rotationQuat(0, PI_F / 4, 0).matrix());
    // Equal ends, with zero angle between them, must still give the identity.
    expectMat(slerp(a, a, 0.3f).matrix(), Matrix3());
}

TEST(SceneMath, WrapAngleStaysInHalfOpenRange) {
    // The range is [−π, π): π maps to −π, and −π stays where it is.
    EXPECT_FLOAT_EQ(wrapAngle(PI_F), -PI_F);
    EXPECT_FLOAT_EQ(wrapAngle(-PI_F), -PI_F);
    // 3π/2 − 2π = −π/2, and −5π/2 + 2π = −π/2.
    EXPECT_NEAR(wrapAngle(3 * PI_F / 2), -PI_F / 2, TOL);
    EXPECT_NEAR(wrapAngle(-5 * PI_F / 2), -PI_F / 2, TOL);
}

TEST(SceneMath, BoxGrowsFromEmpty) {
    // A default Box reports empty until its first update.
    Box b;
    EXPECT_TRUE(b.empty());
    b.update({1, -2, 3});
    b.update({-1, 4, 0});
    EXPECT_FALSE(b.empty());
    // min and max grow per component: x from 1 and −1, y from −2 and 4, z from 3 and 0.
    expectVec(b.min, {-1, -2, 0});
    expectVec(b.max, {1, 4, 3});
    // Here corner(5) is (max.x, min.y, max.z).
    expectVec(b.corner(5), {1, -2, 3});
}

// Maths in single precision with degree-based angles, and the random generator: a multiplicative
// congruential generator (multiplier 48271, modulus 2^31 − 1, computed without overflow) whose low
// 16 bits make each fraction.
#include "libs/math_commands.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t RANDOM_START = 4660;
int32_t randomState = RANDOM_START;

}  // namespace

float mathSin(float degrees) {
    return std::sin(degrees * ZK_DEG_TO_RAD);
}

float mathCos(float degrees) {
    return std::cos(degrees * ZK_DEG_TO_RAD);
}

float mathTan(float degrees) {
    return std::tan(degrees * ZK_DEG_TO_RAD);
}

float mathASin(float value) {
    return std::asin(value) * ZK_RAD_TO_DEG;
}

float mathACos(float value) {
    return std::acos(value) * ZK_RAD_TO_DEG;
}

float mathATan(float value) {
    return std::atan(value) * ZK_RAD_TO_DEG;
}

float mathATan2(float y, float x) {
    return std::atan2(y, x) * ZK_RAD_TO_DEG;
}

float mathSqr(float value) {
    return std::sqrt(value);
}

float mathFloor(float value) {
    return std::floor(value);
}

float mathCeil(float value) {
    return std::ceil(value);
}

float mathExp(float value) {
    return std::exp(value);
}

float mathLog(float value) {
    return std::log(value);
}

float mathLog10(float value) {
    return std::log10(value);
}

// [SECTION] Random numbers

void mathRandomReset() {
    randomState = RANDOM_START;
}

float mathRandomStep() {
    int32_t s = randomState;
    s = 48271 * (s % 44488) - 3399 * (s / 44488);
    if (s < 0) {
        s += 2147483647;
    }
    // The state 2^31 − 1 (reachable only through SeedRnd) is 0 modulo the modulus and would
    // stay 0 for ever; it continues from 1 instead.
    if (s == 0) {
        s = 1;
    }
    randomState = s;
    const int u = s & 0xFFFF;
    return static_cast<float>(u) / 65536.0f + 1.0f / 131072.0f;
}

float mathRnd(float from, float to) {
    const float r = mathRandomStep();
    return from + r * (to - from);
}

int mathRand(int from, int to) {
    if (to < from) {
        const int t = from;
        from = to;
        to = t;
    }
    const float r = mathRandomStep();
    const int64_t span = static_cast<int64_t>(to) - from + 1;
    const int64_t offset = static_cast<int64_t>(r * static_cast<float>(span));
    const int64_t result = from + offset;
    return static_cast<int>(result > to ? to : result);
}

void mathSeedRnd(int seed) {
    randomState = seed & 0x7FFFFFFF;
    if (randomState == 0) {
        randomState = 1;
    }
}

int mathRndSeed() {
    return randomState;
}

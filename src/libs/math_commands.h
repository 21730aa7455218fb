// The maths commands: trigonometry in degrees, roots, logarithms, rounding, all in single
// precision, and the program's random number generator.
#pragma once

#include <cstdint>

// Single-precision conversions between degrees and radians.
constexpr float ZK_DEG_TO_RAD = 0.0174532924f;
constexpr float ZK_RAD_TO_DEG = 57.2957802f;

float mathSin(float degrees);
float mathCos(float degrees);
float mathTan(float degrees);
float mathASin(float value);  // degrees; NaN outside -1..1
float mathACos(float value);
float mathATan(float value);
float mathATan2(float y, float x);  // degrees in -180..180
float mathSqr(float value);
float mathFloor(float value);
float mathCeil(float value);
float mathExp(float value);
float mathLog(float value);
float mathLog10(float value);

// [SECTION] Random numbers
// Math group create: the state becomes 4660 at the start of every run.
void mathRandomReset();
// One generator step: advances the state and returns r, 0 < r < 1.
float mathRandomStep();
float mathRnd(float from, float to);  // from + r × (to − from)
int mathRand(int from, int to);       // from the smaller to the larger bound, both included
void mathSeedRnd(int seed);           // seed AND 0x7FFFFFFF, 0 becomes 1
int mathRndSeed();                    // the current state

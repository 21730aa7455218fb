// The math command group: trigonometry in degrees, roots, logarithms, rounding and random numbers
// (libs/math_commands.cpp).
#include "commands/command_group.h"
#include "langrt/module_boundary.h"
#include "libs/math_commands.h"

// Every handler in this file passes its arguments straight to the math_commands function of the
// same stem and returns that result unchanged. Edge cases such as Log of 0 or ASin of 2 are
// therefore decided there.
static float cmdSin(float degrees) {
    return mathSin(degrees);
}

static float cmdCos(float degrees) {
    return mathCos(degrees);
}

static float cmdTan(float degrees) {
    return mathTan(degrees);
}

static float cmdASin(float value) {
    return mathASin(value);
}

static float cmdACos(float value) {
    return mathACos(value);
}

static float cmdATan(float value) {
    return mathATan(value);
}

// The arguments go through in the order they were received, floata first, then floatb.
static float cmdATan2(float floata, float floatb) {
    return mathATan2(floata, floatb);
}

static float cmdSqr(float value) {
    return mathSqr(value);
}

static float cmdFloor(float value) {
    return mathFloor(value);
}

static float cmdCeil(float value) {
    return mathCeil(value);
}

static float cmdExp(float value) {
    return mathExp(value);
}

static float cmdLog(float value) {
    return mathLog(value);
}

static float cmdLog10(float value) {
    return mathLog10(value);
}

// This is the float generator. Rnd registers its to parameter with =0, while the integer Rand
// below registers to with =1.
static float cmdRnd(float from, float to) {
    return mathRnd(from, to);
}

static int cmdRand(int from, int to) {
    return mathRand(from, to);
}

static void cmdSeedRnd(int seed) {
    mathSeedRnd(seed);
}

static int cmdRndSeed() {
    return mathRndSeed();
}

// Resets the random generator state and always reports success, so creating this group cannot
// fail.
bool mathCreate() {
    mathRandomReset();
    return true;
}

void mathDestroy() {}

// The sigil before each name matches the handler's return type: # for float, % for int, none for
// void. Each parameter name carries its argument's sigil the same way.
void mathLink(RegisterSymbolFn reg) {
    reg("#Sin#degrees", ZK_ENTRY(cmdSin));
    reg("#Cos#degrees", ZK_ENTRY(cmdCos));
    reg("#Tan#degrees", ZK_ENTRY(cmdTan));
    reg("#ASin#float", ZK_ENTRY(cmdASin));
    reg("#ACos#float", ZK_ENTRY(cmdACos));
    reg("#ATan#float", ZK_ENTRY(cmdATan));
    reg("#ATan2#floata#floatb", ZK_ENTRY(cmdATan2));
    reg("#Sqr#float", ZK_ENTRY(cmdSqr));
    reg("#Floor#float", ZK_ENTRY(cmdFloor));
    reg("#Ceil#float", ZK_ENTRY(cmdCeil));
    reg("#Exp#float", ZK_ENTRY(cmdExp));
    reg("#Log#float", ZK_ENTRY(cmdLog));
    reg("#Log10#float", ZK_ENTRY(cmdLog10));
    reg("#Rnd#from#to=0", ZK_ENTRY(cmdRnd));
    reg("%Rand%from%to=1", ZK_ENTRY(cmdRand));
    reg("SeedRnd%seed", ZK_ENTRY(cmdSeedRnd));
    reg("%RndSeed", ZK_ENTRY(cmdRndSeed));
}

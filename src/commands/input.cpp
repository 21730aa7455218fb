// The input command group: keyboard, mouse and joystick commands over the host's input system.
// The group keeps the last mouse x, y and wheel values for the speed commands. A joystick port
// beyond the list, or negative, yields 0 and does nothing.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "commands/command_group.h"
#include "host/host.h"
#include "input/input_host.h"
#include "input/input_system.h"
#include "langrt/module_boundary.h"

namespace {

gxInputSystem* inputSystem = nullptr;
int lastMouseX = 0;
int lastMouseY = 0;
int lastMouseZ = 0;

gxInputSystem* input() {
    ZK_ASSERT(inputSystem != nullptr && "input commands run only between inputCreate and inputDestroy");
    return inputSystem;
}

gxInputDevice* keyboard() {
    return input()->keyboard();
}

gxInputDevice* mouse() {
    return input()->mouse();
}

float joyAxis(int port, int axis) {
    gxJoystick* joy = input()->joystick(port);
    return joy ? joy->getAxis(axis) : 0.0f;
}

// -1 below -1/3, 1 above 1/3, else 0.
int joyDir(int port, int axis) {
    const float v = joyAxis(port, axis);
    return v < -1.0f / 3.0f ? -1 : (v > 1.0f / 3.0f ? 1 : 0);
}

int mouseWheelNotches() {
    return static_cast<int>(mouse()->getAxis(MOUSE_AXIS_WHEEL) * (1.0f / 120.0f));
}

}  // namespace

// [SECTION] Keyboard

static int cmdKeyDown(int key) {
    return keyboard()->keyDown(key) ? 1 : 0;
}

static int cmdKeyHit(int key) {
    return keyboard()->keyHit(key);
}

static int cmdGetKey() {
    return input()->toAscii(keyboard()->getKey());
}

static int cmdWaitKey() {
    return input()->waitKey();
}

static void cmdFlushKeys() {
    keyboard()->flush();
}

// [SECTION] Mouse

static int cmdMouseDown(int button) {
    return mouse()->keyDown(button) ? 1 : 0;
}

static int cmdMouseHit(int button) {
    return mouse()->keyHit(button);
}

static int cmdGetMouse() {
    return mouse()->getKey();
}

static int cmdWaitMouse() {
    return input()->waitButton(mouse());
}

static int cmdMouseWait() {
    return input()->waitButton(mouse());
}

// A pointer axis as an int; the axis is kept as a float, and INT_MAX rounds up to 2^31 there.
static int mouseAxis(int axis) {
    const double value = mouse()->getAxis(axis);
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

static int cmdMouseX() {
    return mouseAxis(MOUSE_AXIS_X);
}

static int cmdMouseY() {
    return mouseAxis(MOUSE_AXIS_Y);
}

static int cmdMouseZ() {
    return mouseWheelNotches();
}

// The change since the last reading, worked out in 64 bits and held to int: a program may move the
// pointer to either end of int, and the step between the two ends does not fit.
static int movedSince(int now, int& last) {
    const int64_t step = static_cast<int64_t>(now) - last;
    last = now;
    return static_cast<int>(std::clamp<int64_t>(step, INT_MIN, INT_MAX));
}

static int cmdMouseXSpeed() {
    return movedSince(mouseAxis(MOUSE_AXIS_X), lastMouseX);
}

static int cmdMouseYSpeed() {
    return movedSince(mouseAxis(MOUSE_AXIS_Y), lastMouseY);
}

static int cmdMouseZSpeed() {
    return movedSince(mouseWheelNotches(), lastMouseZ);
}

static void cmdFlushMouse() {
    mouse()->flush();
}

static void cmdMoveMouse(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    input()->moveMouse(x, y);
}

// [SECTION] Joysticks

static int cmdJoyType(int port) {
    return input()->joyType(port);
}

static int cmdJoyDown(int button, int port) {
    gxJoystick* joy = input()->joystick(port);
    return joy && joy->keyDown(button) ? 1 : 0;
}

static int cmdJoyHit(int button, int port) {
    gxJoystick* joy = input()->joystick(port);
    return joy ? joy->keyHit(button) : 0;
}

static int cmdGetJoy(int port) {
    gxJoystick* joy = input()->joystick(port);
    return joy ? joy->getKey() : 0;
}

static int cmdWaitJoy(int port) {
    gxJoystick* joy = input()->joystick(port);
    return joy ? input()->waitButton(joy) : 0;
}

static int cmdJoyWait(int port) {
    return cmdWaitJoy(port);
}

static float cmdJoyX(int port) {
    return joyAxis(port, JOY_AXIS_X);
}

static float cmdJoyY(int port) {
    return joyAxis(port, JOY_AXIS_Y);
}

static float cmdJoyZ(int port) {
    return joyAxis(port, JOY_AXIS_Z);
}

static float cmdJoyU(int port) {
    return joyAxis(port, JOY_AXIS_U);
}

static float cmdJoyV(int port) {
    return joyAxis(port, JOY_AXIS_V);
}

static float cmdJoyPitch(int port) {
    return joyAxis(port, JOY_AXIS_PITCH) * 180.0f;
}

static float cmdJoyYaw(int port) {
    return joyAxis(port, JOY_AXIS_YAW) * 180.0f;
}

static float cmdJoyRoll(int port) {
    return joyAxis(port, JOY_AXIS_ROLL) * 180.0f;
}

static int cmdJoyHat(int port) {
    return static_cast<int>(joyAxis(port, JOY_AXIS_HAT));
}

static int cmdJoyXDir(int port) {
    return joyDir(port, JOY_AXIS_X);
}

static int cmdJoyYDir(int port) {
    return joyDir(port, JOY_AXIS_Y);
}

static int cmdJoyZDir(int port) {
    return joyDir(port, JOY_AXIS_Z);
}

static int cmdJoyUDir(int port) {
    return joyDir(port, JOY_AXIS_U);
}

static int cmdJoyVDir(int port) {
    return joyDir(port, JOY_AXIS_V);
}

static void cmdFlushJoy() {
    gxInputSystem* in = input();
    for (int port = 0; port < in->joystickCount(); ++port) {
        in->joystick(port)->flush();
    }
}

// [SECTION] DirectInput flag
// One input path serves every display kind here; the flag is kept and reported, setting or
// clearing it resets every device, and in full screen with it set MoveMouse leaves the system
// cursor alone (the host's moveMouse).

static void cmdEnableDirectInput(int enable) {
    input()->host()->setDirectInput(enable != 0);
}

static int cmdDirectInputEnabled() {
    return input()->host()->directInput() ? 1 : 0;
}

// [SECTION] Group

bool inputCreate() {
    gxHost* host = gxHost::current();
    inputSystem = host ? gxOpenInput(*host) : nullptr;
    lastMouseX = lastMouseY = lastMouseZ = 0;
    return inputSystem != nullptr;
}

void inputDestroy() {
    if (inputSystem && inputSystem->host()) {
        gxCloseInput(*inputSystem->host(), inputSystem);
    }
    inputSystem = nullptr;
}

void inputLink(RegisterSymbolFn reg) {
    reg("%KeyDown%key", ZK_ENTRY(cmdKeyDown));
    reg("%KeyHit%key", ZK_ENTRY(cmdKeyHit));
    reg("%GetKey", ZK_ENTRY(cmdGetKey));
    reg("%WaitKey", ZK_ENTRY(cmdWaitKey));
    reg("FlushKeys", ZK_ENTRY(cmdFlushKeys));
    reg("%MouseDown%button", ZK_ENTRY(cmdMouseDown));
    reg("%MouseHit%button", ZK_ENTRY(cmdMouseHit));
    reg("%GetMouse", ZK_ENTRY(cmdGetMouse));
    reg("%WaitMouse", ZK_ENTRY(cmdWaitMouse));
    reg("%MouseWait", ZK_ENTRY(cmdMouseWait));
    reg("%MouseX", ZK_ENTRY(cmdMouseX));
    reg("%MouseY", ZK_ENTRY(cmdMouseY));
    reg("%MouseZ", ZK_ENTRY(cmdMouseZ));
    reg("%MouseXSpeed", ZK_ENTRY(cmdMouseXSpeed));
    reg("%MouseYSpeed", ZK_ENTRY(cmdMouseYSpeed));
    reg("%MouseZSpeed", ZK_ENTRY(cmdMouseZSpeed));
    reg("FlushMouse", ZK_ENTRY(cmdFlushMouse));
    reg("MoveMouse%x%y", ZK_ENTRY(cmdMoveMouse));
    reg("%JoyType%port=0", ZK_ENTRY(cmdJoyType));
    reg("%JoyDown%button%port=0", ZK_ENTRY(cmdJoyDown));
    reg("%JoyHit%button%port=0", ZK_ENTRY(cmdJoyHit));
    reg("%GetJoy%port=0", ZK_ENTRY(cmdGetJoy));
    reg("%WaitJoy%port=0", ZK_ENTRY(cmdWaitJoy));
    reg("%JoyWait%port=0", ZK_ENTRY(cmdJoyWait));
    reg("#JoyX%port=0", ZK_ENTRY(cmdJoyX));
    reg("#JoyY%port=0", ZK_ENTRY(cmdJoyY));
    reg("#JoyZ%port=0", ZK_ENTRY(cmdJoyZ));
    reg("#JoyU%port=0", ZK_ENTRY(cmdJoyU));
    reg("#JoyV%port=0", ZK_ENTRY(cmdJoyV));
    reg("#JoyPitch%port=0", ZK_ENTRY(cmdJoyPitch));
    reg("#JoyYaw%port=0", ZK_ENTRY(cmdJoyYaw));
    reg("#JoyRoll%port=0", ZK_ENTRY(cmdJoyRoll));
    reg("%JoyHat%port=0", ZK_ENTRY(cmdJoyHat));
    reg("%JoyXDir%port=0", ZK_ENTRY(cmdJoyXDir));
    reg("%JoyYDir%port=0", ZK_ENTRY(cmdJoyYDir));
    reg("%JoyZDir%port=0", ZK_ENTRY(cmdJoyZDir));
    reg("%JoyUDir%port=0", ZK_ENTRY(cmdJoyUDir));
    reg("%JoyVDir%port=0", ZK_ENTRY(cmdJoyVDir));
    reg("FlushJoy", ZK_ENTRY(cmdFlushJoy));
    reg("EnableDirectInput%enable", ZK_ENTRY(cmdEnableDirectInput));
    reg("%DirectInputEnabled", ZK_ENTRY(cmdDirectInputEnabled));
}

// Engine services for C++ programs beyond the commands: whether the window has the input focus,
// and the services of scripted play (a hook run every frame, events pushed into the window's real
// event queue so that they take the player's path, a virtual joystick, saving the frame shown).
// They act on the running program's window; without one they do nothing and return false or 0.
#pragma once

#include <string_view>

namespace zk {

// True unless the window has received a focus-lost event since the last focus-gained one.
bool HasFocus();
// Calls hook once per Flip (after the present) and at each wait step of Delay and WaitTimer.
void SetFrameHook(void (*hook)());
// Flips since the window was made: a hook compares it to tell a Flip from a wait step.
int FrameCount();
// Pushes a key press or release; scancode is a KeyDown code (codes of no key are ignored).
void PushKey(int scancode, bool down);
// Pushes a pointer move to graphics-buffer pixel (x, y), mapped to the window as it shows the buffer.
void PushMouseMove(int x, int y);
// Pushes a mouse button press or release: 1 left, 2 right, 3 middle.
void PushMouseButton(int button, bool down);
// Pushes the window gaining (true) or losing (false) the input focus.
void PushFocus(bool gained);
// Pushes a close request, as a user closing the window.
void PushClose();
// Holds the virtual joystick (attached on first use, a joystick port after the real ones) at x, y.
void SetVirtualJoystick(float x, float y);
// Presses or releases button 1 ... 16 of the virtual joystick (attached on first use).
void PushJoyButton(int button, bool down);
// Saves the front buffer (in a window: the one buffer) as a 24-bit BMP; false when not written.
bool SaveFrame(std::string_view bmpPath);

}  // namespace zk

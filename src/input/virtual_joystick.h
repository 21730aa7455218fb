// The virtual joystick of scripted play: a gamepad with two axes (X, Y) and 16 buttons, made with
// SDL's virtual joystick API on first use and kept for the rest of the process. The live input
// system gets it as its next joystick port and reads it by polling like any other joystick.
#pragma once

// Holds the stick at (x, y), each clamped to -1 ... 1. False when no virtual joystick can be made.
bool setVirtualJoystickAxes(float x, float y);
// Presses or releases button 1 ... 16. False for another button or without a virtual joystick.
bool setVirtualJoystickButton(int button, bool down);
// Detaches the virtual joystick when one was made and gives back the joystick subsystem it held;
// the host's input part calls it when the host goes.
void releaseVirtualJoystick();

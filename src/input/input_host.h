// The input part of the host: the host's one input system, the sink of the pump's keyboard and
// mouse events while it is open, closed with the host at the latest, and the virtual joystick of
// scripted play, released with the host.
#pragma once

class gxHost;
class gxInputSystem;

// Makes the host's input system (devices start reset) and makes it the sink of the pump's events;
// null when the host has one open already.
gxInputSystem* gxOpenInput(gxHost& host);
// Closes the host's input system; another system, or null, is ignored.
void gxCloseInput(gxHost& host, gxInputSystem* system);
// The host's open input system, or null.
gxInputSystem* gxInputOf(const gxHost& host);

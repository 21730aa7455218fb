// The display part of the host: the host's one display, opened on the host's window in one of the
// three display kinds and closed with the host at the latest, and the enumeration of drivers.
#pragma once

class gxHost;
class gxDisplay;

// Enumerates every display of the platform (once per host) and returns the number of drivers.
int gxCountDrivers(const gxHost& host);
// Opens a display on the host's window: flags 1 windowed, 2 scaled (with 1), 4 for 3D; driver and
// depth choose the full-screen mode (depth 0: the first that exists). Null when the host shows a
// display already, the size is out of range or the mode cannot be had.
gxDisplay* gxOpenGraphics(gxHost& host, int width, int height, int depth, int driver, int flags);
// Closes the host's display; another display, or null, is ignored.
void gxCloseGraphics(gxHost& host, gxDisplay* display);
// The host's open display, or null.
gxDisplay* gxDisplayOf(const gxHost& host);

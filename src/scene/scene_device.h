// The seams between the 3D scene and the device layer: the canvases behind textures
// (TextureCanvases over the display), the vertex buffers behind surfaces (SurfaceBufferDevice over
// gxVertexBuffer), placements in the device's row form, and the opening and closing
// of the 3D scene wired into every display mode change (graphicsHooks).
#pragma once

#include "graphics/render_device.h"
#include "scene/brush.h"
#include "scene/math.h"

class SurfaceBufferDevice;

// Makes Graphics3D open the scene on a new render device and every mode change close it; called by
// the zarnik3d group's creation.
void installSceneDeviceHooks();
// Ends an open 3D scene (entities, brushes, textures, then the device) and removes the hooks.
void removeSceneDeviceHooks();

// start3D: the display's render device, the texture canvases, then Scene::start. False when the
// display has no device to give.
bool startScene3D();
// end3D: Scene::end, then the texture canvases and the device go. Nothing when no 3D mode is open.
void endScene3D();

// The vertex buffers of the current device for Surface::getVertexBuffer (always valid; without a
// device it makes no buffers).
SurfaceBufferDevice& surfaceBufferDevice();

// A scene placement in the device's row form (rows i, j, k, translation).
gxTform toDeviceTform(const Transform& t);

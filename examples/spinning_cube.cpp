// A spinning cube: the smallest 3D program written in C++ on the engine. The runtime's process entry
// (startup/main.cpp) runs zkBuiltinProgram inside a live host, so every command is at hand; closing
// the window ends the program from inside Flip.
#include "zk/zk.h"

extern "C" void zkBuiltinProgram() {
    zk::Graphics3D(640, 480, 0, 2);  // a 640 x 480 window
    zk::SetBuffer(zk::BackBuffer());
    zk::AppTitle("Spinning cube");

    const int camera = zk::CreateCamera();
    zk::PositionEntity(camera, 0, 0, -4);
    const int light = zk::CreateLight();
    zk::RotateEntity(light, 45, 30, 0);
    const int cube = zk::CreateCube();
    zk::EntityColor(cube, 255, 160, 40);

    const int escape = 1;
    while (!zk::KeyHit(escape)) {
        zk::TurnEntity(cube, 0.6f, 1.0f, 0);
        zk::RenderWorld();
        zk::Text(8, 8, "Escape quits");
        zk::Flip();
    }
}

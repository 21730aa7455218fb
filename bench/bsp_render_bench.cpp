// Drawing a BSP level of 10,000 faces (a 10 x 10 grid of cells of 100 floor quads each, 8 textures,
// made by the tests' level writer) with RenderWorld on a 640 x 480 window (run with
// SDL_VIDEODRIVER=offscreen): milliseconds per frame with every cluster visible and with each
// cluster seeing only its neighbours, the same in a small viewport (little fill left), and the CPU
// time of the level's visible-set walk and queueing alone. Prints one line per figure.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/scene/model_writers.h"
#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/graphics_group.h"
#include "host/host.h"
#include "langrt/string.h"
#include "scene/bsp.h"
#include "scene/render_pass.h"
#include "scene/scene.h"
#include "scene/scene_device.h"
#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

constexpr int FRAMES = 100;

double msPerFrame(gxDisplay* display) {
    for (int i = 0; i < 5; ++i) {
        callCommand<void>("RenderWorld#tween=1", 1.0f);
    }
    display->backBuffer()->getPixelFast(0, 0);  // waits for the warm-up frames
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES; ++i) {
        callCommand<void>("RenderWorld#tween=1", 1.0f);
    }
    display->backBuffer()->getPixelFast(0, 0);  // waits for the frames drawn
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / FRAMES;
}

}  // namespace

int main() {
    BenchHost host("bsp_render");
    if (!host || !host.startGraphics()) {
        return 0;
    }
    host.start3D();
    openGraphicsMode(640, 480, 0, 2, true);
    gxDisplay* display = gxDisplayOf(*host);
    if (Scene::current() == nullptr || Scene::current()->device() == nullptr) {
        std::puts("bsp_render: no 3D device");
        return 0;
    }
    const std::string file =
        (std::filesystem::temp_directory_path() / ("zk_bsp_bench_" + std::to_string(::getpid()) + ".bsp")).string();

    // A camera above the middle of the 1200 x 1200 level looking down at 60 degrees, seeing all of it.
    const int camera = callCommand<int>("%CreateCamera%parent=0", 0);
    callCommand<void>("CameraRange%camera#near#far", camera, 1.0f, 5000.0f);
    callCommand<void>("PositionEntity%entity#x#y#z%global=0", camera, -600.0f, 900.0f, -200.0f, 0);
    callCommand<void>("RotateEntity%entity#pitch#yaw#roll%global=0", camera, 60.0f, 0.0f, 0.0f, 0);

    for (const int reach : {9, 1}) {
        modelfiles::writeFile(file, modelfiles::gridLevel(10, 10, 120, reach, 8, {200, 200, 200}));
        const int level = callCommand<int>("%LoadBSP$file#gamma_adj=0%parent=0", zkStrMake(file.c_str()), 0.0f, 0);
        if (level == 0) {
            std::puts("bsp_render: the level did not load");
            break;
        }
        const double ms = msPerFrame(display);
        std::printf("10,000-face level, %s: %.3f ms per frame, %d triangles\n",
                    reach == 9 ? "every cluster visible" : "clusters seeing their neighbours", ms,
                    callCommand<int>("%TrisRendered"));
        // The same frames in an 80 x 60 viewport: little left but the per-range work.
        callCommand<void>("CameraViewport%camera%x%y%width%height", camera, 0, 0, 80, 60);
        std::printf("  in an 80 x 60 viewport: %.3f ms per frame\n", msPerFrame(display));
        callCommand<void>("CameraViewport%camera%x%y%width%height", camera, 0, 0, 640, 480);

        // The walk and the queueing alone, for the same view.
        BSPModel* model = Scene::findEntity(level)->getModel()->getBSPModel();
        Object* eye = Scene::findEntity(camera)->getObject();
        const Frustum frustum = Frustum(2.0f, 1.5f, 1.0f, 5000.0f).transformed(eye->worldTform());
        RenderQueues queues;
        RenderPass pass{frustum, eye->worldTform(), false, surfaceBufferDevice(), queues};
        model->beginRender(1.0f);
        const auto start = std::chrono::steady_clock::now();
        size_t items = 0;
        for (int i = 0; i < FRAMES; ++i) {
            model->render(pass);
            items = queues.items[0].size();
            queues.clear();
        }
        const double walk = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("  visible-set walk and queueing: %.3f ms per frame, %zu ranges queued\n", walk / FRAMES, items);
        callCommand<void>("FreeEntity%entity", level);
    }
    std::filesystem::remove(file);
    return 0;
}

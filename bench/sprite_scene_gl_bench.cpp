// The game's sprite scene: 2,000 and 10,000 alpha-blended sprites 32 world units wide (about 10
// pixels) sharing one mipmapped texture, all moved every frame and seen by one camera at 800 x 600
// through RenderWorld; against a bare OpenGL loop that draws the same quads with the same texture,
// blending and depth state as one batch from one vertex buffer rewritten every frame (the floor).
// Both end each frame with glFinish, so the figures include the software renderer's work. Run with
// SDL_VIDEODRIVER=offscreen. Prints one line per figure.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/render_device.h"
#include "host/host.h"
#include "langrt/string.h"
#include "scene/scene.h"
#include "scene_bench.h"
#include "support/bench_host.h"
#include "support/command_lookup.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr int FRAMES = 60;
constexpr int TEX = 32;
constexpr float DEPTH = 1280.0f;   // 32 units are 10 pixels here with zoom 1 at 800 pixels

// A soft white disc: alpha falls from 255 at the centre to 0 at the rim.
std::vector<uint32_t> discPixels() {
    std::vector<uint32_t> px(TEX * TEX);
    for (int y = 0; y < TEX; ++y) {
        for (int x = 0; x < TEX; ++x) {
            const float dx = (x + 0.5f) / TEX * 2 - 1, dy = (y + 0.5f) / TEX * 2 - 1;
            const float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            px[y * TEX + x] = (static_cast<uint32_t>(a * 255.0f) << 24) | 0xFFFFFFu;
        }
    }
    return px;
}

std::string writeDisc() {
    const std::string path = (std::filesystem::temp_directory_path() / "zk_sprite_bench.tga").string();
    std::vector<uint8_t> f = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, TEX, 0, TEX, 0, 32, 0x28};
    for (uint32_t p : discPixels()) {
        f.push_back(static_cast<uint8_t>(p));
        f.push_back(static_cast<uint8_t>(p >> 8));
        f.push_back(static_cast<uint8_t>(p >> 16));
        f.push_back(static_cast<uint8_t>(p >> 24));
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
    return path;
}

// Where sprite i is in frame n: spread over the view at about DEPTH, drifting every frame.
void place(int i, int n, float* x, float* y, float* z) {
    const float a = static_cast<float>(i) * 0.618034f;
    *x = std::fmod(a * 977.0f, 2400.0f) - 1200.0f + 40.0f * std::sin(0.05f * n + a);
    *y = std::fmod(a * 661.0f, 1800.0f) - 900.0f + 40.0f * std::cos(0.05f * n + a);
    *z = DEPTH + std::fmod(a * 131.0f, 100.0f);
}

// [SECTION] The bare loop
double bareLoop(SDL_Window* window, int count, double* cpuMs) {
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (ctx == nullptr) {
        return 0;
    }
    GLuint fbo, colour, depth;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    // The colour and depth formats of the display's back buffer.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, WIDTH, HEIGHT, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, WIDTH, HEIGHT);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, WIDTH, HEIGHT);

    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    const std::vector<uint32_t> px = discPixels();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TEX, TEX, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -0.75, 0.75, 1, 3000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1, 1, -1);   // +z forward, as the scene's camera looks

    std::vector<gxVertex> vertices(static_cast<size_t>(count) * 4);
    const std::vector<uint16_t> indices = quadIndices(count);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(gxVertex)), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(gxVertex), reinterpret_cast<void*>(0));
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(gxVertex), reinterpret_cast<void*>(24));
    glTexCoordPointer(2, GL_FLOAT, sizeof(gxVertex), reinterpret_cast<void*>(28));

    const float corner[4][4] = {{-16, 16, 0, 0}, {16, 16, 1, 0}, {16, -16, 1, 1}, {-16, -16, 0, 1}};
    const auto frame = [&](int n) {
        for (int i = 0; i < count; ++i) {
            float x, y, z;
            place(i, n, &x, &y, &z);
            for (int k = 0; k < 4; ++k) {
                vertices[4 * i + k] = {x + corner[k][0], y + corner[k][1], z, 0, 0, 0, 0xFFFFFFFFu,
                                       corner[k][2], corner[k][3], corner[k][2], corner[k][3]};
            }
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(gxVertex)),
                        vertices.data());
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_FALSE);   // as the transparent pass: depth tested, not written
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    };
    const Timing t = timeFrames(FRAMES, frame);
    *cpuMs = t.cpu;
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &tex);
    glDeleteTextures(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    SDL_GL_DeleteContext(ctx);
    return t.wall;
}

// [SECTION] The sprite scene
// Also the time of the RenderWorld calls alone in *submitMs: the engine's own work plus the driver's
// vertex stage and triangle binning, without waiting for the rasteriser threads.
double spriteScene(int count, const std::string& texture, double* cpuMs, double* submitMs, int* tris,
                   int64_t* drawCalls) {
    callCommand<void>("Graphics3D%width%height%depth=0%mode=0", WIDTH, HEIGHT, 0, 2);
    const int camera = callCommand<int>("%CreateCamera%parent=0", 0);
    callCommand<void>("CameraRange%camera#near#far", camera, 1.0f, 3000.0f);
    const int tex = callCommand<int>("%LoadTexture$file%flags=1", zkStrMake(texture), 2);
    std::vector<int> sprites;
    for (int i = 0; i < count; ++i) {
        const int s = callCommand<int>("%CreateSprite%parent=0", 0);
        callCommand<void>("EntityTexture%entity%texture%frame=0%index=0", s, tex, 0, 0);
        callCommand<void>("EntityBlend%entity%blend", s, 1);
        callCommand<void>("ScaleSprite%sprite#x_scale#y_scale", s, 16.0f, 16.0f);
        sprites.push_back(s);
    }
    double submit = 0;
    const auto frame = [&](int n) {
        for (int i = 0; i < count; ++i) {
            float x, y, z;
            place(i, n, &x, &y, &z);
            callCommand<void>("PositionEntity%entity#x#y#z%global=0", sprites[i], x, y, z, 0);
        }
        const auto t0 = std::chrono::steady_clock::now();
        callCommand<void>("RenderWorld#tween=1", 1.0f);
        submit += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        glFinish();
    };
    frame(0);
    submit = 0;
    gxRenderDevice* device = Scene::current()->device();
    const int64_t calls0 = device->stats().drawCalls;
    const FrameClock clock;
    for (int n = 1; n <= FRAMES; ++n) {
        frame(n);
    }
    const Timing t = clock.perFrame(FRAMES);
    *cpuMs = t.cpu;
    *submitMs = submit / FRAMES;
    *tris = callCommand<int>("%TrisRendered");
    *drawCalls = (device->stats().drawCalls - calls0) / FRAMES;
    callCommand<void>("ClearWorld%entities=1%brushes=1%textures=1", 1, 1, 1);
    return t.wall;
}

}  // namespace

int main() {
    BenchHost host("sprite_scene");
    if (!host) {
        return 0;
    }
    double load[3];
    readLoadAverage(load);
    std::printf("sprite_scene: load average %.2f %.2f %.2f, %d frames each\n", load[0], load[1], load[2], FRAMES);
    const int counts[2] = {2000, 10000};
    // The bare loops first, on a context of their own, before the runtime's display takes the window.
    SDL_SetWindowSize(host->window(), WIDTH, HEIGHT);
    double bare[2], bareCpu[2];
    for (int c = 0; c < 2; ++c) {
        bare[c] = bareLoop(host->window(), counts[c], &bareCpu[c]);
    }
    if (!host.startGraphics()) {
        return 0;
    }
    host.start3D();
    const std::string texture = writeDisc();
    for (int c = 0; c < 2; ++c) {
        const int count = counts[c];
        double sceneCpu = 0, submit = 0;
        int tris = 0;
        int64_t drawCalls = 0;
        const double scene = spriteScene(count, texture, &sceneCpu, &submit, &tris, &drawCalls);
        std::printf("sprite_scene: %d sprites: moved and drawn through RenderWorld %.2f ms/frame (cpu %.2f), %d "
                    "triangles, %lld draw calls\n",
                    count, scene, sceneCpu, tris, static_cast<long long>(drawCalls));
        std::printf("sprite_scene: %d sprites: RenderWorld call alone (rasteriser not waited for) %.2f ms/frame "
                    "(%.0f ns per sprite)\n",
                    count, submit, submit * 1e6 / count);
        std::printf("sprite_scene: %d sprites: bare OpenGL batch %.2f ms/frame (cpu %.2f)\n", count, bare[c],
                    bareCpu[c]);
        std::printf("sprite_scene: %d sprites: ratio %.2f (goal <= 1.5)\n", count,
                    bare[c] > 0 ? scene / bare[c] : 0.0);
    }
    std::remove(texture.c_str());
    return 0;
}

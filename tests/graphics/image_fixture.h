// Image tests: the graphics fixture with helpers that make images, paint their frames and read the
// current buffer back.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "graphics/canvas.h"
#include "graphics/image.h"
#include "graphics_fixture.h"
#include "langrt/string.h"

class ImageTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("zk_images_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        GraphicsTest::TearDown();
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    static int createImage(int w, int h, int frames = 1) {
        return call<int>("%CreateImage%width%height%frames=1", w, h, frames);
    }
    static gxCanvas* frame(int image, int n = 0) { return imageFrame(lookupImage(image), n); }
    // Fills a frame (all of it) with one colour.
    static void paint(int image, uint32_t argb, int n = 0) {
        gxCanvas* f = frame(image, n);
        for (int y = 0; y < f->height(); ++y) {
            for (int x = 0; x < f->width(); ++x) {
                f->setPixelFast(x, y, argb);
            }
        }
    }
    static int collide(int a, int ax, int ay, int b, int bx, int by) {
        return call<int>("%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2", a, ax, ay, 0, b, bx, by, 0);
    }
    static void clearBuffer(uint32_t rgb) {
        call<void>("ClsColor%red%green%blue", int(rgb >> 16 & 255), int(rgb >> 8 & 255), int(rgb & 255));
        call<void>("Cls");
    }
    // The current buffer's pixel without alpha.
    static uint32_t pixel(int x, int y) { return call<int>("%ReadPixel%x%y%buffer=0", x, y, 0) & 0xFFFFFF; }

    std::filesystem::path dir;
};

// gxMovie: a video file decoded frame by frame into its own canvas, which DrawMovie then copies
// (scaled) into the current buffer. Decoding runs through FFmpeg's libraries (movie_av.cpp).
#pragma once

#include <memory>
#include <string>

#include "langrt/handle_pool.h"

class gxCanvas;
class gxDisplay;

class gxMovie {
public:
    // Opens the file and makes the frame canvas through the display; null on any failure.
    static std::unique_ptr<gxMovie> open(gxDisplay* display, const std::string& file);
    ~gxMovie();

    // The 32-bit handle programs see (never 0), and the registry of movie handles.
    int handle() const { return handle_; }
    static const HandlePool<gxMovie, gxMovie*>& handles();

    int width() const { return width_; }
    int height() const { return height_; }
    bool playing() const { return playing_; }
    gxCanvas* canvas() const { return canvas_; }

    // Decodes the frame due now into the movie canvas (waiting for it when it is early) and copies
    // it scaled to (x, y, w, h) of dest's current surface; origin and viewport are not applied.
    // Returns the playing flag: false once the stream has ended, and on every later call.
    bool draw(gxCanvas* dest, int x, int y, int w, int h);

private:
    struct Decoder;
    gxMovie() = default;
    bool decodeNextFrame();

    gxDisplay* display_ = nullptr;
    gxCanvas* canvas_ = nullptr;
    std::unique_ptr<Decoder> decoder_;
    int width_ = 0, height_ = 0;
    bool playing_ = false;
    int handle_ = 0;
};

// gxMovie: a video file decoded frame by frame into its own canvas, which DrawMovie then copies
// (scaled) into the current buffer. Decoding runs through FFmpeg's libraries (movie_av.cpp). The
// file's first audio stream plays from the opening on, through the audio system when there is one,
// and then sets the pace: each draw shows the frame due at the sound's position.
#pragma once

#include <chrono>
#include <memory>
#include <string>

class gxCanvas;
class gxDisplay;
class gxSoundTrack;

class gxMovie {
public:
    // Opens the file and makes the frame canvas through the display; null on any failure.
    static std::unique_ptr<gxMovie> open(gxDisplay* display, const std::string& file);
    ~gxMovie();

    // The 32-bit handle programs see (never 0); the movie of a live handle or null.
    int handle() const { return handle_; }
    static gxMovie* fromHandle(int handle);

    bool hasSound() const { return sound_ != nullptr; }  // its sound plays through the audio system
    int width() const { return width_; }
    int height() const { return height_; }
    bool playing() const { return playing_; }
    gxCanvas* canvas() const { return canvas_; }

    // Decodes the frame due now into the movie canvas (waiting for it when it is early, and with
    // sound passing over frames already late) and copies it scaled to (x, y, w, h) of dest's current
    // surface; origin and viewport are not applied.
    // Returns the playing flag: false once the stream has ended, and on every later call.
    bool draw(gxCanvas* dest, int x, int y, int w, int h);

private:
    struct Decoder;
    gxMovie() = default;
    bool decodeNextFrame();
    // Movie time in seconds by the sound: its position while it plays, then the wall clock on from
    // where it stopped.
    double soundClock();

    gxDisplay* display_ = nullptr;
    gxCanvas* canvas_ = nullptr;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<gxSoundTrack> sound_;
    double soundSeconds_ = 0.0;                          // the sound's position when last read
    std::chrono::steady_clock::time_point soundReadAt_;  // and when that was
    int width_ = 0, height_ = 0;
    bool playing_ = false;
    int handle_ = 0;
};

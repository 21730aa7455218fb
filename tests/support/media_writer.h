// Small media files for the music and movie tests, written with FFmpeg's libraries: solid-colour
// video frames and a sine tone, in the container the file name's extension names (.avi, .asf,
// .wma, .m4a, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class MediaAudio { PCM, WMA, AAC };

struct MediaContent {
    // Video: videoFrames frames of width x height at fps, each one solid colour (0xRRGGBB by frame
    // number); no video stream when videoFrames is 0.
    int videoFrames = 0;
    int width = 16;
    int height = 8;
    int fps = 10;
    std::function<uint32_t(int frame)> colour = [](int) { return 0xFF0000u; };
    // Audio: a sine tone of hertz at amplitude in every channel; no audio stream when seconds is 0.
    double seconds = 0.0;
    MediaAudio audio = MediaAudio::PCM;
    int rate = 44100;
    int channels = 2;
    double hertz = 441.0;
    double amplitude = 0.5;
};

// Writes the file; false (with the reason on standard error) when the libraries refuse.
bool writeMedia(const std::string& path, const MediaContent& content);

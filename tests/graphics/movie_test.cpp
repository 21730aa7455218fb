#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <string>

#include "audio/audio_test_support.h"
#include "graphics/canvas.h"
#include "graphics/movie.h"
#include "graphics_fixture.h"
#include "langrt/string.h"
#include "support/media_writer.h"

namespace {

// An uncompressed YUV4MPEG2 movie of solid red frames (limited-range BT.601: Y 81, U 90, V 240), in a
// file of this process's own: ctest runs the movie tests side by side as separate processes.
std::string writeRedMovie(int w, int h, int frames) {
    const std::string path = std::string(ZK_BINARY_DIR) + "/movie_test_" + std::to_string(getpid()) + ".y4m";
    std::ofstream out(path, std::ios::binary);
    out << "YUV4MPEG2 W" << w << " H" << h << " F25:1 Ip A1:1 C444\n";
    for (int f = 0; f < frames; ++f) {
        out << "FRAME\n";
        out << std::string(static_cast<size_t>(w * h), static_cast<char>(81));
        out << std::string(static_cast<size_t>(w * h), static_cast<char>(90));
        out << std::string(static_cast<size_t>(w * h), static_cast<char>(240));
    }
    return path;
}

}  // namespace

TEST_F(GraphicsTest, MoviePlaysFrameByFrameThenStops) {
    const std::string path = writeRedMovie(16, 8, 3);
    const int movie = call<int>("%OpenMovie$file", zkStrMake(path));
    ASSERT_NE(movie, 0);
    EXPECT_EQ(call<int>("%MovieWidth%movie", movie), 16);
    EXPECT_EQ(call<int>("%MovieHeight%movie", movie), 8);
    EXPECT_EQ(call<int>("%MoviePlaying%movie", movie), 1);
    EXPECT_FALSE(display()->findMovie(movie)->hasSound());   // no audio stream, and no audio system
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(call<int>("%DrawMovie%movie%x=0%y=0%w=-1%h=-1", movie, 10, 20, -1, -1), 1);
    }
    const uint32_t px = display()->frontBuffer()->getPixel(10 + 15, 20 + 7);
    EXPECT_GE((px >> 16) & 0xFF, 240u);
    EXPECT_LE((px >> 8) & 0xFF, 16u);
    EXPECT_EQ(display()->frontBuffer()->getPixel(10 + 16, 20), 0xFF000000u) << "drawn at its own size";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(call<int>("%DrawMovie%movie%x=0%y=0%w=-1%h=-1", movie, 0, 0, -1, -1), 0);
    }
    EXPECT_EQ(call<int>("%MoviePlaying%movie", movie), 0);
    call<void>("CloseMovie%movie", movie);
    call<void>("CloseMovie%movie", movie);   // unknown handles are ignored
    EXPECT_RUNTIME_ERROR(call<int>("%MovieWidth%movie", movie), "Movie does not exist");
    EXPECT_EQ(call<int>("%OpenMovie$file", zkStrMake("no_such_movie.avi")), 0);
    std::remove(path.c_str());
}

// Huge or far-off target rectangles are clipped to the buffer before any pixel is visited: each draw
// costs no more than the buffer, and no position overflows.
TEST_F(GraphicsTest, MovieDrawnHugeClipsToTheBuffer) {
    const struct {
        int x, y, w, h;
        bool coversTopLeft;
    } cases[] = {
        {0, 0, INT_MAX, INT_MAX, true},
        {-2000000000, -2000000000, INT_MAX, INT_MAX, true},
        {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, false},
        {5, 0, 1, INT_MAX, false},
    };
    const std::string path = writeRedMovie(16, 8, static_cast<int>(std::size(cases)));
    const int movie = call<int>("%OpenMovie$file", zkStrMake(path));
    ASSERT_NE(movie, 0);
    gxCanvas* front = display()->frontBuffer();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        front->setPixel(0, 0, 0);
        EXPECT_EQ(call<int>("%DrawMovie%movie%x=0%y=0%w=-1%h=-1", movie, c.x, c.y, c.w, c.h), 1);
        EXPECT_EQ((front->getPixel(0, 0) >> 16 & 0xFF) >= 240, c.coversTopLeft);
    }
    EXPECT_GE(front->getPixel(5, front->height() - 1) >> 16 & 0xFF, 240u) << "the one-column draw";
    call<void>("CloseMovie%movie", movie);
    std::remove(path.c_str());
}

// A movie's first audio stream plays through the audio system from the opening on, and the picture
// follows it: a draw shows the frame due at the sound's position. Closing the movie stops the sound;
// a movie outliving the audio system goes on without it.
TEST_F(GraphicsTest, MovieSoundPlaysAndSetsThePace) {
    gxSoundSystem* sound = gxSoundSystem::create(gxAudioOutput::LOOPBACK);
    ASSERT_NE(sound, nullptr);
    const std::string path = std::string(ZK_BINARY_DIR) + "/movie_sound_test_" + std::to_string(getpid()) + ".avi";
    MediaContent content;
    content.videoFrames = 20;  // 2 s at 10 frames a second: red for the first second, then blue
    content.colour = [](int frame) { return frame < 10 ? 0xFF0000u : 0x0000FFu; };
    content.seconds = 2.0;
    ASSERT_TRUE(writeMedia(path, content));
    const int movie = call<int>("%OpenMovie$file", zkStrMake(path));
    ASSERT_NE(movie, 0);
    EXPECT_TRUE(display()->findMovie(movie)->hasSound());

    // 1.2 s of output, mixed in steps as a sound card takes it.
    audiotest::Mix mix;
    std::vector<float> chunk(441 * 2);
    for (int i = 0; i < 120; ++i) {
        sound->renderLoopback(chunk.data(), 441);
        mix.data.insert(mix.data.end(), chunk.begin(), chunk.end());
    }
    EXPECT_NEAR(mix.frequency(0, audiotest::SETTLE), 441.0, 1.0);
    EXPECT_GT(mix.rms(1, audiotest::SETTLE), 0.2);

    EXPECT_EQ(call<int>("%DrawMovie%movie%x=0%y=0%w=-1%h=-1", movie, 0, 0, -1, -1), 1);
    const uint32_t px = display()->frontBuffer()->getPixel(3, 3);
    EXPECT_GE(px & 0xFF, 240u) << "the frame of the second second";
    EXPECT_LE((px >> 16) & 0xFF, 16u);

    call<void>("CloseMovie%movie", movie);
    for (int i = 0; i < 10; ++i) {
        sound->renderLoopback(chunk.data(), 441);
    }
    audiotest::Mix after;
    after.data = chunk;
    EXPECT_EQ(after.rms(0), 0.0) << "the sound stops with the movie";

    const int again = call<int>("%OpenMovie$file", zkStrMake(path));
    ASSERT_NE(again, 0);
    gxSoundSystem::destroy(sound);
    EXPECT_EQ(call<int>("%DrawMovie%movie%x=0%y=0%w=-1%h=-1", again, 0, 0, -1, -1), 1);
    call<void>("CloseMovie%movie", again);
    std::remove(path.c_str());
}

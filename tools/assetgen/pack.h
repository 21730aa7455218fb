// The asset pack as a list of jobs: each area (ships, effects, backdrops, interface, fonts, sounds, music)
// contributes jobs that draw or synthesise one or a few files and write them under the pack folder.
// Also declares the writers (pictures through FreeImage, Ogg Vorbis through libsndfile) and the FreeType
// text renderer the areas share.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "raster.h"

namespace ag {

// [SECTION] Jobs

struct Job {
    std::string name;                                  // first file it writes (for progress and errors)
    std::function<void(const std::string& root)> run;  // writes its files under root
};

void addShipJobs(std::vector<Job>& jobs);
void addEffectJobs(std::vector<Job>& jobs);
void addBackdropJobs(std::vector<Job>& jobs);
void addInterfaceJobs(std::vector<Job>& jobs);
void addFontJobs(std::vector<Job>& jobs);
void addSoundJobs(std::vector<Job>& jobs);
void addMusicJobs(std::vector<Job>& jobs);

// Every path the pack holds, relative to the pack folder (pictures, then sounds, then music).
const std::vector<std::string>& packPaths();

// [SECTION] Picture output (image_io_freeimage.cpp)

// How the engine will read the file, which decides how the float picture is stored.
enum class PicKind {
    Masked,      // 24-bit: alpha ≥ 0.5 → colour with every channel ≥ 8/255, else exact black
    OnBlack,     // 24-bit or JPEG: composited over black (additive sprites, opaque textures)
    Alpha,       // RGBA PNG; colours of edge pixels bled into transparent neighbours
    AlphaBlack,  // RGBA PNG; transparent pixels kept black (additive sprites)
    AlphaWhite,  // RGBA PNG; white everywhere, shape in alpha only (font pages)
};

// Writes img as root/rel in the format of the extension (.bmp 24-bit, .png 8-bit RGBA, .jpg quality 92).
// Throws std::runtime_error when the file cannot be written.
void savePicture(const std::string& root, const std::string& rel, const Image& img, PicKind kind);
// Decodes any picture FreeImage reads into straight-alpha floats; false when unreadable.
bool loadPicture(const std::string& file, Image& out);
void initPictureIo();

// [SECTION] Text (fonts_freetype.cpp)

enum class FontId { Sans, SansBold, Condensed, CondensedBold, Mono };
enum class Align { Left, Centre, Right };

// Resolves the font files through fontconfig; call once before any job runs.
void initFonts();
// The file a font id resolved to (part of the pack's identity).
std::string fontFile(FontId id);
// Coverage of a line of text whose cap height is capPx; x is the left edge, centre or right edge per align,
// baseline the text's baseline row. tracking adds extra space between letters (in cap heights).
void drawText(Mask& m, FontId font, float capPx, const std::string& text, float x, float baseline, Align align,
              float tracking = 0.0f);
float textWidth(FontId font, float capPx, const std::string& text, float tracking = 0.0f);
// Text in colour with an optional soft glow behind it.
void paintText(Image& img, FontId font, float capPx, const std::string& text, float x, float baseline, Align align,
               Color colour, Color glow = {}, float glowRadius = 0.0f, float tracking = 0.0f);

// [SECTION] Sound output (audio_sndfile.cpp)

// Writes interleaved float samples (44.1 kHz) as Ogg Vorbis at root/rel, with a fixed stream serial so the
// bytes are the same on every run. Throws std::runtime_error on failure.
void saveOgg(const std::string& root, const std::string& rel, const std::vector<float>& samples, int channels,
             float quality = 0.5f);

// [SECTION] Shared drawings used by more than one area

// Draws a unit picture (nose up) by name onto a transparent canvas of size px × px; used by the ships area
// and by the full-screen pictures. Returns false for an unknown name.
bool drawUnit(const std::string& name, int px, Image& out);

// Emblem of bonus kind 1…6 (coin, small cross, large cross, twin bolts, chevrons, shield), centred on c,
// about 2 × size across; squash < 1 narrows it horizontally (spinning pick-ups).
void drawEmblem(Image& img, int kind, Vec2 c, float size, float squash = 1.0f);

enum class PlanetKind { Earth, Rocky, Ice, GasGiant, Lava, Ocean, Desert, Moon };
// Lit sphere with surface noise and an atmosphere rim, light from the top left. hardEdge keeps the rim
// opaque (for black-keyed pictures) instead of fading into transparency.
void drawPlanetDisc(Image& img, Vec2 centre, float radius, PlanetKind kind, uint64_t seed, bool hardEdge);

}  // namespace ag

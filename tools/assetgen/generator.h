// Drives a whole pack: checks the stamp, runs every area's jobs on a few worker threads, writes the stamp;
// and writes the review contact sheet.
#pragma once

#include <string>

namespace ag {

struct GenerateOptions {
    bool force = false;    // regenerate even when the stamp says the pack is current
    int threads = 2;       // worker threads (the output bytes do not depend on it)
    bool quiet = false;    // no summary line
    bool verbose = false;  // one line per job with its time
    bool partial = false;  // development: accept a pack with files missing
};

struct GenerateResult {
    bool skipped = false;  // the pack was already current
    int files = 0;         // files written
    double seconds = 0.0;  // wall time
};

// Name of the stamp file inside the pack folder.
extern const char* const STAMP_FILE;

// Writes dir/gfx, dir/sound and dir/music. Throws std::runtime_error on the first failure.
GenerateResult generatePack(const std::string& dir, const GenerateOptions& options);
// True when dir holds every file of the pack and a stamp of this generator version.
bool packIsCurrent(const std::string& dir);
// Identity of this generator build (source hash + fonts used); the stamp's content.
std::string generatorIdentity();

// Writes one PNG showing every picture of the pack in dir (or those whose path contains only), labelled.
void writeContactSheet(const std::string& dir, const std::string& outPng, const std::string& only = {});

// Review aid: writes any picture FreeImage reads as an RGBA PNG; false when unreadable.
bool convertToPng(const std::string& in, const std::string& outPng);

// Review aid: prints length, peak, RMS, loop seam, octave-band energies and loudness over time of a sound.
bool analyseSound(const std::string& file);

}  // namespace ag

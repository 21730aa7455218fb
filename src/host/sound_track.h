// gxSoundTrack: the sound of a media file played by the audio system for another subsystem (the
// display's movies), which cannot see the audio system. The audio system installs the opener while
// it exists; without one, media play without sound.
#pragma once

#include <memory>
#include <string>

class gxSoundTrack {
public:
    virtual ~gxSoundTrack() = default;  // stops the sound
    // Seconds of the track heard so far; it runs on with the output while the track plays.
    virtual double playedSeconds() = 0;
    // True until the track has played to its end (or the audio system closed).
    virtual bool playing() = 0;
};

// Starts the first audio stream of a file; null when the file has none or it cannot be played.
using gxSoundTrackOpener = std::unique_ptr<gxSoundTrack> (*)(const std::string& file);

// Installs the opener (null removes it); the audio system calls this as it opens and closes.
void setSoundTrackOpener(gxSoundTrackOpener opener);
// The sound of a media file, playing from now; null without an audio system or a playable stream.
std::unique_ptr<gxSoundTrack> openSoundTrack(const std::string& file);

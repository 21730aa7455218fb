// The one opener of media sound tracks, installed by the audio system while it exists.
#include "host/sound_track.h"

namespace {

gxSoundTrackOpener trackOpener = nullptr;

}  // namespace

void setSoundTrackOpener(gxSoundTrackOpener opener) {
    trackOpener = opener;
}

std::unique_ptr<gxSoundTrack> openSoundTrack(const std::string& file) {
    return trackOpener ? trackOpener(file) : nullptr;
}
